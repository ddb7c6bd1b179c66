// Scripted draws of the two designed-experiment questions: the model the
// response-optimisation question leaves behind and its worked example, the
// redraw of coefficients that leave the factor limits, and the screening
// question's factors, answer and response function.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/DOE.h"
#include "questions/GeneratorKit.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;

// init runs before each test, so the DOE globals start from reset in every case.
class TestDoe : public QObject {
    Q_OBJECT
private slots:
    void init();

    void doe2_data();
    void doe2();
    void doe2RedrawsOnlyCoefficients();
    void doe2RedrawIsBounded();
    void lowEndExample();
    void limitFlag_data();
    void limitFlag();
    void responseOfTheModel_data();
    void responseOfTheModel();

    void doe1_data();
    void doe1();
    void doe1EveryOrderedPairEquallyOften();
    void doe1Compute_data();
    void doe1Compute();
};

namespace {

const QString kDoe2Text = QStringLiteral(
    "Determine the levels of the factors below that maximizes the response.  You can conduct experiments using the "
    "information below.  Input the desired factor levels and click the Compute Response button to obtain a response. "
    "When the Compute Response button is clicked the levels of each factor along with the resulting value of the "
    "response variable will be placed in the spreadsheet.  This data can be copied to a statistical package for "
    "analysis.  Your Answer is the values in the input boxes.");

const QString kDoe1Text = QStringLiteral(
    "Select all of the factors that affect the response.  You can conduct experiments using the information below.  "
    "Input the desired factor levels and click the Compute Response button to obtain a response.  When the  Compute "
    "Response button is clicked the levels of each factor along with the resulting value of the response variable "
    "will be placed in the spreadsheet.  This data can be copied to a statistical package for analysis. Your Answer "
    "is the values in the input boxes.");

// The letters and offsets: f1, f2, then sign and size of each offset.
Script frame(double f1, double f2, double s1, double v1, double s2, double v2)
{
    return {
        rnd(f1, "f1"), rnd(f2, "f2"), rnd(s1, "sign 1"), rnd(v1, "offset 1"), rnd(s2, "sign 2"), rnd(v2, "offset 2")};
}

// One set of coefficients C, a, b, ab, a2, b2.
Script coefficients(double c, double a, double b, double ab, double a2, double b2)
{
    return {rnd(c, "C"), rnd(a, "a"), rnd(b, "b"), rnd(ab, "ab"), rnd(a2, "a2"), rnd(b2, "b2")};
}
// Drawing every coefficient at 0 gives the bottom of each range: C=50000, a=40, b=85, ab=21, a2=11
// and b2=26, as lowEndExample uses.
const Script kLowEnd = coefficients(0, 0, 0, 0, 0, 0);
// Large linear and small curvature coefficients: the optimum lies about 76
// above the second offset, beyond the limit for offsets from -26 upwards.
const Script kFarOptimum = coefficients(0.5, 0.999, 0.999, 0.999, 0, 0);

// Every factor starts at others, and then the two active factors, located by their letters, get
// their own levels.
DOE::Levels levelsAt(const QString& f1, double u1, const QString& f2, double u2, double others)
{
    DOE::Levels l;
    l.fill(others);
    l[std::size_t(DOE::factorIndex(f1))] = u1;
    l[std::size_t(DOE::factorIndex(f2))] = u2;
    return l;
}

} // namespace

void TestDoe::init() { DOE::reset(); }

