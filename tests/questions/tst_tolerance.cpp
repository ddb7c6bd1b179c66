// The lognormal root search against the closed form of its roots, its ends
// (no change of sign, a root at the start, passes run out), and scripted
// tolerance questions: the worked beam, shaft and circuit cases, the variant,
// side and input thresholds, and the fields left alone.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/Templates.h"
#include "questions/Tolerance.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace platform::testing;
using Templates::Template;

Q_DECLARE_METATYPE(Templates::Template)

class TestTolerance : public QObject {
    Q_OBJECT
private slots:
    void smallerRoot_data();
    void smallerRoot();
    void largerRootWhenTheLimitIsTheMean();
    void scanStartsOnARootOrNoNumber_data();
    void scanStartsOnARootOrNoNumber();
    void withoutARootTheSearchEnds();
    void refinementOnARootAtTheStart();
    void refinementRunsItsPassesOut();
    void refinementTakesTheLargerBound();
    void question_data();
    void question();

private:
    TestPlatform platform_;
};

namespace {

// The smaller root of 3C - ln(U/m)/s - s/2, written out.
double closedFormRoot(double C, double m, double U) { return 3 * C - std::sqrt(9 * C * C - 2 * std::log(U / m)); }

double num(const QString& text)
{
    bool ok = false;
    const double v = platform::CDbl(text, &ok);
    return ok ? v : NAN;
}

int yieldsDuring(TestPlatform& p, const std::function<void()>& run)
{
    const int before = p.desktop.yields;
    run();
    return p.desktop.yields - before;
}

} // namespace

void TestTolerance::smallerRoot_data()
{
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("U");
    QTest::addColumn<double>("s"); // as worked out by hand
    QTest::addColumn<int>("fewestSteps"); // of the scan
    QTest::addColumn<int>("mostSteps");
    QTest::newRow("circuit: 48 against 55") << 48.0 << 55.0 << 0.03427 << 3300 << 3500;
    QTest::newRow("beam: 21.948 against 24.45") << 21.948 << 24.45 << 0.02715 << 2600 << 2800;
    QTest::newRow("near the mean: 162.87 against 164.87") << 162.87 << 164.87 << 0.00306 << 280 << 320;
}

void TestTolerance::smallerRoot()
{
    QFETCH(double, m);
    QFETCH(double, U);
    QFETCH(double, s);
    QFETCH(int, fewestSteps);
    QFETCH(int, mostSteps);

    const double exact = closedFormRoot(1.33, m, U);
    QVERIFY(std::fabs(exact - s) < 0.00001);
    QVERIFY(Tolerance::USERFUNC(0.0001, 1.33, m, U) < 0);

    double x2 = 0;
    const int steps = yieldsDuring(platform_, [&] { x2 = Tolerance::LognormalUpperBracket(1.33, m, U, 0.0001); });
    QVERIFY2(steps >= fewestSteps && steps <= mostSteps, qPrintable(QString::number(steps)));
    // The first grid point past the root.
    QVERIFY(Tolerance::USERFUNC(x2, 1.33, m, U) >= 0);
    QVERIFY(x2 > exact && x2 - exact < 0.0000101);

    double root = 0;
    const int passes
        = yieldsDuring(platform_, [&] { root = Tolerance::REALROOT(0.0001, x2, 0.00001, 5000, 1.33, m, U); });
    QVERIFY2(std::fabs(root - exact) < 0.00001, qPrintable(QString::number(root, 'g', 12)));
    QVERIFY(passes >= 1 && passes <= 10);
}

void TestTolerance::largerRootWhenTheLimitIsTheMean()
{
    // f(s) = 3C - s/2 is positive from the start: the scan runs upward to the
    // larger root, 6C.
    double x2 = 0;
    const int steps = yieldsDuring(platform_, [&] { x2 = Tolerance::LognormalUpperBracket(1.33, 50, 50, 0.0001); });
    QVERIFY2(steps > 750000 && steps < 850000, qPrintable(QString::number(steps)));
    QVERIFY(Tolerance::USERFUNC(x2, 1.33, 50, 50) <= 0);
    const double root = Tolerance::REALROOT(0.0001, x2, 0.00001, 5000, 1.33, 50, 50);
    QVERIFY2(std::fabs(root - 7.98) < 0.00001, qPrintable(QString::number(root, 'g', 12)));
}

void TestTolerance::scanStartsOnARootOrNoNumber_data()
{
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("U");
    QTest::addColumn<double>("start");
    // 3 * 0.5 - 3/2 = 0 exactly with U = m.
    QTest::newRow("root at the start") << 0.5 << 2.0 << 2.0 << 3.0;
    QTest::newRow("no number at the start: negative mean") << 1.33 << -1.0 << 5.0 << 0.0001;
}

void TestTolerance::scanStartsOnARootOrNoNumber()
{
    QFETCH(double, C);
    QFETCH(double, m);
    QFETCH(double, U);
    QFETCH(double, start);
    double x = 0;
    QCOMPARE(yieldsDuring(platform_, [&] { x = Tolerance::LognormalUpperBracket(C, m, U, start); }), 0);
    QCOMPARE(x, double(float(start)));
}

