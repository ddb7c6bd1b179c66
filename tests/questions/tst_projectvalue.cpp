// Project-value questions: the net present value and its root finder on the
// worked cash flows (answer and number of evaluations), and scripted draws of
// the three question kinds with their texts, table and single-precision
// variant thresholds.

#include "ScriptedCheck.h"
#include "questions/ProjectValue.h"

#include <QtTest>

#include <cmath>
#include <vector>

using namespace platform::testing;

// Each data function fills the table that its matching test slot of the same name then reads row
// by row.
class TestProjectValue : public QObject {
    Q_OBJECT
private slots:
    void userfunc_data();
    void userfunc();
    void realroot_data();
    void realroot();
    void question_data();
    void question();
};

// Lets QTest columns and QFETCH carry cash-flow vectors.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Flows from index 1; index 0 is never read.
std::vector<double> flows(std::initializer_list<double> fromOne)
{
    // Slot 0 holds a value large enough to spoil any result it entered, so the rows show that only
    // index 1 onward is read.
    std::vector<double> cf{123456.0};
    cf.insert(cf.end(), fromOne);
    return cf;
}

// Appended to both annuity texts and compared exactly, so its wording must match the generated
// text character for character.
const QString kNoCurrency
    = QStringLiteral(" Please enter your answer in number format, do not use any curreny symbols.");

// %2 is used twice, so one period word gives both "every year" and "for 3 years".
QString investment(const char* payment, const char* period, const char* n, const char* rate)
{
    return QStringLiteral(
               "A payment of $%1 is received every %2 for %3 %2s.  Given an annual interest rate of %4%, what "
               "is the initial investment?")
               .arg(QLatin1String(payment), QLatin1String(period), QLatin1String(n), QLatin1String(rate))
        + kNoCurrency;
}

QString receipts(const char* amount, const char* rate, const char* n, const char* period)
{
    // The double space after "%," is part of the expected text.
    return QStringLiteral("An initial investment of $%1 is made.  Given an annual interest rate of %2%,  receipts of "
                          "what value must be received for %3 %4s to have a net present value of zero?")
               .arg(QLatin1String(amount), QLatin1String(rate), QLatin1String(n), QLatin1String(period))
        + kNoCurrency;
}

const QString kRateOfReturn = QStringLiteral(
    "Given the cash flow in the spreadsheet below, what is the internal rate of return?  Please enter your answer as a "
    "decimal not as a percent.  For example enter 0.153 not 15.3%.");

// Period (below 0.5: month), n = Round(3 + 20u), question kind.
Script opening(double period, double n, double kind) { return {rnd(period, "period"), rnd(n, "n"), rnd(kind, "kind")}; }

} // namespace

void TestProjectValue::userfunc_data()
{
    QTest::addColumn<std::vector<double>>("cf");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("npv");
    // Traced at rate 1: -5000 + 3000/2 + 3000/4 = -2750; cut at n 2 it is -5000 + 1500 = -3500; at
    // rate 0 the sum is 1000.
    const std::vector<double> worked = flows({-5000, 3000, 3000});
    QTest::newRow("rate 0 is the plain sum") << worked << 3 << 0.0 << 1000.0;
    QTest::newRow("rate 1 halves each period") << worked << 3 << 1.0 << -2750.0;
    QTest::newRow("rate 0.1") << worked << 3 << 0.1 << -5000 + 3000 / 1.1 + 3000 / 1.21;
    // n counts flows from index 1, so n 1 and n 0 both stop at the first flow, -5000.
    QTest::newRow("n 1 is the first flow") << worked << 1 << 0.5 << -5000.0;
    QTest::newRow("n 0 is the first flow") << worked << 0 << 0.5 << -5000.0;
    QTest::newRow("n 2 stops after one period") << worked << 2 << 1.0 << -3500.0;
    QTest::newRow("n beyond the flows stops at the last") << worked << 9 << 0.0 << 1000.0;
    // An empty vector, sentinel included, gives 0.
    QTest::newRow("no flows") << std::vector<double>{} << 3 << 0.0 << 0.0;
}

