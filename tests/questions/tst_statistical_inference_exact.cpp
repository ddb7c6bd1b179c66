// Independent check of the hypothesis-test, confidence-limit and
// descriptive-statistics questions: real random questions, their numbers read
// back from the text and the data list as the candidate sees them, the answer
// recomputed by textbook formulas and Boost.Math (t, chi-square, F, beta and
// gamma quantiles and tails), and held to the marking tolerance.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Statistical_Inference.h"

#include <QtTest>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <functional>
#include <vector>

namespace bm = boost::math;
using harness::ExactRun;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;
namespace SI = Statistical_Inference;

namespace {

// Questions made per run in generator, basicStat and statInfQuestions; statInfQuestions also uses
// it to tell a full run from a short replay before testing the shares.
constexpr int kQuestions = 10000;

// Mean, sample variance and adjusted skewness, two passes in long double.
struct Moments {
    // sd is the square root of the sample variance, and skew is computed from values standardised
    // by that sd rather than by the population deviation.
    long double mean = 0, var = 0, sd = 0, skew = 0;
};

// Needs at least three values: with n = 2 the skew factor divides by zero, and with n = 1 the
// variance does; a sample with no spread makes sd zero and the skew divide by zero. Example: {1,
// 2, 3} gives mean 2, var (1 + 0 + 1) / 2 = 1, sd 1, z = -1, 0, 1, cubes 0, skew 0.
Moments moments(const std::vector<double>& x)
{
    Moments m;
    // n is a long double so that n - 1 and n - 2 below are floating divisions, not integer ones.
    const long double n = x.size();
    for (double v : x)
        m.mean += v;
    m.mean /= n;
    for (double v : x)
        m.var += (v - m.mean) * (v - m.mean);
    // Dividing by n - 1 gives the sample variance, not the population variance.
    m.var /= n - 1;
    m.sd = std::sqrt(m.var);
    long double cubes = 0;
    for (double v : x) {
        const long double z = (v - m.mean) / m.sd;
        cubes += z * z * z;
    }
    // The factor n / ((n - 1)(n - 2)) turns the plain sum of cubed z-scores into the adjusted
    // skewness; for n = 5 it is 5 / 12.
    m.skew = n / ((n - 1) * (n - 2)) * cubes;
    return m;
}

// A confidence percentage as the text shows it: a whole number in range.
double level(ExactRun& run, const QString& text, int lo, int hi)
{
    bool ok = false;
    // toInt rejects text such as "95.5", so a level with decimals fails the check as well as one
    // outside lo..hi.
    const int percent = text.toInt(&ok);
    if (!ok || percent < lo || percent > hi)
        run.fail(QStringLiteral("level ") + text);
    // Example: "90" gives 0.9.
    return percent / 100.0;
}

// The values of a data list in hundredths, exactly.
std::vector<qint64> cents(const std::vector<double>& values)
{
    std::vector<qint64> c;
    // llround absorbs binary error: 12.34 is stored slightly below itself, times 100 is
    // 1233.999..., and llround gives 1234. Values with more than two decimals would be rounded to
    // the nearest hundredth.
    for (double v : values)
        c.push_back(std::llround(v * 100.0));
    return c;
}

// Sample variance of values given in hundredths, from exact integer sums.
double exactVariance(const std::vector<qint64>& c)
{
    // Needs at least two values, or n(n - 1) is zero. The integer sums are exact, so no
    // cancellation error enters before the single final division.
    const qint64 n = qint64(c.size());
    qint64 s = 0, ss = 0;
    for (qint64 v : c) {
        s += v;
        ss += v * v;
    }
    // (n·Σv² − (Σv)²) / (n(n − 1)) is the sample variance in hundredths squared, and dividing by
    // 1e4 returns it to units squared. Example: cents {100, 300}: s = 400, ss = 100000, 200000 −
    // 160000 = 40000, / 2 = 20000, / 1e4 = 2, the variance of 1 and 3.
    return double(n * ss - s * s) / double(n * (n - 1)) / 1e4;
}

// One regex covers four questions: group 1 and 2 hold the level and side of a confidence limit,
// group 3 the constant of a significance question, and the last two questions capture nothing, so
// they are told apart by the question text.
void checkMeanConstant(ExactRun& run)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^Given the data in the table below, (?:what is the (\\d+)% (lower|upper) confidence level\\(two-sided\\) "
            "for the mean"
            "|at what level of statistical significance\\(two-sided test\\) is the population mean different from ")
        + kNum
        + QStringLiteral("|what is the sample standard deviation|what is the skewness)\\?  Please use at least 3 "
                         "decimal places for all answers\\.$"));
    const auto m = parse(re);
    const std::vector<double> x = harness::column(Q().File1);
    const int n = int(x.size());
    if (n < 5 || n > 25)
        run.fail(QStringLiteral("sample size"));
    const Moments mo = moments(x);
    // Standard error of the mean, s / √n, shared by the limit and the test statistic.
    const double se = double(mo.sd) / std::sqrt(double(n));
    const bm::students_t t(n - 1);
    if (!m.captured(1).isEmpty()) {
        const double c = level(run, m.captured(1), 80, 95);
        // Upper (1 − c)/2 point of t with n − 1 degrees of freedom; for c = 0.90 that is the 5%
        // upper tail, as a two-sided interval needs.
        const double tq = bm::quantile(bm::complement(t, (1 - c) / 2));
        const bool lower = m.captured(2) == QLatin1String("lower");
        // Lower limit is mean − t·se, upper is mean + t·se.
        run.check(m.captured(2) + QStringLiteral(" limit"), storedAnswer(), double(mo.mean) + (lower ? -tq : tq) * se);
    } else if (!m.captured(3).isEmpty()) {
        const double tStat = (double(mo.mean) - number(m.captured(3))) / se;
        // Two-sided p-value: twice the upper tail beyond |t|.
        run.check(QStringLiteral("significance"), storedAnswer(), 2 * bm::cdf(bm::complement(t, std::fabs(tStat))));
    } else if (Q().question.contains(QLatin1String("deviation"))) {
        run.check(QStringLiteral("standard deviation"), storedAnswer(), double(mo.sd));
    } else {
        run.check(QStringLiteral("skewness"), storedAnswer(), double(mo.skew));
    }
}

