// Independent check of the Monte Carlo questions: real random questions read
// back from the filled document as the candidate sees it, every placeholder
// filled, and the fractions recomputed here by integrating the distributions
// (Boost.Math).

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Simulation.h"

#include <QtTest>

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>

using harness::numberAfter;
using platform::testing::TestPlatform;

// Test object for the Monte Carlo questions, with two slots. The first checks the filled text and
// tags of many cheap questions. The second recomputes a few full answers by integration.
class TestSimulationExact : public QObject {
    Q_OBJECT
private slots:
    void simulationFilled();
    void simulationAnswers();

private:
    TestPlatform platform_;
};

namespace {

// Pi is taken as acos(-1) and used only in the standard normal density inside the velocity
// integral.
const double kPi = std::acos(-1.0);

// Standard normal CDF written through the complementary error function, so that phi(0) = 0.5 and
// phi(x) + phi(-x) = 1.
double phi(double x) { return 0.5 * boost::math::erfc(-x / std::sqrt(2.0)); }

} // namespace

void TestSimulationExact::simulationFilled()
{
    // Few outcomes each: what is checked here is the document and the draws.
    constexpr qint64 kPasses = 16;
    // 10,000 questions are checked, each drawn with only kPasses outcomes, so producing many
    // documents stays cheap.
    harness::ExactRun run("Monte Carlo documents", 10000);
    while (run.next()) {
        // With 16 outcomes the reported fraction can only be a multiple of 1/16, which the share
        // check below relies on.
        Simulation::SimulationQuestion(kPasses);
        const CurrentQuestion& q = questions::current();
        // Any leftover "<<" in the question text marks a placeholder that was not replaced.
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        run.checkText(
            QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("COMRNvar/COMRNvar"));
        const double answer = harness::number(q.answerSt);
        // A share of 16 outcomes times 16 must be a whole count, for example 0.3125 * 16 = 5; the
        // 1e-9 margin absorbs rounding in the printed answer.
        const double count = answer * kPasses;
        run.checkText(QStringLiteral("answer a share of the outcomes"),
            answer >= 0 && answer <= 1 && std::fabs(count - std::round(count)) < 1e-9 ? "yes" : "no",
            QStringLiteral("yes"));
        const QString t = harness::plainText(q.question);
        // Only the power question mentions "power", so every other text is treated as the velocity
        // question.
        if (t.contains(QLatin1String("power"))) {
            const double Vm = numberAfter(t, QStringLiteral("with a mean of "));
            const double Vs = numberAfter(t, QStringLiteral(" and a standard deviation of "));
            const double R1l = numberAfter(t, QStringLiteral("R1 is uniformly distributed between "));
            const double R2l = numberAfter(t, QStringLiteral("R2 is uniformly distributed between "));
            const double target = numberAfter(t, QStringLiteral("will be greater than "));
            // The target is (Vm + 0.2 Vs)^2 / (R1l + R2l) rounded to one decimal; e.g. Vm 10, Vs
            // 1, R1l 2, R2l 3 gives 104.04 / 5 = 20.808, shown as 20.8.
            run.check(
                QStringLiteral("power target"), target, std::round(std::pow(Vm + 0.2 * Vs, 2) / (R1l + R2l) * 10) / 10);
        } else {
            // The spread is read from the initial-velocity sentence onward, so an earlier
            // "standard deviation" phrase in the text cannot be picked up in its place.
            const QString tail = t.mid(t.indexOf(QLatin1String("The initial velocity")));
            const double spread = numberAfter(tail, QStringLiteral(" and a standard deviation of "));
            run.checkText(QStringLiteral("velocity spread positive"), spread > 0 ? "yes" : "no", QStringLiteral("yes"));
        }
    }
    run.verify();
}

