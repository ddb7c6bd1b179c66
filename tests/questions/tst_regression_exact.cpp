// Independent check of the regression questions: real random questions, the
// data list read back, the fit recomputed by a Householder QR (multiple
// regression) or by two-pass sums (simple regression) in long double, t
// probabilities and quantiles from Boost.Math, and the stored answer held to
// the marking tolerance: a number by the one-box rule, a letter set exactly.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Regression.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;

namespace {

using Real = long double;

// Checks three regression question generators against answers recomputed here. Each loop draws a
// real question and reads its data list back through the harness helpers. It refits the data in
// long double and passes the stored answer and the exact value to an ExactRun, which counts
// results until verify() at the end. leastSquares and Fit serve the coefficient and pick-factors
// questions. The co-linear and simple-regression checks use meanOf and two-pass centred sums
// instead. letter turns a zero-based factor index into the answer letter, so 0 gives A.
QString letter(int f) { return QString(QChar(char16_t('A' + f))); }

// Least squares with an intercept by Householder reflections.
struct Fit {
    // Stays false, with b and se left empty, when there are no more rows than coefficients or a
    // column becomes all zero below its diagonal during the reduction.
    bool ok = false;
    std::vector<Real> b; // b[0] the intercept, b[f + 1] factor f
    std::vector<Real> se; // standard errors, same indexes
    // Residual degrees of freedom, n - p, used for the t distribution of each coefficient.
    int df = 0;
};

// A is stored by column: A[0] is the intercept column of ones and A[f + 1] is factor f. Every
// factor vector must have as many entries as y.
Fit leastSquares(const std::vector<std::vector<double>>& factors, const std::vector<double>& y)
{
    Fit fit;
    const int n = int(y.size());
    const int p = int(factors.size()) + 1;
    // With n <= p there are no residual degrees of freedom, so the later division by df would be
    // by zero or a negative count.
    if (n <= p)
        return fit;
    std::vector<std::vector<Real>> A(std::size_t(p), std::vector<Real>(std::size_t(n), 1));
    for (int f = 0; f + 1 < p; ++f)
        for (int i = 0; i < n; ++i)
            A[f + 1][i] = factors[f][i];
    // r starts as y and is given the same reflections as A, so it ends as Q'y. Its first p entries
    // feed back-substitution and the rest are residual components.
    std::vector<Real> r(y.begin(), y.end());

    // Applies H = I - 2vv'/(v'v) to rows c..n-1 of one column. Entries of v above c are zero, so
    // the rows above c are skipped.
    const auto reflect = [n](std::vector<Real>& col, const std::vector<Real>& v, int c, Real vv) {
        Real dot = 0;
        for (int i = c; i < n; ++i)
            dot += v[i] * col[i];
        const Real s = 2 * dot / vv;
        for (int i = c; i < n; ++i)
            col[i] -= s * v[i];
    };
    for (int c = 0; c < p; ++c) {
        Real norm = 0;
        for (int i = c; i < n; ++i)
            norm += A[c][i] * A[c][i];
        norm = std::sqrt(norm);
        // A zero norm means column c already lies in the span of the earlier columns, so the
        // coefficients are not determined.
        if (norm == 0)
            return fit;
        // Taking alpha with the opposite sign to the diagonal avoids cancellation in v[c]. For
        // example, a diagonal of 3 and a norm of 5 give alpha -5 and v[c] 8, not 2 - 4 style loss.
        // After the reflection the diagonal becomes alpha.
        const Real alpha = A[c][c] > 0 ? -norm : norm;
        std::vector<Real> v(std::size_t(n), 0);
        for (int i = c; i < n; ++i)
            v[i] = A[c][i];
        v[c] -= alpha;
        Real vv = 0;
        for (int i = c; i < n; ++i)
            vv += v[i] * v[i];
        // Earlier columns are already zero in rows c and below, so only columns c onward need the
        // reflection.
        for (int d = c; d < p; ++d)
            reflect(A[d], v, c, vv);
        reflect(r, v, c, vv);
    }
    // R(i, d) = A[d][i] for i <= d.
    fit.b.assign(std::size_t(p), 0);
    // Solves R b = (Q'y)[0..p-1] from the last row upward, since R is upper triangular.
    for (int i = p - 1; i >= 0; --i) {
        Real s = r[i];
        for (int d = i + 1; d < p; ++d)
            s -= A[d][i] * fit.b[d];
        fit.b[i] = s / A[i][i];
    }
    Real sse = 0;
    // After the reduction, entries p..n-1 of Q'y are orthogonal to the column space, so their
    // squared sum is the residual sum of squares.
    for (int i = p; i < n; ++i)
        sse += r[i] * r[i];
    fit.df = n - p;
    const Real s2 = sse / fit.df;
    // (X'X)^-1 = R^-1 R^-T: its diagonal is the squared row norms of R^-1.
    std::vector<std::vector<Real>> Rinv(std::size_t(p), std::vector<Real>(std::size_t(p), 0));
    // Builds R^-1 column by column, solving R x = e_j by back-substitution. Entries below the
    // diagonal stay zero.
    for (int j = 0; j < p; ++j)
        for (int i = j; i >= 0; --i) {
            Real s = i == j ? 1 : 0;
            for (int d = i + 1; d <= j; ++d)
                s -= A[d][i] * Rinv[d][j];
            Rinv[i][j] = s / A[i][i];
        }
    fit.se.assign(std::size_t(p), 0);
    // The standard error of coefficient i is sqrt(s2 times the squared norm of row i of R^-1),
    // which is the i-th diagonal entry of s2 (X'X)^-1.
    for (int i = 0; i < p; ++i) {
        Real d = 0;
        for (int j = 0; j < p; ++j)
            d += Rinv[i][j] * Rinv[i][j];
        fit.se[i] = std::sqrt(s2 * d);
    }
    fit.ok = true;
    return fit;
}

// The values of one column of a data list read once.
std::vector<double> values(const DataList::Column& c)
{
    std::vector<double> v;
    // Each cell's text is parsed once by the harness number(); the order of the rows is kept.
    v.reserve(std::size_t(c.values.size()));
    for (const QString& text : c.values)
        v.push_back(number(text));
    return v;
}

// Accumulates in long double. An empty vector gives 0/0, a NaN.
Real meanOf(const std::vector<double>& v)
{
    Real s = 0;
    for (double x : v)
        s += x;
    return s / Real(v.size());
}

} // namespace