// Chi-square limits for the variance or standard deviation, or a one-sided test that the standard
// deviation is below a constant; group 4 is the number captured by kNum.
void checkVarConstant(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral("^Given the data in the table below, (?:what is the (\\d+)% "
                                                      "(lower|upper) confidence limit\\(one-sided\\) for the "
                                                      "(variance|standard deviation)|at what level of statistical "
                                                      "significance\\(one-sided test\\) is the population "
                                                      "standard deviation less than ")
        + kNum + QStringLiteral(")\\?$"));
    const auto m = parse(re);
    const std::vector<double> x = harness::column(Q().File1);
    const int n = int(x.size());
    if (n < 5 || n > 25)
        run.fail(QStringLiteral("sample size"));
    // Sum of squared deviations, s²(n − 1), the numerator of every chi-square quantity here.
    const double ss = double(moments(x).var) * (n - 1);
    const bm::chi_squared chi(n - 1);
    if (!m.captured(1).isEmpty()) {
        const double c = level(run, m.captured(1), 80, 99);
        const bool lower = m.captured(2) == QLatin1String("lower");
        // The lower limit divides by the c quantile and the upper by the 1 − c quantile; with c =
        // 0.95 the lower limit divides by the larger 95th percentile, giving the smaller variance.
        const double var = ss / bm::quantile(chi, lower ? c : 1 - c);
        const bool ofSd = m.captured(3) == QLatin1String("standard deviation");
        // The standard deviation limit is the square root of the variance limit, since the square
        // root keeps the order of the bounds.
        run.check(m.captured(2) + QLatin1Char(' ') + m.captured(3) + QStringLiteral(" limit"), storedAnswer(),
            ofSd ? std::sqrt(var) : var);
    } else {
        const double sigma0 = number(m.captured(4));
        // The sample is drawn to spread less than the stated value.
        if (!(ss / (n - 1) < sigma0 * sigma0))
            run.fail(QStringLiteral("sample spreads more than the stated standard deviation"));
        // Lower-tail p-value P(χ² ≤ (n − 1)s²/σ0²), because the alternative is a smaller spread.
        run.check(QStringLiteral("significance"), storedAnswer(), bm::cdf(chi, ss / (sigma0 * sigma0)));
    }
}