void TestDoe::doe2_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<double>("o1");
    QTest::addColumn<double>("o2");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("u1");
    QTest::addColumn<QString>("u2");

    // With the low-end coefficients, the optimum response is 50273.79. The levels are the rotated
    // stationary point, 1.16438 and 6.612947, plus the offsets: offsets of 30 give 31.16438 and
    // 36.61295.
    QTest::newRow("low end, offsets 0 of either sign") << (frame(0.1, 0.1, 0.2, 0.0, 0.7, 0.01) + kLowEnd) << "A"
                                                       << "D" << 0.0 << 0.0 << "50273.79"
                                                       << "1.16438"
                                                       << "6.612947";
    QTest::newRow("letters below 0.33") << (frame(0.3299, 0.3299, 0.2, 0.0, 0.2, 0.0) + kLowEnd) << "A"
                                        << "D" << 0.0 << 0.0 << "50273.79"
                                        << "1.16438"
                                        << "6.612947";
    QTest::newRow("letters at 0.33") << (frame(0.33, 0.33, 0.2, 0.0, 0.2, 0.0) + kLowEnd) << "B"
                                     << "E" << 0.0 << 0.0 << "50273.79"
                                     << "1.16438"
                                     << "6.612947";
    QTest::newRow("letters below 0.67") << (frame(0.6699, 0.6699, 0.2, 0.0, 0.2, 0.0) + kLowEnd) << "B"
                                        << "E" << 0.0 << 0.0 << "50273.79"
                                        << "1.16438"
                                        << "6.612947";
    QTest::newRow("letters at 0.67") << (frame(0.67, 0.67, 0.2, 0.0, 0.2, 0.0) + kLowEnd) << "C"
                                     << "F" << 0.0 << 0.0 << "50273.79"
                                     << "1.16438"
                                     << "6.612947";
    QTest::newRow("offsets 30, both positive") << (frame(0.5, 0.5, 0.4999, 29.5 / 30.0, 0.0, 0.999) + kLowEnd) << "B"
                                               << "E" << 30.0 << 30.0 << "50273.79"
                                               << "31.16438"
                                               << "36.61295";
    // A sign draw of exactly 0.5 already gives a negative offset, and 0.5/30 × 30 rounds up to 1.
    QTest::newRow("offsets -30 and -1 from sign draws of 0.5")
        << (frame(0.5, 0.5, 0.5, 0.999, 0.9, 0.5 / 30.0) + kLowEnd) << "B"
        << "E" << -30.0 << -1.0 << "50273.79"
        << "-28.83562"
        << "5.612947";
    QTest::newRow("offset just below a half rounds to 0")
        << (frame(0.5, 0.5, 0.9, 0.49 / 30.0, 0.1, 0.51 / 30.0) + kLowEnd) << "B"
        << "E" << 0.0 << 1.0 << "50273.79"
        << "1.16438"
        << "7.612947";
    // C = 50500, a = 135, b = 180, ab = 25, a2 = 15, b2 = 30: determinant 1175,
    // stationary point (10.723404, 7.468085).
    QTest::newRow("middle of every range")
        << (frame(0.9, 0.2, 0.1, 0.4, 0.9, 0.2) + coefficients(0.5, 0.5, 0.5, 0.5, 0.5, 0.5)) << "C"
        << "D" << 12.0 << -6.0 << "51895.96"
        << "14.30698"
        << "6.862408";
}

void TestDoe::doe2()
{
    QFETCH(Script, script);
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(double, o1);
    QFETCH(double, o2);
    QFETCH(QString, answer);
    QFETCH(QString, u1);
    QFETCH(QString, u2);

    // setStaleFields runs first so the checks below can show that AnswCorr3 and AnswCorr4 were
    // left untouched.
    harness::setStaleFields();
    if (!harness::runScripted(script, DOE::DOE2))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.q_type, QStringLiteral("DOE2"));
    QCOMPARE(q.Subcat, QStringLiteral("DOE2"));
    QCOMPARE(q.File1, QStringLiteral("none"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.question, kDoe2Text);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.AnswCorr1, u1);
    QCOMPARE(q.AnswCorr2, u2);
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
    QCOMPARE(DOE::doe2_f1, f1);
    QCOMPARE(DOE::doe2_f2, f2);
    QCOMPARE(DOE::doe2_aOffset, o1);
    QCOMPARE(DOE::doe2_bOffset, o2);
    // A zero offset is stored as +0, whatever its sign draw.
    QVERIFY(!std::signbit(DOE::doe2_aOffset) || o1 < 0);
    QVERIFY(!std::signbit(DOE::doe2_bOffset) || o2 < 0);
    // DOE::answerTarOpt keeps the optimum response as a number, and its text form must equal the
    // stored answer.
    QCOMPARE(platform::CStr(DOE::answerTarOpt), answer);
}

void TestDoe::doe2RedrawsOnlyCoefficients()
{
    // Offsets 30 and 30: the first set's optimum lies past 50, so only the six
    // coefficients are drawn again.
    harness::setStaleFields();
    // The script order is frame, then the far set, then the low-end set. If the frame were drawn
    // again, the letters and offsets below would differ.
    const Script script = frame(0.1, 0.9, 0.1, 0.999, 0.1, 0.999) + kFarOptimum + kLowEnd;
    if (!harness::runScripted(script, DOE::DOE2))
        return;
    QCOMPARE(DOE::doe2_f1, QStringLiteral("A"));
    QCOMPARE(DOE::doe2_f2, QStringLiteral("F"));
    QCOMPARE(DOE::doe2_aOffset, 30.0);
    QCOMPARE(DOE::doe2_bOffset, 30.0);
    // The constant and a values are those of the second, low-end set.
    QCOMPARE(DOE::doe2_Constant, 50000.0);
    QCOMPARE(DOE::doe2_a, 40.0);
    QCOMPARE(questions::current().AnswCorr1, QStringLiteral("31.16438"));
    QCOMPARE(questions::current().AnswCorr2, QStringLiteral("36.61295"));
}

