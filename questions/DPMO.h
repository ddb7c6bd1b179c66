#pragma once
// Defect-rate questions: the four-box DPMO case of a store's supply process,
// defects per opportunity and defects per unit. Each generator leaves one
// question in the current-question fields and answers true; none writes the
// subcategory, which keeps the previous question's tag.

namespace DPMO {

// Four-box case (q_type "LDPMO"): total DPMO, stacking and ordering
// throughput, rolled throughput yield in AnswCorr1..4; answerSt empty.
bool DPMOquestions();
// Defects per opportunity (q_type "YellowDPO").
bool DPO();
// Defects per unit in six kinds (q_type "YellowDPU").
bool DPUquestion();

} // namespace DPMO
