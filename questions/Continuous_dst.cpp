#include "questions/Continuous_dst.h"

#include "app/App.h"
#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

using platform::CStr;
using Utility::compute_normal;
using Utility::RX_Round;

namespace Continuous_dst {

namespace {

constexpr double kTwoPi = 6.28318530717958;

// Values the question shows are held in single precision; products and
// answers are formed in double from the widened values.
float single(double x) { return static_cast<float>(x); }

// A draw of 1 to 999 as a uniform 0.001 to 0.999.
float thousandth(qint64 k) { return single(double(k) / 1000.0); }

void setTags(const char* subcat)
{
    App.q_type = QStringLiteral("Continuous");
    App.Subcat = QString::fromLatin1(subcat);
    App.File1 = QStringLiteral("none");
    App.File2 = QStringLiteral("none");
}

// Box-Muller deviate from one uniform used in both factors.
double oneUniformDeviate(float u)
{
    return std::cos(kTwoPi * double(u)) * std::pow(-2.0 * std::log(double(u)), 0.5);
}

// A sample of lognormal values as the data list shows them, with its
// statistics. The statistics are taken in double precision from the shown
// values with a two-pass variance: single-precision running sums cancel to
// nonsense (or a negative variance) when the values agree to a few digits.
struct Sample {
    std::vector<float> values;
    double m = 0;  // mean of ln v
    double s = 0;  // sample standard deviation of ln v
    double xbar = 0;
    double sx = 0;
};

float drawLognormalValue(platform::Random& gen, float mu, float sigma)
{
    const qint64 a = gen.InRange(1, 999);
    const qint64 b = gen.InRange(1, 999);
    const double z = std::pow(-2.0 * std::log(double(b) / 1000.0), 0.5) * std::cos(kTwoPi * double(a) / 1000.0);
    float v = single(RX_Round(std::exp(z * double(sigma) + double(mu)), 2));
    if (double(v) < 0.001)
        v = 0.001f;
    return v;
}

double meanOf(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v;
    return sum / double(x.size());
}

double sampleSd(const std::vector<double>& x, double mean)
{
    double ss = 0;
    for (double v : x)
        ss += (v - mean) * (v - mean);
    return std::pow(ss / double(x.size() - 1), 0.5);
}

bool allEqual(const std::vector<double>& x)
{
    for (double v : x)
        if (v != x.front())
            return false;
    return true;
}

// Draws n values; a list whose values all read the same has no spread and
// no answer, so it is drawn again.
Sample drawSample(platform::Random& gen, int n, float mu, float sigma)
{
    Sample smp;
    std::vector<double> shown;
    for (int attempt = 0;; ++attempt) {
        smp.values.clear();
        shown.clear();
        for (int i = 0; i < n; ++i) {
            smp.values.push_back(drawLognormalValue(gen, mu, sigma));
            shown.push_back(platform::CDbl(CStr(smp.values.back())));
        }
        if (!allEqual(shown))
            break;
        if (attempt + 1 >= kMaxRedraws) {
            // Practically unreachable; keeps the loop bounded.
            smp.values.back() = single(RX_Round(double(smp.values.back()) + 0.01, 2));
            shown.back() = platform::CDbl(CStr(smp.values.back()));
            break;
        }
    }
    std::vector<double> logs;
    for (double v : shown)
        logs.push_back(std::log(v));
    smp.m = meanOf(logs);
    smp.s = sampleSd(logs, smp.m);
    smp.xbar = meanOf(shown);
    smp.sx = sampleSd(shown, smp.xbar);
    return smp;
}

QString dataList(const std::vector<float>& values)
{
    QString list = QStringLiteral("1!Data!") + CStr(int(values.size())) + QStringLiteral("!");
    for (float v : values)
        list += CStr(v) + QStringLiteral("!");
    return list;
}

} // namespace

bool Normal()
{
    platform::Random gen;
    gen.RandomizeSeed();
    const float u1 = thousandth(gen.InRange(1, 999));
    const float u2 = thousandth(gen.InRange(1, 999));
    setTags("Normal");

    const double z = oneUniformDeviate(u1);
    const float mu = single(RX_Round(double(single(400.0 + 50.0 * z)), 2));
    const float sigma = single(RX_Round(double(single(30.0 + 5.0 * z)), 2));
    const float spread = u1 * sigma; // formed in single precision
    const float bound = double(u1) < 0.5 ? single(RX_Round(double(mu) + 3.0 * double(spread), 1))
                                         : single(RX_Round(double(mu) - 3.0 * double(spread), 1));

    App.question = QStringLiteral("Given a normally distributed population with a mean of ") + CStr(mu)
        + QStringLiteral(" and a standard deviation of ") + CStr(sigma);

    const double distance = double(mu - bound); // difference in single precision
    double answer = 0;
    if (double(u1) < 0.3333) {
        App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("less than ") + CStr(bound) + QStringLiteral("?");
        answer = compute_normal(1, distance / double(sigma));
    } else if (double(u1) < 0.67) {
        App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("greater than ") + CStr(bound) + QStringLiteral("?");
        answer = 1.0 - compute_normal(1, distance / double(sigma));
    } else {
        const int n = int(gen.InRange(2, 12));
        const double root = std::pow(double(n), 0.5);
        if (double(u2) < 0.3) {
            App.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(bound) + QStringLiteral("?");
            answer = compute_normal(1, distance / (double(sigma) / root));
        } else if (double(u2) < 0.6) {
            App.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + QStringLiteral(" randomly selected items being greater than ") + CStr(bound) + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, distance / (double(sigma) / root));
        } else {
            const float sumBound = single(RX_Round(double(mu) * n + 400.0 * double(u1) - 200.0, 1));
            App.question += QStringLiteral(".  What is the probability of the sum of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(sumBound) + QStringLiteral("?");
            answer = compute_normal(1, (n * double(mu) - double(sumBound)) / (double(sigma) * root));
        }
    }
    App.answerSt = CStr(answer);
    return true;
}

bool Inv_Normal()
{
    platform::Random gen;
    gen.RandomizeSeed();
    const float u = thousandth(gen.InRange(1, 999));
    setTags("Inv_Normal");

    const float p = single(RX_Round(double(u), 4));
    const float mu = single(RX_Round(500.0 * double(u), 2));
    const float sigma = single(RX_Round(30.0 + 5.0 * oneUniformDeviate(u), 2));

    App.question = QStringLiteral("Given a normally distributed population with a mean of ") + CStr(mu)
        + QStringLiteral(" and a standard deviation of ") + CStr(sigma) + QStringLiteral(".  ")
        + CStr(RX_Round(100.0 * double(p), 2)) + QStringLiteral("% is the probability of being less than what value?");

    const double x = double(mu) - compute_normal(2, double(p)) * double(sigma);
    App.answerSt = CStr(x);
    return true;
}

bool Lognormal()
{
    setTags("Lognormal");
    platform::Random gen;
    gen.RandomizeSeed();
    const float u1 = thousandth(gen.InRange(1, 999));
    const float u2 = thousandth(gen.InRange(1, 999));
    const float mu = single(0.5 + 2.0 * (double(gen.InRange(1, 999)) / 1000.0));
    const float sigma = single(3.0 * (double(gen.InRange(1, 999)) / 1000.0));
    const int n = int(gen.InRange(3, 8));

    const Sample smp = drawSample(gen, n, mu, sigma);
    App.File1 = dataList(smp.values);

    const double k5 = double(gen.InRange(1, 999)) / 1000.0;
    const float bound = double(u1) < 0.5 ? single(RX_Round(std::exp(double(mu) + k5), 1))
                                         : single(RX_Round(std::exp(double(mu) - k5), 1));

    App.question = QStringLiteral("Given that the data below was randomly selected from a lognormal distribution");

    double answer = 0;
    if (double(u1) < 0.67) {
        const double z = (smp.m - std::log(double(bound))) / smp.s;
        if (double(u1) < 0.3333) {
            App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
                + QStringLiteral("less than ") + CStr(bound) + QStringLiteral("?");
            answer = compute_normal(1, z);
        } else {
            App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
                + QStringLiteral(" greater than ") + CStr(bound) + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, z);
        }
    } else {
        const int groupSize = 30 + int(gen.InRange(2, 12));
        const double k6 = double(gen.InRange(1, 999)) / 1000.0;
        const double e = smp.sx / std::pow(double(groupSize), 0.5);
        const float avgBound = single(RX_Round((smp.xbar - 2.0 * e) + 4.0 * k6 * e, 1));
        const double z = (smp.xbar - double(avgBound)) / e;
        if (double(u2) < 0.5) {
            App.question += QStringLiteral(".  What is the probability of the average of ") + CStr(groupSize)
                + QStringLiteral(" randomly selected items being less than ") + CStr(avgBound) + QStringLiteral("?");
            answer = compute_normal(1, z);
        } else {
            App.question += QStringLiteral(".  What is the probability of the average of ") + CStr(groupSize)
                + QStringLiteral(" randomly selected items being greater than ") + CStr(avgBound)
                + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, z);
        }
    }
    App.answerSt = CStr(answer);
    return true;
}

