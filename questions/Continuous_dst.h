#pragma once
// Probability questions on the continuous distributions. Each generator leaves
// one question in the current-question fields of App and answers true; none
// touches the database.

namespace Continuous_dst {

bool Normal();
bool Inv_Normal();
bool Lognormal();
bool Inv_Lognormal();
bool Exponential();
bool Inv_Exponential();
bool Weibull();
bool Inv_Weibull();

// Redraws allowed when a draw gives data without a defined answer (all values
// equal, a zero mean or shape); past it the data are nudged instead.
inline constexpr int kMaxRedraws = 100;

} // namespace Continuous_dst
