#pragma once
// Robust-design questions: target values of two factors that give a
// required mean response while keeping the response's variance small, on a
// quadratic or a cosine model.

namespace Robustness {

// Fills the model's question template and answers true: the targets T and P
// in AnswCorr1 and AnswCorr2 (answerSt carries no answer), q_type and Subcat
// "Robust".
bool RobustnessQuestion();

} // namespace Robustness
