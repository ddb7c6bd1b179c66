/*
 * Data-driven Qt Test checks of Utility's numeric routines: rounding to a number of places,
 * normal, F, t and chi-square tails (mode 1) and critical values (mode 2), with any other mode
 * expected to give 0, binomial coefficients, the full factorial table and a simple regression
 * slope. Each _data slot adds rows, and its twin fetches the columns, compares and prints the
 * result to 17 digits on failure. The factorial and regression tests work through Utility's shared
 * static FF, x, y, n and b, so each test sets that state itself rather than relying on what an
 * earlier test left. The bisection test counts every tail the search asks for, to bound its
 * passes.
 */
#include "numeric/Utility.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <stdexcept>

class TestUtility : public QObject {
    Q_OBJECT
private slots:
    void rxRound_data();
    void rxRound();
    void computeNormal_data();
    void computeNormal();
    void nChooseX_data();
    void nChooseX();
    void nChooseXMatchesPascal();
    void fdist_data();
    void fdist();
    void tdist_data();
    void tdist();
    void chi_data();
    void chi();
    void probabilitiesStayInUnitInterval_data();
    void probabilitiesStayInUnitInterval();
    void bisectionsEndOutsideDomain_data();
    void bisectionsEndOutsideDomain();
    void fullFactorial_data();
    void fullFactorial();
    void fullFactorialExamples();
    void fullFactorialRefusesImpossibleTables_data();
    void fullFactorialRefusesImpossibleTables();
    void simpleRegression_data();
    void simpleRegression();
};

void TestUtility::rxRound_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("expected");

    QTest::newRow("two places") << 2.34567 << 2 << 2.35;
    QTest::newRow("no places") << 123.456 << 0 << 123.0;
    QTest::newRow("four places") << 0.123456 << 4 << 0.1235;
    QTest::newRow("negative value") << -2.34567 << 1 << -2.3;
    // 0.125 and 2.5 are exact in binary, so these rows test the tie rule itself rather than the
    // error in storing a decimal.
    QTest::newRow("half rounds away from zero") << 0.125 << 2 << 0.13;
    QTest::newRow("negative half rounds away from zero") << -0.125 << 2 << -0.13;
    QTest::newRow("whole half rounds up") << 2.5 << 0 << 3.0;
    QTest::newRow("1.005 lands below the half") << 1.005 << 2 << 1.0;
    // Negative places round to the left of the point: 1250 is 12.5 hundreds, a tie, which goes
    // away from zero to 13 hundreds.
    QTest::newRow("negative places round to hundreds") << 1250.0 << -2 << 1300.0;
    QTest::newRow("widened float keeps its stored digits") << double(0.95f) << 2 << 0.95;
}

void TestUtility::rxRound()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(double, expected);
    // The quotient is the double nearest the decimal, so equality is exact.
    QCOMPARE(Utility::RX_Round(value, qint8(places)), expected);
}

void TestUtility::computeNormal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("tail at 0 is one half") << 1 << 0.0 << 0.5 << 0.0;
    QTest::newRow("tail at 1") << 1 << 1.0 << 0.1586553 << 6e-8;
    QTest::newRow("tail at 1.96") << 1 << 1.96 << 0.0249980 << 6e-8;
    QTest::newRow("tail at -1.96") << 1 << -1.96 << 0.9750020 << 6e-8;
    QTest::newRow("tail at 3") << 1 << 3.0 << 0.0013498 << 6e-8;
    QTest::newRow("tail at 7 still uses the formula") << 1 << 7.0 << 2.75e-12 << 0.01e-12;
    // Next to the row at exactly 7, this pins the cutoff as a step from about 2.75e-12 straight to
    // 0.
    QTest::newRow("tail above 7 is exactly 0") << 1 << 7.0000001 << 0.0 << 0.0;
    QTest::newRow("tail far above 7 is exactly 0") << 1 << 40.0 << 0.0 << 0.0;
    QTest::newRow("tail below -7 is exactly 1") << 1 << -7.0000001 << 1.0 << 0.0;
    QTest::newRow("critical value at 0.5 is 0") << 2 << 0.5 << 0.0 << 0.0;
    QTest::newRow("critical value at 0.05") << 2 << 0.05 << 1.6448536 << 6e-8;
    QTest::newRow("critical value at 0.95") << 2 << 0.95 << -1.6448536 << 6e-8;
    QTest::newRow("critical value at 0.025") << 2 << 0.025 << 1.9599639 << 6e-8;
    QTest::newRow("critical value at 0.01") << 2 << 0.01 << 2.3263468 << 6e-8;
    QTest::newRow("critical value at 0.001 keeps its known error") << 2 << 0.001 << 3.0900598 << 6e-8;
    QTest::newRow("critical value at 0.0001") << 2 << 0.0001 << 3.7141581 << 6e-8;
    // Every mode other than 1 and 2 must give exactly 0, whatever x is.
    QTest::newRow("mode 0 gives 0") << 0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("mode 3 gives 0") << 3 << 0.05 << 0.0 << 0.0;
    QTest::newRow("mode -1 gives 0") << -1 << 0.05 << 0.0 << 0.0;
}

