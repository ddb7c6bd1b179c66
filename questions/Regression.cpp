/*
 * Generates three kinds of regression question. Multiple_Regression fits a linear model through
 * module-level tables, so the steps must run in order. It fills x with a row of ones and the
 * factor rows, builds x_t with TRANSPOSE, multiplies them into x_mat, inverts that with INVERSE
 * into x_inv, and solves for the coefficients. The tables keep the last fit until reset resizes
 * them. multiple_regression_co_linear lists factors of which one is a noisy multiple of another.
 * simple_regression_linear_basics asks for one quantity of a one-factor least-squares fit,
 * computed from plain sums.
 */
#include "questions/Regression.h"

#include "numeric/AppMath.h"
#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/ModuleState.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>
#include <vector>

using platform::CStr;
using questions::Matrix;
using questions::noList;
using questions::Question;
using questions::single;
using Utility::RX_Round;

namespace Regression {

// These tables are shared across calls. In x and y the row is the factor and the column is the
// run; x_t has them the other way round.
Table x(2, 2);
Table x_t(2, 2);
Table y(2, 2);
Table x_mat(2, 2);
Table x_inv(2, 2);

// Brings all five tables back to 2 by 2. It is registered below so that the platform's reset calls
// it.
void reset()
{
    for (Table* t : {&x, &x_t, &y, &x_mat, &x_inv})
        t->resize(2, 2);
}

namespace {

const platform::ResetRegistration registration(&reset);

// Factor f, counted from 0, is named by the letter with code 65 + f.
QString letter(int f) { return QString(QChar(char16_t(65 + f))); }

QString factorHeading(int f) { return QStringLiteral("Factor ") + letter(f); }

// The t value with upper-tail probability alpha. The Cornish-Fisher
// expansion is low by 0.7 % at 2 degrees of freedom, which moves limits near
// zero outside the marking tolerance.
double criticalT(int df, double alpha)
{
    return boost::math::quantile(boost::math::complement(boost::math::students_t_distribution<double>(df), alpha));
}

} // namespace

// rows is the last row index of x, counted inclusively, while cols is a count: TRANSPOSE(k, N)
// copies rows 0 to k and columns 0 to N − 1. If either table cannot hold the indexes reached,
// nothing is copied and false is answered.
bool TRANSPOSE(qint32 rows, qint32 cols)
{
    if (rows < 0 || cols < 1 || !x.holds(rows, cols - 1) || !x_t.holds(cols - 1, rows))
        return false;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j <= rows; ++j)
            x_t(i, j) = x(j, i);
    return true;
}

// One solve of the linear system per column of the identity. The factors are
// made again for every column: the tables hold a handful of coefficients.
bool INVERSE(qint32 size)
{
    const int n = size;
    if (n < 1 || !x_mat.holds(n - 1, n - 1))
        return false;
    x_inv.resize(n, n);

    // A, unit and column are indexed from 1, as Linear1 takes them; row and column 0 stay 0.
    std::vector<std::vector<double>> A(std::size_t(n) + 1, std::vector<double>(std::size_t(n) + 1, 0.0));
    std::vector<double> unit(std::size_t(n) + 1, 0.0), column(std::size_t(n) + 1, 0.0);
    for (int j = 1; j <= n; ++j) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                A[std::size_t(r) + 1][std::size_t(c) + 1] = x_mat(r, c);
        std::fill(unit.begin(), unit.end(), 0.0);
        unit[std::size_t(j)] = 1;
        // A failed solve answers false and leaves x_inv only partly written.
        if (!AppMath::Linear1(n, A, unit, column))
            return false;
        for (int i = 1; i <= n; ++i)
            x_inv(i - 1, j - 1) = column[std::size_t(i)];
    }
    return true;
}

