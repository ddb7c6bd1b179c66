// Independent check of the project-management, inventory and queueing, and
// project-value answers: real random questions, their figures read back from
// the text and the data list, every answer recomputed here (the PERT
// probability with Boost's normal, queues by the Erlang C formula, the rate of
// return by bisection, annuities as sums of discounted payments) and held to
// the marking rule of its part.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Inventory.h"
#include "questions/ProjMgmt.h"
#include "questions/ProjectValue.h"

#include <QtTest>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

constexpr int kQuestions = 10000;

// Second part: within 1 % or 0.05.
const harness::Judge kPart2 = harness::closeWithin(100, 0.05);

// Every path through the network the "Preceded By" column describes, as
// activity indexes from a first activity to a last one.
std::vector<std::vector<int>> paths(const QStringList& letters, const QStringList& precededBy)
{
    const int n = int(letters.size());
    // successors[j] lists the activities that name j among their predecessors. first marks those
    // preceded by "None".
    std::vector<std::vector<int>> successors(n);
    std::vector<bool> first(n, false);
    for (int k = 0; k < n; ++k) {
        if (precededBy[k] == QLatin1String("None")) {
            first[k] = true;
            continue;
        }
        // A predecessor cell can name several letters joined by " and ". Each one gains k as a
        // successor.
        for (const QString& p : precededBy[k].split(QStringLiteral(" and ")))
            successors[letters.indexOf(p)].push_back(k);
    }
    std::vector<std::vector<int>> out;
    // Depth-first walk that copies the path at each step. A path is complete when it reaches an
    // activity that precedes nothing.
    std::function<void(std::vector<int>)> walk = [&](std::vector<int> path) {
        const int last = path.back();
        if (successors[last].empty()) {
            out.push_back(path);
            return;
        }
        for (int next : successors[last]) {
            std::vector<int> longer = path;
            longer.push_back(next);
            walk(longer);
        }
    };
    // Every start activity begins its own walks, so the result holds every route from a start to
    // an end.
    for (int k = 0; k < n; ++k)
        if (first[k])
            walk({k});
    return out;
}

// Rounds to a whole count of hundredths, so that 2.35 becomes 235. Integer totals can then be
// compared for equality without floating error.
qint64 hundredths(double t) { return std::llround(t * 100); }

} // namespace

class TestProjectQuestionsExact : public QObject {
    Q_OBJECT
private slots:
    void projectManagement();
    void inventory();
    void projectValue();
};

void TestProjectQuestionsExact::projectManagement()
{
    // Capture 1 is the duration. Capture 2 decides between P(T <= d) and P(T >= d).
    const QRegularExpression re(QStringLiteral("^Given the data in the spreadsheet below, what is the probability of "
                                               "completing the critical path of the project in ")
        + kNum + QStringLiteral(" (time units or less|or more time units)\\?$"));
    // The number of activities each subcategory must have.
    const std::map<QString, int> sizes{
        {QStringLiteral("PM1"), 6}, {QStringLiteral("PM2"), 4}, {QStringLiteral("PM3"), 5}};
    harness::ExactRun run("pmQuestions", kQuestions);
    while (run.next()) {
        // The test expects pmQuestions to return false for a generated question.
        QVERIFY(!ProjMgmt::pmQuestions());
        QCOMPARE(Q().q_type, QStringLiteral("PM"));
        // Column 0 holds the activity letters and column 1 the predecessors. Columns 2, 3 and 4
        // hold the optimistic, most likely and pessimistic times.
        const DataList::Table t = DataList::decode(Q().File1);
        QCOMPARE(t.size(), 5);
        const int n = int(t[0].values.size());
        QVERIFY2(sizes.count(Q().Subcat) && sizes.at(Q().Subcat) == n,
            qPrintable(Q().Subcat + QStringLiteral(" | ") + Q().File1));
        const std::vector<double> o = harness::column(Q().File1, 2), m = harness::column(Q().File1, 3),
                                  p = harness::column(Q().File1, 4);
        QVERIFY(int(o.size()) == n && int(m.size()) == n && int(p.size()) == n);

        // Totals in sixths of hundredths: whole numbers, exact.
        const auto all = paths(t[0].values, t[1].values);
        // Six-activity networks must have three paths, and the four- and five-activity ones four.
        QCOMPARE(int(all.size()), n == 6 ? 3 : 4);
        std::vector<qint64> totals;
        for (const auto& path : all) {
            qint64 sum = 0;
            for (int k : path)
                sum += 4 * hundredths(m[k]) + hundredths(o[k]) + hundredths(p[k]);
            totals.push_back(sum);
        }
        // Equal totals would leave the critical path ambiguous, so every pair must differ.
        bool distinct = true;
        for (std::size_t i = 0; i < totals.size(); ++i)
            for (std::size_t j = i + 1; j < totals.size(); ++j)
                distinct = distinct && totals[i] != totals[j];
        run.checkText(QStringLiteral("path totals all differ"), distinct ? QStringLiteral("yes") : QStringLiteral("no"),
            QStringLiteral("yes"));
        std::size_t critical = 0;
        for (std::size_t i = 1; i < totals.size(); ++i)
            if (totals[i] > totals[critical])
                critical = i;
        // Along the critical path the PERT means add up to T, and the variances ((p - o)/6)^2 add
        // up to the variance.
        double T = 0, variance = 0;
        for (int k : all[critical]) {
            T += (4 * m[k] + o[k] + p[k]) / 6;
            variance += (p[k] - o[k]) * (p[k] - o[k]) / 36;
        }

        const auto match = parse(re);
        const double d = number(match.captured(1));
        // The probability of finishing by d under a normal with mean T and the path's standard
        // deviation.
        const double below = bm::cdf(bm::normal(T, std::sqrt(variance)), d);
        const bool orLess = match.captured(2) == QLatin1String("time units or less");
        const double exact = orLess ? below : 1 - below;
        run.check(Q().Subcat + (orLess ? QStringLiteral(" or less") : QStringLiteral(" or more")), storedAnswer(),
            exact, kPart2);
        // Far inside the allowance: the normal tail and the single-precision
        // arithmetic are good to a few parts in a million.
        run.check(QStringLiteral("any shape, within 1e-5"), storedAnswer(), exact, harness::closeWithin(1e12, 1e-5));
        // The asked duration must lie between 0.19 and 2.21 time units from T.
        const double gap = std::abs(d - T);
        QVERIFY2(gap > 0.19 && gap < 2.21, qPrintable(harness::context()));
    }
    run.verify();
}