void TestSimulationExact::simulationAnswers()
{
    using boost::math::quadrature::gauss;
    using boost::math::quadrature::gauss_kronrod;
    harness::ExactRun run("Monte Carlo answers", 24);
    while (run.next()) {
        // Called without a pass count, so the answer's sampling spread is the one assumed by the
        // tolerance below.
        Simulation::SimulationQuestion();
        const CurrentQuestion& q = questions::current();
        const QString t = harness::plainText(q.question);
        double exact = 0;
        QString kind;
        if (t.contains(QLatin1String("power"))) {
            kind = QStringLiteral("power fraction");
            const double Vm = numberAfter(t, QStringLiteral("with a mean of "));
            const double Vs = numberAfter(t, QStringLiteral(" and a standard deviation of "));
            const double R1l = numberAfter(t, QStringLiteral("R1 is uniformly distributed between "));
            // Each upper bound is the number after the first " and " in its own resistor's
            // sentence, which is why the text is cut at that sentence first.
            const double R1u = numberAfter(t.mid(t.indexOf(QLatin1String("R1 is uniformly"))), QStringLiteral(" and "));
            const double R2l = numberAfter(t, QStringLiteral("R2 is uniformly distributed between "));
            const double R2u = numberAfter(t.mid(t.indexOf(QLatin1String("R2 is uniformly"))), QStringLiteral(" and "));
            const double target = numberAfter(t, QStringLiteral("will be greater than "));
            // P(V^2 > target (R1 + R2)) over the two uniform resistances.
            const auto beyond = [&](double r1, double r2) {
                // V^2 > target (r1 + r2) holds exactly when |V| exceeds this root.
                const double root = std::sqrt(target * (r1 + r2));
                // For normal V, P(|V| > root) is the upper tail above root plus the lower tail
                // below -root.
                return 1 - phi((root - Vm) / Vs) + phi((-root - Vm) / Vs);
            };
            // Nested 30-point Gauss-Legendre rules integrate over both resistances. Dividing by
            // the rectangle's area turns the integral into the average over the two uniform
            // densities.
            exact = gauss<double, 30>::integrate(
                        [&](double r1) {
                            return gauss<double, 30>::integrate([&](double r2) { return beyond(r1, r2); }, R2l, R2u);
                        },
                        R1l, R1u)
                / ((R1u - R1l) * (R2u - R2l));
        } else {
            kind = QStringLiteral("velocity fraction");
            const double Upper = numberAfter(t, QStringLiteral("after time = 0.1 is "));
            const QString tail = t.mid(t.indexOf(QLatin1String("The initial velocity")));
            const double Vm = numberAfter(tail, QStringLiteral("with a mean of "));
            const double Vs = numberAfter(tail, QStringLiteral(" and a standard deviation of "));
            // The constant's mean and spread are read from its own sentence, after the velocity's
            // figures.
            const QString kTail = tail.mid(tail.indexOf(QLatin1String("The constant")));
            const double Km = numberAfter(kTail, QStringLiteral("with a mean of "));
            const double Ks = numberAfter(kTail, QStringLiteral(", and a standard deviation of "));
            // P(v_o > Upper e^(0.1 k)) with k normal.
            exact = gauss_kronrod<double, 61>::integrate(
                [&](double z) {
                    const double k = Km + Ks * z;
                    return std::exp(-z * z / 2) / std::sqrt(2 * kPi) * (1 - phi((Upper * std::exp(0.1 * k) - Vm) / Vs));
                },
                -9.0, 9.0);
        }
        // Judged by the spread of 500,000 outcomes: five standard errors.
        const double se = std::sqrt(exact * (1 - exact) / 500000);
        // The answer passes if it is within five standard errors of the exact fraction. The extra
        // 2e-6 keeps the allowance above zero when the exact fraction is 0 or 1. For exact 0.5, se
        // is about 0.000707 and the allowance about 0.00354. The second value reports the error as
        // a share of the allowance.
        run.check(kind, q.answerSt, exact, [se](double c, double a) {
            const double allowance = 5 * se + 2e-6;
            return harness::Judgement{std::fabs(c - a) < allowance, std::fabs(c - a) / allowance};
        });
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestSimulationExact)
#include "tst_simulation_exact.moc"
