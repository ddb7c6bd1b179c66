// Independent check of the lean-metric questions: real random questions, their
// figures read back from the text, every answer recomputed here and held to
// the marking rule of a one-box answer.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/LeanMetrics.h"

#include <QtTest>

using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Number of random questions the run draws.
constexpr int kQuestions = 10000;

} // namespace

class TestLeanMetricsExact : public QObject {
    Q_OBJECT
private slots:
    void leanMetrics();
};

void TestLeanMetricsExact::leanMetrics()
{
    // Group 1 is the daily demand and group 2 the minutes available, so takt is group 2 over group
    // 1, e.g. 480 / 200 = 2.4.
    const QRegularExpression takt(QStringLiteral("The daily demand rate is ") + kNum
        + QStringLiteral(" units, and there are ") + kNum
        + QStringLiteral(" working minutes available per day\\. What is the takt time\\?$"));
    // Lead time is the claims (group 2) over the daily rate (group 1), e.g. 1000 / 200 = 5 days.
    const QRegularExpression lead(QStringLiteral("^An insurance company can process ") + kNum
        + QStringLiteral(" claims per working day\\.  After a tornado there are ") + kNum
        + QStringLiteral(" claims to be processed"));
    // "\\\\par" matches a literal backslash and par in the text. Group 3, cooling, is captured but
    // left out of the sum below.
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
            run.check(QStringLiteral("takt time"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else if (t.contains(lead)) {
            const auto m = parse(lead);
            run.check(QStringLiteral("lead time"), storedAnswer(), number(m.captured(2)) / number(m.captured(1)));
        } else {
            const auto m = parse(valueAdd);
            // Cooling waits; it adds no value.
            const double added
                = number(m.captured(1)) + number(m.captured(2)) + number(m.captured(4)) + number(m.captured(5));
            // Hours are turned into minutes: 7.3 minutes over 2.5 hours gives 7.3 / 150 = 0.0487.
            run.check(QStringLiteral("value add"), storedAnswer(), added / (number(m.captured(6)) * 60));
        }
    }
    // Comes after the loop, once every draw has been checked.
    run.verify();
}

QTEST_GUILESS_MAIN(TestLeanMetricsExact)
#include "tst_leanmetrics_exact.moc"
