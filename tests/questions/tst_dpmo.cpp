// Scripted draws of the defect-rate questions: the DPMO case table and its
// four answers, the DPO stories and the six DPU kinds at their thresholds.

#include "ScriptedCheck.h"
#include "questions/DPMO.h"
#include "questions/DataList.h"

#include <QtTest>

using namespace platform::testing;

// Four data-driven slots replay fixed uniform scripts and compare every produced field exactly;
// the two every... slots make real draws and check only structure, ranges and untouched fields.
class TestDPMO : public QObject {
    Q_OBJECT
private slots:
    void dpmoCase_data();
    void dpmoCase();
    void dpo_data();
    void dpo();
    void dpu_data();
    void dpu();
    void everyDpmoCase();
    void everyDpoAndDpu();
};

namespace {

// The expected question text, the same for every draw; the doubled backslashes leave a literal
// \par in the string, so the comparison is against the exact stored markup.
const QString kCaseText = QStringLiteral(
    "A department store places weekly orders for supplies from the distributor.  The weekly order consists of a "
    "product code "
    "and quantity (two opportunities for a defect).  The distributor delivers on Friday and the total quantity is "
    "unpacked "
    "and checked for shipping damage.  The store then places labels on every item (the total quantity in the order).  "
    "After "
    "labeling, all the items are arranged by product and stacked (all items of the same type are placed in a single "
    "container - there is only one opportunity for a defect per product when stacking).  It is observed that some of "
    "the "
    "items are put in the wrong racks.  Using the data in the spreadsheet below, \\par \\par A. What is the total "
    "DPMO? "
    "\\par B. What is the throughput for the stacking operation?  \\par C. What is the throughput for the ordering "
    "operation? \\par D.  What is the rolled throughput yield? \\par \\par Enter your answers to the right. Enter your "
    "answer as a decimal not a percent. For example, enter 0.1, not 10%. ");

// Start of the expected File1 text: the column count, then the seven headings, each closed by '!';
// the rows append every column's length (n seven times) and then the values column by column.
const QString kHeadings = QStringLiteral(
    "7!Week!Number of Products!Total Quantity!Ordering Defects!Shipping Defects!Labeling Defects!Stacking Defects!");

// The five uniforms of one week, in drawing order.
Script week(double products, double ordering, double shipping, double labeling, double stacking)
{
    // The list order must match the order in which the generator consumes uniforms, or each value
    // feeds the wrong count.
    return {rnd(products, "products"), rnd(ordering, "ordering"), rnd(shipping, "shipping"), rnd(labeling, "labeling"),
        rnd(stacking, "stacking")};
}

// Concatenates block times times; a count of zero or less gives an empty script.
Script repeated(const Script& block, int times)
{
    Script s;
    for (int i = 0; i < times; ++i)
        s += block;
    return s;
}

// A column of the same value `times` times, as the table writes it.
QString same(const QString& value, int times) { return QString(value + QLatin1Char('!')).repeated(times); }

} // namespace

