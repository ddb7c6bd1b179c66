#pragma once
// The numeric utilities shared by the question generators, the exam window
// and scoring. Module-level variables carry inputs and results, as callers
// expect.

#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Utility {

// Halves go away from zero; a product that lands just below a half in double
// precision (1.005 * 100) rounds down. Negative places round to tens,
// hundreds, ...
double RX_Round(double value, qint8 places);

// Mode 1: upper-tail probability P(Z > x). Mode 2: the z with P(Z > z) = x.
// Any other mode: 0.
double compute_normal(qint8 mode, double x);

// C(n, x), the count first. 0 when x > n or x < 0, and when the coefficient
// does not fit in 64 bits.
qint64 n_choose_x(qint64 x, qint64 n);

// Mode 1: upper-tail probability of x. Mode 2: the value whose upper-tail
// probability is x. Any other mode: 0.
double FDIST(qint8 mode, qint32 df1, qint32 df2, double x);
double TDIST(qint8 mode, qint32 df, double x);
double CHI(qint8 mode, qint32 df, double x);

// The bisection behind the critical values: the m in (0, 1) where
// upperTail(m) meets p. Each pass halves the interval, so it settles after
// about 25 passes inside 0 < p < 1 and after about 1100 (m underflowing to 0)
// outside it; the cap only guards against a pass that never settles.
inline constexpr int kMaxBisectionPasses = 5000;
struct Bisection {
    double m;
    int passes;
};
template <class UpperTail>
Bisection bisectOnUnitInterval(double p, UpperTail upperTail)
{
    double lo = 0.0, hi = 1.0, m = 0.5;
    int pass = 0;
    while (pass < kMaxBisectionPasses) {
        ++pass;
        const double q = upperTail(m);
        if (p >= q)
            lo = m;
        else
            hi = m;
        const double next = (lo + hi) / 2.0;
        if (std::fabs(next - m) <= 0.00001 * next)
            return {next, pass};
        m = next;
    }
    return {m, pass};
}

// Two-level full-factorial table: FF[row][column], resized by every call.
// Rows 1..factors hold the factors, columns 1..2N the runs of two
// replicates. Answers false, leaving FF as it was, when the table cannot be
// built (negative counts, fewer than one run or more than kMaxRuns runs).
extern std::vector<std::vector<qint32>> FF;
inline constexpr qint64 kMaxRuns = 1 << 20;
bool Full_Factorial(qint32 levels, qint32 factors, qint32 extra);

// Simple regression: inputs n, x, y (indices 0..n-1); output b.
extern qint64 n;
extern std::vector<double> x;
extern std::vector<double> y;
extern double b;
// Scratch value that generators write and read back.
extern double PROB;
// Further regression values that generators preset; the routine computes the
// slope only.
extern double a, r, BL, BU, cx, py, cyl, cyu, pyl, pyu, al, au;
// False, writing nothing, when the y values have no spread or when n is
// outside 1..size of x and y.
bool Simple_Regression();

// Puts the module's tables and values back to their start.
void reset();

} // namespace Utility
