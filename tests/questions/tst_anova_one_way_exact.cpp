// Independent check of the one-way ANOVA question: real random questions,
// the observations read back from the data list, the ANOVA table recomputed
// with two-pass sums of squares and the exact F distribution (Boost.Math), and
// the stored answer held to the marking tolerance of a one-box answer.

#include "ExactCheck.h"
#include "questions/ANOVA.h"
#include "questions/CurrentQuestion.h"

#include <QtTest>

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <vector>

namespace bm = boost::math;

using harness::Q;

namespace {

constexpr int kQuestions = 12000;

// One full one-way ANOVA table in double, looked up below by the question ending that asks for
// each entry.
struct Table {
    double ssMain = 0, ssRes = 0, ssTotal = 0;
    double dfMain = 0, dfRes = 0, dfTotal = 0;
    double msMain = 0, msRes = 0, F = 0, P = 0;
};

// Two passes: the grand mean first, then for each level its mean, its size-weighted squared
// distance from the grand mean, and each value's squared deviation from both means. The total
// comes from its own sum, not from main plus residual. It needs at least two levels and more
// values than levels, or a degree of freedom is 0.
Table anova(const std::vector<std::vector<double>>& levels)
{
    double N = 0, grand = 0;
    for (const auto& level : levels)
        for (double v : level) {
            grand += v;
            N += 1;
        }
    grand /= N;
    Table t;
    for (const auto& level : levels) {
        double m = 0;
        for (double v : level)
            m += v;
        m /= double(level.size());
        t.ssMain += double(level.size()) * (m - grand) * (m - grand);
        for (double v : level) {
            t.ssRes += (v - m) * (v - m);
            t.ssTotal += (v - grand) * (v - grand);
        }
    }
    const double k = double(levels.size());
    t.dfMain = k - 1;
    t.dfRes = N - k;
    t.dfTotal = N - 1;
    t.msMain = t.ssMain / t.dfMain;
    t.msRes = t.ssRes / t.dfRes;
    t.F = t.msMain / t.msRes;
    // complement gives the upper tail of the F distribution with (dfMain, dfRes) degrees of
    // freedom beyond t.F.
    t.P = bm::cdf(bm::complement(bm::fisher_f(t.dfMain, t.dfRes), t.F));
    return t;
}

} // namespace

class TestAnovaOneWayExact : public QObject {
    Q_OBJECT
private slots:
    void oneWay();
};

void TestAnovaOneWayExact::oneWay()
{
    const QRegularExpression re(QStringLiteral(
        "^Given the results for each level of the factor below and using ANOVA, what is the value of (the .*\\?)$"));
    harness::ExactRun run("anova_One_way", kQuestions);
    while (run.next()) {
        QVERIFY(ANOVA::anova_One_way());
        const QString ending = harness::parse(re).captured(1);
        // Every column of the data list is one level.
        const int k = int(harness::table(Q().File1).size());
        std::vector<std::vector<double>> levels;
        for (int i = 0; i < k; ++i)
            levels.push_back(harness::column(Q().File1, i));
        const Table t = anova(levels);
        const double stored = harness::number(Q().answerSt);
        const QMap<QString, double> exact{
            {QStringLiteral("the sum of squares for the main effect?"), t.ssMain},
            {QStringLiteral("the sum of squares for the residual?"), t.ssRes},
            {QStringLiteral("the total sum of squares?"), t.ssTotal},
            {QStringLiteral("the degrees of freedom for the main effect?"), t.dfMain},
            {QStringLiteral("the degrees of freedom for the residual?"), t.dfRes},
            {QStringLiteral("the total degrees of freedom?"), t.dfTotal},
            {QStringLiteral("the mean square for the main effect?"), t.msMain},
            {QStringLiteral("the mean square for the residual?"), t.msRes},
            {QStringLiteral("the computed F-value for the main effect?"), t.F},
            {QStringLiteral("the significance of the main effect?"), t.P},
        };
        // An ending absent from the map is reported through run.fail and the loop moves on.
        if (!exact.contains(ending)) {
            run.fail(QStringLiteral("unknown ending: ") + ending);
            continue;
        }
        run.check(ending, stored, exact.value(ending));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestAnovaOneWayExact)
#include "tst_anova_one_way_exact.moc"
