// Scripted draws of the project-management question: the shape ladder in
// single precision, the activity table, the target time on either side of the
// critical path with both wordings, and the ties that start a network again.

#include "ScriptedCheck.h"
#include "questions/ProjMgmt.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;
using harness::Generator;

class TestProjMgmt : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void shapeLadder_data();
    void shapeLadder();
    void wordingsAddUpToOne();
    void endlessTiesEnd();
};

Q_DECLARE_METATYPE(Generator)

namespace {

struct Times {
    double o, m, p;
};

// One activity's three draws, from the times they must give.
Script activity(const Times& t)
{
    return {rnd((t.o - 10) / 5, "optimistic"), rnd((t.m - t.o - 1) / 2, "most likely"),
        rnd((t.p - t.m - 1) / 3, "pessimistic")};
}

Script network(std::initializer_list<Times> times)
{
    Script s;
    for (const Times& t : times)
        s += activity(t);
    return s;
}

// Side of the target (below 0.5: below T), its distance, and the wording
// (below 0.5: "or less").
Script target(double side, double distance, double wording)
{
    return {rnd(side, "side"), rnd(distance, "distance"), rnd(wording, "wording")};
}

// Expected times A 13.17, B 14.5, C 12.25, D 15.17, E 13.67, F 11.
const Times A{11, 13, 16}, B{12, 14.5, 17}, C{10.5, 12, 15}, D{13, 15, 18}, E{12.25, 13.5, 15.75}, F{10, 11, 12};

const Script kClean1 = network({A, B, C, D, E, F}); // A-D 28.33 > B-E 28.17 > C-F 23.25
const Script kClean2 = network({A, B, C, D}); // B-D 29.67 is longest
const Script kClean3 = network({A, B, C, D, E}); // B-C-D 41.92 is longest

const QString kTable1
    = QStringLiteral("5!Activity!Preceded By!Optimistic Time!Most Likely Time!Pessimistic Time!6!6!6!6!6!A!B!C!D!E!F!"
                     "None!None!None!A!B!C!11!12!10.5!13!12.25!10!13!14.5!12!15!13.5!11!16!17!15!18!15.75!12!");
const QString kTable2
    = QStringLiteral("5!Activity!Preceded By!Optimistic Time!Most Likely Time!Pessimistic Time!4!4!4!4!4!A!B!C!D!"
                     "None!None!A and B!A and B!11!12!10.5!13!13!14.5!12!15!16!17!15!18!");
const QString kTable3
    = QStringLiteral("5!Activity!Preceded By!Optimistic Time!Most Likely Time!Pessimistic Time!5!5!5!5!5!A!B!C!D!E!"
                     "None!None!A and B!C!C!11!12!10.5!13!12.25!13!14.5!12!15!13.5!16!17!15!18!15.75!");

QString text(const char* target, bool orLess)
{
    return QStringLiteral("Given the data in the spreadsheet below, what is the probability of completing the critical "
                          "path of the project in ")
        + QLatin1String(target) + QStringLiteral(" ")
        + (orLess ? QStringLiteral("time units or less") : QStringLiteral("or more time units")) + QStringLiteral("?");
}

// The generator answers false whatever it draws; the run checks the draws.
bool viaPmQuestions()
{
    ProjMgmt::pmQuestions();
    return true;
}

void addColumns()
{
    QTest::addColumn<Generator>("generate");
    harness::addScriptedColumns();
    QTest::addColumn<QString>("subcat");
}

void checkRow()
{
    QFETCH(Generator, generate);
    QFETCH(QString, subcat);
    // The builder sets File2.
    harness::checkScripted(generate, QStringLiteral("PM"), subcat, harness::staleFields().File2);
}

} // namespace