// The rows fit counts drawn as weeks 5 + 10u, products 100 + 100u, ordering 20u, shipping 1 + 30u,
// labeling 1 + 25u and stacking 15u, rounded half up; for example u = 0.1 gives 6 weeks.
void TestDPMO::dpmoCase_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<QStringList>("boxes");

    // 2 defects a week on 200 products: 2 / 22600 per week.
    QTest::newRow("five weeks, fewest defects on the largest orders")
        << (Script{rnd(0, "weeks")} + repeated(week(0.9999, 0, 0, 0, 0), 5))
        << kHeadings + same(QStringLiteral("5"), 7) + QStringLiteral("1!2!3!4!5!") + same(QStringLiteral("200"), 5)
            + same(QStringLiteral("11000"), 5) + same(QStringLiteral("0"), 5) + same(QStringLiteral("1"), 5)
            + same(QStringLiteral("1"), 5) + same(QStringLiteral("0"), 5)
        << QStringList{
               QStringLiteral("88.49557"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.9998182")};
    // 92 defects a week on 100 products: 15 stacking and 20 ordering defects
    // give the smallest yields 0.85 and 0.9.
    QTest::newRow("fifteen weeks, most defects on the smallest orders")
        << (Script{rnd(0.9999, "weeks")} + repeated(week(0, 0.9999, 0.9999, 0.9999, 0.9999), 15))
        << kHeadings + same(QStringLiteral("15"), 7) + QStringLiteral("1!2!3!4!5!6!7!8!9!10!11!12!13!14!15!")
            + same(QStringLiteral("100"), 15) + same(QStringLiteral("5500"), 15) + same(QStringLiteral("20"), 15)
            + same(QStringLiteral("31"), 15) + same(QStringLiteral("26"), 15) + same(QStringLiteral("15"), 15)
        << QStringList{
               QStringLiteral("8141.593"), QStringLiteral("0.85"), QStringLiteral("0.9"), QStringLiteral("0.7570922")};
    // Products 112.5 and stacking 7.5 round away from zero.
    QTest::newRow("six mixed weeks, halves rounded up")
        << (Script{rnd(0.1, "weeks")} + week(0.125, 0.15, 0.37, 0.24, 0.14) + week(0.5, 0.5, 0.5, 0.48, 0.5)
               + week(0.87, 0.85, 0.77, 0.76, 0.87) + week(0.9999, 0, 0, 0, 0) + week(0, 0.9999, 0.9999, 0.9999, 0.9999)
               + week(0.25, 0.25, 0.27, 0.12, 0.73))
        << kHeadings + same(QStringLiteral("6"), 7)
            + QStringLiteral("1!2!3!4!5!6!113!150!187!200!100!125!6215!8250!10285!11000!5500!6875!3!10!17!0!20!5!"
                             "12!16!24!1!31!9!7!13!20!1!26!4!2!8!13!0!15!11!")
        << QStringList{QStringLiteral("2710.493"), QStringLiteral("0.944"), QStringLiteral("0.9685714"),
               QStringLiteral("0.9112182")};
}

// Each week offers 2P ordering, Q shipping, Q labeling and P stacking opportunities; in row three
// stacking gives 1 - 49/875 = 0.944 and ordering gives 1 - 55/1750 = 0.9685714.
void TestDPMO::dpmoCase()
{
    QFETCH(Script, script);
    QFETCH(QString, file1);
    QFETCH(QStringList, boxes);

    // Preset known values, so the checks below can show which fields the generator leaves
    // untouched.
    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, DPMO::DPMOquestions));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.File1, file1);
    // The four boxes follow the question's parts A to D: total DPMO, stacking throughput, ordering
    // throughput, rolled yield.
    QCOMPARE((QStringList{q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4}), boxes);
    QCOMPARE(q.question, kCaseText);
    QCOMPARE(q.q_type, QStringLiteral("LDPMO"));
    // This question is answered through the four boxes only, so the single answer stays empty.
    QCOMPARE(q.answerSt, QString());
    QCOMPARE(q.File2, QStringLiteral("none"));
    // Subcat is expected to keep its preset value, not one set by the generator.
    QCOMPARE(q.Subcat, harness::staleFields().Subcat);
}

