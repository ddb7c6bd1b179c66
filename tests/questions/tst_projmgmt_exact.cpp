// Independent check of the project-management questions: real random
// questions, their figures read back from the text and the data list, the
// PERT probability recomputed here with Boost's normal and held to the
// marking rule of the second part.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/ProjMgmt.h"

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

// Generates 10000 real project-management questions and checks each one against figures computed
// here from its own text and data list. For each question, paths lists every start-to-finish route
// through the activity table. The per-path PERT totals are compared exactly in integer units to
// find a single critical path. That path's mean and variance are then fed into Boost's normal
// distribution at the deadline the question names. The result is held against the stored answer
// twice, once with the second-part marking rule and once with a tolerance of 1e-5.
constexpr int kQuestions = 10000;

// Second part: within 1 % or 0.05.
const harness::Judge kPart2 = harness::closeWithin(100, 0.05);

// Every path through the network the "Preceded By" column describes, as
// activity indexes from a first activity to a last one.
std::vector<std::vector<int>> paths(const QStringList& letters, const QStringList& precededBy)
{
    // Activities are numbered by their row. The successors lists are built from the "Preceded By"
    // text, and first marks the rows that have no predecessor.
    const int n = int(letters.size());
    std::vector<std::vector<int>> successors(n);
    std::vector<bool> first(n, false);
    for (int k = 0; k < n; ++k) {
        if (precededBy[k] == QLatin1String("None")) {
            first[k] = true;
            continue;
        }
        // An entry such as "A and B" adds an edge from A to k and an edge from B to k.
        for (const QString& p : precededBy[k].split(QStringLiteral(" and ")))
            successors[letters.indexOf(p)].push_back(k);
    }
    std::vector<std::vector<int>> out;
    // This is a depth-first walk. The path is passed by value, so each branch extends its own
    // copy. A path is recorded when it reaches an activity with no successor, which makes every
    // route from a start to a finish one entry.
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
    // A start activity with several successors yields one path per branch. So a 6-activity network
    // must produce 3 paths and the other sizes 4.
    for (int k = 0; k < n; ++k)
        if (first[k])
            walk({k});
    return out;
}

// Rounds to the nearest whole hundredth, so 2.35 gives 235. Estimates printed to two decimals then
// add up with no floating error.
qint64 hundredths(double t) { return std::llround(t * 100); }

} // namespace

class TestProjMgmtExact : public QObject {
    Q_OBJECT
private slots:
    void projectManagement();
};

void TestProjMgmtExact::projectManagement()
{
    // Capture 1 is the deadline d. Capture 2 chooses between the lower and the upper tail.
    const QRegularExpression re(QStringLiteral("^Given the data in the spreadsheet below, what is the probability of "
                                               "completing the critical path of the project in ")
        + kNum + QStringLiteral(" (time units or less|or more time units)\\?$"));
    // Maps the subcategory to its activity count. A subcategory missing from this map fails the
    // check.
    const std::map<QString, int> sizes{
        {QStringLiteral("PM1"), 6}, {QStringLiteral("PM2"), 4}, {QStringLiteral("PM3"), 5}};
    harness::ExactRun run("pmQuestions", kQuestions);
    while (run.next()) {
        QVERIFY(!ProjMgmt::pmQuestions());
        QCOMPARE(Q().q_type, QStringLiteral("PM"));
        const DataList::Table t = harness::table(Q().File1);
        // The five columns are the letters, Preceded By, and the o, m and p estimates, read as
        // columns 2, 3 and 4.
        QCOMPARE(t.size(), 5);
        const int n = int(t[0].values.size());
        QVERIFY2(sizes.count(Q().Subcat) && sizes.at(Q().Subcat) == n,
            qPrintable(Q().Subcat + QStringLiteral(" | ") + Q().File1));
        const std::vector<double> o = harness::column(Q().File1, 2), m = harness::column(Q().File1, 3),
                                  p = harness::column(Q().File1, 4);
        QVERIFY(int(o.size()) == n && int(m.size()) == n && int(p.size()) == n);

        // Totals in sixths of hundredths: whole numbers, exact.
        const auto all = paths(t[0].values, t[1].values);
        QCOMPARE(int(all.size()), n == 6 ? 3 : 4);
        std::vector<qint64> totals;
        for (const auto& path : all) {
            qint64 sum = 0;
            for (int k : path)
                sum += 4 * hundredths(m[k]) + hundredths(o[k]) + hundredths(p[k]);
            totals.push_back(sum);
        }
        bool distinct = true;
        for (std::size_t i = 0; i < totals.size(); ++i)
            for (std::size_t j = i + 1; j < totals.size(); ++j)
                distinct = distinct && totals[i] != totals[j];
        run.checkText(QStringLiteral("path totals all differ"), distinct ? QStringLiteral("yes") : QStringLiteral("no"),
            QStringLiteral("yes"));
        // All totals differ, so the strict comparison picks one unambiguous longest path.
        std::size_t critical = 0;
        for (std::size_t i = 1; i < totals.size(); ++i)
            if (totals[i] > totals[critical])
                critical = i;
        double T = 0, variance = 0;
        for (int k : all[critical]) {
            T += (4 * m[k] + o[k] + p[k]) / 6;
            // Each activity adds ((p - o)/6)² to the variance. For example, o = 2, p = 14 adds 4.
            variance += (p[k] - o[k]) * (p[k] - o[k]) / 36;
        }

        const auto match = parse(re);
        const double d = number(match.captured(1));
        const double below = bm::cdf(bm::normal(T, std::sqrt(variance)), d);
        const bool orLess = match.captured(2) == QLatin1String("time units or less");
        // "or more" takes the upper tail 1 - F(d). A continuous normal gives no weight to d
        // itself.
        const double exact = orLess ? below : 1 - below;
        run.check(Q().Subcat + (orLess ? QStringLiteral(" or less") : QStringLiteral(" or more")), storedAnswer(),
            exact, kPart2);
        // Far inside the allowance: the normal tail and the single-precision
        // arithmetic are good to a few parts in a million.
        run.check(QStringLiteral("any shape, within 1e-5"), storedAnswer(), exact, harness::closeWithin(1e12, 1e-5));
        // The deadline must sit more than 0.19 and less than 2.21 time units from the
        // critical-path mean.
        const double gap = std::abs(d - T);
        QVERIFY2(gap > 0.19 && gap < 2.21, qPrintable(harness::context()));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestProjMgmtExact)
#include "tst_projmgmt_exact.moc"
