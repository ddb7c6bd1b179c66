// Accuracy of the distribution routines against Boost.Math. The routines
// follow published approximations with known error; each row states the
// largest error measured over its grid, with a little headroom, so a change
// that widens an error fails here. The weak spots are listed as such.

#include "numeric/Utility.h"

#include <QtTest>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Boost 1.74 fails some F quantiles when it promotes double to long double.
using Pol = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
using Normal = boost::math::normal_distribution<double, Pol>;
using FisherF = boost::math::fisher_f_distribution<double, Pol>;
using StudentT = boost::math::students_t_distribution<double, Pol>;
using ChiSquared = boost::math::chi_squared_distribution<double, Pol>;

// Degrees of freedom used for df, df1 and df2 alike: dense at small values and on both sides of
// 30, where fCritical switches branch.
const std::vector<int> kDf{
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 24, 25, 29, 30, 31, 35, 40, 50, 60, 80, 100, 120, 150, 199, 200};

// Thirty upper-tail probabilities from 1e-6 to 0.999; each critical-value row keeps the slice
// inside its region.
const std::vector<double> kP{1e-6, 2e-6, 5e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 0.001, 0.002, 0.005, 0.01, 0.02,
    0.025, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.975, 0.99, 0.995, 0.999};

// Returns steps + 1 points from lo to hi with a constant ratio; geometric(1, 100, 2) gives 1, 10,
// 100. lo must be nonzero for the ratio hi / lo.
std::vector<double> geometric(double lo, double hi, int steps)
{
    std::vector<double> v;
    for (int i = 0; i <= steps; ++i)
        v.push_back(lo * std::pow(hi / lo, double(i) / steps));
    return v;
}

// Running maximum of an error and where it occurred; equal errors keep the first place recorded.
struct Worst {
    // Starting at zero means a measure that visits no point reports 0 and passes any bound.
    double error = 0.0;
    QString where;
    void take(double e, const QString& at)
    {
        // A NaN error replaces the record; a NaN left in the record fails maximumError because NaN
        // <= bound is false.
        if (!(e <= error)) { // NaN counts as worst
            error = e;
            where = at;
        }
    }
};

// The half-open interval keeps neighbouring rows apart: p = 0.01 falls in the region starting at
// 0.01, not in the one ending there.
bool pInRegion(double p, double lo, double hi) { return p >= lo && p < hi; }

// 16001 points from -8 to 8 in steps of 0.001, each compared with the upper-tail probability P(X >
// x).
Worst normalTail()
{
    Worst w;
    const Normal nd;
    for (int i = -8000; i <= 8000; ++i) {
        const double x = i / 1000.0;
        w.take(std::fabs(Utility::compute_normal(1, x) - cdf(complement(nd, x))), QStringLiteral("x=%1").arg(x));
    }
    return w;
}

// Compares the computed upper critical value with the exact one; p is taken when either p or 1 - p
// is in the region, so normalCritical(0.01, 0.5) covers 0.01 up to 0.99.
Worst normalCritical(double pLo, double pHi)
{
    Worst w;
    const Normal nd;
    auto check = [&](double p) {
        if (!pInRegion(p, pLo, pHi) && !pInRegion(1.0 - p, pLo, pHi))
            return;
        w.take(std::fabs(Utility::compute_normal(2, p) - quantile(complement(nd, p))), QStringLiteral("p=%1").arg(p));
    };
    // The grid runs only up to 0.5, so its mirror 1 - p covers the upper half; the kP values are
    // added on top.
    for (double p : geometric(1e-6, 0.5, 3000)) {
        check(p);
        check(1.0 - p);
    }
    for (double p : kP)
        check(p);
    return w;
}

// 121 points of x for every df2 in kDf, with df1 limited to the given range, against the exact P(F
// > x).
Worst fTail(int df1Lo, int df1Hi, double xLo, double xHi)
{
    Worst w;
    const std::vector<double> xs = geometric(xLo, xHi, 120);
    for (int df1 : kDf) {
        if (df1 < df1Lo || df1 > df1Hi)
            continue;
        for (int df2 : kDf) {
            const FisherF f(df1, df2);
            for (double x : xs)
                w.take(std::fabs(Utility::FDIST(1, df1, df2, x) - cdf(complement(f, x))),
                    QStringLiteral("df1=%1 df2=%2 x=%3").arg(df1).arg(df2).arg(x));
        }
    }
    return w;
}

