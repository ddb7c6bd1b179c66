/*
 * Builds one finance question per call. PVquestions draws a period (month or year), a count of
 * periods and a variant. One variant lists cash flows and answers their internal rate of return,
 * found by REALROOT on USERFUNC. The others ask for the present value of equal payments, or for
 * the equal receipts that repay an investment, using closed-form annuity factors. The answer goes
 * to the kit in single precision.
 */
#include "questions/ProjectValue.h"

#include "numeric/RootSearch.h"
#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <algorithm>
#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace ProjectValue {

namespace {

float variantDraw() { return single(Rnd()); }

const QString kNoCurrency
    = QStringLiteral(" Please enter your answer in number format, do not use any curreny symbols.");

} // namespace

double USERFUNC(double x, const std::vector<double>& cf, qint32 n)
{
    if (cf.size() < 2)
        return 0.0;
    // last is capped at the vector's final index, so an n beyond the data reads no further.
    // Example: cf = {_, -1000, 600, 600}, n = 3, x = 0.1 gives -1000 + 600/1.1 + 600/1.21 = 41.32.
    const qint32 last = std::min<qint64>(n, qint64(cf.size()) - 1);
    double npv = cf[1];
    for (qint32 i = 2; i <= last; ++i)
        npv += cf[std::size_t(i)] * std::pow(1.0 + x, double(1 - i));
    return npv;
}

double REALROOT(double x1, double x2, double tol, qint32 itmax, const std::function<double(double)>& f)
{
    // Nothing is to be done between iterations, so an empty callable is passed.
    return RootSearch::brent(f, x1, x2, tol, itmax, RootSearch::StepBound::Smaller, [] {});
}

double REALROOT(double x1, double x2, double tol, qint32 itmax, const std::vector<double>& cf, qint32 n)
{
    // The lambda holds cf by reference and is used only within this call.
    return REALROOT(x1, x2, tol, itmax, [&](double x) { return USERFUNC(x, cf, n); });
}

bool PVquestions()
{
    // Only the rate-of-return question has a data list; the builder's "none"
    // stays in the others.
    questions::Question kit(QStringLiteral("Finance"), QStringLiteral("Finance"), questions::kept, questions::kept);
    CurrentQuestion& q = kit.q;

    const bool month = double(variantDraw()) < 0.5;
    const QString period = month ? QStringLiteral("month") : QStringLiteral("year");
    // n runs from 3 to 23 periods.
    const qint32 n = qint32(std::round(3.0 + 20.0 * Rnd()));
    const double v = double(variantDraw());

    float answer = 0;
    if (v < 0.4) {
        const float I0 = single(std::round(5000.0 + 5000.0 * Rnd()));
        std::vector<double> cf(std::size_t(n) + 1, 0.0); // cf[1] is now; cf[0] is not used
        cf[1] = -double(I0);
        // Each inflow is the even share of I0 over the n − 1 later periods plus up to 1000.
        // Undiscounted, the inflows therefore come to about I0 plus the extras, and the root is
        // sought for rates from 0 to 1.
        for (qint32 i = 2; i <= n; ++i)
            cf[std::size_t(i)] = std::round(double(I0) / double(n - 1) + 1000.0 * Rnd());
        std::vector<double> periods;
        for (qint32 k = 0; k < n; ++k)
            periods.push_back(double(k));
        // Period k of the table shows cf[k + 1], with period 0 as the outlay, so both columns hold
        // n values.
        q.File1
            = DataList::encode({DataList::numbers(month ? QStringLiteral("Month") : QStringLiteral("Year"), periods),
                DataList::numbers(QStringLiteral("Cash Flow"), std::vector<double>(cf.begin() + 1, cf.end()))});
        answer = single(REALROOT(0, 1, 0.00001, 50, cf, n));
        q.question
            = QStringLiteral("Given the cash flow in the spreadsheet below, what is the internal rate of return?")
            + QStringLiteral("  Please enter your answer as a decimal not as a percent.  For example enter 0.153 not "
                             "15.3%.");
    } else {
        const bool investment = v < 0.7;
        const float amount
            = investment ? single(std::round(30.0 + 5000.0 * Rnd())) : single(std::round(5000.0 + 5000.0 * Rnd()));
        // r is the annual rate, 0.05 to 0.15 to three decimals. Monthly questions use r / 12 per
        // period, while the text still shows the annual percentage.
        const float r = single(RX_Round(0.05 + Rnd() / 10.0, 3));
        const float i = month ? single(double(r) / 12.0) : r;
        const double growth = std::pow(1.0 + double(i), double(n));
        const QString shownRate = CStr(RX_Round(double(r) * 100.0, 2));
        if (investment) {
            // Present value of n payments is amount × (g − 1) / (i × g), with g = (1 + i)^n.
            // Example: 1000 at i = 0.1 for 3 periods gives 1000 × 0.331 / 0.1331 = 2486.85.
            answer = single(double(amount) * (growth - 1.0) / (double(i) * growth));
            q.question = QStringLiteral("A payment of $") + CStr(amount) + QStringLiteral(" is received every ")
                + period + QStringLiteral(" for ") + CStr(n) + QStringLiteral(" ") + period
                + QStringLiteral("s.  Given an annual interest rate") + QStringLiteral(" of ") + shownRate
                + QStringLiteral("%, what is the initial investment?") + kNoCurrency;
        } else {
            // The inverse factor of the present value above. Example: 10000 at i = 0.1 for 3
            // periods gives 10000 × 0.1331 / 0.331 = 4021.15 per period.
            answer = single(double(amount) * double(i) * growth / (growth - 1.0));
            q.question = QStringLiteral("An initial investment of $") + CStr(amount)
                + QStringLiteral(" is made.  Given an annual interest rate") + QStringLiteral(" of ") + shownRate
                + QStringLiteral("%,  receipts of what value must be received for ") + CStr(n) + QStringLiteral(" ")
                + period + QStringLiteral("s to have a net present value of zero?") + kNoCurrency;
        }
    }
    kit.finish(CStr(answer));
    return false; // no caller reads it
}

} // namespace ProjectValue
