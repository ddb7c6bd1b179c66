/*
 * Builds one lean-metric question from a shared Rnd draw: takt time, claims lead time, or
 * value-add share. Every field is kept, so only the question text and the answer text are written
 * here. All draws come from the shared Rnd and the local rounding helpers, never from kit.gen.
 */
#include "questions/LeanMetrics.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace LeanMetrics {

namespace {

// a plus b times one shared draw, rounded to a whole number: (200, 180) with 0.5 gives 290.
float roundDraw(double a, double b) { return single(std::round(a + b * Rnd())); }
// The same spread kept to one decimal: (1.5, 1) with 0.42 gives 1.9.
float tenthsDraw(double a, double b) { return single(RX_Round(a + b * Rnd(), 1)); }

} // namespace

bool LeanMetricsQuestions()
{
    // The builder sets the type and the data lists around the question.
    questions::Question kit(questions::kept, questions::kept, questions::kept, questions::kept);
    CurrentQuestion& q = kit.q;
    // One draw chooses the variant, with cuts at 0.33 and 0.67.
    const double u = Rnd();
    if (u < 0.33) {
        const float demand = roundDraw(200, 180);
        const float minutes = roundDraw(400, 80);
        // The operation times only dress the story; the takt time ignores them.
        const float op1 = tenthsDraw(1, 3);
        const float op2 = tenthsDraw(1, 3);
        const float op3 = tenthsDraw(1, 3);
        // Takt time is available minutes over daily demand: 440 / 290 ≈ 1.517 minutes per unit.
        const float takt = single(double(minutes) / double(demand));
        q.question = QStringLiteral("A factory cell consists of 3 operations.  Operation 1 requires ") + CStr(op1)
            + QStringLiteral(" minutes, Operation 2 requires ") + CStr(op2)
            + QStringLiteral(" minutes, and Operation 3 requires ") + CStr(op3) + QStringLiteral(" minutes.")
            + QStringLiteral("The daily demand rate is ") + CStr(demand) + QStringLiteral(" units, and there are ")
            + CStr(minutes) + QStringLiteral(" working minutes available per day.")
            + QStringLiteral(" What is the takt time?");
        // The takt value is formatted from its single-precision form.
        return kit.finish(CStr(takt));
    } else if (u < 0.67) {
        const float claims = roundDraw(1000, 500);
        const float rate = roundDraw(100, 100);
        q.question = QStringLiteral("An insurance company can process ") + CStr(rate)
            + QStringLiteral(" claims per working day.  After a tornado there are ") + CStr(claims)
            + QStringLiteral(" claims to be processed, what is the total lead time in working days?");
        // Lead time is the backlog over the daily rate: 1200 claims at 150 per day gives 8 days. A
        // double goes to finish here, unlike the takt branch.
        return kit.finish(double(claims) / double(rate));
    } else {
        const float cleaning = tenthsDraw(1.1, 1);
        const float pouring = tenthsDraw(1.5, 1);
        const float cooling = tenthsDraw(1.5, 1); // waiting, not value added
        const float drilling = tenthsDraw(1.5, 1);
        const float painting = tenthsDraw(1.5, 1);
        const float hours = tenthsDraw(1, 3);
        // Cooling stays out of the value-added sum because it is waiting time.
        const float valueAdded = cleaning + pouring + drilling + painting; // in single precision
        // The question text uses \par as its paragraph break.
        const QString par = QStringLiteral("\\par ");
        q.question = QStringLiteral("A factory loads explosive into rockets.  The rockets move through production in a "
                                    "cart containing 20 rockets.  "
                                    "The process steps are; cleaning, pouring, cooling, drilling, and painting.  There "
                                    "are two operators at the "
                                    "cleaning station, and one operator at each of the remaining stations.  The time "
                                    "to process cycle times for a "
                                    "single rocket are:")
            + par + par + QStringLiteral("cleaning ") + CStr(cleaning) + QStringLiteral(" minutes") + par
            + QStringLiteral("pouring ") + CStr(pouring) + QStringLiteral(" minutes") + par + QStringLiteral("cooling ")
            + CStr(cooling) + QStringLiteral(" minutes") + par + QStringLiteral("drilling ") + CStr(drilling)
            + QStringLiteral(" minutes") + par + QStringLiteral("painting ") + CStr(painting)
            + QStringLiteral(" minutes") + par + par
            + QStringLiteral("What is the value add time (as a percentage of total time) if a rocket takes ")
            + CStr(hours) + QStringLiteral(" hours to move through production?") + par + par
            + QStringLiteral("Enter your answer as a decimal value.  For example, 18.15% should be entered as 0.1815.");
        // The share is value-added minutes over the total in minutes: 8 minutes against 2 hours
        // gives 8 / 120 ≈ 0.0667. The cart size of 20 and the operator counts in the story do not
        // enter the answer.
        return kit.finish(double(valueAdded) / (double(hours) * 60.0));
    }
}

} // namespace LeanMetrics
