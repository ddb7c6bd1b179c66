#pragma once
// The value-stream-map question of the applications part: takt time, percent
// value add, inventory turns and rolled throughput yield of a two-process
// stream, answered in four boxes.

namespace VSM {

// Leaves the four answers in AnswCorr1..4 and the marker "AnswCorr1_4" in
// answerSt (q_type "Lean", Subcat "Lean1"). Answers false, always; no caller
// reads it.
bool VSMquestion();

} // namespace VSM