class TestRegressionExact : public QObject {
    Q_OBJECT
private slots:
    void multipleRegression();
    void coLinear();
    void simpleRegression();
};

void TestRegressionExact::multipleRegression()
{
    const QRegularExpression find(
        QStringLiteral("^Using a linear model, what is the estimated coefficient for factor ([A-G])\\?$"));
    const QString pick = QStringLiteral("Select ALL of the factors that are significant at a level of 1%.");
    int nearLevel = 0;
    harness::ExactRun run("Multiple_Regression", 2400);
    while (run.next()) {
        QVERIFY(Regression::Multiple_Regression());
        const CurrentQuestion& q = Q();
        QCOMPARE(q.q_type, QStringLiteral("Regression"));
        const DataList::Table table = harness::table(q.File1);
        const int k = int(table.size()) - 1;
        // A valid table has 5 to 7 factor columns followed by a last column headed Result, which
        // holds y.
        if (k < 5 || k > 7 || table[k].heading != QLatin1String("Result")) {
            run.fail(QStringLiteral("unexpected table of %1 factors").arg(k));
            continue;
        }
        std::vector<std::vector<double>> factors;
        for (int f = 0; f < k; ++f)
            factors.push_back(values(table[f]));
        const Fit fit = leastSquares(factors, values(table[k]));
        if (!fit.ok) {
            run.fail(QStringLiteral("the data have no least-squares fit"));
            continue;
        }

        if (q.question == pick) {
            QCOMPARE(q.Subcat, QStringLiteral("CheckBox"));
            const bm::students_t dist(fit.df);
            // The checkbox answer is "@" followed by the letters of the significant factors in
            // column order. For example, factors 0 and 3 give "@AD".
            QString expected = QStringLiteral("@");
            bool atLevel = false;
            for (int f = 0; f < k; ++f) {
                const Real t = fit.b[f + 1] / fit.se[f + 1];
                // Two-sided p-value: twice the upper tail of the t distribution at |t| with df = n
                // - p.
                const double p = 2 * bm::cdf(bm::complement(dist, double(std::fabs(t))));
                // A p-value within 1e-6 of 0.01 could land on either side of the cut under
                // different rounding. Such questions are skipped and counted instead of being
                // checked.
                atLevel = atLevel || std::fabs(p - 0.01) < 1e-6;
                if (p < 0.01)
                    expected += letter(f);
            }
            if (atLevel) {
                ++nearLevel;
                run.skip(QStringLiteral("pick factors"));
                continue;
            }
            run.checkText(QStringLiteral("pick factors"), q.answerSt, expected);
            continue;
        }
        QCOMPARE(q.Subcat, QStringLiteral("NotCheckBox"));
        const auto m = parse(find);
        // The captured letter gives the factor index, so "C" gives 2. The coefficient sits at b[f
        // + 1] because b[0] is the intercept.
        const int f = m.captured(1).at(0).unicode() - 'A';
        if (f >= k) {
            run.fail(QStringLiteral("asks a factor beyond the last"));
            continue;
        }
        run.check(QStringLiteral("find coefficient"), q.answerSt, double(fit.b[f + 1]));
    }
    run.verify();
    qInfo("Multiple_Regression: %d pick-factors questions skipped with a p-value within 1e-6 of 0.01", nearLevel);
}

