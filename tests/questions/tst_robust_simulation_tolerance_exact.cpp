// Independent check of the template questions: real random questions read
// back from the filled document as the candidate sees it, every placeholder
// filled, and the answers recomputed here: the robust-design targets from the
// models, the Monte Carlo fractions by integrating the distributions
// (Boost.Math), the tolerance limits from the closed form of the lognormal
// root.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Robustness.h"
#include "questions/Simulation.h"
#include "questions/Tolerance.h"

#include <QtTest>

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>

using platform::testing::TestPlatform;

class TestTemplateQuestionsExact : public QObject {
    Q_OBJECT
private slots:
    void robustness();
    void simulationFilled();
    void simulationAnswers();
    void tolerance();

private:
    TestPlatform platform_;
};

namespace {

const double kPi = std::acos(-1.0);

// The document's text: the picture's data, control words and braces taken
// out, one line per paragraph.
QString plain(const QString& rtf)
{
    // Matches the RTF control word \par only when no lowercase letter follows, so words such as
    // \pard are not taken as paragraph ends; the doubled escaping leaves the regex \\par, a
    // literal backslash.
    static const QRegularExpression paragraphEnd(QStringLiteral("\\\\par(?![a-z])"));
    // A control word with its optional signed number and one delimiting space, so "\fs24 " goes as
    // a whole and the text after it keeps no stray space.
    static const QRegularExpression control(QStringLiteral("\\\\[a-zA-Z]+-?[0-9]* ?"));
    QString t = rtf;
    // Cuts from \pict up to, but not including, the first closing brace after it, so the picture's
    // hex data cannot be read as numbers; the brace itself goes with the others below.
    const qsizetype picture = t.indexOf(QLatin1String("\\pict"));
    if (picture >= 0)
        t.remove(picture, t.indexOf(QLatin1Char('}'), picture) - picture);
    // Line breaks are dropped before \par is turned into "\n", so every newline in the result
    // starts a paragraph; keys such as "\nc = " rely on this to match only at a paragraph's start.
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Must come before the control words are removed, or \par would vanish with them and the
    // paragraphs would run together.
    t.replace(paragraphEnd, QStringLiteral("\n"));
    t.remove(control);
    t.remove(QLatin1Char('{'));
    t.remove(QLatin1Char('}'));
    return t;
}

// A number of the document after `before`; a full stop after it ends it.
double value(const QString& text, const QString& before)
{
    // If the key is absent, the empty match below has no match and the run stops.
    const qsizetype at = text.indexOf(before);
    // A decimal part needs digits after the point, so "22.6." gives 22.6 and a closing full stop
    // is never taken in; an exponent is read only with an explicit sign.
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?(?:e[-+][0-9]+)?"));
    // Anchored at the offset just past the key, so the number must follow the key directly rather
    // than anywhere later in the text.
    const QRegularExpressionMatch m = at < 0 ? QRegularExpressionMatch()
                                             : number.match(text, at + before.size(), QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    // qFatal ends the whole test process; the full text is printed so the missing key can be
    // found.
    if (!m.hasMatch())
        qFatal("no number after \"%s\" in %s", qPrintable(before), qPrintable(text));
    return harness::number(m.captured());
}

// Returns the first capture group of the first match anywhere in the text, so every pattern passed
// here needs one group; no match ends the run.
QString word(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    if (!m.hasMatch())
        qFatal("\"%s\" not found in %s", qPrintable(pattern), qPrintable(text));
    return m.captured(1);
}

// The marking of the two robust-design boxes: right within 1.
harness::Judgement withinOne(double c, double a) { return {std::fabs(c - a) < 1, std::fabs(c - a)}; }

// Standard normal distribution function; the erfc form keeps its accuracy far in the lower tail,
// where 1 + erf would lose digits.
double phi(double x) { return 0.5 * boost::math::erfc(-x / std::sqrt(2.0)); }

} // namespace

void TestTemplateQuestionsExact::robustness()
{
    harness::ExactRun run("Robust design", 10000);
    while (run.next()) {
        Robustness::RobustnessQuestion();
        const CurrentQuestion& q = questions::current();
        // Placeholders are written as <<NAME>>, so any "<<" left in the document means one was not
        // filled.
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        // Both tags are joined so one text check covers the type and the subcategory.
        run.checkText(QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("Robust/Robust"));
        const QString t = plain(q.question);
        const double Y = value(t, QStringLiteral("achieves a response of "));
        const double a = value(t, QStringLiteral("where: a = "));
        const double c = value(t, QStringLiteral("\nc = "));
        const double d = value(t, QStringLiteral("\nd = "));
        const double sP = value(t, QStringLiteral("standard deviation of P = "));
        const double sT = value(t, QStringLiteral("standard deviation of T = "));
        // The first answer box holds T and the second holds P, each parsed from its stored text.
        const double T = harness::number(q.AnswCorr1);
        const double P = harness::number(q.AnswCorr2);
        if (!t.contains(QLatin1String("cosine"))) {
            const double b = value(t, QStringLiteral("\nb = "));
            run.checkText(QStringLiteral("quadratic answer text"), q.answerSt, QString());
            // The slope of y in P vanishes; the mean a + bP + c(P^2 + sP^2) + dT is Y.
            const double Pe = -b / (2 * c);
            // Worked case a = 40, b = 200, c = -2, d = 20, sP = 1, Y = 25000: Pe = -200 / -4 = 50,
            // Te = (25000 - 40 - 10000 + 2 * 2501) / 20 = 998.1.
            const double Te = (Y - a - b * Pe - c * (Pe * Pe + sP * sP)) / d;
            run.check(QStringLiteral("quadratic T"), T, Te, withinOne);
            run.check(QStringLiteral("quadratic P"), P, Pe, withinOne);
            run.checkText(QStringLiteral("quadratic T positive"), T > 0 ? "yes" : "no", QStringLiteral("yes"));
        } else {
            // The cosine document writes b with two spaces before the equals sign, so its key
            // differs from the quadratic one.
            const double b = value(t, QStringLiteral("\nb  = "));
            const double upper = value(t, QStringLiteral("must be between 0 and "));
            run.checkText(QStringLiteral("cosine answer text"), q.answerSt, QStringLiteral("0"));
            // The first extreme of the cosine at a positive T: (T + a) / (b pi) = k pi.
            const double period = b * kPi * kPi;
            // k is the smallest whole number with k * period > a, which puts Te in (0, period];
            // with a = 300, b = 3 the period is 29.609, a / period = 10.13, so k = 11 and Te =
            // 25.697.
            const double k = std::floor(a / period) + 1;
            const double Te = k * period - a;
            // The cosine at the extreme: cos(k pi) is +1 for even k and -1 for odd; k = 11 gives
            // -1.
            const double C = std::fmod(k, 2.0) == 0 ? 1.0 : -1.0;
            // Second-order shift of the mean from the spread of T; a = 300, b = 3, d = 100, sT =
            // 1.5, k = 11 give v = 225 / 177.65 = 1.2665, and then Pe = (2000 - 1.2665 + 100) / 5
            // = 419.75.
            const double v = -d * C * sT * sT / (2 * b * b * kPi * kPi);
            const double Pe = (Y - v - d * C) / c;
            run.check(QStringLiteral("cosine T"), T, Te, withinOne);
            run.check(QStringLiteral("cosine P"), P, Pe, withinOne);
            // T must lie strictly inside the interval the document prints, whose upper end is read
            // above.
            run.checkText(QStringLiteral("cosine T between 0 and the bound"), T > 0 && T < upper ? "yes" : "no",
                QStringLiteral("yes"));
            run.checkText(QStringLiteral("cosine P positive"), P > 0 ? "yes" : "no", QStringLiteral("yes"));
        }
    }
    run.verify();
}

void TestTemplateQuestionsExact::simulationFilled()
{
    // Few outcomes each: what is checked here is the document and the draws.
    constexpr qint64 kPasses = 16;
    // Each document simulates only 16 outcomes, so many documents can be checked quickly.
    harness::ExactRun run("Monte Carlo documents", 10000);
    while (run.next()) {
        Simulation::SimulationQuestion(kPasses);
        const CurrentQuestion& q = questions::current();
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        run.checkText(
            QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("COMRNvar/COMRNvar"));
        const double answer = harness::number(q.answerSt);
        // The answer is a share of 16 outcomes, so answer * 16 must be a whole count, e.g. 0.5625
        // gives 9; the 1e-9 margin absorbs the decimal text.
        const double count = answer * kPasses;
        run.checkText(QStringLiteral("answer a share of the outcomes"),
            answer >= 0 && answer <= 1 && std::fabs(count - std::round(count)) < 1e-9 ? "yes" : "no",
            QStringLiteral("yes"));
        const QString t = plain(q.question);
        // Only the circuit document mentions power, which tells the two Monte Carlo documents
        // apart.
        if (t.contains(QLatin1String("power"))) {
            const double Vm = value(t, QStringLiteral("with a mean of "));
            const double Vs = value(t, QStringLiteral(" and a standard deviation of "));
            const double R1l = value(t, QStringLiteral("R1 is uniformly distributed between "));
            const double R2l = value(t, QStringLiteral("R2 is uniformly distributed between "));
            const double target = value(t, QStringLiteral("will be greater than "));
            // Target is (Vm + 0.2 Vs)^2 over the sum of the lower resistances, to one decimal: Vm
            // = 12, Vs = 1.5, lower ends 3.5 and 3.2 give 151.29 / 6.7 = 22.58, printed as 22.6.
            run.check(
                QStringLiteral("power target"), target, std::round(std::pow(Vm + 0.2 * Vs, 2) / (R1l + R2l) * 10) / 10);
        } else {
            // Reading from "The initial velocity" on makes the spread found the one of v_o rather
            // than any spread printed earlier.
            const QString tail = t.mid(t.indexOf(QLatin1String("The initial velocity")));
            const double spread = value(tail, QStringLiteral(" and a standard deviation of "));
            run.checkText(QStringLiteral("velocity spread positive"), spread > 0 ? "yes" : "no", QStringLiteral("yes"));
        }
    }
    run.verify();
}

void TestTemplateQuestionsExact::simulationAnswers()
{
    using boost::math::quadrature::gauss;
    using boost::math::quadrature::gauss_kronrod;
    // Only 24 runs, as each question here simulates its full count of outcomes.
    harness::ExactRun run("Monte Carlo answers", 24);
    while (run.next()) {
        Simulation::SimulationQuestion();
        const CurrentQuestion& q = questions::current();
        const QString t = plain(q.question);
        double exact = 0;
        QString kind;
        if (t.contains(QLatin1String("power"))) {
            kind = QStringLiteral("power fraction");
            const double Vm = value(t, QStringLiteral("with a mean of "));
            const double Vs = value(t, QStringLiteral(" and a standard deviation of "));
            const double R1l = value(t, QStringLiteral("R1 is uniformly distributed between "));
            // The first " and " after "R1 is uniformly" follows R1's lower bound, so the number
            // after it is the upper bound; R2 is read the same way.
            const double R1u = value(t.mid(t.indexOf(QLatin1String("R1 is uniformly"))), QStringLiteral(" and "));
            const double R2l = value(t, QStringLiteral("R2 is uniformly distributed between "));
            const double R2u = value(t.mid(t.indexOf(QLatin1String("R2 is uniformly"))), QStringLiteral(" and "));
            const double target = value(t, QStringLiteral("will be greater than "));
            // P(V^2 > target (R1 + R2)) over the two uniform resistances.
            const auto beyond = [&](double r1, double r2) {
                // V^2 exceeds target * (r1 + r2) exactly when |V| exceeds this root, so both tails
                // of V's normal distribution count.
                const double root = std::sqrt(target * (r1 + r2));
                return 1 - phi((root - Vm) / Vs) + phi((-root - Vm) / Vs);
            };
            // Nested 30-point Gauss-Legendre rules over the rectangle of resistances; dividing by
            // its area turns the integral into the mean over the two uniform draws.
            exact = gauss<double, 30>::integrate(
                        [&](double r1) {
                            return gauss<double, 30>::integrate([&](double r2) { return beyond(r1, r2); }, R2l, R2u);
                        },
                        R1l, R1u)
                / ((R1u - R1l) * (R2u - R2l));
        } else {
            kind = QStringLiteral("velocity fraction");
            const double Upper = value(t, QStringLiteral("after time = 0.1 is "));
            const QString tail = t.mid(t.indexOf(QLatin1String("The initial velocity")));
            const double Vm = value(tail, QStringLiteral("with a mean of "));
            const double Vs = value(tail, QStringLiteral(" and a standard deviation of "));
            const QString kTail = tail.mid(tail.indexOf(QLatin1String("The constant")));
            const double Km = value(kTail, QStringLiteral("with a mean of "));
            // The constant's spread is printed after a comma, so its key differs from the
            // velocity's.
            const double Ks = value(kTail, QStringLiteral(", and a standard deviation of "));
            // P(v_o > Upper e^(0.1 k)) with k normal.
            exact = gauss_kronrod<double, 61>::integrate(
                [&](double z) {
                    const double k = Km + Ks * z;
                    // Standard normal density of z times the chance that v_o exceeds Upper *
                    // e^(0.1 k); the span -9 to 9 leaves out only a negligible tail of z.
                    return std::exp(-z * z / 2) / std::sqrt(2 * kPi) * (1 - phi((Upper * std::exp(0.1 * k) - Vm) / Vs));
                },
                -9.0, 9.0);
        }
        // Judged by the spread of 500,000 outcomes: five standard errors.
        const double se = std::sqrt(exact * (1 - exact) / 500000);
        run.check(kind, q.answerSt, exact, [se](double c, double a) {
            // The 2e-6 keeps the allowance above zero when the exact fraction is 0 or 1, where the
            // standard error vanishes.
            const double allowance = 5 * se + 2e-6;
            // The second value is the error as a share of the allowance, so 1 is the edge of being
            // right.
            return harness::Judgement{std::fabs(c - a) < allowance, std::fabs(c - a) / allowance};
        });
    }
    run.verify();
}

void TestTemplateQuestionsExact::tolerance()
{
    // The capability that every limit is set to reach.
    constexpr double C = 1.33;
    harness::ExactRun run("Tolerance design", 10000);
    while (run.next()) {
        Tolerance::ToleranceQuestion();
        const CurrentQuestion& q = questions::current();
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        run.checkText(
            QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("Tolerance/Tolerance"));
        // The limit is stored both as the answer text and in the first answer box, so the two must
        // agree.
        run.checkText(QStringLiteral("limit in both answer fields"), q.answerSt, q.AnswCorr1);
        const QString t = plain(q.question);
        const double lower = value(t, QStringLiteral("Lower: "));
        const double upper = value(t, QStringLiteral("Upper: "));
        // The smaller spread of ln(output) at which the upper capability is C.
        const auto logSpread = [&](double m) { return 3 * C - std::sqrt(9 * C * C - 2 * std::log(upper / m)); };
        QString kind, side, input;
        double nominal = 0, sigma = 0;
        if (t.contains(QLatin1String("cantilever"))) {
            const double P = value(t, QStringLiteral("\nP: ")), L = value(t, QStringLiteral("\nL: "));
            const double E = value(t, QStringLiteral("\nE: ")), w = value(t, QStringLiteral("\nw: "));
            const double h = value(t, QStringLiteral("\nh: "));
            side = word(t, QStringLiteral("Place the (lower|upper) specification limit"));
            input = word(t, QStringLiteral("limit for parameter ([Ewh]) in the answer box"));
            // Tip deflection P L^3 / (3 E I) with I = w h^3 / 12.
            const double D = P * L * L * L / (3 * E * w * h * h * h / 12);
            const double s = logSpread(D);
            // The lognormal variance m^2 (e^(s^2) - 1), split equally among the five inputs P, L,
            // E, w and h.
            const double share = D * D * (std::exp(s * s) - 1) / 5;
            // Magnitudes of the deflection's partial derivatives, from D = 4 P L^3 / (E w h^3).
            const double slope = input == QLatin1String("E") ? 4 * P * L * L * L / (E * E * w * h * h * h)
                : input == QLatin1String("w")                ? 4 * P * L * L * L / (E * w * w * h * h * h)
                                                             : 12 * P * L * L * L / (E * w * h * h * h * h);
            // First-order propagation: the input spread whose slope times itself gives the input's
            // share of the output variance.
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("E") ? E : input == QLatin1String("w") ? w : h;
            kind = QStringLiteral("beam ") + input;
        } else if (t.contains(QLatin1String("shaft"))) {
            const double T = value(t, QStringLiteral("\nT: ")), L = value(t, QStringLiteral("\nL: "));
            const double G = value(t, QStringLiteral("\nG: ")), r = value(t, QStringLiteral("\nr: "));
            side = word(t, QStringLiteral("Place the (lower|upper) specification limit"));
            input = word(t, QStringLiteral("limit for parameter ([TLr]) in the answer box"));
            // The shaft output is treated as normal: a two-sided capability of C over the interval
            // gives its spread, then an equal quarter of the variance per input T, L, G, r.
            const double sigmaU = (upper - lower) / (6 * C);
            const double share = sigmaU * sigmaU / 4;
            const double r4 = r * r * r * r;
            // Slopes of the response T^2 L / (pi G r^4) in T, L and r.
            const double slope = input == QLatin1String("T") ? 2 * T * L / (kPi * G * r4)
                : input == QLatin1String("L")                ? T * T / (kPi * G * r4)
                                                             : 4 * T * T * L / (kPi * G * r4 * r);
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("T") ? T : input == QLatin1String("L") ? L : r;
            kind = QStringLiteral("shaft ") + input;
        } else {
            const double V = value(t, QStringLiteral("\nV: ")), R = value(t, QStringLiteral("\nR: "));
            side = word(t, QStringLiteral("Enter the (lower|upper) tolerance"));
            input = word(t, QStringLiteral("tolerance for ([VR]) as the response"));
            // Power V^2 / R, whose variance is split equally between V and R; the slopes are 2V /
            // R and V^2 / R^2.
            const double P = V * V / R;
            const double s = logSpread(P);
            const double share = P * P * (std::exp(s * s) - 1) / 2;
            const double slope = input == QLatin1String("V") ? 2 * V / R : V * V / (R * R);
            sigma = std::sqrt(share) / slope;
            nominal = input == QLatin1String("V") ? V : R;
            kind = QStringLiteral("circuit ") + input;
        }
        // The limit lies 3C input spreads below or above the nominal, on the side the document
        // asks for.
        const double limit = side == QLatin1String("lower") ? nominal - 3 * C * sigma : nominal + 3 * C * sigma;
        // Marked right within the stored deviation (half a standard deviation).
        const double allowed = std::fabs(harness::number(q.AnswCorr2));
        run.check(kind + QStringLiteral(" limit"), q.AnswCorr1, limit, [allowed](double c, double a) {
            // Magnitudes are compared, so a limit entered with the opposite sign still counts as
            // the same.
            const double diff = std::fabs(std::fabs(c) - std::fabs(a));
            return harness::Judgement{diff < allowed, diff / allowed};
        });
        // The stored deviation should be half the computed input spread.
        run.check(kind + QStringLiteral(" deviation"), q.AnswCorr2, sigma / 2, harness::closeWithin(100, 0));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestTemplateQuestionsExact)
#include "tst_robust_simulation_tolerance_exact.moc"