void TestUtility::computeNormal()
{
    QFETCH(int, mode);
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = Utility::compute_normal(qint8(mode), x);
    // A tolerance of 0 demands exact equality, used for the cutoffs, the centre values and the bad
    // modes; 17 significant digits in the message tell any two doubles apart.
    if (tolerance == 0.0)
        QVERIFY2(got == expected, qPrintable(QString::number(got, 'g', 17)));
    else
        QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 17)));
}

void TestUtility::nChooseX_data()
{
    // The count x comes first and the set size n second, in the order n_choose_x takes them.
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("5 choose 2") << qint64(2) << qint64(5) << qint64(10);
    QTest::newRow("5 choose 0") << qint64(0) << qint64(5) << qint64(1);
    QTest::newRow("5 choose 5") << qint64(5) << qint64(5) << qint64(1);
    QTest::newRow("count above size") << qint64(6) << qint64(5) << qint64(0);
    QTest::newRow("23 choose 3") << qint64(3) << qint64(23) << qint64(1771);
    QTest::newRow("23 choose 11") << qint64(11) << qint64(23) << qint64(1352078);
    // 21! and 23!/6! overflow 64 bits in a factorial product.
    QTest::newRow("21 choose 19") << qint64(19) << qint64(21) << qint64(210);
    QTest::newRow("21 choose 20") << qint64(20) << qint64(21) << qint64(21);
    QTest::newRow("22 choose 17") << qint64(17) << qint64(22) << qint64(26334);
    QTest::newRow("23 choose 17") << qint64(17) << qint64(23) << qint64(100947);
    QTest::newRow("23 choose 22") << qint64(22) << qint64(23) << qint64(23);
    QTest::newRow("66 choose 33 is the largest central one in 64 bits")
        << qint64(33) << qint64(66) << Q_INT64_C(7219428434016265740);
    // 67 choose 33 is 66 choose 33 times 67/34, about 1.42e19, past the qint64 maximum of about
    // 9.22e18, and a result that does not fit is expected as 0.
    QTest::newRow("67 choose 33 does not fit") << qint64(33) << qint64(67) << qint64(0);
    QTest::newRow("negative count") << qint64(-1) << qint64(5) << qint64(0);
}

void TestUtility::nChooseX()
{
    QFETCH(qint64, x);
    QFETCH(qint64, n);
    QFETCH(qint64, expected);
    QCOMPARE(Utility::n_choose_x(x, n), expected);
}

void TestUtility::nChooseXMatchesPascal()
{
    // Pascal's triangle by exact additions, as far as every entry fits.
    std::vector<quint64> row{1};
    // Row n is checked before row n + 1 is built; the largest entry compared, 62 choose 31, is
    // about 4.65e17, so the cast to qint64 is exact.
    for (qint64 n = 0; n <= 62; ++n) {
        for (qint64 x = 0; x <= n; ++x)
            QCOMPARE(Utility::n_choose_x(x, n), qint64(row[std::size_t(x)]));
        // Starting the new row as all ones keeps both its ends at 1, so only the interior entries
        // need summing.
        std::vector<quint64> next(row.size() + 1, 1);
        for (std::size_t i = 1; i < row.size(); ++i)
            next[i] = row[i - 1] + row[i];
        row = next;
    }
}