bool Multiple_Regression()
{
    Question kit(QStringLiteral("Regression"), QStringLiteral("NotCheckBox"), noList, noList);
    auto& q = kit.q;

    // k is 5, 6 or 7 factors.
    const int k = int(std::round(5.0 + 2.0 * platform::Rnd()));
    const bool pick = kit.uniformDouble() < 0.5;
    q.Subcat = pick ? QStringLiteral("CheckBox") : QStringLiteral("NotCheckBox");

    std::vector<float> c(std::size_t(k), 0.0f);
    for (int j = 0; j < k; ++j) {
        // In the check-box variant each factor has even odds of keeping coefficient 0, which
        // leaves it no part in the result. Otherwise its coefficient is 2 + 8 × g / 1000, rounded
        // to a tenth.
        if (pick && !(kit.uniformDouble() < 0.5))
            continue;
        const double g = double(kit.draw(10, 1000));
        c[j] = single(RX_Round(2.0 + 8.0 * g / 1000.0, 1));
    }

    // D(j, i): factor j of run i, D(k, i) the result.
    int N = 0;
    Matrix<double> D;
    std::vector<double> b(std::size_t(k) + 1);
    double s = 0;
    // Data whose cross-product matrix does not invert would leave the fit of
    // an earlier question in the tables: such data are drawn again.
    const bool fitted = questions::redraw([&] {
        // N is 500 plus the truncated share of 400 given by the draw.
        N = 500 + int(std::trunc(400.0 * kit.uniformDouble()));
        D.resize(k + 1, N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < k; ++j) {
                D(j, i) = RX_Round(50.0 + 100.0 * kit.uniformDouble(), 1);
                const double u2 = kit.uniformDouble();
                // The result is built up inside the factor loop. Each factor adds to D(k, i) its
                // coefficient times its value, up to 7 of noise, and 20, with rounding to a tenth
                // after each step. With k = 5 the intercept comes to about 100 plus noise.
                D(k, i) = RX_Round((7.0 * u2 + (D(k, i) + double(c[j]) * D(j, i))) + 20.0, 1);
            }

        x.resize(k + 1, N);
        x_t.resize(N, k + 1);
        y.resize(1, N);
        for (int i = 0; i < N; ++i) {
            // The row of ones carries the intercept b[0].
            x(0, i) = 1;
            for (int f = 0; f < k; ++f)
                x(f + 1, i) = D(f, i);
            y(0, i) = D(k, i);
        }
        if (!TRANSPOSE(k, N))
            return false;
        // x_mat is the (k + 1) by (k + 1) cross-product matrix x times x_t.
        x_mat.resize(k + 1, k + 1);
        for (int r = 0; r <= k; ++r)
            for (int cc = 0; cc <= k; ++cc) {
                double sum = 0;
                for (int t = 0; t < N; ++t)
                    sum += x(r, t) * x_t(t, cc);
                x_mat(r, cc) = sum;
            }
        if (!INVERSE(k + 1))
            return false;

        // w is x times y. b is w times x_inv, which solves the normal equations because the
        // cross-product matrix and its inverse are symmetric.
        std::vector<double> w(std::size_t(k) + 1, 0.0);
        for (int i = 0; i < N; ++i)
            w[0] += y(0, i);
        for (int qq = 1; qq <= k; ++qq)
            for (int i = 0; i < N; ++i)
                w[qq] += y(0, i) * x(qq, i);
        for (int r = 0; r <= k; ++r) {
            double sum = 0;
            for (int qq = 0; qq <= k; ++qq)
                sum += w[qq] * x_inv(qq, r);
            b[r] = sum;
        }
        double SSE = 0;
        for (int i = 0; i < N; ++i) {
            double fit = 0;
            for (int f = 1; f <= k; ++f)
                fit += b[f] * x(f, i);
            fit += b[0];
            SSE += std::pow(y(0, i) - fit, 2.0);
        }
        // s is the residual standard error with N − k − 1 degrees of freedom.
        s = std::pow(SSE / (N - k - 1), 0.5);
        return true;
    });
    // A failed fit returns before the question is finished.
    if (!fitted)
        return false;

    DataList::Table table;
    for (int j = 0; j <= k; ++j) {
        DataList::Column column{j < k ? factorHeading(j) : QStringLiteral("Result"), {}};
        for (int i = 0; i < N; ++i)
            column.values << CStr(D(j, i));
        table << column;
    }
    q.File1 = DataList::encode(table);

    if (pick) {
        QString answer = QStringLiteral("@");
        std::vector<float> pValue(static_cast<std::size_t>(k));
        for (int f = 0; f < k; ++f) {
            // t is the coefficient over its standard error, which is s times the square root of
            // the matching diagonal entry of x_inv. The p-value is 2P for positive t and 2(1 − P)
            // otherwise.
            const double t = b[f + 1] / (std::pow(x_inv(f + 1, f + 1), 0.5) * s);
            Utility::PROB = Utility::TDIST(1, N - k - 1, t);
            const double P = Utility::PROB;
            pValue[f] = single(t > 0 ? 2.0 * P : 2.0 * (1.0 - P));
        }
        q.question = QStringLiteral("Select ALL of the factors that are significant at a level of 1%.");
        for (int f = 0; f < k; ++f)
            if (double(pValue[f]) < 0.01)
                answer += letter(f);
        return kit.finish(answer);
    }

    QString asked = QStringLiteral("A");
    QString answer;
    // Each factor f gets a fresh draw v and is chosen at the first f where f / k exceeds v.
    // Setting step to 0 blocks later choices. f = 0 can never be chosen this way, so A comes only
    // from the fallback. Example: with k = 5, f = 1 is chosen when its draw is below 0.2.
    double step = 1.0 / k;
    for (int f = 0; f < k; ++f) {
        const double v = kit.uniformDouble();
        if (double(f) * step > v) {
            asked = letter(f);
            answer = CStr(b[f + 1]);
            step = 0;
        }
    }
    // When no factor was chosen, asked stays A and the answer is b[1], A's coefficient.
    if (answer.isEmpty())
        answer = CStr(b[1]);
    q.question = QStringLiteral("Using a linear model, what is the estimated coefficient for factor ") + asked
        + QStringLiteral("?");
    return kit.finish(answer);
}

