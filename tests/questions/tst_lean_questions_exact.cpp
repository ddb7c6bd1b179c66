// Independent check of the defect-rate, yellow-belt, lean-metric and
// value-stream questions: real random questions, their figures read back from
// the text and the data list, every answer recomputed here (the sigma level
// and the Poisson probabilities by Boost.Math) and held to the marking rule
// of its box.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/DPMO.h"
#include "questions/LeanMetrics.h"
#include "questions/VSM.h"
#include "questions/YellowBelt.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <map>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Number of random questions each ExactRun slot draws.
constexpr int kQuestions = 10000;

// Plain running total; an empty list sums to 0.
double sum(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

// Four-box answers in the first exam part: within 1 % or 0.01. The same boxes
// in the second part allow 0.05, so passing here passes there.
const harness::Judge kPart1Boxes = harness::closeWithin(100, 0.01);
// Used only by valueStream; dpmoCase uses the stricter kPart1Boxes.
const harness::Judge kPart2Boxes = harness::closeWithin(100, 0.05);

} // namespace

// One slot per generator, except the sigma level, which is also swept over every rate it can draw.
class TestLeanQuestionsExact : public QObject {
    Q_OBJECT
private slots:
    void dpmoCase();
    void dpo();
    void dpu();
    void sigmaLevel();
    void sigmaLevelOfEveryDrawableRate();
    void basicStatistics();
    void leanMetrics();
    void valueStream();
};

void TestLeanQuestionsExact::dpmoCase()
{
    harness::ExactRun run("DPMOquestions", kQuestions);
    while (run.next()) {
        QVERIFY(DPMO::DPMOquestions());
        // Columns 1 to 6 of the File1 data list, each summed over its rows: products ordered, item
        // quantity, then the defects found in ordering, shipping, labelling and stacking.
        const double products = sum(harness::column(Q().File1, 1));
        const double quantity = sum(harness::column(Q().File1, 2));
        const double ordering = sum(harness::column(Q().File1, 3));
        const double shipping = sum(harness::column(Q().File1, 4));
        const double labeling = sum(harness::column(Q().File1, 5));
        const double stacking = sum(harness::column(Q().File1, 6));
        // Opportunities: code and quantity per product ordered, every item
        // shipped and labelled, one stacking per product.
        const double opportunities = 2 * products + quantity + quantity + products;
        // Each step's yield is one minus its defects over its own opportunities; ordering has two
        // per product, hence 2 × products. Example: 100 products and 400 items with 10, 8, 4 and 5
        // defects give 1100 opportunities, DPMO 27 / 1100 × 1e6 = 24545.45, and yields 0.95, 0.95,
        // 0.98 and 0.99 whose product is 0.8756.
        const double yStack = 1 - stacking / products;
        const double yOrder = 1 - ordering / (2 * products);
        const double yShip = 1 - shipping / quantity;
        const double yLabel = 1 - labeling / quantity;
        // The four answers sit in the boxes AnswCorr1 to AnswCorr4, each judged by kPart1Boxes.
        run.check(QStringLiteral("A total DPMO"), Q().AnswCorr1,
            (ordering + shipping + labeling + stacking) / opportunities * 1e6, kPart1Boxes);
        run.check(QStringLiteral("B stacking throughput"), Q().AnswCorr2, yStack, kPart1Boxes);
        run.check(QStringLiteral("C ordering throughput"), Q().AnswCorr3, yOrder, kPart1Boxes);
        run.check(
            QStringLiteral("D rolled throughput yield"), Q().AnswCorr4, yStack * yOrder * yShip * yLabel, kPart1Boxes);
        // With every answer in a box, the one-box answer text must stay empty.
        run.checkText(QStringLiteral("answer text empty"), Q().answerSt, QString());
    }
    run.verify();
}

