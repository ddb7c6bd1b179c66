// Independent check of the continuous-distribution questions: real random
// questions, their numbers read back from the text and the data list, the
// answer recomputed from the exact distribution (Boost.Math) and held to the
// marking tolerance of a one-box numeric answer.

#include "ExactCheck.h"
#include "questions/Continuous_dst.h"
#include "questions/CurrentQuestion.h"

#include <QtTest>

#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <cmath>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Number of random questions each slot generates and checks; it is handed to harness::ExactRun as
// the length of each run.
constexpr int kQuestions = 12000;

// The question's data list, read column-wise from the text in Q().File1; only the lognormal slots
// use it.
std::vector<double> dataList() { return harness::column(Q().File1); }

// Sample mean and sample standard deviation of one list of values.
struct Moments {
    double mean = 0, sd = 0;
};

// Two passes: the first sums for the mean, the second sums squared deviations and divides by n-1.
// Example {1,2,3}: mean 2, squares sum 2, sd sqrt(2/2)=1. A single value gives 0/0, a NaN sd,
// which fails the callers' sd > 0 checks.
Moments moments(const std::vector<double>& x)
{
    Moments r;
    for (double v : x)
        r.mean += v;
    r.mean /= double(x.size());
    double ss = 0;
    for (double v : x)
        ss += (v - r.mean) * (v - r.mean);
    r.sd = std::sqrt(ss / double(x.size() - 1));
    return r;
}

// Moments of the natural logs, which are the mu and sigma a lognormal fitted to the data takes; a
// zero or negative value gives an infinite or NaN log.
Moments logMoments(const std::vector<double>& x)
{
    std::vector<double> logs;
    for (double v : x)
        logs.push_back(std::log(v));
    return moments(logs);
}

} // namespace

// Each slot draws kQuestions questions of one kind, reads the numbers back from the question text
// with a regex, recomputes the answer with Boost.Math and passes stored and exact values to
// run.check; run.verify then judges the whole run.
class TestContinuousDstExact : public QObject {
    Q_OBJECT
private slots:
    void normal();
    void inv_Normal();
    void lognormal();
    void inv_Lognormal();
    void exponential();
    void inv_Exponential();
    void weibull();
    void inv_Weibull();
};

void TestContinuousDstExact::normal()
{
    // Captures are 1 mean, 2 standard deviation, 3 "average" or "sum" (empty for one item), 4
    // group size, 5 "less" or "greater", 6 the bound; kNum is the shared number pattern.
    const QRegularExpression re(QStringLiteral("mean of ") + kNum + QStringLiteral(" and a standard deviation of ")
        + kNum
        + QStringLiteral(
            "\\.  What is the probability of (?:a randomly selected item having a value |the (average|sum) of "
            "(\\d+) randomly selected items being )(less|greater) than ")
        + kNum + QStringLiteral("\\?$"));
    harness::ExactRun run("Normal", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Normal());
        const auto m = parse(re);
        const double mu = number(m.captured(1)), sigma = number(m.captured(2)), bound = number(m.captured(6));
        const QString group = m.captured(3);
        // A single item uses n = 1 and the population distribution unchanged.
        const double n = group.isEmpty() ? 1 : number(m.captured(4));
        const bool less = m.captured(5) == QLatin1String("less");
        // The average of n items has sd sigma/sqrt(n), the sum has mean n*mu and sd sigma*sqrt(n).
        // Example mu 10, sigma 4, n 16: average N(10,1), sum N(160,16).
        bm::normal dist(mu, sigma);
        if (group == QLatin1String("average"))
            dist = bm::normal(mu, sigma / std::sqrt(n));
        else if (group == QLatin1String("sum"))
            dist = bm::normal(n * mu, sigma * std::sqrt(n));
        // The label joins group and direction, so a mismatch is reported by case.
        run.check((group.isEmpty() ? QStringLiteral("one item") : group) + QLatin1Char(' ') + m.captured(5),
            storedAnswer(), less ? bm::cdf(dist, bound) : bm::cdf(bm::complement(dist, bound)));
    }
    run.verify();
}

void TestContinuousDstExact::inv_Normal()
{
    const QRegularExpression re(QStringLiteral("mean of ") + kNum + QStringLiteral(" and a standard deviation of ")
        + kNum + QStringLiteral("\\.  ") + kNum
        + QStringLiteral("% is the probability of being less than what value\\?$"));
    harness::ExactRun run("Inv_Normal", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Inv_Normal());
        const auto m = parse(re);
        const bm::normal dist(number(m.captured(1)), number(m.captured(2)));
        // The percentage is divided by 100 to give the lower-tail probability the quantile needs.
        run.check(QStringLiteral("quantile"), storedAnswer(), bm::quantile(dist, number(m.captured(3)) / 100.0));
    }
    run.verify();
}