// Each row gives a script, the expected question, the string "none" and the expected answer; a
// story draw below 0.5 picks bottles (3 opportunities), 0.5 and above picks checks (5).
void TestDPMO::dpo_data()
{
    harness::addScriptedColumns();
    const QString bottles = QStringLiteral(
        "A bottle-filling process has three opportunities for success or failure (the amount of product put into the "
        "bottle, the correct assembly of the lid, and the correct application of the bottle label).  Find the DPO of "
        "this "
        "process if it produces %1 defects after %2 bottles have been produced.");
    const QString checks = QStringLiteral("The check making process has five opportunities for success or failure "
                                          "(name, amount in numbers, amount in words, "
                                          "date, signature).   %1 defects were observed while making a total of %2 "
                                          "checks in during a month.  Find the DPO "
                                          "of this process.");
    // DPO is defects over units times opportunities: 5 / (75 * 3) = 0.02222222.
    QTest::newRow("bottles, 5 defects, largest unit draw")
        << (Script{rnd(0.4999, "story"), rnd(0, "defects"), rnd(0.9999, "units")}) << bottles.arg(5).arg(75)
        << QStringLiteral("none") << QStringLiteral("0.02222222");
    QTest::newRow("bottles, 15 defects, smallest unit draw")
        << (Script{rnd(0, "story"), rnd(0.9999, "defects"), rnd(0, "units")}) << bottles.arg(15).arg(35)
        << QStringLiteral("none") << QStringLiteral("0.1428571");
    QTest::newRow("story draw 0.5 gives checks")
        << (Script{rnd(0.5, "story"), rnd(0, "defects"), rnd(0.9999, "units")}) << checks.arg(5).arg(75)
        << QStringLiteral("none") << QStringLiteral("0.01333333");
    QTest::newRow("checks, 15 defects, smallest unit draw")
        << (Script{rnd(0.9999, "story"), rnd(0.9999, "defects"), rnd(0, "units")}) << checks.arg(15).arg(35)
        << QStringLiteral("none") << QStringLiteral("0.08571429");
    // 10 * 0.25 and 50 * 0.25 end in halves: 7.5 and 32.5 round up.
    QTest::newRow("halves round away from zero")
        << (Script{rnd(0.2, "story"), rnd(0.25, "defects"), rnd(0.25, "units")}) << bottles.arg(8).arg(41)
        << QStringLiteral("none") << QStringLiteral("0.06504065");
}

// The shared checker runs each row's script and also expects the type YellowDPO and an unchanged
// Subcat.
void TestDPMO::dpo() { harness::checkScripted(DPMO::DPO, QStringLiteral("YellowDPO"), harness::staleFields().Subcat); }