void checkProp(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral("^A sample of (\\d+) items was taken, and (\\d+) of the units "
                                                      "were found to be green\\.  What is the (\\d+)% upper "
                                                      "confidence limit\\(one-sided\\) for the percentage of green "
                                                      "items\\?  Do NOT enter your answer as a percent\\.  "
                                                      "For example enter 0\\.04, not 4\\.0%$"));
    const auto m = parse(re);
    const int n = m.captured(1).toInt();
    const int x = m.captured(2).toInt();
    // One to six green items and ten to thirty others; this question comes with no data list, so
    // File1 must read "none".
    if (x < 1 || x > 6 || n - x < 10 || n - x > 30 || Q().File1 != QLatin1String("none"))
        run.fail(QStringLiteral("counts or data list"));
    const double c = level(run, m.captured(3), 92, 99);
    // Clopper-Pearson: the proportion at which at most x green in n has
    // probability 1 - c.
    run.check(QStringLiteral("proportion upper limit"), storedAnswer(), bm::ibeta_inv(double(x + 1), double(n - x), c));
}

void checkPoisson(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral(
        "^An interval recorded (\\d+) occurrences\\.  What is the (\\d+)% upper confidence limit\\(one-sided\\) for "
        "the "
        "number of occurrences in an interval\\?  Please use at least 2 decimal points for your answer\\.$"));
    const auto m = parse(re);
    const int e = m.captured(1).toInt();
    // This question also has no data list, so File1 must read "none".
    if (e < 3 || e > 18 || Q().File1 != QLatin1String("none"))
        run.fail(QStringLiteral("count or data list"));
    const double c = level(run, m.captured(2), 92, 99);
    // The c quantile of Gamma(e + 1, 1), the usual one-sided Poisson upper limit; for e = 3 and c
    // = 0.95 it is about 7.75.
    run.check(QStringLiteral("Poisson upper limit"), storedAnswer(), bm::gamma_p_inv(double(e + 1), c));
}

// Welch two-sample questions: group 1 selects degrees of freedom or statistic, and group 2, the
// trailing sentence, must be present only for the statistic.
void checkT2Mean(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral(
        "^Given the data in the table below, and assuming unequal variances, (how many degrees-of-freedom should be "
        "used in"
        "|what is the value of the computed statistic for) a hypothesis test to determine if the mean of the parts "
        "produced "
        "by Machine A is greater than the mean of the parts produced by Machine B\\?(  Please use at least 3 decimal "
        "places for all answers\\.)?$"));
    const auto m = parse(re);
    const std::vector<double> a = harness::column(Q().File1, 0), b = harness::column(Q().File1, 1);
    const Moments ma = moments(a), mb = moments(b);
    // Each sample's variance of its mean, s²/n, used by both the degrees of freedom and the
    // statistic.
    const long double va = ma.var / a.size(), vb = mb.var / b.size();
    if (m.captured(1).startsWith(QLatin1String("how"))) {
        if (!m.captured(2).isEmpty())
            run.fail(QStringLiteral("sentence after the degrees-of-freedom question"));
        // Welch–Satterthwaite degrees of freedom: (va + vb)² / (va²/(nA − 1) + vb²/(nB − 1)).
        const double q = double((va + vb) * (va + vb) / (va * va / (a.size() - 1) + vb * vb / (b.size() - 1)));
        const double stored = storedAnswer();
        double exact = std::round(q);
        // Within a hair of a half, the readings' last binary digits decide.
        if (std::fabs(q - std::floor(q) - 0.5) < 1e-4 && (stored == std::floor(q) || stored == std::ceil(q)))
            exact = stored;
        run.check(QStringLiteral("degrees of freedom"), stored, exact);
    } else {
        if (m.captured(2).isEmpty())
            run.fail(QStringLiteral("no sentence after the statistic question"));
        // Welch statistic (meanA − meanB) / √(va + vb).
        run.check(QStringLiteral("statistic"), storedAnswer(), double((ma.mean - mb.mean) / std::sqrt(va + vb)));
    }
}

