/*
 * Builds the discrete-distribution questions (binomial, hypergeometric, geometric, Poisson), all
 * under the "Discrete" tag, each with its own subcategory. Each generator draws its numbers
 * through a questions::Question kit, writes the question text into kit.q and passes one
 * probability to kit.finish. Binomial and hypergeometric share drawEventKind and eventAnswer,
 * which turn a randomly chosen event (exactly, below, up to, from, above x) into sums of a
 * probability-mass lambda; geometric and Poisson compute their answer in closed form.
 */
#include "questions/Discrete_dst.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>

using platform::CStr;
using platform::Trim;
using questions::noList;
using questions::Question;
using questions::single;
using Utility::n_choose_x;
using Utility::RX_Round;

namespace Discrete_dst {

namespace {

QString tag() { return QStringLiteral("Discrete"); }

enum class Event { Exactly, Less, AtMost, AtLeast, More };

struct EventKind {
    Event event;
    QString text; // ends in one blank
};

// Exactly one third of the draws ask for one value, the rest for a tail.
EventKind drawEventKind(Question& kit)
{
    // The first draw is single precision; only a tail event takes a second, double draw to choose
    // strict or inclusive, so an "exactly" question consumes one draw fewer.
    const float v = kit.uniformSingle();
    if (double(v) < 0.3333)
        return {Event::Exactly, QStringLiteral("exactly ")};
    const bool lower = double(v) < 0.67;
    const double w = kit.uniformDouble();
    if (lower)
        return w < 0.5 ? EventKind{Event::Less, QStringLiteral("less than ")}
                       : EventKind{Event::AtMost, QStringLiteral("less than or equal to ")};
    return w < 0.5 ? EventKind{Event::More, QStringLiteral("more than ")}
                   : EventKind{Event::AtLeast, QStringLiteral("more than or equal to ")};
}

// P(0) + ... + P(m) in single precision, so a cumulative answer carries
// about seven digits; 0 for m < 0.
template <class Pmf>
double cumulative(Pmf pmf, qint64 m)
{
    questions::SingleSum s;
    for (qint64 j = 0; j <= m; ++j)
        s.add(pmf(j));
    return s.value();
}

// The answer of the event about x. A "more" answer can come out a hair below
// 0 when the single-precision sum of every possible value passes 1; it is
// kept as it is, since it is still marked right against 0.
template <class Pmf>
double eventAnswer(Event e, Pmf pmf, qint64 x)
{
    switch (e) {
    case Event::Exactly:
        return pmf(x);
    // For x = 3, "less than" sums P(0)..P(2) and "at most" P(0)..P(3); "at least" and "more than"
    // are one minus those same sums.
    case Event::Less:
        return cumulative(pmf, x - 1);
    case Event::AtMost:
        return cumulative(pmf, x);
    case Event::AtLeast:
        return 1.0 - cumulative(pmf, x - 1);
    case Event::More:
        return 1.0 - cumulative(pmf, x);
    }
    return 0.0;
}

} // namespace

bool Binomial()
{
    Question kit(tag(), QStringLiteral("Binomial"), noList, noList);
    auto& q = kit.q;
    const qint64 x = kit.draw(1, 5);
    const qint64 a = kit.draw(1, 8);
    // n passes through single precision and back, so the count used in the sums equals the count
    // shown in the text.
    const float nShown = single(double(x + a));
    const qint64 n = qint64(nShown);
    const double p = RX_Round(kit.uniformDouble(200, 1000), 3);

    const EventKind e = drawEventKind(kit);
    const float s = kit.uniformSingle();
    // Thirds of s pick one of three stories; all share the same numbers and event, so the answer
    // does not depend on the story.
    const int story = double(s) < 1.0 / 3.0 ? 1 : double(s) < 2.0 / 3.0 ? 2 : 3;

    const QString pct = Trim(CStr(100.0 * p));
    const QString count = CStr(x);
    const QString trials = Trim(CStr(nShown));
    switch (story) {
    case 1:
        q.question += QStringLiteral("A surgical team in a hospital has observed that ") + pct
            + QStringLiteral("% of patents operated on require minor corrective surgery within one week.");
        q.question += QStringLiteral("  What is the probability of  ") + e.text + count
            + QStringLiteral(" patients out of ") + trials + QStringLiteral(" requiring corrective surgery?");
        break;
    case 2:
        q.question += QStringLiteral("The sales department observed that ") + pct
            + QStringLiteral("% of quotations result in orders.");
        q.question += QStringLiteral(" What is the probability that ") + e.text + count
            + QStringLiteral(" of the next ") + trials + QStringLiteral(" quotations result in orders?");
        break;
    default:
        q.question += QStringLiteral("An R&D department of a pharmaceutical company observed that ") + pct
            + QStringLiteral("% of patent applications required amendments.");
        q.question += QStringLiteral("  What is the probability of observing ") + e.text + count
            + QStringLiteral(" amendments in the next  ") + trials + QStringLiteral(" patent applications?");
        break;
    }

    // The lambda captures n and p by reference and evaluates each term in double; only the
    // cumulative sums are narrowed to single.
    const auto pmf = [&](qint64 j) {
        return double(n_choose_x(j, n)) * std::pow(p, double(j)) * std::pow(1.0 - p, double(n - j));
    };
    return kit.finish(eventAnswer(e.event, pmf, x));
}

bool Hypogeometric()
{
    Question kit(tag(), QStringLiteral("Hypogeometric"), noList, noList);
    auto& q = kit.q;
    const qint64 x = kit.draw(1, 7);
    const qint64 n = x + kit.draw(1, 4);
    // n, N and K are built in turn from the value before, and K's range starts at x.
    const qint64 N = n + kit.draw(2, 12);
    const qint64 K = kit.draw(x, N);

    const EventKind e = drawEventKind(kit);

    q.question = QStringLiteral("A sample of ") + CStr(n) + QStringLiteral(" items is taken from a population of ")
        + CStr(N) + QStringLiteral(" containing ") + CStr(K)
        + QStringLiteral(" defective items.  What is the probability of obtaining ");
    q.question += e.text + CStr(x) + QStringLiteral(" defective item(s)?");

    // A count the sample cannot hold has a coefficient of 0.
    const double samples = double(n_choose_x(n, N));
    const auto pmf = [&](qint64 j) { return double(n_choose_x(j, K)) * double(n_choose_x(n - j, N - K)) / samples; };
    return kit.finish(eventAnswer(e.event, pmf, x));
}

bool Geometric()
{
    Question kit(tag(), QStringLiteral("Geometric"), noList, noList);
    auto& q = kit.q;
    const float p = single(RX_Round(double(kit.uniformSingle(10, 1000)), 3));
    const int x = int(kit.draw(1, 8));
    // The strict or inclusive choice here is a plain Rnd draw, taken after the kit's two draws.
    const bool more = platform::Rnd() < 0.5;

    q.question = QStringLiteral("An event has historically averaged a success rate of ") + Trim(CStr(p))
        + QStringLiteral(" on a single trial, ");
    q.question += QStringLiteral("what is the probability that ")
        + (more ? QStringLiteral("more than ") : QStringLiteral("more than or equal to ")) + CStr(x)
        + QStringLiteral(" trial(s) are required to obtain the first success?");

    // Every trial before the one named fails (0^0 = 1 when p = 1 and x = 1).
    const double answer = std::pow(1.0 - double(p), double(more ? x : x - 1));
    return kit.finish(answer);
}

bool Poisson()
{
    Question kit(tag(), QStringLiteral("Poisson"), noList, noList);
    auto& q = kit.q;
    const float lambda = single(RX_Round(kit.uniformDouble(100, 800, 100.0), 2));
    const qint64 x = kit.draw(1, 7);

    q.question = QStringLiteral("An event has historically averaged ") + Trim(CStr(lambda))
        + QStringLiteral(" occurrences per time period, ");
    q.question += QStringLiteral("what is the probability of ") + QStringLiteral("exactly ") + CStr(x)
        + QStringLiteral(" occurrence(s) in a randomly selected time period of the same length?");

    // λ is negated in single and then widened; the loop divides by x! starting at 2, so λ = 2 and
    // x = 2 give e^-2 · 4 / 2, about 0.2707.
    double answer = std::exp(double(-lambda)) * std::pow(double(lambda), double(x));
    for (qint64 i = 2; i <= x; ++i)
        answer /= double(i);
    return kit.finish(answer);
}

} // namespace Discrete_dst