// The kind draw splits at multiples of 0.167: kind 1 below 0.167, then 2, 3, 4 and 5 from 0.167,
// 0.334, 0.501 and 0.668, and kind 6 above 5 * 0.167.
void TestDPMO::dpu_data()
{
    harness::addScriptedColumns();
    const QString yield = QStringLiteral("The Yellow Belt monitoring a process performance has observed that first "
                                         "pass yield is %1.  What is DPU for this "
                                         "process?");
    const QString zero = QStringLiteral("The DPU of a process is %1 based on the historical data.  The Yellow Belt "
                                        "wants to produce defect free products. "
                                        "What is the probability of having a product with zero defects?");
    const QString exactly = QStringLiteral("The DPU of a process is %1 based on the historical data. What is the "
                                           "probability of having exactly %2 defects on "
                                           "a unit?");
    // The curly apostrophe is written as UTF-8 bytes, so the text must be built with fromUtf8;
    // this story fills units before defects, unlike the baggage and school stories.
    const QString bank = QString::fromUtf8(
        "A bank executive processes %1 loan applications during a month and finds that %2 defects occurred (misspelled "
        "names, missing prior residence information, and incorrect loan amounts).  What\xE2\x80\x99s the DPU for this "
        "process?");
    const QString baggage = QStringLiteral(
        "An executive working in a Aiport Bagage handling during a week finds that %1 defects occurred in handing %2 "
        "checked in bags. What is the DPU for Baggage handling process?");
    const QString school = QStringLiteral("A school teacher adminstered a test with 50 multiple choice questions to %1 "
                                          "stundets.  The studnets have marked "
                                          "the answers on OMR sheets.  The teacher observed %2 errors in the results "
                                          "given by OMR software.  What is the DPU "
                                          "of the OMR sheet evaluation process?");
    const QString none = QStringLiteral("none");
    // The counts G and H are drawn for every kind.
    const Script fewest{rnd(0, "defects"), rnd(0.9999, "units")};
    // Per the rows below, fewest yields 5 defects on 100 units and most yields 105 on 125.
    const Script most{rnd(0.9999, "defects"), rnd(0, "units")};
    // Prefixes a script with the kind draw, which comes first.
    auto kind = [](double u) { return Script{rnd(u, "kind")}; };

    // Kind 1 answers DPU = -ln(yield): -ln(0.75) = 0.2876821.
    QTest::newRow("kind 1, yield 0.75") << (kind(0) + fewest + Script{rnd(0, "yield")})
                                        << yield.arg(QStringLiteral("0.75")) << none << QStringLiteral("0.2876821");
    // 0.95 is held in single precision: -ln(0.949999988) = 0.05129330693.
    QTest::newRow("kind 1, yield 0.95 in single precision")
        << (kind(0.166999) + most + Script{rnd(0.9999, "yield")}) << yield.arg(QStringLiteral("0.95")) << none
        << QStringLiteral("0.05129331");
    // Kind 2 answers e^-DPU, here e^-1 = 0.3678794; the dpu draw fits 1 + 4u, so 0.325 gives 2.3.
    QTest::newRow("kind 2 at 0.167, DPU 1") << (kind(0.167) + fewest + Script{rnd(0, "dpu")})
                                            << zero.arg(QStringLiteral("1")) << none << QStringLiteral("0.3678794");
    QTest::newRow("kind 2, DPU 5") << (kind(0.333999) + most + Script{rnd(0.9999, "dpu")})
                                   << zero.arg(QStringLiteral("5")) << none << QStringLiteral("0.006737947");
    QTest::newRow("kind 2, DPU 2.3") << (kind(0.2) + most + Script{rnd(0.325, "dpu")})
                                     << zero.arg(QStringLiteral("2.3")) << none << QStringLiteral("0.1002588");
    QTest::newRow("kind 3 at 0.334, DPU 1, one defect")
        << (kind(0.334) + fewest + Script{rnd(0, "dpu"), rnd(0, "count")}) << exactly.arg(QStringLiteral("1")).arg(1)
        << none << QStringLiteral("0.3678794");
    // Kind 3 answers the Poisson probability e^-DPU * DPU^k / k!: e^-5 * 5^6 / 720 = 0.1462228.
    QTest::newRow("kind 3, DPU 5, six defects")
        << (kind(0.500999) + most + Script{rnd(0.9999, "dpu"), rnd(0.9999, "count")})
        << exactly.arg(QStringLiteral("5")).arg(6) << none << QStringLiteral("0.1462228");
    QTest::newRow("kind 3, DPU 2.5, three defects")
        << (kind(0.4) + most + Script{rnd(0.375, "dpu"), rnd(0.4, "count")})
        << exactly.arg(QStringLiteral("2.5")).arg(3) << none << QStringLiteral("0.213763");
    // Kinds 4 to 6 answer defects over units, 5 / 100 = 0.05.
    QTest::newRow("kind 4 at 0.501, fewest defects")
        << (kind(0.501) + fewest) << bank.arg(100).arg(5) << none << QStringLiteral("0.05");
    QTest::newRow("kind 4, most defects")
        << (kind(0.667999) + most) << bank.arg(125).arg(105) << none << QStringLiteral("0.84");
    QTest::newRow("kind 5 at 0.668") << (kind(0.668) + fewest) << baggage.arg(5).arg(100) << none
                                     << QStringLiteral("0.05");
    // The fifth threshold is 5 * 0.167, just above 0.835.
    QTest::newRow("kind 5 at 0.835") << (kind(0.835) + most) << baggage.arg(105).arg(125) << none
                                     << QStringLiteral("0.84");
    // The first double above 0.835, which must already pick kind 6.
    QTest::newRow("kind 6 just above 0.835")
        << (kind(0.8350000000000001) + fewest) << school.arg(100).arg(5) << none << QStringLiteral("0.05");
    // A middle draw fits 55 defects on 113 units (112.5 rounded up): 55 / 113 = 0.4867257.
    QTest::newRow("kind 6, middle counts") << (kind(0.9999) + Script{rnd(0.5, "defects"), rnd(0.5, "units")})
                                           << school.arg(113).arg(55) << none << QStringLiteral("0.4867257");
}