void TestUtility::fdist_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("df1");
    QTest::addColumn<int>("df2");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("even/even at 1 is one half") << 1 << 2 << 2 << 1.0 << 0.5 << 0.0;
    QTest::newRow("odd/odd carries pi as 3.14159265") << 1 << 1 << 1 << 1.0 << 0.4999999994 << 5e-11;
    // This x sits near the mode 2 answer 3.7082672 for the same degrees of freedom, so the tail
    // and the critical value are checked against each other.
    QTest::newRow("odd/even series") << 1 << 3 << 10 << 3.708265 << 0.0499999940 << 5e-11;
    QTest::newRow("odd/odd at 0") << 1 << 1 << 1 << 0.0 << 1.0 << 0.0;
    QTest::newRow("even/odd at 0") << 1 << 4 << 7 << 0.0 << 1.0 << 0.0;
    QTest::newRow("odd/even at 0") << 1 << 5 << 8 << 0.0 << 1.0 << 0.0;
    QTest::newRow("even/even at 0") << 1 << 6 << 12 << 0.0 << 1.0 << 0.0;
    QTest::newRow("critical value by bisection") << 2 << 3 << 10 << 0.05 << 3.7082672 << 6e-8;
    // These rows straddle the switch from bisection to an approximation, so moving that threshold
    // changes one of their results.
    QTest::newRow("30 and 31 still bisect") << 2 << 30 << 31 << 0.05 << 1.8283445 << 6e-8;
    QTest::newRow("31 and 31 take the approximation") << 2 << 31 << 31 << 0.05 << 1.8222220 << 6e-8;
    QTest::newRow("mode 0 gives 0") << 0 << 3 << 10 << 2.0 << 0.0 << 0.0;
    QTest::newRow("mode 3 gives 0") << 3 << 3 << 10 << 0.05 << 0.0 << 0.0;
}

void TestUtility::fdist()
{
    QFETCH(int, mode);
    QFETCH(int, df1);
    QFETCH(int, df2);
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = Utility::FDIST(qint8(mode), df1, df2, x);
    // With a tolerance of 0 this single check still demands an exact result, so the F, t and chi
    // tests need no separate branch.
    QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 17)));
}

void TestUtility::tdist_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("df");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("upper tail") << 1 << 10 << 2.228139 << 0.0249999937 << 5e-11;
    QTest::newRow("negative t mirrors") << 1 << 10 << -2.228139 << 0.9750000063 << 5e-11;
    QTest::newRow("t of 0 is one half") << 1 << 10 << 0.0 << 0.5 << 0.0;
    QTest::newRow("critical value") << 2 << 10 << 0.025 << 2.2281381 << 6e-8;
    QTest::newRow("one df falls short of 6.314") << 2 << 1 << 0.05 << 6.1990744 << 6e-8;
    QTest::newRow("two df") << 2 << 2 << 0.05 << 2.9178243 << 6e-8;
    // 96 df^2 leaves 64 bits here.
    QTest::newRow("huge df gives the normal value")
        << 2 << std::numeric_limits<qint32>::max() << 0.05 << 1.6448536 << 6e-8;
    QTest::newRow("mode 0 gives 0") << 0 << 10 << 2.0 << 0.0 << 0.0;
    QTest::newRow("mode 3 gives 0") << 3 << 10 << 0.05 << 0.0 << 0.0;
}

void TestUtility::tdist()
{
    QFETCH(int, mode);
    QFETCH(int, df);
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = Utility::TDIST(qint8(mode), df, x);
    QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 17)));
}

void TestUtility::chi_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("df");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // With 2 degrees of freedom the upper tail is exp(-x / 2), so x = 2 gives exp(-1) ≈ 0.3678794.
    QTest::newRow("even df at 2 is 1/e") << 1 << 2 << 2.0 << 0.3678794 << 6e-8;
    QTest::newRow("odd df series") << 1 << 5 << 11.0705 << 0.0500000404 << 5e-11;
    QTest::newRow("odd df at 0") << 1 << 3 << 0.0 << 1.0 << 0.0;
    QTest::newRow("even df at 0") << 1 << 4 << 0.0 << 1.0 << 0.0;
    QTest::newRow("critical value one df") << 2 << 1 << 0.05 << 3.8414734 << 6e-8;
    QTest::newRow("critical value two df") << 2 << 2 << 0.05 << 5.9914855 << 6e-8;
    QTest::newRow("critical value ten df") << 2 << 10 << 0.025 << 20.4831410 << 6e-8;
    QTest::newRow("mode 0 gives 0") << 0 << 10 << 2.0 << 0.0 << 0.0;
    QTest::newRow("mode 3 gives 0") << 3 << 10 << 0.05 << 0.0 << 0.0;
}

