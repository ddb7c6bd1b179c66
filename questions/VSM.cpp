/*
 * Builds the value-stream-map question for a two-process stream. It draws the demand, two process
 * times, two lead times and two defect rates, and derives the takt time, value-add fraction,
 * inventory turns and rolled throughput yield from them. It then writes the question text and the
 * four answers into the kit's current question and finishes it with the four-box marker. The drawn
 * inputs are narrowed to float, and the derived values are computed from those float inputs and
 * narrowed to float again.
 */
#include "questions/VSM.h"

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

namespace VSM {

namespace {

// A plus B times one Rnd draw, rounded to a whole number and then narrowed to float; for example
// a=8000, b=10000 and a draw of 0.25 give 10500.
float roundDraw(double a, double b) { return single(std::round(a + b * Rnd())); }
// The same draw rounded to the given number of decimal places by RX_Round instead of to a whole
// number.
float placesDraw(double a, double b, qint8 places) { return single(RX_Round(a + b * Rnd(), places)); }

// 400 minutes a shift, 3 shifts, 20 days.
constexpr double kMinutesPerMonth = 24000.0;
// The inventory-turn figure the answers have always used (the shifts alone
// give 4800 working hours a year).
constexpr double kHoursPerYear = 5760.0;

} // namespace

bool VSMquestion()
{
    questions::Question kit(QStringLiteral("Lean"), QStringLiteral("Lean1"), questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    const float demand = roundDraw(8000, 10000);
    const float p1 = placesDraw(100, 100, 1);
    const float p2 = placesDraw(100, 100, 1);
    const float l1 = roundDraw(20, 10);
    const float l2 = roundDraw(20, 10);
    const float f1 = placesDraw(0.01, 0.05, 2);
    const float f2 = placesDraw(0.01, 0.05, 2);

    const float processTime = p1 + p2; // single-precision sums
    const float leadTime = l1 + l2;
    // Minutes available per month divided by pieces per month; a demand of 12000 gives a takt time
    // of 2 minutes.
    const float takt = single(kMinutesPerMonth / double(demand));
    // Lead times are in hours, so they are turned into minutes before dividing; 300 minutes of
    // processing over lead times of 25 and 25 hours (3000 minutes) gives 0.1.
    const float valueAdd = single(double(processTime) / (double(leadTime) * 60.0));
    // Lead times of 24 and 24 hours give 5760 / 48 = 120 turns.
    const float turns = single(kHoursPerYear / double(leadTime));
    // The product of each process's pass rate; defect rates 0.02 and 0.05 give 0.98 * 0.95 =
    // 0.931.
    const float rolled = single((1.0 - double(f1)) * (1.0 - double(f2)));

    const QString par = QStringLiteral("\\par ");
    q.question
        = QStringLiteral("There are 400 working minutes available in a shift, 3 shifts per day, and 20 working days "
                         "per month.  The following data applies to the lean map below:")
        + QStringLiteral("\\par\\par Demand Rate (pieces per month) =") + CStr(demand) + par
        + QStringLiteral("Process 1 Time(Minutes) =") + CStr(p1) + par + QStringLiteral("Process 2 Time(Minutes) =")
        + CStr(p2) + par + QStringLiteral("Process 1 Lead Time(hours) =") + CStr(l1) + par
        + QStringLiteral("Process 2 Lead Time(hours) =") + CStr(l2) + par + QStringLiteral("Process 1 Defect Rate =")
        + CStr(f1) + par + QStringLiteral("Process 2 Defect Rate =") + CStr(f2) + QStringLiteral("\\par\\par ")
        + QStringLiteral("A. What is the takt time in minutes?") + par
        + QStringLiteral("B. What is the percent value add? Enter your answer as a decimal not a percent. For example, "
                         "enter 0.1, not 10%.")
        + par + QStringLiteral("C. How many inventory turns are there per year?") + par
        + QStringLiteral("D. What is the rolled throughput yield?") + QStringLiteral("\\par\\par ")
        + QStringLiteral("Please enter your responses in the fields to the right of this question.");
    // Each answer is stored as the text of its single-precision value, the same way the inputs are
    // shown in the question.
    q.AnswCorr1 = CStr(takt);
    q.AnswCorr2 = CStr(valueAdd);
    q.AnswCorr3 = CStr(turns);
    q.AnswCorr4 = CStr(rolled);
    // The answers are in the four boxes.
    kit.finish(QStringLiteral("AnswCorr1_4"));
    return false; // no caller reads it
}

} // namespace VSM
