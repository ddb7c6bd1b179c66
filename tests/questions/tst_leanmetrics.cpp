// Scripted draws of the lean-metric question: the variant thresholds, the
// ends of every draw, and the fields the generator must leave alone.

#include "ScriptedCheck.h"
#include "questions/LeanMetrics.h"

#include <QtTest>

using namespace platform::testing;

// The rows of question_data pin exact texts and answers for chosen draws. everyQuestion then
// checks answer ranges over free draws.
class TestLeanMetrics : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void everyQuestion();
};

namespace {

// Operation times are passed as text so each appears exactly as the expected question spells it,
// e.g. "2.5".
QString takt(const char* op1, const char* op2, const char* op3, int demand, int minutes)
{
    // The first arg call fills %1 to %3 at once; the two later calls fill %4 and %5 in turn.
    return QStringLiteral(
        "A factory cell consists of 3 operations.  Operation 1 requires %1 minutes, Operation 2 requires "
        "%2 minutes, and Operation 3 requires %3 minutes.The daily demand rate is %4 units, and there "
        "are %5 working minutes available per day. What is the takt time?")
        .arg(QLatin1String(op1), QLatin1String(op2), QLatin1String(op3))
        .arg(demand)
        .arg(minutes);
}

QString lead(int rate, int claims)
{
    return QStringLiteral(
        "An insurance company can process %1 claims per working day.  After a tornado there are %2 claims "
        "to be processed, what is the total lead time in working days?")
        .arg(rate)
        .arg(claims);
}

QString valueAdd(const char* cleaning, const char* pouring, const char* cooling, const char* drilling,
    const char* painting, const char* hours)
{
    // In the C++ literal, "\\par" is a backslash followed by par, the paragraph marks the question
    // text carries.
    return QStringLiteral(
        "A factory loads explosive into rockets.  The rockets move through production in a cart "
        "containing 20 rockets.  The process steps are; cleaning, pouring, cooling, drilling, and "
        "painting.  There are two operators at the cleaning station, and one operator at each of the "
        "remaining stations.  The time to process cycle times for a single rocket are:\\par \\par "
        "cleaning %1 minutes\\par pouring %2 minutes\\par cooling %3 minutes\\par drilling %4 minutes"
        "\\par painting %5 minutes\\par \\par What is the value add time (as a percentage of total "
        "time) if a rocket takes %6 hours to move through production?\\par \\par Enter your answer as "
        "a decimal value.  For example, 18.15% should be entered as 0.1815.")
        .arg(QLatin1String(cleaning), QLatin1String(pouring), QLatin1String(cooling), QLatin1String(drilling),
            QLatin1String(painting), QLatin1String(hours));
}

// Turns plain values into a Script, one rnd entry each, kept in the order given.
Script draws(std::initializer_list<double> values)
{
    Script s;
    for (double v : values)
        s << rnd(v);
    return s;
}

} // namespace

