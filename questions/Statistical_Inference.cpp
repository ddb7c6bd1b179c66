#include "questions/Statistical_Inference.h"

#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>
#include <vector>

using platform::CStr;
using platform::Trim;
using questions::noList;
using questions::Question;
using questions::single;
using Utility::RX_Round;

namespace Statistical_Inference {

namespace {

constexpr double kTwoPi = 6.28318530717958;

// The variance test keeps only samples whose spread lies under the stated
// standard deviation; at the lowest one about one sample in eleven does, so
// this many passes are never used up.
constexpr int kMaxVarianceSamples = 1000;

const QString kHypothesis = QStringLiteral("Hypothesis Testing");
const QString kDecimals = QStringLiteral("  Please use at least 3 decimal places for all answers.");

// The confidence level as the texts show it: the widened single-precision
// level times 100 (0.95 gives 94.9999988..., written 95).
QString percentText(float level) { return Trim(CStr(double(level) * 100.0)); }

// The level of the proportion and Poisson questions, 0.92 to 0.99; the seven
// draws on a half of the second decimal round away from zero.
float upperLevel(Question& kit)
{
    const double k = kit.uniformDouble();
    return single(RX_Round(1.0 - k / 15.0 - 0.01, 2));
}

QString upperLevelText(float c) { return percentText(c) + QStringLiteral("% upper"); }

// The values as the candidate reads them in the data list.
std::vector<double> asShown(const std::vector<float>& values)
{
    std::vector<double> shown;
    shown.reserve(values.size());
    for (float v : values)
        shown.push_back(platform::CDbl(CStr(v)));
    return shown;
}

bool noSpread(const std::vector<float>& values) { return Stats::allEqual(asShown(values)); }

// Whether values shown with one decimal spread less than sd, as both read:
// counted in whole tenths, exactly, so a sample whose deviation reads sd
// itself is not less (held in single precision, 5.3 is 5.30000019).
bool spreadsLessThan(const std::vector<float>& values, float sd)
{
    const qint64 n = qint64(values.size());
    qint64 sum = 0, squares = 0;
    for (double v : asShown(values)) {
        const qint64 tenths = std::llround(v * 10.0);
        sum += tenths;
        squares += tenths * tenths;
    }
    const qint64 sdTenths = std::llround(platform::CDbl(CStr(sd)) * 10.0);
    // n (n - 1) times the sample variance, in hundredths.
    const qint64 spread = n * squares - sum * sum;
    return spread > 0 && spread < n * (n - 1) * sdTenths * sdTenths;
}

// Gives a sample that kept drawing without spread a spread of one step in
// its last value. Practically unreachable; keeps every redraw loop bounded.
void spreadLast(std::vector<float>& values, int places)
{
    values.back() = single(RX_Round(double(values.back()) + std::pow(10.0, -places), qint8(places)));
}

// One reading: Box-Muller (two unit draws) around mu with a spread of 25, two
// decimals.
float machineReading(Question& kit, double mu)
{
    const double u1 = kit.uniformDouble();
    const double u2 = kit.uniformDouble();
    return single(RX_Round(mu + 25.0 * std::cos(kTwoPi * u1) * std::sqrt(-2.0 * std::log(u2)), 2));
}

std::vector<float> machineSample(Question& kit, double mu, int n)
{
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(machineReading(kit, mu));
    return values;
}

QString twoMachineTable(const std::vector<float>& a, const std::vector<float>& b)
{
    return DataList::encode(
        {DataList::numbers(QStringLiteral("MachineA"), a), DataList::numbers(QStringLiteral("MachineB"), b)});
}

struct TwoSamples {
    std::vector<float> a, b;
};
// Where a question needs spread: in one sample at least, or in each.
enum class Spread { inOne, inEach };

// The two machines' sample sizes (smallest to 25), their common centre and
// their readings, shown in File1. The readings are drawn again while they
// lack the spread the question needs; should the bound be met, a sample
// without spread gets one in its last value (only the second where one
// sample is enough).
TwoSamples twoMachines(Question& kit, qint64 smallest, Spread need)
{
    const int nA = int(kit.draw(smallest, 25));
    const int nB = int(kit.draw(smallest, 25));
    const double mu = 50.0 + 200.0 * kit.uniformDouble();
    const bool each = need == Spread::inEach;
    TwoSamples s;
    const bool spread = questions::redraw([&] {
        s.a = machineSample(kit, mu, nA);
        s.b = machineSample(kit, mu, nB);
        return each ? !noSpread(s.a) && !noSpread(s.b) : !(noSpread(s.a) && noSpread(s.b));
    });
    if (!spread) {
        if (each && noSpread(s.a))
            spreadLast(s.a, 2);
        if (noSpread(s.b))
            spreadLast(s.b, 2);
    }
    kit.q.File1 = twoMachineTable(s.a, s.b);
    return s;
}

// Sums in the order drawn, in double from the widened values.
struct Sums {
    double x = 0, xx = 0;
};
Sums sums(const std::vector<float>& values)
{
    Sums s;
    for (float v : values) {
        s.x += double(v);
        s.xx += std::pow(double(v), 2.0);
    }
    return s;
}

// An F of two nearly equal readings against a wide sample runs into the
// millions. From 10^4 on seven digits keep two decimals or fewer (and turn to
// an exponent past 10^7); three fixed decimals keep the text well inside the
// 0.01 the answer is marked by.
QString fineText(double x)
{
    if (std::fabs(x) < 1e4)
        return CStr(x);
    QString s = QString::number(x, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace

bool StatInfQuestions()
{
    // Compared as held in single precision: 0.15 reads just above 0.15, 0.7
    // just below 0.7.
    const double r = double(single(platform::Rnd()));
    if (r < 0.15)
        ht_mean_constant();
    else if (r < 0.3)
        ht_var_constant();
    else if (r < 0.45)
        ht_prop();
    else if (r < 0.55)
        ht_poisson();
    else if (r < 0.7)
        ht_t2mean();
    else if (r < 0.85)
        ht_paired_t();
    else
        ht_2variances();
    return true;
}

bool ht_mean_constant()
{
    Question kit(kHypothesis, QStringLiteral("ht_mean_constant"), noList, noList);
    auto& q = kit.q;
    const float u = kit.uniformSingle();
    const float mu0 = single(RX_Round(kit.uniformDouble() * 200.0 + 50.0, 1));
    const double a = kit.uniformDouble() - 0.5;
    const double b = kit.uniformDouble();
    const float delta = single(b * a * 3.0);
    const int n = int(kit.draw(5, 25));
    // The level passes through single precision before it is rounded, so
    // 0.815 (0.81499999...) rounds to 0.81.
    const float w = single(0.8 + kit.uniformDouble() * 0.15);
    const float c = single(RX_Round(double(w), 2));

    // A sample of equal values has no spread, and no limits, t or skewness.
    std::vector<float> x;
    const bool spread = questions::redraw([&] {
        x.clear();
        for (int i = 0; i < n; ++i)
            x.push_back(single(RX_Round((kit.uniformDouble() - 0.5) * 20.0 + double(mu0) + double(delta), 1)));
        return !noSpread(x);
    });
    if (!spread)
        spreadLast(x, 1);
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), x);

    const Sums sum = sums(x);
    const double mean = sum.x / n;
    const double s2 = (n * sum.xx - sum.x * sum.x) / double(n * (n - 1));
    const double s = std::pow(s2, 0.5);
    const double se = s / std::pow(double(n), 0.5);

    const float alpha = single(1.0 - double(c));
    const float tc = single(Utility::TDIST(2, n - 1, double(alpha) / 2.0));
    const double lower = mean - double(tc) * se;
    const double upper = mean + double(tc) * se;
    const float t = single((mean - double(mu0)) / se);
    const float p1 = single(Utility::TDIST(1, n - 1, double(t)));
    const double p = double(p1) > 0.5 ? 2.0 * (1.0 - double(p1)) : 2.0 * double(p1);
    double cubes = 0;
    for (float xi : x)
        cubes += std::pow((double(xi) - mean) / s, 3.0);
    const double g = (double(n) / double((n - 2) * (n - 1))) * cubes;

    const float v = kit.uniformSingle();
    double answer = 0;
    if (double(v) < 0.8) {
        if (double(u) < 0.33) {
            q.question = QStringLiteral("Given the data in the table below, what is the ") + percentText(c)
                + QStringLiteral("% lower confidence level(two-sided) for the mean?");
            answer = lower;
        } else if (double(u) < 0.67) {
            q.question = QStringLiteral("Given the data in the table below, what is the ") + percentText(c)
                + QStringLiteral("% upper confidence level(two-sided) for the mean?");
            answer = upper;
        } else {
            q.question = QStringLiteral("Given the data in the table below, at what level of statistical "
                                        "significance(two-sided test) is the population mean different from ")
                + Trim(CStr(mu0)) + QStringLiteral("?");
            answer = p;
        }
    } else if (double(u) < 0.5) {
        q.question = QStringLiteral("Given the data in the table below, what is the sample standard deviation?");
        answer = s;
    } else {
        q.question = QStringLiteral("Given the data in the table below, what is the skewness?");
        answer = g;
    }
    q.question += kDecimals;
    return kit.finish(answer);
}

bool ht_var_constant()
{
    Question kit(kHypothesis, QStringLiteral("ht_var_constant"), noList, noList);
    auto& q = kit.q;
    const float sigma0 = single(RX_Round(5.0 + 5.0 * kit.uniformDouble(), 1));
    const double ka = kit.uniformDouble();
    const double kb = kit.uniformDouble();
    const float shift = single(3.0 * kb * (ka - 0.5));
    const qint64 n = kit.draw(5, 25);
    double e = kit.uniformDouble();
    if (e < 0.05)
        e = 0.05;
    else if (e > 0.99)
        e = e - 0.01;
    const float c = single(RX_Round(1.0 - e / 5.0, 2));

    // Samples are drawn until one spreads less than sigma0, as the candidate
    // reads both: one that shows sigma0 itself is drawn again, and so is one
    // of equal values (no spread, no chi-square value).
    std::vector<float> x;
    bool accepted = false;
    for (int pass = 0; pass < kMaxVarianceSamples && !accepted; ++pass) {
        x.clear();
        for (qint64 i = 0; i < n; ++i)
            x.push_back(single(RX_Round((kit.uniformDouble() - 0.5) * 20.0 + double(sigma0) + double(shift), 1)));
        accepted = spreadsLessThan(x, sigma0);
    }
    if (!accepted && noSpread(x)) {
        // Never reached by real draws: keep the last sample, with spread.
        spreadLast(x, 1);
    }
    const Sums sum = sums(x);
    const float s2 = single((double(n) * sum.xx - sum.x * sum.x) / double(n * (n - 1)));
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), x);