void TestTolerance::withoutARootTheSearchEnds()
{
    // U/m beyond e^(9C^2/2): f stays negative everywhere. The scan ends after
    // its step limit and the refinement after its passes, each with a number.
    QVERIFY(3 * 1.33 - std::sqrt(2 * std::log(1e4)) < 0);
    double x2 = 0;
    const int steps = yieldsDuring(platform_, [&] { x2 = Tolerance::LognormalUpperBracket(1.33, 1, 1e4, 0.0001); });
    QCOMPARE(steps, 2000000);
    QVERIFY(std::isfinite(x2) && x2 > 19 && x2 < 21);
    double s = 0;
    const int passes
        = yieldsDuring(platform_, [&] { s = Tolerance::REALROOT(0.0001, x2, 0.00001, 5000, 1.33, 1, 1e4); });
    QVERIFY(passes <= 5000);
    QVERIFY(std::isfinite(s));

    // A pass count far beyond any use is held to the refinement's own limit.
    const int many = yieldsDuring(platform_, [&] { s = Tolerance::REALROOT(0.0001, 21, 0, 2147483647, 1.33, 1, 1e4); });
    QVERIFY(many <= 100000);
}

void TestTolerance::refinementOnARootAtTheStart()
{
    double s = 0;
    QCOMPARE(yieldsDuring(platform_, [&] { s = Tolerance::REALROOT(1.0, 3.0, 0.00001, 5000, 0.5, 2, 2); }), 0);
    QCOMPARE(s, 3.0);
}

void TestTolerance::refinementRunsItsPassesOut()
{
    // With no tolerance the interval test cannot succeed in three passes:
    // exactly three evaluations follow the first two, and the last point is
    // answered, nearer the root than either end.
    double s = 0;
    QCOMPARE(yieldsDuring(platform_, [&] { s = Tolerance::REALROOT(0.0001, 0.05, 0, 3, 1.33, 48, 55); }), 3);
    QVERIFY(s > 0.0001 && s < 0.05);
    QVERIFY(std::fabs(Tolerance::USERFUNC(s, 1.33, 48, 55)) < std::fabs(Tolerance::USERFUNC(0.05, 1.33, 48, 55)));
}

void TestTolerance::refinementTakesTheLargerBound()
{
    // From a wide bracket the larger of the two bounds admits interpolated
    // steps that the smaller would refuse: nine passes (seven with the
    // smaller).
    double s = 0;
    QCOMPARE(yieldsDuring(platform_, [&] { s = Tolerance::REALROOT(0.0001, 0.6, 0.00001, 5000, 1.33, 50, 200); }), 9);
    QVERIFY2(std::fabs(s - closedFormRoot(1.33, 50, 200)) < 0.00001, qPrintable(QString::number(s, 'g', 12)));
}

namespace {

// Draws of the beam: variant, P, L, E, w, h, half-width, side, input.
Script beam(double variant, double side, double input)
{
    return {rnd(variant, "variant"), inRange(0, 1000, 300, "P"), inRange(0, 600, 30, "L"), inRange(0, 400, 0, "E"),
        rnd(0.53 / 0.75, "w"), rnd(0.6, "h"), rnd(0.5, "half-width"), rnd(side, "side"), rnd(input, "input")};
}

// T = 3000, L = 1410, G = 905000, r = 4.9, half-width 0.300.
Script shaft(double variant, double side, double input)
{
    return {rnd(variant, "variant"), inRange(0, 200, 100, "T"), inRange(0, 20, 10, "L"), inRange(0, 10000, 5000, "G"),
        rnd(0.5, "r"), inRange(200, 400, 300, "half-width"), rnd(side, "side"), rnd(input, "input")};
}

// V = 12.00, R = 3.00, half-width 7.0.
Script circuit(double variant, double side, double input)
{
    return {rnd(variant, "variant"), inRange(0, 100, 50, "V"), inRange(0, 50, 25, "R"),
        inRange(50, 90, 70, "half-width"), rnd(side, "side"), rnd(input, "input")};
}

QList<Templates::Value> beamText(const char* side, const char* input)
{
    return {{"<<P>>", "100"}, {"<<L>>", "20"}, {"<<E>>", "200000"}, {"<<w>>", "1"}, {"<<h>>", "0.9"},
        {"<<Lower>>", "19.45"}, {"<<Upper>>", "24.45"}, {"<<lowerP>>", side}, {"<<parameter>>", input}};
}

QList<Templates::Value> shaftText(const char* side, const char* input)
{
    return {{"<<T>>", "3000"}, {"<<L>>", "1410"}, {"<<G>>", "905000"}, {"<<r>>", "4.9"}, {"<<Lower>>", "7.4425"},
        {"<<Upper>>", "8.0425"}, {"<<lowerP>>", side}, {"<<parameter>>", input}};
}

QList<Templates::Value> circuitText(const char* side, const char* input)
{
    return {
        {"<<V>>", "12"}, {"<<R>>", "3"}, {"<<PL>>", "41"}, {"<<PU>>", "55"}, {"<<LorU>>", side}, {"<<VorR>>", input}};
}

} // namespace

