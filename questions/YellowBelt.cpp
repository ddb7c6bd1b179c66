/*
 * Generates two yellow-belt questions. Yellow_SIGlevel draws a defect count and a unit count and
 * picks a bottle process with three opportunities or a check process with five. It answers with
 * the inverse normal of the defects per opportunity plus 1.5. YellowBasic draws a rounded normal
 * sample from the kit's generator, lists it in File1 and computes its statistics with
 * sampleStatistics. A uniform draw then picks which of the five statistics is asked. Both
 * generators finish through the question kit with the numeric answer.
 */
#include "questions/YellowBelt.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <algorithm>
#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace YellowBelt {

namespace {

int roundDraw(double a, double b) { return int(std::round(a + b * Rnd())); }

} // namespace

bool Yellow_SIGlevel()
{
    // Neither yellow-belt question writes the tag.
    questions::Question kit(QStringLiteral("YellowSIGlevel"), questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    const double u = Rnd();
    // Whole defect count from 5 plus 10 times a draw; a draw of 0.3 gives 8.
    const qint32 d = roundDraw(5, 10);
    // Units always exceed the defect count, because d is added to a separately drawn 50 plus up to
    // 50 more.
    const double units = d + std::round(50.0 + 50.0 * Rnd());

    double dpo = 0;
    if (u < 0.5) {
        q.question = QStringLiteral("A bottle-filling process has three opportunities for success or failure (the "
                                    "amount of product put into the "
                                    "bottle, the correct assembly of the lid, and the correct application of the "
                                    "bottle label).  Find the Sigma "
                                    "Level of this process if it produces ")
            + CStr(d) + QStringLiteral(" defects after ") + CStr(units)
            + QStringLiteral(" bottles have been produced.");
        // Defects per opportunity: 8 defects in 80 bottles gives 8 / 240 ≈ 0.0333.
        dpo = double(d) / (3.0 * units);
    } else {
        q.question = QStringLiteral("The check making process has five opportunities for success or failure (name, "
                                    "amount in numbers, amount in "
                                    "words, date, signature).   ")
            + CStr(d) + QStringLiteral(" defects were observed while making a total of ") + CStr(units)
            + QStringLiteral(" checks in during a month.  Find the Sigma Level of this process.");
        dpo = double(d) / (5.0 * units);
    }
    // The DPO stays between 0.0087 and 0.077, where the inverse-normal
    // approximation is good to a few parts in ten million.
    return kit.finish(Utility::compute_normal(2, dpo) + 1.5);
}

// Takes the vector by value, so the sort below leaves the caller's values in their original order.
SampleStatistics sampleStatistics(std::vector<qint32> s)
{
    // Sorting is needed both for the median's middle index and for the mode's run scan, and it
    // fixes the order in which the sums are taken.
    std::sort(s.begin(), s.end());
    const std::size_t n = s.size();
    SampleStatistics r;
    double sum = 0;
    for (qint32 v : s)
        sum += v;
    r.mean = sum / double(n);
    double squares = 0;
    for (qint32 v : s)
        squares += (r.mean - v) * (r.mean - v);
    // Divides by n - 1 for the sample variance; with values 2, 4 and 6 the mean is 4 and the
    // variance is 8 / 2 = 4.
    r.variance = squares / double(n - 1);
    r.sd = std::pow(r.variance, 0.5);
    // Odd n = 5 takes index 2; even n = 4 averages indices 1 and 2.
    r.median = n % 2 == 1 ? double(s[(n + 1) / 2 - 1]) : (double(s[n / 2 - 1]) + double(s[n / 2])) / 2.0;

    // Scans runs of equal sorted values; the strict comparison keeps the earliest longest run, so
    // 2, 2, 5, 5, 7 gives a mode of 2.
    std::size_t best = 0;
    r.mode = s.front();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && s[j] == s[i])
            ++j;
        if (j - i > best) {
            best = j - i;
            r.mode = s[i];
        }
        i = j;
    }
    return r;
}

bool YellowBasic()
{
    questions::Question kit(QStringLiteral("YellowBasic"), questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    // Sample size is 10 plus up to 10 more, rounded to a whole number.
    const qint32 n = int(std::round(10.0 * Rnd() + 10.0));
    const float mu = single(std::round(25.0 + 100.0 * Rnd()));
    const float sigma = single(RX_Round(2.0 * Rnd() + 2.0, 1));

    // The normal draws come from the question's own generator, the rest from Rnd.
    std::vector<qint32> values;
    std::vector<double> shown;
    for (qint32 i = 0; i < n; ++i) {
        // Each draw is scaled by sigma, shifted by mu and rounded to a whole value; the same value
        // goes into the shown list as a double.
        values.push_back(qint32(std::round(kit.gen.Gaussian() * double(sigma) + double(mu))));
        shown.push_back(values.back());
    }
    q.File1 = DataList::oneColumn(QStringLiteral("Data"), shown);

    const SampleStatistics st = sampleStatistics(values);
    const float v = single(Rnd());
    double answer = 0;
    // The float draw is cut into five bands of width 0.2, one per statistic.
    if (double(v) < 0.2) {
        q.question = QStringLiteral("Given the data below, estimate standard deviation of the sample.");
        answer = st.sd;
    } else if (double(v) < 0.4) {
        q.question = QStringLiteral("Given the data below, estimate variance of the sample.");
        answer = st.variance;
    } else if (double(v) < 0.6) {
        q.question = QStringLiteral("Given the data below, estimate mean of the sample.");
        answer = st.mean;
    } else if (double(v) < 0.8) {
        q.question = QStringLiteral("Given the data below, estimate median of the sample.");
        answer = st.median;
    } else {
        q.question = QStringLiteral("Given the data below, estimate mode of the sample.");
        answer = st.mode;
    }
    return kit.finish(answer);
}

} // namespace YellowBelt