void TestProjMgmt::question_data()
{
    addColumns();
    const Generator t1 = ProjMgmt::pmType1, t2 = ProjMgmt::pmType2, t3 = ProjMgmt::pmType3;
    const QString pm1 = QStringLiteral("PM1");

    // T = 28.33333, sigma_T = 1.178511 on the first shape.
    QTest::newRow("target below T, or less: below one half")
        << t1 << (kClean1 + target(0.2, 0.4, 0.2)) << text("27.33", true) << kTable1 << QStringLiteral("0.1972856")
        << pm1;
    QTest::newRow("target below T, or more: above one half")
        << t1 << (kClean1 + target(0.2, 0.4, 0.7)) << text("27.33", false) << kTable1 << QStringLiteral("0.8027144")
        << pm1;
    QTest::newRow("side draw 0.5 puts the target above T, or less: above one half")
        << t1 << (kClean1 + target(0.5, 0.4, 0.2)) << text("29.33", true) << kTable1 << QStringLiteral("0.8011396")
        << pm1;
    QTest::newRow("target above T, wording draw 0.5 reads or more: below one half")
        << t1 << (kClean1 + target(0.5, 0.4, 0.5)) << text("29.33", false) << kTable1 << QStringLiteral("0.1988604")
        << pm1;
    QTest::newRow("nearest target, 0.2 below T")
        << t1 << (kClean1 + target(0, 0, 0.7)) << text("28.13", false) << kTable1 << QStringLiteral("0.5684916") << pm1;
    QTest::newRow("farthest target, 2.2 above T")
        << t1 << (kClean1 + target(0.9999, 0.9999, 0.2)) << text("30.53", true) << kTable1
        << QStringLiteral("0.9688344") << pm1;

    QTest::newRow("second shape: paths through C and D, critical B-D")
        << t2 << (kClean2 + target(0.2, 0.4, 0.2)) << text("28.67", true) << kTable2 << QStringLiteral("0.19886")
        << QStringLiteral("PM2");
    QTest::newRow("third shape: three activities a path, critical B-C-D")
        << t3 << (kClean3 + target(0.2, 0.4, 0.2)) << text("40.92", true) << kTable3 << QStringLiteral("0.2377757")
        << QStringLiteral("PM3");

    // A and B alike: A-C ties B-C, and A-D ties B-D. The first network is
    // dropped whole, table included; the second stands.
    QTest::newRow("tie of A and B, then a clean network")
        << t2 << (network({A, A, C, D}) + kClean2 + target(0.2, 0.4, 0.2)) << text("28.67", true) << kTable2
        << QStringLiteral("0.19886") << QStringLiteral("PM2");
    // A-D and C-F are both 187.97/6 exactly, yet their single-precision sums
    // differ in the last place; kept, the question would have two critical
    // paths whose answers differ far beyond the marking allowance.
    const Times a{14.67, 17.52, 20.39}, d{12.23, 13.61, 16.16}, c{13.86, 15.73, 17.98}, f{13.9, 15.31, 18.07};
    QTest::newRow("exact tie that single precision misses, then a clean network")
        << t1 << (network({a, F, c, d, F, f}) + kClean1 + target(0.2, 0.4, 0.2)) << text("27.33", true) << kTable1
        << QStringLiteral("0.1972856") << pm1;
    QTest::newRow("two ties in a row") << t3
                                       << (network({A, A, C, D, E}) + network({A, B, C, D, D}) + kClean3
                                              + target(0.2, 0.4, 0.2))
                                       << text("40.92", true) << kTable3 << QStringLiteral("0.2377757")
                                       << QStringLiteral("PM3");
}

void TestProjMgmt::question() { checkRow(); }

