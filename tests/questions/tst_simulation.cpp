// Scripted Monte Carlo questions: the worked power and velocity cases, the
// question choice on the single-precision draw, the draws of every pass in
// their order, no and every outcome beyond the limit, the pairs and the
// spreads drawn again; then both worked cases simulated in full from a fixed
// seed, and whole questions from fixed seeds down to the last digit.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/Simulation.h"
#include "questions/Templates.h"

#include <QtTest>

#include <cmath>
#include <deque>
#include <random>

using namespace platform::testing;
using Templates::Template;

Q_DECLARE_METATYPE(Templates::Template)
Q_DECLARE_METATYPE(QList<Templates::Value>)

class TestSimulation : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void workedCasesInFull_data();
    void workedCasesInFull();
    void fixedSeed_data();
    void fixedSeed();

private:
    TestPlatform platform_;
};

namespace {

// One pass of the power question: the two draws of the voltage's normal
// variate, then those of R1 and R2.
Script powerPass(double u1, double u2, double r1, double r2)
{
    return {rnd(u1, "V u1"), rnd(u2, "V u2"), rnd(r1, "R1"), rnd(r2, "R2")};
}

// One pass of the velocity question: the two draws of v_o's variate, then k's.
Script velocityPass(double v1, double v2, double k1, double k2)
{
    return {rnd(v1, "v_o u1"), rnd(v2, "v_o u2"), rnd(k1, "k u1"), rnd(k2, "k u2")};
}

// Vm = 12.0, Vs = 1.5, R1 from 3.5 to 5.0, R2 from 3.2 to 4.9.
const Script kPowerCase{
    rnd(0.4, "Vm"), rnd(0.5, "Vs"), rnd(0.5, "R1l"), rnd(0.5, "R1u"), rnd(0.2, "R2l"), rnd(0.7, "R2u")};
const QList<Templates::Value> kPowerText{{"<<Vm>>", "12"}, {"<<Vs>>", "1.5"}, {"<<R1l>>", "3.5"}, {"<<R1u>>", "5"},
    {"<<R2l>>", "3.2"}, {"<<R2u>>", "4.9"}, {"<<target>>", "22.6"}};

// Z = +1.1774 and -1.1774 (u2 = 0.5): powers of 28.3 and 15.6 at the lower
// ends of both resistances, against the target 22.6.
const Script kAbove = powerPass(0.0, 0.5, 0.0, 0.0);
const Script kBelow = powerPass(0.5, 0.5, 0.0, 0.0);

// Vm = 20.0 (Z = 0 from u1 = 0.25), Upper = 18.0, then Vs; Km = 1.90, Ks = 0.10.
const Script kVelocityStart{rnd(0.25, "Vm u1"), rnd(0.5, "Vm u2"), rnd(0.4, "Upper")};
const Script kVs1{rnd(0.25, "Vs u1"), rnd(0.5, "Vs u2")};
const Script kVelocityEnd{rnd(0.5, "Km"), rnd(0.45, "Ks")};
const QList<Templates::Value> kVelocityText{
    {"<<Upper>>", "18"}, {"<<Vm>>", "20"}, {"<<Vs>>", "1"}, {"<<Km>>", "1.9"}, {"<<Ks>>", "0.1"}};

// v_o = 21.18 or 22.15 with k = 1.9: velocities 17.51 and 18.31 against 18.
const Script kSlow = velocityPass(0.0, 0.5, 0.25, 0.5);
const Script kFast = velocityPass(0.0, 0.1, 0.25, 0.5);

// Given draws first, then real ones from a fixed seed.
class GivenThenSeeded : public platform::RandomScript {
public:
    GivenThenSeeded(const QList<double>& given, quint64 seed)
        : given_(given.begin(), given.end())
        , engine_(seed)
    {
    }
    double nextRnd() override
    {
        if (!given_.empty()) {
            const double v = given_.front();
            given_.pop_front();
            return v;
        }
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    }
    qint64 nextInRange(qint64, qint64) override { throw std::logic_error("no InRange draw expected"); }
    double nextGaussian() override { throw std::logic_error("no Gaussian draw expected"); }
    double nextNumber() override { throw std::logic_error("no Number draw expected"); }

private:
    std::deque<double> given_;
    std::mt19937_64 engine_;
};

// Real draws from a fixed seed, counted.
class CountedSeeded : public platform::RandomScript {
public:
    explicit CountedSeeded(quint64 seed)
        : seeded_(seed)
    {
    }
    double nextRnd() override
    {
        ++draws;
        return seeded_.nextRnd();
    }
    qint64 nextInRange(qint64, qint64) override { throw std::logic_error("no InRange draw expected"); }
    double nextGaussian() override { throw std::logic_error("no Gaussian draw expected"); }
    double nextNumber() override { throw std::logic_error("no Number draw expected"); }

