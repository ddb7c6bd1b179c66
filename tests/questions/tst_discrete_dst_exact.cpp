// Independent check of the discrete-distribution questions: real random
// questions, their numbers read back from the text, the answer recomputed from
// the exact distribution (Boost.Math) and held to the marking tolerance of a
// one-box numeric answer.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Discrete_dst.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/geometric.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <functional>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// The number of real random questions that ExactRun draws for each distribution.
constexpr int kQuestions = 12000;

// The captured event phrase keeps its trailing space, which is exactly what eventProbability
// compares against.
const QString kEvent = QStringLiteral("(exactly |less than or equal to |less than |more than or equal to |more than )");

// The probability of the event about x, from the distribution's pmf and cdf.
double eventProbability(
    const QString& event, qint64 x, const std::function<double(qint64)>& pmf, const std::function<double(qint64)>& cdf)
{
    // A count below 0 has cumulative probability 0, so the cdf is never asked about a negative
    // count.
    const auto below = [&](qint64 m) { return m < 0 ? 0.0 : cdf(m); };
    if (event == QLatin1String("exactly "))
        return pmf(x);
    // With integer counts, P(X<x) = P(X≤x−1).
    if (event == QLatin1String("less than "))
        return below(x - 1);
    if (event == QLatin1String("less than or equal to "))
        return below(x);
    // With integer counts, P(X≥x) = 1 − P(X≤x−1).
    if (event == QLatin1String("more than or equal to "))
        return 1.0 - below(x - 1);
    // Any other phrase is "more than ", so P(X>x) = 1 − P(X≤x).
    return 1.0 - below(x);
}

} // namespace

class TestDiscreteDstExact : public QObject {
    Q_OBJECT
private slots:
    void binomial();
    void hypogeometric();
    void geometric();
    void poisson();
};

void TestDiscreteDstExact::binomial()
{
    // The stories are tried in order, and the index of the first match labels the check.
    const QList<QRegularExpression> stories{
        QRegularExpression(QStringLiteral("^A surgical team in a hospital has observed that ") + kNum
            + QStringLiteral(
                "% of patents operated on require minor corrective surgery within one week\\.  What is the "
                "probability of  ")
            + kEvent + QStringLiteral("(\\d+) patients out of (\\d+) requiring corrective surgery\\?$")),
        QRegularExpression(QStringLiteral("^The sales department observed that ") + kNum
            + QStringLiteral("% of quotations result in orders\\. What is the probability that ") + kEvent
            + QStringLiteral("(\\d+) of the next (\\d+) quotations result in orders\\?$")),
        QRegularExpression(QStringLiteral("^An R&D department of a pharmaceutical company observed that ") + kNum
            + QStringLiteral("% of patent applications required amendments\\.  What is the probability of observing ")
            + kEvent + QStringLiteral("(\\d+) amendments in the next  (\\d+) patent applications\\?$")),
    };
    harness::ExactRun run("Binomial", kQuestions);
    while (run.next()) {
        // This clear matches what the builder does before each binomial question.
        questions::current().question.clear();
        QVERIFY(Discrete_dst::Binomial());
        int story = 0;
        QRegularExpressionMatch m;
        // The loop stops at the first story that matches, leaving that match in m.
        while (story < stories.size() && !(m = stories[story].match(Q().question)).hasMatch())
            ++story;
        if (story == stories.size()) {
            run.fail(QStringLiteral("question not understood: ") + Q().question);
            continue;
        }
        // The percentage in the first capture is turned into a probability.
        const double p = number(m.captured(1)) / 100.0;
        const QString event = m.captured(2);
        const qint64 x = m.captured(3).toLongLong();
        const qint64 n = m.captured(4).toLongLong();
        // The numbers read back must lie in the drawn ranges before any exact value is computed
        // from them.
        QVERIFY2(p >= 0.2 && p <= 1.0 && n >= 2 && n <= 13 && x >= 1 && x <= std::min<qint64>(5, n - 1),
            qPrintable(Q().question));
        const bm::binomial dist(double(n), p);
        const double exact = eventProbability(
            event, x, [&](qint64 j) { return bm::pdf(dist, double(j)); },
            [&](qint64 j) { return bm::cdf(dist, double(j)); });
        // The label combines the story number and the event, so failures are grouped by both.
        run.check(QStringLiteral("story %1 ").arg(story + 1) + event, storedAnswer(), exact);
    }
    run.verify();
}