// Error of F critical values relative to one plus the value (the bisection
// steps in a scale on which F near 0 is known only absolutely); bisect picks
// the branch.
Worst fCritical(bool bisect, int df1Lo, int df1Hi, double pLo, double pHi)
{
    Worst w;
    for (int df1 : kDf) {
        if (df1 < df1Lo || df1 > df1Hi)
            continue;
        for (int df2 : kDf) {
            // Pairs with both df above 30 take the approximation branch, all others bisection; for
            // example df1 = 40, df2 = 31 is approximated while df1 = 40, df2 = 30 is bisected.
            if ((df1 > 30 && df2 > 30) == bisect)
                continue;
            const FisherF f(df1, df2);
            for (double p : kP) {
                if (!pInRegion(p, pLo, pHi))
                    continue;
                const double exact = quantile(complement(f, p));
                // Dividing by 1 + exact makes the error near-absolute for values near 0 and
                // near-relative for large ones: at exact = 99 it is the absolute error over 100.
                w.take(std::fabs(Utility::FDIST(2, df1, df2, p) - exact) / (1.0 + exact),
                    QStringLiteral("df1=%1 df2=%2 p=%3").arg(df1).arg(df2).arg(p));
            }
        }
    }
    return w;
}

// Checks both signs of t, so negative t tests upper-tail probabilities above 0.5.
Worst tTail(double tLo, double tHi)
{
    Worst w;
    const std::vector<double> ts = geometric(tLo, tHi, 150);
    for (int df : kDf) {
        const StudentT t(df);
        for (double x : ts) {
            w.take(std::fabs(Utility::TDIST(1, df, x) - cdf(complement(t, x))),
                QStringLiteral("df=%1 t=%2").arg(df).arg(x));
            w.take(std::fabs(Utility::TDIST(1, df, -x) - cdf(complement(t, -x))),
                QStringLiteral("df=%1 t=%2").arg(df).arg(-x));
        }
    }
    return w;
}

// Relative error of t critical values for upper-tail p below 0.5.
Worst tCritical(int dfLo, int dfHi, double pLo, double pHi)
{
    Worst w;
    for (int df : kDf) {
        if (df < dfLo || df > dfHi)
            continue;
        const StudentT t(df);
        for (double p : kP) {
            // Keeping p below 0.5 keeps the exact value positive; at p = 0.5 it is 0, and the
            // relative error would divide by zero.
            if (p >= 0.5 || !pInRegion(p, pLo, pHi))
                continue;
            const double exact = quantile(complement(t, p));
            w.take(std::fabs(Utility::TDIST(2, df, p) - exact) / exact, QStringLiteral("df=%1 p=%2").arg(df).arg(p));
        }
    }
    return w;
}

// 201 points from 1e-4 to 600 for every df in kDf.
Worst chiTail()
{
    Worst w;
    const std::vector<double> xs = geometric(1e-4, 600.0, 200);
    for (int df : kDf) {
        const ChiSquared c(df);
        for (double x : xs)
            w.take(
                std::fabs(Utility::CHI(1, df, x) - cdf(complement(c, x))), QStringLiteral("df=%1 x=%2").arg(df).arg(x));
    }
    return w;
}

// Error relative to one plus the value.
Worst chiCritical(double pLo, double pHi)
{
    Worst w;
    for (int df : kDf) {
        const ChiSquared c(df);
        for (double p : kP) {
            if (!pInRegion(p, pLo, pHi))
                continue;
            const double exact = quantile(complement(c, p));
            w.take(
                std::fabs(Utility::CHI(2, df, p) - exact) / (1.0 + exact), QStringLiteral("df=%1 p=%2").arg(df).arg(p));
        }
    }
    return w;
}

using Measure = std::function<Worst()>;

} // namespace

// Registers the measure type so a test data column can hold it.
Q_DECLARE_METATYPE(Measure)

class TestAccuracy : public QObject {
    Q_OBJECT
private slots:
    void maximumError_data();
    void maximumError();
};