    const double bound = double(sigma0) * double(sigma0);
    const double df = double(n - 1);
    const float chi2 = single(df * double(s2) / bound);
    const double P = Utility::CHI(1, qint32(n - 1), double(chi2));
    const double p = P > 1.0 ? 0.0 : 1.0 - P;
    const float chiL = single(Utility::CHI(2, qint32(n - 1), 1.0 - double(c)));
    const float chiU = single(Utility::CHI(2, qint32(n - 1), double(c)));
    const double L = df * double(s2) / double(chiL);
    const double U = df * double(s2) / double(chiU);

    const float v = kit.uniformSingle();
    const QString limit = QStringLiteral("Given the data in the table below, what is the ") + percentText(c);
    double answer = 0;
    if (double(v) < 0.2) {
        q.question = limit + QStringLiteral("% lower confidence limit(one-sided) for the variance?");
        answer = L;
    } else if (double(v) < 0.4) {
        q.question = limit + QStringLiteral("% upper confidence limit(one-sided) for the variance?");
        answer = U;
    } else if (double(v) < 0.6) {
        q.question = limit + QStringLiteral("% lower confidence limit(one-sided) for the standard deviation?");
        answer = std::sqrt(L);
    } else if (double(v) < 0.8) {
        q.question = limit + QStringLiteral("% upper confidence limit(one-sided) for the standard deviation?");
        answer = std::sqrt(U);
    } else {
        q.question = QStringLiteral("Given the data in the table below, at what level of statistical "
                                    "significance(one-sided test) is the population standard deviation less than ")
            + Trim(CStr(sigma0)) + QStringLiteral("?");
        answer = p;
    }
    return kit.finish(answer);
}

