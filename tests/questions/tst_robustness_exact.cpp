// Independent check of the robust-design question: real random questions read
// back from the filled document as the candidate sees it, every placeholder
// filled, and the targets recomputed here from the models.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Robustness.h"

#include <QtTest>

#include <cmath>

using harness::numberAfter;
using platform::testing::TestPlatform;

class TestRobustnessExact : public QObject {
    Q_OBJECT
private slots:
    void robustness();

private:
    TestPlatform platform_;
};

namespace {

const double kPi = std::acos(-1.0);

// The marking of the two robust-design boxes: right within 1.
harness::Judgement withinOne(double c, double a) { return {std::fabs(c - a) < 1, std::fabs(c - a)}; }

} // namespace

void TestRobustnessExact::robustness()
{
    harness::ExactRun run("Robust design", 10000);
    while (run.next()) {
        Robustness::RobustnessQuestion();
        const CurrentQuestion& q = questions::current();
        run.checkText(QStringLiteral("every placeholder filled"),
            q.question.contains(QLatin1String("<<")) ? QStringLiteral("no") : QStringLiteral("yes"),
            QStringLiteral("yes"));
        run.checkText(QStringLiteral("tags"), q.q_type + QLatin1Char('/') + q.Subcat, QStringLiteral("Robust/Robust"));
        const QString t = harness::plainText(q.question);
        const double Y = numberAfter(t, QStringLiteral("achieves a response of "));
        const double a = numberAfter(t, QStringLiteral("where: a = "));
        const double c = numberAfter(t, QStringLiteral("\nc = "));
        const double d = numberAfter(t, QStringLiteral("\nd = "));
        const double sP = numberAfter(t, QStringLiteral("standard deviation of P = "));
        const double sT = numberAfter(t, QStringLiteral("standard deviation of T = "));
        const double T = harness::number(q.AnswCorr1);
        const double P = harness::number(q.AnswCorr2);
        if (!t.contains(QLatin1String("cosine"))) {
            const double b = numberAfter(t, QStringLiteral("\nb = "));
            run.checkText(QStringLiteral("quadratic answer text"), q.answerSt, QString());
            // The slope of y in P vanishes; the mean a + bP + c(P^2 + sP^2) + dT is Y.
            const double Pe = -b / (2 * c);
            const double Te = (Y - a - b * Pe - c * (Pe * Pe + sP * sP)) / d;
            run.check(QStringLiteral("quadratic T"), T, Te, withinOne);
            run.check(QStringLiteral("quadratic P"), P, Pe, withinOne);
            run.checkText(QStringLiteral("quadratic T positive"), T > 0 ? "yes" : "no", QStringLiteral("yes"));
        } else {
            const double b = numberAfter(t, QStringLiteral("\nb  = "));
            const double upper = numberAfter(t, QStringLiteral("must be between 0 and "));
            run.checkText(QStringLiteral("cosine answer text"), q.answerSt, QStringLiteral("0"));
            // The first extreme of the cosine at a positive T: (T + a) / (b pi) = k pi.
            const double period = b * kPi * kPi;
            const double k = std::floor(a / period) + 1;
            const double Te = k * period - a;
            const double C = std::fmod(k, 2.0) == 0 ? 1.0 : -1.0;
            const double v = -d * C * sT * sT / (2 * b * b * kPi * kPi);
            const double Pe = (Y - v - d * C) / c;
            run.check(QStringLiteral("cosine T"), T, Te, withinOne);
            run.check(QStringLiteral("cosine P"), P, Pe, withinOne);
            run.checkText(QStringLiteral("cosine T between 0 and the bound"), T > 0 && T < upper ? "yes" : "no",
                QStringLiteral("yes"));
            run.checkText(QStringLiteral("cosine P positive"), P > 0 ? "yes" : "no", QStringLiteral("yes"));
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestRobustnessExact)
#include "tst_robustness_exact.moc"
