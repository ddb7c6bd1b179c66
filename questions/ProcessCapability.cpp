#include "questions/ProcessCapability.h"

#include "numeric/Stats.h"
#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>
#include <vector>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace ProcessCapability {

namespace {

// A number of the question text.
QString T(float v) { return platform::Trim(CStr(v)); }

// One performance ratio: the distance to a limit, formed in single
// precision, over three standard deviations.
float ratio(float distance, float s) { return single(double(distance) / (3.0 * double(s))); }

struct Sample {
    std::vector<float> values;
    float mean = 0;
    float sd = 0;
};

// n values of sigma * g + mu with g a standard normal draw of the question's
// own generator. Values that all read the same (seven digits can show
// neighbouring floats alike) have no standard deviation and no Ppk: the
// sample is drawn again.
Sample drawSample(platform::Random& gen, qint64 n, float mu, float sigma)
{
    Sample smp;
    double S1 = 0, S2 = 0;
    std::vector<double> shown;
    const bool spread = questions::redraw([&] {
        smp.values.clear();
        shown.clear();
        S1 = S2 = 0;
        for (qint64 j = 0; j < n; ++j) {
            const float x = single(double(sigma) * gen.Gaussian() + double(mu));
            smp.values.push_back(x);
            shown.push_back(platform::CDbl(CStr(x)));
            S1 += double(x);
            S2 += double(x) * double(x);
        }
        return !Stats::allEqual(shown);
    });
    if (!spread) {
        // Practically unreachable; keeps the loop bounded.
        const float last = smp.values.back();
        smp.values.back() = single(double(last) + 0.1);
        S1 += double(smp.values.back()) - double(last);
        S2 += double(smp.values.back()) * double(smp.values.back()) - double(last) * double(last);
    }
    const double nD = double(n);
    smp.mean = single(S1 / nD);
    // Far from any cancellation at these sizes and spreads; a rounding below
    // zero is taken as no spread only to keep the root defined.
    const double numerator = nD * S2 - S1 * S1;
    smp.sd = single(std::sqrt(numerator > 0 ? numerator / double(n * (n - 1)) : 0.0));
    return smp;
}

} // namespace

bool generateProcessCapabilityQuestion()
{
    // The builder sets the type; the tag carries over. The data values come
    // from the question's own generator, the rest from Rnd.
    questions::Question kit(questions::kept, questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    const double kind = Rnd();

    QString text;
    float answer = 0;
    if (kind < 0.5) {
        const bool bothLimits = kind < 0.25;
        const qint64 n = qint64(std::round(30.0 + 100.0 * Rnd()));
        const float mu = single(RX_Round(50.0 + 50.0 * Rnd(), 1));
        const float sigma = single(RX_Round(5.0 + 5.0 * Rnd(), 1));
        float lower = 0;
        if (bothLimits)
            lower = single(RX_Round(double(mu) - 2.0 - 3.0 * Rnd() * double(sigma), 1));
        const float upper = single(RX_Round(double(mu) + 2.0 + 3.0 * Rnd() * double(sigma), 1));

        const Sample smp = drawSample(kit.gen, n, mu, sigma);
        q.File1 = DataList::oneColumn(QStringLiteral("Data"), smp.values);

        const float ppu = ratio(upper - smp.mean, smp.sd);
        if (bothLimits) {
            const float ppl = ratio(smp.mean - lower, smp.sd);
            answer = ppu > ppl ? ppl : ppu;
            text = QStringLiteral("Given the data below, a lower specification of ") + T(lower)
                + QStringLiteral(", and an upper specification of ") + T(upper)
                + QStringLiteral(", what is the long term process performance (Ppk)? ");
        } else {
            answer = ppu;
            text = QStringLiteral("Given the data below, no lower specification")
                + QStringLiteral(", and an upper specification of ") + T(upper)
                + QStringLiteral(", what is the long term process performance (Ppk)?");
        }
    } else if (kind < 0.75) {
        const float mu = single(RX_Round(50.0 + 50.0 * Rnd(), 1));
        const double a = Rnd();
        const double b = Rnd();
        const float upper = single(RX_Round(double(mu) + 7.0 * a * (4.0 + 4.0 * b), 1));
        // 5.01 = 3 x 1.67: the standard deviation at which Cpk is exactly 1.67.
        answer = single((double(upper) - double(mu)) / 5.01);
        text = QStringLiteral("Given an average of ") + T(mu) + QStringLiteral(", no lower specification")
            + QStringLiteral(", and an upper specification of ") + T(upper)
            + QStringLiteral(", what is the maximum standard deviation if a Cpk greater than 1.67 is required?");
    } else {
        const float cpk = single(RX_Round(0.2 + Rnd(), 2));
        const float z = single(3.0 * double(cpk));
        answer = single(Utility::compute_normal(1, double(z)));
        text = QStringLiteral("A process with a one-sided specification has a Cpk of ") + T(cpk)
            + QStringLiteral(".  What percentage of the production falls beyond the specification limit?")
            + QStringLiteral("  Do not enter your answer as a percentage.  For example, enter 0.153 NOT 15.3%");
    }

    q.question = text + QStringLiteral("  Please provide your answer to at least 3 significant digits.");
    return kit.finish(CStr(answer));
}

} // namespace ProcessCapability