void TestLeanQuestionsExact::dpo()
{
    const QRegularExpression bottles(QStringLiteral(
        "Find the DPO of this process if it produces (\\d+) defects after (\\d+) bottles have been produced\\.$"));
    const QRegularExpression checks(
        QStringLiteral("signature\\)\\.   (\\d+) defects were observed while making a total of (\\d+) checks in during "
                       "a month\\.  Find the DPO of this process\\.$"));
    harness::ExactRun run("DPO", kQuestions);
    while (run.next()) {
        QVERIFY(DPMO::DPO());
        // The story is known from the opening. Any question not starting "A bottle" is read with
        // the checks pattern.
        const bool bottle = Q().question.startsWith(QStringLiteral("A bottle"));
        const auto m = parse(bottle ? bottles : checks);
        // A bottle has 3 defect opportunities and a check 5, so 10 defects in 60 bottles give 10 /
        // 180 = 0.0556.
        const double opportunities = bottle ? 3 : 5;
        run.check(bottle ? QStringLiteral("bottles") : QStringLiteral("checks"), storedAnswer(),
            number(m.captured(1)) / (opportunities * number(m.captured(2))));
    }
    run.verify();
}

void TestLeanQuestionsExact::dpu()
{
    // The six stories are told apart by which pattern the text contains, tried in this order. A
    // question matching none of the first five is read as the school story.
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
            // First-pass yield is the Poisson chance of zero defects, e^−DPU, so DPU = −ln(yield);
            // a yield of 0.9 gives 0.1054.
            run.check(
                QStringLiteral("1 from first-pass yield"), storedAnswer(), -std::log(number(parse(yield).captured(1))));
        } else if (t.contains(zero)) {
            // DPU is taken as the Poisson mean, so a DPU of 0.5 gives e^−0.5 = 0.6065 for zero
            // defects.
            const bm::poisson dist(number(parse(zero).captured(1)));
            run.check(QStringLiteral("2 zero defects"), storedAnswer(), bm::pdf(dist, 0));
        } else if (t.contains(exactly)) {
            const auto m = parse(exactly);
            const double k = number(m.captured(2));
            // The defect count drawn must lie between 1 and 6.
            QVERIFY2(k >= 1 && k <= 6, qPrintable(t));
            run.check(
                QStringLiteral("3 exactly k defects"), storedAnswer(), bm::pdf(bm::poisson(number(m.captured(1))), k));
        } else if (t.contains(bank)) {
            const auto m = parse(bank);
            // The bank names applications before defects and the school names students before
            // errors, while the baggage story gives defects first. The divisions swap captures so
            // each stays defects over units.
            run.check(QStringLiteral("4 bank"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else if (t.contains(baggage)) {
            const auto m = parse(baggage);
            run.check(QStringLiteral("5 baggage"), storedAnswer(), number(m.captured(1)) / number(m.captured(2)));
        } else {
            const auto m = parse(school);
            run.check(QStringLiteral("6 school"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        }
    }
    run.verify();
}

void TestLeanQuestionsExact::sigmaLevel()
{
    const QRegularExpression bottles(QStringLiteral("Find the Sigma Level of this process if it produces (\\d+) "
                                                    "defects after (\\d+) bottles have been produced\\.$"));
    const QRegularExpression checks(
        QStringLiteral("signature\\)\\.   (\\d+) defects were observed while making a total of (\\d+) checks in during "
                       "a month\\.  Find the Sigma Level of this process\\.$"));
    harness::ExactRun run("Yellow_SIGlevel", kQuestions);
    while (run.next()) {
        QVERIFY(YellowBelt::Yellow_SIGlevel());
        const bool bottle = Q().question.startsWith(QStringLiteral("A bottle"));
        const auto m = parse(bottle ? bottles : checks);
        // Same opportunities per unit as in dpo: 3 per bottle, 5 per check.
        const double dpo = number(m.captured(1)) / ((bottle ? 3 : 5) * number(m.captured(2)));
        // The level exceeded with probability DPO, plus the 1.5 sigma shift.
        const double exact = bm::quantile(bm::complement(bm::normal(), dpo)) + 1.5;
        // Example: 10 defects in 60 bottles give DPO 0.0556, an upper-tail point of about 1.59 and
        // a level of about 3.09.
        run.check(bottle ? QStringLiteral("bottles") : QStringLiteral("checks"), storedAnswer(), exact);
    }
    run.verify();
}

// The inverse-normal approximation over every defect rate the question can
// draw: both stories, 5 to 15 defects, 50 to 100 units more than defects.
void TestLeanQuestionsExact::sigmaLevelOfEveryDrawableRate()
{
    using namespace platform::testing;
    // Largest share of the marking allowance used over all rates, reported at the end.
    double worst = 0;
    // 2 stories × 11 defect counts × 51 extras = 1122 questions, the count the message reports.
    for (int checks = 0; checks < 2; ++checks)
        for (int d = 5; d <= 15; ++d)
            for (int extra = 50; extra <= 100; ++extra) {
                // Three draws for story, defects and units. A story draw of 0.25 picks bottles and
                // 0.75 picks checks; the other two map linearly onto 5 to 15 and 50 to 100, with
                // 0.99999 rather than 1 for the top value.
                ScriptGuard script(
                    {rnd(checks ? 0.75 : 0.25, "story"), rnd(d == 15 ? 0.99999 : (d - 5) / 10.0, "defects"),
                        rnd(extra == 100 ? 0.99999 : (extra - 50) / 50.0, "units")});
                QVERIFY(YellowBelt::Yellow_SIGlevel());
                // Every scripted draw was used, so the generator drew nothing beyond the three.
                QVERIFY(script.random.empty());
                const QString units = checks ? QStringLiteral(" checks") : QStringLiteral(" bottles");
                // The text must show the intended defects and unit total, proving each draw landed
                // on the value meant.
                QVERIFY2(
                    Q().question.contains(QString::number(d) + QStringLiteral(" defects")), qPrintable(Q().question));
                QVERIFY2(Q().question.contains(QString::number(d + extra) + units), qPrintable(Q().question));
                const double dpo = d / ((checks ? 5.0 : 3.0) * (d + extra));
                const double exact = bm::quantile(bm::complement(bm::normal(), dpo)) + 1.5;
                // oneBox applies the one-box marking rule; j.share is the part of the allowance
                // the stored answer used.
                const harness::Judgement j = harness::oneBox(storedAnswer(), exact);
                QVERIFY2(j.right, qPrintable(Q().question + QStringLiteral(" | ") + Q().answerSt));
                worst = std::max(worst, j.share);
            }
    qInfo("sigma level over all 1122 drawable rates: at most %.3g of the allowance used", worst);
}

void TestLeanQuestionsExact::basicStatistics()
{
    harness::ExactRun run("YellowBasic", kQuestions);
    while (run.next()) {
        QVERIFY(YellowBelt::YellowBasic());
        std::vector<double> x = harness::column(Q().File1);
        // Dividing by n − 1 below makes this the sample variance.
        const double n = double(x.size());
        const double mean = sum(x) / n;
        double ss = 0;
        for (double v : x)
            ss += (v - mean) * (v - mean);
        const double variance = ss / (n - 1);
        std::sort(x.begin(), x.end());
        const std::size_t h = x.size() / 2;
        // Odd sizes take the middle value, e.g. index 2 of 5; even sizes average the two middle
        // ones, e.g. indices 1 and 2 of 4.
        const double median = x.size() % 2 ? x[h] : (x[h - 1] + x[h]) / 2;
        std::map<double, int> counts;
        for (double v : x)
            ++counts[v];
        // If every value is distinct, each count is 1 and the smallest value becomes the mode.
        double mode = 0;
        int most = 0;
        for (const auto& [value, count] : counts) // ascending: the smallest wins a tie
            if (count > most) {
                most = count;
                mode = value;
            }
        const QString& t = Q().question;
        // The first phrase found decides, with "standard deviation" tested before "variance". A
        // question naming none of the five fails the run.
        if (t.contains(QStringLiteral("standard deviation")))
            run.check(QStringLiteral("standard deviation"), storedAnswer(), std::sqrt(variance));
        else if (t.contains(QStringLiteral("variance")))
            run.check(QStringLiteral("variance"), storedAnswer(), variance);
        else if (t.contains(QStringLiteral("mean")))
            run.check(QStringLiteral("mean"), storedAnswer(), mean);
        else if (t.contains(QStringLiteral("median")))
            run.check(QStringLiteral("median"), storedAnswer(), median);
        else if (t.contains(QStringLiteral("mode")))
            run.check(QStringLiteral("mode"), storedAnswer(), mode);
        else
            run.fail(t);
    }
    run.verify();
}

void TestLeanQuestionsExact::leanMetrics()
{
    const QRegularExpression takt(QStringLiteral("The daily demand rate is ") + kNum
        + QStringLiteral(" units, and there are ") + kNum
        + QStringLiteral(" working minutes available per day\\. What is the takt time\\?$"));
    const QRegularExpression lead(QStringLiteral("^An insurance company can process ") + kNum
        + QStringLiteral(" claims per working day\\.  After a tornado there are ") + kNum
        + QStringLiteral(" claims to be processed"));
    // In the pattern, "\\\\par" matches a literal backslash followed by par in the question text.
    const QRegularExpression valueAdd(QStringLiteral("cleaning ") + kNum + QStringLiteral(" minutes\\\\par pouring ")
        + kNum + QStringLiteral(" minutes\\\\par cooling ") + kNum + QStringLiteral(" minutes\\\\par drilling ") + kNum
        + QStringLiteral(" minutes\\\\par painting ") + kNum
        + QStringLiteral(
            " minutes\\\\par \\\\par What is the value add time \\(as a percentage of total time\\) if a rocket takes ")
        + kNum + QStringLiteral(" hours"));
    harness::ExactRun run("LeanMetricsQuestions", kQuestions);
    while (run.next()) {
        QVERIFY(LeanMetrics::LeanMetricsQuestions());
        const QString& t = Q().question;
        if (t.contains(takt)) {
            const auto m = parse(takt);
            // Takt time is available minutes over daily demand, e.g. 480 / 200 = 2.4.
            run.check(QStringLiteral("takt time"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else if (t.contains(lead)) {
            const auto m = parse(lead);
            // Lead time in working days is claims waiting over the daily rate, e.g. 1000 / 200 =
            // 5.
            run.check(QStringLiteral("lead time"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else {
            const auto m = parse(valueAdd);
            // Cooling waits; it adds no value.
            const double added
                = number(m.captured(1)) + number(m.captured(2)) + number(m.captured(4)) + number(m.captured(5));
            // Hours are turned into minutes: 1.5 + 2 + 2.2 + 1.6 = 7.3 minutes over 2.5 hours (150
            // minutes) gives 0.0487.
            run.check(QStringLiteral("value add"), storedAnswer(), added / (number(m.captured(6)) * 60));
        }
    }
    run.verify();
}

void TestLeanQuestionsExact::valueStream()
{
    // Seven figures in order: monthly demand, two process times in minutes, two lead times in
    // hours and two defect rates.
    const QRegularExpression re(QStringLiteral("Demand Rate \\(pieces per month\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Time\\(Minutes\\) =") + kNum
        + QStringLiteral("\\\\par Process 2 Time\\(Minutes\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Lead Time\\(hours\\) =") + kNum
        + QStringLiteral("\\\\par Process 2 Lead Time\\(hours\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Defect Rate =") + kNum + QStringLiteral("\\\\par Process 2 Defect Rate =")
        + kNum + QStringLiteral("\\\\par\\\\par "));
    harness::ExactRun run("VSMquestion", kQuestions);
    while (run.next()) {
        QVERIFY(!VSM::VSMquestion());
        const auto m = parse(re);
        const double demand = number(m.captured(1));
        const double process = number(m.captured(2)) + number(m.captured(3));
        const double lead = number(m.captured(4)) + number(m.captured(5));
        // 400 minutes x 3 shifts x 20 days a month; the turns use 5760 hours a year.
        run.check(QStringLiteral("A takt time"), Q().AnswCorr1, 400.0 * 3 * 20 / demand, kPart2Boxes);
        // Lead hours are turned into minutes; e.g. 10 process minutes over 5 lead hours gives 10 /
        // 300 = 0.0333.
        run.check(QStringLiteral("B percent value add"), Q().AnswCorr2, process / (lead * 60), kPart2Boxes);
        // For example, 48 lead hours give 5760 / 48 = 120 turns.
        run.check(QStringLiteral("C inventory turns"), Q().AnswCorr3, 5760 / lead, kPart2Boxes);
        // Defect rates 0.02 and 0.05 give 0.98 × 0.95 = 0.931.
        run.check(QStringLiteral("D rolled throughput yield"), Q().AnswCorr4,
            (1 - number(m.captured(6))) * (1 - number(m.captured(7))), kPart2Boxes);
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestLeanQuestionsExact)
#include "tst_lean_questions_exact.moc"