bool ht_prop()
{
    Question kit(kHypothesis, QStringLiteral("ht_prop"), noList, noList);
    const qint32 x = qint32(kit.draw(1, 6));
    const qint32 m = qint32(kit.draw(10, 30));
    const qint32 n = x + m;
    const float c = upperLevel(kit);

    const qint32 nu1 = 2 * (x + 1);
    const qint32 nu2 = 2 * (n - x);
    const double F = Utility::FDIST(2, nu1, nu2, 1.0 - double(c));
    const double U = nu1 * F / (nu2 + nu1 * F);

    kit.q.question = QStringLiteral("A sample of ") + Trim(CStr(n)) + QStringLiteral(" items was taken, and ")
        + Trim(CStr(x)) + QStringLiteral(" of the units were found to be green.  What is the ") + upperLevelText(c)
        + QStringLiteral(" confidence limit(one-sided) for the percentage of green items?  Do NOT enter your answer as "
                         "a percent.  For example enter 0.04, not 4.0%");
    return kit.finish(U);
}

bool ht_poisson()
{
    Question kit(kHypothesis, QStringLiteral("ht_poisson"), noList, noList);
    const qint32 E = qint32(kit.draw(3, 18));
    const float c = upperLevel(kit);

    const double U = Utility::CHI(2, 2 * E + 2, 1.0 - double(c)) / 2.0;

    kit.q.question = QStringLiteral("An interval recorded ") + Trim(CStr(E))
        + QStringLiteral(" occurrences.  What is the ") + upperLevelText(c)
        + QStringLiteral(" confidence limit(one-sided) for the number of occurrences in an interval?  Please use at "
                         "least 2 decimal points for your answer.");
    return kit.finish(U);
}

