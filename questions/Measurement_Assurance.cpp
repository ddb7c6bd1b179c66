/*
 * Builds three measurement-system questions: bias against a reference value, linearity, and gauge
 * repeatability and reproducibility by two-way ANOVA. Each question starts a Question kit tagged
 * Measurement_Assurance with its own subcategory, draws from the kit's own generator, writes its
 * data to File1, and for linearity also to File2. It then finishes with a numeric answer.
 * Linearity works through Utility's shared fields x, y, n, a, b, PROB, BL and BU, which it sets
 * before calling Simple_Regression and then reads b from.
 */
#include "questions/Measurement_Assurance.h"

#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>
#include <vector>

using questions::noList;
using questions::Question;
using questions::single;
using Utility::RX_Round;

namespace Measurement_Assurance {

namespace {

QString tag() { return QStringLiteral("Measurement_Assurance"); }

// The pi of the Box-Muller draws of these questions.
constexpr double kPi = 3.1415927;

// 1.1 as the study holds it: in single precision, so it enters every double
// expression as 1.100000023841858.
constexpr float kStudyStep = 1.1f;

// Gives +1 for even i and −1 for odd i; the loops count from 1, so the first part and first
// appraiser step down.
double sign(int i) { return i % 2 == 0 ? 1.0 : -1.0; }

} // namespace

bool MSA_Bias()
{
    Question kit(tag(), QStringLiteral("MSA_Bias"), noList, noList);
    auto& q = kit.q;
    // Between 5 and 29 readings; the t test below uses n − 1 degrees of freedom.
    const int n = int(kit.draw(5, 29));
    // mu lies roughly between 20 and 60 at one decimal; sigma lies roughly between 0.2 and 1.2 at
    // two decimals.
    const double mu = RX_Round(20.0 + 40.0 * kit.uniformDouble(), 1);
    const double sigma = RX_Round(0.2 + kit.uniformDouble(), 2);

    // Values that all read the same have no standard deviation and the bias
    // no t: draw the sample again.
    std::vector<float> values;
    std::vector<double> widened;
    const bool spread = questions::redraw([&] {
        values.clear();
        widened.clear();
        for (int i = 0; i < n; ++i) {
            const double u1 = kit.uniformDouble();
            const double u2 = kit.uniformDouble();
            // Box-Muller cosine branch. uniformDouble never goes below 0.001, so the logarithm
            // stays finite.
            const double x = mu + sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
            values.push_back(single(RX_Round(x, 4)));
            // widened holds the same single-precision values the data list shows, so the mean and
            // deviation match the printed data.
            widened.push_back(double(values.back()));
        }
        return !Stats::allEqual(widened);
    });
    if (!spread) {
        // Practically unreachable; keeps the loop bounded.
        values.back() = single(RX_Round(double(values.back()) + 0.0001, 4));
        widened.back() = double(values.back());
    }
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), values);

    const double xbar = Stats::mean(widened);
    const double s = Stats::sampleSd(widened);
    // Drawn around the process mean, not around the sample mean.
    const double reference = RX_Round(mu + (kit.uniformDouble() - 0.5) * (mu / 20.0), 3);
    const double bias = RX_Round(xbar - reference, 4);
    // Worked example: a bias of 0.2 with s = 0.5 and n = 25 gives t = 0.2 / 0.1 = 2.
    const double t = std::fabs(bias / (s / std::sqrt(double(n))));
    const double p = Utility::TDIST(1, n - 1, t);

    // Half the draws ask for the significance, the rest for the bias itself.
    if (kit.uniformDouble() < 0.5) {
        q.question
            = QStringLiteral(
                  "What is the one-sided statistical significance of the estimated bias given a reference value of ")
            + platform::CStr(reference) + QStringLiteral("?");
        return kit.finish(p);
    }
    q.question = QStringLiteral("Given the data below, what is the estimated bias given a reference value of ")
        + platform::CStr(reference) + QStringLiteral("?");
    return kit.finish(bias);
}

