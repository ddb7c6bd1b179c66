/*
 * Numeric routines whose module-level values carry inputs and results between callers. reset()
 * sets those values during static initialisation and is handed to the platform's reset
 * registration. Tail probabilities come from closed forms and finite series; critical values come
 * from approximations or from bisection over m in (0, 1), the searched value taken as 1/m - 1.
 * Full_Factorial fills FF, and Simple_Regression reads n, x and y and writes b.
 */
#include "numeric/Utility.h"

#include "platform/ModuleState.h"

#include <cmath>
#include <limits>

namespace Utility {

std::vector<std::vector<qint32>> FF;
qint64 n;
std::vector<double> x;
std::vector<double> y;
double b, PROB;
double a, r, BL, BU, cx, py, cyl, cyu, pyl, pyu, al, au;

void reset()
{
    FF.assign(2, std::vector<qint32>(2, 0));
    n = 0;
    x.assign(2, 0.0);
    y.assign(2, 0.0);
    b = PROB = 0.0;
    a = r = BL = BU = cx = py = cyl = cyu = pyl = pyu = al = au = 0.0;
}

namespace {
// The comma expression calls reset while this constant is made, so FF, x and y already hold two
// slots each before any call.
const bool initialised = (reset(), true);
const platform::ResetRegistration registration(&reset);
} // namespace

namespace {

// The series and the rounded constants can step just outside [0, 1].
double clampProbability(double p)
{
    if (p < 0.0)
        return 0.0;
    if (p > 1.0)
        return 1.0;
    return p;
}

double fUpperTail(qint32 df1, qint32 df2, double x)
{
    // For x >= 0, a lies in (0, 1]; the parities of the two degrees of freedom pick the starting r
    // and step h. Example: df1 = df2 = 2 skips both loops and answers a = 1/(1 + x).
    const double a = double(df2) / (double(df2) + double(df1) * x);
    const double s = std::sqrt(1.0 - a);
    const qint64 e = (df1 % 2 != 0) ? 1 : 2;
    const qint64 f = (df2 % 2 != 0) ? 1 : 2;

    double r, h;
    if (e == 1 && f == 1) {
        const double theta = std::atan(s / std::sqrt(a));
        r = 1.0 - 0.6366197730950255 * theta;
        h = s * std::sqrt(a) / 3.14159265;
    } else if (e == 2 && f == 2) {
        r = a;
        h = (1.0 - a) * a;
    } else if (e == 2) {
        r = std::sqrt(a);
        h = (1.0 - a) * std::sqrt(a) / 2.0;
    } else {
        r = 1.0 - s;
        h = s * a / 2.0;
    }

    // Both series run over the degrees of freedom, so their length is bounded.
    qint64 l = df2;
    for (qint64 i = f; i < df2; i += 2) {
        const double term = (2.0 / double(i)) * h;
        // A term below 1e-5 of r ends the first series early; l keeps where, and the second
        // series' growth factor uses it.
        if (std::fabs(term) < 0.00001 * r) {
            l = i;
            break;
        }
        r = r - term;
        h = h * a * (1.0 + double(e) / double(i));
    }
    for (qint64 j = e; j < df1; j += 2) {
        const double term = (2.0 / double(j)) * h;
        if (std::fabs(term) < 0.00001 * r)
            break;
        r = r + term;
        h = h * (1.0 - a) * (1.0 + double(l) / double(j));
    }
    return clampProbability(r);
}

double chiUpperTail(qint32 df, double x)
{
    if (x == 0.0)
        return 1.0;
    double S, t;
    qint64 k;
    // Even df starts from exp(-x/2), the two-degree tail; odd df from twice the normal tail of
    // sqrt(x), the one-degree tail. Each further two degrees add 2t. Example: df = 2 answers
    // exp(-x/2) with no loop pass.
    if (df % 2 == 0) {
        S = std::exp(-x / 2.0);
        t = std::exp(-x / 2.0) / 2.0;
        k = 2;
    } else {
        S = 2.0 * compute_normal(1, std::sqrt(x));
        t = 0.3989422804 * std::exp(-x / 2.0) / std::sqrt(x);
        k = 1;
    }
    for (qint64 i = k; i <= qint64(df) - 1; i += 2) {
        t = t * x / double(i);
        S = S + 2.0 * t;
    }
    return clampProbability(S);
}

} // namespace

double RX_Round(double value, qint8 places)
{
    const double f = std::pow(10.0, double(places));
    return std::round(value * f) / f;
}

double compute_normal(qint8 mode, double x)
{
    if (mode == 1) {
        // Abramowitz and Stegun 26.2.19.
        const double a = std::fabs(x);
        double q = 0.0;
        // Beyond 7 standard deviations the tail is taken as 0, so x = -8 answers 1.
        if (!(a > 7.0)) {
            const double d1 = 0.049867347, d2 = 0.0211410061, d3 = 0.0032776263, d4 = 0.0000380036, d5 = 0.0000488906,
                         d6 = 0.000005383;
            const double poly = 1.0 + a * (d1 + a * (d2 + a * (d3 + a * (d4 + a * (d5 + a * d6)))));
            q = 0.5 * std::pow(poly, -16.0);
        }
        if (x < 0)
            q = 1.0 - q;
        return q;
    }
    if (mode == 2) {
        const double p = x;
        // p = 0.5 answers 0 at once. Otherwise the smaller tail b is used and the sign restored at
        // the end, so p and 1 - p give z and -z.
        if (p == 0.5)
            return 0.0;
        const double b = p > 0.5 ? 1.0 - p : p;
        const double d = -std::log(4.0 * b * (1.0 - b));
        const double a0 = 1.570796288, a1 = 0.03706987906, a2 = -0.0008364353590, a3 = -0.0002250947176,
                     a4 = 0.000006841218299, a5 = 0.000005824238515, a6 = -0.00000104527497, a7 = 0.00000008360937017,
                     a8 = -0.000000003231081277;
        const double s = a0 + d * (a1 + d * (a2 + d * (a3 + d * (a4 + d * (a5 + d * (a6 + d * (a7 + d * a8)))))));
        const double z = std::sqrt(d * s);
        return p < 0.5 ? z : -z;
    }
    return 0.0;
}

qint64 n_choose_x(qint64 x, qint64 n)
{
    if (n < x || x < 0)
        return 0;
    if (x == n)
        return 1;
    // Multiplying up C(n - k + i, i) keeps every step an exact whole number,
    // and the 128-bit product cannot overflow while the running value fits in
    // 64 bits.
    const qint64 k = std::min(x, n - x);
    // Example C(5, 2): k = 2; i = 1 gives 4, i = 2 gives 4 * 5 / 2 = 10.
    __int128 c = 1;
    for (qint64 i = 1; i <= k; ++i) {
        c = c * __int128(n - k + i) / i;
        if (c > std::numeric_limits<qint64>::max())
            return 0;
    }
    return qint64(c);
}

double FDIST(qint8 mode, qint32 df1, qint32 df2, double x)
{
    if (mode == 1)
        return fUpperTail(df1, df2, x);
    if (mode == 2) {
        const double p = x;
        // Both degrees of freedom above 30 use the closed form; otherwise F = (1/m - 1) * df2/df1
        // is searched by bisection, m running over (0, 1) so F covers (0, infinity).
        if (df1 > 30 && df2 > 30) {
            // Paulson's approximation (Abramowitz and Stegun 26.6.15) solved for F.
            const double z = compute_normal(2, p);
            const double A1 = 0.2222222222222222 / double(df1);
            const double A2 = 0.2222222222222222 / double(df2);
            const double S = (1.0 - A1) * (1.0 - A1) * A2 + (1.0 - A2) * (1.0 - A2) * A1 - A1 * A2 * z * z;
            const double v = ((1.0 - A1) * (1.0 - A2) + z * std::sqrt(S)) / ((1.0 - A2) * (1.0 - A2) - A2 * z * z);
            return v * v * v;
        }
        const double scale = double(df2) / double(df1);
        const double m
            = bisectOnUnitInterval(p, [&](double mm) { return fUpperTail(df1, df2, (1.0 / mm - 1.0) * scale); }).m;
        return (1.0 / m - 1.0) * scale;
    }
    return 0.0;
}

double TDIST(qint8 mode, qint32 df, double x)
{
    if (mode == 1) {
        // t squared with (1, df) degrees is F, whose upper tail is two-sided for t; half of it is
        // the one-sided tail, and a negative t takes the complement. Example: x = 0 gives 1 / 2 =
        // 0.5.
        double r = fUpperTail(1, df, x * x) / 2.0;
        if (x < 0)
            r = 1.0 - r;
        return r;
    }
    if (mode == 2) {
        // Cornish-Fisher expansion, Abramowitz and Stegun 26.7.5.
        const double z = compute_normal(2, x);
        const double d = z * z;
        const qint64 nu = df;
        // Whole-number products, exact before they meet the double division.
        const double n4 = double(4 * nu);
        const double n96 = double(__int128(96) * nu * nu);
        const double nuD = double(nu);
        return z + (1.0 + d) * z / n4 + ((5.0 * d + 16.0) * d + 3.0) * z / n96
            + (((3.0 * d + 19.0) * d + 17.0) * d - 15.0) * z / (384.0 * std::pow(nuD, 3.0))
            + ((((79.0 * d + 776.0) * d + 1482.0) * d - 1920.0) * d - 945.0) * z / (92160.0 * std::pow(nuD, 4.0))
            + (((((27.0 * d + 339.0) * d + 930.0) * d - 1782.0) * d - 765.0) * d + 17955.0) * z
            / (368640.0 * std::pow(nuD, 5.0));
    }
    return 0.0;
}

double CHI(qint8 mode, qint32 df, double x)
{
    if (mode == 1)
        return chiUpperTail(df, x);
    if (mode == 2) {
        // Same mapping as FDIST: the first try, m = 0.5, tests chi-square 1.
        const double m = bisectOnUnitInterval(x, [&](double mm) { return chiUpperTail(df, 1.0 / mm - 1.0); }).m;
        return 1.0 / m - 1.0;
    }
    return 0.0;
}

bool Full_Factorial(qint32 levels, qint32 factors, qint32 extra)
{
    if (factors < 0 || extra < 0)
        return false;
    const double runs = std::pow(double(levels), double(factors));
    if (!(runs >= 1.0) || runs > double(kMaxRuns))
        return false;
    const qint64 N = qint64(runs);
    const qint64 k = factors;

    // Row 0 and the extra rows after the factors stay zero; column 0 is unused, the replicates
    // fill 1..N and N+1..2N.
    FF.assign(std::size_t(k + 2 + qint64(extra)), std::vector<qint32>(std::size_t(2 * N + 1), 0));

    // Counts a replicate up from all-low, the last factor as the lowest digit.
    auto replicate = [&](qint64 first) {
        for (qint64 i = 1; i <= k; ++i)
            FF[i][first] = 1;
        // Each column adds one to the previous in binary, 1 low and 2 high, carrying from the last
        // factor. Example: two factors give (1,1), (1,2), (2,1), (2,2).
        for (qint64 j = first + 1; j < first + N; ++j) {
            bool carry = true;
            for (qint64 i = k; i >= 1; --i) {
                if (carry) {
                    if (FF[i][j - 1] == 2) {
                        FF[i][j] = 1;
                    } else {
                        FF[i][j] = 2;
                        carry = false;
                    }
                } else {
                    FF[i][j] = FF[i][j - 1];
                }
            }
        }
    };
    replicate(1);
    replicate(N + 1);
    return true;
}

bool Simple_Regression()
{
    if (n < 1 || qint64(x.size()) < n || qint64(y.size()) < n)
        return false;
    double Sx = 0.0, Sxx = 0.0, Sy = 0.0, Syy = 0.0, Sxy = 0.0;
    for (qint64 i = 0; i < n; ++i) {
        const double xi = x[std::size_t(i)], yi = y[std::size_t(i)];
        Sx += xi;
        Sxx += xi * xi;
        Sy += yi;
        Syy += yi * yi;
        Sxy += xi * yi;
    }
    const double nD = double(n);
    // Zero spread in y is refused before b is written; the slope is the least-squares ratio of
    // sums, so points (1,2), (2,4) give 2.
    if (Syy - Sy * Sy / nD <= 0.0)
        return false;
    b = (nD * Sxy - Sx * Sy) / (nD * Sxx - Sx * Sx);
    return true;
}

} // namespace Utility
