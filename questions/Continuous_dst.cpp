/*
 * Generates probability questions on four continuous distributions, each in a forward form asking
 * for a probability and an inverse form asking for the value at a given probability. Every
 * generator opens a Question kit tagged Continuous and draws its parameters. It rounds what the
 * question shows to single precision, writes the question text, and passes the answer, computed in
 * double, to kit.finish. The two lognormal generators share drawSample, and their answers come
 * from the statistics of the listed data rather than from the parameters used to draw it.
 */
#include "questions/Continuous_dst.h"

#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

using platform::CStr;
using questions::noList;
using questions::Question;
using questions::single;
using Utility::compute_normal;
using Utility::RX_Round;

namespace Continuous_dst {

namespace {

// This is 2π, used by both Box-Muller transforms below.
constexpr double kTwoPi = 6.28318530717958;

// Values the question shows are held in single precision; products and
// answers are formed in double from the widened values.

QString tag() { return QStringLiteral("Continuous"); }

// Box-Muller deviate from one uniform used in both factors.
double oneUniformDeviate(float u) { return std::cos(kTwoPi * double(u)) * std::pow(-2.0 * std::log(double(u)), 0.5); }

// A sample of lognormal values as the data list shows them, with its
// statistics. The statistics are taken in double precision from the shown
// values with a two-pass variance: single-precision running sums cancel to
// nonsense (or a negative variance) when the values agree to a few digits.
struct Sample {
    // Floats as the data list shows them, each at two decimals or 0.001.
    std::vector<float> values;
    double m = 0; // mean of ln v
    double s = 0; // sample standard deviation of ln v
    // Mean of the shown values; the average questions use it together with sx.
    double xbar = 0;
    double sx = 0;
};

// Two whole draws from 1 to 999, divided by 1000, keep both uniforms strictly between 0 and 1, so
// the logarithm is finite and z stays within about ±3.72. The value is exp(z·sigma + mu) at two
// decimals; anything below 0.001 is lifted to 0.001 so the logarithms in drawSample are defined.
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

// Draws n values; a list whose values all read the same has no spread and
// no answer, so it is drawn again.
Sample drawSample(platform::Random& gen, int n, float mu, float sigma)
{
    Sample smp;
    std::vector<double> shown;
    // Each try refills both vectors. shown holds each value read back from its text, so the spread
    // test and the statistics see exactly what the candidate reads.
    const bool spread = questions::redraw([&] {
        smp.values.clear();
        shown.clear();
        for (int i = 0; i < n; ++i) {
            smp.values.push_back(drawLognormalValue(gen, mu, sigma));
            shown.push_back(platform::CDbl(CStr(smp.values.back())));
        }
        return !Stats::allEqual(shown);
    });
    if (!spread) {
        // Practically unreachable; keeps the loop bounded.
        smp.values.back() = single(RX_Round(double(smp.values.back()) + 0.01, 2));
        shown.back() = platform::CDbl(CStr(smp.values.back()));
    }
    std::vector<double> logs;
    // Every shown value is at least 0.001, so each logarithm is finite.
    for (double v : shown)
        logs.push_back(std::log(v));
    smp.m = Stats::mean(logs);
    smp.s = Stats::sampleSd(logs);
    smp.xbar = Stats::mean(shown);
    smp.sx = Stats::sampleSd(shown);
    return smp;
}

} // namespace

// A single uniform u1 sets the deviate z, and through it mu and sigma; it also sets the bound and
// chooses between the single-item and n-item forms, while u2 only splits the n-item forms. For u1
// = 0.25, z is about 0, so mu = 400 and sigma = 30, spread is 7.5 and the bound is 422.5. The
// question then asks for less than 422.5, with a standardized value of -0.75.
bool Normal()
{
    Question kit(tag(), QStringLiteral("Normal"), noList, noList);
    auto& gen = kit.gen;
    auto& q = kit.q;
    const float u1 = kit.uniformSingle();
    const float u2 = kit.uniformSingle();

    const double z = oneUniformDeviate(u1);
    const float mu = single(RX_Round(double(single(400.0 + 50.0 * z)), 2));
    const float sigma = single(RX_Round(double(single(30.0 + 5.0 * z)), 2));
    const float spread = u1 * sigma; // formed in single precision
    // A u1 below 0.5 puts the bound 3·spread above the mean, otherwise below it. So the less-than
    // case always has it above, and the n-item cases always have it below.
    const float bound = double(u1) < 0.5 ? single(RX_Round(double(mu) + 3.0 * double(spread), 1))
                                         : single(RX_Round(double(mu) - 3.0 * double(spread), 1));

    q.question = QStringLiteral("Given a normally distributed population with a mean of ") + CStr(mu)
        + QStringLiteral(" and a standard deviation of ") + CStr(sigma);

    // The standardized value is formed as mean minus bound in every branch and goes to
    // compute_normal mode 1 unchanged.
    const double distance = double(mu - bound); // difference in single precision
    double answer = 0;
    if (double(u1) < 0.3333) {
        q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("less than ") + CStr(bound) + QStringLiteral("?");
        answer = compute_normal(1, distance / double(sigma));
    } else if (double(u1) < 0.67) {
        q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("greater than ") + CStr(bound) + QStringLiteral("?");
        answer = 1.0 - compute_normal(1, distance / double(sigma));
    } else {
        const int n = int(gen.InRange(2, 12));
        // The average has standard error sigma/√n; the sum has mean n·mu and standard deviation
        // sigma·√n.
        const double root = std::pow(double(n), 0.5);
        if (double(u2) < 0.3) {
            q.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(bound) + QStringLiteral("?");
            answer = compute_normal(1, distance / (double(sigma) / root));
        } else if (double(u2) < 0.6) {
            q.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + QStringLiteral(" randomly selected items being greater than ") + CStr(bound) + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, distance / (double(sigma) / root));
        } else {
            // With u1 at least 0.67 here, 400·u1 - 200 is at least 68, so the sum bound lies above
            // n·mu.
            const float sumBound = single(RX_Round(double(mu) * n + 400.0 * double(u1) - 200.0, 1));
            q.question += QStringLiteral(".  What is the probability of the sum of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(sumBound) + QStringLiteral("?");
            answer = compute_normal(1, (n * double(mu) - double(sumBound)) / (double(sigma) * root));
        }
    }
    return kit.finish(answer);
}

// One uniform u sets p, mu = 500·u, and sigma through the deviate of u, so the three move
// together. For u = 0.25, p is 0.25, mu 125 and sigma 30, and the question shows 25%.
bool Inv_Normal()
{
    Question kit(tag(), QStringLiteral("Inv_Normal"), noList, noList);
    auto& q = kit.q;
    const float u = kit.uniformSingle();

    const float p = single(RX_Round(double(u), 4));
    const float mu = single(RX_Round(500.0 * double(u), 2));
    const float sigma = single(RX_Round(30.0 + 5.0 * oneUniformDeviate(u), 2));

    q.question = QStringLiteral("Given a normally distributed population with a mean of ") + CStr(mu)
        + QStringLiteral(" and a standard deviation of ") + CStr(sigma) + QStringLiteral(".  ")
        + CStr(RX_Round(100.0 * double(p), 2)) + QStringLiteral("% is the probability of being less than what value?");

    // The answer is mu minus sigma times compute_normal mode 2 of p.
    const double x = double(mu) - compute_normal(2, double(p)) * double(sigma);
    return kit.finish(x);
}

// mu and sigma only shape the drawn data. The answers use the sample log mean m and log deviation
// s, or the plain mean and deviation for the average form. A sigma near 0 gives equal values,
// which the redraw in drawSample covers.
bool Lognormal()
{
    Question kit(tag(), QStringLiteral("Lognormal"), noList, noList);
    auto& gen = kit.gen;
    auto& q = kit.q;
    const float u1 = kit.uniformSingle();
    const float u2 = kit.uniformSingle();
    const float mu = single(0.5 + 2.0 * kit.uniformDouble());
    const float sigma = single(3.0 * kit.uniformDouble());
    const int n = int(gen.InRange(3, 8));

    const Sample smp = drawSample(gen, n, mu, sigma);
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), smp.values);

    const double k5 = kit.uniformDouble();
    // The bound is exp(mu ± k5) at one decimal; a u1 below 0.5 puts it above e^mu, otherwise
    // below.
    const float bound = double(u1) < 0.5 ? single(RX_Round(std::exp(double(mu) + k5), 1))
                                         : single(RX_Round(std::exp(double(mu) - k5), 1));

    q.question = QStringLiteral("Given that the data below was randomly selected from a lognormal distribution");

    double answer = 0;
    if (double(u1) < 0.67) {
        // z is the log-scale distance m - ln(bound) in units of s, with the same sign convention
        // as Normal.
        const double z = (smp.m - std::log(double(bound))) / smp.s;
        if (double(u1) < 0.3333) {
            q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
                + QStringLiteral("less than ") + CStr(bound) + QStringLiteral("?");
            answer = compute_normal(1, z);
        } else {
            q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
                + QStringLiteral(" greater than ") + CStr(bound) + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, z);
        }
    } else {
        // The group size is 30 plus a draw from 2 to 12, and the average is standardized with the
        // standard error sx/√groupSize.
        const int groupSize = 30 + int(gen.InRange(2, 12));
        const double k6 = kit.uniformDouble();
        const double e = smp.sx / std::pow(double(groupSize), 0.5);
        // A k6 from 0 to 1 places the bound anywhere from two standard errors below xbar to two
        // above, before rounding to one decimal.
        const float avgBound = single(RX_Round((smp.xbar - 2.0 * e) + 4.0 * k6 * e, 1));
        const double z = (smp.xbar - double(avgBound)) / e;
        if (double(u2) < 0.5) {
            q.question += QStringLiteral(".  What is the probability of the average of ") + CStr(groupSize)
                + QStringLiteral(" randomly selected items being less than ") + CStr(avgBound) + QStringLiteral("?");
            answer = compute_normal(1, z);
        } else {
            q.question += QStringLiteral(".  What is the probability of the average of ") + CStr(groupSize)
                + QStringLiteral(" randomly selected items being greater than ") + CStr(avgBound) + QStringLiteral("?");
            answer = 1.0 - compute_normal(1, z);
        }
    }
    return kit.finish(answer);
}