bool ht_t2mean()
{
    Question kit(kHypothesis, QStringLiteral("ht_t2mean"), noList, noList);
    auto& q = kit.q;
    // Two samples of equal values have no spread between them: no statistic
    // and no degrees of freedom. One alone is fine.
    const auto [a, b] = twoMachines(kit, 5, Spread::inOne);
    const int nA = int(a.size()), nB = int(b.size());

    const std::vector<double> wa(a.begin(), a.end()), wb(b.begin(), b.end());
    const double vA = Stats::variance(wa) / nA;
    const double vB = Stats::variance(wb) / nB;
    const float t = single((Stats::mean(wa) - Stats::mean(wb)) / std::sqrt(vA + vB));
    const float numerator = single((vA + vB) * (vA + vB));
    const float denominator = single(vA * vA / (nA - 1) + vB * vB / (nB - 1));
    const float quotient = single(double(numerator) / double(denominator));
    const double df = std::round(double(quotient));

    const float v = kit.uniformSingle();
    if (double(v) < 0.5) {
        q.question = QStringLiteral(
            "Given the data in the table below, and assuming unequal variances, how many degrees-of-freedom should be "
            "used in a hypothesis test to determine if the mean of the parts produced by Machine A is greater than the "
            "mean of the parts produced by Machine B?");
        return kit.finish(df);
    }
    q.question = QStringLiteral("Given the data in the table below, and assuming unequal variances, what is the value "
                                "of the computed statistic for a hypothesis test to determine if the mean of the parts "
                                "produced by Machine A is greater than the mean of the parts produced by Machine B?")
        + kDecimals;
    return kit.finish(double(t));
}

bool ht_paired_t()
{
    Question kit(kHypothesis, QStringLiteral("ht_paired_t"), noList, noList);
    auto& q = kit.q;
    const int n = int(kit.draw(5, 25));
    const double mu = 50.0 + 200.0 * kit.uniformDouble();

    // Differences that all read the same have no spread and no statistic
    // (single-precision noise would make one up): the parts are drawn again.
    std::vector<float> a, b, d;
    auto differenceInCents
        = [&](int i) { return std::llround(double(a[i]) * 100.0) - std::llround(double(b[i]) * 100.0); };
    const bool spread = questions::redraw([&] {
        a.clear();
        b.clear();
        d.clear();
        bool equal = true;
        for (int i = 0; i < n; ++i) {
            a.push_back(machineReading(kit, mu));
            const double u3 = kit.uniformDouble();
            b.push_back(single(RX_Round(double(a.back()) - u3 / 10.0, 2)));
            d.push_back(a.back() - b.back()); // in single precision
            equal = equal && differenceInCents(i) == differenceInCents(0);
        }
        return !equal;
    });
    if (!spread) {
        spreadLast(a, 2);
        d.back() = a.back() - b.back();
    }
    q.File1 = DataList::encode(
        {DataList::numbers(QStringLiteral("ScaleA"), a), DataList::numbers(QStringLiteral("ScaleB"), b)});

    double sd = 0, sdd = 0;
    for (float di : d) {
        sd += double(di);
        sdd += double(di) * double(di);
    }
    const double mean = sd / n;
    const double s = std::sqrt((n * sdd - sd * sd) / double(n * (n - 1)));
    const double t = mean / (s / std::sqrt(double(n)));
    const double critical = Utility::TDIST(2, n - 1, 0.025);

    const float v = kit.uniformSingle();
    if (double(v) < 0.333) {
        q.question = QStringLiteral(
            "Given the data in the table below, how many degrees-of-freedom should be used in a hypothesis test to "
            "determine if there is a difference in the measurements between Scale A and Scale B?");
        return kit.finish(double(n - 1));
    }
    if (double(v) < 0.67) {
        q.question = QStringLiteral(
            "Given the data in the table below, what is the value of the computed statistic in a hypothesis test to "
            "determine if there is a difference in the measurements between Scale A and Scale B?");
        return kit.finish(t);
    }
    q.question = QStringLiteral("Given the data in the table below, what is the critical value(two-tailed) of the "
                                "statistic in a hypothesis test to determine if there is a difference in the "
                                "measurements between Scale A and Scale B using a significance of 5%?");
    return kit.finish(critical);
}

