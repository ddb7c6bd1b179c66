#include "questions/Tolerance.h"

#include "numeric/RootSearch.h"
#include "numeric/Utility.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"
#include "questions/Templates.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Templates::Template;
using Utility::RX_Round;

namespace Tolerance {

namespace {

// The capability every input and the output must reach; input limits lie
// 3C standard deviations from the nominal value.
constexpr double kC = 1.33;
constexpr double kPi = 3.14159265358979;
// Where the scan of the lognormal fit starts; its step is a tenth of it.
constexpr double kScanStart = 0.0001;

// A whole-number draw, widened. It comes from the program's shared generator
// object, never reseeded, not from the question's own.
double IR(qint64 lo, qint64 hi) { return double(platform::systemRandom().InRange(lo, hi)); }

struct Built {
    QString question;
    float limit = 0;
    double deviation = 0;
};

// The asked limit, 3C standard deviations from the nominal value, and the
// allowed deviation of half a standard deviation.
void answer(Built& out, float nominal, double sigma, bool lower)
{
    const double x = double(nominal);
    out.limit = single(lower ? x - 3.0 * kC * sigma : x + 3.0 * kC * sigma);
    out.deviation = sigma / 2.0;
}

// The variance of a lognormal output with mean m whose upper capability
// against U is C: only the upper limit enters the fit.
double lognormalVariance(float m, float U)
{
    const double x2 = LognormalUpperBracket(kC, double(m), double(U), kScanStart);
    const double s = REALROOT(kScanStart, x2, 0.00001, 5000, kC, double(m), double(U));
    const double mu = std::log(double(m)) - std::pow(s, 2) / 2.0;
    return std::exp(2.0 * mu + std::pow(s, 2)) * (std::exp(std::pow(s, 2)) - 1.0);
}

double sigmaFor(double share, double slope) { return std::sqrt(share / std::pow(slope, 2)); }

Built beam()
{
    const float P = single(RX_Round(97.0 + IR(0, 1000) / 100.0, 1));
    const float L = single(RX_Round(19.7 + IR(0, 600) / 100.0, 1));
    const float E = single(200000.0 + IR(0, 400));
    const float w = single(RX_Round(0.47 + Rnd() * 6.0 / 8.0, 2));
    const float h = single(RX_Round(0.78 + Rnd() / 5.0, 2));
    const double p = P, l = L, e = E, wd = w, hd = h;
    const float D = single(p * std::pow(l, 3) / (3.0 * e * wd * std::pow(hd, 3) / 12.0));

    const float delta = single(RX_Round(2.0 + Rnd(), 1));
    const float lower = single(RX_Round(double(D - delta), 2)); // difference in single precision
    const float upper = single(RX_Round(double(D + delta), 2));
    const bool askLower = Rnd() < 0.25;
    const float x = single(Rnd());
    const QString parameter = double(x) < 0.333 ? QStringLiteral("E")
        : double(x) < 0.667                     ? QStringLiteral("w")
                                                : QStringLiteral("h");

    Built out;
    out.question = Templates::fill(Template::ToleranceBeam,
        {{QStringLiteral("<<P>>"), CStr(P)}, {QStringLiteral("<<L>>"), CStr(L)}, {QStringLiteral("<<E>>"), CStr(E)},
            {QStringLiteral("<<w>>"), CStr(w)}, {QStringLiteral("<<h>>"), CStr(h)},
            {QStringLiteral("<<Lower>>"), CStr(lower)}, {QStringLiteral("<<Upper>>"), CStr(upper)},
            {QStringLiteral("<<lowerP>>"), askLower ? QStringLiteral("lower") : QStringLiteral("upper")},
            {QStringLiteral("<<parameter>>"), parameter}});

    // Five inputs share the variance, though only three can be asked.
    const double share = lognormalVariance(D, upper) / 5.0;
    if (parameter == QLatin1String("E"))
        answer(out, E, sigmaFor(share, -4.0 * p * std::pow(l, 3) / (std::pow(e, 2) * wd * std::pow(hd, 3))), askLower);
    else if (parameter == QLatin1String("w"))
        answer(out, w, sigmaFor(share, -4.0 * p * std::pow(l, 3) / (e * std::pow(wd, 2) * std::pow(hd, 3))), askLower);
    else
        answer(out, h, sigmaFor(share, -12.0 * p * std::pow(l, 3) / (e * wd * std::pow(hd, 4))), askLower);
    return out;
}

Built shaft()
{
    const float T = single(std::round(2900.0 + IR(0, 200)));
    const float L = single(std::round(1400.0 + IR(0, 20)));
    const float G = single(900000.0 + IR(0, 10000));
    const float r = single(RX_Round(3.9 + 2.0 * Rnd(), 1));
    const double t = T, l = L, g = G, rd = r;
    const float U = single(std::pow(t, 2) * l / (2.0 * g * (kPi * std::pow(rd, 4) / 2.0)));

    const float delta = single(IR(200, 400) / 1000.0);
    const float lower = single(RX_Round(double(U - delta), 4));
    const float upper = single(RX_Round(double(U + delta), 4));
    const bool askLower = Rnd() < 0.5;
    const float x = single(Rnd());
    const QString parameter = double(x) < 0.333 ? QStringLiteral("T")
        : double(x) < 0.667                     ? QStringLiteral("L")
                                                : QStringLiteral("r");

    Built out;
    out.question = Templates::fill(Template::ToleranceShaft,
        {{QStringLiteral("<<T>>"), CStr(T)}, {QStringLiteral("<<L>>"), CStr(L)}, {QStringLiteral("<<G>>"), CStr(G)},
            {QStringLiteral("<<r>>"), CStr(r)}, {QStringLiteral("<<Lower>>"), CStr(lower)},
            {QStringLiteral("<<Upper>>"), CStr(upper)},
            {QStringLiteral("<<lowerP>>"), askLower ? QStringLiteral("lower") : QStringLiteral("upper")},
            {QStringLiteral("<<parameter>>"), parameter}});

    // A normal output centred between its limits; four inputs share it.
    const double sigmaU = double(upper - lower) / (6.0 * kC);
    const double share = std::pow(sigmaU, 2) / 4.0;
    if (parameter == QLatin1String("T"))
        answer(out, T, sigmaFor(share, 2.0 * t * l / (kPi * g * std::pow(rd, 4))), askLower);
    else if (parameter == QLatin1String("L"))
        answer(out, L, sigmaFor(share, std::pow(t, 2) / (kPi * g * std::pow(rd, 4))), askLower);
    else
        answer(out, r, sigmaFor(share, -4.0 * std::pow(t, 2) * l / (kPi * g * std::pow(rd, 5))), askLower);
    return out;
}

Built circuit()
{
    const float V = single(RX_Round(11.5 + IR(0, 100) / 100.0, 2));
    const float R = single(RX_Round(2.75 + IR(0, 50) / 100.0, 2));
    const double v = V, rd = R;
    const float P = single(std::pow(v, 2) / rd);

    const float delta = single(RX_Round(IR(50, 90) / 10.0, 2));
    const float lower = single(RX_Round(double(P - delta), 2));
    const float upper = single(RX_Round(double(P + delta), 2));
    const bool askLower = Rnd() < 0.5;
    const float x = single(Rnd());
    const bool askV = double(x) < 0.5;

    Built out;
    out.question = Templates::fill(Template::ToleranceCircuit,
        {{QStringLiteral("<<V>>"), CStr(V)}, {QStringLiteral("<<R>>"), CStr(R)},
            {QStringLiteral("<<PL>>"), CStr(lower)}, {QStringLiteral("<<PU>>"), CStr(upper)},
            {QStringLiteral("<<LorU>>"), askLower ? QStringLiteral("lower") : QStringLiteral("upper")},
            {QStringLiteral("<<VorR>>"), askV ? QStringLiteral("V") : QStringLiteral("R")}});

    const double share = lognormalVariance(P, upper) / 2.0;
    if (askV)
        answer(out, V, sigmaFor(share, 2.0 * v / rd), askLower);
    else
        answer(out, R, sigmaFor(share, -std::pow(v, 2) / std::pow(rd, 2)), askLower);
    return out;
}

} // namespace

bool ToleranceQuestion()
{
    questions::SharedDrawQuestion kit(
        QStringLiteral("Tolerance"), QStringLiteral("Tolerance"), questions::noList, questions::noList);
    const float u = single(Rnd());
    const Built b = double(u) < 0.5 ? beam() : double(u) < 0.75 ? shaft() : circuit();

    kit.q.AnswCorr1 = CStr(b.limit);
    kit.q.AnswCorr2 = CStr(b.deviation);
    // A whole template: the builder stores it without the RTF wrapper.
    kit.q.question = b.question;
    return kit.finish(CStr(b.limit));
}

double USERFUNC(double s, double C, double m, double U)
{
    const double mu = std::log(m) - std::pow(s, 2) / 2.0;
    return 3.0 * C - (std::log(U) - mu) / s;
}

double LognormalUpperBracket(double C, double m, double U, double start)
{
    const double step = start / 10.0;
    float x = single(start);
    double g = USERFUNC(double(x), C, m, U);
    const bool negative = g < 0;
    // Without a root the sign never changes: the step count ends the scan,
    // and so does a grid too coarse in single precision to take the step.
    for (qint64 i = 0; i < kMaxScanSteps && (negative ? g < 0 : g > 0); ++i) {
        const float next = single(double(x) + step);
        if (next == x)
            break;
        x = next;
        g = USERFUNC(double(x), C, m, U);
        platform::desktop().yield();
    }
    return double(x);
}

double REALROOT(double x1, double x2, double tol, qint32 maxIter, double C, double m, double U)
{
    return RootSearch::brent([&](double s) { return USERFUNC(s, C, m, U); }, x1, x2, tol,
        std::min(maxIter, kMaxRootPasses), RootSearch::StepBound::Larger, [] { platform::desktop().yield(); });
}

} // namespace Tolerance
