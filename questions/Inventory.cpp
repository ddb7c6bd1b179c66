/*
 * Builds one inventory or queueing question. generate_Inventory_Question chooses a family with
 * shared draws, and the chosen helper writes the question text and a single-precision answer. The
 * Question kit sets both tags to Inventory, sets both data lists to none, and stores the answer
 * text. Every draw here comes from the shared Rnd, never from kit.gen. Each drawn quantity is
 * rounded and held in single precision before it is printed, so the answer is worked from the same
 * values the text shows.
 */
#include "questions/Inventory.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace Inventory {

namespace {

// Spreads from a by b times one shared draw, then rounds to a whole number: roundDraw(500, 1000)
// with Rnd() = 0.25 gives 750.
float roundDraw(double a, double b) { return single(std::round(a + b * Rnd())); }
// Like roundDraw but keeps one decimal: tenthsDraw(4, 7) with Rnd() = 0.3 gives 6.1.
float tenthsDraw(double a, double b) { return single(RX_Round(a + b * Rnd(), 1)); }
// The branch selector is held in single precision; callers widen it back to double before
// comparing it with the cut points.
float variantDraw() { return single(Rnd()); }

const QString kNoCurrency
    = QStringLiteral("  Please enter your answer as a number. Do not enter any currency symbols.");

// Shared opening for the lot-sizing stories: batch selects the production wording (setup cost,
// cost invested) over the ordering wording. It ends on the bare carrying-cost figure, so every
// caller appends the percent sign itself.
QString lotOpening(bool batch, float D, float S, float C, float I)
{
    if (batch)
        return QStringLiteral("Annual demand for an item is ") + CStr(D)
            + QStringLiteral(" units.  The setup cost for the machinery to produce the product is $") + CStr(S)
            + QStringLiteral(".  The cost invested in each unit is $") + CStr(C)
            + QStringLiteral(", and the annual carrying cost is ") + CStr(I);
    return QStringLiteral("Annual use of an item is ") + CStr(D)
        + QStringLiteral(" units.  The cost of placing an order (regardless of the quantity) is $") + CStr(S)
        + QStringLiteral(".  The price of each unit is $") + CStr(C)
        + QStringLiteral(", and the annual carrying cost is ") + CStr(I);
}

void lotSizing(QString& text, float& answer)
{
    const double u = Rnd(); // one draw, so the four rise and fall together
    const float D = single(std::round(500.0 + 1000.0 * u));
    const float S = single(std::round(5.0 + 50.0 * u));
    const float C = single(std::round(50.0 + 100.0 * u));
    const float I = single(RX_Round(4.0 + 7.0 * u, 1));
    const float Q = single(std::round(std::sqrt(2.0 * double(S) * double(D) / (double(I) * double(C) / 100.0))));
    // Two separate shared draws: the first picks batch or order wording, the second picks which of
    // the five quantities is asked.
    const bool batch = double(variantDraw()) < 0.5;
    const double v = double(variantDraw());

    // The per-year and cost answers use the rounded Q, not the exact optimum. At u = 0 this gives
    // 500 / 50 = 10 orders, a setup cost of 5 × 10 = 50, a carrying cost of 25 × 50 × 0.04 = 50,
    // and a total of 100.
    const double perYear = double(D) / double(Q);
    const double setupCost = double(S) * perYear;
    const double carryingCost = (double(Q) / 2.0) * double(C) * (double(I) / 100.0);
    QString ending;
    // v falls into five equal fifths, one per quantity asked.
    if (v < 0.2) {
        ending = batch ? QStringLiteral("What is the optimum batch size (round to the nearest integer)?")
                       : QStringLiteral("What is the optimum order quantity (round to the nearest integer)?");
        answer = Q;
    } else if (v < 0.4) {
        ending = batch ? QStringLiteral("On average, how many setups are required per year (use the average value, do "
                                        "not round to an integer)?")
                       : QStringLiteral("On average, how many orders are required per year (use the average value, do "
                                        "not round to an integer)?");
        answer = single(perYear);
    } else if (v < 0.6) {
        ending = batch
            ? QStringLiteral("What is the annual setup cost?") + kNoCurrency
            : QStringLiteral("What is the annual ordering cost? Please enter your answer as a number. Do not "
                             "enter any currency symbols.");
        answer = single(setupCost);
    } else if (v < 0.8) {
        ending = QStringLiteral("What is the annual carrying cost?") + kNoCurrency;
        answer = single(carryingCost);
    } else {
        ending = (batch ? QStringLiteral("What is the total annual cost (setup and carrying)?")
                        : QStringLiteral("What is the total annual cost (order and carrying)?"))
            + kNoCurrency;
        answer = single(setupCost + carryingCost);
    }
    text = lotOpening(batch, D, S, C, I) + QStringLiteral("%.  ") + ending;
}

void serviceLevel(QString& text, float& answer)
{
    // Unlike lotSizing, each input here takes its own draw, so the values vary independently.
    const float D = roundDraw(2000, 1000);
    const float S = roundDraw(50, 50);
    const float C = roundDraw(50, 100);
    const float I = tenthsDraw(4, 7);
    const float sigma = roundDraw(25, 50);
    const float L = roundDraw(2, 8);
    text = QStringLiteral("A retail store stocks an item with an annual demand of ") + CStr(D)
        + QStringLiteral(".  The demand is normally distributed with a standard deviation of ") + CStr(sigma)
        + QStringLiteral(".  The store is open 365 days per year.  The lead time for the item is ") + CStr(L)
        + QStringLiteral(" days, and the order cost is $") + CStr(S) + QStringLiteral(".  The item cost is $") + CStr(C)
        + QStringLiteral(", and the annual carrying cost is ") + CStr(I);
    if (double(variantDraw()) < 0.5) {
        const float z = single(Utility::compute_normal(2, 0.05));
        // Lead-time demand is L days of the daily rate D / 365. Its standard deviation scales the
        // annual sigma by sqrt(L / 365): with sigma = 50 and L = 2 that is about 3.70 units.
        const double leadDemand = double(L) * (double(D) / 365.0);
        const double leadSd = std::sqrt(double(sigma) * double(sigma) / (365.0 / double(L)));
        text += QStringLiteral("%.  If the required service level is 95%, what is the optimum reorder point (number of "
                               "units in stock - round to the nearest integer)?");
        // Reorder point: lead-time demand plus z lead-time deviations, rounded to a whole unit.
        answer = single(std::round(leadDemand + double(z) * leadSd));
    } else {
        text += QStringLiteral("%.  If the required service level is 95%, what is the optimum order quantity (round to "
                               "the nearest integer)?");
        // The same economic quantity as in lotSizing, here from independently drawn inputs.
        answer = single(std::round(std::sqrt(2.0 * double(S) * double(D) / ((double(I) / 100.0) * double(C)))));
    }
}

// Total annual cost of setups and carrying at the unrounded optimum quantity.
float annualCost(double setup, float D, float C, float I)
{
    // Q stays unrounded here, unlike lotSizing, so setup and carrying costs come out equal. With D
    // = 500, C = 50, I = 4 and setup 5, the total is 100; halving the setup to 2.5 gives
    // sqrt(5000) ≈ 70.71.
    const float Q = single(std::sqrt(2.0 * setup * double(D) / (double(I) * double(C) / 100.0)));
    return single(setup * (double(D) / double(Q)) + (double(Q) / 2.0) * double(C) * (double(I) / 100.0));
}

void setupSavings(QString& text, float& answer)
{
    const float D = roundDraw(500, 1000);
    const float S = roundDraw(5, 50);
    const float C = roundDraw(50, 100);
    const float I = tenthsDraw(4, 7);
    // Savings are the full-setup total minus the half-setup total, both at their own optimum
    // quantity: 100 − 70.71 ≈ 29.29 in the example above.
    answer = single(double(annualCost(double(S), D, C, I)) - double(annualCost(double(S) / 2.0, D, C, I)));
    text = lotOpening(true, D, S, C, I)
        + QStringLiteral("%.  If the setup cost is reduced by 50%, what are the annual savings?") + kNoCurrency;
}

void queue(QString& text, float& answer)
{
    float s = 0, lambda = 0, mu = 0;
    // An unstable queue (s servers no faster than the arrivals) is drawn again;
    // about one round in seventy is. Should the bound ever be met, the last
    // round stands with the slowest whole service rate that keeps it stable.
    const bool stable = questions::redraw([&] {
        s = roundDraw(1, 2);
        lambda = tenthsDraw(10, 20);
        // The service rate sits near the per-server arrival share plus up to 10. Rounding can
        // leave mu × s no greater than lambda, which is why the loop redraws.
        mu = single(std::round(double(lambda) / double(s) + 10.0 * Rnd()));
        return double(mu) * double(s) > double(lambda);
    });
    if (!stable)
        mu = single(std::floor(double(lambda) / double(s)) + 1.0);

    // The factorial table below covers only one, two or three servers; any other count would take
    // 6.
    const int servers = int(s);
    const float rS = single(double(lambda) / double(mu));
    const float rho = single(double(lambda) / (double(s) * double(mu)));
    const double idle = 1.0 - double(rho);
    // head sums r^n / n! for n from 0 to s − 1, building each term from the one before it.
    double head = 1.0; // r^n / n! for n below s
    double term = 1.0;
    for (int n = 1; n < servers; ++n) {
        term = term * double(rS) / n;
        head += term;
    }
    const double factorial = servers == 1 ? 1.0 : servers == 2 ? 2.0 : 6.0;
    const double rPowS = std::pow(double(rS), servers);
    // Worked example with one server, lambda = 10 and mu = 12: r = rho = 0.8333 and P0 = 1 / (1 +
    // 0.8333 / 0.1667) = 0.1667. Lq is then 0.1667 × 0.8333 × 0.8333 / 0.02778 = 4.1667, L = 5, Wq
    // = 0.4167 and W = 0.5.
    const float P0 = single(1.0 / (head + (rPowS / factorial) / idle));
    const float Lq = single(double(P0) * rPowS * double(rho) / (factorial * idle * idle));
    const float L = single(double(Lq) + double(rS));
    const float Wq = single(double(Lq) / double(lambda));
    const float W = single(double(Wq) + 1.0 / double(mu));

    text = QStringLiteral("Given an unlimited queue length, a poisson demand rate, a poisson service rate, ") + CStr(s)
        + (servers == 1 ? QStringLiteral(" server, an arrival rate of ")
                        : QStringLiteral(" servers, an arrival rate of "))
        + CStr(lambda) + QStringLiteral(", and a service rate of ") + CStr(mu);
    const double v = double(variantDraw());
    const QString percent
        = QStringLiteral("  Enter you answer as a decimal, not a percent.  For example, enter 0.15, not 15%.");
    // v falls into six equal sixths, one per queue measure.
    if (v < 1.0 / 6.0) {
        text += QStringLiteral(".  What is the server utilization?") + percent;
        answer = rho;
    } else if (v < 2.0 / 6.0) {
        text += QStringLiteral(".  What is the probability of zero items in the system?") + percent;
        answer = P0;
    } else if (v < 3.0 / 6.0) {
        text += QStringLiteral(".  What is the average queue length?");
        answer = Lq;
    } else if (v < 4.0 / 6.0) {
        text += QStringLiteral(".  What is the average number in the system?");
        answer = L;
    } else if (v < 5.0 / 6.0) {
        text += QStringLiteral(".  What is average time spent in the queue?");
        answer = Wq;
    } else {
        text += QStringLiteral(".  What is average time spent in the system?");
        answer = W;
    }
}

} // namespace

// Families are split at 0.33 and 0.67; lot sizing and service level share the first third, half
// each.
bool generate_Inventory_Question()
{
    questions::Question kit(
        QStringLiteral("Inventory"), QStringLiteral("Inventory"), questions::noList, questions::noList);

    QString text;
    // Every branch below sets answer, so the zero is never what gets stored.
    float answer = 0;
    const double u1 = double(variantDraw());
    if (u1 < 0.33) {
        if (double(variantDraw()) < 0.5)
            lotSizing(text, answer);
        else
            serviceLevel(text, answer);
    } else if (u1 < 0.67) {
        setupSavings(text, answer);
    } else {
        queue(text, answer);
    }
    kit.q.question = text;
    // The float answer becomes text through CStr before finish, so the text follows the
    // single-precision value.
    return kit.finish(CStr(answer));
}

} // namespace Inventory