void TestLeanMetrics::question_data()
{
    // Each row holds the scripted draws, the exact question text expected and the answer text
    // expected.
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");

    // variant, D, M, three operation times
    QTest::newRow("takt 480 / 200") << draws({0.3299, 0, 0.9999, 0, 0.5, 0.9999}) << takt("1", "2.5", "4", 200, 480)
                                    << QStringLiteral("2.4");
    // 400 / 380 = 1.0526315..., expected as "1.052632".
    QTest::newRow("takt 400 / 380 in single precision")
        << draws({0, 0.9999, 0, 0.3, 0.1, 0.7}) << takt("1.9", "1.3", "3.1", 380, 400) << QStringLiteral("1.052632");
    // 180 * 0.25 = 45 and 80 * 0.25 = 20 are whole; 3 * 0.25 + 1 = 1.75 goes up to 1.8.
    QTest::newRow("takt with a half-way operation time")
        << draws({0.1, 0.25, 0.25, 0.25, 0.25, 0.25}) << takt("1.8", "1.8", "1.8", 245, 420)
        << QStringLiteral("1.714286");
    // variant, C, R
    QTest::newRow("lead at 0.33: 1000 claims at 200")
        << draws({0.33, 0, 0.9999}) << lead(200, 1000) << QStringLiteral("5");
    // Variant thresholds: 0.3299 gave takt and 0.33 lead above, 0.6699 still gives lead here and
    // 0.67 gives value add below. So takt lies below 0.33, lead from 0.33 up to 0.67, and value
    // add from 0.67; 1500 / 100 = 15 is the longest lead.
    QTest::newRow("lead: 1500 claims at 100") << draws({0.6699, 0.9999, 0}) << lead(100, 1500) << QStringLiteral("15");
    // 1250 / 150 = 8.333... is written with six decimals.
    QTest::newRow("lead: 1250 claims at 150")
        << draws({0.5, 0.5, 0.5}) << lead(150, 1250) << QStringLiteral("8.333333");
    // variant, cleaning, pouring, cooling, drilling, painting, H
    QTest::newRow("value add at 0.67: 7.3 / 150")
        << draws({0.67, 0.4, 0.5, 0.3, 0.7, 0.1, 0.5}) << valueAdd("1.5", "2", "1.8", "2.2", "1.6", "2.5")
        << QStringLiteral("0.04866666");
    // Only the variant and cooling draws differ from the row above. Cooling is left out of the
    // value-add time, so the answer is unchanged.
    QTest::newRow("value add: the cooling time changes only the text")
        << draws({0.9, 0.4, 0.5, 0.9999, 0.7, 0.1, 0.5}) << valueAdd("1.5", "2", "2.5", "2.2", "1.6", "2.5")
        << QStringLiteral("0.04866666");
    // The smallest times give 1.1 + 1.5 + 1.5 + 1.5 = 5.6 minutes over 240, or 0.02333, the lower
    // end checked in everyQuestion.
    QTest::newRow("value add: every time smallest, 4 hours")
        << draws({0.9999, 0, 0, 0, 0, 0, 0.9999}) << valueAdd("1.1", "1.5", "1.5", "1.5", "1.5", "4")
        << QStringLiteral("0.02333333");
    // The largest give 2.1 + 2.5 + 2.5 + 2.5 = 9.6 minutes over 60, or 0.16, the upper end.
    QTest::newRow("value add: every time largest, 1 hour")
        << draws({0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0})
        << valueAdd("2.1", "2.5", "2.5", "2.5", "2.5", "1") << QStringLiteral("0.16");
}

// Only the text and the answer are the generator's; the exam builder sets
// the type and the data lists around it.
void TestLeanMetrics::question()
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, answer);

    // Known values go into every field first, so any field the generator writes shows up as a
    // change.
    harness::setStaleFields();
    // runScripted feeds the row's draws to the generator.
    QVERIFY(harness::runScripted(script, LeanMetrics::LeanMetricsQuestions));
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.question, question);
    QCOMPARE(q.answerSt, answer);
    // The remaining fields must still hold the stale values, since only question and answerSt are
    // written here.
    QCOMPARE(q.q_type, stale.q_type);
    QCOMPARE(q.Subcat, stale.Subcat);
    QCOMPARE(q.File1, stale.File1);
    QCOMPARE(q.File2, stale.File2);
    QCOMPARE((QStringList{q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4}),
        (QStringList{stale.AnswCorr1, stale.AnswCorr2, stale.AnswCorr3, stale.AnswCorr4}));
}

// 1000 unscripted draws, each answer parsed as a number and held to the ends the table pins. Takt
// runs above 1.05 (the lowest, 400 / 380, is about 1.0526) up to 2.4, lead from 5 to 15 and value
// add from 0.0233 to 0.16.
void TestLeanMetrics::everyQuestion()
{
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    int takts = 0, leads = 0, values = 0;
    for (int i = 0; i < 1000; ++i) {
        // Reset each round so every draw is compared against freshly set stale values.
        harness::setStaleFields();
        QVERIFY(LeanMetrics::LeanMetricsQuestions());
        QCOMPARE(q.q_type, stale.q_type);
        QCOMPARE(q.File1, stale.File1);
        QCOMPARE(q.File2, stale.File2);
        bool ok = false;
        const double answer = q.answerSt.toDouble(&ok);
        QVERIFY2(ok, qPrintable(q.answerSt));
        if (q.question.startsWith(QStringLiteral("A factory cell"))) {
            ++takts;
            QVERIFY2(answer > 1.05 && answer <= 2.4, qPrintable(q.answerSt));
        } else if (q.question.startsWith(QStringLiteral("An insurance"))) {
            ++leads;
            QVERIFY2(answer >= 5 && answer <= 15, qPrintable(q.answerSt));
        } else {
            ++values;
            QVERIFY2(answer >= 0.0233 && answer <= 0.16, qPrintable(q.answerSt));
        }
    }
    // Each of the three variants must have appeared at least once in the 1000 draws.
    QVERIFY(takts > 0 && leads > 0 && values > 0);
}

QTEST_GUILESS_MAIN(TestLeanMetrics)
#include "tst_leanmetrics.moc"
