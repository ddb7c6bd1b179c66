#pragma once
// Tolerance-design question: a whole question template, stored unwrapped.
// Placeholder until the real generator lands.

namespace Tolerance {

// q_type and Subcat "Tolerance", limit and deviation in AnswCorr1 and
// AnswCorr2. Answers true.
bool ToleranceQuestion();

} // namespace Tolerance
