#include "questions/Simulation.h"

#include "numeric/Utility.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/CurrentQuestion.h"
#include "questions/GeneratorKit.h"
#include "questions/Templates.h"

#include <QString>

#include <algorithm>
#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Templates::Template;
using Utility::RX_Round;

namespace Simulation {

namespace {

constexpr double kTwoPi = 6.28318530717958;

// Box-Muller from two fresh draws; 9e-08 keeps the logarithm finite at 0.
// Above 1 - 9e-08 the same offset would make the root's argument negative
// (no number): that pair is drawn again.
double normal()
{
    double z = 0;
    questions::redraw([&] {
        const double u1 = Rnd();
        const double u2 = Rnd();
        const double l = std::log(u2 + 9e-08);
        if (l > 0)
            return false;
        z = std::cos(kTwoPi * u1) * std::pow(-2.0 * l, 0.5);
        return true;
    });
    return z; // 0 after a hundred rejected pairs, which never come
}

QString power(qint64 passes, qint64& count)
{
    const float Vm = single(RX_Round(8.0 + 10.0 * Rnd(), 1));
    const float Vs = single(RX_Round(1.0 + Rnd(), 1));
    const float R1l = single(RX_Round(3.0 + Rnd(), 1));
    const float R1u = single(RX_Round(double(R1l) + 1.0 + Rnd(), 1));
    const float R2l = single(RX_Round(3.0 + Rnd(), 1));
    const float R2u = single(RX_Round(double(R2l) + 1.0 + Rnd(), 1));
    // The power 0.2 standard deviations above the mean voltage with both
    // resistances at their lower ends.
    const float target
        = single(RX_Round(std::pow(double(Vm) + 0.2 * double(Vs), 2) / double(single(double(R1l) + double(R2l))), 1));

    const QString question = Templates::fill(Template::SimulationPower,
        {{QStringLiteral("<<Vm>>"), CStr(Vm)}, {QStringLiteral("<<Vs>>"), CStr(Vs)},
            {QStringLiteral("<<R1l>>"), CStr(R1l)}, {QStringLiteral("<<R1u>>"), CStr(R1u)},
            {QStringLiteral("<<R2l>>"), CStr(R2l)}, {QStringLiteral("<<R2u>>"), CStr(R2u)},
            {QStringLiteral("<<target>>"), CStr(target)}});

    const float w1 = single(double(R1u) - double(R1l));
    const float w2 = single(double(R2u) - double(R2l));
    platform::Desktop& desktop = platform::desktop();
    count = 0;
    for (qint64 j = 0; j < passes; ++j) {
        const float V = single(double(Vs) * normal() + double(Vm));
        const float R1 = single(double(R1l) + double(w1) * Rnd());
        const float R2 = single(double(R2l) + double(w2) * Rnd());
        const float P = single(double(V) * double(V) / double(single(double(R1) + double(R2))));
        if (P > target)
            ++count;
        desktop.yield();
    }
    return question;
}

QString velocity(qint64 passes, qint64& count)
{
    const float Vm = single(RX_Round(20.0 + 1.0 * normal(), 1));
    const float Upper = single(RX_Round(double(Vm) - 5.0 * Rnd(), 1));
    // A standard deviation of 0.0 or below (a draw 4.75 below the mean) has
    // no spread to simulate: it is drawn again.
    float Vs = 0.1f;
    questions::redraw([&] {
        Vs = single(RX_Round(1.0 + 0.2 * normal(), 1));
        return Vs > 0;
    });
    if (!(Vs > 0))
        Vs = 0.1f; // after a hundred such draws, which never come
    const float Km = single(RX_Round(1.8 + 0.2 * Rnd(), 2));
    const float Ks = single(RX_Round(0.2 * Rnd(), 2) + 0.01);

    const QString question = Templates::fill(Template::SimulationVelocity,
        {{QStringLiteral("<<Upper>>"), CStr(Upper)}, {QStringLiteral("<<Vm>>"), CStr(Vm)},
            {QStringLiteral("<<Vs>>"), CStr(Vs)}, {QStringLiteral("<<Km>>"), CStr(Km)},
            {QStringLiteral("<<Ks>>"), CStr(Ks)}});

    platform::Desktop& desktop = platform::desktop();
    count = 0;
    for (qint64 j = 0; j < passes; ++j) {
        const float v0 = single(double(Vs) * normal() + double(Vm));
        const float k = single(double(Ks) * normal() + double(Km));
        const float v = single(double(v0) * std::exp(-0.1 * double(k)));
        if (v > Upper)
            ++count;
        desktop.yield();
    }
    return question;
}

} // namespace

bool SimulationQuestion() { return SimulationQuestion(kPasses); }

bool SimulationQuestion(qint64 passes)
{
    passes = std::max<qint64>(passes, 1);
    questions::Question kit(
        QStringLiteral("COMRNvar"), QStringLiteral("COMRNvar"), questions::noList, questions::noList);
    qint64 count = 0;
    const QString question = double(single(Rnd())) < 0.5 ? power(passes, count) : velocity(passes, count);

    // A whole template: the builder stores it without the RTF wrapper.
    kit.q.question = question;
    kit.finish(double(count) / double(passes));
    return false; // no caller reads it
}

} // namespace Simulation
