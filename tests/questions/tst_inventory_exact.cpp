// Independent check of the inventory and queueing questions: real random
// questions, their figures read back from the text, every answer recomputed
// here (the service-level factor with Boost's normal, queues by the Erlang C
// formula) and held to the marking rule of a one-box answer.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Inventory.h"

#include <QtTest>

#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

constexpr int kQuestions = 10000;

} // namespace

class TestInventoryExact : public QObject {
    Q_OBJECT
private slots:
    void inventory();
};

void TestInventoryExact::inventory()
{
    // The alternations are non-capturing, so the four kNum figures fill groups 1 to 4 and the rest
    // of the sentence lands in group 5. Group 5 is the ending that selects what is asked.
    const QRegularExpression lot(QStringLiteral("^Annual (?:demand for|use of) an item is ") + kNum
        + QStringLiteral(" units\\.  The (?:setup cost for the machinery to produce the product|cost of placing an "
                         "order \\(regardless of the quantity\\)) is \\$")
        + kNum + QStringLiteral("\\.  The (?:cost invested in each unit|price of each unit) is \\$") + kNum
        + QStringLiteral(", and the annual carrying cost is ") + kNum + QStringLiteral("%\\.  (.*)$"));
    // Seven groups: annual demand, annual standard deviation, lead time in days, order cost, item
    // cost, carrying percent, then the quantity asked. The 95% level is fixed in the text, which
    // is why z95 is a single constant.
    const QRegularExpression service(QStringLiteral("^A retail store stocks an item with an annual demand of ") + kNum
        + QStringLiteral("\\.  The demand is normally distributed with a standard deviation of ") + kNum
        + QStringLiteral("\\.  The store is open 365 days per year\\.  The lead time for the item is ") + kNum
        + QStringLiteral(" days, and the order cost is \\$") + kNum + QStringLiteral("\\.  The item cost is \\$") + kNum
        + QStringLiteral(", and the annual carrying cost is ") + kNum
        + QStringLiteral(
            "%\\.  If the required service level is 95%, what is the optimum (reorder point|order quantity)"));
    // Group 2 is the word "server" or "servers", held to the server count below. Group 5 is the
    // question asked.
    const QRegularExpression queue(
        QStringLiteral("^Given an unlimited queue length, a poisson demand rate, a poisson service rate, ") + kNum
        + QStringLiteral(" (servers?), an arrival rate of ") + kNum + QStringLiteral(", and a service rate of ") + kNum
        + QStringLiteral("\\.  What is (.*)\\?"));
    // The upper 5% point of the standard normal, about 1.645. It is computed once, outside the
    // loop.
    const double z95 = bm::quantile(bm::complement(bm::normal(), 0.05));

    harness::ExactRun run("generate_Inventory_Question", kQuestions);
    while (run.next()) {
        QVERIFY(Inventory::generate_Inventory_Question());
        QCOMPARE(Q().q_type, QStringLiteral("Inventory"));
        QCOMPARE(Q().Subcat, QStringLiteral("Inventory"));
        QCOMPARE(Q().File1, QStringLiteral("none"));
        QCOMPARE(Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        // The opening words pick the family. Any text not starting "Annual" or "A retail store" is
        // taken as a queue question and must match that pattern.
        if (text.startsWith(QStringLiteral("Annual"))) {
            const auto mm = parse(lot);
            const double D = number(mm.captured(1)), S = number(mm.captured(2)), C = number(mm.captured(3)),
                         I = number(mm.captured(4));
            const QString ending = mm.captured(5);
            // Annual holding cost per unit is the item cost times the carrying percentage; for
            // example, $20 at 25% gives $5.
            const double holding = C * I / 100;
            if (ending.startsWith(QStringLiteral("If the setup cost is reduced by 50%"))) {
                // The least total cost is sqrt(2 D S H); halving S divides it by sqrt(2).
                run.check(QStringLiteral("savings"), storedAnswer(),
                    std::sqrt(2 * D * S * holding) * (1 - 1 / std::sqrt(2.0)));
                continue;
            }
            // The economic lot size is rounded to a whole unit before it feeds the other answers.
            // Example: D = 1000, S = $50 and holding $5 give sqrt(20000) = 141.42, so q = 141.
            // That gives 1000 / 141 = 7.09 lots a year, setup cost 354.6, carrying cost 141 × 5 /
            // 2 = 352.5 and total 707.1.
            const double q = std::round(std::sqrt(2 * D * S / holding));
            // The endings are tested in this order and the first phrase found wins. An ending with
            // none of them is checked as the setup or ordering cost.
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
            // The reorder point is the mean lead-time demand plus z95 lead-time standard
            // deviations, the annual deviation scaled by the square root of the lead time's share
            // of the year. Example: D = 3650, sigma = 365 and L = 10 give 100 + 1.645 × 365 ×
            // 0.1655 = 199.4, stored as 199.
            if (mm.captured(7) == QLatin1String("reorder point"))
                run.check(QStringLiteral("reorder point"), storedAnswer(),
                    std::round(D * L / 365 + z95 * sigma * std::sqrt(L / 365)));
            else
                run.check(
                    QStringLiteral("order quantity"), storedAnswer(), std::round(std::sqrt(2 * D * S / (C * I / 100))));
        } else {
            const auto mm = parse(queue);
            const int s = int(number(mm.captured(1)));
            const double lambda = number(mm.captured(3)), mu = number(mm.captured(4));
            QVERIFY(s >= 1 && s <= 3);
            QCOMPARE(mm.captured(2), s == 1 ? QStringLiteral("server") : QStringLiteral("servers"));
            // With s·mu above lambda the utilisation rho stays below 1. Otherwise 1 − rho in the
            // formulas below would be zero or negative.
            QVERIFY2(s * mu > lambda, qPrintable(text));
            // Erlang C through the Erlang B recursion.
            const double a = lambda / mu, rho = a / s;
            double B = 1;
            // Starting from B = 1 for zero servers, each step gives the blocking probability with
            // k servers; for example, s = 1 and a = 2/3 give B = 0.4.
            for (int k = 1; k <= s; ++k)
                B = a * B / (k + a * B);
            // This is the chance an arrival must wait. In the example, with rho = 2/3, it is 0.4 /
            // 0.6 = 0.667, equal to rho as a single server should give.
            const double wait = B / (1 - rho * (1 - B));
            // In the example the mean queue length is 0.667 × 0.667 / 0.333 = 1.333.
            const double Lq = wait * rho / (1 - rho);
            double sFactorial = 1;
            for (int k = 2; k <= s; ++k)
                sFactorial *= k;
            // The empty-system probability is solved from the waiting chance, which equals a^s·P0
            // / (s!·(1 − rho)). In the example it is 0.667 × 1 × 0.333 / 0.667 = 0.333, that is 1
            // − rho.
            const double P0 = wait * sFactorial * (1 - rho) / std::pow(a, s);
            // For the number in the system, a = lambda / mu is the mean number being served. Both
            // times follow from Little's law, and the system time adds one mean service time 1 /
            // mu.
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
    // Comes after the loop, once every draw has been checked.
    run.verify();
}

QTEST_GUILESS_MAIN(TestInventoryExact)
#include "tst_inventory_exact.moc"
