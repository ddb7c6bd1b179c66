// Scripted draws at the boundaries of every continuous-distribution question:
// the exact text, data list and answer each draw gives, and the redraws that
// keep undefined answers out.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/Continuous_dst.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;
using harness::Generator;

class TestContinuousDst : public QObject {
    Q_OBJECT
private slots:
    void normal_data();
    void normal();
    void inv_Normal_data();
    void inv_Normal();
    void lognormal_data();
    void lognormal();
    void inv_Lognormal_data();
    void inv_Lognormal();
    void exponential_data();
    void exponential();
    void inv_Exponential_data();
    void inv_Exponential();
    void weibull_data();
    void weibull();
    void inv_Weibull_data();
    void inv_Weibull();

    void redrawsAreBounded_data();
    void redrawsAreBounded();
    void fieldsOfEveryQuestion_data();
    void fieldsOfEveryQuestion();
};

// Lets Generator be a QTest data column in redrawsAreBounded_data and fieldsOfEveryQuestion_data.
Q_DECLARE_METATYPE(Generator)

namespace {

// A uniform draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// The two draws of each lognormal value, in pairs.
Script values(std::initializer_list<qint64> draws)
{
    Script s;
    for (qint64 k : draws)
        s << u(k, "value");
    return s;
}

// Runs the current data row through checkScripted with type "Continuous" and the given
// subcategory.
void check(Generator generate, const char* subcat)
{
    harness::checkScripted(generate, QStringLiteral("Continuous"), QString::fromLatin1(subcat));
}

} // namespace