bool multiple_regression_co_linear()
{
    Question kit(QStringLiteral("Regression"), QStringLiteral("Multiple_Regression_Co_Linear"), noList, noList);
    auto& q = kit.q;

    const int k = int(kit.draw(5, 7));
    std::vector<float> sigma(static_cast<std::size_t>(k));
    // Each factor has its own spread. All but the co-linear one are a normal draw of that spread,
    // rounded to a tenth.
    for (int j = 0; j < k; ++j)
        sigma[j] = single(double(kit.draw(50, 500)));
    // The sign comes from Rnd and the magnitude from the kit's generator.
    const float slope
        = platform::Rnd() < 0.5 ? single(-double(kit.draw(30, 50)) / 10.0) : single(double(kit.draw(30, 50)) / 10.0);

    std::vector<int> order(static_cast<std::size_t>(k));
    std::iota(order.begin(), order.end(), 0);
    kit.gen.Shuffle(order);
    // The shuffle makes p and qc two different factors.
    int p = order[0];
    int qc = order[1];
    // The smaller index goes first, so the inner loop has filled column p before qc needs it and
    // the answer letters come out in order.
    if (qc < p)
        std::swap(p, qc);

    const int n = int(kit.draw(200, 270));
    Matrix<float> v(k, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) {
            if (j == qc) {
                // Column p comes first, so its value is already rounded.
                const float product = v(p, i) * slope;
                // qc is slope times p plus up to 3 of noise, rounded to a tenth.
                v(j, i) = single(RX_Round(double(product) + 3.0 * platform::Rnd(), 1));
            } else {
                const double g = kit.gen.Gaussian();
                v(j, i) = single(double(sigma[j]) * g);
                v(j, i) = single(RX_Round(double(v(j, i)), 1));
            }
        }

    DataList::Table table;
    for (int j = 0; j < k; ++j) {
        DataList::Column column{factorHeading(j), {}};
        for (int i = 0; i < n; ++i)
            column.values << CStr(v(j, i));
        table << column;
    }
    q.File1 = DataList::encode(table);
    q.question = QStringLiteral("Select the 2 factors that are co-linear.");
    // "@" followed by the two letters, lower index first.
    return kit.finish(QStringLiteral("@") + letter(p) + letter(qc));
}

