/*
 * Builds one one-way ANOVA question. It draws k levels of observations, draws them again until
 * some level varies, and writes them as a data table into File1. Sums of squares, degrees of
 * freedom, mean squares, F and its significance are then computed in double from the
 * single-precision values shown. One uniform draw picks which of these ten quantities becomes the
 * answer passed to kit.finish.
 */
#include "questions/ANOVA.h"

#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <vector>

using platform::CStr;
using platform::Trim;
using questions::noList;
using questions::Question;
using questions::single;
using Utility::RX_Round;

namespace ANOVA {

namespace {

// Observations as the candidate sees them: level by level, held in single
// precision.
using Levels = std::vector<std::vector<float>>;

// One observation is 100 times a uniform draw, plus the level's shift, plus 20, rounded to one
// decimal and held as float. For example, a draw of 0.437 with shift 5.3 gives 69.0.
float observation(Question& kit, float shift)
{
    return single(RX_Round((100.0 * kit.uniformDouble() + double(shift)) + 20.0, 1));
}

// With every level constant the residual mean square is 0 and the F value
// has no meaning.
bool residualSpread(const Levels& levels)
{
    // The scan stops at the first level holding two different values.
    for (const auto& level : levels) {
        const std::vector<double> widened(level.begin(), level.end());
        if (!Stats::allEqual(widened))
            return true;
    }
    // This is also reached when there are no levels or every level is empty.
    return false;
}

} // namespace

bool anova_One_way()
{
    Question kit(QStringLiteral("ANOVA"), QStringLiteral("One way ANOVA"), noList, noList);
    auto& q = kit.q;

    const std::size_t k = std::size_t(kit.draw(3, 7));
    std::vector<int> sizes;
    double N = 0;
    for (std::size_t i = 0; i < k; ++i) {
        sizes.push_back(int(kit.draw(3, 23)));
        N += sizes.back();
    }
    std::vector<float> shifts;
    // Each level whose first draw is below 0.5 gets a shift of 2 plus 8 times a second draw,
    // rounded to one decimal; the others get 0.
    for (std::size_t i = 0; i < k; ++i)
        shifts.push_back(kit.uniformDouble() < 0.5 ? single(RX_Round(2.0 + 8.0 * kit.uniformDouble(), 1)) : 0.0f);

    Levels levels(k);
    // Each call clears and refills every level, so questions::redraw can call it again until
    // residualSpread holds.
    const auto drawObservations = [&] {
        for (std::size_t i = 0; i < k; ++i) {
            levels[i].clear();
            for (int j = 0; j < sizes[i]; ++j)
                levels[i].push_back(observation(kit, shifts[i]));
        }
        return residualSpread(levels);
    };
    if (!questions::redraw(drawObservations)) {
        // Practically unreachable; keeps the loop bounded.
        float& last = levels.back().back();
        // Adding 0.1 to the last value breaks the equality within the last level.
        last = single(RX_Round(double(last) + 0.1, 1));
    }

    DataList::Table table;
    for (std::size_t i = 0; i < k; ++i)
        table << DataList::numbers(QStringLiteral("Level ") + Trim(CStr(int(i) + 1)), levels[i]);
    q.File1 = DataList::encode(table);

    // Sums in double of the single-precision values shown.
    std::vector<double> levelTotals;
    double T = 0, Q = 0;
    for (const auto& level : levels) {
        double Ti = 0;
        for (float v : level) {
            Ti += double(v);
            Q += double(v) * double(v);
        }
        levelTotals.push_back(Ti);
        T += Ti;
    }

    // For levels {1,2,3}, {4,5,6} and {7,8,9}: T = 45, N = 9, correction 225, Q = 285, ssTotal 60.
    // Level totals 6, 15 and 24 give sumOfLevels 279, ssMain 54 and ssRes 6, with df 2 and 6, mean
    // squares 27 and 1, and F 27.
    const double correction = T * T / N;
    const double ssTotal = Q - correction;
    double sumOfLevels = 0;
    for (std::size_t i = 0; i < k; ++i)
        sumOfLevels += levelTotals[i] * levelTotals[i] / double(sizes[i]);
    // Level means that agree exactly can leave a rounding residue below 0,
    // which would give the F distribution a negative value.
    double ssMain = sumOfLevels - correction;
    if (ssMain < 0)
        ssMain = 0;
    const double ssRes = ssTotal - ssMain;
    const int dfMain = int(k) - 1;
    const double dfRes = N - double(k);
    const double dfTotal = N - 1;
    const double msMain = ssMain / dfMain;
    const double msRes = ssRes / dfRes;
    const double F = msMain / msRes;
    // dfRes is a whole number because N counts observations, so the qint32 cast loses nothing.
    const double P = Utility::FDIST(1, dfMain, qint32(dfRes), F);

    // Each of the first eight quantities takes a band of 0.077. F takes 0.616 to 0.77, and any
    // draw from 0.77 up leaves the significance P as the answer.
    const double u = kit.uniformDouble();
    double answer = P;
    QString ending = QStringLiteral("the significance of the main effect?");
    if (u < 0.077) {
        ending = QStringLiteral("the sum of squares for the main effect?");
        answer = ssMain;
    } else if (u < 0.154) {
        ending = QStringLiteral("the sum of squares for the residual?");
        answer = ssRes;
    } else if (u < 0.231) {
        ending = QStringLiteral("the total sum of squares?");
        answer = ssTotal;
    } else if (u < 0.308) {
        ending = QStringLiteral("the degrees of freedom for the main effect?");
        answer = dfMain;
    } else if (u < 0.385) {
        ending = QStringLiteral("the degrees of freedom for the residual?");
        answer = dfRes;
    } else if (u < 0.462) {
        ending = QStringLiteral("the total degrees of freedom?");
        answer = dfTotal;
    } else if (u < 0.539) {
        ending = QStringLiteral("the mean square for the main effect?");
        answer = msMain;
    } else if (u < 0.616) {
        ending = QStringLiteral("the mean square for the residual?");
        answer = msRes;
    } else if (u < 0.77) {
        ending = QStringLiteral("the computed F-value for the main effect?");
        answer = F;
    }

    q.question
        = QStringLiteral("Given the results for each level of the factor below and using ANOVA, what is the value of ");
    q.question += ending;
    return kit.finish(answer);
}

} // namespace ANOVA