void TestRegressionExact::coLinear()
{
    // Here there is no Result column: every column of the table is a factor.
    harness::ExactRun run("multiple_regression_co_linear", 3000);
    // These span the whole run: the smallest winning correlation and the largest runner-up. The
    // final message reports them to show the margin between them.
    double weakestPair = 1, strongestOther = 0;
    while (run.next()) {
        QVERIFY(Regression::multiple_regression_co_linear());
        const CurrentQuestion& q = Q();
        QCOMPARE(q.question, QStringLiteral("Select the 2 factors that are co-linear."));
        const DataList::Table table = harness::table(q.File1);
        const int k = int(table.size());
        if (k < 5 || k > 7) {
            run.fail(QStringLiteral("unexpected table of %1 factors").arg(k));
            continue;
        }
        std::vector<std::vector<double>> v;
        for (int j = 0; j < k; ++j)
            v.push_back(values(table[j]));
        // The pair with the largest correlation in size.
        Real best = -1, second = -1;
        int bp = 0, bq = 0;
        // Visits each of the k(k-1)/2 pairs and keeps the largest absolute Pearson correlation and
        // the second largest.
        for (int a = 0; a < k; ++a)
            for (int b = a + 1; b < k; ++b) {
                const Real ma = meanOf(v[a]), mb = meanOf(v[b]);
                Real sab = 0, saa = 0, sbb = 0;
                for (std::size_t i = 0; i < v[a].size(); ++i) {
                    sab += (v[a][i] - ma) * (v[b][i] - mb);
                    saa += (v[a][i] - ma) * (v[a][i] - ma);
                    sbb += (v[b][i] - mb) * (v[b][i] - mb);
                }
                const Real r = std::fabs(sab / std::sqrt(saa * sbb));
                // The strict comparison keeps the earlier pair on ties. A new leader pushes the
                // old best down to second.
                if (r > best) {
                    second = best;
                    best = r;
                    bp = a;
                    bq = b;
                } else {
                    second = std::max(second, r);
                }
            }
        weakestPair = std::min(weakestPair, double(best));
        strongestOther = std::max(strongestOther, double(second));
        // bp < bq always holds, so the letters come out in column order. For example, columns 1
        // and 4 give "@BE".
        run.checkText(QStringLiteral("co-linear pair"), q.answerSt, QStringLiteral("@") + letter(bp) + letter(bq));
    }
    run.verify();
    qInfo("co-linear: the pair's correlation is at least %.6f, any other pair's at most %.3f", weakestPair,
        strongestOther);
}

