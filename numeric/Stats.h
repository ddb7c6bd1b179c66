#pragma once
// Plain sample statistics in double precision. The single-precision running
// forms that some questions prescribe stay with those questions, under their
// own names.

#include <span>

namespace Stats {

double mean(std::span<const double> x);
// Sum of squared deviations from the mean, in two passes: no cancellation
// when the values agree to many digits.
double sumOfSquares(std::span<const double> x);
// Sample variance (n - 1 in the divisor); 0 for fewer than two values.
double variance(std::span<const double> x);
double sampleSd(std::span<const double> x);
// True for an empty list too.
bool allEqual(std::span<const double> x);

} // namespace Stats
