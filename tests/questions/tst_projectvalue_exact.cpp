// Independent check of the project-value questions: real random questions,
// their figures read back from the text and the data list, every answer
// recomputed here (the rate of return by bisection, annuities as sums of
// discounted payments) and held to the marking rule of the second part.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/ProjectValue.h"

#include <QtTest>

#include <cmath>
#include <vector>

using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Number of random questions drawn and checked.
constexpr int kQuestions = 10000;

// Second part: within 1 % or 0.05.
const harness::Judge kPart2 = harness::closeWithin(100, 0.05);

} // namespace

class TestProjectValueExact : public QObject {
    Q_OBJECT
private slots:
    void projectValue();
};

void TestProjectValueExact::projectValue()
{
    // Captures: 1 payment, 2 period, 3 count, 4 period again, 5 rate.
    const QRegularExpression investment(QStringLiteral("^A payment of \\$") + kNum
        + QStringLiteral(" is received every (month|year) for ") + kNum
        + QStringLiteral(" (month|year)s\\.  Given an annual interest rate of ") + kNum
        + QStringLiteral("%, what is the initial investment\\?"));
    // Captures: 1 amount, 2 rate, 3 count, 4 period.
    const QRegularExpression receipts(QStringLiteral("^An initial investment of \\$") + kNum
        + QStringLiteral(" is made\\.  Given an annual interest rate of ") + kNum
        + QStringLiteral("%,  receipts of what value must be received for ") + kNum
        + QStringLiteral(" (month|year)s to have a net present value of zero\\?"));
    harness::ExactRun run("PVquestions", kQuestions);
    while (run.next()) {
        // Set before each draw, so a kind that leaves these fields alone shows "none" afterwards.
        questions::current().File1 = QStringLiteral("none");
        questions::current().File2 = QStringLiteral("none");
        QVERIFY(!ProjectValue::PVquestions());
        QCOMPARE(Q().q_type, QStringLiteral("Finance"));
        QCOMPARE(Q().Subcat, QStringLiteral("Finance"));
        QCOMPARE(Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        if (text.startsWith(QStringLiteral("Given the cash flow"))) {
            // Column 0 holds the periods and column 1 the cash flows, including the outflow at
            // period 0.
            const std::vector<double> period = harness::column(Q().File1, 0), cf = harness::column(Q().File1, 1);
            const int n = int(cf.size());
            // Three to twenty-three flows, with periods numbered 0, 1, 2, and so on.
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
            // The bracket must straddle the root for the bisection below to be valid.
            QVERIFY2(npv(lo) > 0 && npv(hi) < 0, qPrintable(Q().File1));
            // A hundred halvings of a 1.5-wide bracket go below double resolution.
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
            const double rate = number(mm.captured(isInvestment ? 5 : 2)) / 100;
            const QString period = mm.captured(isInvestment ? 2 : 4);
            // Both period words in an investment question must agree.
            if (isInvestment)
                QCOMPARE(mm.captured(4), period);
            // A monthly rate is the annual one over 12: 12 % gives 0.01.
            const double i = period == QLatin1String("month") ? rate / 12 : rate;
            double discount = 0; // present value of 1 a period for n periods
            // For 6 % over 3 years: 0.943396 + 0.889996 + 0.839619 = 2.673012.
            for (int k = 1; k <= int(n); ++k)
                discount += std::pow(1 + i, -k);
            if (isInvestment)
                run.check(QStringLiteral("initial investment, ") + period, storedAnswer(), amount * discount, kPart2);
            else
                run.check(QStringLiteral("receipts, ") + period, storedAnswer(), amount / discount, kPart2);
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestProjectValueExact)
#include "tst_projectvalue_exact.moc"