void TestUtility::chi()
{
    QFETCH(int, mode);
    QFETCH(int, df);
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = Utility::CHI(qint8(mode), df, x);
    QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 17)));
}

void TestUtility::probabilitiesStayInUnitInterval_data()
{
    QTest::addColumn<QString>("function");
    // The t and chi-square rows use df2 as their single degrees of freedom and leave df1 at 0.
    QTest::addColumn<int>("df1");
    QTest::addColumn<int>("df2");
    QTest::addColumn<double>("x");

    // Unclamped, the series and the rounded constants give the values noted.
    QTest::newRow("F 1,1 at 1e18 (-5.1e-10)") << "F" << 1 << 1 << 1e18;
    QTest::newRow("F 3,5 at 1e9 (-1.1e-9)") << "F" << 3 << 5 << 1e9;
    QTest::newRow("t 1 df at 1e9 (-2.5e-10)") << "t" << 0 << 1 << 1e9;
    QTest::newRow("t 1 df at -1e9 (1 + 2.5e-10)") << "t" << 0 << 1 << -1e9;
    QTest::newRow("chi-square 9 df at 0.01 (1 + 2.5e-7)") << "chi" << 0 << 9 << 0.01;
    QTest::newRow("chi-square 27 df at 0.69 (1 + 2.6e-7)") << "chi" << 0 << 27 << 0.69;
    QTest::newRow("chi-square 5 df at 0.005 (1 + 1.6e-7)") << "chi" << 0 << 5 << 0.005;
}

void TestUtility::probabilitiesStayInUnitInterval()
{
    QFETCH(QString, function);
    QFETCH(int, df1);
    QFETCH(int, df2);
    QFETCH(double, x);
    double p = 0.0;
    if (function == "F")
        p = Utility::FDIST(1, df1, df2, x);
    else if (function == "t")
        p = Utility::TDIST(1, df2, x);
    else
        p = Utility::CHI(1, df2, x);
    // Each row's unclamped value lies just outside [0, 1], so this fails unless the function keeps
    // its result inside.
    QVERIFY2(p >= 0.0 && p <= 1.0, qPrintable(QString::number(p, 'g', 17)));
}

void TestUtility::bisectionsEndOutsideDomain_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("p");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("maxPasses");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char* f : {"F", "chi"}) {
        QTest::addRow("%s at 0.05 settles inside", f) << QString(f) << 0.05 << "inside" << 25;
        // Halving m from 0.5 reaches 0 only after about 1075 steps, below the smallest subnormal
        // 2^-1074, so these rows allow up to 1100 passes.
        QTest::addRow("%s at NaN runs m down to 0", f) << QString(f) << nan << "infinite" << 1100;
        QTest::addRow("%s at -0.5 runs m down to 0", f) << QString(f) << -0.5 << "infinite" << 1100;
        QTest::addRow("%s at 0 stops where the tail vanishes", f) << QString(f) << 0.0 << "far tail" << 40;
        // Stepping towards 1 leaves m at 0.75, 0.875, …, 1 - 2^-(k+1) after k passes; 2^-17 ≈
        // 7.6e-6 is the first gap below 1e-5, reached after 16 passes.
        QTest::addRow("%s at 1 runs m up to 1", f) << QString(f) << 1.0 << "bottom" << 16;
        QTest::addRow("%s at 2 runs m up to 1", f) << QString(f) << 2.0 << "bottom" << 16;
    }
}

