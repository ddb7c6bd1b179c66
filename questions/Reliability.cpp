/*
 * Builds one reliability question from random draws. One uniform draw picks among six kinds of
 * question. A second draw picks the level that serves as the component reliability or as the
 * confidence. The chosen branch writes the question text and the unrounded answer string. Series
 * and parallel kinds ask for a system or a component reliability. One kind asks how many units a
 * zero-failure test needs. One asks for the lower confidence limit of reliability from a Weibull
 * test, with or without one failure. The text goes into kit.q.question, and kit.finish receives
 * the answer.
 */
#include "questions/Reliability.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>

using platform::CStr;
using platform::Format;
using platform::Rnd;
using Utility::RX_Round;

namespace Reliability {

namespace {

// N gives trimmed CStr text for counts and hours; F2 and F1 pass Format the two-decimal and
// one-decimal patterns used for levels, system reliabilities and the shape.
QString N(double x) { return platform::Trim(CStr(x)); }
QString N(qint64 x) { return platform::Trim(CStr(static_cast<long long>(x))); }
QString F2(double x) { return Format(x, QStringLiteral("#.##")); }
QString F1(double x) { return Format(x, QStringLiteral("#.#")); }

const QString kAsDecimal
    = QStringLiteral("  Enter your answer as a decimal, not a percent (for example enter 0.98, not 98%).");

} // namespace

bool Reliability_questions()
{
    // The data lists are the builder's.
    questions::Question kit(
        QStringLiteral("Reliability"), QStringLiteral("Reliability"), questions::kept, questions::kept);
    // Kinds by v: series system below 0.15, series component below 0.3, parallel system below
    // 0.45, parallel component below 0.6, zero-failure test size below 0.8, Weibull limit
    // otherwise.
    const double v = Rnd();

    // The component reliability of kinds 1 and 3, the confidence of 5 and 6.
    const double a = Rnd();
    // Each 0.2 band of a gives one level: 0.95, 0.90, 0.85, 0.80, and 0.99 from 0.8 upward.
    double level = 0.99;
    if (a < 0.2)
        level = 0.95;
    else if (a < 0.4)
        level = 0.90;
    else if (a < 0.6)
        level = 0.85;
    else if (a < 0.8)
        level = 0.80;

    QString text;
    QString answer;
    if (v < 0.15) {
        const qint64 n = kit.draw(3, 10);
        // Every component must work, so the system reliability is level^n; for example n = 3 at
        // 0.9 gives 0.729.
        answer = CStr(std::pow(level, double(n)));
        text = QStringLiteral("A system consists of ") + N(n)
            + QStringLiteral(" components in series.  The reliability of each component is ") + F2(level)
            + QStringLiteral(".  What is the system reliability?") + kAsDecimal;
    } else if (v < 0.3) {
        const qint64 n = kit.draw(3, 10);
        const double system = RX_Round(0.3 + 0.5 * Rnd(), 2);
        // Inverts the series rule as system^(1/n); system is rounded before use so the shown value
        // and the answer agree. For example 0.5 with n = 3 gives about 0.7937.
        answer = CStr(std::pow(system, 1.0 / double(n)));
        text = QStringLiteral("A system consists of ") + N(n)
            + QStringLiteral(" components in series.  The reliability of the system is ") + F2(system)
            + QStringLiteral(".  What is the component reliability?") + kAsDecimal;
    } else if (v < 0.45) {
        const qint64 n = kit.draw(3, 10);
        // The system fails only when all n fail, so the answer is 1 - (1 - level)^n; for example n
        // = 3 at 0.9 gives 0.999.
        answer = CStr(1.0 - std::pow(1.0 - level, double(n)));
        text = QStringLiteral("A system consists of ") + N(n)
            + QStringLiteral(" components in parallel.  The reliability of each component is ") + F2(level)
            + QStringLiteral(".  What is the system reliability?") + kAsDecimal;
    } else if (v < 0.6) {
        const qint64 n = kit.draw(3, 10);
        const double system = RX_Round(0.5 + 0.49 * Rnd(), 2);
        // system stays within 0.5 to 0.99, so 1 - system is positive; for example 0.9 with n = 2
        // gives 1 - sqrt(0.1), about 0.6838.
        answer = CStr(1.0 - std::pow(1.0 - system, 1.0 / double(n)));
        text = QStringLiteral("A system consists of ") + N(n)
            + QStringLiteral(" components in parallel.  The reliability of the system is ") + F2(system)
            + QStringLiteral(".  What is the component reliability?") + kAsDecimal;
    } else if (v < 0.8) {
        const qint64 k = kit.draw(80, 98);
        // R runs from 0.80 to 0.98 in hundredths; the test size solves R^n <= 1 - C, so R = 0.9
        // and C = 0.9 give ln 0.1 / ln 0.9, about 21.85, answered as 22.
        const double R = double(k) / 100.0;
        const double C = level;
        // Always up: a test of one unit fewer would not show the reliability.
        answer = CStr(static_cast<long long>(std::ceil(std::log(1.0 - C) / std::log(R))));
        text = QStringLiteral("A component must demonstrate ") + CStr(100.0 * R) + QStringLiteral("% reliability with ")
            + CStr(100.0 * C)
            + QStringLiteral(
                "% confidence.  How many components must be tested with no failures meet these requirements?");
    } else {
        const double C = level;
        const qint64 n = kit.draw(3, 12);
        const qint64 T = kit.draw(100, 300);
        // t lies between T/2 - 10 and T - 10 hours; since T is at least 100, t is at least 40 and
        // before the end of the test.
        const double t = RX_Round(double(T) - 10.0 - Rnd() * double(T) / 2.0, 0);
        const double beta = RX_Round(1.1 + 5.0 * Rnd(), 1);
        const double lifeT = std::pow(double(T), beta);
        // Half the draws include one failure at time f, drawn the same way as t; a failure raises
        // the chi-square degrees of freedom from 2 to 4.
        const bool failed = Rnd() >= 0.5;
        double f = 0;
        qint32 df = 2;
        // W totals each unit's hours raised to beta: n units at T, or n - 1 units at T plus the
        // failed unit at f.
        double W = double(n) * lifeT;
        if (failed) {
            f = RX_Round(double(T) - 10.0 - Rnd() * double(T) / 2.0, 0);
            df = 4;
            W = double(n - 1) * lifeT + std::pow(f, beta);
        }
        const double chi2 = Utility::CHI(2, df, 1.0 - C);
        // Lower confidence limit of the characteristic life.
        const double theta = std::pow(2.0 * W / chi2, 1.0 / beta);
        // Reliability at t from the Weibull survival exp(-(t/theta)^beta), using the lower-limit
        // theta.
        answer = CStr(std::exp(-std::pow(t / theta, beta)));
        // The tail shared by both texts; only the opening differs, by whether a unit failed.
        const QString shapeAndLimit
            = QStringLiteral(" hours.  Given a Weibull time to fail distribution with a shape parameter of ") + F1(beta)
            + QStringLiteral(", what is the lower ") + CStr(100.0 * C)
            + QStringLiteral("% confidence limit for reliability at ") + N(t) + QStringLiteral(" hours?");
        if (failed)
            text = N(n) + QStringLiteral(" units are placed on a test stand; a unit fails after ") + N(f)
                + QStringLiteral(" hours of testing, and the remaining units were removed from testing after ") + N(T)
                + shapeAndLimit;
        else
            text = N(n)
                + QStringLiteral(" units are placed on a test stand; there are no failures and the units were removed "
                                 "from testing after ")
                + N(T) + shapeAndLimit;
    }

    kit.q.question = text;
    // finish receives the answer text built above, and the function returns its result.
    return kit.finish(answer);
}

} // namespace Reliability
