#pragma once
// Tolerance-design questions (beam deflection, shaft strain energy, circuit
// power) and the root search that gives a lognormal output the spread at
// which its upper capability is a wanted value.

#include <QtGlobal>

namespace Tolerance {

// Fills a tolerance-design question template and answers true: the asked
// input's limit in answerSt and AnswCorr1, half its standard deviation in
// AnswCorr2; q_type and Subcat "Tolerance". AnswCorr3 and AnswCorr4 are left
// as they were.
bool ToleranceQuestion();

// 3C - (ln U - (ln m - s^2/2)) / s: zero where a lognormal output of mean m
// whose logarithm has standard deviation s has upper capability C against U.
double USERFUNC(double s, double C, double m, double U);

// Scans s = start, start + start/10, ... (accumulated in single precision)
// and answers the first point at which USERFUNC is no longer of its sign at
// start; start itself when USERFUNC(start) is 0 or not a number. A scan that
// finds no change of sign ends after kMaxScanSteps steps, or where the grid
// stops growing, and answers the point reached.
inline constexpr qint64 kMaxScanSteps = 2000000;
double LognormalUpperBracket(double C, double m, double U, double start);

// The root of USERFUNC between x1 and x2 to within about tol, by a bracketed
// search with secant and inverse quadratic steps and a bisection fallback.
// After maxIter passes (at most kMaxRootPasses) it answers the latest
// estimate.
inline constexpr qint32 kMaxRootPasses = 100000;
double REALROOT(double x1, double x2, double tol, qint32 maxIter, double C, double m, double U);

} // namespace Tolerance