// The first draw a picks the question: 1-333 asks about one item below a bound, 334-669 one item
// above, and 670 and up a group of n items, which takes a second draw b and a size of 2 to 12. For
// one item, a up to 499 puts the bound above the mean and 500 and up below it.
void TestContinuousDst::normal_data()
{
    harness::addScriptedColumns();
    // z = (586 - 585.84) / 48.58 = 0.0033, so the probability sits just over one half.
    QTest::newRow("a=1 lowest draw, bound just above the mean")
        << (Script{u(1, "u1"), u(1, "u2")})
        << QStringLiteral("Given a normally distributed population with a mean of 585.84 and a standard deviation of "
                          "48.58.  What is the probability of a randomly selected item having a value less than 586?")
        << QStringLiteral("none") << QStringLiteral("0.5013137");
    // z = (422.5 - 400) / 30 = 0.75, and the normal probability below 0.75 is 0.7734.
    QTest::newRow("a=250 the worked example")
        << (Script{u(250, "u1"), u(1, "u2")})
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  "
                          "What is the probability of a randomly selected item having a value less than 422.5?")
        << QStringLiteral("none") << QStringLiteral("0.7733725");
    // The last a of the less-than band: z = (389.3 - 363.06) / 26.31 = 0.997 gives 0.8407.
    QTest::newRow("a=333 last one-item less-than")
        << (Script{u(333, "u1"), u(1, "u2")})
        << QStringLiteral("Given a normally distributed population with a mean of 363.06 and a standard deviation of "
                          "26.31.  What is the probability of a randomly selected item having a value less than 389.3?")
        << QStringLiteral("none") << QStringLiteral("0.8407");
    // The first greater-than: z = (389 - 362.71) / 26.27 = 1.001, and the upper tail is 0.1585.
    QTest::newRow("a=334 first one-item greater-than")
        << (Script{u(334, "u1"), u(1, "u2")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 362.71 and a standard deviation of 26.27.  What "
               "is the probability of a randomly selected item having a value greater than 389?")
        << QStringLiteral("none") << QStringLiteral("0.1584711");
    // z = (377.1 - 341.05) / 24.1 = 1.496, with an upper tail of 0.0673.
    QTest::newRow("a=499 bound above the mean")
        << (Script{u(499, "u1"), u(1, "u2")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 341.05 and a standard deviation of 24.1.  What "
               "is the probability of a randomly selected item having a value greater than 377.1?")
        << QStringLiteral("none") << QStringLiteral("0.06734609");
    // The bound now lies below the mean: z = (305 - 341.13) / 24.11 = -1.499, so the probability
    // above it is 0.933.
    QTest::newRow("a=500 bound below the mean")
        << (Script{u(500, "u1"), u(1, "u2")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 341.13 and a standard deviation of 24.11.  What "
               "is the probability of a randomly selected item having a value greater than 305?")
        << QStringLiteral("none") << QStringLiteral("0.9330047");
    // z = (322.3 - 378.16) / 27.82 = -2.008, giving 0.9777 above.
    QTest::newRow("a=669 last one-item question")
        << (Script{u(669, "u1"), u(1, "u2")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 378.16 and a standard deviation of 27.82.  What "
               "is the probability of a randomly selected item having a value greater than 322.3?")
        << QStringLiteral("none") << QStringLiteral("0.9776734");
    // For groups, b picks the form: below 300 the average below a bound, 300 to 599 the average
    // above it, and 600 and up the sum below it.
    QTest::newRow("a=670 first group question")
        << (Script{u(670, "u1"), u(1, "u2"), inRange(2, 12, 2, "n")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 378.44 and a standard deviation of 27.84.  What "
               "is the probability of the average of 2 randomly selected items being less than 322.5?")
        << QStringLiteral("none") << QStringLiteral("0.00224402");
    // The average of 2 has a deviation of 30 / sqrt 2 = 21.21, so z = (332.5 - 400) / 21.21 =
    // -3.18 and the probability is 0.00073.
    QTest::newRow("a=750 b=299 average less-than n=2")
        << (Script{u(750, "u1"), u(299, "u2"), inRange(2, 12, 2, "n")})
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  "
                          "What is the probability of the average of 2 randomly selected items being less than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.0007313434");
    // The complement of the row before: 1 - 0.0007313434 = 0.9992687.
    QTest::newRow("a=750 b=300 average greater-than")
        << (Script{u(750, "u1"), u(300, "u2"), inRange(2, 12, 2, "n")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is "
               "the probability of the average of 2 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.9992687");
    // b = 599 is still in the greater-than band, so the answer is unchanged from b = 300.
    QTest::newRow("a=750 b=599 average greater-than")
        << (Script{u(750, "u1"), u(599, "u2"), inRange(2, 12, 2, "n")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is "
               "the probability of the average of 2 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.9992687");
    // The sum of 4 has mean 1600 and deviation 30 * 2 = 60, so z = 100 / 60 = 1.667 and the
    // probability is 0.9522.
    QTest::newRow("a=750 b=600 sum n=4")
        << (Script{u(750, "u1"), u(600, "u2"), inRange(2, 12, 4, "n")})
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  "
                          "What is the probability of the sum of 4 randomly selected items being less than 1700?")
        << QStringLiteral("none") << QStringLiteral("0.9522097");
    // With n = 10 the deviation is 9.49 and z = -7.1; the stored answer is exactly 0.
    QTest::newRow("a=750 n=10 average less-than beyond the cut-off")
        << (Script{u(750, "u1"), u(1, "u2"), inRange(2, 12, 10, "n")})
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  "
                          "What is the probability of the average of 10 randomly selected items being less than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0");
    // The same bound above gives exactly 1.
    QTest::newRow("a=750 n=10 average greater-than beyond the cut-off")
        << (Script{u(750, "u1"), u(300, "u2"), inRange(2, 12, 10, "n")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is "
               "the probability of the average of 10 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("1");
    // The sum of 12 has mean 4826.88 and deviation 30.22 * sqrt 12 = 104.7, so z = 1.91 and the
    // probability is 0.9717.
    QTest::newRow("a=999 b=999 sum n=12")
        << (Script{u(999, "u1"), u(999, "u2"), inRange(2, 12, 12, "n")})
        << QStringLiteral(
               "Given a normally distributed population with a mean of 402.24 and a standard deviation of 30.22.  What "
               "is the probability of the sum of 12 randomly selected items being less than 5026.5?")
        << QStringLiteral("none") << QStringLiteral("0.9717306");
}

void TestContinuousDst::normal() { check(Continuous_dst::Normal, "Normal"); }

// The draw t gives the percentage t / 10 and the mean t / 2. The answer is mean + z * deviation,
// with z the normal quantile at that percentage.
void TestContinuousDst::inv_Normal_data()
{
    harness::addScriptedColumns();
    QTest::newRow("t=1") << (Script{u(1, "u")})
                         << QStringLiteral(
                                "Given a normally distributed population with a mean of 0.5 and a standard deviation "
                                "of 48.58.  0.1% is the probability of being less than what value?")
                         << QStringLiteral("none") << QStringLiteral("-149.6151");
    // 5 - 2.326 * 45.14 = -100.01.
    QTest::newRow("t=10") << (Script{u(10, "u")})
                          << QStringLiteral("Given a normally distributed population with a mean of 5 and a standard "
                                            "deviation of 45.14.  1% is the probability of being less than what value?")
                          << QStringLiteral("none") << QStringLiteral("-100.0113");
    // t = 99 shows 9.9% and t = 100 shows 10%: 49.5 - 1.287 * 38.74 = -0.369.
    QTest::newRow("t=99") << (Script{u(99, "u")})
                          << QStringLiteral(
                                 "Given a normally distributed population with a mean of 49.5 and a standard deviation "
                                 "of 38.74.  9.9% is the probability of being less than what value?")
                          << QStringLiteral("none") << QStringLiteral("-0.3688637");
    QTest::newRow("t=100") << (Script{u(100, "u")})
                           << QStringLiteral(
                                  "Given a normally distributed population with a mean of 50 and a standard deviation "
                                  "of 38.68.  10% is the probability of being less than what value?")
                           << QStringLiteral("none") << QStringLiteral("0.4295856");
    // 125 - 0.6745 * 30 = 104.765.
    QTest::newRow("t=250") << (Script{u(250, "u")})
                           << QStringLiteral(
                                  "Given a normally distributed population with a mean of 125 and a standard deviation "
                                  "of 30.  25% is the probability of being less than what value?")
                           << QStringLiteral("none") << QStringLiteral("104.7653");
    // At 50% z is 0, so the answer is the mean itself.
    QTest::newRow("t=500") << (Script{u(500, "u")})
                           << QStringLiteral(
                                  "Given a normally distributed population with a mean of 250 and a standard deviation "
                                  "of 24.11.  50% is the probability of being less than what value?")
                           << QStringLiteral("none") << QStringLiteral("250");
    // 375 + 0.6745 * 30 = 395.23.
    QTest::newRow("t=750") << (Script{u(750, "u")})
                           << QStringLiteral(
                                  "Given a normally distributed population with a mean of 375 and a standard deviation "
                                  "of 30.  75% is the probability of being less than what value?")
                           << QStringLiteral("none") << QStringLiteral("395.2347");
    // 499.5 + 3.090 * 30.22 = 592.88.
    QTest::newRow("t=999") << (Script{u(999, "u")})
                           << QStringLiteral(
                                  "Given a normally distributed population with a mean of 499.5 and a standard "
                                  "deviation of 30.22.  99.9% is the probability of being less than what value?")
                           << QStringLiteral("none") << QStringLiteral("592.8817");
}

void TestContinuousDst::inv_Normal() { check(Continuous_dst::Inv_Normal, "Inv_Normal"); }

// Unless noted, every row lists 1.5, 2.5 and 4; their logs have mean 0.9027 and sample deviation
// 0.4906 (divisor n - 1). The draw k1 picks the question: 1-333 one item below a bound, 334-669
// one item above, 670 and up a group, where k2 below 500 asks less-than and 500 and up
// greater-than.
void TestContinuousDst::lognormal_data()
{
    harness::addScriptedColumns();
    // ln 3.5 = 1.2528, so z = (1.2528 - 0.9027) / 0.4906 = 0.714 and the probability is 0.7623.
    QTest::newRow("k1=1 less-than")
        << (Script{u(1, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7622744");
    // The last k1 of the less-than band gives the same question and answer as k1 = 1.
    QTest::newRow("k1=333 less-than")
        << (Script{u(333, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7622744");
    // The complement for the same bound, 1 - 0.7622744 = 0.2377256; 3.5 lies above the median,
    // exp(0.9027) = 2.466.
    QTest::newRow("k1=334 greater-than, bound above the median")
        << (Script{u(334, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value  greater than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.2377256");
    // The last k1 whose bound lies above the median.
    QTest::newRow("k1=499 greater-than, bound above the median")
        << (Script{u(499, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value  greater than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.2377256");
    // ln 1.7 = 0.5306, so z = -0.758 and the probability above the bound is 0.7759.
    QTest::newRow("k1=500 greater-than, bound below the median")
        << (Script{u(500, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value  greater than 1.7?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7759047");
    // The last k1 asking about one item.
    QTest::newRow("k1=669 greater-than, bound below the median")
        << (Script{u(669, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value  greater than 1.7?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7759047");
    // In these rows the number of items is 30 plus the group-size draw: 5 gives 35, 2 gives 32 and
    // 12 gives 42.
    QTest::newRow("k1=670 k2=499 average less-than N=35")
        << (Script{u(670, "u1"), u(499, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864})
               + Script{u(353, "k5"), inRange(2, 12, 5, "group size"), u(891, "k6")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of the average of 35 randomly selected items being less than 3?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.941467");
    // The complement of the row before: 1 - 0.941467 = 0.05853299.
    QTest::newRow("k1=670 k2=500 average greater-than N=35")
        << (Script{u(670, "u1"), u(500, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864})
               + Script{u(353, "k5"), inRange(2, 12, 5, "group size"), u(891, "k6")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of the average of 35 randomly selected items being greater than 3?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.05853299");
    // k5, the group size and k6 all at their lowest.
    QTest::newRow("k1=999 k2=1 N=32 lowest average bound")
        << (Script{u(999, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(1, "k5"), inRange(2, 12, 2, "group size"), u(1, "k6")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of the average of 32 randomly selected items being less than 2.2?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.01795481");
    // k5, the group size and k6 all at their highest.
    QTest::newRow("k1=999 k2=999 N=42 highest average bound")
        << (Script{u(999, "u1"), u(999, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 3, "n")}
               + values({275, 2, 175, 999, 1, 864})
               + Script{u(999, "k5"), inRange(2, 12, 12, "group size"), u(999, "k6")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of the average of 42 randomly selected items being greater than 3.1?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.01281328");
    // Sixteen draws make eight values; the first three stay 1.5, 2.5 and 4 because their draws
    // match the other rows.
    QTest::newRow("n=8 eight values listed")
        << (Script{u(1, "u1"), u(1, "u2"), u(200, "mu"), u(300, "sigma"), inRange(3, 8, 8, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 500, 1, 1, 1, 999, 999, 600, 300}) + Script{u(353, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!8!1.5!2.5!4!2.46!0.09!69.77!2.56!0.79!") << QStringLiteral("0.6036042");
    // A value that would round to 0 is listed as 0.001, so no listed value is 0.
    QTest::newRow("value rounding to 0 listed as 0.001")
        << (Script{u(1, "u1"), u(1, "u2"), u(1, "mu"), u(999, "sigma"), inRange(3, 8, 3, "n")}
               + values({500, 1, 275, 2, 1, 864}) + Script{u(999, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 4.5?")
        << QStringLiteral("1!Data!3!0.001!0.32!8.35!") << QStringLiteral("0.7766247");
    // With sigma drawn at 1, the first three pairs give equal values. The list is drawn again from
    // the next three pairs, and k5 follows.
    QTest::newRow("all values equal: list drawn again")
        << (Script{u(1, "u1"), u(1, "u2"), u(200, "mu"), u(1, "sigma"), inRange(3, 8, 3, "n")}
               + values({250, 500, 250, 500, 250, 500, 1, 1, 500, 1, 250, 500}) + Script{u(1, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 2.5?")
        << QStringLiteral("1!Data!3!2.49!2.43!2.46!") << QStringLiteral("0.9076797");
    // This row and the next two list values that agree to three or four digits, so the spread of
    // their logs is tiny next to their mean; the stored answers pin what the generator gives for
    // such lists.
    QTest::newRow("near-equal values, one item (single sums gave 0.7293)")
        << (Script{u(255, "u1"), u(47, "u2"), u(920, "mu"), u(1, "sigma"), inRange(3, 8, 8, "n")}
               + values({242, 960, 517, 908, 881, 383, 763, 679, 118, 66, 681, 470, 620, 184, 755, 826})
               + Script{u(2, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value less than 10.4?")
        << QStringLiteral("1!Data!8!10.38!10.37!10.41!10.38!10.43!10.37!10.34!10.38!") << QStringLiteral("0.7408765");
    // 30 plus a group-size draw of 10 gives 40 items.
    QTest::newRow("near-equal values, average (single sums gave 0.08397)")
        << (Script{u(843, "u1"), u(116, "u2"), u(593, "mu"), u(1, "sigma"), inRange(3, 8, 7, "n")}
               + values({857, 961, 771, 618, 766, 665, 993, 587, 255, 24, 307, 598, 915, 512})
               + Script{u(307, "k5"), inRange(2, 12, 10, "group size"), u(490, "k6")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of the average of 40 randomly selected items being less than 5.4?")
        << QStringLiteral("1!Data!7!5.4!5.4!5.4!5.41!5.4!5.39!5.41!") << QStringLiteral("0.09522981");
    // A bound of 11.2 lies far above values near 6.79, so the answer is 0.
    QTest::newRow("near-equal values, one item (single sums gave NaN)")
        << (Script{u(335, "u1"), u(169, "u2"), u(708, "mu"), u(1, "sigma"), inRange(3, 8, 5, "n")}
               + values({689, 615, 483, 957, 906, 940, 750, 792, 723, 580}) + Script{u(499, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the "
                          "probability of a randomly selected item having a value  greater than 11.2?")
        << QStringLiteral("1!Data!5!6.79!6.79!6.8!6.79!6.79!") << QStringLiteral("0");
}

void TestContinuousDst::lognormal() { check(Continuous_dst::Lognormal, "Lognormal"); }

// The answer is exp(mean + z * deviation) of the logs, with z the normal quantile at the
// percentage. The draw n picks the list length in bands of 200: below 200 three values, then four,
// five and six, and 800 and up seven.
void TestContinuousDst::inv_Lognormal_data()
{
    harness::addScriptedColumns();
    // exp(0.9027 - 3.090 * 0.4906) = exp(-0.613) = 0.5416.
    QTest::newRow("k4=1") << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(1, "n")}
        + values({275, 2, 175, 999, 1, 864}) + Script{u(1, "p")})
                          << QStringLiteral("Given that the data below was randomly selected from a lognormal "
                                            "distribution.  0.1% is the probability of being less than what value?")
                          << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.5416341");
    // exp(0.9027 - 0.6745 * 0.4906) = exp(0.5718) = 1.7715.
    QTest::newRow("k4=250 the worked example")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(1, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(250, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  25% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("1.771467");
    // At 50% z = 0, so the answer is exp(0.9027) = 2.4662, the geometric mean of 1.5, 2.5 and 4.
    QTest::newRow("k4=500 the geometric mean")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(1, "n")}
               + values({275, 2, 175, 999, 1, 864}) + Script{u(500, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("2.466212");
    // exp(0.9027 + 3.090 * 0.4906) = exp(2.4186) = 11.23.
    QTest::newRow("k4=999") << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(1, "n")}
        + values({275, 2, 175, 999, 1, 864}) + Script{u(999, "p")})
                            << QStringLiteral("Given that the data below was randomly selected from a lognormal "
                                              "distribution.  99.9% is the probability of being less than what value?")
                            << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("11.22938");
    // The last n of the three-value band.
    QTest::newRow("k3=199 three values") << (Script{
                                                 inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(199, "n")}
        + values({275, 2, 175, 999, 1, 864}) + Script{u(750, "p")})
                                         << QStringLiteral(
                                                "Given that the data below was randomly selected from a lognormal "
                                                "distribution.  75% is the probability of being less than what value?")
                                         << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("3.433426");
    // Two more draws make the fourth value, 2.46.
    QTest::newRow("k3=200 four values") << (Script{
                                                inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(200, "n")}
        + values({275, 2, 175, 999, 1, 864, 250, 500}) + Script{u(750, "p")})
                                        << QStringLiteral(
                                               "Given that the data below was randomly selected from a lognormal "
                                               "distribution.  75% is the probability of being less than what value?")
                                        << QStringLiteral("1!Data!4!1.5!2.5!4!2.46!") << QStringLiteral("3.22913");
    QTest::newRow("k3=399 four values") << (Script{
                                                inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(399, "n")}
        + values({275, 2, 175, 999, 1, 864, 250, 500}) + Script{u(750, "p")})
                                        << QStringLiteral(
                                               "Given that the data below was randomly selected from a lognormal "
                                               "distribution.  75% is the probability of being less than what value?")
                                        << QStringLiteral("1!Data!4!1.5!2.5!4!2.46!") << QStringLiteral("3.22913");
    // The draws 1 and 1 make the fifth value, 69.77, which widens the spread and raises the
    // answer.
    QTest::newRow("k3=400 five values")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(400, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!5!1.5!2.5!4!2.46!69.77!") << QStringLiteral("13.54341");
    QTest::newRow("k3=599 five values")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(599, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!5!1.5!2.5!4!2.46!69.77!") << QStringLiteral("13.54341");
    QTest::newRow("k3=600 six values")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(600, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!6!1.5!2.5!4!2.46!69.77!2.56!") << QStringLiteral("11.10773");
    QTest::newRow("k3=799 six values")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(799, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!6!1.5!2.5!4!2.46!69.77!2.56!") << QStringLiteral("11.10773");
    QTest::newRow("k3=800 seven values")
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 90, "sigma"), u(800, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 600, 300}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!7!1.5!2.5!4!2.46!69.77!2.56!0.79!") << QStringLiteral("8.896836");
    // With mu and sigma at their largest, the same draws give much wider values, up to 847924.1.
    QTest::newRow("k3=999 seven values, extreme parameters")
        << (Script{inRange(50, 250, 250, "mu"), inRange(10, 300, 300, "sigma"), u(999, "n")}
               + values({275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 600, 300}) + Script{u(750, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!7!2.33!12.95!61.69!12.18!847924.1!13.93!0.28!") << QStringLiteral("885.8043");
    // The answer uses the listed 0.001: the logs -6.908, -1.139 and 2.122 have mean -1.975, and
    // exp(-1.975) = 0.1388.
    QTest::newRow("k1=50 k2=300 value rounding to 0 listed as 0.001")
        << (Script{inRange(50, 250, 50, "mu"), inRange(10, 300, 300, "sigma"), u(1, "n")}
               + values({500, 1, 275, 2, 1, 864}) + Script{u(500, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!3!0.001!0.32!8.35!") << QStringLiteral("0.1387646");
    // The first list is equal and drawn again; the logs of 17.67, 8.4 and 12.18 average 2.500, and
    // exp(2.500) = 12.18.
    QTest::newRow("all values equal: list drawn again")
        << (Script{inRange(50, 250, 250, "mu"), inRange(10, 300, 10, "sigma"), u(1, "n")}
               + values({250, 500, 250, 500, 250, 500, 1, 1, 500, 1, 250, 500}) + Script{u(500, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the "
                          "probability of being less than what value?")
        << QStringLiteral("1!Data!3!17.67!8.4!12.18!") << QStringLiteral("12.18207");
}

void TestContinuousDst::inv_Lognormal() { check(Continuous_dst::Inv_Lognormal, "Inv_Lognormal"); }

// Draws come from rnd; the rows show the mean as 500 * u (0.3 gives 150, 0.8 gives 400). u below
// one third asks about one item below a bound, up to 0.67 one item above, and from 0.67 a group of
// 50 to 150 items.
void TestContinuousDst::exponential_data()
{
    harness::addScriptedColumns();
    // 1 - exp(-75 / 150) = 1 - exp(-0.5) = 0.3935.
    QTest::newRow("mean 150, less-than 75")
        << (Script{rnd(0.3, "u"), rnd(0.9, "w"), rnd(0.1531, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 150.  What is the probability "
                          "of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.3934693");
    // exp(-100 / 200) = 0.6065.
    QTest::newRow("mean 200, greater-than 100")
        << (Script{rnd(0.4, "u"), rnd(0.9, "w"), rnd(0.1768, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 200.  What is the probability "
                          "of a randomly selected item having a value greater than 100?")
        << QStringLiteral("none") << QStringLiteral("0.6065307");
    // Mean 166.65 still asks less-than: 1 - exp(-424.8 / 166.65) = 0.9218.
    QTest::newRow("u=0.3333 held in single lies below the threshold")
        << (Script{rnd(0.3333, "u"), rnd(0.1, "w"), rnd(0.5, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 166.65.  What is the "
                          "probability of a randomly selected item having a value less than 424.8?")
        << QStringLiteral("none") << QStringLiteral("0.9218445");
    QTest::newRow("u=0.3334 greater-than")
        << (Script{rnd(0.3334, "u"), rnd(0.1, "w"), rnd(0.5, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 166.7.  What is the "
                          "probability of a randomly selected item having a value greater than 424.9?")
        << QStringLiteral("none") << QStringLiteral("0.07816837");
    // exp(-701 / 334.95) = exp(-2.093) = 0.1233.
    QTest::newRow("u=0.6699 greater-than")
        << (Script{rnd(0.6699, "u"), rnd(0.1, "w"), rnd(0.5, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 334.95.  What is the "
                          "probability of a randomly selected item having a value greater than 701?")
        << QStringLiteral("none") << QStringLiteral("0.1233352");
    // 1 - exp(-191.4 / 50) = 0.9782.
    QTest::newRow("upward bound") << (Script{rnd(0.1, "u"), rnd(0.1, "w"), rnd(0.5, "r")})
                                  << QStringLiteral(
                                         "Given an exponentially distributed population with a mean of 50.  What is "
                                         "the probability of a randomly selected item having a value less than 191.4?")
                                  << QStringLiteral("none") << QStringLiteral("0.9782469");
    // With w = 0.9 the bound falls below 0; one extra draw, here 0.25, replaces it with 75, giving
    // 1 - exp(-1.5) = 0.7769.
    QTest::newRow("negative downward bound replaced once")
        << (Script{rnd(0.1, "u"), rnd(0.9, "w"), rnd(0.5, "r"), rnd(0.25, "x below 0")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 50.  What is the probability "
                          "of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.7768698");
    // For groups, v below 0.3 asks the average less-than, 0.3 to 0.5999 the average greater-than,
    // and 0.6 and up the sum less-than, which takes an extra bound draw.
    QTest::newRow("u=0.67 group: average less-than")
        << (Script{
               rnd(0.67, "u"), rnd(0.1, "w"), rnd(0.5, "r"), rnd(0.1, "v"), inRange(50, 150, 50, "n"), rnd(0.5, "x")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 335.  What is the probability "
                          "of the average of 50 randomly selected items being less than 335?")
        << QStringLiteral("none") << QStringLiteral("0.5");
    // The average of 100 is taken as normal with mean 400 and deviation 400 / sqrt 100 = 40, so z
    // = 1 / 40 and the probability is 0.50997.
    QTest::newRow("mean 400 n=100 average less-than 401")
        << (Script{rnd(0.8, "u"), rnd(0.2, "w"), rnd(0.5, "r"), rnd(0.1, "v"), inRange(50, 150, 100, "n"),
               rnd(0.8333333333, "x")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability "
                          "of the average of 100 randomly selected items being less than 401?")
        << QStringLiteral("none") << QStringLiteral("0.5099724");
    // The complement of the row before: 1 - 0.5099724 = 0.4900276.
    QTest::newRow("v=0.3 average greater-than 401")
        << (Script{rnd(0.8, "u"), rnd(0.2, "w"), rnd(0.5, "r"), rnd(0.3, "v"), inRange(50, 150, 100, "n"),
               rnd(0.8333333333, "x")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability "
                          "of the average of 100 randomly selected items being greater than 401?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    // The last v of the greater-than band.
    QTest::newRow("v=0.5999 average greater-than")
        << (Script{rnd(0.8, "u"), rnd(0.2, "w"), rnd(0.5, "r"), rnd(0.5999, "v"), inRange(50, 150, 100, "n"),
               rnd(0.8333333333, "x")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability "
                          "of the average of 100 randomly selected items being greater than 401?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    // The sum of 100 has mean 40000 and deviation 4000, so z = -100 / 4000 and the probability is
    // 0.49003.
    QTest::newRow("v=0.6 sum less-than 39900")
        << (Script{rnd(0.8, "u"), rnd(0.2, "w"), rnd(0.5, "r"), rnd(0.6, "v"), inRange(50, 150, 100, "n"),
               rnd(0.5, "x"), rnd(0.25, "sum bound")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability "
                          "of the sum of 100 randomly selected items being less than 39900?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    // Mean 75000 and deviation 500 * sqrt 150 = 6124 give z = 200 / 6124 = 0.0327 and a
    // probability of 0.5130.
    QTest::newRow("n=150 sum at the highest mean")
        << (Script{rnd(0.9999999, "u"), rnd(0.2, "w"), rnd(0.5, "r"), rnd(0.99, "v"), inRange(50, 150, 150, "n"),
               rnd(0.5, "x"), rnd(0.999999, "sum bound")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 500.  What is the probability "
                          "of the sum of 150 randomly selected items being less than 75200?")
        << QStringLiteral("none") << QStringLiteral("0.513027");
    // u = 1e-06 gives a mean that rounds to 0 and is drawn again; the next three draws repeat the
    // first row's script, so the question and answer match it.
    QTest::newRow("mean rounding to 0 drawn again")
        << (Script{rnd(1e-06, "u"), rnd(0.3, "w"), rnd(0.9, "r"), rnd(0.1531, "x below 0")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 150.  What is the probability "
                          "of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.3934693");
}

void TestContinuousDst::exponential() { check(Continuous_dst::Exponential, "Exponential"); }

// The draw t gives the mean t / 5 and the percentage t / 10, shown as at least 1% in these rows.
// The answer is -mean * ln(percentage / 100).
void TestContinuousDst::inv_Exponential_data()
{
    harness::addScriptedColumns();
    // t = 1 shows 1%: -0.2 * ln 0.01 = 0.921.
    QTest::newRow("t=1") << (Script{u(1, "u")})
                         << QStringLiteral("Given an exponentially distributed population with a mean of 0.2.  1% is "
                                           "the probability of being greater than what value?")
                         << QStringLiteral("none") << QStringLiteral("0.9210341");
    // t = 9 also shows 1%: 1.8 * 4.605 = 8.289.
    QTest::newRow("t=9") << (Script{u(9, "u")})
                         << QStringLiteral("Given an exponentially distributed population with a mean of 1.8.  1% is "
                                           "the probability of being greater than what value?")
                         << QStringLiteral("none") << QStringLiteral("8.289306");
    // 2 * 4.605 = 9.210.
    QTest::newRow("t=10") << (Script{u(10, "u")})
                          << QStringLiteral("Given an exponentially distributed population with a mean of 2.  1% is "
                                            "the probability of being greater than what value?")
                          << QStringLiteral("none") << QStringLiteral("9.21034");
    // 2.2 * -ln 0.011 = 9.922.
    QTest::newRow("t=11") << (Script{u(11, "u")})
                          << QStringLiteral("Given an exponentially distributed population with a mean of 2.2.  1.1% "
                                            "is the probability of being greater than what value?")
                          << QStringLiteral("none") << QStringLiteral("9.921692");
    // -100 * ln 0.5 = 69.31.
    QTest::newRow("t=500") << (Script{u(500, "u")})
                           << QStringLiteral("Given an exponentially distributed population with a mean of 100.  50% "
                                             "is the probability of being greater than what value?")
                           << QStringLiteral("none") << QStringLiteral("69.31472");
    // -199.8 * ln 0.999 = 0.1999.
    QTest::newRow("t=999") << (Script{u(999, "u")})
                           << QStringLiteral("Given an exponentially distributed population with a mean of 199.8.  "
                                             "99.9% is the probability of being greater than what value?")
                           << QStringLiteral("none") << QStringLiteral("0.1998974");
}

void TestContinuousDst::inv_Exponential() { check(Continuous_dst::Inv_Exponential, "Inv_Exponential"); }

// The answer is 1 - exp(-(x / scale)^shape) below a bound x, its complement above x, or the
// difference of two such values for a range. The draw u2 picks the form: 1-333 less-than, 334-669
// greater-than and 670 and up between.
void TestContinuousDst::weibull_data()
{
    harness::addScriptedColumns();
    // (80 / 100)^2.5 = 0.5724, and 1 - exp(-0.5724) = 0.4358.
    QTest::newRow("t1=500 t2=100 less-than")
        << (Script{u(500, "u1"), u(100, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
    // The complement: 1 - 0.435849 = 0.564151.
    QTest::newRow("t1=500 t2=500 greater-than")
        << (Script{u(500, "u1"), u(500, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    // exp(-0.5724) - exp(-(0.9^2.5)) = 0.5642 - 0.4638 = 0.1004.
    QTest::newRow("t1=500 t2=800 between")
        << (Script{u(500, "u1"), u(800, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value between 80 and 90?")
        << QStringLiteral("none") << QStringLiteral("0.100412");
    // This row and the next three check both ends of the u2 bands with the same u1.
    QTest::newRow("t2=333 last less-than")
        << (Script{u(500, "u1"), u(333, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
    QTest::newRow("t2=334 first greater-than")
        << (Script{u(500, "u1"), u(334, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    QTest::newRow("t2=669 last greater-than")
        << (Script{u(500, "u1"), u(669, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    QTest::newRow("t2=670 first between")
        << (Script{u(500, "u1"), u(670, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value between 80 and 90?")
        << QStringLiteral("none") << QStringLiteral("0.100412");
    // (119.9 / 99.9)^2.5 = 1.578 and (129.9 / 99.9)^2.5 = 1.928, so exp(-1.578) - exp(-1.928) =
    // 0.0609.
    QTest::newRow("t1=499 bound above the scale")
        << (Script{u(499, "u1"), u(800, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 99.9 has a value between 119.9 and 129.9?")
        << QStringLiteral("none") << QStringLiteral("0.06092958");
    // Shape 5 and scale 149.9 for the highest u1.
    QTest::newRow("t1=999 largest shape")
        << (Script{u(999, "u1"), u(800, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 5 and a scale parameter of 149.9 has a value between 109.9 and 129.9?")
        << QStringLiteral("none") << QStringLiteral("0.1956784");
    // With shape 0.1 a range of 0.2 around the scale holds only 0.00014.
    QTest::newRow("t1=11 smallest shape")
        << (Script{u(11, "u1"), u(800, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 0.1 and a scale parameter of 51.1 has a value between 51.5 and 51.7?")
        << QStringLiteral("none") << QStringLiteral("0.0001425896");
    // (54.2 / 53)^0.1 = 1.0022, and 1 - exp(-1.0022) = 0.6329.
    QTest::newRow("t1=30 shape 0.1")
        << (Script{u(30, "u1"), u(1, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 0.1 and a scale parameter of 53 has a value less than 54.2?")
        << QStringLiteral("none") << QStringLiteral("0.6329442");
    // (57 / 55)^0.3 = 1.0108, and 1 - exp(-1.0108) = 0.6361.
    QTest::newRow("t1=50 shape 0.3")
        << (Script{u(50, "u1"), u(1, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 0.3 and a scale parameter of 55 has a value less than 57?")
        << QStringLiteral("none") << QStringLiteral("0.6360625");
    // u1 = 10 gives shape 0 and is drawn again; u1 = 11 gives 0.1.
    QTest::newRow("t1=10 shape 0 drawn again")
        << (Script{u(10, "u1 (redrawn)"), u(11, "u1"), u(800, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 0.1 and a scale parameter of 51.1 has a value between 51.5 and 51.7?")
        << QStringLiteral("none") << QStringLiteral("0.0001425896");
    // Draws of 1 and 5 both lead to another draw, and the third, 500, gives the first row's
    // question.
    QTest::newRow("t1=1 shape 0 drawn again")
        << (Script{u(1, "u1 (redrawn)"), u(5, "u1 (redrawn)"), u(500, "u1"), u(100, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull distribution "
               "with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
}

void TestContinuousDst::weibull() { check(Continuous_dst::Weibull, "Weibull"); }

// The answer is scale * (-ln p)^(1 / shape), with p the stated percentage; in these rows t / 10
// shows at least 1% and at most 99%, and shape draws from 0 to 0.999999 give shapes 1 to 5.
void TestContinuousDst::inv_Weibull_data()
{
    harness::addScriptedColumns();
    // 100 * (ln 2)^(1/2) = 100 * 0.8326 = 83.26.
    QTest::newRow("t=500 v=0.25 s=100 the worked example")
        << (Script{u(500, "p"), rnd(0.25, "shape"), inRange(20, 200, 100, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 2 and a scale parameter "
                          "of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("83.25546");
    // 200 * ln 100 = 921.03.
    QTest::newRow("t=1 v=0 s=200 the largest answer")
        << (Script{u(1, "p"), rnd(0.0, "shape"), inRange(20, 200, 200, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter "
                          "of 200.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("921.034");
    // 57 * (ln 100)^(1/3) = 57 * 1.664 = 94.83.
    QTest::newRow("t=10 percentage 1")
        << (Script{u(10, "p"), rnd(0.5, "shape"), inRange(20, 200, 57, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter "
                          "of 57.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("94.8324");
    // 57 * (-ln 0.011)^(1/3) = 94.17.
    QTest::newRow("t=11 percentage 1.1")
        << (Script{u(11, "p"), rnd(0.5, "shape"), inRange(20, 200, 57, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter "
                          "of 57.  1.1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("94.17361");
    // 57 * (-ln 0.989)^(1/3) = 57 * 0.2228 = 12.70.
    QTest::newRow("t=989 percentage 98.9")
        << (Script{u(989, "p"), rnd(0.5, "shape"), inRange(20, 200, 57, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter "
                          "of 57.  98.9% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("12.70005");
    // t = 990 shows 99%: 57 * (-ln 0.99)^(1/3) = 12.30.
    QTest::newRow("t=990 percentage 99")
        << (Script{u(990, "p"), rnd(0.5, "shape"), inRange(20, 200, 57, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter "
                          "of 57.  99% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("12.30084");
    // t = 999 also shows 99%: 20 * -ln 0.99 = 0.201.
    QTest::newRow("t=999 v=0.001 s=20 the smallest answer")
        << (Script{u(999, "p"), rnd(0.001, "shape"), inRange(20, 200, 20, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter "
                          "of 20.  99% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("0.2010065");
    // Even a shape draw of 0.00124 gives shape 1: 100 * ln 2 = 69.31.
    QTest::newRow("v=0.00124 shape 1")
        << (Script{u(500, "p"), rnd(0.00124, "shape"), inRange(20, 200, 100, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter "
                          "of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("69.31472");
    // 100 * (ln 2)^(1/5) = 92.93.
    QTest::newRow("v=0.999999 shape 5")
        << (Script{u(500, "p"), rnd(0.999999, "shape"), inRange(20, 200, 100, "scale")})
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 5 and a scale parameter "
                          "of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("92.93196");
}

void TestContinuousDst::inv_Weibull() { check(Continuous_dst::Inv_Weibull, "Inv_Weibull"); }

// Past the redraw limit the generators still end, with a defined answer.
void TestContinuousDst::redrawsAreBounded_data()
{
    // There is no answer column, since only a finite answer is checked here.
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1");

    // Each script below supplies exactly this many degenerate draws or lists.
    const int tries = questions::kMaxRedraws;
    Script sameValues; // sigma 0.003 and a zero deviate: every value reads 2.46
    for (int i = 0; i < tries * 3; ++i)
        sameValues << values({250, 500});

    // After kMaxRedraws equal lists, the last value is listed 0.01 higher, 2.47, so the list is no
    // longer all equal.
    QTest::newRow("lognormal list of equal values")
        << Generator(Continuous_dst::Lognormal)
        << (Script{u(1, "u1"), u(1, "u2"), u(200, "mu"), u(1, "sigma"), inRange(3, 8, 3, "n")} + sameValues
               + Script{u(1, "k5")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  "
                          "What is the probability of a randomly selected item having a value less than 2.5?")
        << QStringLiteral("1!Data!3!2.46!2.46!2.47!");
    // The same equal lists, fed to the inverse question.
    QTest::newRow("inverse lognormal list of equal values")
        << Generator(Continuous_dst::Inv_Lognormal)
        << (Script{inRange(50, 250, 90, "mu"), inRange(10, 300, 10, "sigma"), u(1, "n")} + sameValues
               + Script{u(500, "p")})
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  "
                          "50% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!2.46!2.46!2.47!");

    // Every scripted u gives a mean of 0; past the limit the question shows a mean of 0.01.
    Script zeroMeans;
    for (int i = 0; i < tries; ++i)
        zeroMeans << rnd(0.0, "u giving a mean of 0");
    QTest::newRow("exponential mean of 0")
        << Generator(Continuous_dst::Exponential) << (zeroMeans + Script{rnd(0.1, "w"), rnd(0.02, "r")})
        << QStringLiteral("Given an exponentially distributed population with a mean of 0.01.  "
                          "What is the probability of a randomly selected item having a value less than 0.1?")
        << QStringLiteral("none");

    // Past the limit the question shows a shape of 0.1.
    Script zeroShapes;
    for (int i = 0; i < tries; ++i)
        zeroShapes << u(1, "u1 giving a shape of 0");
    QTest::newRow("Weibull shape of 0")
        << Generator(Continuous_dst::Weibull) << (zeroShapes + Script{u(1, "u2")})
        << QStringLiteral(
               "What is the probability that a randomly selected item from a population having a Weibull "
               "distribution with a shape parameter of 0.1 and a scale parameter of 51.1 has a value less than 51.5?")
        << QStringLiteral("none");
}

void TestContinuousDst::redrawsAreBounded()
{
    QFETCH(Generator, generate);
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, file1);

    harness::setStaleFields();
    // The fields are checked only when the scripted run completes.
    if (!harness::runScripted(script, generate))
        return;
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, question);
    QCOMPARE(q.File1, file1);
    bool ok = false;
    const double answer = platform::CDbl(q.answerSt, &ok);
    // The answer must parse with CDbl and be finite.
    QVERIFY2(ok && std::isfinite(answer), qPrintable(q.answerSt));
}

// Real draws: every question replaces the text, writes its tags and leaves
// the four-box answers alone; a data list counts the values it holds.
void TestContinuousDst::fieldsOfEveryQuestion_data()
{
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<bool>("hasData");
    // hasData is true only for the two lognormal generators, which list their sample.
    QTest::newRow("Normal") << Generator(Continuous_dst::Normal) << "Normal" << false;
    QTest::newRow("Inv_Normal") << Generator(Continuous_dst::Inv_Normal) << "Inv_Normal" << false;
    QTest::newRow("Lognormal") << Generator(Continuous_dst::Lognormal) << "Lognormal" << true;
    QTest::newRow("Inv_Lognormal") << Generator(Continuous_dst::Inv_Lognormal) << "Inv_Lognormal" << true;
    QTest::newRow("Exponential") << Generator(Continuous_dst::Exponential) << "Exponential" << false;
    QTest::newRow("Inv_Exponential") << Generator(Continuous_dst::Inv_Exponential) << "Inv_Exponential" << false;
    QTest::newRow("Weibull") << Generator(Continuous_dst::Weibull) << "Weibull" << false;
    QTest::newRow("Inv_Weibull") << Generator(Continuous_dst::Inv_Weibull) << "Inv_Weibull" << false;
}

void TestContinuousDst::fieldsOfEveryQuestion()
{
    QFETCH(Generator, generate);
    QFETCH(QString, subcat);
    QFETCH(bool, hasData);

    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    // 300 real draws per generator, each after setStaleFields, so any field the generator does not
    // write still holds its stale value.
    for (int i = 0; i < 300; ++i) {
        harness::setStaleFields();
        QVERIFY(generate());
        QCOMPARE(q.q_type, QStringLiteral("Continuous"));
        QCOMPARE(q.Subcat, subcat);
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        QVERIFY(!q.question.contains(QStringLiteral("stale")));
        QVERIFY(!q.question.contains(QLatin1Char('\n')) && !q.question.contains(QLatin1Char('\r')));
        // A full stop followed by one blank and a non-blank fails. Sentences here end with a full
        // stop and two blanks ("30.  What"), and decimal points have no blank after them.
        static const QRegularExpression oneBlankAfterFullStop(QStringLiteral("\\. [^ ]"));
        QVERIFY2(!q.question.contains(oneBlankAfterFullStop), qPrintable(q.question));
        if (hasData) {
            // The list reads back into one column "Data" and nothing is left over.
            const DataList::Table t = DataList::decode(q.File1);
            QCOMPARE(t.size(), 1);
            QCOMPARE(t[0].heading, QStringLiteral("Data"));
            // A data list holds at least three values.
            QVERIFY2(t[0].values.size() >= 3, qPrintable(q.File1));
            QCOMPARE(DataList::encode(t), q.File1);
        } else {
            QCOMPARE(q.File1, QStringLiteral("none"));
        }
    }
}

QTEST_GUILESS_MAIN(TestContinuousDst)
#include "tst_continuous_dst.moc"