bool Inv_Lognormal()
{
    platform::Random gen;
    gen.RandomizeSeed();
    setTags("Inv_Lognormal");
    const float mu = single(double(gen.InRange(50, 250)) / 100.0);
    const float sigma = single(double(gen.InRange(10, 300)) / 100.0);
    const int n = int(3.0 + (double(gen.InRange(1, 999)) / 1000.0) * 5.0);

    const Sample smp = drawSample(gen, n, mu, sigma);
    App.File1 = dataList(smp.values);

    const float p = single(RX_Round(double(gen.InRange(1, 999)) / 1000.0, 4));
    App.question = QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  ")
        + CStr(RX_Round(100.0 * double(p), 2)) + QStringLiteral("% is the probability of being less than what value?");

    const double x = std::exp(smp.m - compute_normal(2, double(p)) * smp.s);
    App.answerSt = CStr(x);
    return true;
}

bool Exponential()
{
    platform::Random gen;
    gen.RandomizeSeed();
    float u = single(platform::Rnd());
    setTags("Exponential");

    // A mean that rounds to 0 has no distribution behind it: draw again.
    float mean = single(RX_Round(500.0 * double(u), 2));
    for (int attempt = 1; mean == 0.0f; ++attempt) {
        if (attempt >= kMaxRedraws) {
            mean = 0.01f; // the smallest mean the rounding gives
            break;
        }
        u = single(platform::Rnd());
        mean = single(RX_Round(500.0 * double(u), 2));
    }
    const float root = single(std::pow(double(mean), 0.5));

    float x = 0;
    const double w = platform::Rnd();
    if (w < 0.5) {
        const double r = platform::Rnd();
        x = single(RX_Round(double(mean) + 40.0 * r * double(root), 1));
    } else {
        const double r = platform::Rnd();
        x = single(RX_Round(double(mean) - 40.0 * r * double(root), 1));
        if (double(x) < 0)
            x = single(RX_Round(300.0 * platform::Rnd(), 1));
    }

    App.question = QStringLiteral("Given an exponentially distributed population with a mean of ") + CStr(mean);

    double answer = 0;
    if (double(u) < 0.3333) {
        App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("less than ") + CStr(x) + QStringLiteral("?");
        answer = 1.0 - std::exp(-double(x) / double(mean));
    } else if (double(u) < 0.67) {
        App.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("greater than ") + CStr(x) + QStringLiteral("?");
        answer = std::exp(-double(x) / double(mean));
    } else {
        // The candidate is expected to use the normal approximation here.
        const float v = single(platform::Rnd());
        const int n = int(gen.InRange(50, 150));
        x = single(RX_Round(double(mean) + 3.0 * (platform::Rnd() - 0.5), 1));
        const double root_n = std::pow(double(n), 0.5);
        if (double(v) < 0.6) {
            const double z = double(mean - x) / (double(mean) / root_n); // difference in single precision
            const bool below = double(v) < 0.3;
            App.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + (below ? QStringLiteral(" randomly selected items being less than ")
                         : QStringLiteral(" randomly selected items being greater than "))
                + CStr(x) + QStringLiteral("?");
            answer = below ? compute_normal(1, z) : 1.0 - compute_normal(1, z);
        } else {
            x = single(RX_Round(n * double(mean) + 400.0 * platform::Rnd() - 200.0, 1));
            App.question += QStringLiteral(".  What is the probability of the sum of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(x) + QStringLiteral("?");
            answer = compute_normal(1, (n * double(mean) - double(x)) / (double(mean) * root_n));
        }
    }
    App.answerSt = CStr(answer);
    return true;
}

bool Inv_Exponential()
{
    platform::Random gen;
    gen.RandomizeSeed();
    const float p = thousandth(gen.InRange(1, 999));
    setTags("Inv_Exponential");

    float prob = single(RX_Round(double(p), 4));
    if (double(prob) < 0.01)
        prob = 0.01f;
    const float mean = single(RX_Round(200.0 * double(p), 2));

    App.question = QStringLiteral("Given an exponentially distributed population with a mean of ") + CStr(mean)
        + QStringLiteral(".  ") + CStr(RX_Round(100.0 * double(prob), 2))
        + QStringLiteral("% is the probability of being greater than what value?");

    const double x = -std::log(double(prob)) * double(mean);
    App.answerSt = CStr(x);
    return true;
}

bool Weibull()
{
    platform::Random gen;
    setTags("Weibull");
    gen.RandomizeSeed();

    // Draws of 1 to 10 round the shape to 0, which is no Weibull
    // distribution: draw again.
    qint64 t1 = gen.InRange(1, 999);
    for (int attempt = 1; RX_Round(5.0 * double(thousandth(t1)), 1) == 0.0; ++attempt) {
        if (attempt >= kMaxRedraws) {
            t1 = 11; // the smallest draw with a positive shape
            break;
        }
        t1 = gen.InRange(1, 999);
    }
    const float u1 = thousandth(t1);
    const float u2 = thousandth(gen.InRange(1, 999));

    const float shape = single(RX_Round(5.0 * double(u1), 1));
    const float scale = single(RX_Round(50.0 + 100.0 * double(u1), 1));
    const float a = double(u1) < 0.5 ? single(RX_Round(double(scale) + 40.0 * double(u1), 1))
                                     : single(RX_Round(double(scale) - 40.0 * double(u1), 1));

    App.question = QStringLiteral("What is the probability that a randomly selected item from a population having ");
    App.question += QStringLiteral("a Weibull distribution with a shape parameter of ") + CStr(shape);
    App.question += QStringLiteral(" and a scale parameter of ") + CStr(scale) + QStringLiteral(" has a value ");

    auto survival = [&](float bound) { return std::exp(-std::pow(double(bound) / double(scale), double(shape))); };
    double answer = 0;
    if (double(u2) < 0.3333) {
        App.question += QStringLiteral("less than ") + CStr(a) + QStringLiteral("?");
        answer = 1.0 - survival(a);
    } else if (double(u2) < 0.67) {
        App.question += QStringLiteral("greater than ") + CStr(a) + QStringLiteral("?");
        answer = survival(a);
    } else {
        const float b = single(RX_Round(double(a) + 20.0 * double(u1), 1));
        App.question += QStringLiteral("between ") + CStr(a) + QStringLiteral(" and ") + CStr(b) + QStringLiteral("?");
        answer = survival(a) - survival(b);
    }
    App.answerSt = CStr(answer);
    return true;
}

bool Inv_Weibull()
{
    platform::Random gen;
    gen.RandomizeSeed();
    const float p = thousandth(gen.InRange(1, 999));
    setTags("Inv_Weibull");

    float prob = single(RX_Round(double(p), 4));
    if (double(prob) < 0.01)
        prob = 0.01f;
    if (double(prob) > 0.99)
        prob = 0.99f;
    const float shape = single(RX_Round(1.0 + 4.0 * platform::Rnd(), 2));
    const float scale = single(RX_Round(double(gen.InRange(20, 200)), 2));

    App.question = QStringLiteral("Given a Weibully distributed population with a shape parameter of ") + CStr(shape);
    App.question += QStringLiteral(" and a scale parameter of ") + CStr(scale) + QStringLiteral(".  ");
    App.question += CStr(RX_Round(100.0 * double(prob), 2))
        + QStringLiteral("% is the probability of being greater than what value?");

    const double x = double(scale) * std::pow(-std::log(double(prob)), 1.0 / double(shape));
    App.answerSt = CStr(x);
    return true;
}

} // namespace Continuous_dst