void TestDoe::doe2RedrawIsBounded()
{
    // Sets that never fit end the loop at its bound with the low-end set, which
    // fits for any offsets.
    Script script = frame(0.1, 0.9, 0.1, 0.999, 0.1, 0.999);
    for (int i = 0; i < questions::kMaxRedraws; ++i)
        script += kFarOptimum;
    harness::setStaleFields();
    if (!harness::runScripted(script, DOE::DOE2))
        return;
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.answerSt, QStringLiteral("50273.79"));
    QCOMPARE(q.AnswCorr1, QStringLiteral("31.16438"));
    QCOMPARE(q.AnswCorr2, QStringLiteral("36.61295"));
    // b2 confirms that the low-end set was the one kept.
    QCOMPARE(DOE::doe2_b2, 26.0);
}

void TestDoe::lowEndExample()
{
    DOE::doe2_Constant = 50000;
    DOE::doe2_a = 40;
    DOE::doe2_b = 85;
    DOE::doe2_ab = 21;
    DOE::doe2_a2 = 11;
    DOE::doe2_b2 = 26;
    // Maximising 50000 + 40x1 + 85x2 + 21x1x2 − 11x1² − 26x2² gives the system 22x1 − 21x2 = 40
    // and −21x1 + 52x2 = 85, with determinant 703. So x1 = 3865/703 ≈ 5.49787 and x2 = 2710/703 ≈
    // 3.85491.
    const std::array<double, 3> r = DOE::DOE2_Compute_Answer();
    QVERIFY(std::fabs(DOE::X9[1] - 5.49787) < 5e-6);
    QVERIFY(std::fabs(DOE::X9[2] - 3.85491) < 5e-6);
    QVERIFY(std::fabs(DOE::answerTarOpt - 50273.7909) < 5e-5);
    // Turned with pi taken as 3.14; a true quarter turn would give 1.16175 and 6.61341.
    QVERIFY(std::fabs(r[0] - 1.16438) < 5e-6);
    QVERIFY(std::fabs(r[1] - 6.61295) < 5e-6);
    // The last element is 0 when the levels lie inside the limits.
    QCOMPARE(r[2], 0.0);
    // The system as it was set up, solved in place.
    QCOMPARE(DOE::B9[1], -40.0);
    QCOMPARE(DOE::B9[2], -85.0);
}

// A model whose stationary point is the origin puts the optimum on the offsets.
void TestDoe::limitFlag_data()
{
    QTest::addColumn<double>("o1");
    QTest::addColumn<double>("o2");
    QTest::addColumn<double>("flag");
    // With a = b = 0, the levels equal the offsets and the response equals the constant. The flag
    // becomes 1 once either level reaches ±50, while 49.999 stays inside.
    QTest::newRow("inside") << 49.999 << -49.999 << 0.0;
    QTest::newRow("first at 50") << 50.0 << 0.0 << 1.0;
    QTest::newRow("first at -50") << -50.0 << 0.0 << 1.0;
    QTest::newRow("second at 50") << 0.0 << 50.0 << 1.0;
    QTest::newRow("second at -50") << 0.0 << -50.0 << 1.0;
    QTest::newRow("beyond") << 0.0 << 75.0 << 1.0;
}

void TestDoe::limitFlag()
{
    QFETCH(double, o1);
    QFETCH(double, o2);
    QFETCH(double, flag);
    DOE::doe2_Constant = 50000;
    DOE::doe2_a = 0;
    DOE::doe2_b = 0;
    DOE::doe2_ab = 21;
    DOE::doe2_a2 = 11;
    DOE::doe2_b2 = 26;
    DOE::doe2_aOffset = o1;
    DOE::doe2_bOffset = o2;
    const std::array<double, 3> r = DOE::DOE2_Compute_Answer();
    QCOMPARE(r[0], o1);
    QCOMPARE(r[1], o2);
    QCOMPARE(r[2], flag);
    QCOMPARE(DOE::answerTarOpt, 50000.0);
}