void TestContinuousDstExact::lognormal()
{
    // Capture 1 is the group size (empty for one item), 2 the direction, 3 the bound; " ?" lets
    // one or two spaces follow "value".
    const QRegularExpression re(QStringLiteral("^Given that the data below was randomly selected from a lognormal "
                                               "distribution\\.  What is the probability of "
                                               "(?:a randomly selected item having a value  ?|the average of (\\d+) "
                                               "randomly selected items being )(less|greater) than ")
        + kNum + QStringLiteral("\\?$"));
    harness::ExactRun run("Lognormal", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Lognormal());
        const auto m = parse(re);
        const std::vector<double> data = dataList();
        const bool less = m.captured(2) == QLatin1String("less");
        const double bound = number(m.captured(3));
        double exact = 0;
        // One item: a lognormal whose parameters are the mean and sd of the logged data.
        if (m.captured(1).isEmpty()) {
            const Moments lm = logMoments(data);
            // A zero spread would leave the lognormal degenerate; the data text is printed when
            // this fails.
            QVERIFY2(lm.sd > 0, qPrintable(Q().File1));
            const bm::lognormal dist(lm.mean, lm.sd);
            exact = less ? bm::cdf(dist, bound) : bm::cdf(bm::complement(dist, bound));
        } else {
            // The question asks for the normal approximation of the average.
            const Moments vm = moments(data);
            QVERIFY2(vm.sd > 0, qPrintable(Q().File1));
            // Here the mean and sd are those of the raw values, not of their logs, with the sd
            // divided by sqrt(n).
            const bm::normal dist(vm.mean, vm.sd / std::sqrt(number(m.captured(1))));
            exact = less ? bm::cdf(dist, bound) : bm::cdf(bm::complement(dist, bound));
        }
        run.check((m.captured(1).isEmpty() ? QStringLiteral("one item ") : QStringLiteral("average ")) + m.captured(2),
            storedAnswer(), exact);
    }
    run.verify();
}

void TestContinuousDstExact::inv_Lognormal()
{
    const QRegularExpression re(
        QStringLiteral("^Given that the data below was randomly selected from a lognormal distribution\\.  ") + kNum
        + QStringLiteral("% is the probability of being less than what value\\?$"));
    harness::ExactRun run("Inv_Lognormal", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Inv_Lognormal());
        const auto m = parse(re);
        // The quantile uses the same log-moment fit as the one-item lognormal case.
        const Moments lm = logMoments(dataList());
        QVERIFY2(lm.sd > 0, qPrintable(Q().File1));
        run.check(QStringLiteral("quantile"), storedAnswer(),
            bm::quantile(bm::lognormal(lm.mean, lm.sd), number(m.captured(1)) / 100.0));
    }
    run.verify();
}

void TestContinuousDstExact::exponential()
{
    const QRegularExpression re(QStringLiteral("^Given an exponentially distributed population with a mean of ") + kNum
        + QStringLiteral(
            "\\.  What is the probability of (?:a randomly selected item having a value |the (average|sum) of "
            "(\\d+) randomly selected items being )(less|greater) than ")
        + kNum + QStringLiteral("\\?$"));
    // gammaLow starts at 1 and gammaHigh at 0, so the first average or sum question sets both;
    // they record the smallest and largest gap between stored answer and exact gamma probability.
    double gammaLow = 1, gammaHigh = 0;
    int groups = 0;
    harness::ExactRun run("Exponential", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Exponential());
        const auto m = parse(re);
        const double mean = number(m.captured(1)), bound = number(m.captured(5));
        QVERIFY2(mean > 0, qPrintable(Q().question));
        const QString group = m.captured(2);
        const bool less = m.captured(4) == QLatin1String("less");
        const double stored = storedAnswer();
        if (group.isEmpty()) {
            // Boost's exponential takes a rate, so a mean of 4 becomes rate 0.25.
            const bm::exponential dist(1.0 / mean);
            run.check(QStringLiteral("one item ") + m.captured(4), stored,
                less ? bm::cdf(dist, bound) : bm::cdf(bm::complement(dist, bound)));
            // Skipping the gamma bookkeeping keeps groups counting only average and sum questions.
            continue;
        }
        // The candidate is asked for the normal approximation; the exact
        // gamma probability is measured beside it.
        const double n = number(m.captured(3));
        const bool sum = group == QLatin1String("sum");
        // A sum of n exponentials with mean m has mean n*m and sd m*sqrt(n); the average has mean
        // m and sd m/sqrt(n).
        const bm::normal approx
            = sum ? bm::normal(n * mean, mean * std::sqrt(n)) : bm::normal(mean, mean / std::sqrt(n));
        // The exact law of the sum is gamma with shape n and scale m; the average divides the
        // scale by n. Example m 2, n 5: sum Gamma(5,2), average Gamma(5,0.4).
        const bm::gamma_distribution<> exact(n, sum ? mean : mean / n);
        // Only the normal approximation is held to the marking tolerance; the gamma gap is merely
        // recorded.
        run.check(group + QLatin1Char(' ') + m.captured(4), stored,
            less ? bm::cdf(approx, bound) : bm::cdf(bm::complement(approx, bound)));
        const double gammaAnswer = less ? bm::cdf(exact, bound) : bm::cdf(bm::complement(exact, bound));
        gammaLow = std::min(gammaLow, std::fabs(stored - gammaAnswer));
        gammaHigh = std::max(gammaHigh, std::fabs(stored - gammaAnswer));
        ++groups;
    }
    run.verify();
    qInfo("Exponential: %d average and sum questions differ from the exact gamma probability by %.4f to %.4f", groups,
        gammaLow, gammaHigh);
    // Fails if no average or sum question came up in the run, or if any stored answer lay 0.025 or
    // more from the gamma probability.
    QVERIFY(groups > 0);
    QVERIFY(gammaHigh < 0.025);
}