void checkPairedT(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral(
        "^Given the data in the table below, (how many degrees-of-freedom should be used|what is the value of the "
        "computed "
        "statistic|what is the critical value\\(two-tailed\\) of the statistic) in a hypothesis test to determine if "
        "there is "
        "a difference in the measurements between Scale A and Scale B( using a significance of 5%)?\\?$"));
    const auto m = parse(re);
    // Working in hundredths makes each difference exact before it is scaled: 10.10 − 10.00 in
    // doubles is 0.0999999999999996, but 1010 − 1000 is 10, giving 0.1.
    const std::vector<qint64> a = cents(harness::column(Q().File1, 0)), b = cents(harness::column(Q().File1, 1));
    const int n = int(a.size());
    if (n != int(b.size()) || n < 5 || n > 25)
        run.fail(QStringLiteral("unpaired data list"));
    std::vector<double> d;
    for (int i = 0; i < n; ++i)
        d.push_back(double(a[i] - b[i]) / 100.0);
    const QString kind = m.captured(1);
    if (kind.startsWith(QLatin1String("how"))) {
        // A paired test has n − 1 degrees of freedom, n being the number of pairs.
        run.check(QStringLiteral("degrees of freedom"), storedAnswer(), n - 1);
    } else if (kind.contains(QLatin1String("computed"))) {
        const Moments md = moments(d);
        // Paired t: mean difference over its standard error sd_d / √n.
        run.check(QStringLiteral("statistic"), storedAnswer(), double(md.mean / (md.sd / std::sqrt((long double)n))));
    } else {
        if (m.captured(2).isEmpty())
            run.fail(QStringLiteral("critical value without its significance"));
        // Two-tailed at 5% means the upper 2.5% point of t with n − 1 degrees of freedom.
        run.check(QStringLiteral("critical value"), storedAnswer(),
            bm::quantile(bm::complement(bm::students_t(n - 1), 0.025)));
    }
}

void checkTwoVariances(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral("^Given the data in the table below, (at what level of "
                                                      "statistical significance \\(two-sided\\)|what is the value of "
                                                      "the computed statistic|what is the critical value of the "
                                                      "statistic) .*\\?  Please use at least 3 decimal places "
                                                      "for all answers\\.$"));
    const auto m = parse(re);
    const std::vector<qint64> a = cents(harness::column(Q().File1, 0)), b = cents(harness::column(Q().File1, 1));
    const double va = exactVariance(a), vb = exactVariance(b);
    // Returning here keeps a zero variance out of the ratio and the F distribution below.
    if (!(va > 0 && vb > 0)) {
        run.fail(QStringLiteral("a sample without spread"));
        return;
    }
    // The larger variance goes on top so that F ≥ 1, and each degrees-of-freedom count follows its
    // own sample into numerator or denominator.
    const bool bOnTop = vb > va;
    const double F = bOnTop ? vb / va : va / vb;
    const double df1 = double(bOnTop ? b.size() : a.size()) - 1;
    const double df2 = double(bOnTop ? a.size() : b.size()) - 1;
    const bm::fisher_f dist(df1, df2);
    const QString kind = m.captured(1);
    if (kind.startsWith(QLatin1String("at what"))) {
        const double upper = bm::cdf(bm::complement(dist, F));
        run.check(
            QStringLiteral("significance"), storedAnswer(), 2 * std::min(upper, 1 - upper), harness::twoVariances);
    } else if (kind.contains(QLatin1String("computed"))) {
        run.check(QStringLiteral("statistic"), storedAnswer(), F, harness::twoVariances);
    } else {
        // Critical value is the upper 2.5% point of F(df1, df2), matching a two-sided 5% test.
        run.check(QStringLiteral("critical value"), storedAnswer(), bm::quantile(bm::complement(dist, 0.025)),
            harness::twoVariances);
    }
}

void checkBasicStat(ExactRun& run)
{
    static const QRegularExpression re(QStringLiteral("^Given the data in the table below, what is the (sample "
                                                      "standard deviation|average|sample variance|skewness)\\?  "
                                                      "Please use at least 3 decimal places for all answers\\.$"));
    const auto m = parse(re);
    const std::vector<double> x = harness::column(Q().File1);
    if (x.size() < 5 || x.size() > 25)
        run.fail(QStringLiteral("sample size"));
    const Moments mo = moments(x);
    const QString kind = m.captured(1);
    // The regex admits only four words, so whatever is not average, variance or skewness is the
    // sample standard deviation.
    const long double exact = kind == QLatin1String("average") ? mo.mean
        : kind == QLatin1String("sample variance")             ? mo.var
        : kind == QLatin1String("skewness")                    ? mo.skew
                                                               : mo.sd;
    run.check(kind, storedAnswer(), double(exact));
}

// Ties a subcategory tag to the function that makes a question of that kind and the function that
// checks it.
struct Family {
    const char* subcat;
    bool (*generate)();
    void (*check)(ExactRun&);
    double share; // of the choice among the seven tests
};