bool simple_regression_linear_basics()
{
    Question kit(QStringLiteral("Regression"), QStringLiteral("simple_regression_linear_basics"), noList, noList);
    auto& q = kit.q;

    // b1 and b0 are the true slope and intercept. Y adds 50 times a draw as noise and is left
    // unrounded.
    const double b1 = RX_Round(kit.uniformDouble(0, 1000) * 10.0 - 5.0, 2);
    const double b0 = RX_Round(-200.0 + 400.0 * kit.uniformDouble(0, 1000), 1);
    const int n = int(kit.draw(4, 25));
    std::vector<double> X, Y;
    for (int i = 0; i < n; ++i) {
        X.push_back(RX_Round(kit.uniformDouble(0, 1000) * 50.0 + 50.0, 1));
        const double e = kit.uniformDouble(0, 1000);
        Y.push_back(X.back() * b1 + b0 + 50.0 * e);
    }
    q.File1 = DataList::encode({DataList::numbers(QStringLiteral("X"), X), DataList::numbers(QStringLiteral("Y"), Y)});

    const double alpha = double(kit.draw(1, 20)) / 100.0;
    const double x0 = RX_Round(kit.uniformDouble(0, 1000) * 50.0 + 50.0, 1);

    double Sx = 0, Sxx = 0, Sy = 0, Syy = 0, Sxy = 0;
    for (int i = 0; i < n; ++i) {
        Sx += X[i];
        Sxx += X[i] * X[i];
        Sy += Y[i];
        Syy += Y[i] * Y[i];
        Sxy += X[i] * Y[i];
    }
    const double xbar = Sx / n;
    // Qxx, Qyy and Qxy are the centred sums of squares and of products.
    const double Qxx = Sxx - Sx * Sx / n;
    const double Qyy = Syy - Sy * Sy / n;
    // No spread in x or in y leaves the line undefined. Equal values are
    // tested as such: the difference of sums need not come out exactly 0.
    if (!(Qyy > 0) || !(Qxx > 0) || Stats::allEqual(X) || Stats::allEqual(Y))
        return false;
    const double Qxy = Sxy - Sx * Sy / n;

    // Example: X = 1, 2, 3 and Y = 2, 4, 7 give b = (93 − 78) / (42 − 36) = 2.5 and a = (13 − 15)
    // / 3 = −0.6667.
    const double b = (n * Sxy - Sx * Sy) / (n * Sxx - Sx * Sx);
    const double a = (Sy - b * Sx) / n;
    // r takes its magnitude from the centred sums and its sign from the slope.
    double r = std::sqrt(Qxy * Qxy / (Qxx * Qyy));
    if (b < 0)
        r = -r;

    // t is the one-sided critical value for level 1 − alpha with n − 2 degrees of freedom.
    const double t = criticalT(n - 2, alpha);
    // Points on a line leave s² zero or, by rounding, slightly negative; the
    // limits then close on the estimates.
    const double s2 = std::max(0.0, (Qyy - b * Qxy) / (n - 2));
    // slopeSe is the slope's standard error; BL and BU are the one-sided limits b ∓ t × slopeSe.
    const double slopeSe = std::sqrt(s2 / Qxx);
    const double BL = b - t * slopeSe;
    const double BU = b + t * slopeSe;

    const double sd = std::sqrt(s2);
    const double y0 = a + b * x0;
    const double lever = std::pow(x0 - xbar, 2.0) / Qxx;
    // The half-width for the mean response uses 1/n + lever under the root. A new observation adds
    // 1 for its own scatter.
    const double meanHalf = t * sd * std::sqrt(1.0 / n + lever);
    const double newHalf = t * sd * std::sqrt(1.0 + 1.0 / n + lever);

    // u selects one of ten questions, each taking a tenth of its range.
    const double u = kit.uniformDouble(0, 1000);
    // L is the level in percent: alpha = 0.05 gives 95.
    const QString L = CStr(RX_Round(100.0 * (1.0 - alpha), 1));
    const QString at = CStr(x0);
    const QString open = QStringLiteral("Using a linear model, what is ");
    double answer = 0;
    if (u < 0.1) {
        q.question = open + QStringLiteral("the estimated y-intercept?");
        answer = a;
    } else if (u < 0.2) {
        q.question = open + QStringLiteral("the estimated x-coefficient?");
        answer = b;
    } else if (u < 0.3) {
        q.question = open + QStringLiteral("the lower ") + L
            + QStringLiteral("% confidence limit(one-sided) for the x-coefficient?");
        answer = BL;
    } else if (u < 0.4) {
        q.question = open + QStringLiteral("the upper ") + L
            + QStringLiteral("% confidence limit(one-sided) for the x-coefficient?");
        answer = BU;
    } else if (u < 0.5) {
        q.question = open + QStringLiteral("the correlation coefficient?");
        answer = r;
    } else if (u < 0.6) {
        q.question = open + QStringLiteral("the coefficient of determination?");
        answer = r * r;
    } else if (u < 0.7) {
        q.question = open + QStringLiteral("expected value of y given x = ") + at + QStringLiteral("?");
        answer = y0;
    } else if (u < 0.8) {
        q.question = open + QStringLiteral("lower ") + L
            + QStringLiteral("% confidence limit(one-sided) for the predicted value of y when x = ") + at
            + QStringLiteral("?");
        answer = y0 - meanHalf;
    } else if (u < 0.9) {
        q.question = open + QStringLiteral("lower ") + L
            + QStringLiteral("% prediction limit(one-sided) for the predicted value of y when x = ") + at
            + QStringLiteral("?");
        answer = y0 - newHalf;
    } else {
        q.question = open + QStringLiteral("upper ") + L
            + QStringLiteral("% confidence limit(one-sided) for the predicted value of y when x = ") + at
            + QStringLiteral("?");
        answer = y0 + meanHalf;
    }
    return kit.finish(answer);
}

} // namespace Regression