Q_DECLARE_METATYPE(QList<Templates::Value>)

void TestTolerance::question_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<Template>("which");
    QTest::addColumn<QList<Templates::Value>>("values");
    QTest::addColumn<double>("limit"); // as worked out by hand
    QTest::addColumn<double>("limitNear"); // how near the stored limit must be
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("deviationNear");
    QTest::addColumn<int>("yields"); // the root search's, none for the shaft

    QTest::newRow("beam, upper limit of E (side draw exactly 0.25)")
        << beam(0.2, 0.25, 0.0) << Template::ToleranceBeam << beamText("upper", "E") << 209691.0 << 1.0 << 1214.4
        << 0.05 << -1;
    QTest::newRow("beam, upper limit of w (input draw 0.333)")
        << beam(0.4999, 0.9, 0.333) << Template::ToleranceBeam << beamText("upper", "w") << 1.04846 << 0.00001
        << 0.012144 / 2 << 0.000001 << -1;
    QTest::newRow("beam, lower limit of h")
        << beam(0.0, 0.2499, 0.9) << Template::ToleranceBeam << beamText("lower", "h") << 0.88546 << 0.00001
        << 0.0036433 / 2 << 0.0000001 << -1;
    // 0.667 held in single precision is 0.66699999571.
    QTest::newRow("beam, input draw 0.667 is below it in single precision: w")
        << beam(0.1, 0.1, 0.667) << Template::ToleranceBeam << beamText("lower", "w") << 1.0 - 0.04846 << 0.00001
        << 0.012144 / 2 << 0.000001 << -1;
    QTest::newRow("shaft (variant draw exactly 0.5), lower limit of T")
        << shaft(0.5, 0.2, 0.1) << Template::ToleranceShaft << shaftText("lower", "T") << 2970.94 << 0.01 << 7.2833 / 2
        << 0.0001 << 0;
    QTest::newRow("shaft, upper limit of L (side draw exactly 0.5)")
        << shaft(0.7499, 0.5, 0.5) << Template::ToleranceShaft << shaftText("upper", "L") << 1437.32 << 0.01
        << 6.8463 / 2 << 0.0001 << 0;
    QTest::newRow("shaft, lower limit of r")
        << shaft(0.6, 0.1, 0.9) << Template::ToleranceShaft << shaftText("lower", "r") << 4.87627 << 0.00001
        << 0.0029740 << 0.0000001 << 0;
    QTest::newRow("circuit (variant draw exactly 0.75), lower limit of V")
        << circuit(0.75, 0.1, 0.2) << Template::ToleranceCircuit << circuitText("lower", "V") << 11.4198 << 0.0001
        << 0.072709 << 0.000001 << -1;
    QTest::newRow("circuit, upper limit of R (input draw exactly 0.5)")
        << circuit(0.99, 0.5, 0.5) << Template::ToleranceCircuit << circuitText("upper", "R") << 3.29011 << 0.00001
        << 0.0363547 << 0.000001 << -1;
}

void TestTolerance::question()
{
    QFETCH(Script, script);
    QFETCH(Template, which);
    QFETCH(QList<Templates::Value>, values);
    QFETCH(double, limit);
    QFETCH(double, limitNear);
    QFETCH(double, deviation);
    QFETCH(double, deviationNear);
    QFETCH(int, yields);

    harness::setStaleFields();
    const int before = platform_.desktop.yields;
    if (!harness::runScripted(script, Tolerance::ToleranceQuestion))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();

    QCOMPARE(q.question, Templates::fill(which, values));
    QVERIFY(!q.question.contains(QLatin1String("<<")));
    QCOMPARE(q.answerSt, q.AnswCorr1);
    const double stored = num(q.AnswCorr1);
    QVERIFY2(std::fabs(stored - limit) < limitNear, qPrintable(q.AnswCorr1));
    if (deviation > 0) {
        const double dev = num(q.AnswCorr2);
        QVERIFY2(std::fabs(dev - deviation) < deviationNear, qPrintable(q.AnswCorr2));
    }
    QCOMPARE(q.File1, QStringLiteral("none"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.q_type, QStringLiteral("Tolerance"));
    QCOMPARE(q.Subcat, QStringLiteral("Tolerance"));
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
    // The lognormal fit yields on every scan step: hundreds to thousands.
    const int taken = platform_.desktop.yields - before;
    if (yields == 0)
        QCOMPARE(taken, 0);
    else
        QVERIFY2(taken > 250 && taken < 6000, qPrintable(QString::number(taken)));
}

QTEST_GUILESS_MAIN(TestTolerance)
#include "tst_tolerance.moc"
