#include "questions/Robustness.h"

#include "numeric/Utility.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"
#include "questions/Templates.h"

#include <QString>

#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Templates::Template;
using Utility::RX_Round;

namespace Robustness {

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Every drawn value, the bound and both targets are held in single precision.
struct Model {
    QString question;
    QString answer;
    float T = 0;
    float P = 0;
};

Model quadratic()
{
    const float sP = single(RX_Round(0.7 + Rnd(), 2));
    const float sT = single(RX_Round(1.8 + Rnd(), 2));
    const float a = single(RX_Round(15.0 + 50.0 * Rnd(), 1));
    const float b = single(RX_Round(150.0 + 100.0 * Rnd(), 1));
    const float c = single(RX_Round(-5.0 + 4.0 * Rnd(), 1));
    const float d = single(RX_Round(5.0 + 30.0 * Rnd(), 1));
    const float Y = single(std::round(20000.0 + 10000.0 * Rnd()));

    Model m;
    // Where the slope b + 2cP vanishes the spread of P reaches y only in
    // second order; T then sets the mean response a + bP + c(P^2 + sP^2) + dT.
    m.P = single(double(b) / (-2.0 * double(c)));
    const float cs = single(double(c) * std::pow(double(sP), 2));
    const float rest = single(double(Y) - double(cs));
    const float bP = single(double(b) * double(m.P));
    const float abP = single(double(a) + double(bP));
    m.T = single((double(rest) - (double(abP) + double(c) * std::pow(double(m.P), 2))) / double(d));

    m.question = Templates::fill(Template::RobustQuadratic,
        {{QStringLiteral("<<TARGET>>"), CStr(Y)}, {QStringLiteral("<<a>>"), CStr(a)},
            {QStringLiteral("<<b>>"), CStr(b)}, {QStringLiteral("<<c>>"), CStr(c)}, {QStringLiteral("<<d>>"), CStr(d)},
            {QStringLiteral("<<STDp>>"), CStr(sP)}, {QStringLiteral("<<STDt>>"), CStr(sT)}});
    m.answer = QString();
    return m;
}

Model cosine()
{
    const double pi2 = std::pow(kPi, 2);
    float a = 0, b = 0, c = 0, d = 0, sP = 0, sT = 0, Y = 0, upper = 0, T = 0;
    // The first T > 0 at an extreme of the cosine lies below b pi^2, but the
    // bound shown is b pi^2 rounded to one decimal: when the rounding went
    // down that T can lie at or above it (about 5 in 10,000 models), and every
    // later extreme is further out. Such a model is drawn again.
    questions::redraw([&] {
        a = single(RX_Round(200.0 + 200.0 * Rnd(), 1));
        b = single(RX_Round(2.0 + 2.0 * Rnd(), 1));
        c = single(RX_Round(2.0 + 8.0 * Rnd(), 1));
        d = single(RX_Round(50.0 + 100.0 * Rnd(), 1));
        sP = single(RX_Round(0.7 + Rnd(), 2));
        sT = single(RX_Round(1.0 + Rnd(), 2));
        Y = single(std::round(1900.0 + 200.0 * Rnd()));
        upper = single(RX_Round(double(b) * pi2, 1));
        // T_k grows by b pi^2 (at least 19.7) with k and starts above -400:
        // a positive one comes within 21 steps.
        for (int k = 1;; ++k) {
            T = single(double(k) * double(b) * pi2 - double(a));
            platform::desktop().yield();
            if (T > 0)
                break;
        }
        return T < upper;
    });
    // Never drawn a hundred times over; were it, T would still be positive
    // and at an extreme, just beyond the rounded bound.

    Model m;
    m.T = T;
    const double theta = double(single(double(T) + double(a))) / (kPi * double(b));
    const double C = std::cos(theta); // +1 or -1 up to rounding
    // The second-order shift of the mean by the spread of T.
    const float v = single(-double(d) * C / (pi2 * std::pow(double(b), 2)) * std::pow(double(sT), 2) * 0.5);
    m.P = single((double(single(double(Y) - double(v))) - double(d) * C) / double(c));

    m.question = Templates::fill(Template::RobustCosine,
        {{QStringLiteral("<<TARGET>>"), CStr(Y)}, {QStringLiteral("<<upper>>"), CStr(upper)},
            {QStringLiteral("<<a>>"), CStr(a)}, {QStringLiteral("<<b>>"), CStr(b)}, {QStringLiteral("<<c>>"), CStr(c)},
            {QStringLiteral("<<d>>"), CStr(d)}, {QStringLiteral("<<STDp>>"), CStr(sP)},
            {QStringLiteral("<<STDt>>"), CStr(sT)}});
    m.answer = CStr(0.0f);
    return m;
}

} // namespace

bool RobustnessQuestion()
{
    questions::Question kit(QStringLiteral("Robust"), QStringLiteral("Robust"), questions::noList, questions::noList);
    const Model m = double(single(Rnd())) < 0.5 ? quadratic() : cosine();

    // A whole template: the builder stores it without the RTF wrapper.
    kit.q.question = m.question;
    kit.q.AnswCorr1 = CStr(m.T);
    kit.q.AnswCorr2 = CStr(m.P);
    return kit.finish(m.answer);
}

} // namespace Robustness