// The one response function the generator and the simulator share.
void TestDoe::responseOfTheModel_data()
{
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<double>("o1");
    QTest::addColumn<double>("o2");
    QTest::newRow("A and D, offsets 0") << "A"
                                        << "D" << 0.0 << 0.0;
    QTest::newRow("B and F, optimum left of the first offset") << "B"
                                                               << "F" << 30.0 << -30.0;
    QTest::newRow("C and E, negative offsets") << "C"
                                               << "E" << -30.0 << -17.0;
}

void TestDoe::responseOfTheModel()
{
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(double, o1);
    QFETCH(double, o2);
    // One Doe2Model feeds both doe2Optimum and doe2Response, so the optimum and the simulated
    // response come from the same coefficients.
    DOE::Doe2Model m;
    m.f1 = f1;
    m.f2 = f2;
    m.aOffset = o1;
    m.bOffset = o2;
    m.Constant = 50500;
    m.a = 40; // small a and large b: x1* < x2*, so u1* - o1 is negative
    m.b = 270;
    m.ab = 28;
    m.a2 = 18;
    m.b2 = 27;
    const DOE::Doe2Optimum o = DOE::doe2Optimum(m);
    QVERIFY(o.solved);
    QVERIFY(o.u1 - o1 < 0);

    // At the optimum levels the response is the maximum, whatever the other
    // five factors read.
    for (double others : {-50.0, 0.0, 13.5, 50.0}) {
        const double y = DOE::doe2Response(m, levelsAt(f1, o.u1, f2, o.u2, others));
        QVERIFY2(std::fabs(y - o.response) < 1e-9 * o.response, qPrintable(QString::number(y - o.response)));
    }
    // Q written out here, on coordinates turned by -45 degrees with pi as 3.14.
    const double c = std::cos(45 * 3.14 / 180), s = std::sin(45 * 3.14 / 180);
    for (double u1 : {-50.0, -3.0, 25.0}) {
        for (double u2 : {-41.0, 0.0, 50.0}) {
            // These lines apply the inverse of the turn that maps the stationary point to levels,
            // measured from the offsets.
            const double x1 = (u1 - o1) * c + (u2 - o2) * s;
            const double x2 = -(u1 - o1) * s + (u2 - o2) * c;
            const double q = 50500 + 40 * x1 + 270 * x2 + 28 * x1 * x2 - 18 * x1 * x1 - 27 * x2 * x2;
            QVERIFY(std::fabs(DOE::doe2Response(m, levelsAt(f1, u1, f2, u2, 7.0)) - q) < 1e-9 * std::fabs(q));
            // Every probe point must give less than the optimum response.
            QVERIFY(q < o.response);
        }
    }
    // An active letter outside A to G reads level 0.
    DOE::Doe2Model blank = m;
    blank.f1.clear();
    // Clearing the first letter must give the same response as setting that factor's level to 0.
    QCOMPARE(DOE::doe2Response(blank, levelsAt(f1, 33.0, f2, o.u2, 1.0)),
        DOE::doe2Response(m, levelsAt(f1, 0.0, f2, o.u2, 1.0)));
}

void TestDoe::doe1_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("answer");
    // Six draws with ranges shrinking from 0–6 to 0–1, one for each position of the seven letters.
    auto shuffle = [](int a, int b, int c, int d, int e, int f) {
        return Script{inRange(0, 6, a, "swap 7"), inRange(0, 5, b, "swap 6"), inRange(0, 4, c, "swap 5"),
            inRange(0, 3, d, "swap 4"), inRange(0, 2, e, "swap 3"), inRange(0, 1, f, "swap 2")};
    };
    // As the rows show, the answer is "@" followed by the two chosen letters in alphabetical
    // order, whatever order they were drawn in.
    QTest::newRow("E then B") << shuffle(0, 0, 0, 2, 2, 1) << "E"
                              << "B"
                              << "@BE";
    QTest::newRow("order kept") << shuffle(6, 5, 4, 3, 2, 1) << "A"
                                << "B"
                                << "@AB";
    QTest::newRow("every swap with the first") << shuffle(0, 0, 0, 0, 0, 0) << "B"
                                               << "C"
                                               << "@BC";
}

void TestDoe::doe1()
{
    QFETCH(Script, script);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, answer);
    harness::setStaleFields();
    if (!harness::runScripted(script, DOE::DOE1))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.AnswCorr1, first);
    QCOMPARE(q.AnswCorr2, second);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.question, kDoe1Text);
    QCOMPARE(q.q_type, QStringLiteral("DOE1"));
    QCOMPARE(q.Subcat, QStringLiteral("DOE1"));
    // Left as the builder set them.
    QCOMPARE(q.File1, stale.File1);
    QCOMPARE(q.File2, stale.File2);
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
}

