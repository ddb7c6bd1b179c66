#include "questions/ANOVA_Multifactor.h"

#include "numeric/Utility.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"
#include "questions/Matrix.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

using platform::CStr;
using questions::Matrix;
using questions::single;
using Utility::RX_Round;

namespace ANOVA {

namespace {

// Factor j, counted from 1, is named by the letter with code 64 + j.
QString letter(int j) { return QString(QChar(char16_t(64 + j))); }

// Utility::FF through checked indexes: row 0 the results, rows 1..k the
// levels, columns 1..N the runs.
qint32& ff(int row, int run) { return Utility::FF.at(std::size_t(row)).at(std::size_t(run)); }

// Cell of a factor pair by the label of its two levels; 0 for none.
int cellOf(const QString& label)
{
    static const QString labels[]
        = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("21"), QStringLiteral("22")};
    for (int c = 0; c < 4; ++c)
        if (label == labels[c])
            return c + 1;
    return 0;
}

} // namespace

bool anova_questions()
{
    questions::Question kit(
        QStringLiteral("ANOVA"), QStringLiteral("Multifactor ANOVA"), questions::noList, questions::noList);
    auto& q = kit.q;

    // Design, effect sizes and results.
    const double u0 = kit.uniformDouble();
    const int k = int(kit.draw(4, 7));
    const bool interactions = !(kit.uniformDouble() < 0.5);
    const int P = k * (k - 1) / 2;
    // Four to seven factors always build; FF is only reached through ff().
    Utility::Full_Factorial(2, k, P);

    std::vector<float> effectSize(std::size_t(k) + 1);
    std::vector<float> multiplier(std::size_t(k) + 1);
    for (int j = 1; j <= k; ++j) {
        if (kit.uniformDouble() < 0.5)
            effectSize[j] = single(RX_Round(10.0 + 5.0 * kit.uniformDouble(), 1));
        else
            effectSize[j] = single(u0 / 5.0);
        multiplier[j] = single(RX_Round(1.0 + 10.0 * u0, 1));
    }

    const int N = (1 << k) * 2;
    double sumY = 0;
    double sumY2 = 0;
    for (int i = 1; i <= N; ++i) {
        // The running result is cut to a whole number after every factor.
        qint32 y = 0;
        for (int j = 1; j <= k; ++j) {
            const double e = kit.uniformDouble();
            const double x = 10.0 * e + double(effectSize[j]) * (double(multiplier[j]) * ff(j, i)) + 5.0 + y;
            y = qint32(std::trunc(RX_Round(x, 1)));
        }
        ff(0, i) = y;
        sumY += y;
        sumY2 += std::pow(double(y), 2.0);
    }

    DataList::Table table;
    for (int j = 1; j <= k + 1; ++j) {
        const int row = j <= k ? j : 0;
        DataList::Column column{j <= k ? QStringLiteral("Factor ") + letter(j) : QStringLiteral("Result"), {}};
        for (int i = 1; i <= N; ++i)
            column.values << CStr(ff(row, i));
        table << column;
    }
    q.File1 = DataList::encode(table);

    // Effect table: row 0 the grand mean, rows 1..k the main effects at
    // levels 1 and 2, rows k+1..k+P the four cells of each factor pair.
    const int rows = interactions ? k + P + 2 : k + 2;
    Matrix<double> effect(rows, 5);
    Matrix<QString> cellLabel(rows, N + 1);

    effect(0, 1) = sumY / N;
    const double ybar = effect(0, 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= k; ++j)
            effect(j, ff(j, i) == 1 ? 1 : 2) += ff(0, i);
    const double half = N / 2.0;
    for (int j = 1; j <= k; ++j) {
        effect(j, 1) = effect(j, 1) / half - ybar;
        effect(j, 2) = effect(j, 2) / half - ybar;
    }

    const double quarter = N / 4.0;
    if (interactions) {
        for (int i = 1; i <= N; ++i) {
            int p = 0;
            for (int j = 1; j <= k; ++j)
                for (int l = j + 1; l <= k; ++l) {
                    ++p;
                    cellLabel(p, i) = platform::Trim(CStr(ff(j, i))) + platform::Trim(CStr(ff(l, i)));
                    const int c = cellOf(cellLabel(p, i));
                    if (c != 0)
                        effect(k + p, c) += ff(0, i) / quarter;
                }
        }
        int p = 0;
        for (int j = 1; j <= k; ++j)
            for (int l = j + 1; l <= k; ++l) {
                const int r = k + ++p;
                effect(r, 1) = effect(r, 1) - ybar - effect(j, 1) - effect(l, 1);
                effect(r, 2) = effect(r, 2) - ybar - effect(j, 1) - effect(l, 2);
                effect(r, 3) = effect(r, 3) - ybar - effect(j, 2) - effect(l, 1);
                effect(r, 4) = effect(r, 4) - ybar - effect(j, 2) - effect(l, 2);
            }
    }

    // Sums of squares; what the model leaves out is pooled into the error.
    const double CT = std::pow(ybar, 2.0) * N;
    double SSM = 0;
    for (int j = 1; j <= k; ++j) {
        SSM = SSM + std::pow(effect(j, 1), 2.0) * half;
        SSM = SSM + std::pow(effect(j, 2), 2.0) * half;
    }
    if (interactions)
        for (int r = k + 1; r <= k + P; ++r)
            for (int c = 1; c <= 4; ++c)
                SSM = SSM + std::pow(effect(r, c), 2.0) * quarter;
    const int dfE = interactions ? N - 1 - k - P : N - 1 - k;
    const double MSE = (sumY2 - (SSM + CT)) / dfE;

    // The question.
    const double u = kit.uniformDouble();
    q.question = interactions
        ? QStringLiteral("Given the data below, using ANOVA and ignoring all interactions involving more than 2 "
                         "factors, what is the value of ")
        : QStringLiteral("Given the data below, using ANOVA and ignoring all interactions, what is the value of ");
    const bool askF = !(u < 0.6);
    if (u < 0.3)
        q.question += QStringLiteral("the sum of squares for factor ");
    else if (u < 0.6)
        q.question += QStringLiteral("the mean square for factor ");
    else
        q.question += QStringLiteral("the computed F statistic for factor ");

    const double v = kit.uniformDouble();
    const double w = 1.0 / k;
    int m = k; // v is at most 0.999, below k * w: the loop always chooses
    for (int j = 1; j <= k; ++j)
        if (v < double(j) * w) {
            m = j;
            break;
        }
    q.question += letter(m) + QStringLiteral("?");

    // One degree of freedom: the mean square equals the sum of squares.
    const double SSm = std::pow(effect(m, 1), 2.0) * half + std::pow(effect(m, 2), 2.0) * half;
    return kit.finish(askF ? SSm / MSE : SSm);
}

} // namespace ANOVA