bool MSA_Linearity()
{
    Question kit(tag(), QStringLiteral("MSA_Linearity"), noList, noList);
    auto& q = kit.q;
    // Between 8 and 18 parts, each read 2 to 10 times. The first reference value is a whole number
    // from 8 to 12.
    const int parts = int(kit.draw(8, 18));
    const int trials = int(kit.draw(2, 10));
    double reference = double(kit.draw(8, 12));
    // The gauge reads every part this share of its reference value too high.
    const double slope = RX_Round(0.2 + 0.5 * kit.uniformDouble(), 2);

    std::vector<double> partOfRow, trialOfRow, measurements, partNumbers, references;
    // Utility::x and Utility::y are sized to one slot per part before the loop writes slot p − 1.
    Utility::x.assign(std::size_t(parts), 0.0);
    Utility::y.assign(std::size_t(parts), 0.0);
    for (int p = 1; p <= parts; ++p) {
        if (p >= 2)
            reference = RX_Round(reference + 8.0 + 4.0 * kit.uniformDouble(), 0);
        double sum = 0;
        for (int j = 1; j <= trials; ++j) {
            // A reading is the reference times (1 + slope) plus noise within ±0.5, rounded to two
            // places: reference 10, slope 0.3 and a draw of 0.6 give 13.1.
            const double m = RX_Round(((kit.uniformDouble() - 0.5) + reference) + reference * slope, 2);
            sum += m;
            measurements.push_back(m);
            partOfRow.push_back(p);
            trialOfRow.push_back(j);
        }
        // Part bias is the mean reading minus the reference, about slope × reference, so the
        // fitted slope comes out near the drawn slope.
        Utility::y[std::size_t(p - 1)] = sum / trials - reference;
        Utility::x[std::size_t(p - 1)] = reference;
        partNumbers.push_back(p);
        references.push_back(reference);
    }
    // File2 holds one row per part with its reference; File1 holds one row per reading.
    q.File2 = DataList::encode({DataList::numbers(QStringLiteral("Part"), partNumbers),
        DataList::numbers(QStringLiteral("Reference Value"), references)});
    q.File1 = DataList::encode(
        {DataList::numbers(QStringLiteral("Part"), partOfRow), DataList::numbers(QStringLiteral("Trial"), trialOfRow),
            DataList::numbers(QStringLiteral("Measurement"), measurements)});

    // Each reference step of at least 8 lifts the bias by at least about
    // 0.6, so the biases always spread and the slope is always set.
    Utility::n = parts;
    // The regression fields are reset before the call, so nothing left by an earlier question
    // carries over. The answer is Utility::b as Simple_Regression leaves it.
    Utility::a = 0;
    Utility::b = 0;
    Utility::PROB = 0.05;
    Utility::BL = 0;
    Utility::BU = 0;
    Utility::Simple_Regression();

    q.question
        = QStringLiteral("Given the data in the 2 spreadsheets below, what is the linearity?  Please DO NOT enter your "
                         "answer as a percentage.  For example enter a linearity of 0.004, not 0.4%.");
    return kit.finish(Utility::b);
}