void TestDiscreteDstExact::hypogeometric()
{
    const QRegularExpression re(
        QStringLiteral("^A sample of (\\d+) items is taken from a population of (\\d+) containing "
                       "(\\d+) defective items\\.  What is the probability of obtaining ")
        + kEvent + QStringLiteral("(\\d+) defective item\\(s\\)\\?$"));
    harness::ExactRun run("Hypogeometric", kQuestions);
    // Counts the impossible events whose stored answer came out below 0; this is reported, not
    // failed.
    int impossible = 0;
    while (run.next()) {
        QVERIFY(Discrete_dst::Hypogeometric());
        const auto m = parse(re);
        const qint64 n = m.captured(1).toLongLong(), N = m.captured(2).toLongLong(), K = m.captured(3).toLongLong();
        const QString event = m.captured(4);
        const qint64 x = m.captured(5).toLongLong();
        QVERIFY2(x >= 1 && x <= 7 && n > x && n <= x + 4 && N >= n + 2 && N <= n + 12 && K >= x && K <= N,
            qPrintable(Q().question));
        // Counts the sample can hold: Boost answers only inside them.
        const qint64 lo = std::max<qint64>(0, n + K - N), hi = std::min(n, K);
        const bm::hypergeometric dist{unsigned(K), unsigned(n), unsigned(N)};
        const double exact = eventProbability(
            event, x, [&](qint64 j) { return j < lo || j > hi ? 0.0 : bm::pdf(dist, unsigned(j)); },
            [&](qint64 j) { return j < lo ? 0.0
                                : j >= hi ? 1.0
                                          : bm::cdf(dist, unsigned(j)); });
        // The count includes only events whose exact probability is 0 and whose stored answer is
        // negative. run.check still holds these answers to the tolerance.
        if (exact == 0.0 && storedAnswer() < 0)
            ++impossible;
        run.check(event, storedAnswer(), exact);
    }
    run.verify();
    qInfo("Hypogeometric: %d impossible events answered a hair below 0", impossible);
}

void TestDiscreteDstExact::geometric()
{
    const QRegularExpression re(QStringLiteral("^An event has historically averaged a success rate of ") + kNum
        + QStringLiteral(" on a single trial, what is the probability that (more than |more than or equal to )(\\d+) "
                         "trial\\(s\\) are required to obtain the first success\\?$"));
    harness::ExactRun run("Geometric", kQuestions);
    while (run.next()) {
        QVERIFY(Discrete_dst::Geometric());
        const auto m = parse(re);
        const double p = number(m.captured(1));
        const bool atLeast = m.captured(2) == QLatin1String("more than or equal to ");
        const qint64 x = m.captured(3).toLongLong();
        QVERIFY2(p >= 0.01 && p <= 1.0 && x >= 1 && x <= 8, qPrintable(Q().question));
        // Boost counts the failures before the first success: more than x
        // trials are needed when there are x failures or more.
        // Boost takes no certain success (p = 1): then no trial fails.
        const qint64 failures = atLeast ? x - 1 : x;
        double exact = 1.0;
        if (failures > 0)
            exact = p == 1.0 ? 0.0 : bm::cdf(bm::complement(bm::geometric(p), double(failures - 1)));
        run.check(m.captured(2), storedAnswer(), exact);
    }
    run.verify();
}

void TestDiscreteDstExact::poisson()
{
    const QRegularExpression re(QStringLiteral("^An event has historically averaged ") + kNum
        + QStringLiteral(
            " occurrences per time period, what is the probability of exactly (\\d+) occurrence\\(s\\) in a "
            "randomly selected time period of the same length\\?$"));
    harness::ExactRun run("Poisson", kQuestions);
    while (run.next()) {
        QVERIFY(Discrete_dst::Poisson());
        const auto m = parse(re);
        const double lambda = number(m.captured(1));
        const qint64 x = m.captured(2).toLongLong();
        QVERIFY2(lambda >= 1.0 && lambda <= 8.0 && x >= 1 && x <= 7, qPrintable(Q().question));
        // Every Poisson question asks about "exactly", so the pmf alone gives the answer.
        run.check(QStringLiteral("exactly"), storedAnswer(), bm::pdf(bm::poisson(lambda), double(x)));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestDiscreteDstExact)
#include "tst_discrete_dst_exact.moc"