// Each row pairs a closure that measures one region with the largest error allowed there; rows
// named weak state regions whose bounds are loose.
void TestAccuracy::maximumError_data()
{
    QTest::addColumn<Measure>("measure");
    QTest::addColumn<double>("bound");

    // Abramowitz and Stegun 26.2.19 promises 1.5e-7.
    QTest::newRow("normal tail, |x| <= 8, absolute") << Measure(normalTail) << 1.5e-7;
    QTest::newRow("normal critical, 0.01 <= p <= 0.99, absolute")
        << Measure([] { return normalCritical(0.01, 0.5); }) << 1.5e-6;
    QTest::newRow("normal critical, 0.001 <= p < 0.01, absolute")
        << Measure([] { return normalCritical(0.001, 0.01); }) << 2e-4;
    QTest::newRow("weak: normal critical, 1e-6 <= p < 0.001, absolute")
        << Measure([] { return normalCritical(1e-6, 0.001); }) << 0.5;

    // The series stop at the first term below 1e-5 of the sum; the terms of
    // the second series can still be growing there when df1 is large.
    QTest::newRow("F tail, df1 <= 40, x >= 0.01, absolute") << Measure([] { return fTail(1, 40, 0.01, 1e4); }) << 2e-5;
    QTest::newRow("weak: F tail, df1 <= 40, x < 0.01, absolute")
        << Measure([] { return fTail(1, 40, 1e-6, 0.01); }) << 1.2e-3;
    QTest::newRow("weak: F tail, df1 41..200, absolute") << Measure([] { return fTail(41, 200, 1e-6, 1e4); }) << 0.95;
    QTest::newRow("F critical by bisection, df1 <= 40, p >= 0.001, relative to 1 + value")
        << Measure([] { return fCritical(true, 1, 40, 0.001, 1.0); }) << 1.8e-3;
    // A lower limit of 0 takes every kP below 0.001.
    QTest::newRow("F critical by bisection, df1 <= 40, p < 0.001, relative to 1 + value")
        << Measure([] { return fCritical(true, 1, 40, 0.0, 0.001); }) << 2.8e-3;
    QTest::newRow("weak: F critical by bisection, df1 41..200, relative to 1 + value")
        << Measure([] { return fCritical(true, 41, 200, 0.0, 1.0); }) << 0.32;
    // The df1 range 1..200 spans all of kDf, so this row covers every pair with both df above 30.
    QTest::newRow("F critical by approximation, p >= 0.001, relative to 1 + value")
        << Measure([] { return fCritical(false, 1, 200, 0.001, 1.0); }) << 4.8e-3;
    QTest::newRow("weak: F critical by approximation, p < 0.001, relative to 1 + value")
        << Measure([] { return fCritical(false, 1, 200, 0.0, 0.001); }) << 0.16;

    QTest::newRow("t tail, |t| >= 0.1, absolute") << Measure([] { return tTail(0.1, 1e3); }) << 1e-9;
    QTest::newRow("weak: t tail, |t| < 0.1, absolute") << Measure([] { return tTail(1e-4, 0.1); }) << 3e-4;
    QTest::newRow("t critical, df >= 4, p >= 0.01, relative")
        << Measure([] { return tCritical(4, 200, 0.01, 1.0); }) << 2.1e-4;
    QTest::newRow("t critical, df >= 4, 0.001 <= p < 0.01, relative")
        << Measure([] { return tCritical(4, 200, 0.001, 0.01); }) << 2.5e-3;
    QTest::newRow("weak: t critical, df 1..3, p >= 0.001, relative")
        << Measure([] { return tCritical(1, 3, 0.001, 1.0); }) << 0.55;
    // Every df, and p below 0.001, where the relative error may reach 0.995.
    QTest::newRow("weak: t critical, p < 0.001, relative")
        << Measure([] { return tCritical(1, 200, 0.0, 0.001); }) << 0.995;

    QTest::newRow("chi-square tail, absolute") << Measure(chiTail) << 3e-7;
    QTest::newRow("chi-square critical, p >= 0.001, relative to 1 + value")
        << Measure([] { return chiCritical(0.001, 1.0); }) << 4e-5;
    QTest::newRow("chi-square critical, p < 0.001, relative to 1 + value")
        << Measure([] { return chiCritical(0.0, 0.001); }) << 3.5e-3;
}

// Runs the measure and logs its worst error, where it occurred and the bound, so a passing run
// still shows its headroom.
void TestAccuracy::maximumError()
{
    QFETCH(Measure, measure);
    QFETCH(double, bound);
    const Worst w = measure();
    qInfo("%-58s max error %.3g at %s (bound %.3g)", QTest::currentDataTag(), w.error, qPrintable(w.where), bound);
    QVERIFY(w.error <= bound);
}

// Builds main without an application object; the measures need none.
QTEST_APPLESS_MAIN(TestAccuracy)
#include "tst_accuracy.moc"
