// The generator test harnesses themselves: a scripted draw of the wrong range
// or order is caught, the marking judges sit at the rules' edges, and a seed
// makes the same question again.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/GeneratorKit.h"

#include <QtTest>

using namespace platform::testing;

namespace {

// A small generator drawing two uniforms of 1 to 999 and a count of 2 to 12.
bool rightCopy()
{
    questions::Question kit(QStringLiteral("Test"), QStringLiteral("Right"), questions::noList, questions::noList);
    const float u = kit.uniformSingle();
    const double v = kit.uniformDouble();
    const qint64 n = kit.draw(2, 12);
    kit.q.question = QStringLiteral("u %1 v %2 n %3").arg(double(u)).arg(v).arg(n);
    return kit.finish(double(u) * v * double(n));
}

// The same with the first draw taken from 0.
bool wrongRange()
{
    questions::Question kit(QStringLiteral("Test"), QStringLiteral("Range"), questions::noList, questions::noList);
    const float u = questions::single(double(kit.draw(0, 999)) / 1000.0);
    const double v = kit.uniformDouble();
    const qint64 n = kit.draw(2, 12);
    return kit.finish(double(u) * v * double(n));
}

// The same with the count drawn before the uniforms.
bool swappedOrder()
{
    questions::Question kit(QStringLiteral("Test"), QStringLiteral("Order"), questions::noList, questions::noList);
    const qint64 n = kit.draw(2, 12);
    const float u = kit.uniformSingle();
    const double v = kit.uniformDouble();
    return kit.finish(double(u) * v * double(n));
}

const Script kScript{inRange(1, 999, 500, "u"), inRange(1, 999, 250, "v"), inRange(2, 12, 4, "n")};

} // namespace

class TestHarness : public QObject {
    Q_OBJECT
private slots:
    void scriptCatchesWrongCopies();
    void scriptRestoredAfterFailure();
    void judges_data();
    void judges();
    void seedMakesTheSameQuestion();
};

void TestHarness::scriptCatchesWrongCopies()
{
    {
        ScriptGuard guard(kScript);
        QVERIFY(rightCopy());
        QVERIFY(guard.random.empty());
        QCOMPARE(questions::current().answerSt, QStringLiteral("0.5"));
    }
    {
        ScriptGuard guard(kScript);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, wrongRange());
    }
    {
        ScriptGuard guard(kScript);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, swappedOrder());
    }
    {
        // A Rnd() where the script has an InRange draw.
        ScriptGuard guard(kScript);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, platform::Rnd());
    }
    {
        // A value outside its own bounds is a fault of the script.
        ScriptGuard guard({inRange(1, 999, 1000, "u")});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, rightCopy());
    }
}

void TestHarness::scriptRestoredAfterFailure()
{
    SeededRandom outer(7);
    Installed<platform::setRandomScript> outerInstalled(&outer);
    try {
        ScriptGuard guard;
        platform::Rnd(); // nothing scripted: throws out of the guard's scope
    } catch (const std::logic_error&) {
    }
    // Reads the script in place, leaving the outer one there.
    QCOMPARE(platform::setRandomScript(&outer), static_cast<platform::RandomScript*>(&outer));
}

void TestHarness::judges_data()
{
    QTest::addColumn<QString>("judge");
    QTest::addColumn<double>("correct");
    QTest::addColumn<double>("answer");
    QTest::addColumn<bool>("right");
    QTest::newRow("small: 0.005 vs 0.0055") << "oneBox" << 0.005 << 0.0055 << true;
    QTest::newRow("small: 0.005 vs 0.007") << "oneBox" << 0.005 << 0.007 << false;
    QTest::newRow("1 %: 250 vs 252") << "oneBox" << 250.0 << 252.0 << true;
    QTest::newRow("1 %: 250 vs 253") << "oneBox" << 250.0 << 253.0 << false;
    QTest::newRow("0.01 absolute: 0.5 vs 0.509") << "oneBox" << 0.5 << 0.509 << true;
    QTest::newRow("negative by its size: -150 vs -151") << "oneBox" << -150.0 << -151.0 << true;
    QTest::newRow("negative keeps its sign: -150 vs 150") << "oneBox" << -150.0 << 150.0 << false;
    QTest::newRow("reciprocal: 2.5 vs 0.4") << "twoVariances" << 2.5 << 0.4 << true;
    QTest::newRow("reciprocal: 2.5 vs 0") << "twoVariances" << 2.5 << 0.0 << false;
    QTest::newRow("four-box sizes: 0.95 vs -0.95") << "closeWithin" << 0.95 << -0.95 << true;
    QTest::newRow("four-box: 100 vs 101.1") << "closeWithin" << 100.0 << 101.1 << false;
}

void TestHarness::judges()
{
    QFETCH(QString, judge);
    QFETCH(double, correct);
    QFETCH(double, answer);
    QFETCH(bool, right);
    harness::Judgement j;
    if (judge == QLatin1String("oneBox"))
        j = harness::oneBox(correct, answer);
    else if (judge == QLatin1String("twoVariances"))
        j = harness::twoVariances(correct, answer);
    else
        j = harness::closeWithin(100, 0.01)(correct, answer);
    QCOMPARE(j.right, right);
    QCOMPARE(j.share < 1.0, right);
}

void TestHarness::seedMakesTheSameQuestion()
{
    QStringList first;
    quint64 third = 0;
    {
        harness::ExactRun run("first", 3);
        while (run.next()) {
            QVERIFY(rightCopy());
            first << questions::current().question;
            third = run.seed();
        }
    }
    qputenv("VLQ_SEED", QByteArray::number(third));
    {
        harness::ExactRun replay("replay", 3);
        QVERIFY(replay.next());
        QVERIFY(rightCopy());
        QCOMPARE(questions::current().question, first.last());
        QVERIFY(!replay.next()); // a given seed makes one question
    }
    qunsetenv("VLQ_SEED");
}

QTEST_GUILESS_MAIN(TestHarness)
#include "tst_harness.moc"
