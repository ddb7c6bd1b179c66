// Scripted draws of the inventory and queueing question: every family and
// ending behind its single-precision thresholds, the worked lot-sizing,
// service-level, savings and queue values, and the redraw of unstable queues.

#include "ScriptedCheck.h"
#include "questions/Inventory.h"

#include <QtTest>

using namespace platform::testing;

// Each row of question_data holds a script of random draws. checkScripted runs the inventory
// generator on that script and compares the question text and answer with the row.
class TestInventory : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void unstableQueuesEnd();
};

namespace {

// This suffix is added to every question whose answer is an amount of money.
const QString kNoCurrency
    = QStringLiteral("  Please enter your answer as a number. Do not enter any currency symbols.");

QString batch(const char* D, const char* S, const char* C, const char* I)
{
    return QStringLiteral(
        "Annual demand for an item is %1 units.  The setup cost for the machinery to produce the "
        "product is $%2.  The cost invested in each unit is $%3, and the annual carrying cost is %4%.  ")
        .arg(QLatin1String(D), QLatin1String(S), QLatin1String(C), QLatin1String(I));
}

QString order(const char* D, const char* S, const char* C, const char* I)
{
    return QStringLiteral(
        "Annual use of an item is %1 units.  The cost of placing an order (regardless of the quantity) "
        "is $%2.  The price of each unit is $%3, and the annual carrying cost is %4%.  ")
        .arg(QLatin1String(D), QLatin1String(S), QLatin1String(C), QLatin1String(I));
}

// This builds the service-level wording, which gives the demand, its standard deviation, the lead
// time in days, and the order, item and carrying costs, at a fixed 95 % service level.
QString store(const char* D, const char* sigma, const char* L, const char* S, const char* C, const char* I)
{
    return QStringLiteral(
        "A retail store stocks an item with an annual demand of %1.  The demand is normally "
        "distributed with a standard deviation of %2.  The store is open 365 days per year.  The lead "
        "time for the item is %3 days, and the order cost is $%4.  The item cost is $%5, and the "
        "annual carrying cost is %6%.  If the required service level is 95%, ")
        .arg(QLatin1String(D), QLatin1String(sigma), QLatin1String(L), QLatin1String(S), QLatin1String(C),
            QLatin1String(I));
}

const QString kReorder
    = QStringLiteral("what is the optimum reorder point (number of units in stock - round to the nearest integer)?");
const QString kStoreQuantity = QStringLiteral("what is the optimum order quantity (round to the nearest integer)?");

// %1 already holds the server count with its unit word, such as "2 servers".
QString queue(const char* servers, const char* lambda, const char* mu)
{
    return QStringLiteral("Given an unlimited queue length, a poisson demand rate, a poisson service rate, %1, an "
                          "arrival rate of %2, and a service rate of %3.  ")
        .arg(QLatin1String(servers), QLatin1String(lambda), QLatin1String(mu));
}

const QString kPercent
    = QStringLiteral("  Enter you answer as a decimal, not a percent.  For example, enter 0.15, not 15%.");
// Only the first two endings ask for a decimal rather than a percent. The ending draw chooses
// among the six in steps of one sixth.
const QString kQueueEndings[] = {
    QStringLiteral("What is the server utilization?") + kPercent,
    QStringLiteral("What is the probability of zero items in the system?") + kPercent,
    QStringLiteral("What is the average queue length?"),
    QStringLiteral("What is the average number in the system?"),
    QStringLiteral("What is average time spent in the queue?"),
    QStringLiteral("What is average time spent in the system?"),
};

// Family draws: lot sizing, service level, savings, queue.
const Script kLot{rnd(0, "family"), rnd(0.2, "lot or service")};
// Family draws below 0.33 give lot sizing or service level, and the second draw separates them
// (0.2 gives lot, 0.5 gives service level). From 0.33 up to below 0.67 the draw gives savings;
// 0.67 and above gives a queue.
const Script kService{rnd(0.2, "family"), rnd(0.5, "lot or service")};
const Script kSavings{rnd(0.5, "family")};
const Script kQueue{rnd(0.67, "family")};

Script lot(double u, double wording, double ending)
{
    return kLot + Script{rnd(u, "D, S, C and I"), rnd(wording, "wording"), rnd(ending, "ending")};
}

// The service-level family draws each of its six figures separately, and here all six get the same
// value.
Script six(double u) { return {rnd(u, "D"), rnd(u, "S"), rnd(u, "C"), rnd(u, "I"), rnd(u, "sigma"), rnd(u, "L")}; }

Script round(double s, double lambda, double mu) { return {rnd(s, "servers"), rnd(lambda, "lambda"), rnd(mu, "mu")}; }

// One server, lambda 12, mu 15 after a first round with mu 12 (not faster
// than the arrivals, drawn again).
Script oneServer(double ending)
{
    // The first round draws 1 server, lambda 12 and mu 12. That round is not stable, so a second
    // round draws mu 15.
    return kQueue + round(0, 0.1, 0) + round(0.1, 0.1, 0.3) + Script{rnd(ending, "ending")};
}
// Two servers, lambda 20, mu 12.
Script twoServers(double ending) { return kQueue + round(0.5, 0.5, 0.2) + Script{rnd(ending, "ending")}; }

} // namespace