void TestUtility::bisectionsEndOutsideDomain()
{
    QFETCH(QString, function);
    QFETCH(double, p);
    QFETCH(QString, end);
    QFETCH(int, maxPasses);

    const bool isF = function == "F";
    const double scale = isF ? 10.0 / 3.0 : 1.0;
    // valueAt maps m from [0, 1] onto [+∞, 0]: m = 0.5 gives exactly scale, m = 0 gives +∞ by
    // division by zero and m = 1 gives 0; for F the scale puts m = 0.5 at 10/3.
    const auto valueAt = [&](double m) { return (1.0 / m - 1.0) * scale; };
    // The degrees of freedom here, 3 and 10 for F and 4 for chi-square, must match the mode 2
    // calls below for the two to be compared.
    const auto tailAt = [&](double v) { return isF ? Utility::FDIST(1, 3, 10, v) : Utility::CHI(1, 4, v); };

    // The tail refuses to be asked past the cap, so a bisection that never
    // settles fails here instead of hanging the run.
    int asked = 0;
    Utility::Bisection b{};
    try {
        b = Utility::bisectOnUnitInterval(p, [&](double m) {
            if (++asked > Utility::kMaxBisectionPasses)
                throw std::logic_error("bisection asked past its cap");
            return tailAt(valueAt(m));
        });
    } catch (const std::logic_error& e) {
        QFAIL(e.what());
    }
    QVERIFY2(b.passes <= maxPasses, qPrintable(QString::number(b.passes)));
    // Each pass asks the tail exactly once, so the count of calls must equal the passes the
    // bisection reports.
    QCOMPARE(asked, b.passes);

    // Mode 2 must return valueAt of the final m, under QCOMPARE's fuzzy rule for doubles, so FDIST
    // and CHI have to search with the same map and tail as this test.
    const double value = isF ? Utility::FDIST(2, 3, 10, p) : Utility::CHI(2, 4, p);
    QCOMPARE(value, valueAt(b.m));
    const QString got = QString::number(value, 'g', 17);
    if (end == "inside") {
        QVERIFY2(std::fabs(tailAt(value) - p) < 1e-5, qPrintable(got));
    } else if (end == "infinite") {
        QVERIFY2(b.m == 0.0 && value == std::numeric_limits<double>::infinity(), qPrintable(got));
    } else if (end == "far tail") {
        // Here the end must stay finite, with a tail under 1e-15, and not the +∞ that a run to m =
        // 0 gives.
        QVERIFY2(std::isfinite(value) && tailAt(value) < 1e-15, qPrintable(got));
    } else {
        // The first step towards 1 that is within 1e-5 of m.
        QCOMPARE(b.m, 1.0 - 0x1p-17);
    }
}

void TestUtility::fullFactorial_data()
{
    QTest::addColumn<int>("factors");
    QTest::addColumn<int>("extra");

    for (int k = 1; k <= 7; ++k)
        QTest::addRow("%d factors", k) << k << (k * (k - 1) / 2);
    QTest::newRow("4 factors, extra 6") << 4 << 6;
    QTest::newRow("3 factors, no extra") << 3 << 0;
}

void TestUtility::fullFactorial()
{
    QFETCH(int, factors);
    QFETCH(int, extra);
    // Leftovers of a larger table must not leak into this one.
    Utility::FF.assign(40, std::vector<qint32>(300, 7));

    QVERIFY(Utility::Full_Factorial(2, factors, extra));

    // With two levels there are 2^factors runs, and each run appears twice, in columns 1 to runs
    // and again in runs + 1 to 2 × runs.
    const int runs = 1 << factors;
    // Row and column 0 are unused, so 4 factors with 6 extra give 12 rows of 33 columns.
    QCOMPARE(int(Utility::FF.size()), factors + 2 + extra);
    for (const auto& row : Utility::FF)
        QCOMPARE(int(row.size()), 2 * runs + 1);

    // Standard order: factor i of run j is bit (factors - i) of j - 1.
    for (int j = 1; j <= runs; ++j) {
        for (int i = 1; i <= factors; ++i) {
            // For 3 factors, run 5 has j - 1 = 4 = 100 in binary, so factor 1 is at level 2 and
            // factors 2 and 3 at level 1.
            const int level = (((j - 1) >> (factors - i)) & 1) + 1;
            QCOMPARE(Utility::FF[i][j], level);
            QCOMPARE(Utility::FF[i][j + runs], level);
        }
    }
    // Row 0, column 0 and the extra rows are left alone (fresh zeros).
    for (int j = 0; j <= 2 * runs; ++j)
        QCOMPARE(Utility::FF[0][j], 0);
    // This loop reaches index factors + 1 + extra, the last row, so every row after the factor
    // rows is covered.
    for (int i = factors + 1; i <= factors + 1 + extra; ++i)
        for (int j = 0; j <= 2 * runs; ++j)
            QCOMPARE(Utility::FF[i][j], 0);
}

