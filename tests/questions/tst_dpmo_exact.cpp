// Independent check of the defect-rate questions: real random questions,
// their figures read back from the text and the data list, every answer
// recomputed here (the Poisson probabilities by Boost.Math) and held to the
// marking rule of its box.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/DPMO.h"

#include <QtTest>

#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;
using harness::sum;

namespace {

// Each test slot generates and checks this many random questions.
constexpr int kQuestions = 10000;

// Four-box answers in the first exam part: within 1 % or 0.01. The same boxes
// in the second part allow 0.05, so passing here passes there.
const harness::Judge kPart1Boxes = harness::closeWithin(100, 0.01);

} // namespace

// Each slot steps one generator through a harness::ExactRun: next() starts each question, check()
// holds a stored answer against the value recomputed here, and verify() is called once the loop
// ends.
class TestDpmoExact : public QObject {
    Q_OBJECT
private slots:
    void dpmoCase();
    void dpo();
    void dpu();
};

void TestDpmoExact::dpmoCase()
{
    // The data list File1 gives one row per order: column 1 is products, column 2 item quantity,
    // and columns 3 to 6 the ordering, shipping, labelling and stacking defect counts, summed over
    // all rows.
    harness::ExactRun run("DPMOquestions", kQuestions);
    while (run.next()) {
        QVERIFY(DPMO::DPMOquestions());
        const double products = sum(harness::column(Q().File1, 1));
        const double quantity = sum(harness::column(Q().File1, 2));
        const double ordering = sum(harness::column(Q().File1, 3));
        const double shipping = sum(harness::column(Q().File1, 4));
        const double labeling = sum(harness::column(Q().File1, 5));
        const double stacking = sum(harness::column(Q().File1, 6));
        // Opportunities: code and quantity per product ordered, every item
        // shipped and labelled, one stacking per product.
        const double opportunities = 2 * products + quantity + quantity + products;
        // Each step's throughput yield is one minus its defects per opportunity; ordering has two
        // opportunities per product. For example, 2 stacking defects over 10 products give 0.8.
        const double yStack = 1 - stacking / products;
        const double yOrder = 1 - ordering / (2 * products);
        const double yShip = 1 - shipping / quantity;
        const double yLabel = 1 - labeling / quantity;
        // With 10 products and 40 items there are 20 + 40 + 40 + 10 = 110 opportunities, so 11
        // defects in all give 11 / 110 * 1e6 = 100000 DPMO.
        run.check(QStringLiteral("A total DPMO"), Q().AnswCorr1,
            (ordering + shipping + labeling + stacking) / opportunities * 1e6, kPart1Boxes);
        run.check(QStringLiteral("B stacking throughput"), Q().AnswCorr2, yStack, kPart1Boxes);
        run.check(QStringLiteral("C ordering throughput"), Q().AnswCorr3, yOrder, kPart1Boxes);
        // The rolled throughput yield multiplies the four step yields, so a low yield at any one
        // step lowers it.
        run.check(
            QStringLiteral("D rolled throughput yield"), Q().AnswCorr4, yStack * yOrder * yShip * yLabel, kPart1Boxes);
        // The numbers go in the four answer boxes, so the question's own answer text must stay
        // empty.
        run.checkText(QStringLiteral("answer text empty"), Q().answerSt, QString());
    }
    run.verify();
}

void TestDpmoExact::dpo()
{
    // There are two wordings, and each pattern is anchored to the end of the question text. The
    // bottle wording has 3 opportunities per unit; the cheque wording has 5.
    const QRegularExpression bottles(QStringLiteral(
        "Find the DPO of this process if it produces (\\d+) defects after (\\d+) bottles have been produced\\.$"));
    const QRegularExpression checks(
        QStringLiteral("signature\\)\\.   (\\d+) defects were observed while making a total of (\\d+) checks in during "
                       "a month\\.  Find the DPO of this process\\.$"));
    harness::ExactRun run("DPO", kQuestions);
    while (run.next()) {
        QVERIFY(DPMO::DPO());
        const bool bottle = Q().question.startsWith(QStringLiteral("A bottle"));
        // The wording is chosen by the question's first words, and its pattern then supplies the
        // defect count and the unit count.
        const auto m = parse(bottle ? bottles : checks);
        const double opportunities = bottle ? 3 : 5;
        // DPO is defects divided by opportunities times units: 12 defects after 400 bottles give
        // 12 / (3 * 400) = 0.01.
        run.check(bottle ? QStringLiteral("bottles") : QStringLiteral("checks"), storedAnswer(),
            number(m.captured(1)) / (opportunities * number(m.captured(2))));
    }
    run.verify();
}

void TestDpmoExact::dpu()
{
    // The six wordings are told apart in the order tested below, and kNum captures the decimal
    // figure in each text.
    const QRegularExpression yield(QStringLiteral("first pass yield is ") + kNum + QStringLiteral("\\.  What is DPU"));
    const QRegularExpression zero(QStringLiteral("^The DPU of a process is ") + kNum
        + QStringLiteral(" based on the historical data\\.  The Yellow Belt wants to produce defect free products\\. "
                         "What is the probability of having a product with zero defects\\?$"));
    const QRegularExpression exactly(QStringLiteral("^The DPU of a process is ") + kNum
        + QStringLiteral(
            " based on the historical data\\. What is the probability of having exactly (\\d+) defects on a unit\\?$"));
    const QRegularExpression bank(
        QStringLiteral("processes (\\d+) loan applications during a month and finds that (\\d+) defects"));
    const QRegularExpression baggage(
        QStringLiteral("finds that (\\d+) defects occurred in handing (\\d+) checked in bags"));
    const QRegularExpression school(QStringLiteral("questions to (\\d+) stundets\\..*observed (\\d+) errors"));
    harness::ExactRun run("DPUquestion", kQuestions);
    while (run.next()) {
        QVERIFY(DPMO::DPUquestion());
        const QString& t = Q().question;
        if (t.contains(yield)) {
            run.check(
                QStringLiteral("1 from first-pass yield"), storedAnswer(), -std::log(number(parse(yield).captured(1))));
        } else if (t.contains(zero)) {
            // With mean DPU, the Poisson probability of zero defects is e^-DPU.
            const bm::poisson dist(number(parse(zero).captured(1)));
            run.check(QStringLiteral("2 zero defects"), storedAnswer(), bm::pdf(dist, 0));
        } else if (t.contains(exactly)) {
            const auto m = parse(exactly);
            const double k = number(m.captured(2));
            // A defect count outside 1 to 6 fails the test, and the failure message shows the
            // question text.
            QVERIFY2(k >= 1 && k <= 6, qPrintable(t));
            run.check(
                QStringLiteral("3 exactly k defects"), storedAnswer(), bm::pdf(bm::poisson(number(m.captured(1))), k));
        } else if (t.contains(bank)) {
            const auto m = parse(bank);
            // The three ratio wordings capture their figures in different orders. Bank and school
            // capture the units first, so they divide the second capture by the first; baggage
            // captures the defects first.
            run.check(QStringLiteral("4 bank"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else if (t.contains(baggage)) {
            const auto m = parse(baggage);
            run.check(QStringLiteral("5 baggage"), storedAnswer(), number(m.captured(1)) / number(m.captured(2)));
        } else {
            // Any text not matched above is read as the school wording.
            const auto m = parse(school);
            run.check(QStringLiteral("6 school"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestDpmoExact)
#include "tst_dpmo_exact.moc"