    qint64 draws = 0;

private:
    SeededRandom seeded_;
};

} // namespace

void TestSimulation::question_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<qint64>("passes");
    QTest::addColumn<Template>("which");
    QTest::addColumn<QList<Templates::Value>>("values");
    QTest::addColumn<QString>("answer");

    const Script power = Script{rnd(0.2, "choice")} + kPowerCase;
    QTest::newRow("power worked case: one pass above the target, one below")
        << (power + kAbove + kBelow) << qint64(2) << Template::SimulationPower << kPowerText << QStringLiteral("0.5");
    QTest::newRow("power: no outcome beyond the target")
        << (power + kBelow + kBelow) << qint64(2) << Template::SimulationPower << kPowerText << QStringLiteral("0");
    QTest::newRow("power: every outcome beyond the target")
        << (power + kAbove + kAbove + kAbove) << qint64(3) << Template::SimulationPower << kPowerText
        << QStringLiteral("1");
    // R1 + R2 = 9.9 at the top of both ranges: 189.5 / 9.9 = 19.1.
    QTest::newRow("power: resistances at the top of their ranges")
        << (power + powerPass(0.0, 0.5, 0.9999, 0.9999)) << qint64(1) << Template::SimulationPower << kPowerText
        << QStringLiteral("0");
    QTest::newRow("power: a pair whose root has no number is drawn again")
        << (power + Script{rnd(0.3, "V u1"), rnd(0.99999995, "V u2 beyond 1 - 9e-08")} + kAbove) << qint64(1)
        << Template::SimulationPower << kPowerText << QStringLiteral("1");
    // Every draw at its bottom: Vm = 8, Vs = 1, R1 and R2 from 3 to 4, target (8.2^2 / 6) = 11.2.
    QTest::newRow("power, every draw at its bottom")
        << (Script{rnd(0.0, "choice"), rnd(0.0, "Vm"), rnd(0.0, "Vs"), rnd(0.0, "R1l"), rnd(0.0, "R1u"),
                rnd(0.0, "R2l"), rnd(0.0, "R2u")}
               + kBelow)
        << qint64(1) << Template::SimulationPower
        << QList<Templates::Value>{{"<<Vm>>", "8"}, {"<<Vs>>", "1"}, {"<<R1l>>", "3"}, {"<<R1u>>", "4"},
               {"<<R2l>>", "3"}, {"<<R2u>>", "4"}, {"<<target>>", "11.2"}}
        << QStringLiteral("0");

    const Script velocity = kVelocityStart + kVs1 + kVelocityEnd;
    QTest::newRow("choice draw exactly 0.5: velocity worked case, one pass of two above")
        << (Script{rnd(0.5, "choice")} + velocity + kSlow + kFast) << qint64(2) << Template::SimulationVelocity
        << kVelocityText << QStringLiteral("0.5");
    QTest::newRow("choice draw that is 0.5 in single precision: velocity")
        << (Script{rnd(0.49999999, "choice")} + velocity + kFast + kFast + kSlow + kFast) << qint64(4)
        << Template::SimulationVelocity << kVelocityText << QStringLiteral("0.75");
    // Z = -5.70 (u2 = 0, the lowest the offset allows) gives Vs = -0.1.
    QTest::newRow("velocity: a spread drawn as -0.1 is drawn again")
        << (Script{rnd(0.9, "choice")} + kVelocityStart + Script{rnd(0.5, "Vs u1"), rnd(0.0, "Vs u2")} + kVs1
               + kVelocityEnd + kSlow)
        << qint64(1) << Template::SimulationVelocity << kVelocityText << QStringLiteral("0");
    // Z = -5.0: 1 - 0.2 * 5 rounds to 0.0.
    QTest::newRow("velocity: a spread drawn as 0.0 is drawn again")
        << (Script{rnd(0.9, "choice")} + kVelocityStart
               + Script{rnd(0.5, "Vs u1"), rnd(std::exp(-12.5) - 9e-08, "Vs u2")} + kVs1 + kVelocityEnd + kFast)
        << qint64(1) << Template::SimulationVelocity << kVelocityText << QStringLiteral("1");
    QTest::newRow("velocity: a pair whose root has no number is drawn again")
        << (Script{rnd(0.9, "choice")} + velocity + Script{rnd(0.1, "v_o u1"), rnd(0.9999999999, "v_o u2")} + kFast)
        << qint64(1) << Template::SimulationVelocity << kVelocityText << QStringLiteral("1");
}

