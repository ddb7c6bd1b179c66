// Independent check of the reliability questions: real random questions,
// their numbers read back from the text, every answer recomputed here
// (chi-square from Boost.Math) and held to the marking tolerance of a one-box
// answer.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Reliability.h"

#include <QtTest>

#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::Q;
using harness::storedAnswer;

namespace {

// Draws kQuestions real reliability questions and matches each text against three patterns:
// system, demonstration and Weibull. It reads the numbers back from the text, recomputes the
// answer and checks it against the stored one through ExactRun. A text that matches no pattern
// counts as a failure. Stale values are planted before each draw, and the tags, stale boxes, File1
// and File2 are checked against them afterwards.
constexpr int kQuestions = 10000;

} // namespace

class TestReliabilityExact : public QObject {
    Q_OBJECT
private slots:
    void reliability();
};

void TestReliabilityExact::reliability()
{
    const QString decimal
        = QStringLiteral("  Enter your answer as a decimal, not a percent \\(for example enter 0\\.98, not 98%\\)\\.$");
    const QRegularExpression system(
        QStringLiteral("^A system consists of (\\d+) components in (series|parallel)\\.  The reliability of "
                       "(each component|the system) is ")
        + kNum + QStringLiteral("\\.  What is the (system|component) reliability\\?") + decimal);
    const QRegularExpression demonstrate(
        QStringLiteral("^A component must demonstrate (\\d+)% reliability with (\\d+)% confidence\\.  "
                       "How many components must be tested with no failures meet these requirements\\?$"));
    const QRegularExpression weibull(
        QStringLiteral("^(\\d+) units are placed on a test stand; (?:there are no failures and the units|"
                       "a unit fails after (\\d+) hours of testing, and the remaining units) were removed "
                       "from testing after (\\d+) hours\\.  Given a Weibull time to fail distribution with a "
                       "shape parameter of ")
        + kNum + QStringLiteral(", what is the lower (\\d+)% confidence limit for reliability at (\\d+) hours\\?$"));
    harness::ExactRun run("Reliability", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Reliability::Reliability_questions());
        harness::checkTagsAndStaleBoxes(run, QStringLiteral("Reliability"), QStringLiteral("Reliability"));
        const CurrentQuestion stale = harness::staleFields();
        run.checkText(QStringLiteral("File1 untouched"), Q().File1, stale.File1);
        run.checkText(QStringLiteral("File2 untouched"), Q().File2, stale.File2);
        const QString& text = Q().question;
        if (const auto m = system.match(text); m.hasMatch()) {
            const double n = number(m.captured(1)), value = number(m.captured(4));
            const bool series = m.captured(2) == QLatin1String("series");
            const bool askSystem = m.captured(5) == QLatin1String("system");
            double exact = 0;
            if (series)
                exact = askSystem ? std::pow(value, n) : std::exp(std::log(value) / n);
            else
                exact = askSystem ? -std::expm1(n * std::log1p(-value)) : -std::expm1(std::log1p(-value) / n);
            run.check(m.captured(2) + (askSystem ? QStringLiteral(" system") : QStringLiteral(" component")),
                storedAnswer(), exact);
        } else if (const auto m = demonstrate.match(text); m.hasMatch()) {
            // The fewest units whose all surviving shows the reliability.
            const long double R = number(m.captured(1)) / 100.0L, risk = 1.0L - number(m.captured(2)) / 100.0L;
            // Counts up to the smallest unit count whose survival probability R^units is at most
            // the risk. At 80% and 80%, 0.8^7 = 0.2097 > 0.2 but 0.8^8 = 0.1678, giving 8.
            int units = 1;
            for (long double survive = R; survive > risk; survive *= R)
                ++units;
            run.checkText(QStringLiteral("demonstration units"), Q().answerSt, QString::number(units));
        } else if (const auto m = weibull.match(text); m.hasMatch()) {
            const double n = number(m.captured(1)), T = number(m.captured(3)), beta = number(m.captured(4));
            const double C = number(m.captured(5)) / 100.0, t = number(m.captured(6));
            const bool failed = !m.captured(2).isEmpty();
            // Total time raised to beta. With one failure, n - 1 units run to T and one runs to
            // its failure time.
            const double W
                = failed ? (n - 1) * std::pow(T, beta) + std::pow(number(m.captured(2)), beta) : n * std::pow(T, beta);
            // The chi-square has 2r + 2 degrees of freedom for r failures (2 for none, 4 for one),
            // at its upper 1 - C quantile.
            const double chi2 = bm::quantile(bm::complement(bm::chi_squared(failed ? 4 : 2), 1.0 - C));
            // theta is the lower confidence bound on the characteristic life, and the answer is
            // exp(-(t/theta)^beta).
            const double theta = std::pow(2 * W / chi2, 1 / beta);
            run.check(failed ? QStringLiteral("Weibull, one failure") : QStringLiteral("Weibull, no failure"),
                storedAnswer(), std::exp(-std::pow(t / theta, beta)));
        } else {
            run.fail(QStringLiteral("question not understood: ") + text);
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestReliabilityExact)
#include "tst_reliability_exact.moc"
