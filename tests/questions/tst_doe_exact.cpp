// Real random response-optimisation questions: the optimum recomputed in
// closed form, the stored answer checked as the response at the stored levels,
// and the stored answer checked as the largest response anywhere in the factor
// range, on a grid and around the optimum.

#include "ExactCheck.h"
#include "platform/Text.h"
#include "questions/CurrentQuestion.h"
#include "questions/DOE.h"

#include <QtTest>

#include <cmath>

namespace {

constexpr int kQuestions = 2500;

harness::Judge within(double allowance)
{
    return [allowance](double c, double a) {
        const double diff = std::fabs(c - a);
        return harness::Judgement{diff <= allowance, diff / allowance};
    };
}

harness::Judge relative(double share)
{
    return [share](double c, double a) {
        const double diff = std::fabs(c - a);
        const double allowance = share * std::fabs(c);
        return harness::Judgement{diff <= allowance, diff / allowance};
    };
}

bool between(double x, double lo, double hi) { return lo <= x && x < hi; }

} // namespace

class TestDoeExact : public QObject {
    Q_OBJECT
private slots:
    void optimumIsTheMaximum();
};

void TestDoeExact::optimumIsTheMaximum()
{
    // The turn of the model, with pi taken as 3.14.
    const double c = std::cos(45.0 * 3.14 / 180.0);
    const double s = std::sin(45.0 * 3.14 / 180.0);

    harness::ExactRun run("DOE2", kQuestions);
    while (run.next()) {
        QVERIFY(DOE::DOE2());
        const CurrentQuestion& q = questions::current();
        const DOE::Doe2Model m = DOE::doe2Model();

        const bool drawn = QStringList{"A", "B", "C"}.contains(m.f1) && QStringList{"D", "E", "F"}.contains(m.f2)
            && std::fabs(m.aOffset) <= 30 && m.aOffset == std::round(m.aOffset) && std::fabs(m.bOffset) <= 30
            && m.bOffset == std::round(m.bOffset) && between(m.Constant, 50000, 51000) && between(m.a, 40, 230)
            && between(m.b, 85, 275) && between(m.ab, 21, 29) && between(m.a2, 11, 19) && between(m.b2, 26, 34);
        if (!drawn) {
            run.fail(QStringLiteral("model outside its ranges"));
            continue;
        }

        // Stationary point by Cramer's rule, then turned by +45 and shifted.
        const double det = 4 * m.a2 * m.b2 - m.ab * m.ab;
        const double x1 = (2 * m.b2 * m.a + m.ab * m.b) / det;
        const double x2 = (2 * m.a2 * m.b + m.ab * m.a) / det;
        auto Q = [&m](double y1, double y2) {
            return m.Constant + m.a * y1 + m.b * y2 + m.ab * y1 * y2 - m.a2 * y1 * y1 - m.b2 * y2 * y2;
        };
        const double best = Q(x1, x2);
        const double u1 = x1 * c - x2 * s + m.aOffset;
        const double u2 = x1 * s + x2 * c + m.bOffset;
        run.check(QStringLiteral("maximum response"), q.answerSt, best, relative(2e-7));
        run.check(QStringLiteral("level of the first factor"), q.AnswCorr1, u1, within(5e-5));
        run.check(QStringLiteral("level of the second factor"), q.AnswCorr2, u2, within(5e-5));
        if (!(std::fabs(u1) < 50 && std::fabs(u2) < 50))
            run.fail(QStringLiteral("optimum outside the factor limits"));

        // The response the simulator gives at the stored levels is the stored
        // answer, whatever the five other factors read.
        const double stored = harness::number(q.answerSt);
        DOE::Levels levels;
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = double((run.seed() + i * 7) % 101) - 50.0;
        levels[std::size_t(DOE::factorIndex(m.f1))] = harness::number(q.AnswCorr1);
        levels[std::size_t(DOE::factorIndex(m.f2))] = harness::number(q.AnswCorr2);
        run.check(
            QStringLiteral("response at the stored levels"), stored, DOE::doe2Response(m, levels), relative(2e-7));

        // No level pair in the range does better: a whole-number grid over
        // -50..50 and a fine ring around the optimum. The stored answer has
        // seven digits, so allow half of its last one.
        const double slack = 0.5 * std::pow(10.0, std::floor(std::log10(stored)) - 6);
        double gridBest = -INFINITY;
        for (int a = -50; a <= 50; ++a) {
            for (int b = -50; b <= 50; ++b) {
                levels[std::size_t(DOE::factorIndex(m.f1))] = a;
                levels[std::size_t(DOE::factorIndex(m.f2))] = b;
                gridBest = std::max(gridBest, DOE::doe2Response(m, levels));
            }
        }
        for (int k = 0; k < 16; ++k) {
            const double t = k * 3.14159265358979 / 8;
            for (double r : {1e-3, 0.05, 0.5}) {
                levels[std::size_t(DOE::factorIndex(m.f1))] = u1 + r * std::cos(t);
                levels[std::size_t(DOE::factorIndex(m.f2))] = u2 + r * std::sin(t);
                gridBest = std::max(gridBest, DOE::doe2Response(m, levels));
            }
        }
        if (!(gridBest <= stored + slack))
            run.fail(QStringLiteral("a response of %1 beats the stored maximum").arg(gridBest, 0, 'f', 6));
        // The grid response is the model written out above.
        const double y1 = (25 - m.aOffset) * c + (-25 - m.bOffset) * s;
        const double y2 = -(25 - m.aOffset) * s + (-25 - m.bOffset) * c;
        levels[std::size_t(DOE::factorIndex(m.f1))] = 25;
        levels[std::size_t(DOE::factorIndex(m.f2))] = -25;
        run.check(QStringLiteral("response off the optimum"), DOE::doe2Response(m, levels), Q(y1, y2), relative(1e-12));
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestDoeExact)
#include "tst_doe_exact.moc"