void TestDPMO::dpu()
{
    // Same checker as dpo, expecting the type YellowDPU.
    harness::checkScripted(DPMO::DPUquestion, QStringLiteral("YellowDPU"), harness::staleFields().Subcat);
}

// Real draws: the table always reads back as seven columns of n weeks with
// the quantity 55 times the products, and the counts stay in their ranges.
void TestDPMO::everyDpmoCase()
{
    // A reference to the live question, so each new draw is read without fetching it again.
    const CurrentQuestion& q = questions::current();
    // Copied once; the Subcat check inside the loop holds only if every setStaleFields call writes
    // these same values.
    const CurrentQuestion stale = harness::staleFields();
    const QStringList headings{QStringLiteral("Week"), QStringLiteral("Number of Products"),
        QStringLiteral("Total Quantity"), QStringLiteral("Ordering Defects"), QStringLiteral("Shipping Defects"),
        QStringLiteral("Labeling Defects"), QStringLiteral("Stacking Defects")};
    // Inclusive bounds per column in heading order, the first being the week number.
    const int lo[] = {1, 100, 5500, 0, 1, 1, 0};
    const int hi[] = {15, 200, 11000, 20, 31, 26, 15};
    for (int i = 0; i < 500; ++i) {
        harness::setStaleFields();
        QVERIFY(DPMO::DPMOquestions());
        const DataList::Table t = DataList::decode(q.File1);
        QCOMPARE(t.size(), 7);
        // Re-encoding must give back the exact text, so File1 is in the form the encoder writes.
        QCOMPARE(DataList::encode(t), q.File1);
        // The week count comes from the first column; every other column must have the same
        // length.
        const qsizetype weeks = t[0].values.size();
        QVERIFY2(weeks >= 5 && weeks <= 15, qPrintable(q.File1));
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(t[c].heading, headings[c]);
            QCOMPARE(t[c].values.size(), weeks);
            for (qsizetype w = 0; w < weeks; ++w) {
                bool ok = false;
                const int v = t[c].values[w].toInt(&ok);
                // The ok flag rejects text that is not a whole number before the range test.
                QVERIFY2(ok && v >= lo[c] && v <= hi[c], qPrintable(q.File1));
            }
        }
        for (qsizetype w = 0; w < weeks; ++w) {
            QCOMPARE(t[0].values[w].toInt(), int(w) + 1);
            // For example, 200 products must give a quantity of 11000.
            QCOMPARE(t[2].values[w].toInt(), 55 * t[1].values[w].toInt());
        }
        QCOMPARE(q.answerSt, QString());
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.Subcat, stale.Subcat);
        QCOMPARE(q.question, kCaseText);
        // Only that each box parses as a number is checked here; the values are fixed by the
        // scripted rows.
        for (const QString& box : {q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4}) {
            bool ok = false;
            box.toDouble(&ok);
            QVERIFY2(ok, qPrintable(box));
        }
    }
}

void TestDPMO::everyDpoAndDpu()
{
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    for (int i = 0; i < 1000; ++i) {
        // Even passes draw DPO and odd passes draw DPU, 500 of each.
        const bool dpo = i % 2 == 0;
        harness::setStaleFields();
        QVERIFY(dpo ? DPMO::DPO() : DPMO::DPUquestion());
        QCOMPARE(q.q_type, dpo ? QStringLiteral("YellowDPO") : QStringLiteral("YellowDPU"));
        QCOMPARE(q.File1, QStringLiteral("none"));
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.Subcat, stale.Subcat);
        // These boxes are expected to keep their preset values for both question kinds.
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        // Any preset text carrying the word stale would show that the question was not rewritten.
        QVERIFY(!q.question.contains(QStringLiteral("stale")));
        bool ok = false;
        const double answer = q.answerSt.toDouble(&ok);
        // Every kind must answer strictly between 0 and 1, as the scripted extremes e^-5 and
        // 105/125 do.
        QVERIFY2(ok && answer > 0 && answer < 1, qPrintable(q.answerSt));
    }
}

// Runs the slots under a console application, without a GUI.
QTEST_GUILESS_MAIN(TestDPMO)
#include "tst_dpmo.moc"