void TestRegressionExact::simpleRegression()
{
    // Capture groups: 1 is a plain statistic; 2 and 3 are the side and level of an x-coefficient
    // limit; 4 is x for the expected value; 5 to 8 are the side, level, confidence or prediction,
    // and x of a limit for y.
    const QRegularExpression re(QStringLiteral("^Using a linear model, what is (?:the (estimated y-intercept|estimated "
                                               "x-coefficient|correlation coefficient|"
                                               "coefficient of determination)|the (lower|upper) (\\d+)% confidence "
                                               "limit\\(one-sided\\) for the x-coefficient|"
                                               "expected value of y given x = ")
        + kNum
        + QStringLiteral("|(lower|upper) (\\d+)% (confidence|prediction) "
                         "limit\\(one-sided\\) for the predicted value of y when x = ")
        + kNum + QStringLiteral(")\\?$"));
    int refused = 0;
    harness::ExactRun run("simple_regression_linear_basics", 20000);
    while (run.next()) {
        bool made = false;
        // The generator may return false for data without spread. It is retried up to 100 times
        // and the refusals are counted.
        for (int attempt = 0; attempt < 100 && !made; ++attempt) {
            made = Regression::simple_regression_linear_basics();
            refused += made ? 0 : 1;
        }
        QVERIFY(made);
        const auto m = parse(re);
        const std::vector<double> x = harness::column(Q().File1, 0);
        const std::vector<double> y = harness::column(Q().File1, 1);
        const int n = int(x.size());
        const Real mx = meanOf(x), my = meanOf(y);
        Real sxx = 0, syy = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            sxx += (x[i] - mx) * (x[i] - mx);
            syy += (y[i] - my) * (y[i] - my);
            sxy += (x[i] - mx) * (y[i] - my);
        }
        const Real b = sxy / sxx;
        const Real a = my - b * mx;
        const Real r = sxy / std::sqrt(sxx * syy);
        // The residual variance is (Syy - b Sxy)/(n - 2), clamped at zero so rounding on an almost
        // perfect fit cannot make the square root NaN.
        const Real s2 = std::max(Real(0), (syy - b * sxy) / (n - 2));
        const QString level = !m.captured(3).isEmpty() ? m.captured(3) : m.captured(6);
        // The level comes from group 3 or group 6. Without one, alpha defaults to 0.05 and t goes
        // unused. A level of "95" gives alpha 0.05, and t is the one-sided upper quantile with n -
        // 2 degrees of freedom.
        const double alpha = level.isEmpty() ? 0.05 : 1.0 - number(level) / 100.0;
        const Real t = bm::quantile(bm::complement(bm::students_t(n - 2), alpha));

        QString kind;
        Real exact = 0;
        if (!m.captured(1).isEmpty()) {
            kind = m.captured(1);
            exact = kind == QLatin1String("estimated y-intercept") ? a
                : kind == QLatin1String("estimated x-coefficient") ? b
                : kind == QLatin1String("correlation coefficient") ? r
                                                                   : r * r;
        } else if (!m.captured(2).isEmpty()) {
            kind = m.captured(2) + QStringLiteral(" x-coefficient limit");
            // Half-width is t times the slope's standard error, sqrt(s2 / Sxx).
            const Real half = t * std::sqrt(s2 / sxx);
            exact = m.captured(2) == QLatin1String("lower") ? b - half : b + half;
        } else {
            const double x0 = number(!m.captured(4).isEmpty() ? m.captured(4) : m.captured(8));
            const Real y0 = a + b * x0;
            if (!m.captured(4).isEmpty()) {
                kind = QStringLiteral("expected y");
                exact = y0;
            } else {
                const bool prediction = m.captured(7) == QLatin1String("prediction");
                kind = m.captured(5) + QLatin1Char(' ') + m.captured(7) + QStringLiteral(" limit for y");
                // The extra 1 adds a new observation's variance for a prediction limit. At x0 =
                // mean with n = 10, the root factor is sqrt(0.1) for confidence and sqrt(1.1) for
                // prediction.
                const Real half
                    = t * std::sqrt(s2) * std::sqrt((prediction ? 1 : 0) + Real(1) / n + (x0 - mx) * (x0 - mx) / sxx);
                exact = m.captured(5) == QLatin1String("lower") ? y0 - half : y0 + half;
            }
        }
        run.check(kind, Q().answerSt, double(exact));
    }
    run.verify();
    qInfo("simple_regression_linear_basics: %d calls refused for data without spread", refused);
}

QTEST_GUILESS_MAIN(TestRegressionExact)
#include "tst_regression_exact.moc"