void TestSimulation::question()
{
    QFETCH(Script, script);
    QFETCH(qint64, passes);
    QFETCH(Template, which);
    QFETCH(QList<Templates::Value>, values);
    QFETCH(QString, answer);

    harness::setStaleFields();
    const int before = platform_.desktop.yields;
    bool result = true;
    {
        ScriptGuard guard(script);
        try {
            result = Simulation::SimulationQuestion(passes);
        } catch (const std::logic_error& e) {
            QFAIL(e.what());
        }
        QVERIFY2(guard.random.empty(), qPrintable(QStringLiteral("draws left unused: ") + guard.random.remaining()));
    }
    // The question answers false; no caller reads it.
    QVERIFY(!result);
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.question, Templates::fill(which, values));
    QVERIFY(!q.question.contains(QLatin1String("<<")));
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.File1, QStringLiteral("none"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.q_type, QStringLiteral("COMRNvar"));
    QCOMPARE(q.Subcat, QStringLiteral("COMRNvar"));
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr2, stale.AnswCorr2);
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
    // One yield per pass.
    QCOMPARE(platform_.desktop.yields - before, int(passes));
}

void TestSimulation::workedCasesInFull_data()
{
    QTest::addColumn<QList<double>>("given");
    QTest::addColumn<Template>("which");
    QTest::addColumn<double>("expected");
    QTest::newRow("power") << QList<double>{0.2, 0.4, 0.5, 0.5, 0.5, 0.2, 0.7} << Template::SimulationPower << 0.14546;
    QTest::newRow("velocity") << QList<double>{0.7, 0.25, 0.5, 0.4, 0.25, 0.5, 0.5, 0.45}
                              << Template::SimulationVelocity << 0.04206;
}

void TestSimulation::workedCasesInFull()
{
    QFETCH(QList<double>, given);
    QFETCH(Template, which);
    QFETCH(double, expected);

    GivenThenSeeded random(given, 20260314);
    const int before = platform_.desktop.yields;
    {
        Installed<platform::setRandomScript> scriptInstalled(&random);
        Simulation::SimulationQuestion();
    }

    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, Templates::fill(which, which == Template::SimulationPower ? kPowerText : kVelocityText));
    QCOMPARE(platform_.desktop.yields - before, 500000);
    bool ok = false;
    const double answer = platform::CDbl(q.answerSt, &ok);
    QVERIFY(ok);
    qInfo("simulated fraction %s (expected about %g)", qPrintable(q.answerSt), expected);
    // Within four standard errors of 500,000 outcomes.
    const double se = std::sqrt(expected * (1 - expected) / 500000);
    QVERIFY2(std::fabs(answer - expected) < 4 * se, qPrintable(q.answerSt));
}

// Whole questions from fixed seeds, recorded once: any change to a draw, its
// order or the single-precision arithmetic moves the answer or the count.
void TestSimulation::fixedSeed_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("draws");
    // Power: the choice, six parameters and four draws a pass.
    QTest::newRow("seed 1, power") << quint64(1) << true << QStringLiteral("0.209364") << qint64(2000007);
    QTest::newRow("seed 8, power") << quint64(8) << true << QStringLiteral("0.184208") << qint64(2000007);
    // Velocity: the choice, two normals and three uniforms, four draws a pass.
    QTest::newRow("seed 2, velocity") << quint64(2) << false << QStringLiteral("0.920364") << qint64(2000008);
    QTest::newRow("seed 3, velocity") << quint64(3) << false << QStringLiteral("0.000704") << qint64(2000008);
    QTest::newRow("seed 4, velocity, none beyond") << quint64(4) << false << QStringLiteral("0") << qint64(2000008);
}

void TestSimulation::fixedSeed()
{
    QFETCH(quint64, seed);
    QFETCH(bool, power);
    QFETCH(QString, answer);
    QFETCH(qint64, draws);

    CountedSeeded random(seed);
    const int before = platform_.desktop.yields;
    {
        Installed<platform::setRandomScript> scriptInstalled(&random);
        Simulation::SimulationQuestion();
    }

    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question.contains(QLatin1String("The power in a circuit")), power);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(random.draws, draws);
    QCOMPARE(platform_.desktop.yields - before, 500000);
}

QTEST_GUILESS_MAIN(TestSimulation)
#include "tst_simulation.moc"
