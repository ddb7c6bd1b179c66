#pragma once
// Probability questions on the discrete distributions. Each generator leaves
// one question in the current-question fields of App and answers true; none
// touches the database.

namespace Discrete_dst {

// Appends to App.question (the exam builder empties it first).
bool Binomial();
bool Hypogeometric();
bool Geometric();
bool Poisson();

} // namespace Discrete_dst
