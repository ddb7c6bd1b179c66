/*
 * Generates control-chart questions and computes their limits through shared module state.
 * SPCquestions draws random values into the table data and shows them in File1. It then calls
 * compute_Xbar or compute_Xbarn1, which read the table and write the limits XL2, XU2, SU and RU.
 * The question's answer is whichever of those limits it asks for. The table must be filled before
 * a compute routine runs, and a limit keeps its meaning only until the next routine writes it.
 * reset clears everything and is handed to a platform::ResetRegistration.
 */
#include "questions/SPC.h"

#include "platform/ModuleState.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <algorithm>
#include <cmath>

using platform::CStr;

namespace SPC {

// Shared by the generator, the two compute routines and reset.
Table data;
double XL2 = 0;
double XU2 = 0;
double SU = 0;
double RU = 0;

// Earlier contents are dropped; for example redim(3, 2) leaves six zeros in row-major order.
void Table::redim(qint32 rows, qint32 columns)
{
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    values_.assign(std::size_t(rows_) * std::size_t(columns_), 0.0);
}

// Row-major: cell (i, j) sits at i * columns + j, and the bounds are checked only through
// Q_ASSERT.
double& Table::operator()(qint32 i, qint32 j)
{
    Q_ASSERT(i >= 0 && i < rows_ && j >= 0 && j < columns_);
    return values_[std::size_t(i) * std::size_t(columns_) + std::size_t(j)];
}

double Table::operator()(qint32 i, qint32 j) const
{
    Q_ASSERT(i >= 0 && i < rows_ && j >= 0 && j < columns_);
    return values_[std::size_t(i) * std::size_t(columns_) + std::size_t(j)];
}

// Values come back in field order A2, D4, B4; for example n = 5 gives 0.577, 2.115 and 2.089. Any
// other size, including 1, gives all zeros.
Factors factors(qint32 n)
{
    switch (n) {
    case 2:
        return {1.88, 3.267, 3.267};
    case 3:
        return {1.023, 2.574, 2.568};
    case 4:
        return {0.729, 2.282, 2.266};
    case 5:
        return {0.577, 2.115, 2.089};
    case 6:
        return {0.483, 2.004, 1.97};
    case 7:
        return {0.419, 1.924, 1.882};
    case 8:
        return {0.373, 1.864, 1.815};
    case 9:
        return {0.337, 1.816, 1.761};
    case 10:
        return {0.308, 1.777, 1.716};
    default:
        return {};
    }
}

// For example the subgroup {1, 2, 3} gives mean 2, range 2 and sample SD sqrt((3*14 - 36) / (3*2))
// = 1.
bool compute_Xbar(qint32 n, qint32 k)
{
    if (n < 1 || k < 1 || k > data.rows() || n > data.columns())
        return false;
    const double size = n;
    double sumMeans = 0, sumRanges = 0, sumSds = 0;
    for (qint32 i = 0; i < k; ++i) {
        double sum = 0, sumSq = 0;
        // From the subgroup's own first value, so any data give their range.
        double smallest = data(i, 0), largest = data(i, 0);
        for (qint32 j = 0; j < n; ++j) {
            const double x = data(i, j);
            sum += x;
            sumSq += x * x;
            smallest = std::min(smallest, x);
            largest = std::max(largest, x);
        }
        sumMeans += sum / size;
        sumRanges += largest - smallest;
        // t can fall below 0 through rounding when all values are equal, and d is 0 for n = 1;
        // either case adds an SD of 0 instead of taking a root of a negative or dividing by zero.
        const double t = size * sumSq - sum * sum;
        const double d = size * (size - 1.0);
        sumSds += t > 0 && d > 0 ? std::sqrt(t / d) : 0.0;
    }
    const double grand = sumMeans / k;
    const double rBar = sumRanges / k;
    const double sBar = sumSds / k;
    // With n = 1 the factors are zeros, so both X-bar limits collapse onto the grand mean, and SU
    // and RU become 0.
    const Factors f = factors(n);
    XL2 = grand - f.A2 * rBar;
    XU2 = grand + f.A2 * rBar;
    SU = f.B4 * sBar;
    RU = f.D4 * rBar;
    return true;
}

bool compute_Xbarn1(qint32 k)
{
    if (k < 2 || k > data.rows() || data.columns() < 1)
        return false;
    double sum = 0, sumRanges = 0;
    for (qint32 i = 0; i < k; ++i) {
        sum += data(i, 0);
        if (i > 0)
            sumRanges += std::fabs(data(i, 0) - data(i - 1, 0));
    }
    const double mean = sum / k;
    // Uses k - 1 moving ranges between neighbours. For example 10, 12, 11 give mean 11 and MR-bar
    // 1.5, so XU2 is about 14.989 and SU is 4.9005. RU is left as it was.
    const double mrBar = sumRanges / (k - 1);
    // 3 / 1.128 cut to five decimals, and D4 for two values.
    XL2 = mean - 2.65957 * mrBar;
    XU2 = mean + 2.65957 * mrBar;
    SU = 3.267 * mrBar;
    return true;
}

bool SPCquestions()
{
    questions::Question kit(
        QStringLiteral("SPC"), QStringLiteral("SPC_questions"), questions::noList, questions::noList);
    auto& gen = kit.gen;
    auto& q = kit.q;

    const double v = kit.uniformDouble();
    // v below 0.3 gives individual values (n = 1); otherwise subgroups hold 2 to 5 values. There
    // are 30 to 50 subgroups, and mu (50.0 to 200.0) and sigma (2.0 to 12.0) are drawn in tenths.
    const qint32 n = v < 0.3 ? 1 : qint32(kit.draw(2, 5));
    const qint32 k = qint32(kit.draw(30, 50));
    const double mu = double(kit.draw(500, 2000)) / 10.0;
    const double sigma = double(kit.draw(20, 120)) / 10.0;

    // The value within a subgroup changes fastest.
    data.redim(k, n);
    for (qint32 i = 0; i < k; ++i)
        for (qint32 j = 0; j < n; ++j)
            data(i, j) = mu + sigma * gen.Gaussian();

    // Each shown row is one subgroup: value j of every subgroup forms column j + 1.
    DataList::Table table;
    // The shown table is built column by column from the row-major data.
    for (qint32 j = 0; j < n; ++j) {
        std::vector<double> column;
        for (qint32 i = 0; i < k; ++i)
            column.push_back(data(i, j));
        table.append(DataList::numbers(QStringLiteral("Observation ") + CStr(j + 1), column));
    }
    q.File1 = DataList::encode(table);

    const QString given = QStringLiteral("Given the data below");
    const QString using_ = QStringLiteral("Given the data below and using the ");
    const QString individualX = using_ + QStringLiteral("moving ")
        + QStringLiteral("range, what is the upper control limit for the Individual X control chart?");
    // For n = 1 the first branch is skipped: u below 0.75 asks for the Individual X limit and the
    // rest ask for Moving Range. For n of 2 or more, each quarter of u picks Range, X-bar lower,
    // X-bar upper or S.
    const double u = kit.uniformDouble();
    double answer = 0;
    if (u < 0.25 && n >= 2) {
        q.question = given + QStringLiteral(", what is the upper control limit for the Range control chart?");
        // The result goes unread: n and k are within the table that was just sized.
        compute_Xbar(n, k);
        answer = RU;
    } else if (u < 0.5 && n == 1) {
        q.question = individualX;
        compute_Xbarn1(k);
        answer = XU2;
    } else if (u < 0.5) {
        q.question = using_ + QStringLiteral("average ")
            + QStringLiteral("range, what is the lower control limit for the X-bar control chart?");
        compute_Xbar(n, k);
        answer = XL2;
    } else if (u < 0.75 && n == 1) {
        q.question = individualX;
        compute_Xbarn1(k);
        answer = XU2;
    } else if (u < 0.75) {
        q.question = using_ + QStringLiteral("average ")
            + QStringLiteral("range, what is the upper control limit for the X-bar control chart?");
        compute_Xbar(n, k);
        answer = XU2;
    } else if (n >= 2) {
        q.question = given + QStringLiteral(", what is the upper control limit for the S control chart?");
        compute_Xbar(n, k);
        answer = SU;
    } else {
        q.question = given + QStringLiteral(", what is the upper control limit for the Moving Range control chart?");
        compute_Xbarn1(k);
        answer = SU;
    }
    q.question += QStringLiteral("  Please enter your answer with at least 4 significant digits.");
    return kit.finish(answer);
}

void reset()
{
    // Leaves a 0 x 0 table and zero limits, the same as the initial values above.
    data.redim(0, 0);
    XL2 = XU2 = SU = RU = 0;
}

namespace {
// Passes reset to platform::ResetRegistration during static initialization.
const platform::ResetRegistration registration(&reset);
}

} // namespace SPC
