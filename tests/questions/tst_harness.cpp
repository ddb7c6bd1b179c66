// The generator test harnesses themselves: a scripted draw of the wrong range
// or order is caught, the marking judges sit at the rules' edges, a seed
// makes the same question again, and a data list left stale is refused.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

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

// A range question whose data go in both lists, but for the one it forgets
// ("File1", "File2" or neither).
bool rangeForgetting(const QString& forgotten)
{
    questions::Question kit(QStringLiteral("Test"), QStringLiteral("Range"), questions::kept, questions::kept);
    std::vector<double> x;
    for (int i = 0; i < 5; ++i)
        x.push_back(double(kit.draw(1, 99)));
    if (forgotten != QLatin1String("File1"))
        kit.q.File1 = DataList::oneColumn(QStringLiteral("Data"), x);
    if (forgotten != QLatin1String("File2"))
        kit.q.File2 = DataList::oneColumn(QStringLiteral("Data"), x);
    kit.q.question = QStringLiteral("What is the range of the data?");
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    return kit.finish(*hi - *lo);
}

// Set in a run of this binary that makes one question as the exact check does
// and reads both its data lists; a refusal ends that run through qFatal.
constexpr char kForgetting[] = "VLQ_HARNESS_FORGETS";

int readBothLists(const QString& forgotten)
{
    // The refusal aborts; no core file for it.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    harness::ExactRun run("forgetting", 1);
    run.next();
    rangeForgetting(forgotten);
    const std::size_t first = harness::column(harness::Q().File1).size();
    const std::size_t second = harness::column(harness::Q().File2).size();
    std::printf("read %zu and %zu values\n", first, second);
    return 0;
}

} // namespace

class TestHarness : public QObject {
    Q_OBJECT
private slots:
    void scriptCatchesWrongCopies();
    void scriptRestoredAfterFailure();
    void judges_data();
    void judges();
    void seedMakesTheSameQuestion();
    void staleDataListRefused_data();
    void staleDataListRefused();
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

void TestHarness::staleDataListRefused_data()
{
    QTest::addColumn<QString>("forgotten");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("said");
    QTest::newRow("both written") << "neither" << false << "read 5 and 5 values";
    QTest::newRow("File1 left stale") << "File1" << true << "data list left stale: \"stale data list\"";
    QTest::newRow("File2 left stale") << "File2" << true << "data list left stale: \"stale.png\"";
}

void TestHarness::staleDataListRefused()
{
    QFETCH(QString, forgotten);
    QFETCH(bool, refused);
    QFETCH(QString, said);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kForgetting), forgotten);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(output.contains(said), qPrintable(output));
    QCOMPARE(child.exitStatus() == QProcess::CrashExit, refused);
    if (!refused)
        QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kForgetting))
        return readBothLists(qEnvironmentVariable(kForgetting));
    QCoreApplication app(argc, argv);
    TestHarness test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_harness.moc"