void TestDoe::doe1EveryOrderedPairEquallyOften()
{
    // Every one of the 7! draw sequences once: each ordered pair of two
    // different letters must come 5040 / 42 = 120 times.
    QMap<QString, int> pairs;
    // The six draws are counted like an odometer, so all 7·6·5·4·3·2 = 5040 sequences are visited.
    int draws[6] = {0, 0, 0, 0, 0, 0};
    for (int run = 0; run < 5040; ++run) {
        Script s;
        for (int i = 0; i < 6; ++i)
            s << inRange(0, 6 - i, draws[i]);
        if (!harness::runScripted(s, DOE::DOE1))
            return;
        const CurrentQuestion& q = questions::current();
        // The two chosen factors must always be different letters.
        QVERIFY(q.AnswCorr1 != q.AnswCorr2);
        QCOMPARE(q.answerSt.size(), 3);
        ++pairs[q.AnswCorr1 + q.AnswCorr2];
        for (int i = 5; i >= 0; --i) { // next sequence, last draw fastest
            if (++draws[i] <= 6 - i)
                break;
            draws[i] = 0;
        }
    }
    // There are 42 = 7 × 6 ordered pairs of different letters, and every one must occur.
    QCOMPARE(pairs.size(), 42);
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        QCOMPARE(it.value(), 120);
}

void TestDoe::doe1Compute_data()
{
    QTest::addColumn<QString>("factor1");
    QTest::addColumn<QString>("factor2");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<double>("u");
    QTest::addColumn<QString>("response");
    // As the rows show, the response is 4·L1 + 7·L2 + 5·L1·L2 + 20·u, where L1 and L2 are the
    // active levels and u is the noise draw. For example, C=50 and D=−50 give 200 − 350 − 12500 =
    // −12650.
    QTest::newRow("first active factor weighs 4")
        << "B"
        << "F" << QStringList{"9", "10", "9", "9", "9", "0", "9"} << 0.0 << "40";
    QTest::newRow("second active factor weighs 7")
        << "B"
        << "F" << QStringList{"9", "0", "9", "9", "9", "10", "9"} << 0.0 << "70";
    QTest::newRow("both 0: noise only") << "G"
                                        << "A" << QStringList{"0", "50", "-50", "3", "4", "5", "0"} << 0.75 << "15";
    QTest::newRow("lowest response") << "C"
                                     << "D" << QStringList{"0", "0", "50", "-50", "0", "0", "0"} << 0.0 << "-12650";
    QTest::newRow("near the highest response")
        << "A"
        << "G" << QStringList{"50", "0", "0", "0", "0", "0", "50"} << 0.99 << "13069.8";
    // D=1.5 and E=−2.25 give 6 − 15.75 − 16.875 + 10 = −16.625, so decimal levels are used as
    // typed.
    QTest::newRow("levels read as typed")
        << "D"
        << "E" << QStringList{"0", "0", "0", "1.5", "-2.25", "0", "0"} << 0.5 << "-16.625";
    // Empty factor names read level 0, leaving only the noise: 20 × 0.5 = 10.
    QTest::newRow("no factors shown yet") << ""
                                          << "" << QStringList{"50", "50", "50", "50", "50", "50", "50"} << 0.5 << "10";
    // "H" reads 0, so only B counts: 7 × 2 = 14.
    QTest::newRow("a factor that is not a letter A to G")
        << "H"
        << "B" << QStringList{"9", "2", "9", "9", "9", "9", "9"} << 0.0 << "14";
}

void TestDoe::doe1Compute()
{
    QFETCH(QString, factor1);
    QFETCH(QString, factor2);
    QFETCH(QStringList, levels);
    QFETCH(double, u);
    QFETCH(QString, response);
    DOE::Factor1 = factor1;
    DOE::Factor2 = factor2;
    DOE::LevelTexts texts;
    for (int i = 0; i < DOE::kFactors; ++i)
        texts[std::size_t(i)] = levels[i];
    // The guard supplies exactly one noise draw.
    ScriptGuard guard(Script{rnd(u, "noise")});
    QCOMPARE(platform::CStr(DOE::DOE1_Compute(texts)), response);
    // The noise draw must have been used up, so the response takes exactly one random value.
    QVERIFY(guard.random.empty());
}

QTEST_GUILESS_MAIN(TestDoe)
#include "tst_doe.moc"