void TestProjectValue::userfunc()
{
    QFETCH(std::vector<double>, cf);
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, npv);
    QCOMPARE(ProjectValue::USERFUNC(x, cf, n), npv);
}

void TestProjectValue::realroot_data()
{
    QTest::addColumn<std::vector<double>>("cf");
    QTest::addColumn<double>("root");
    QTest::addColumn<double>("tolerance");
    // A positive count must match exactly; -1 only bounds the count.
    QTest::addColumn<int>("evaluations");
    // -5000 + 3000/(1+x) + 3000/(1+x)^2 = 0 at x = 0.13066238...
    QTest::newRow("worked rate of return") << flows({-5000, 3000, 3000}) << 0.1306624 << 1e-5 << 8;
    // Here the smaller of the two bounds refuses an interpolated step that the
    // larger would take (nine evaluations then).
    QTest::newRow("the smaller bound decides") << flows({-800, -100, 800, 700}) << 0.2441070 << 1e-5 << 8;
    // No sign change: the steps close in on the end with the smaller |f|.
    QTest::newRow("no sign change between 0 and 1") << flows({1000, 100, 100}) << 1.0 << 0.0 << -1;
    // f(1) = -1 + 1/2 + 2/4 = 0 exactly.
    QTest::newRow("zero at the upper end answers it at once") << flows({-1, 1, 2}) << 1.0 << 0.0 << 2;
}

void TestProjectValue::realroot()
{
    QFETCH(std::vector<double>, cf);
    QFETCH(double, root);
    QFETCH(double, tolerance);
    QFETCH(int, evaluations);
    // Counts every flow after the sentinel slot.
    const int n = int(cf.size()) - 1;
    int calls = 0;
    // The lambda overload is used only to count evaluations, with the same bounds, tolerance and
    // limit as the vector overload below.
    const double counted = ProjectValue::REALROOT(0, 1, 0.00001, 50, [&](double x) {
        ++calls;
        return ProjectValue::USERFUNC(x, cf, n);
    });
    const double answer = ProjectValue::REALROOT(0, 1, 0.00001, 50, cf, n);
    // Both overloads must agree, so the count taken here holds for the vector overload as well.
    QCOMPARE(answer, counted);
    QVERIFY2(std::abs(answer - root) <= tolerance, qPrintable(QString::number(answer, 'g', 12)));
    // For rows without a fixed count, the cap of 52 is the limit of 50 passed in plus two.
    if (evaluations > 0)
        QCOMPARE(calls, evaluations);
    else
        QVERIFY(calls <= 52);
}