void TestProjMgmt::shapeLadder_data()
{
    addColumns();
    const Script tail = target(0.2, 0.4, 0.2);
    QTest::newRow("0 first shape") << Generator(viaPmQuestions) << (Script{rnd(0, "shape")} + kClean1 + tail)
                                   << text("27.33", true) << kTable1 << QStringLiteral("0.1972856")
                                   << QStringLiteral("PM1");
    QTest::newRow("0.3299 first shape") << Generator(viaPmQuestions) << (Script{rnd(0.3299, "shape")} + kClean1 + tail)
                                        << text("27.33", true) << kTable1 << QStringLiteral("0.1972856")
                                        << QStringLiteral("PM1");
    QTest::newRow("0.33 second shape") << Generator(viaPmQuestions) << (Script{rnd(0.33, "shape")} + kClean2 + tail)
                                       << text("28.67", true) << kTable2 << QStringLiteral("0.19886")
                                       << QStringLiteral("PM2");
    // Held in single precision the draw becomes 0.33 (a little above).
    QTest::newRow("0.3299999999 rounds up to 0.33: second shape")
        << Generator(viaPmQuestions) << (Script{rnd(0.3299999999, "shape")} + kClean2 + tail) << text("28.67", true)
        << kTable2 << QStringLiteral("0.19886") << QStringLiteral("PM2");
    QTest::newRow("0.6699 second shape") << Generator(viaPmQuestions) << (Script{rnd(0.6699, "shape")} + kClean2 + tail)
                                         << text("28.67", true) << kTable2 << QStringLiteral("0.19886")
                                         << QStringLiteral("PM2");
    QTest::newRow("0.67 third shape") << Generator(viaPmQuestions) << (Script{rnd(0.67, "shape")} + kClean3 + tail)
                                      << text("40.92", true) << kTable3 << QStringLiteral("0.2377757")
                                      << QStringLiteral("PM3");
    QTest::newRow("0.9999 third shape") << Generator(viaPmQuestions) << (Script{rnd(0.9999, "shape")} + kClean3 + tail)
                                        << text("40.92", true) << kTable3 << QStringLiteral("0.2377757")
                                        << QStringLiteral("PM3");
}

void TestProjMgmt::shapeLadder()
{
    checkRow();
    ScriptGuard guard(Script{rnd(0.5, "shape")} + kClean2 + target(0.2, 0.4, 0.2));
    QVERIFY(!ProjMgmt::pmQuestions());
    QVERIFY(guard.random.empty());
}

// The same network and target under both wordings.
void TestProjMgmt::wordingsAddUpToOne()
{
    const CurrentQuestion& q = questions::current();
    for (double side : {0.1, 0.9}) {
        double sum = 0;
        for (double wording : {0.1, 0.9}) {
            ScriptGuard guard(kClean3 + target(side, 0.7, wording));
            QVERIFY(ProjMgmt::pmType3());
            QVERIFY(guard.random.empty());
            const double c = q.answerSt.toDouble();
            QVERIFY2(c > 0 && c < 1 && c != 0.5, qPrintable(q.answerSt));
            // Below T "or less" is the smaller answer, above T the larger.
            QCOMPARE(c < 0.5, (side < 0.5) == (wording < 0.5));
            sum += c;
        }
        QVERIFY2(std::abs(sum - 1) < 1e-6, qPrintable(QString::number(sum, 'g', 10)));
    }
}

// Networks that tie every time: after the bounded restarts the last one
// stands, with the first of its longest paths (A-C, T = 22).
void TestProjMgmt::endlessTiesEnd()
{
    Script script;
    const Times z{10, 11, 12};
    for (int i = 0; i < 100; ++i)
        script += network({z, z, z, z});
    script += target(0.2, 0.4, 0.2);
    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, ProjMgmt::pmType2));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, text("21", true));
    QCOMPARE(q.File1,
        QStringLiteral("5!Activity!Preceded By!Optimistic Time!Most Likely Time!Pessimistic Time!4!4!4!4!4!"
                       "A!B!C!D!None!None!A and B!A and B!10!10!10!10!11!11!11!11!12!12!12!12!"));
    QCOMPARE(q.answerSt, QStringLiteral("0.01694754"));
}

QTEST_GUILESS_MAIN(TestProjMgmt)
#include "tst_projmgmt.moc"