void TestUtility::fullFactorialExamples()
{
    QVERIFY(Utility::Full_Factorial(2, 1, 0));
    QCOMPARE(Utility::FF.size(), std::size_t(3));
    QCOMPARE(Utility::FF[1], (std::vector<qint32>{0, 1, 2, 1, 2}));

    QVERIFY(Utility::Full_Factorial(2, 4, 6));
    QCOMPARE(Utility::FF.size(), std::size_t(12)); // upper bound 11
    QCOMPARE(Utility::FF[0].size(), std::size_t(33)); // upper bound 32
    for (int i = 1; i <= 4; ++i) {
        // Column 16 is the last run, j - 1 = 15 = 1111, all at level 2; column 17 starts the
        // repeat, all at level 1.
        QCOMPARE(Utility::FF[i][16], 2);
        QCOMPARE(Utility::FF[i][17], 1);
    }
    // Factor 1 reads bit 3 of j - 1: 7 = 0111 gives level 1 and 8 = 1000 gives level 2.
    QCOMPARE(Utility::FF[1][8], 1);
    QCOMPARE(Utility::FF[1][9], 2);
    // Factor 4 reads bit 0 and factor 3 bit 1: j - 1 = 1 sets bit 0, 2 and 3 set bit 1, and 4
    // clears it.
    QCOMPARE(Utility::FF[4][2], 2);
    QCOMPARE(Utility::FF[3][3], 2);
    QCOMPARE(Utility::FF[3][4], 2);
    QCOMPARE(Utility::FF[3][5], 1);
}

void TestUtility::fullFactorialRefusesImpossibleTables_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("factors");
    QTest::addColumn<int>("extra");

    QTest::newRow("negative factors") << 2 << -1 << 0;
    QTest::newRow("negative extra") << 2 << 3 << -1;
    QTest::newRow("no runs") << 0 << 3 << 0;
    QTest::newRow("more runs than an int holds") << 2 << 40 << 0;
}

void TestUtility::fullFactorialRefusesImpossibleTables()
{
    QFETCH(int, levels);
    QFETCH(int, factors);
    QFETCH(int, extra);
    // A small valid table is built first, so the refusal can be seen to leave FF exactly as it
    // was.
    QVERIFY(Utility::Full_Factorial(2, 1, 0));
    const auto before = Utility::FF;
    QVERIFY(!Utility::Full_Factorial(levels, factors, extra));
    QVERIFY(Utility::FF == before);
}

void TestUtility::simpleRegression_data()
{
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("slope");

    // Least squares: x̄ = 2, ȳ = 4, Σ(x - x̄)(y - ȳ) = 4 and Σ(x - x̄)² = 2, so the slope is 4 / 2
    // = 2.
    QTest::newRow("through the origin") << QList<double>{1, 2, 3} << QList<double>{2, 4, 6} << qint64(3) << true << 2.0;
    // x̄ = 2.5 and ȳ = 2; the cross sum is -10 and the x sum of squares 5, giving -2.
    QTest::newRow("falling line") << QList<double>{1, 2, 3, 4} << QList<double>{5, 3, 1, -1} << qint64(4) << true
                                  << -2.0;
    QTest::newRow("no spread in y keeps b")
        << QList<double>{1, 2, 3} << QList<double>{7, 7, 7} << qint64(3) << false << 99.0;
    QTest::newRow("one point keeps b") << QList<double>{1} << QList<double>{7} << qint64(1) << false << 99.0;
    // The points past n, such as (100, -3), would change the slope if read, so a result of 2 shows
    // they are ignored.
    QTest::newRow("only the first n points count")
        << QList<double>{1, 2, 3, 100, -50} << QList<double>{2, 4, 6, -3, 8} << qint64(3) << true << 2.0;
    QTest::newRow("n beyond the arrays is refused")
        << QList<double>{1, 2, 3} << QList<double>{2, 4, 6} << qint64(4) << false << 99.0;
    QTest::newRow("n of 0 is refused") << QList<double>{1, 2} << QList<double>{2, 4} << qint64(0) << false << 99.0;
}

void TestUtility::simpleRegression()
{
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    QFETCH(qint64, n);
    QFETCH(bool, ok);
    QFETCH(double, slope);
    // Simple_Regression takes its inputs from Utility's static x, y and n and writes the slope to
    // b, so all four are set before each call.
    Utility::x.assign(xs.begin(), xs.end());
    Utility::y.assign(ys.begin(), ys.end());
    Utility::n = n;
    // 99 marks b as untouched, so the refused cases show that a failing call leaves b as it was.
    Utility::b = 99.0;
    QCOMPARE(Utility::Simple_Regression(), ok);
    QCOMPARE(Utility::b, slope);
}

QTEST_APPLESS_MAIN(TestUtility)
#include "tst_utility.moc"
