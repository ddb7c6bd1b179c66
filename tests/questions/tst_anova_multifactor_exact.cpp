// Independent check of the multifactor ANOVA question: real random questions,
// the data list read back, the sums of squares recomputed from +-1 contrasts
// in long double, and the stored answer held to the marking tolerance of a
// one-box numeric answer.

#include "ExactCheck.h"
#include "questions/ANOVA_Multifactor.h"
#include "questions/CurrentQuestion.h"

#include <QtTest>

#include <cmath>
#include <set>
#include <vector>

using harness::parse;

namespace {

// Passed to ExactRun with the generator's name; each pass of the loop below calls the generator
// once and checks the question it leaves.
constexpr int kQuestions = 4000;

using Real = long double;

// The values of one column of a data list read once.
std::vector<double> values(const DataList::Column& c)
{
    // Reads each cell of the column through harness::number in order, so row i of every factor
    // column lines up with row i of the response column.
    std::vector<double> v;
    v.reserve(std::size_t(c.values.size()));
    for (const QString& text : c.values)
        v.push_back(harness::number(text));
    return v;
}

} // namespace

class TestAnovaMultifactorExact : public QObject {
    Q_OBJECT
private slots:
    void anovaQuestions();
};

// For each question, the wording gives the quantity, the factor and whether pairwise interactions
// are in the model, and the data list gives levels and responses. The sums of squares are rebuilt
// from contrasts and handed to run.check with the stored answer.
void TestAnovaMultifactorExact::anovaQuestions()
{
    // Group 1 is non-empty only when the interaction clause is present, group 2 names the quantity
    // and group 3 the factor letter.
    const QRegularExpression re(
        QStringLiteral("^Given the data below, using ANOVA and ignoring all interactions( involving more than 2 "
                       "factors)?, what is the "
                       "value of the (sum of squares|mean square|computed F statistic) for factor ([A-G])\\?$"));
    harness::ExactRun run("anova_questions", kQuestions);
    while (run.next()) {
        QVERIFY(ANOVA::anova_questions());
        const CurrentQuestion& q = questions::current();
        QCOMPARE(q.q_type, QStringLiteral("ANOVA"));
        QCOMPARE(q.Subcat, QStringLiteral("Multifactor ANOVA"));
        const auto m = parse(re);
        const bool pairs = !m.captured(1).isEmpty();
        const QString kind = m.captured(2);
        // 'A' maps to column 0 and 'G' to 6, so the asked factor must lie below the factor count k
        // checked next.
        const int asked = m.captured(3).at(0).unicode() - 'A';

        const DataList::Table table = harness::table(q.File1);
        // The last column is the response, so a table of 5 columns holds k = 4 factors.
        const int k = int(table.size()) - 1;
        if (k < 4 || k > 7 || asked >= k) {
            run.fail(QStringLiteral("unexpected table of %1 factors").arg(k));
            continue;
        }
        std::vector<std::vector<double>> levels;
        for (int j = 0; j < k; ++j)
            levels.push_back(values(table[j]));
        const std::vector<double> y = values(table[k]);
        const int N = int(y.size());

        // Every combination of levels twice: the design is a replicated
        // full factorial, so the contrasts are orthogonal.
        std::multiset<int> patterns;
        for (int i = 0; i < N; ++i) {
            // Builds a k-bit code with factor 0 as the highest bit and level 2 as a 1; for k = 4
            // and levels 2, 1, 1, 2 the code is binary 1001 = 9.
            int code = 0;
            for (int j = 0; j < k; ++j)
                code = 2 * code + (levels[j][i] == 2 ? 1 : 0);
            patterns.insert(code);
        }
        // 2 << k is 2 * 2^k, so k = 4 needs N = 32 rows with each of the 16 codes exactly twice;
        // any level other than 2 counts as 0 in the code.
        bool balanced = N == (2 << k);
        for (int c = 0; c < (1 << k) && balanced; ++c)
            balanced = patterns.count(c) == 2;
        if (!balanced) {
            run.fail(QStringLiteral("not a replicated two-level full factorial"));
            continue;
        }

        const auto sign = [&](int j, int i) { return levels[j][i] == 2 ? Real(1) : Real(-1); };
        Real sumY = 0, sumY2 = 0;
        for (double v : y) {
            sumY += v;
            sumY2 += Real(v) * v;
        }
        std::vector<Real> ss(std::size_t(k), 0);
        Real ssModel = 0;
        for (int j = 0; j < k; ++j) {
            Real contrast = 0;
            for (int i = 0; i < N; ++i)
                contrast += sign(j, i) * y[i];
            // With +-1 contrasts over N runs, a one-degree-of-freedom effect has sum of squares
            // C^2 / N; for example, C = 8 over N = 32 gives 2.
            ss[j] = contrast * contrast / N;
            ssModel += ss[j];
        }
        // N - 1 less one per main effect, then one less per pair; for k = 7 with pairs that is 255
        // - 7 - 21 = 227.
        int dfE = N - 1 - k;
        if (pairs) {
            for (int j = 0; j < k; ++j)
                for (int l = j + 1; l < k; ++l) {
                    Real contrast = 0;
                    for (int i = 0; i < N; ++i)
                        contrast += sign(j, i) * sign(l, i) * y[i];
                    ssModel += contrast * contrast / N;
                    --dfE;
                }
        }
        // The corrected total, sumY2 - sumY^2 / N, less everything the model takes.
        const Real sse = sumY2 - sumY * sumY / N - ssModel;
        // Each factor has one degree of freedom, so its mean square equals its sum of squares, and
        // a mean-square question is held to ss[asked] as well; F divides it by the error mean
        // square.
        const Real exact = kind == QLatin1String("computed F statistic") ? ss[asked] / (sse / dfE) : ss[asked];
        run.check(kind + (pairs ? QStringLiteral(", two-factor interactions") : QStringLiteral(", main effects only")),
            q.answerSt, double(exact));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestAnovaMultifactorExact)
#include "tst_anova_multifactor_exact.moc"