void TestProjectQuestionsExact::inventory()
{
    // The non-capturing alternatives accept both the production and the ordering wording. Captures
    // 1 to 4 are D, S, C and I%, and capture 5 is the closing sentence.
    const QRegularExpression lot(QStringLiteral("^Annual (?:demand for|use of) an item is ") + kNum
        + QStringLiteral(" units\\.  The (?:setup cost for the machinery to produce the product|cost of placing an "
                         "order \\(regardless of the quantity\\)) is \\$")
        + kNum + QStringLiteral("\\.  The (?:cost invested in each unit|price of each unit) is \\$") + kNum
        + QStringLiteral(", and the annual carrying cost is ") + kNum + QStringLiteral("%\\.  (.*)$"));
    const QRegularExpression service(QStringLiteral("^A retail store stocks an item with an annual demand of ") + kNum
        + QStringLiteral("\\.  The demand is normally distributed with a standard deviation of ") + kNum
        + QStringLiteral("\\.  The store is open 365 days per year\\.  The lead time for the item is ") + kNum
        + QStringLiteral(" days, and the order cost is \\$") + kNum + QStringLiteral("\\.  The item cost is \\$") + kNum
        + QStringLiteral(", and the annual carrying cost is ") + kNum
        + QStringLiteral(
            "%\\.  If the required service level is 95%, what is the optimum (reorder point|order quantity)"));
    const QRegularExpression queue(
        QStringLiteral("^Given an unlimited queue length, a poisson demand rate, a poisson service rate, ") + kNum
        + QStringLiteral(" (servers?), an arrival rate of ") + kNum + QStringLiteral(", and a service rate of ") + kNum
        + QStringLiteral("\\.  What is (.*)\\?"));
    // The standard normal point with 5 % above it, about 1.645.
    const double z95 = bm::quantile(bm::complement(bm::normal(), 0.05));

    harness::ExactRun run("generate_Inventory_Question", kQuestions);
    while (run.next()) {
        QVERIFY(Inventory::generate_Inventory_Question());
        QCOMPARE(Q().q_type, QStringLiteral("Inventory"));
        QCOMPARE(Q().Subcat, QStringLiteral("Inventory"));
        QCOMPARE(Q().File1, QStringLiteral("none"));
        QCOMPARE(Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        if (text.startsWith(QStringLiteral("Annual"))) {
            const auto mm = parse(lot);
            const double D = number(mm.captured(1)), S = number(mm.captured(2)), C = number(mm.captured(3)),
                         I = number(mm.captured(4));
            const QString ending = mm.captured(5);
            // The yearly holding cost per unit, H = C * I / 100.
            const double holding = C * I / 100;
            if (ending.startsWith(QStringLiteral("If the setup cost is reduced by 50%"))) {
                // The least total cost is sqrt(2 D S H); halving S divides it by sqrt(2).
                run.check(QStringLiteral("savings"), storedAnswer(),
                    std::sqrt(2 * D * S * holding) * (1 - 1 / std::sqrt(2.0)));
                continue;
            }
            // The economic lot size is rounded to whole units. The cost answers below use this
            // rounded q, so D = 1000, S = 50, H = 4 gives q = round(158.1) = 158 and D/q = 6.329
            // lots a year.
            const double q = std::round(std::sqrt(2 * D * S / holding));
            // The phrases are tried in this order. An ending that contains more than one of them
            // counts as the first match.
            if (ending.contains(QStringLiteral("optimum")))
                run.check(QStringLiteral("lot size"), storedAnswer(), q);
            else if (ending.contains(QStringLiteral("per year")))
                run.check(QStringLiteral("lots a year"), storedAnswer(), D / q);
            else if (ending.contains(QStringLiteral("total annual cost")))
                run.check(QStringLiteral("total annual cost"), storedAnswer(), D / q * S + q * holding / 2);
            else if (ending.contains(QStringLiteral("carrying cost")))
                run.check(QStringLiteral("carrying cost"), storedAnswer(), q * holding / 2);
            else
                run.check(QStringLiteral("setup or ordering cost"), storedAnswer(), D / q * S);
        } else if (text.startsWith(QStringLiteral("A retail store"))) {
            const auto mm = parse(service);
            const double D = number(mm.captured(1)), sigma = number(mm.captured(2)), L = number(mm.captured(3)),
                         S = number(mm.captured(4)), C = number(mm.captured(5)), I = number(mm.captured(6));
            // Lead-time demand plus safety stock. The annual sd is scaled by the square root of
            // the lead time's share of a year.
            if (mm.captured(7) == QLatin1String("reorder point"))
                run.check(QStringLiteral("reorder point"), storedAnswer(),
                    std::round(D * L / 365 + z95 * sigma * std::sqrt(L / 365)));
            else
                run.check(
                    QStringLiteral("order quantity"), storedAnswer(), std::round(std::sqrt(2 * D * S / (C * I / 100))));
        } else {
            const auto mm = parse(queue);
            // Capture 1 is the number of servers, and capture 2 must be its singular or plural
            // form.
            const int s = int(number(mm.captured(1)));
            const double lambda = number(mm.captured(3)), mu = number(mm.captured(4));
            QVERIFY(s >= 1 && s <= 3);
            QCOMPARE(mm.captured(2), s == 1 ? QStringLiteral("server") : QStringLiteral("servers"));
            // Demand must be less than total service capacity, so rho < 1 and the formulas below
            // stay finite and positive.
            QVERIFY2(s * mu > lambda, qPrintable(text));
            // Erlang C through the Erlang B recursion.
            const double a = lambda / mu, rho = a / s;
            // Starting from B = 1, this recursion gives the Erlang B blocking probability for s
            // servers. For s = 1 it gives a/(1 + a).
            double B = 1;
            for (int k = 1; k <= s; ++k)
                B = a * B / (k + a * B);
            // Erlang C, the chance an arrival waits. For s = 1 it reduces to rho.
            const double wait = B / (1 - rho * (1 - B));
            const double Lq = wait * rho / (1 - rho);
            double sFactorial = 1;
            for (int k = 2; k <= s; ++k)
                sFactorial *= k;
            // For s = 1 this gives rho * (1 - rho)/rho = 1 - rho, the usual empty-system
            // probability.
            const double P0 = wait * sFactorial * (1 - rho) / std::pow(a, s);
            const QString asked = mm.captured(5);
            if (asked == QLatin1String("the server utilization"))
                run.check(QStringLiteral("utilisation"), storedAnswer(), rho);
            else if (asked == QLatin1String("the probability of zero items in the system"))
                run.check(QStringLiteral("empty system"), storedAnswer(), P0);
            else if (asked == QLatin1String("the average queue length"))
                run.check(QStringLiteral("queue length"), storedAnswer(), Lq);
            else if (asked == QLatin1String("the average number in the system"))
                run.check(QStringLiteral("number in the system"), storedAnswer(), Lq + a);
            else if (asked == QLatin1String("average time spent in the queue"))
                run.check(QStringLiteral("time in the queue"), storedAnswer(), Lq / lambda);
            else if (asked == QLatin1String("average time spent in the system"))
                run.check(QStringLiteral("time in the system"), storedAnswer(), Lq / lambda + 1 / mu);
            else
                run.fail(text);
        }
    }
    run.verify();
}

void TestProjectQuestionsExact::projectValue()
{
    // Captures are the payment, the period word, the count, the period word again and the rate.
    const QRegularExpression investment(QStringLiteral("^A payment of \\$") + kNum
        + QStringLiteral(" is received every (month|year) for ") + kNum
        + QStringLiteral(" (month|year)s\\.  Given an annual interest rate of ") + kNum
        + QStringLiteral("%, what is the initial investment\\?"));
    // Captures are the investment, the rate, the count and the period word. The wording has two
    // spaces after "%,".
    const QRegularExpression receipts(QStringLiteral("^An initial investment of \\$") + kNum
        + QStringLiteral(" is made\\.  Given an annual interest rate of ") + kNum
        + QStringLiteral("%,  receipts of what value must be received for ") + kNum
        + QStringLiteral(" (month|year)s to have a net present value of zero\\?"));
    harness::ExactRun run("PVquestions", kQuestions);
    while (run.next()) {
        // Resetting both files before each question stops a data list left by an earlier cash-flow
        // question from reaching the File1 check on annuities.
        questions::current().File1 = QStringLiteral("none");
        questions::current().File2 = QStringLiteral("none");
        QVERIFY(!ProjectValue::PVquestions());
        QCOMPARE(Q().q_type, QStringLiteral("Finance"));
        QCOMPARE(Q().Subcat, QStringLiteral("Finance"));
        QCOMPARE(Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        if (text.startsWith(QStringLiteral("Given the cash flow"))) {
            const std::vector<double> period = harness::column(Q().File1, 0), cf = harness::column(Q().File1, 1);
            const int n = int(cf.size());
            // A cash-flow list has 3 to 23 entries, with periods numbered 0, 1, 2 and so on.
            QVERIFY2(n >= 3 && n <= 23 && int(period.size()) == n, qPrintable(Q().File1));
            for (int k = 0; k < n; ++k)
                QCOMPARE(period[k], double(k));
            const auto npv = [&](double x) {
                double v = 0;
                for (int k = 0; k < n; ++k)
                    v += cf[k] / std::pow(1 + x, k);
                return v;
            };
            // One outflow, then inflows: the value falls as the rate rises.
            double lo = -0.5, hi = 1;
            // The rate of return must be bracketed between -50 % and 100 %.
            QVERIFY2(npv(lo) > 0 && npv(hi) < 0, qPrintable(Q().File1));
            // A hundred halvings shrink the bracket far below double precision. lo is always kept
            // on the side where the value is still positive.
            for (int i = 0; i < 100; ++i) {
                const double mid = (lo + hi) / 2;
                (npv(mid) > 0 ? lo : hi) = mid;
            }
            run.check(QStringLiteral("rate of return"), storedAnswer(), lo, kPart2);
            // The root finder stops within 1e-5 of the root.
            run.check(
                QStringLiteral("rate of return, within 1e-5"), storedAnswer(), lo, harness::closeWithin(1e12, 1.01e-5));
        } else {
            run.checkText(QStringLiteral("annuity leaves File1"), Q().File1, QStringLiteral("none"));
            const bool isInvestment = text.startsWith(QStringLiteral("A payment"));
            const auto mm = parse(isInvestment ? investment : receipts);
            const double amount = number(mm.captured(1));
            const double n = number(mm.captured(3));
            // The rate is capture 5 in the investment wording and capture 2 in the receipts
            // wording.
            const double rate = number(mm.captured(isInvestment ? 5 : 2)) / 100;
            const QString period = mm.captured(isInvestment ? 2 : 4);
            // In the investment wording the period word appears twice, and both must agree.
            if (isInvestment)
                QCOMPARE(mm.captured(4), period);
            // Monthly payments use a twelfth of the annual rate.
            const double i = period == QLatin1String("month") ? rate / 12 : rate;
            double discount = 0; // present value of 1 a period for n periods
            // Sums (1 + i)^-k for k = 1 to n. For i = 0.1 and n = 2 that is 0.9091 + 0.8264 =
            // 1.7355.
            for (int k = 1; k <= int(n); ++k)
                discount += std::pow(1 + i, -k);
            // The investment is the payment times the factor. The receipts are the investment
            // divided by it, so 1000 at i = 0.1 over 2 years needs 1000/1.7355 = 576.2 a year.
            if (isInvestment)
                run.check(QStringLiteral("initial investment, ") + period, storedAnswer(), amount * discount, kPart2);
            else
                run.check(QStringLiteral("receipts, ") + period, storedAnswer(), amount / discount, kPart2);
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestProjectQuestionsExact)
#include "tst_project_questions_exact.moc"