void TestProjectValue::question_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    // In the annuity rows this column is empty.
    QTest::addColumn<QString>("file1"); // empty: left as it was
    QTest::addColumn<QString>("answer");

    // n 3, I0 5000, two returns Round(2500 + 1000u) = 3000.
    const Script worked{rnd(0, "I0"), rnd(0.5, "return 1"), rnd(0.5, "return 2")};
    // Two columns headed Year and Cash Flow, three entries each: periods 0, 1, 2, then the flows.
    QTest::newRow("rate of return, year")
        << (opening(0.5, 0, 0) + worked) << kRateOfReturn
        << QStringLiteral("2!Year!Cash Flow!3!3!0!1!2!-5000!3000!3000!") << QStringLiteral("0.1306624");
    // A period draw of 0.4999 falls below 0.5 and gives months, and a kind draw of 0.3999 still
    // gives the rate of return.
    QTest::newRow("rate of return, month: only the heading changes")
        << (opening(0.4999, 0, 0.3999) + worked) << kRateOfReturn
        << QStringLiteral("2!Month!Cash Flow!3!3!0!1!2!-5000!3000!3000!") << QStringLiteral("0.1306624");
    // n 4, I0 10000: returns Round(3333.33 + 1000u); the root is 0.0699928,
    // the root finder stops within its tolerance 0.00001.
    QTest::newRow("rate of return, highest investment, four periods")
        << (opening(0.9, 0.05, 0.1)
               + Script{rnd(0.9999, "I0"), rnd(0, "return 1"), rnd(0.5, "return 2"), rnd(0.9999, "return 3")})
        << kRateOfReturn << QStringLiteral("2!Year!Cash Flow!4!4!0!1!2!3!-10000!3333!3833!4333!")
        << QStringLiteral("0.06999477");

    // P = Round(30 + 5000u) = 1000, r = 0.06.
    QTest::newRow("initial investment, year, 6%")
        << (opening(0.7, 0, 0.5) + Script{rnd(0.194, "P"), rnd(0.1, "r")}) << investment("1000", "year", "3", "6")
        << QString() << QStringLiteral("2673.012");
    // A P draw of 0 gives Round(30) = 30, and an n draw of 0.9999 gives Round(3 + 19.998) = 23.
    QTest::newRow("initial investment, lowest payment 30, month, 23 months")
        << (opening(0, 0.9999, 0.4) + Script{rnd(0, "P"), rnd(0.9999, "r")}) << investment("30", "month", "23", "15")
        << QString() << QStringLiteral("596.4611");
    // The rate draw of 0.23 is shown as 7.3; the answer is 1000 times the sum of 1.073^-k for k
    // from 1 to 3.
    QTest::newRow("shown rate 7.3 without single-precision digits")
        << (opening(0.7, 0, 0.5) + Script{rnd(0.194, "P"), rnd(0.23, "r")}) << investment("1000", "year", "3", "7.3")
        << QString() << QStringLiteral("2609.998");
    // Held in single precision, 0.7 lies a little below 0.7.
    QTest::newRow("kind draw 0.7 is still the initial investment")
        << (opening(0.7, 0, 0.7) + Script{rnd(0.194, "P"), rnd(0.1, "r")}) << investment("1000", "year", "3", "6")
        << QString() << QStringLiteral("2673.012");

    // I = 5000, r = 0.12 a year, 0.01 a month.
    QTest::newRow("receipts, month, 12%")
        << (opening(0.25, 0.45, 0.8) + Script{rnd(0, "I"), rnd(0.7, "r")}) << receipts("5000", "12", "12", "month")
        << QString() << QStringLiteral("444.244");
    QTest::newRow("receipts, year, 6%, kind draw just above 0.7")
        << (opening(0.5, 0, 0.7000001) + Script{rnd(0.9999, "I"), rnd(0.1, "r")}) << receipts("10000", "6", "3", "year")
        << QString() << QStringLiteral("3741.098");
}

void TestProjectValue::question()
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, file1);
    QFETCH(QString, answer);

    // Known values are planted first, so the fields the generator leaves alone can be recognised
    // afterwards.
    harness::setStaleFields();
    const CurrentQuestion stale = harness::staleFields();
    {
        // The block ends the guard before the fields are read. An unused draw fails the test, and
        // its remaining entries are printed.
        ScriptGuard guard(script);
        QVERIFY(!ProjectValue::PVquestions());
        QVERIFY2(guard.random.empty(), qPrintable(guard.random.remaining()));
    }
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, question);
    // Annuity questions leave File1 untouched, so an empty expectation means the planted value.
    QCOMPARE(q.File1, file1.isEmpty() ? stale.File1 : file1);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.q_type, QStringLiteral("Finance"));
    QCOMPARE(q.Subcat, QStringLiteral("Finance"));
    // No kind touches File2 or the four extra answer fields.
    QCOMPARE(q.File2, stale.File2);
    QCOMPARE((QStringList{q.AnswCorr1, q.AnswCorr2, q.AnswCorr3, q.AnswCorr4}),
        (QStringList{stale.AnswCorr1, stale.AnswCorr2, stale.AnswCorr3, stale.AnswCorr4}));
}

QTEST_GUILESS_MAIN(TestProjectValue)
#include "tst_projectvalue.moc"
