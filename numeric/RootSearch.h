#pragma once
// A bracketed root search in the manner of Brent's method: inverse quadratic
// and secant steps, with bisection where they would not shrink the bracket
// fast enough.

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace RootSearch {

// Which of the two bounds on an interpolated step admits it. Brent's own rule
// takes the smaller; the tolerance question's search takes the larger, a
// looser test that interpolates more often.
enum class StepBound { Smaller, Larger };

// The root of f between x1 and x2 to within about tol. After `passes` passes
// it answers the latest estimate; nothing checks that f changes sign.
// afterStep() runs after each evaluation of f that a pass makes.
template <class F, class AfterStep>
double brent(F&& f, double x1, double x2, double tol, qint64 passes, StepBound bound, AfterStep&& afterStep)
{
    constexpr double eps = 1e-10;
    double a = x1, b = x2, c = 0, d = 0, e = 0;
    double fa = f(a);
    double fb = f(b);
    double fc = fb; // so that the first pass takes c = a, unless fb is 0
    for (qint64 pass = 0; pass < passes; ++pass) {
        if (fb * fc > 0) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 2.0 * eps * std::fabs(b) + tol / 2.0;
        const double xm = (c - b) / 2.0;
        if (std::fabs(xm) <= tol1 || fb == 0)
            return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const double k = fb / fa;
            double p = 0, q = 0;
            if (a == c) {
                p = 2.0 * xm * k;
                q = 1.0 - k;
            } else {
                const double u = fa / fc;
                const double v = fb / fc;
                p = k * (2.0 * xm * u * (u - v) - (b - a) * (v - 1.0));
                q = (u - 1.0) * (v - 1.0) * (k - 1.0);
            }
            if (p > 0)
                q = -q;
            p = std::fabs(p);
            const double B1 = 3.0 * xm * q - std::fabs(tol1 * q);
            const double B2 = std::fabs(e * q);
            if (2.0 * p < (bound == StepBound::Larger ? std::max(B1, B2) : std::min(B1, B2))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
        fb = f(b);
        afterStep();
    }
    return b;
}

} // namespace RootSearch