bool MSA_RR()
{
    Question kit(tag(), QStringLiteral("MSA_RR"), noList, noList);
    auto& q = kit.q;
    // Both scales run from about 0.05 to 0.15 at two places: a draw of 500 gives 0.05 + 0.05 =
    // 0.10.
    const double scaleE = RX_Round(double(kit.draw(1, 999)) / 1000.0 / 10.0 + 0.05, 2);
    const double scaleA = RX_Round(double(kit.draw(1, 999)) / 1000.0 / 10.0 + 0.05, 2);
    // Trials, appraisers and parts are drawn in these ranges: 2 to 4, 2 to 4, and 8 to 16. N is
    // the total row count.
    const int r = int(kit.draw(2, 4));
    const int o = int(kit.draw(2, 4));
    const int p = int(kit.draw(8, 16));
    const qint64 N = qint64(p) * o * r;
    // Repeatability spread is the study step times scaleE; parts move by twice the study step.
    const double sigmaR = double(kStudyStep) * scaleE;
    const double step = 2.0 * double(kStudyStep);

    // The level is never reset: it drifts upward through the whole study, and
    // each update is stored back in single precision.
    float level = single(10.0 + double(kit.draw(1, 999)) / 1000.0 * 5.0);
    // Rows run part by part, appraiser by appraiser, trial by trial: the order
    // of the draws.
    std::vector<double> partOfRow, appraiserOfRow, trialOfRow, x;
    x.reserve(std::size_t(N));
    for (int i = 1; i <= p; ++i) {
        // Parts alternate down and up by the full step around the level left by the part before.
        level = single(double(level) + sign(i) * step);
        for (int j = 1; j <= o; ++j) {
            const double w = double(kit.draw(1, 999));
            const double before = double(level);
            // Each appraiser shifts the level by ±step × scaleA, plus up to about a tenth of the
            // current level from w.
            level = single(before + sign(j) * step * scaleA + (w / 1000.0 / 10.0) * before);
            for (int t = 1; t <= r; ++t) {
                const double a = double(kit.draw(1, 999));
                const double b = double(kit.draw(1, 999));
                // Box-Muller on draws from 1 to 999 over 1000, so the logarithm never meets zero.
                const double z = std::cos(b / 1000.0 * 2.0 * kPi) * std::sqrt(-2.0 * std::log(a / 1000.0));
                x.push_back(RX_Round(z * sigmaR + double(level), 3));
                partOfRow.push_back(i);
                appraiserOfRow.push_back(j);
                trialOfRow.push_back(t);
            }
        }
    }
    q.File1 = DataList::encode({DataList::numbers(QStringLiteral("Part"), partOfRow),
        DataList::numbers(QStringLiteral("Appraiser"), appraiserOfRow),
        DataList::numbers(QStringLiteral("Trial"), trialOfRow), DataList::numbers(QStringLiteral("Measurement"), x)});

    // Totals by part, appraiser and cell.
    std::vector<double> partTotal(std::size_t(p), 0.0), appraiserTotal(std::size_t(o), 0.0);
    std::vector<double> cellTotal(std::size_t(p) * std::size_t(o), 0.0);
    double total = 0, sumSq = 0;
    for (std::size_t row = 0; row < x.size(); ++row) {
        // Stored part and appraiser numbers are 1-based, so one is subtracted to reach the totals'
        // slots.
        const std::size_t i = std::size_t(partOfRow[row]) - 1, j = std::size_t(appraiserOfRow[row]) - 1;
        total += x[row];
        sumSq += x[row] * x[row];
        partTotal[i] += x[row];
        appraiserTotal[j] += x[row];
        cellTotal[i * std::size_t(o) + j] += x[row];
    }
    auto sumOfSquares = [](const std::vector<double>& v) {
        double s = 0;
        for (double e : v)
            s += e * e;
        return s;
    };
    // CF is the correction term. The four sums of squares split the total for a crossed two-way
    // layout with replication, and SS_E is what the other three leave over.
    const double CF = total * total / double(N);
    const double partTerm = sumOfSquares(partTotal) / double(o * r);
    const double appraiserTerm = sumOfSquares(appraiserTotal) / double(p * r);
    const double cellTerm = sumOfSquares(cellTotal) / double(r);
    const double SS_P = partTerm - CF;
    const double SS_O = appraiserTerm - CF;
    const double SS_PO = cellTerm - partTerm - appraiserTerm + CF;
    const double SS_T = sumSq - CF;
    const double SS_E = SS_T - (SS_O + SS_P + SS_PO);
    // Degrees of freedom are p − 1, o − 1, (o − 1)(p − 1) and po(r − 1). Each of p, o and r is at
    // least 2, so no divisor is zero.
    const double MS_P = SS_P / double(p - 1);
    const double MS_O = SS_O / double(o - 1);
    const double MS_PO = SS_PO / double((o - 1) * (p - 1));
    const double MS_E = SS_E / double(p * o * (r - 1));

    // A component whose estimate falls below zero is taken as none.
    auto component = [](double v) { return v > 0 ? std::sqrt(v) : 0.0; };
    // The 5.15 factor cancels in every ratio to TV, so it does not change the answer.
    const double EV = 5.15 * component(MS_E);
    const double AV = 5.15 * component((MS_O - MS_PO) / double(p * r));
    const double INT = 5.15 * component((MS_PO - MS_E) / double(r));
    const double PV = 5.15 * component((MS_P - MS_PO) / double(o * r));
    // GRR adds appraiser, equipment and interaction spreads in quadrature; TV then adds the part
    // spread.
    const double GRR = std::sqrt(AV * AV + EV * EV + INT * INT);
    const double TV = std::sqrt(GRR * GRR + PV * PV);
    // The part steps keep TV far from 0; the test only keeps 0 / 0 out.
    auto share = [TV](double v) { return v > 0 && TV > 0 ? RX_Round(v / TV, 4) : 0.0; };

    // One draw picks the component asked, with cuts at 0.33 and 0.67.
    const double u = kit.uniformDouble();
    double answer = 0;
    if (u < 0.33) {
        q.question = QStringLiteral("Given the data in the spreadsheet, what is the equipment variation as a percent "
                                    "of process variation (Use the ANOVA method)?  Enter your answer as a decimal "
                                    "value.  For example, 18.15 should be entered as 0.1815.");
        answer = share(EV);
    } else if (u < 0.67) {
        q.question = QStringLiteral("Given the data in the spreadsheet, what is the appraiser variation as a percent "
                                    "of process variation (Use the ANOVA method)?  Enter your answer as a decimal "
                                    "value.  For example, 18.15 should be entered as 0.1815.");
        answer = share(AV);
    } else {
        q.question = QStringLiteral("Given the data in the spreadsheet, what is the variation between the appraiser "
                                    "and the parts as a percent of process variation (Use the ANOVA method)?  Enter "
                                    "your answer as a decimal value.  For example, 18.15 should be entered as 0.1815.");
        answer = share(INT);
    }
    // The answer is the chosen share rounded to four places, or 0 where that component was taken
    // as none.
    return kit.finish(answer);
}

} // namespace Measurement_Assurance