// mu ranges from 0.50 to 2.50 and sigma from 0.10 to 3.00 in hundredths. n = int(3 + 5u) gives 3
// to 7 values for u below 1.
bool Inv_Lognormal()
{
    Question kit(tag(), QStringLiteral("Inv_Lognormal"), noList, noList);
    auto& gen = kit.gen;
    auto& q = kit.q;
    const float mu = single(double(gen.InRange(50, 250)) / 100.0);
    const float sigma = single(double(gen.InRange(10, 300)) / 100.0);
    const int n = int(3.0 + kit.uniformDouble() * 5.0);

    const Sample smp = drawSample(gen, n, mu, sigma);
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), smp.values);

    const float p = single(RX_Round(kit.uniformDouble(), 4));
    q.question = QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  ")
        + CStr(RX_Round(100.0 * double(p), 2)) + QStringLiteral("% is the probability of being less than what value?");

    // The value comes from the sample log statistics, exp(m - compute_normal(2, p)·s), the
    // lognormal counterpart of Inv_Normal.
    const double x = std::exp(smp.m - compute_normal(2, double(p)) * smp.s);
    return kit.finish(x);
}

// The first draw u fixes both the mean (500·u at two decimals) and, later, which form is asked.
// The bound x starts as mean ± 40·r·√mean; for mean 100 and r = 0.5 that is 300 or -100, and a
// negative bound is replaced by a fresh value from 0 to 300.
bool Exponential()
{
    Question kit(tag(), QStringLiteral("Exponential"), noList, noList);
    auto& gen = kit.gen;
    auto& q = kit.q;
    // A mean that rounds to 0 has no distribution behind it: draw again.
    float u = 0;
    float mean = 0;
    if (!questions::redraw([&] {
            u = single(platform::Rnd());
            mean = single(RX_Round(500.0 * double(u), 2));
            return mean != 0.0f;
        }))
        mean = 0.01f; // the smallest mean the rounding gives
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

    q.question = QStringLiteral("Given an exponentially distributed population with a mean of ") + CStr(mean);

    double answer = 0;
    // P(X < x) = 1 - e^(-x/mean) and P(X > x) = e^(-x/mean). For mean 100 and x 300, the
    // greater-than answer is e^-3, about 0.0498.
    if (double(u) < 0.3333) {
        q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("less than ") + CStr(x) + QStringLiteral("?");
        answer = 1.0 - std::exp(-double(x) / double(mean));
    } else if (double(u) < 0.67) {
        q.question += QStringLiteral(".  What is the probability of a randomly selected item having a value ")
            + QStringLiteral("greater than ") + CStr(x) + QStringLiteral("?");
        answer = std::exp(-double(x) / double(mean));
    } else {
        // The candidate is expected to use the normal approximation here.
        const float v = single(platform::Rnd());
        const int n = int(gen.InRange(50, 150));
        // For the average, x lies within 1.5 of the mean. The standard error is mean/√n because
        // the standard deviation of an exponential equals its mean.
        x = single(RX_Round(double(mean) + 3.0 * (platform::Rnd() - 0.5), 1));
        const double root_n = std::pow(double(n), 0.5);
        if (double(v) < 0.6) {
            const double z = double(mean - x) / (double(mean) / root_n); // difference in single precision
            // A v below 0.3 asks for less than, 0.3 up to 0.6 asks for greater than, and the rest
            // asks about the sum.
            const bool below = double(v) < 0.3;
            q.question += QStringLiteral(".  What is the probability of the average of ") + CStr(n)
                + (below ? QStringLiteral(" randomly selected items being less than ")
                         : QStringLiteral(" randomly selected items being greater than "))
                + CStr(x) + QStringLiteral("?");
            answer = below ? compute_normal(1, z) : 1.0 - compute_normal(1, z);
        } else {
            // The sum bound replaces x with n·mean plus a shift of up to ±200; its standard
            // deviation is mean·√n.
            x = single(RX_Round(n * double(mean) + 400.0 * platform::Rnd() - 200.0, 1));
            q.question += QStringLiteral(".  What is the probability of the sum of ") + CStr(n)
                + QStringLiteral(" randomly selected items being less than ") + CStr(x) + QStringLiteral("?");
            answer = compute_normal(1, (n * double(mean) - double(x)) / (double(mean) * root_n));
        }
    }
    return kit.finish(answer);
}