bool ht_2variances()
{
    Question kit(kHypothesis, QStringLiteral("ht_2variances"), noList, noList);
    auto& q = kit.q;
    // A sample of equal values (two equal readings at the smallest size) has
    // no variance and no F.
    const auto [a, b] = twoMachines(kit, 2, Spread::inEach);
    const int nA = int(a.size()), nB = int(b.size());

    // The candidate computes from the readings as shown, and with two or three
    // close readings F runs into the thousands: single-precision readings or
    // a one-pass variance would put it well beyond 0.01 of the candidate's.
    const double varA = Stats::variance(asShown(a));
    const double varB = Stats::variance(asShown(b));
    double F = 0;
    qint32 df1 = 0, df2 = 0;
    if (varB > varA) {
        F = varB / varA;
        df1 = nB - 1;
        df2 = nA - 1;
    } else {
        F = varA / varB;
        df1 = nA - 1;
        df2 = nB - 1;
    }
    double p = Utility::FDIST(1, df1, df2, F);
    if (p > 0.5)
        p = 1.0 - p;
    const double critical = Utility::FDIST(2, df1, df2, 0.025);

    const float v = kit.uniformSingle();
    if (double(v) < 0.4) {
        q.question
            = QStringLiteral("Given the data in the table below, at what level of statistical significance (two-sided) "
                             "is the variance for Machine A different from the variance of Machine B?")
            + kDecimals;
        return kit.finish(2.0 * p);
    }
    if (double(v) < 0.7) {
        q.question = QStringLiteral("Given the data in the table below, what is the value of the computed statistic "
                                    "for a hypothesis test to determine if the variance of the parts produced by "
                                    "Machine A is greater than the variance of the parts produced by Machine B?")
            + kDecimals;
        return kit.finish(fineText(F));
    }
    q.question = QStringLiteral(
                     "Given the data in the table below, what is the critical value of the statistic for a hypothesis "
                     "test to determine if the variance for Machine A is different from the variance of Machine B with "
                     "2.5% significance using a one-sided test (the larger variance is placed in the numerator)?")
        + kDecimals;
    return kit.finish(critical);
}

bool basicStat()
{
    Question kit(QStringLiteral("Basic Statistics"), QStringLiteral("none"), noList, noList);
    auto& q = kit.q;
    const float mu = single(RX_Round(50.0 + 200.0 * kit.uniformDouble(), 1));
    const double ua = kit.uniformDouble();
    const double ub = kit.uniformDouble();
    const float offset = single(3.0 * ub * (ua - 0.5));
    const int n = int(kit.draw(5, 25));

    // Equal values have no standard deviation and no skewness.
    std::vector<float> x;
    const bool spread = questions::redraw([&] {
        x.clear();
        for (int i = 0; i < n; ++i)
            x.push_back(single(RX_Round(double(mu) + 20.0 * (kit.uniformDouble() - 0.5) + double(offset), 1)));
        return !noSpread(x);
    });
    if (!spread)
        spreadLast(x, 1);
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), x);

    const Sums sum = sums(x);
    const double mean = sum.x / n;
    const double s2 = (n * sum.xx - sum.x * sum.x) / double(n * (n - 1));
    const double s = std::sqrt(s2);
    double cubes = 0;
    for (float xi : x)
        cubes += std::pow((double(xi) - mean) / s, 3.0);
    const double g = double(n) / double((n - 1) * (n - 2)) * cubes;

    const float v = kit.uniformSingle();
    double answer = 0;
    if (double(v) < 0.25) {
        q.question = QStringLiteral("Given the data in the table below, what is the sample standard deviation?");
        answer = s;
    } else if (double(v) < 0.5) {
        q.question = QStringLiteral("Given the data in the table below, what is the average?");
        answer = mean;
    } else if (double(v) < 0.75) {
        q.question = QStringLiteral("Given the data in the table below, what is the sample variance?");
        answer = s2;
    } else {
        q.question = QStringLiteral("Given the data in the table below, what is the skewness?");
        answer = g;
    }
    q.question += kDecimals;
    return kit.finish(answer);
}

} // namespace Statistical_Inference
