// Independent check of the yellow-belt questions: real random questions, their
// figures read back from the text and the data list, every answer recomputed
// here (the sigma level by Boost.Math) and held to the marking rule of a
// one-box answer.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/YellowBelt.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <map>
#include <vector>

namespace bm = boost::math;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;
using harness::sum;

namespace {

// Number of questions each ExactRun draws.
constexpr int kQuestions = 10000;

} // namespace

// sigmaLevel and basicStatistics judge real random draws through harness::ExactRun.
// sigmaLevelOfEveryDrawableRate scripts each defect rate in turn.
class TestYellowBeltExact : public QObject {
    Q_OBJECT
private slots:
    void sigmaLevel();
    void sigmaLevelOfEveryDrawableRate();
    void basicStatistics();
};

void TestYellowBeltExact::sigmaLevel()
{
    // Both patterns end at $, so the figures must close the question text. The story is told apart
    // by its opening words.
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
        // There are 3 opportunities per bottle and 5 per check. For example, 5 defects on 105
        // bottles give 5 / 315 = 0.015873.
        const double dpo = number(m.captured(1)) / ((bottle ? 3 : 5) * number(m.captured(2)));
        // The level exceeded with probability DPO, plus the 1.5 sigma shift.
        const double exact = bm::quantile(bm::complement(bm::normal(), dpo)) + 1.5;
        run.check(bottle ? QStringLiteral("bottles") : QStringLiteral("checks"), storedAnswer(), exact);
    }
    run.verify();
}

// The inverse-normal approximation over every defect rate the question can
// draw: both stories, 5 to 15 defects, 50 to 100 units more than defects.
void TestYellowBeltExact::sigmaLevelOfEveryDrawableRate()
{
    using namespace platform::testing;
    // Largest share of the one-box allowance used over all rates. It is reported at the end, not
    // failed on.
    double worst = 0;
    // 2 stories × 11 defect counts × 51 extras give the 1122 rates in the message.
    for (int checks = 0; checks < 2; ++checks)
        for (int d = 5; d <= 15; ++d)
            for (int extra = 50; extra <= 100; ++extra) {
                // The draws map back to the figures. The defects draw is (d − 5) / 10, so d = 7
                // uses 0.2. The extra draw is (extra − 50) / 50, so 75 uses 0.5. The top values
                // use 0.99999 instead of 1.
                ScriptGuard script(
                    {rnd(checks ? 0.75 : 0.25, "story"), rnd(d == 15 ? 0.99999 : (d - 5) / 10.0, "defects"),
                        rnd(extra == 100 ? 0.99999 : (extra - 50) / 50.0, "units")});
                QVERIFY(YellowBelt::Yellow_SIGlevel());
                // Every scripted draw must be consumed, so the question drew nothing beyond story,
                // defects and units.
                QVERIFY(script.random.empty());
                const QString units = checks ? QStringLiteral(" checks") : QStringLiteral(" bottles");
                // The text must show the intended figures before the answer is judged against the
                // rate built from them.
                QVERIFY2(
                    Q().question.contains(QString::number(d) + QStringLiteral(" defects")), qPrintable(Q().question));
                QVERIFY2(Q().question.contains(QString::number(d + extra) + units), qPrintable(Q().question));
                const double dpo = d / ((checks ? 5.0 : 3.0) * (d + extra));
                const double exact = bm::quantile(bm::complement(bm::normal(), dpo)) + 1.5;
                // j.right decides the row, and j.share feeds the worst-case figure.
                const harness::Judgement j = harness::oneBox(storedAnswer(), exact);
                QVERIFY2(j.right, qPrintable(Q().question + QStringLiteral(" | ") + Q().answerSt));
                worst = std::max(worst, j.share);
            }
    qInfo("sigma level over all 1122 drawable rates: at most %.3g of the allowance used", worst);
}

void TestYellowBeltExact::basicStatistics()
{
    harness::ExactRun run("YellowBasic", kQuestions);
    while (run.next()) {
        QVERIFY(YellowBelt::YellowBasic());
        // Values of the single data column of File1, kept in drawing order until they are sorted
        // below.
        std::vector<double> x = harness::column(Q().File1);
        const double n = double(x.size());
        const double mean = sum(x) / n;
        double ss = 0;
        for (double v : x)
            ss += (v - mean) * (v - mean);
        // Sample variance, divided by n − 1.
        const double variance = ss / (n - 1);
        std::sort(x.begin(), x.end());
        const std::size_t h = x.size() / 2;
        // For ten values h = 5 and the median averages x[4] and x[5]. For eleven values it is
        // x[5].
        const double median = x.size() % 2 ? x[h] : (x[h - 1] + x[h]) / 2;
        std::map<double, int> counts;
        for (double v : x)
            ++counts[v];
        // Counts run in ascending order of value, and only a strictly larger count replaces the
        // mode. So when 50 and 53 are both seen twice, the mode is 50.
        double mode = 0;
        int most = 0;
        for (const auto& [value, count] : counts) // ascending: the smallest wins a tie
            if (count > most) {
                most = count;
                mode = value;
            }
        const QString& t = Q().question;
        // The question names one statistic. A text naming none of the five fails the run.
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

QTEST_GUILESS_MAIN(TestYellowBeltExact)
#include "tst_yellowbelt_exact.moc"