void TestContinuousDstExact::inv_Exponential()
{
    const QRegularExpression re(QStringLiteral("^Given an exponentially distributed population with a mean of ") + kNum
        + QStringLiteral("\\.  ") + kNum + QStringLiteral("% is the probability of being greater than what value\\?$"));
    harness::ExactRun run("Inv_Exponential", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Inv_Exponential());
        const auto m = parse(re);
        // The percentage is an upper tail, so the complement quantile finds x with P(X > x) = p.
        // Example mean 10, 5%: x = -10 ln 0.05, about 29.96.
        const bm::exponential dist(1.0 / number(m.captured(1)));
        run.check(QStringLiteral("quantile"), storedAnswer(),
            bm::quantile(bm::complement(dist, number(m.captured(2)) / 100.0)));
    }
    run.verify();
}

void TestContinuousDstExact::weibull()
{
    // Capture 3 picks the case, 4 is the first value, and 5, present only for "between", is the
    // second.
    const QRegularExpression re(QStringLiteral("^What is the probability that a randomly selected item from a "
                                               "population having a Weibull distribution with a "
                                               "shape parameter of ")
        + kNum + QStringLiteral(" and a scale parameter of ") + kNum
        + QStringLiteral(" has a value (less than|greater than|between) ") + kNum + QStringLiteral("(?: and ") + kNum
        + QStringLiteral(")?\\?$"));
    harness::ExactRun run("Weibull", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Weibull());
        const auto m = parse(re);
        const double shape = number(m.captured(1));
        QVERIFY2(shape > 0, qPrintable(Q().question));
        // Boost's weibull takes shape first, then scale, the same order as the captures.
        const bm::weibull dist(shape, number(m.captured(2)));
        const double a = number(m.captured(4));
        double exact = 0;
        if (m.captured(3) == QLatin1String("less than"))
            exact = bm::cdf(dist, a);
        else if (m.captured(3) == QLatin1String("greater than"))
            exact = bm::cdf(bm::complement(dist, a));
        else
            exact = bm::cdf(dist, number(m.captured(5))) - bm::cdf(dist, a);
        run.check(m.captured(3), storedAnswer(), exact);
    }
    run.verify();
}

void TestContinuousDstExact::inv_Weibull()
{
    const QRegularExpression re(QStringLiteral("^Given a Weibully distributed population with a shape parameter of ")
        + kNum + QStringLiteral(" and a scale parameter of ") + kNum + QStringLiteral("\\.  ") + kNum
        + QStringLiteral("% is the probability of being greater than what value\\?$"));
    harness::ExactRun run("Inv_Weibull", kQuestions);
    while (run.next()) {
        QVERIFY(Continuous_dst::Inv_Weibull());
        const auto m = parse(re);
        const bm::weibull dist(number(m.captured(1)), number(m.captured(2)));
        // As with the exponential, the percentage is an upper tail and goes through the complement
        // quantile.
        run.check(QStringLiteral("quantile"), storedAnswer(),
            bm::quantile(bm::complement(dist, number(m.captured(3)) / 100.0)));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestContinuousDstExact)
#include "tst_continuous_dst_exact.moc"
