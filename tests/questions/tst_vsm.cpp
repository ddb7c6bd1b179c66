// Scripted draws of the value-stream-map question: the text with every drawn
// figure, the four box answers at the ends of the draws, and the fields.

#include "ScriptedCheck.h"
#include "questions/VSM.h"

#include <QtTest>

using namespace platform::testing;

class TestVSM : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void everyQuestion();
};

namespace {

// Builds the expected question text, with RTF \par breaks. Each figure follows its "=" with no
// space, and %1 to %7 take the seven arguments in order.
QString text(
    const char* demand, const char* p1, const char* p2, const char* l1, const char* l2, const char* f1, const char* f2)
{
    return QStringLiteral(
        "There are 400 working minutes available in a shift, 3 shifts per day, and 20 working days per "
        "month.  The following data applies to the lean map below:\\par\\par Demand Rate (pieces per "
        "month) =%1\\par Process 1 Time(Minutes) =%2\\par Process 2 Time(Minutes) =%3\\par Process 1 "
        "Lead Time(hours) =%4\\par Process 2 Lead Time(hours) =%5\\par Process 1 Defect Rate =%6\\par "
        "Process 2 Defect Rate =%7\\par\\par A. What is the takt time in minutes?\\par B. What is the "
        "percent value add? Enter your answer as a decimal not a percent. For example, enter 0.1, not "
        "10%.\\par C. How many inventory turns are there per year?\\par D. What is the rolled throughput "
        "yield?\\par\\par Please enter your responses in the fields to the right of this question.")
        .arg(QLatin1String(demand), QLatin1String(p1), QLatin1String(p2), QLatin1String(l1), QLatin1String(l2),
            QLatin1String(f1), QLatin1String(f2));
}

// D, P1, P2, L1, L2, F1, F2 in drawing order.
Script draws(double d, double p1, double p2, double l1, double l2, double f1, double f2)
{
    // The script's entries follow the order in which the generator draws.
    return {rnd(d, "demand"), rnd(p1, "P1"), rnd(p2, "P2"), rnd(l1, "L1"), rnd(l2, "L2"), rnd(f1, "F1"), rnd(f2, "F2")};
}

// The generator answers false whatever it draws; the run checks the draws.
bool generate()
{
    // The generator's result is dropped, so runScripted gets a callable that returns true.
    VSM::VSMquestion();
    return true;
}

} // namespace

void TestVSM::question_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("boxes");

    // Minutes per month: 400 × 3 × 20 = 24000. Takt is 24000 / 8000 = 3. Value add is 200 minutes
    // over 60 lead hours (3600 minutes) ≈ 0.0556. RTY is 0.99² = 0.9801. In all three rows, turns
    // equal 5760 over the total lead hours: 96 × 60 = 144 × 40 = 115.2 × 50 = 5760.
    QTest::newRow("smallest demand and times, longest lead times, 1% defects")
        << draws(0, 0, 0, 0.9999, 0.9999, 0, 0) << text("8000", "100", "100", "30", "30", "0.01", "0.01")
        << QStringList{
               QStringLiteral("3"), QStringLiteral("0.05555556"), QStringLiteral("96"), QStringLiteral("0.9801")};
    // Takt is 24000 / 18000 ≈ 1.3333. Value add is 400 / 2400 ≈ 0.1667. RTY is 0.94² = 0.8836.
    QTest::newRow("largest demand and times, shortest lead times, 6% defects")
        << draws(0.99999, 0.9999, 0.9999, 0, 0, 0.9999, 0.9999)
        << text("18000", "200", "200", "20", "20", "0.06", "0.06")
        << QStringList{QStringLiteral("1.333333"), QStringLiteral("0.1666667"), QStringLiteral("144"),
               QStringLiteral("0.8836")};
    // Takt is 24000 / 12000 = 2. Value add is 273.9 / 3000 = 0.0913. RTY is 0.97 × 0.95 = 0.9215.
    QTest::newRow("middle values with tenths")
        << draws(0.4, 0.234, 0.505, 0.5, 0.5, 0.4, 0.8) << text("12000", "123.4", "150.5", "25", "25", "0.03", "0.05")
        << QStringList{
               QStringLiteral("2"), QStringLiteral("0.0913"), QStringLiteral("115.2"), QStringLiteral("0.9215")};
}

void TestVSM::question()
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QStringList, boxes);

    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, generate));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, question);
    // The four box answers, in the order of parts A to D.
    QCOMPARE((QStringList{q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4}), boxes);
    QCOMPARE(q.answerSt, QStringLiteral("AnswCorr1_4"));
    QCOMPARE(q.File1, QStringLiteral("none"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.q_type, QStringLiteral("Lean"));
    QCOMPARE(q.Subcat, QStringLiteral("Lean1"));
}

void TestVSM::everyQuestion()
{
    const CurrentQuestion& q = questions::current();
    // 500 unscripted runs. Every run must return false, set the same fields, and give box answers
    // between the extremes of the first two rows.
    for (int i = 0; i < 500; ++i) {
        harness::setStaleFields();
        QVERIFY(!VSM::VSMquestion());
        QCOMPARE(q.answerSt, QStringLiteral("AnswCorr1_4"));
        QCOMPARE(q.File1, QStringLiteral("none"));
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.q_type, QStringLiteral("Lean"));
        QCOMPARE(q.Subcat, QStringLiteral("Lean1"));
        // The bounds round the extreme answers slightly outward, so 0.0555 sits below 0.05555556
        // and 0.16667 sits above 0.1666667.
        const double lo[] = {1.3333, 0.0555, 96, 0.8836};
        const double hi[] = {3, 0.16667, 144, 0.9801};
        const QStringList boxes{q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4};
        for (int b = 0; b < 4; ++b) {
            bool ok = false;
            const double v = boxes[b].toDouble(&ok);
            QVERIFY2(ok && v >= lo[b] && v <= hi[b], qPrintable(boxes[b]));
        }
    }
}

QTEST_GUILESS_MAIN(TestVSM)
#include "tst_vsm.moc"