bool Inv_Exponential()
{
    Question kit(tag(), QStringLiteral("Inv_Exponential"), noList, noList);
    auto& q = kit.q;
    const float p = kit.uniformSingle();

    // Lifting prob to 0.01 keeps the logarithm below finite. mean stays 200·p, taken from the
    // unclamped draw.
    float prob = single(RX_Round(double(p), 4));
    if (double(prob) < 0.01)
        prob = 0.01f;
    const float mean = single(RX_Round(200.0 * double(p), 2));

    q.question = QStringLiteral("Given an exponentially distributed population with a mean of ") + CStr(mean)
        + QStringLiteral(".  ") + CStr(RX_Round(100.0 * double(prob), 2))
        + QStringLiteral("% is the probability of being greater than what value?");

    // The value exceeded with probability prob solves e^(-x/mean) = prob. For p = 0.5, mean is 100
    // and x is 100·ln 2, about 69.31.
    const double x = -std::log(double(prob)) * double(mean);
    return kit.finish(x);
}

bool Weibull()
{
    Question kit(tag(), QStringLiteral("Weibull"), noList, noList);
    auto& q = kit.q;

    // Draws of 1 to 10 round the shape to 0, which is no Weibull
    // distribution: draw again.
    float u1 = 0;
    if (!questions::redraw([&] {
            u1 = kit.uniformSingle();
            return RX_Round(5.0 * double(u1), 1) != 0.0;
        }))
        u1 = 0.011f; // the smallest draw with a positive shape
    const float u2 = kit.uniformSingle();

    // u1 sets the shape, the scale and the bound a = scale ± 40·u1; for u1 of 0.5 or more, a = 50
    // + 60·u1, which is positive. For u1 = 0.4: shape 2.0, scale 90.0, a 106.0, and survival(a) =
    // exp(-(106/90)²), about 0.25.
    const float shape = single(RX_Round(5.0 * double(u1), 1));
    const float scale = single(RX_Round(50.0 + 100.0 * double(u1), 1));
    const float a = double(u1) < 0.5 ? single(RX_Round(double(scale) + 40.0 * double(u1), 1))
                                     : single(RX_Round(double(scale) - 40.0 * double(u1), 1));

    q.question = QStringLiteral("What is the probability that a randomly selected item from a population having ");
    q.question += QStringLiteral("a Weibull distribution with a shape parameter of ") + CStr(shape);
    q.question += QStringLiteral(" and a scale parameter of ") + CStr(scale) + QStringLiteral(" has a value ");

    // survival is the Weibull survival function exp(-(t/scale)^shape). The three forms use 1 -
    // S(a), S(a) and S(a) - S(b).
    auto survival = [&](float bound) { return std::exp(-std::pow(double(bound) / double(scale), double(shape))); };
    double answer = 0;
    if (double(u2) < 0.3333) {
        q.question += QStringLiteral("less than ") + CStr(a) + QStringLiteral("?");
        answer = 1.0 - survival(a);
    } else if (double(u2) < 0.67) {
        q.question += QStringLiteral("greater than ") + CStr(a) + QStringLiteral("?");
        answer = survival(a);
    } else {
        // b = a + 20·u1 is not below a for a nonnegative u1, so S(a) - S(b) is not negative.
        const float b = single(RX_Round(double(a) + 20.0 * double(u1), 1));
        q.question += QStringLiteral("between ") + CStr(a) + QStringLiteral(" and ") + CStr(b) + QStringLiteral("?");
        answer = survival(a) - survival(b);
    }
    return kit.finish(answer);
}

