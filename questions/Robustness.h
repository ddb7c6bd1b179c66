#pragma once
// Robust-design question: a whole question template, stored unwrapped.
// Placeholder until the real generator lands.

namespace Robustness {

// q_type and Subcat "Robust", targets in AnswCorr1 and AnswCorr2. Answers true.
bool RobustnessQuestion();

} // namespace Robustness
