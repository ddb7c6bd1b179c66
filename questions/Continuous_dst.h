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

} // namespace Continuous_dst