bool Inv_Weibull()
{
    Question kit(tag(), QStringLiteral("Inv_Weibull"), noList, noList);
    auto& gen = kit.gen;
    auto& q = kit.q;
    const float p = kit.uniformSingle();

    // Clamping prob to 0.01..0.99 keeps -ln(prob) finite and positive.
    float prob = single(RX_Round(double(p), 4));
    if (double(prob) < 0.01)
        prob = 0.01f;
    if (double(prob) > 0.99)
        prob = 0.99f;
    const float shape = single(RX_Round(1.0 + 4.0 * platform::Rnd(), 2));
    const float scale = single(RX_Round(double(gen.InRange(20, 200)), 2));

    q.question = QStringLiteral("Given a Weibully distributed population with a shape parameter of ") + CStr(shape);
    q.question += QStringLiteral(" and a scale parameter of ") + CStr(scale) + QStringLiteral(".  ");
    q.question += CStr(RX_Round(100.0 * double(prob), 2))
        + QStringLiteral("% is the probability of being greater than what value?");

    // The value exceeded with probability prob inverts the survival function: scale·(-ln
    // prob)^(1/shape). For prob 0.5, shape 2 and scale 100, that is 100·√(ln 2), about 83.26.
    const double x = double(scale) * std::pow(-std::log(double(prob)), 1.0 / double(shape));
    return kit.finish(x);
}

} // namespace Continuous_dst