void TestInventory::question_data()
{
    harness::addScriptedColumns();
    const QString none = QStringLiteral("none");
    const QString setup = QStringLiteral("What is the annual setup cost?") + kNoCurrency;
    const QString carrying = QStringLiteral("What is the annual carrying cost?") + kNoCurrency;

    // u = 0: D 500, S 5, C 50, I 4, Q 50.
    const QString b0 = batch("500", "5", "50", "4"), o0 = order("500", "5", "50", "4");
    // EOQ = sqrt(2DS / (IC)) = sqrt(5000 / 2) = 50. That gives 500 / 50 = 10 setups, setup cost 10
    // * 5 = 50, carrying cost 25 * 2 = 50, and total 100.
    QTest::newRow("lot u=0 batch size") << lot(
        0, 0, 0) << b0 + QStringLiteral("What is the optimum batch size (round to the nearest integer)?")
                                        << none << QStringLiteral("50");
    QTest::newRow("lot u=0 setups a year") << lot(0, 0, 0.2)
                                           << b0
            + QStringLiteral("On average, how many setups are required per year (use the average value, do not round "
                             "to an integer)?")
                                           << none << QStringLiteral("10");
    QTest::newRow("lot u=0 setup cost") << lot(0, 0, 0.4) << b0 + setup << none << QStringLiteral("50");
    QTest::newRow("lot u=0 carrying cost, batch") << lot(0, 0, 0.6) << b0 + carrying << none << QStringLiteral("50");
    QTest::newRow("lot u=0 total cost, batch")
        << lot(0, 0.4999, 0.8)
        << b0 + QStringLiteral("What is the total annual cost (setup and carrying)?") + kNoCurrency << none
        << QStringLiteral("100");
    QTest::newRow("lot u=0 order quantity")
        << lot(0, 0.5, 0.1999)
        << o0 + QStringLiteral("What is the optimum order quantity (round to the nearest integer)?") << none
        << QStringLiteral("50");
    QTest::newRow("lot u=0 orders a year") << lot(0, 0.5, 0.3999)
                                           << o0
            + QStringLiteral("On average, how many orders are required per year (use the average value, do not round "
                             "to an integer)?")
                                           << none << QStringLiteral("10");
    QTest::newRow("lot u=0 ordering cost, one blank after the question mark") << lot(0, 0.9, 0.5999)
                                                                              << o0
            + QStringLiteral("What is the annual ordering cost? Please enter your answer as a number. Do not enter any "
                             "currency symbols.") << none << QStringLiteral("50");
    QTest::newRow("lot u=0 carrying cost, order: the same ending")
        << lot(0, 0.9, 0.7999) << o0 + carrying << none << QStringLiteral("50");
    QTest::newRow("lot u=0 total cost, order")
        << lot(0, 0.9, 0.9999)
        << o0 + QStringLiteral("What is the total annual cost (order and carrying)?") + kNoCurrency << none
        << QStringLiteral("100");
    // u = 0.5: D 1000, S 30, C 100, I 7.5, Q 89 from 89.44; the counts use 89.
    const QString b5 = batch("1000", "30", "100", "7.5");
    QTest::newRow("lot u=0.5 batch size 89")
        << lot(0.5, 0, 0) << b5 + QStringLiteral("What is the optimum batch size (round to the nearest integer)?")
        << none << QStringLiteral("89");
    // 1000 / 89 = 11.23596, because the count divides by the rounded quantity rather than by
    // 89.44. The carrying cost is likewise 44.5 * 7.5 = 333.75.
    QTest::newRow("lot u=0.5 setups a year from the rounded quantity") << lot(0.5, 0, 0.2)
                                                                       << b5
            + QStringLiteral("On average, how many setups are required per year (use the average value, do not round "
                             "to an integer)?") << none << QStringLiteral("11.23596");
    // 337.07865 held in single precision.
    QTest::newRow("lot u=0.5 setup cost") << lot(0.5, 0, 0.4) << b5 + setup << none << QStringLiteral("337.0786");
    QTest::newRow("lot u=0.5 carrying cost") << lot(0.5, 0, 0.6) << b5 + carrying << none << QStringLiteral("333.75");
    // D 1500, S 55, C 150 and I 11 give EOQ sqrt(165000 / 16.5) = 100. The total is then 15 * 55 +
    // 50 * 16.5 = 825 + 825 = 1650.
    QTest::newRow("lot u=0.9999 top of every range") << lot(0.9999, 0, 0.9)
                                                     << batch("1500", "55", "150", "11")
            + QStringLiteral("What is the total annual cost (setup and carrying)?") + kNoCurrency
                                                     << none << QStringLiteral("1650");

    // L 2, D 2000, sigma 25: Round(10.9589 + 1.6448536 * 1.850577) = 14.
    QTest::newRow("service level lowest draws reorder point 14")
        << (kService + six(0) + Script{rnd(0.4999, "ending")}) << store("2000", "25", "2", "50", "50", "4") + kReorder
        << none << QStringLiteral("14");
    // An ending draw of 0.4999 gives the reorder point and 0.5 gives the order quantity. Here
    // sqrt(2 * 2000 * 50 / (0.04 * 50)) = 316.2 rounds to 316.
    QTest::newRow("service level lowest draws order quantity 316")
        << (kService + six(0) + Script{rnd(0.5, "ending")})
        << store("2000", "25", "2", "50", "50", "4") + kStoreQuantity << none << QStringLiteral("316");
    // At the top of each range, 3000 / 365 * 10 = 82.19 plus 1.645 * 75 * sqrt(10 / 365) = 20.42
    // gives 102.6, which rounds to 103. The quantity sqrt(600000 / 16.5) = 190.7 rounds to 191.
    QTest::newRow("service level highest draws reorder point 103")
        << (kService + six(0.9999) + Script{rnd(0, "ending")})
        << store("3000", "75", "10", "100", "150", "11") + kReorder << none << QStringLiteral("103");
    QTest::newRow("service level highest draws order quantity 191")
        << (kService + six(0.9999) + Script{rnd(0.9, "ending")})
        << store("3000", "75", "10", "100", "150", "11") + kStoreQuantity << none << QStringLiteral("191");

    const QString halved
        = QStringLiteral("If the setup cost is reduced by 50%, what are the annual savings?") + kNoCurrency;
    // T(5) = 100, T(2.5) = 70.71068.
    QTest::newRow("savings lowest draws 29.28932")
        << (kSavings + Script{rnd(0, "D"), rnd(0, "S"), rnd(0, "C"), rnd(0, "I")})
        << batch("500", "5", "50", "4") + halved << none << QStringLiteral("29.28932");
    // D and C at their tops give IC = 6. The total cost sqrt(2 * 1500 * 5 * 6) = 300 falls to
    // sqrt(45000) = 212.13 when S is halved, a saving of 87.86797.
    QTest::newRow("savings, each quantity its own draw")
        << (kSavings + Script{rnd(0.9999, "D"), rnd(0, "S"), rnd(0.9999, "C"), rnd(0, "I")})
        << batch("1500", "5", "150", "4") + halved << none << QStringLiteral("87.86797");

    // One server, lambda 12, mu 15.
    const QString q1 = queue("1 server", "12", "15");
    // With rho = 12 / 15 = 0.8: P0 = 0.2, Lq = 0.64 / 0.2 = 3.2, L = 4, Wq = 3.2 / 12 and W = 4 /
    // 12.
    const char* oneServerAnswers[] = {"0.8", "0.2", "3.2", "4", "0.2666667", "0.3333333"};
    for (int k = 0; k < 6; ++k)
        QTest::addRow("one server, ending %d", k + 1)
            << oneServer(k / 6.0 + 0.01) << q1 + kQueueEndings[k] << none << QString::fromLatin1(oneServerAnswers[k]);
    // Two servers, lambda 20, mu 12: P0 = 1/11, Lq = 125/33, L = 60/11. The
    // utilisation held in single precision leaves 1 - rho a few parts in 10^7
    // off, which moves the seventh digit of P0 and Lq.
    const QString q2 = queue("2 servers", "20", "12");
    QTest::newRow("two servers, P0 1/11")
        << twoServers(0.2) << q2 + kQueueEndings[1] << none << QStringLiteral("0.0909091");
    QTest::newRow("two servers, queue length")
        << twoServers(0.4) << q2 + kQueueEndings[2] << none << QStringLiteral("3.787878");
    QTest::newRow("two servers, number in the system")
        << twoServers(0.6) << q2 + kQueueEndings[3] << none << QStringLiteral("5.454545");
    // Held in single precision 1/6 lies a little above 1/6.
    QTest::newRow("ending draw 1/6 is the second ending")
        << twoServers(1.0 / 6.0) << q2 + kQueueEndings[1] << none << QStringLiteral("0.0909091");
    QTest::newRow("ending draw 0.1666 is the first ending")
        << twoServers(0.1666) << q2 + kQueueEndings[0] << none << QStringLiteral("0.8333333");
    // The utilisation is 30 / (3 * 11) = 0.9090909.
    QTest::newRow("three servers, lambda 30, mu 11")
        << (kQueue + round(0.75, 0.9999, 0.1) + Script{rnd(0, "ending")})
        << queue("3 servers", "30", "11") + kQueueEndings[0] << none << QStringLiteral("0.9090909");

    // The family ladder in single precision.
    QTest::newRow("family 0.3299 lot sizing")
        << (Script{rnd(0.3299, "family"), rnd(0, "lot or service")} + Script{rnd(0), rnd(0), rnd(0)})
        << b0 + QStringLiteral("What is the optimum batch size (round to the nearest integer)?") << none
        << QStringLiteral("50");
    // The double 0.3299999999 becomes 0.33 in single precision, which reaches the savings
    // threshold.
    QTest::newRow("family 0.3299999999 rounds up to 0.33: savings")
        << Script{rnd(0.3299999999, "family"), rnd(0, "D"), rnd(0, "S"), rnd(0, "C"), rnd(0, "I")}
        << batch("500", "5", "50", "4") + halved << none << QStringLiteral("29.28932");
    QTest::newRow("family 0.6699 savings")
        << Script{rnd(0.6699, "family"), rnd(0, "D"), rnd(0, "S"), rnd(0, "C"), rnd(0, "I")}
        << batch("500", "5", "50", "4") + halved << none << QStringLiteral("29.28932");
    // An ending draw of 0 selects the server-utilisation ending.
    QTest::newRow("family 0.67 queue") << oneServer(0) << q1 + kQueueEndings[0] << none << QStringLiteral("0.8");
}

void TestInventory::question()
{
    harness::checkScripted(
        Inventory::generate_Inventory_Question, QStringLiteral("Inventory"), QStringLiteral("Inventory"));
}

// Queues that never come out stable: after the bounded redraws the last round
// stands with the slowest whole service rate faster than the arrivals (13).
void TestInventory::unstableQueuesEnd()
{
    // All 100 rounds draw lambda 12 and mu 12, so none of them is stable. The final round keeps
    // lambda 12 and gets mu 13, so the utilisation is 12 / 13 = 0.9230769.
    Script script = kQueue;
    for (int i = 0; i < 100; ++i)
        script += round(0, 0.1, 0);
    script << rnd(0, "ending");
    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Inventory::generate_Inventory_Question));
    QCOMPARE(questions::current().question, queue("1 server", "12", "13") + kQueueEndings[0]);
    QCOMPARE(questions::current().answerSt, QStringLiteral("0.9230769"));
}

QTEST_GUILESS_MAIN(TestInventory)
#include "tst_inventory.moc"