// The shares add to 1.00 (six at 0.15 plus one at 0.10), so they can serve as the expected
// probabilities in statInfQuestions.
const Family kTests[] = {
    {"ht_mean_constant", SI::ht_mean_constant, checkMeanConstant, 0.15},
    {"ht_var_constant", SI::ht_var_constant, checkVarConstant, 0.15},
    {"ht_prop", SI::ht_prop, checkProp, 0.15},
    {"ht_poisson", SI::ht_poisson, checkPoisson, 0.10},
    {"ht_t2mean", SI::ht_t2mean, checkT2Mean, 0.15},
    {"ht_paired_t", SI::ht_paired_t, checkPairedT, 0.15},
    {"ht_2variances", SI::ht_2variances, checkTwoVariances, 0.15},
};

// Linear search by tag; an unknown tag stops the whole test through qFatal.
const Family& named(const QString& subcat)
{
    for (const Family& f : kTests)
        if (subcat == QLatin1String(f.subcat))
            return f;
    qFatal("no test %s", qPrintable(subcat));
}

// Each question is made, its tag compared with the family's, then checked; verify reports the
// run's tally at the end.
void runFamily(const Family& f, ExactRun& run)
{
    while (run.next()) {
        // QVERIFY leaves runFamily at once if generation reports failure.
        QVERIFY(f.generate());
        run.checkText(QStringLiteral("tag"), Q().Subcat, QString::fromLatin1(f.subcat));
        f.check(run);
    }
    run.verify();
}

} // namespace

// Qt test class: each family on its own, fixed seeds replayed, the basic statistics questions, and
// the mixed choice among the seven tests.
class TestStatisticalInferenceExact : public QObject {
    Q_OBJECT
private slots:
    void generator_data();
    void generator();
    void replayedSeeds_data();
    void replayedSeeds();
    void basicStat();
    void statInfQuestions();
};

void TestStatisticalInferenceExact::generator_data()
{
    // One data row per family, named by its tag, so each runs and reports as its own case.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kTests)); ++i)
        QTest::newRow(kTests[i].subcat) << i;
}

void TestStatisticalInferenceExact::generator()
{
    QFETCH(int, index);
    ExactRun run(kTests[index].subcat, kQuestions);
    runFamily(kTests[index], run);
}

// Seeds whose question the check once refused, made again on every run.
void TestStatisticalInferenceExact::replayedSeeds_data()
{
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("ht_var_constant: a sample that shows 5.3 itself, asked if less than 5.3")
        << QStringLiteral("ht_var_constant") << quint64(15881418233095420738ULL);
}

void TestStatisticalInferenceExact::replayedSeeds()
{
    QFETCH(QString, subcat);
    QFETCH(quint64, seed);
    const Family& f = named(subcat);
    // A run of exactly one question made from the given seed.
    ExactRun run(f.subcat, 1, seed);
    runFamily(f, run);
}

void TestStatisticalInferenceExact::basicStat()
{
    ExactRun run("basicStat", kQuestions);
    while (run.next()) {
        QVERIFY(SI::basicStat());
        checkBasicStat(run);
    }
    run.verify();
}

// The choice among the seven tests: every question checked as above, and
// each test's share of 10,000 within six standard deviations of its own.
void TestStatisticalInferenceExact::statInfQuestions()
{
    QMap<QString, int> made;
    ExactRun run("StatInfQuestions", kQuestions);
    while (run.next()) {
        QVERIFY(SI::StatInfQuestions());
        // The tag the generator set picks the checker, since the question text alone does not name
        // the test.
        const Family* family = nullptr;
        for (const Family& f : kTests)
            if (Q().Subcat == QLatin1String(f.subcat))
                family = &f;
        if (!family) {
            run.fail(QStringLiteral("unknown tag ") + Q().Subcat);
            // Skipping here keeps an unknown tag out of the counts used for the shares.
            continue;
        }
        ++made[Q().Subcat];
        family->check(run);
    }
    run.verify();
    int total = 0;
    for (int count : std::as_const(made))
        total += count;
    if (total < kQuestions)
        return; // a replay of a few seeds
    for (const Family& f : kTests) {
        // Each count is binomial: with share 0.15 of 10,000, expected 1500 and sd √1275 ≈ 35.7, so
        // 1286 to 1714 pass; with 0.10, 1000 ± 180.
        const double expected = total * f.share;
        const double sd = std::sqrt(total * f.share * (1 - f.share));
        const int got = made.value(QString::fromLatin1(f.subcat));
        QVERIFY2(std::fabs(got - expected) < 6 * sd,
            qPrintable(QStringLiteral("%1: %2 of %3").arg(f.subcat).arg(got).arg(total)));
    }
}

// Builds main to run every private slot above without creating a GUI application.
QTEST_GUILESS_MAIN(TestStatisticalInferenceExact)
#include "tst_statistical_inference_exact.moc"
