// Independent check of the tolerance-design questions: real random questions
// read back from the filled document as the candidate sees it, every
// placeholder filled, and the limits recomputed here from the closed form of
// the lognormal root.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Tolerance.h"

#include <QtTest>

#include <cmath>

using harness::numberAfter;
using platform::testing::TestPlatform;

class TestToleranceExact : public QObject {
    Q_OBJECT
private slots:
    void tolerance();

private:
    TestPlatform platform_;
};

namespace {

// Pi, computed as acos(-1).
const double kPi = std::acos(-1.0);

// Returns capture 1 of the first match. If there is no match, qFatal ends the whole run and prints
// the pattern and the text, rather than failing one check.
QString word(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    if (!m.hasMatch())
        qFatal("\"%s\" not found in %s", qPrintable(pattern), qPrintable(text));
    return m.captured(1);
}

} // namespace

void TestToleranceExact::tolerance()
{
    constexpr double C = 1.33;
    harness::ExactRun run("Tolerance design", 10000);
    // Each pass generates a new random question and reads its figures back from the plain text the
    // candidate sees.
    while (run.next()) {
        Tolerance::ToleranceQuestion();
        const CurrentQuestion& q = questions::current();
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        run.checkText(
            QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("Tolerance/Tolerance"));
        run.checkText(QStringLiteral("limit in both answer fields"), q.answerSt, q.AnswCorr1);
        const QString t = harness::plainText(q.question);
        const double lower = numberAfter(t, QStringLiteral("Lower: "));
        const double upper = numberAfter(t, QStringLiteral("Upper: "));
        // The smaller spread of ln(output) at which the upper capability is C.
        const auto logSpread = [&](double m) { return 3 * C - std::sqrt(9 * C * C - 2 * std::log(upper / m)); };
        QString kind, side, input;
        double nominal = 0, sigma = 0;
        if (t.contains(QLatin1String("cantilever"))) {
            const double P = numberAfter(t, QStringLiteral("\nP: ")), L = numberAfter(t, QStringLiteral("\nL: "));
            const double E = numberAfter(t, QStringLiteral("\nE: ")), w = numberAfter(t, QStringLiteral("\nw: "));
            const double h = numberAfter(t, QStringLiteral("\nh: "));
            side = word(t, QStringLiteral("Place the (lower|upper) specification limit"));
            input = word(t, QStringLiteral("limit for parameter ([Ewh]) in the answer box"));
            // The cantilever tip deflection P L³ / (3 E I), with I = w h³ / 12, which equals 4 P
            // L³ / (E w h³).
            const double D = P * L * L * L / (3 * E * w * h * h * h / 12);
            const double s = logSpread(D);
            // The output variance D²(e^(s²) - 1), divided by 5.
            const double share = D * D * (std::exp(s * s) - 1) / 5;
            // These are the magnitudes of the partial derivatives of 4 P L³ / (E w h³) with
            // respect to E, w and h. σ follows to first order as √share / slope.
            const double slope = input == QLatin1String("E") ? 4 * P * L * L * L / (E * E * w * h * h * h)
                : input == QLatin1String("w")                ? 4 * P * L * L * L / (E * w * w * h * h * h)
                                                             : 12 * P * L * L * L / (E * w * h * h * h * h);
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("E") ? E : input == QLatin1String("w") ? w : h;
            kind = QStringLiteral("beam ") + input;
        } else if (t.contains(QLatin1String("shaft"))) {
            const double T = numberAfter(t, QStringLiteral("\nT: ")), L = numberAfter(t, QStringLiteral("\nL: "));
            const double G = numberAfter(t, QStringLiteral("\nG: ")), r = numberAfter(t, QStringLiteral("\nr: "));
            side = word(t, QStringLiteral("Place the (lower|upper) specification limit"));
            input = word(t, QStringLiteral("limit for parameter ([TLr]) in the answer box"));
            // The shaft uses no root search: its spread is the normal one, (upper - lower) / (6C),
            // and a quarter of its variance goes to the input.
            const double sigmaU = (upper - lower) / (6 * C);
            const double share = sigmaU * sigmaU / 4;
            const double r4 = r * r * r * r;
            const double slope = input == QLatin1String("T") ? 2 * T * L / (kPi * G * r4)
                : input == QLatin1String("L")                ? T * T / (kPi * G * r4)
                                                             : 4 * T * T * L / (kPi * G * r4 * r);
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("T") ? T : input == QLatin1String("L") ? L : r;
            kind = QStringLiteral("shaft ") + input;
        } else {
            const double V = numberAfter(t, QStringLiteral("\nV: ")), R = numberAfter(t, QStringLiteral("\nR: "));
            side = word(t, QStringLiteral("Enter the (lower|upper) tolerance"));
            input = word(t, QStringLiteral("tolerance for ([VR]) as the response"));
            // P = V² / R. Its derivative magnitudes are 2V/R for V and V²/R² for R. Half the
            // lognormal variance goes to the chosen input.
            const double P = V * V / R;
            const double s = logSpread(P);
            const double share = P * P * (std::exp(s * s) - 1) / 2;
            const double slope = input == QLatin1String("V") ? 2 * V / R : V * V / (R * R);
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("V") ? V : R;
            kind = QStringLiteral("circuit ") + input;
        }
        // The limit lies 3Cσ below or above the nominal value of the input, on the side the
        // question names.
        const double limit = side == QLatin1String("lower") ? nominal - 3 * C * sigma : nominal + 3 * C * sigma;
        // Marked right within the stored deviation (half a standard deviation).
        const double allowed = std::fabs(harness::number(q.AnswCorr2));
        run.check(kind + QStringLiteral(" limit"), q.AnswCorr1, limit, [allowed](double c, double a) {
            // Only magnitudes are compared, so a sign difference goes uncounted. The second value
            // reports the miss as a fraction of the allowance.
            const double diff = std::fabs(std::fabs(c) - std::fabs(a));
            return harness::Judgement{diff < allowed, diff / allowed};
        });
        run.check(kind + QStringLiteral(" deviation"), q.AnswCorr2, sigma / 2, harness::closeWithin(100, 0));
    }
    // Reports the outcome of the checks gathered over every run.
    run.verify();
}

QTEST_GUILESS_MAIN(TestToleranceExact)
#include "tst_tolerance_exact.moc"
