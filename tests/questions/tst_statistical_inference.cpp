// Scripted draws at the boundaries of the hypothesis-test, confidence-limit
// and descriptive-statistics questions: the exact text, data list and answer
// each draw gives, the worked samples, the level rounding, the choice among
// the seven tests, and the redraws that keep undefined answers out.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/CurrentQuestion.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"
#include "questions/Statistical_Inference.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;
using harness::Generator;
namespace SI = Statistical_Inference;

// Runs each Statistical_Inference generator against a scripted sequence of named draws and checks
// what it leaves in the current question. Each _data slot builds QtTest rows, each holding a
// Script with the draws in the exact order the generator consumes them, plus the expected text,
// data list and answer. The matching slot hands those rows to the harness, mostly through check or
// harness::checkScripted. The small frame helpers and k…Block constants assemble the scripts, so
// changing a generator's draw order means changing them too. The last pair of slots uses live
// draws instead. Registering Generator as a metatype lets a generator itself be a table column.
Q_DECLARE_METATYPE(Generator)

class TestStatisticalInference : public QObject {
    Q_OBJECT
private slots:
    // Each slot named X_data fills the table that QtTest then feeds row by row to the slot X of
    // the same stem.
    void statInfQuestions_data();
    void statInfQuestions();
    void ht_mean_constant_data();
    void ht_mean_constant();
    void ht_var_constant_data();
    void ht_var_constant();
    void ht_prop_data();
    void ht_prop();
    void ht_poisson_data();
    void ht_poisson();
    void ht_t2mean_data();
    void ht_t2mean();
    void ht_paired_t_data();
    void ht_paired_t();
    void ht_2variances_data();
    void ht_2variances();
    void basicStat_data();
    void basicStat();

    // These two pairs take the generator from a table column, so one table can cover several
    // generators.
    void redrawsAreBounded_data();
    void redrawsAreBounded();
    void fieldsOfEveryQuestion_data();
    void fieldsOfEveryQuestion();
};

namespace {

// A unit draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// Makes one unit draw per number, in list order and all under the same name; an empty list gives
// an empty script.
Script units(std::initializer_list<qint64> draws, const char* name)
{
    Script s;
    for (qint64 k : draws)
        s << u(k, name);
    return s;
}

// Concatenates times copies of block; five copies of a five-value block make the 25-value samples
// used below, and a times of zero or less gives an empty script.
Script repeated(const Script& block, int times)
{
    Script s;
    for (int i = 0; i < times; ++i)
        s += block;
    return s;
}

// ht_mean_constant: the kind draw u, the tested constant, the offset, n and
// the level, then the values and the variant draw.
Script meanFrame(qint64 kind, qint64 mu0, qint64 n, qint64 level)
{
    // The offsets are pinned at 500 and 1. In the rows, mu0 draws of 255, 260 and 265 read 101,
    // 102 and 103, and the values sit around that constant: with 101 the draws 450 to 650 read 100
    // to 104, while with 103 the draws 350 to 550 read the same sample.
    return {
        u(kind, "u"), u(mu0, "mu0"), u(500, "offset a"), u(1, "offset b"), inRange(5, 25, n, "n"), u(level, "level")};
}

// The %1 holds the level in whole percent; texts are compared character for character, so the
// double spaces and the missing space before the bracket must stay as they are.
const QString kMeanLower
    = QStringLiteral("Given the data in the table below, what is the %1% lower confidence level(two-sided) for the "
                     "mean?  Please use at least 3 decimal places for all answers.");
const QString kMeanUpper
    = QStringLiteral("Given the data in the table below, what is the %1% upper confidence level(two-sided) for the "
                     "mean?  Please use at least 3 decimal places for all answers.");
// Here %1 takes the tested constant as it is printed in the question, such as 101 or 103.
const QString kMeanSignificance
    = QStringLiteral("Given the data in the table below, at what level of statistical significance(two-sided test) is "
                     "the population mean different from %1?  Please use at least 3 decimal places for all answers.");
const QString kSd = QStringLiteral("Given the data in the table below, what is the sample standard deviation?  Please "
                                   "use at least 3 decimal places for all answers.");
const QString kSkewness = QStringLiteral(
    "Given the data in the table below, what is the skewness?  Please use at least 3 decimal places for all answers.");

// ht_var_constant: sigma0, the shift, n and the level, then the samples and
// the variant draw.
Script varianceFrame(qint64 sigma, qint64 n, qint64 level)
{
    // The shift draws are pinned like the mean offsets. In the rows, sigma0 draws of 1, 600 and 60
    // read 5, 8 and 5.3, and the values sit around sigma0: with 5 the draws 350 to 750 read 2 to
    // 10, and with 8 the draws 250 to 750 read 3 to 13.
    return {u(sigma, "sigma0"), u(500, "shift a"), u(1, "shift b"), inRange(5, 25, n, "n"), u(level, "level")};
}

const QString kVarLower = QStringLiteral(
    "Given the data in the table below, what is the %1% lower confidence limit(one-sided) for the variance?");
const QString kVarUpper = QStringLiteral(
    "Given the data in the table below, what is the %1% upper confidence limit(one-sided) for the variance?");
const QString kSdLower = QStringLiteral(
    "Given the data in the table below, what is the %1% lower confidence limit(one-sided) for the standard deviation?");
const QString kSdUpper = QStringLiteral(
    "Given the data in the table below, what is the %1% upper confidence limit(one-sided) for the standard deviation?");
// The %1 here is sigma0 itself, not its square: 5 for the first sample and 8 for the second.
const QString kVarSignificance
    = QStringLiteral("Given the data in the table below, at what level of statistical significance(one-sided test) is "
                     "the population standard deviation less than %1?");

// The arguments are the sample size, the green count and the level. The rows show that the size is
// x plus m: x 2 and m 18 give 20.
const QString kProp
    = QStringLiteral("A sample of %1 items was taken, and %2 of the units were found to be green.  What is the %3% "
                     "upper confidence limit(one-sided) for the percentage of green items?  Do NOT enter your answer "
                     "as a percent.  For example enter 0.04, not 4.0%");
// The %1 is the count E, drawn from 3 to 18, and %2 is the level in whole percent.
const QString kPoisson
    = QStringLiteral("An interval recorded %1 occurrences.  What is the %2% upper confidence limit(one-sided) for the "
                     "number of occurrences in an interval?  Please use at least 2 decimal points for your answer.");

// Both two-machine texts share the Machine A and Machine B wording with the headings of the data
// list that ht_t2mean writes.
const QString kT2Df
    = QStringLiteral("Given the data in the table below, and assuming unequal variances, how many degrees-of-freedom "
                     "should be used in a hypothesis test to determine if the mean of the parts produced by Machine A "
                     "is greater than the mean of the parts produced by Machine B?");
const QString kT2Statistic = QStringLiteral(
    "Given the data in the table below, and assuming unequal variances, what is the value of the computed statistic "
    "for a hypothesis test to determine if the mean of the parts produced by Machine A is greater than the mean of the "
    "parts produced by Machine B?  Please use at least 3 decimal places for all answers.");

const QString kPairedDf
    = QStringLiteral("Given the data in the table below, how many degrees-of-freedom should be used in a hypothesis "
                     "test to determine if there is a difference in the measurements between Scale A and Scale B?");
// Unlike the other two-sample texts, the paired statistic and critical texts carry no request for
// decimal places.
const QString kPairedStatistic
    = QStringLiteral("Given the data in the table below, what is the value of the computed statistic in a hypothesis "
                     "test to determine if there is a difference in the measurements between Scale A and Scale B?");
const QString kPairedCritical
    = QStringLiteral("Given the data in the table below, what is the critical value(two-tailed) of the statistic in a "
                     "hypothesis test to determine if there is a difference in the measurements between Scale A and "
                     "Scale B using a significance of 5%?");

const QString kF2Significance = QStringLiteral(
    "Given the data in the table below, at what level of statistical significance (two-sided) is the variance for "
    "Machine A different from the variance of Machine B?  Please use at least 3 decimal places for all answers.");
const QString kF2Statistic = QStringLiteral(
    "Given the data in the table below, what is the value of the computed statistic for a hypothesis test to determine "
    "if the variance of the parts produced by Machine A is greater than the variance of the parts produced by Machine "
    "B?  Please use at least 3 decimal places for all answers.");
const QString kF2Critical
    = QStringLiteral("Given the data in the table below, what is the critical value of the statistic for a hypothesis "
                     "test to determine if the variance for Machine A is different from the variance of Machine B with "
                     "2.5% significance using a one-sided test (the larger variance is placed in the numerator)?  "
                     "Please use at least 3 decimal places for all answers.");

// Basic statistics reuses the mean question's wording for standard deviation and skewness, so
// editing kSd or kSkewness changes the expectations of both generators.
const QString kBasicSd = kSd;
const QString kBasicAverage = QStringLiteral(
    "Given the data in the table below, what is the average?  Please use at least 3 decimal places for all answers.");
const QString kBasicVariance = QStringLiteral("Given the data in the table below, what is the sample variance?  Please "
                                              "use at least 3 decimal places for all answers.");
const QString kBasicSkewness = kSkewness;

// Machine readings by Box-Muller around mu = 150 (centre draw 500): a pair
// (u1, u2) per reading. u1 = 250 puts the reading on the centre; u1 and
// 500 - u1 put two readings at equal distances on either side.
Script readings(std::initializer_list<std::pair<qint64, qint64>> pairs)
{
    Script s;
    for (const auto& [u1, u2] : pairs)
        s << u(u1, "u1") << u(u2, "u2");
    return s;
}

// Five Machine A readings spread about 150, in draw order; their values are the first five numbers
// after the sizes in kSpreadTable.
const Script kSpreadA = readings({{100, 300}, {200, 500}, {300, 700}, {50, 200}, {150, 900}});
// Each u1 is 500 minus the matching kSpreadA u1, with the same u2, so each reading is the kSpreadA
// one reflected about 150, and the two samples share one variance.
const Script kMirrorA = readings({{400, 300}, {300, 500}, {200, 700}, {450, 200}, {350, 900}});
// 181.38, 159.1, 143.48, 192.66, 156.75 and their mirror images about 150.
const QString kSpreadTable
    = QStringLiteral("2!MachineA!MachineB!5!5!181.38!159.1!143.48!192.66!156.75!118.62!140.9!156.52!107.34!143.25!");
// A data list reads: the column count, each heading, each column's length, and then the values
// column by column, each item ended by '!'. This one is kSpreadTable with the machines swapped, as
// drawn when kMirrorA comes first.
const QString kMirrorTable
    = QStringLiteral("2!MachineA!MachineB!5!5!118.62!140.9!156.52!107.34!143.25!181.38!159.1!143.48!192.66!156.75!");

// The paired question: u1, u2 and u3 per part.
Script parts(std::initializer_list<std::tuple<qint64, qint64, qint64>> triples)
{
    // In the paired lists, Scale A comes from u1 and u2 as in readings, and Scale B sits below it
    // by an amount that grows with u3: u3 of 100 to 500 give gaps of 0.01 to 0.05.
    Script s;
    for (const auto& [u1, u2, u3] : triples)
        s << u(u1, "u1") << u(u2, "u2") << u(u3, "u3");
    return s;
}

// A generator's draws for the choice among the seven tests.
const Script kMeanBlock = meanFrame(1, 255, 5, 967) + units({450, 500, 550, 600, 650}, "value") + Script{u(1, "v")};
// Each block is the full draw sequence of one generator. statInfQuestions prefixes only the shared
// draw r, and each block reuses a sample and variant from that generator's own rows below.
const Script kVarBlock = varianceFrame(1, 5, 250) + units({350, 450, 550, 650, 750}, "value") + Script{u(1, "v")};
// This is 2 green of 20 at 95, as in the first ht_prop row; the two inRange limits match what
// ht_prop draws.
const Script kPropBlock{inRange(1, 6, 2, "x"), inRange(10, 30, 18, "m"), u(600, "level")};
// Three occurrences at 95, as in the first ht_poisson row.
const Script kPoissonBlock{inRange(3, 18, 3, "E"), u(600, "level")};
// The t-test sizes are drawn from 5 to 25; A's five readings come first, then B's five.
const Script kT2Block
    = Script{inRange(5, 25, 5, "nA"), inRange(5, 25, 5, "nB"), u(500, "mu")} + kSpreadA + kMirrorA + Script{u(1, "v")};
const Script kPairedBlock = Script{inRange(5, 25, 5, "n"), u(500, "mu")}
    + parts({{100, 300, 100}, {200, 500, 200}, {300, 700, 300}, {50, 200, 400}, {150, 900, 500}}) + Script{u(1, "v")};
// Unlike the t-test, the F test draws each size from 2 to 25; the rows below use that low end.
const Script kF2Block
    = Script{inRange(2, 25, 5, "nA"), inRange(2, 25, 5, "nB"), u(500, "mu")} + kSpreadA + kMirrorA + Script{u(1, "v")};

// Checks every row of the running slot's table against the generator and expects type Hypothesis
// Testing with the given subcategory. basicStat carries other tags, so it calls checkScripted
// itself.
void check(Generator generate, const char* subcat)
{
    harness::checkScripted(generate, QStringLiteral("Hypothesis Testing"), QString::fromLatin1(subcat));
}

} // namespace

// The shared draw, held in single precision, climbs the ladder by strict
// "less than": 0.15 reads just above 0.15, 0.45 and 0.7 just below.
void TestStatisticalInference::statInfQuestions_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("subcat");
    // Read off these rows, the ladder goes: below 0.15 the mean test, below 0.3 variance, up to
    // 0.45 proportion, below 0.55 Poisson, up to 0.7 two means, below 0.85 paired, and from 0.85
    // two variances. Each row tests a boundary from one side.
    QTest::newRow("0 mean") << (Script{rnd(0.0, "r")} + kMeanBlock) << "ht_mean_constant";
    QTest::newRow("0.1499999 mean") << (Script{rnd(0.1499999, "r")} + kMeanBlock) << "ht_mean_constant";
    QTest::newRow("0.15 variance") << (Script{rnd(0.15, "r")} + kVarBlock) << "ht_var_constant";
    // 0.2999999999 becomes 0.3 once held in single precision, so it lands on the proportion side,
    // while 0.2999 stays on the variance side.
    QTest::newRow("0.2999999999 rounds up to 0.3: proportion")
        << (Script{rnd(0.2999999999, "r")} + kPropBlock) << "ht_prop";
    QTest::newRow("0.2999 variance") << (Script{rnd(0.2999, "r")} + kVarBlock) << "ht_var_constant";
    QTest::newRow("0.3 proportion") << (Script{rnd(0.3, "r")} + kPropBlock) << "ht_prop";
    // Single precision holds 0.45 as 0.449999988, so the strict comparison at 0.45 still takes
    // proportion; 0.7 behaves the same way two rows on.
    QTest::newRow("0.45 reads below 0.45: proportion") << (Script{rnd(0.45, "r")} + kPropBlock) << "ht_prop";
    QTest::newRow("0.4500001 Poisson") << (Script{rnd(0.4500001, "r")} + kPoissonBlock) << "ht_poisson";
    QTest::newRow("0.55 two means") << (Script{rnd(0.55, "r")} + kT2Block) << "ht_t2mean";
    QTest::newRow("0.5499999 Poisson") << (Script{rnd(0.5499999, "r")} + kPoissonBlock) << "ht_poisson";
    QTest::newRow("0.7 reads below 0.7: two means") << (Script{rnd(0.7, "r")} + kT2Block) << "ht_t2mean";
    QTest::newRow("0.7000001 paired") << (Script{rnd(0.7000001, "r")} + kPairedBlock) << "ht_paired_t";
    QTest::newRow("0.8499999 paired") << (Script{rnd(0.8499999, "r")} + kPairedBlock) << "ht_paired_t";
    QTest::newRow("0.85 two variances") << (Script{rnd(0.85, "r")} + kF2Block) << "ht_2variances";
    QTest::newRow("0.9999999999 two variances") << (Script{rnd(0.9999999999, "r")} + kF2Block) << "ht_2variances";
}

void TestStatisticalInference::statInfQuestions()
{
    QFETCH(Script, script);
    QFETCH(QString, subcat);
    // Fills the current question with marker values first, so the comparisons below pass only if
    // this run wrote both tags.
    harness::setStaleFields();
    // A false return ends the row before the tag comparisons.
    if (!harness::runScripted(script, SI::StatInfQuestions))
        return;
    // Only the tags are checked here; the text and the answer of each branch are covered by that
    // generator's own slot.
    QCOMPARE(questions::current().Subcat, subcat);
    QCOMPARE(questions::current().q_type, QStringLiteral("Hypothesis Testing"));
}

void TestStatisticalInference::ht_mean_constant_data()
{
    // Each row then supplies, in order, the script, the question text, the data list and the
    // answer; answers are compared as text, most of them in seven significant digits.
    harness::addScriptedColumns();
    const Script worked = units({450, 500, 550, 600, 650}, "value"); // 100 to 104 around 101
    const QString workedList = QStringLiteral("1!Data!5!100!101!102!103!104!");

    // The worked sample: mean 102, s = 1.58114, L = 100.0369, U = 103.9631,
    // t = 1.41421, p = 0.23020, g = 0.
    QTest::newRow("worked sample, u=0.001 lower limit at 95")
        << (meanFrame(1, 255, 5, 967) + worked + Script{u(1, "v")}) << kMeanLower.arg(QStringLiteral("95"))
        << workedList << QStringLiteral("100.0369");
    // u chooses among thirds: below 0.33 the lower limit, below 0.67 the upper limit, else the
    // significance. A v of 0.799 leaves that choice in force.
    QTest::newRow("u=0.329 lower limit") << (meanFrame(329, 255, 5, 967) + worked + Script{u(799, "v")})
                                         << kMeanLower.arg(QStringLiteral("95")) << workedList
                                         << QStringLiteral("100.0369");
    QTest::newRow("u=0.330 reads above 0.33: upper limit")
        << (meanFrame(330, 255, 5, 967) + worked + Script{u(1, "v")}) << kMeanUpper.arg(QStringLiteral("95"))
        << workedList << QStringLiteral("103.9631");
    QTest::newRow("u=0.669 upper limit") << (meanFrame(669, 255, 5, 967) + worked + Script{u(799, "v")})
                                         << kMeanUpper.arg(QStringLiteral("95")) << workedList
                                         << QStringLiteral("103.9631");
    // The constant shown is 101, from the mu0 draw of 255, and the answer is the two-sided p for t
    // = 1.41421 at 4 df.
    QTest::newRow("u=0.670 reads above 0.67: significance")
        << (meanFrame(670, 255, 5, 967) + worked + Script{u(1, "v")}) << kMeanSignificance.arg(QStringLiteral("101"))
        << workedList << QStringLiteral("0.2301996");
    // A v of 0.8 or above overrides u and picks the standard deviation when u is below 0.5 and the
    // skewness otherwise; this row shows 0.499.
    QTest::newRow("v=0.800 reads above 0.8, u=0.499: standard deviation")
        << (meanFrame(499, 255, 5, 967) + worked + Script{u(800, "v")}) << kSd << workedList
        << QStringLiteral("1.581139");
    // At u exactly 0.500 the skewness is taken, so the standard deviation needs u strictly below
    // 0.5; equal spacing around 102 makes the cubed deviations cancel.
    QTest::newRow("v=0.999 u=0.500: skewness of symmetric data is 0")
        << (meanFrame(500, 255, 5, 967) + worked + Script{u(999, "v")}) << kSkewness << workedList
        << QStringLiteral("0");

    // Below the constant t is negative, p1 above 0.5, and p = 2 (1 - p1).
    QTest::newRow("mean below the constant 103")
        << (meanFrame(999, 265, 5, 967) + units({350, 400, 450, 500, 550}, "value") + Script{u(1, "v")})
        << kMeanSignificance.arg(QStringLiteral("103")) << workedList << QStringLiteral("0.2301997");
    // With the mean at the constant, t is 0 and the two-sided p is exactly 1, which the answer
    // shows as plain 1.
    QTest::newRow("mean equal to the constant: p = 1")
        << (meanFrame(999, 260, 5, 967) + units({400, 450, 500, 550, 600}, "value") + Script{u(1, "v")})
        << kMeanSignificance.arg(QStringLiteral("102")) << workedList << QStringLiteral("1");

    // 100, 100, 100, 100, 105: s = sqrt(5) and g = sqrt(5).
    const Script lopsided = units({450, 450, 450, 450, 700}, "value");
    const QString lopsidedList = QStringLiteral("1!Data!5!100!100!100!100!105!");
    // Worked: the mean is 101, the squared deviations 1, 1, 1, 1 and 16 sum to 20, and s2 = 20 / 4
    // = 5. For the skewness, the cubes sum to 60 and s cubed is 5 sqrt 5; the factor n / ((n -
    // 1)(n - 2)) = 5/12 then gives 5/12 * 60 / (5 sqrt 5) = sqrt 5.
    QTest::newRow("lopsided sample: standard deviation") << (meanFrame(1, 255, 5, 967) + lopsided + Script{u(800, "v")})
                                                         << kSd << lopsidedList << QStringLiteral("2.236068");
    // The skewness branch needs u at 0.5 or more, so this row moves the kind draw to 999 and keeps
    // v at 800.
    QTest::newRow("lopsided sample: skewness") << (meanFrame(999, 255, 5, 967) + lopsided + Script{u(800, "v")})
                                               << kSkewness << lopsidedList << QStringLiteral("2.236068");

    // The level passes through single precision before its rounding.
    QTest::newRow("level k=33 gives 80") << (meanFrame(1, 255, 5, 33) + worked + Script{u(1, "v")})
                                         << kMeanLower.arg(QStringLiteral("80")) << workedList
                                         << QStringLiteral("100.9159");
    // The draws k=33 and k=34 straddle the step from 80 to 81. The lower limit rises as the level
    // falls, from 100.0369 at 95 to 100.9159 at 80.
    QTest::newRow("level k=34 gives 81") << (meanFrame(1, 255, 5, 34) + worked + Script{u(1, "v")})
                                         << kMeanLower.arg(QStringLiteral("81")) << workedList
                                         << QStringLiteral("100.8851");
    // In exact decimals, 0.815 would round up to 82; the single-precision value lies just below,
    // so it rounds to 81, and k=101 is the first draw that shows 82.
    QTest::newRow("level k=100 gives 81 (0.815 held as 0.81499...)")
        << (meanFrame(1, 255, 5, 100) + worked + Script{u(1, "v")}) << kMeanLower.arg(QStringLiteral("81"))
        << workedList << QStringLiteral("100.8851");
    QTest::newRow("level k=101 gives 82")
        << (meanFrame(1, 255, 5, 101) + worked + Script{u(1, "v")}) << kMeanLower.arg(QStringLiteral("82"))
        << workedList << QStringLiteral("100.8527");
    // k=966 and the frame's usual 967 straddle the step from 94 to 95.
    QTest::newRow("level k=966 gives 94")
        << (meanFrame(1, 255, 5, 966) + worked + Script{u(1, "v")}) << kMeanLower.arg(QStringLiteral("94"))
        << workedList << QStringLiteral("100.1611");

    // n = 25: 24 degrees of freedom and the factor 25 / 552.
    QTest::newRow("n=25 skewness") << (meanFrame(999, 255, 25, 967)
        + units({450, 500, 550, 600, 650, 450, 500, 550, 600, 650, 450, 500, 550, 600, 650, 450, 500, 550, 600, 650,
                    450, 450, 450, 450, 999},
            "value")
        + Script{u(800, "v")}) << kSkewness
                                   << QStringLiteral("1!Data!25!100!101!102!103!104!100!101!102!103!104!100!101!102!"
                                                     "103!104!100!101!102!103!104!100!100!100!100!111!")
                                   << QStringLiteral("2.260974");
    // Five copies keep the mean at 102. The squared deviations sum to 50, so s = sqrt(50 / 24) =
    // 1.4434 and the standard error is 1.4434 / 5 = 0.2887; t at 24 df is 2.0639, which gives 102
    // - 0.5958 = 101.4042.
    QTest::newRow("n=25 lower limit") << (meanFrame(1, 255, 25, 967)
        + repeated(units({450, 500, 550, 600, 650}, "value"), 5) + Script{u(1, "v")})
                                      << kMeanLower.arg(QStringLiteral("95"))
                                      << QStringLiteral("1!Data!25!100!101!102!103!104!100!101!102!103!104!100!101!102!"
                                                        "103!104!100!101!102!103!104!100!101!102!103!104!")
                                      << QStringLiteral("101.4042");
}

// Runs every ht_mean_constant row through check with its subcategory.
void TestStatisticalInference::ht_mean_constant() { check(SI::ht_mean_constant, "ht_mean_constant"); }

void TestStatisticalInference::ht_var_constant_data()
{
    harness::addScriptedColumns();
    // 2, 4, 6, 8, 10 against sigma0 = 5 at 95: s2 = 10, chi2 = 1.6,
    // p = 0.1912, L = 4.216, U = 56.28.
    const Script first = varianceFrame(1, 5, 250) + units({350, 450, 550, 650, 750}, "value");
    const QString firstList = QStringLiteral("1!Data!5!2!4!6!8!10!");
    // v chooses in steps of 0.2: the lower and upper variance limits, then the lower and upper
    // standard deviation limits, then the significance. Each step is shown from both sides.
    QTest::newRow("even df, v=0.001 lower variance limit")
        << (first + Script{u(1, "v")}) << kVarLower.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("4.215985");
    QTest::newRow("even df, v=0.199 lower variance limit")
        << (first + Script{u(199, "v")}) << kVarLower.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("4.215985");
    // The upper limit is 4 s2 over the lower 5% point of chi-square at 4 df: 40 / 0.7107 = 56.28.
    // The lower limit in the rows above is 40 / 9.4877 = 4.216.
    QTest::newRow("even df, v=0.200 reads above 0.2: upper variance limit")
        << (first + Script{u(200, "v")}) << kVarUpper.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("56.28002");
    QTest::newRow("even df, v=0.399 upper variance limit")
        << (first + Script{u(399, "v")}) << kVarUpper.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("56.28002");
    // The standard deviation limits are the square roots of the variance limits: sqrt(4.215985) =
    // 2.053286 and sqrt(56.28002) = 7.502001.
    QTest::newRow("even df, v=0.400 lower sd limit")
        << (first + Script{u(400, "v")}) << kSdLower.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("2.053286");
    QTest::newRow("even df, v=0.599 lower sd limit")
        << (first + Script{u(599, "v")}) << kSdLower.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("2.053286");
    QTest::newRow("even df, v=0.600 upper sd limit")
        << (first + Script{u(600, "v")}) << kSdUpper.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("7.502001");
    QTest::newRow("even df, v=0.799 upper sd limit")
        << (first + Script{u(799, "v")}) << kSdUpper.arg(QStringLiteral("95")) << firstList
        << QStringLiteral("7.502001");
    // The p value is the lower chi-square tail at 1.6 with 4 df. For even df it has a closed form:
    // 1 - e^-0.8 (1 + 0.8) = 1 - 0.8088 = 0.1912.
    QTest::newRow("even df, v=0.800 significance")
        << (first + Script{u(800, "v")}) << kVarSignificance.arg(QStringLiteral("5")) << firstList
        << QStringLiteral("0.1912079");

    // 3, 5, ..., 13 against sigma0 = 8 at 90: s2 = 14, chi2 = 1.09375,
    // p = 0.04534, L = 7.579, U = 43.47.
    const Script second = varianceFrame(600, 6, 500) + units({250, 350, 450, 550, 650, 750}, "value");
    // Six values give 5 df, so together with the 4 df sample above the chi-square answers are
    // checked at both an odd and an even count.
    const QString secondList = QStringLiteral("1!Data!6!3!5!7!9!11!13!");
    QTest::newRow("odd df lower variance limit") << (second + Script{u(1, "v")}) << kVarLower.arg(QStringLiteral("90"))
                                                 << secondList << QStringLiteral("7.578791");
    QTest::newRow("odd df upper variance limit")
        << (second + Script{u(300, "v")}) << kVarUpper.arg(QStringLiteral("90")) << secondList
        << QStringLiteral("43.47032");
    // The same square-root link holds here: sqrt(7.578791) = 2.75296 and sqrt(43.47032) =
    // 6.593203.
    QTest::newRow("odd df lower sd limit") << (second + Script{u(500, "v")}) << kSdLower.arg(QStringLiteral("90"))
                                           << secondList << QStringLiteral("2.75296");
    QTest::newRow("odd df upper sd limit") << (second + Script{u(700, "v")}) << kSdUpper.arg(QStringLiteral("90"))
                                           << secondList << QStringLiteral("6.593203");
    QTest::newRow("odd df significance") << (second + Script{u(999, "v")}) << kVarSignificance.arg(QStringLiteral("8"))
                                         << secondList << QStringLiteral("0.04534454");

    // The level: e below 0.05 counts as 0.05, e above 0.99 loses 0.01.
    const Script firstValues = units({350, 450, 550, 650, 750}, "value");
    // k=1 and k=50 both give 99, so the top of the level range is capped there. k=975 and k=976
    // straddle 81 and 80, and k=999 stays at 80.
    QTest::newRow("level k=1 gives 99") << (varianceFrame(1, 5, 1) + firstValues + Script{u(1, "v")})
                                        << kVarLower.arg(QStringLiteral("99")) << firstList
                                        << QStringLiteral("3.012789");
    QTest::newRow("level k=50 gives 99") << (varianceFrame(1, 5, 50) + firstValues + Script{u(1, "v")})
                                         << kVarLower.arg(QStringLiteral("99")) << firstList
                                         << QStringLiteral("3.012789");
    QTest::newRow("level k=975 gives 81")
        << (varianceFrame(1, 5, 975) + firstValues + Script{u(1, "v")}) << kVarLower.arg(QStringLiteral("81"))
        << firstList << QStringLiteral("6.530531");
    QTest::newRow("level k=976 gives 80")
        << (varianceFrame(1, 5, 976) + firstValues + Script{u(1, "v")}) << kVarLower.arg(QStringLiteral("80"))
        << firstList << QStringLiteral("6.679361");
    QTest::newRow("level k=999 gives 80")
        << (varianceFrame(1, 5, 999) + firstValues + Script{u(1, "v")}) << kVarLower.arg(QStringLiteral("80"))
        << firstList << QStringLiteral("6.679361");

    // Samples too wide for sigma0 are drawn again; none of their values stay.
    QTest::newRow("too wide, then accepted")
        << (varianceFrame(1, 5, 250) + units({1, 999, 1, 999, 1}, "rejected value") + firstValues + Script{u(1, "v")})
        << kVarLower.arg(QStringLiteral("95")) << firstList << QStringLiteral("4.215985");
    // These draws give a variance equal to sigma0 squared, and that sample is rejected like a
    // wider one, so only a variance strictly below sigma0 squared is kept.
    QTest::newRow("variance exactly sigma0 squared is drawn again")
        << (varianceFrame(1, 5, 250) + units({250, 250, 500, 750, 750}, "rejected value") + firstValues
               + Script{u(1, "v")})
        << kVarLower.arg(QStringLiteral("95")) << firstList << QStringLiteral("4.215985");
    // 5.2, -2.5, 5.9, 10.8, 6.3, -3.3, -0.7 read 5.3 exactly, which single
    // precision holds as 5.30000019: still no less than the 5.3 shown.
    // 2.3, 4.3, ..., 7.3: s2 = 8.238, chi2 = 1.7597, p = 0.05958.
    QTest::newRow("a sample that reads sigma0 = 5.3 itself is drawn again")
        << (varianceFrame(60, 7, 250) + units({495, 110, 530, 775, 550, 70, 200}, "rejected value")
               + units({350, 450, 550, 650, 750, 400, 600}, "value") + Script{u(800, "v")})
        << kVarSignificance.arg(QStringLiteral("5.3")) << QStringLiteral("1!Data!7!2.3!4.3!6.3!8.3!10.3!3.3!7.3!")
        << QStringLiteral("0.05957608");
    // Five draws of 500 read sigma0 itself, 5, each time, so the variance is 0 and the sample is
    // drawn again before the accepted one.
    QTest::newRow("equal values are drawn again")
        << (varianceFrame(1, 5, 250) + units({500, 500, 500, 500, 500}, "rejected value") + firstValues
               + Script{u(1, "v")})
        << kVarLower.arg(QStringLiteral("95")) << firstList << QStringLiteral("4.215985");
    // Five copies of 2 to 10 have squared deviations summing to 200. The upper sd limit is
    // sqrt(200 / 13.848) = 3.8003, with 13.848 the lower 5% point of chi-square at 24 df.
    QTest::newRow("n=25 upper sd limit") << (varianceFrame(1, 25, 250) + repeated(firstValues, 5) + Script{u(600, "v")})
                                         << kSdUpper.arg(QStringLiteral("95"))
                                         << QStringLiteral(
                                                "1!Data!25!2!4!6!8!10!2!4!6!8!10!2!4!6!8!10!2!4!6!8!10!2!4!6!8!10!")
                                         << QStringLiteral("3.800268");
}

// Runs every ht_var_constant row through check with its subcategory.
void TestStatisticalInference::ht_var_constant() { check(SI::ht_var_constant, "ht_var_constant"); }

void TestStatisticalInference::ht_prop_data()
{
    harness::addScriptedColumns();
    // x is the green count and m the remainder, so the size shown is x + m: 6 and 30 give 36, and
    // 1 and 10 give 11. The level uses the same unit draw as the other generators.
    auto prop = [](qint64 x, qint64 m, qint64 level) {
        return Script{inRange(1, 6, x, "x"), inRange(10, 30, m, "m"), u(level, "level")};
    };
    // No data list is written for this question, so the expected list is none; the fields test
    // relies on the same fact.
    QTest::newRow("2 of 20 at 95") << prop(2, 18, 600)
                                   << kProp.arg(QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("95"))
                                   << QStringLiteral("none") << QStringLiteral("0.2826195");
    QTest::newRow("6 of 36 at 99") << prop(6, 30, 1)
                                   << kProp.arg(QStringLiteral("36"), QStringLiteral("6"), QStringLiteral("99"))
                                   << QStringLiteral("none") << QStringLiteral("0.3584328");
    QTest::newRow("1 of 11, level k=74 gives 99")
        << prop(1, 10, 74) << kProp.arg(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("99"))
        << QStringLiteral("none") << QStringLiteral("0.4698143");
    // k=74 and k=75 both give 99, and k=76 gives 98, so a level that falls exactly on a half goes
    // to the higher level; k=975 against k=976 below shows the same at 93 and 92.
    QTest::newRow("level k=75 on a half gives 99")
        << prop(1, 10, 75) << kProp.arg(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("99"))
        << QStringLiteral("none") << QStringLiteral("0.4698143");
    QTest::newRow("level k=76 gives 98") << prop(1, 10, 76)
                                         << kProp.arg(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("98"))
                                         << QStringLiteral("none") << QStringLiteral("0.4273415");
    QTest::newRow("level k=975 on a half gives 93")
        << prop(1, 10, 975) << kProp.arg(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("93"))
        << QStringLiteral("none") << QStringLiteral("0.3388863");
    QTest::newRow("level k=976 gives 92")
        << prop(1, 10, 976) << kProp.arg(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("92"))
        << QStringLiteral("none") << QStringLiteral("0.328373");
}

// Runs every ht_prop row through check with its subcategory.
void TestStatisticalInference::ht_prop() { check(SI::ht_prop, "ht_prop"); }

void TestStatisticalInference::ht_poisson_data()
{
    harness::addScriptedColumns();
    auto poisson = [](qint64 e, qint64 level) { return Script{inRange(3, 18, e, "E"), u(level, "level")}; };
    // 7.753709 is half the upper 5% point of chi-square with 2 (3 + 1) = 8 df, 15.5074. For 18 at
    // 99 it is half that point at 38 df, 61.162.
    QTest::newRow("3 at 95") << poisson(3, 600) << kPoisson.arg(QStringLiteral("3"), QStringLiteral("95"))
                             << QStringLiteral("none") << QStringLiteral("7.753709");
    QTest::newRow("18 at 99") << poisson(18, 1) << kPoisson.arg(QStringLiteral("18"), QStringLiteral("99"))
                              << QStringLiteral("none") << QStringLiteral("30.58112");
    // A draw of 225 falls on a half and gives 98; 825 likewise gives 94, matching the rounding
    // seen in ht_prop.
    QTest::newRow("level k=225 on a half gives 98")
        << poisson(3, 225) << kPoisson.arg(QStringLiteral("3"), QStringLiteral("98")) << QStringLiteral("none")
        << QStringLiteral("9.084177");
    QTest::newRow("level k=825 on a half gives 94")
        << poisson(3, 825) << kPoisson.arg(QStringLiteral("3"), QStringLiteral("94")) << QStringLiteral("none")
        << QStringLiteral("7.478148");
}

// Runs every ht_poisson row through check with its subcategory.
void TestStatisticalInference::ht_poisson() { check(SI::ht_poisson, "ht_poisson"); }

void TestStatisticalInference::ht_t2mean_data()
{
    harness::addScriptedColumns();
    // Both sizes are 5 and the centre draw of 500 puts the readings around 150.
    const Script sizes{inRange(5, 25, 5, "nA"), inRange(5, 25, 5, "nB"), u(500, "mu")};
    // Mirror images have equal variances: df = 2 (n - 1) = 8.
    QTest::newRow("equal variances, k=499 degrees of freedom")
        << (sizes + kSpreadA + kMirrorA + Script{u(499, "v")}) << kT2Df << kSpreadTable << QStringLiteral("8");
    // Worked: the means 166.674 and 133.326 differ by 33.348. Both variances are about 396.34, so
    // the standard error is sqrt(2 * 396.34 / 5) = 12.591 and t = 2.6485. v splits the two
    // variants at 0.5.
    QTest::newRow("k=500 computed statistic") << (sizes + kSpreadA + kMirrorA + Script{u(500, "v")}) << kT2Statistic
                                              << kSpreadTable << QStringLiteral("2.648543");
    // Swapping the blocks swaps the machines in the table, so the same statistic comes out with
    // its sign changed.
    QTest::newRow("machine A lower: negative statistic") << (sizes + kMirrorA + kSpreadA + Script{u(999, "v")})
                                                         << kT2Statistic << kMirrorTable << QStringLiteral("-2.648543");
    // One sample without spread leaves the other's n - 1.
    QTest::newRow("machine A all on the centre: df = nB - 1")
        << (Script{inRange(5, 25, 5, "nA"), inRange(5, 25, 7, "nB"), u(500, "mu")}
               + readings({{250, 100}, {250, 200}, {250, 300}, {250, 400}, {250, 500}}) + kSpreadA
               + readings({{100, 100}, {900, 900}}) + Script{u(1, "v")})
        << kT2Df
        << QStringLiteral("2!MachineA!MachineB!5!7!150!150!150!150!150!181.38!159.1!143.48!192.66!156.75!193.4!159.28!")
        << QStringLiteral("6");
}

// Runs every ht_t2mean row through check with its subcategory.
void TestStatisticalInference::ht_t2mean() { check(SI::ht_t2mean, "ht_t2mean"); }

void TestStatisticalInference::ht_paired_t_data()
{
    harness::addScriptedColumns();
    // One n serves both scales, and each part takes three draws, with A first and then B in the
    // list.
    const Script five = Script{inRange(5, 25, 5, "n"), u(500, "mu")}
        + parts({{100, 300, 100}, {200, 500, 200}, {300, 700, 300}, {50, 200, 400}, {150, 900, 500}});
    const QString fiveList
        = QStringLiteral("2!ScaleA!ScaleB!5!5!181.38!159.1!143.48!192.66!156.75!181.37!159.08!143.45!192.62!156.7!");
    // v splits into thirds: below 0.333 degrees of freedom, up to 0.669 the statistic, then the
    // critical value. The pairs 332 and 333, and 669 and 670, straddle the steps.
    QTest::newRow("k=332 degrees of freedom")
        << (five + Script{u(332, "v")}) << kPairedDf << fiveList << QStringLiteral("4");
    QTest::newRow("k=333 computed statistic")
        << (five + Script{u(333, "v")}) << kPairedStatistic << fiveList << QStringLiteral("4.24372");
    QTest::newRow("k=669 computed statistic")
        << (five + Script{u(669, "v")}) << kPairedStatistic << fiveList << QStringLiteral("4.24372");
    // This is the two-tailed 5% critical t at n - 1 = 4 df.
    QTest::newRow("k=670 critical value at 4 df")
        << (five + Script{u(670, "v")}) << kPairedCritical << fiveList << QStringLiteral("2.776298");
    Script many;
    // The readings rise and fall with i. The u3 draw 10 + 40 i widens the gap between the scales
    // from 0 in the first part to 0.1 in the last, as the list shows.
    for (int i = 0; i < 25; ++i)
        many += parts({{qint64(100 + 30 * i), qint64(200 + 25 * i), qint64(10 + 40 * i)}});
    const QString manyList
        = QStringLiteral("2!ScaleA!ScaleB!25!25!186.29!179.56!172.31!164.79!157.27!150!143.21!137.11!131.87!127.61!124."
                         "44!122.4!121.49!121.68!122.88!124.99!127.86!131.32!135.21!139.32!143.48!147.49!151.19!154.44!"
                         "157.11!186.29!179.55!172.3!164.78!157.25!149.98!143.19!137.08!131.84!127.57!124.4!122.36!121."
                         "44!121.63!122.82!124.93!127.8!131.25!135.14!139.24!143.4!147.41!151.1!154.35!157.01!");
    QTest::newRow("n=25 degrees of freedom")
        << (Script{inRange(5, 25, 25, "n"), u(500, "mu")} + many + Script{u(1, "v")}) << kPairedDf << manyList
        << QStringLiteral("24");
    // At n = 25 the two-tailed 5% critical t is taken at 24 df.
    QTest::newRow("n=25 critical value") << (Script{inRange(5, 25, 25, "n"), u(500, "mu")} + many + Script{u(999, "v")})
                                         << kPairedCritical << manyList << QStringLiteral("2.063898");
}

// Runs every ht_paired_t row through check with its subcategory.
void TestStatisticalInference::ht_paired_t() { check(SI::ht_paired_t, "ht_paired_t"); }

void TestStatisticalInference::ht_2variances_data()
{
    harness::addScriptedColumns();
    // These are the same readings as the t-test, but the sizes are drawn from 2, the F test's
    // lower bound.
    const Script sizes{inRange(2, 25, 5, "nA"), inRange(2, 25, 5, "nB"), u(500, "mu")};
    // Mirror images: equal variances, F = 1 with machine A on top, and the
    // folded significance 2 * 0.5 = 1.
    QTest::newRow("equal variances, k=399 significance") << (sizes + kSpreadA + kMirrorA + Script{u(399, "v")})
                                                         << kF2Significance << kSpreadTable << QStringLiteral("1");
    QTest::newRow("equal variances, k=400 statistic")
        << (sizes + kSpreadA + kMirrorA + Script{u(400, "v")}) << kF2Statistic << kSpreadTable << QStringLiteral("1");
    // v chooses the significance below 0.4, the statistic up to 0.7 and the critical value above
    // it. Single precision holds 0.7 just below 0.7, so k=700 stays on the statistic.
    QTest::newRow("k=700 reads below 0.7: statistic")
        << (sizes + kSpreadA + kMirrorA + Script{u(700, "v")}) << kF2Statistic << kSpreadTable << QStringLiteral("1");
    // 9.604477 is the upper 2.5% point of F with 4 and 4 degrees of freedom.
    QTest::newRow("k=701 critical value at 4 and 4 df") << (sizes + kSpreadA + kMirrorA + Script{u(701, "v")})
                                                        << kF2Critical << kSpreadTable << QStringLiteral("9.604477");

    // 150 and 150.01 against 242.92 and 57.08: F = 17268.2528 / 0.00005
    // = 345365056, far beyond seven digits.
    const Script wide = Script{inRange(2, 25, 2, "nA"), inRange(2, 25, 2, "nB"), u(500, "mu")}
        + readings({{250, 999}, {249, 999}, {1, 1}, {500, 1}});
    // A u2 of 999 keeps a reading near the centre, while a u2 of 1 throws it far out, as the
    // values in the list show.
    const QString wideList = QStringLiteral("2!MachineA!MachineB!2!2!150!150.01!242.92!57.08!");
    QTest::newRow("close pair against a wide pair: statistic")
        << (wide + Script{u(500, "v")}) << kF2Statistic << wideList << QStringLiteral("345365056.001");
    // The significance is positive but far below 0.001, so the answer is written in exponent form.
    QTest::newRow("close pair against a wide pair: significance")
        << (wide + Script{u(1, "v")}) << kF2Significance << wideList << QStringLiteral("6.851039e-05");
    // With two readings per machine there is 1 df on each side, and 647.7897 is the upper 2.5%
    // point of F(1, 1).
    QTest::newRow("1 and 1 df critical value")
        << (wide + Script{u(999, "v")}) << kF2Critical << wideList << QStringLiteral("647.7897");
}

// Runs every ht_2variances row through check with its subcategory.
void TestStatisticalInference::ht_2variances() { check(SI::ht_2variances, "ht_2variances"); }

void TestStatisticalInference::basicStat_data()
{
    harness::addScriptedColumns();
    // Like meanFrame but with no kind or level draw; a mu draw of 500 centres the values on 150.
    auto frame = [](qint64 n) {
        return Script{u(500, "mu"), u(500, "offset a"), u(1, "offset b"), inRange(5, 25, n, "n")};
    };
    const Script symmetric = units({400, 450, 500, 550, 600}, "value"); // 148 to 152
    const QString symmetricList = QStringLiteral("1!Data!5!148!149!150!151!152!");
    // v chooses in quarters: the standard deviation below 0.25, the average below 0.5, the sample
    // variance below 0.75, and the skewness from 0.75. Each step is shown from both sides.
    QTest::newRow("k=1 standard deviation")
        << (frame(5) + symmetric + Script{u(1, "v")}) << kBasicSd << symmetricList << QStringLiteral("1.581139");
    QTest::newRow("k=249 standard deviation")
        << (frame(5) + symmetric + Script{u(249, "v")}) << kBasicSd << symmetricList << QStringLiteral("1.581139");
    QTest::newRow("k=250 average") << (frame(5) + symmetric + Script{u(250, "v")}) << kBasicAverage << symmetricList
                                   << QStringLiteral("150");
    QTest::newRow("k=499 average") << (frame(5) + symmetric + Script{u(499, "v")}) << kBasicAverage << symmetricList
                                   << QStringLiteral("150");
    // The sample variance divides by n - 1: the squared deviations 4, 1, 0, 1 and 4 sum to 10, and
    // 10 / 4 = 2.5.
    QTest::newRow("k=500 variance") << (frame(5) + symmetric + Script{u(500, "v")}) << kBasicVariance << symmetricList
                                    << QStringLiteral("2.5");
    QTest::newRow("k=749 variance") << (frame(5) + symmetric + Script{u(749, "v")}) << kBasicVariance << symmetricList
                                    << QStringLiteral("2.5");
    QTest::newRow("k=750 symmetric data: skewness 0")
        << (frame(5) + symmetric + Script{u(750, "v")}) << kBasicSkewness << symmetricList << QStringLiteral("0");
    QTest::newRow("lopsided: skewness sqrt(5)")
        << (frame(5) + units({400, 400, 400, 400, 650}, "value") + Script{u(999, "v")}) << kBasicSkewness
        << QStringLiteral("1!Data!5!148!148!148!148!153!") << QStringLiteral("2.236068");
    // Changing mu and both offsets moves the centre to 76.1 and keeps one decimal in every value.
    QTest::newRow("offset and one-decimal centre")
        << (Script{u(123, "mu"), u(999, "offset a"), u(999, "offset b"), inRange(5, 25, 5, "n")}
               + units({1, 250, 500, 750, 999}, "value") + Script{u(250, "v")})
        << kBasicAverage << QStringLiteral("1!Data!5!66.1!71.1!76.1!81.1!86.1!") << QStringLiteral("76.1");
    // Four copies of 148 to 152 are followed by 148, 148, 148, 148 and 160, so the skewness factor
    // is 25 / 552 at n = 25.
    QTest::newRow("n=25 skewness") << (frame(25) + repeated(symmetric, 4) + units({400, 400, 400, 400, 999}, "value")
        + Script{u(999, "v")}) << kBasicSkewness
                                   << QStringLiteral("1!Data!25!148!149!150!151!152!148!149!150!151!152!148!149!150!"
                                                     "151!152!148!149!150!151!152!148!148!148!148!160!")
                                   << QStringLiteral("2.547157");
}

void TestStatisticalInference::basicStat()
{
    // basicStat carries type Basic Statistics and subcategory none, so it calls checkScripted
    // directly instead of check.
    harness::checkScripted(SI::basicStat, QStringLiteral("Basic Statistics"), QStringLiteral("none"));
}

// Data without spread are drawn again, a bounded number of times; a sample
// that never spreads gets a defined answer all the same.
void TestStatisticalInference::redrawsAreBounded_data()
{
    // The columns match those of addScriptedColumns, with the generator placed in front.
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<QString>("answer");
    // After this many samples without spread the rows show the sample that is kept: its last value
    // is raised by 0.1, or by 0.01 for machine and scale readings.
    const int tries = questions::kMaxRedraws;
    // A value draw of 500 reads the centre in each generator here, so these five give a sample
    // with no spread.
    const Script equalFive = units({500, 500, 500, 500, 500}, "equal value");

    // One spread-free sample is followed by the worked sample, which is kept, and its 95 lower
    // limit matches the ht_mean_constant row.
    QTest::newRow("mean: equal values, then the worked sample")
        << Generator(SI::ht_mean_constant)
        << (meanFrame(1, 255, 5, 967) + equalFive + units({450, 500, 550, 600, 650}, "value") + Script{u(1, "v")})
        << kMeanLower.arg(QStringLiteral("95")) << QStringLiteral("1!Data!5!100!101!102!103!104!")
        << QStringLiteral("100.0369");
    // Worked: 101 four times and 101.1 give a mean of 101.02, and the squared deviations sum to
    // 0.008, so s = sqrt(0.008 / 4) = 0.04472.
    QTest::newRow("mean: never any spread")
        << Generator(SI::ht_mean_constant)
        << (meanFrame(1, 255, 5, 967) + repeated(equalFive, tries) + Script{u(800, "v")}) << kSd
        << QStringLiteral("1!Data!5!101!101!101!101!101.1!") << QStringLiteral("0.04472068");

    // The kept sample, 150 four times and 150.1, has the shape of 100 four times and 105, so its
    // skewness is again sqrt 5.
    QTest::newRow("basic statistics: never any spread")
        << Generator(SI::basicStat)
        << (Script{u(500, "mu"), u(500, "offset a"), u(1, "offset b"), inRange(5, 25, 5, "n")}
               + repeated(equalFive, tries) + Script{u(999, "v")})
        << kBasicSkewness << QStringLiteral("1!Data!5!150!150!150!150!150.1!") << QStringLiteral("2.236068");

    // This row and the next repeat the sample 1000 times, where the other rows use kMaxRedraws.
    // The kept 5, 5, 5, 5, 5.1 is far tighter than sigma0 5, so p is tiny.
    QTest::newRow("variance: never any spread")
        << Generator(SI::ht_var_constant)
        << (varianceFrame(1, 5, 250) + repeated(equalFive, 1000) + Script{u(999, "v")})
        << kVarSignificance.arg(QStringLiteral("5")) << QStringLiteral("1!Data!5!5!5!5!5!5.1!")
        << QStringLiteral("1.279859e-08");
    // The draws 1 and 999 read -5 and 15, a variance of 120 against sigma0 squared 25. The last
    // sample is kept all the same, and its p is near 1.
    QTest::newRow("variance: never under sigma0")
        << Generator(SI::ht_var_constant)
        << (varianceFrame(1, 5, 250) + repeated(units({1, 999, 1, 999, 1}, "wide value"), 1000) + Script{u(999, "v")})
        << kVarSignificance.arg(QStringLiteral("5")) << QStringLiteral("1!Data!5!-5!15!-5!15!-5!")
        << QStringLiteral("0.9992821");

    const Script sizes{inRange(2, 25, 5, "nA"), inRange(2, 25, 5, "nB"), u(500, "mu")};
    // Five readings with a u1 of 250 all read exactly 150.
    const Script centre = readings({{250, 100}, {250, 200}, {250, 300}, {250, 400}, {250, 500}});
    // Both spread-free samples are dropped and the next pair of samples is kept, so the table
    // equals kSpreadTable and df is 8.
    QTest::newRow("two means: both samples on the centre, then spread")
        << Generator(SI::ht_t2mean)
        << (Script{inRange(5, 25, 5, "nA"), inRange(5, 25, 5, "nB"), u(500, "mu")} + centre + centre + kSpreadA
               + kMirrorA + Script{u(1, "v")})
        << kT2Df << kSpreadTable << QStringLiteral("8");
    // In the kept samples only B's last reading moves, to 150.01, so A still has no spread and df
    // is nB - 1 = 4.
    QTest::newRow("two means: never any spread")
        << Generator(SI::ht_t2mean)
        << (Script{inRange(5, 25, 5, "nA"), inRange(5, 25, 5, "nB"), u(500, "mu")} + repeated(centre + centre, tries)
               + Script{u(1, "v")})
        << kT2Df << QStringLiteral("2!MachineA!MachineB!5!5!150!150!150!150!150!150!150!150!150!150.01!")
        << QStringLiteral("4");

    // A's rejected pair is followed by a full B sample and only then by A's new pair, so a redraw
    // draws both machines again. B's kSpreadA is read twice, and the table keeps the second copy.
    QTest::newRow("two variances: a pair of equal readings, then spread")
        << Generator(SI::ht_2variances)
        << (Script{inRange(2, 25, 2, "nA"), inRange(2, 25, 5, "nB"), u(500, "mu")} + readings({{250, 100}, {250, 900}})
               + kSpreadA + readings({{100, 300}, {200, 500}}) + kSpreadA + Script{u(500, "v")})
        << kF2Statistic << QStringLiteral("2!MachineA!MachineB!2!5!181.38!159.1!181.38!159.1!143.48!192.66!156.75!")
        << QStringLiteral("1.596854");
    // Each repeat holds two centre readings per machine. In the kept sample the second reading of
    // each reads 150.01, so the variances are equal and F = 1.
    QTest::newRow("two variances: never any spread")
        << Generator(SI::ht_2variances)
        << (Script{inRange(2, 25, 2, "nA"), inRange(2, 25, 2, "nB"), u(500, "mu")}
               + repeated(readings({{250, 100}, {250, 900}, {250, 100}, {250, 900}}), tries) + Script{u(500, "v")})
        << kF2Statistic << QStringLiteral("2!MachineA!MachineB!2!2!150!150.01!150!150.01!") << QStringLiteral("1");

    // Differences of 0.01 everywhere: no spread.
    const Script sameDifference
        = parts({{100, 300, 100}, {200, 500, 100}, {300, 700, 100}, {50, 200, 100}, {150, 900, 100}});
    // The spread-free parts are dropped and the five parts of ht_paired_t_data are kept, which
    // gives the same list and the same 4 df critical value.
    QTest::newRow("paired: equal differences, then spread")
        << Generator(SI::ht_paired_t)
        << (Script{inRange(5, 25, 5, "n"), u(500, "mu")} + sameDifference
               + parts({{100, 300, 100}, {200, 500, 200}, {300, 700, 300}, {50, 200, 400}, {150, 900, 500}})
               + Script{u(999, "v")})
        << kPairedCritical
        << QStringLiteral("2!ScaleA!ScaleB!5!5!181.38!159.1!143.48!192.66!156.75!181.37!159.08!143.45!192.62!156.7!")
        << QStringLiteral("2.776298");
    // In the kept sample only the last part changes: A rises to 156.76 and B falls to 156.74, a
    // gap of 0.02 against 0.01 elsewhere.
    QTest::newRow("paired: never any spread")
        << Generator(SI::ht_paired_t)
        << (Script{inRange(5, 25, 5, "n"), u(500, "mu")} + repeated(sameDifference, tries) + Script{u(500, "v")})
        << kPairedStatistic
        << QStringLiteral("2!ScaleA!ScaleB!5!5!181.38!159.1!143.48!192.66!156.76!181.37!159.09!143.47!192.65!156.74!")
        << QStringLiteral("6.011457");
}

void TestStatisticalInference::redrawsAreBounded()
{
    QFETCH(Generator, generate);
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, file1);
    QFETCH(QString, answer);

    // Marker values first, so each comparison shows that this run wrote the field.
    harness::setStaleFields();
    // A false return ends the row before the field checks.
    if (!harness::runScripted(script, generate))
        return;
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, question);
    QCOMPARE(q.File1, file1);
    QCOMPARE(q.answerSt, answer);
    bool ok = false;
    // Beyond matching the expected text, the answer must parse through platform::CDbl to a finite
    // number.
    const double value = platform::CDbl(q.answerSt, &ok);
    QVERIFY2(ok && std::isfinite(value), qPrintable(q.answerSt));
}

// Real draws: every question replaces the text, writes its tags, leaves the
// four-box answers alone, reads as one line, and its data list reads back as
// it was written.
void TestStatisticalInference::fieldsOfEveryQuestion_data()
{
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<QString>("qType");
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<QStringList>("headings");
    // Seven of the eight generators share this type; basicStat's row gives its own.
    const QString ht = QStringLiteral("Hypothesis Testing");
    const QStringList data{QStringLiteral("Data")};
    const QStringList machines{QStringLiteral("MachineA"), QStringLiteral("MachineB")};
    QTest::newRow("ht_mean_constant") << Generator(SI::ht_mean_constant) << ht << "ht_mean_constant" << data;
    QTest::newRow("ht_var_constant") << Generator(SI::ht_var_constant) << ht << "ht_var_constant" << data;
    // Proportion and Poisson give no headings, which the loop takes to mean that no data list is
    // written.
    QTest::newRow("ht_prop") << Generator(SI::ht_prop) << ht << "ht_prop" << QStringList();
    QTest::newRow("ht_poisson") << Generator(SI::ht_poisson) << ht << "ht_poisson" << QStringList();
    QTest::newRow("ht_t2mean") << Generator(SI::ht_t2mean) << ht << "ht_t2mean" << machines;
    QTest::newRow("ht_paired_t") << Generator(SI::ht_paired_t) << ht << "ht_paired_t"
                                 << QStringList{QStringLiteral("ScaleA"), QStringLiteral("ScaleB")};
    QTest::newRow("ht_2variances") << Generator(SI::ht_2variances) << ht << "ht_2variances" << machines;
    QTest::newRow("basicStat") << Generator(SI::basicStat) << QStringLiteral("Basic Statistics") << "none" << data;
}

void TestStatisticalInference::fieldsOfEveryQuestion()
{
    QFETCH(Generator, generate);
    QFETCH(QString, qType);
    QFETCH(QString, subcat);
    QFETCH(QStringList, headings);

    // q is bound once and read after each generate(), so each run must overwrite the same current
    // question.
    const CurrentQuestion& q = questions::current();
    // This copy of the marker values is taken before the loop and used for the fields that no
    // generator may change.
    const CurrentQuestion stale = harness::staleFields();
    // Each generator runs 300 times on live draws, so these checks hold across whatever variants
    // and redraws those draws reach.
    for (int i = 0; i < 300; ++i) {
        harness::setStaleFields();
        // generate returns a bool, and a false return fails the row at once.
        QVERIFY(generate());
        QCOMPARE(q.q_type, qType);
        QCOMPARE(q.Subcat, subcat);
        // None of these questions writes a second data list.
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        QVERIFY(!q.question.contains(QStringLiteral("stale")));
        QVERIFY(!q.question.contains(QLatin1Char('\n')) && !q.question.contains(QLatin1Char('\r')));
        bool ok = false;
        const double answer = platform::CDbl(q.answerSt, &ok);
        QVERIFY2(ok && std::isfinite(answer), qPrintable(q.answerSt));
        // With no headings the first data list must also read none, and the codec checks are
        // skipped.
        if (headings.isEmpty()) {
            QCOMPARE(q.File1, QStringLiteral("none"));
            continue;
        }
        // Decoding must give one column per heading, in order, and each column must hold at least
        // two values.
        const DataList::Table t = DataList::decode(q.File1);
        QCOMPARE(t.size(), headings.size());
        for (int c = 0; c < t.size(); ++c) {
            QCOMPARE(t[c].heading, headings[c]);
            QVERIFY2(t[c].values.size() >= 2, qPrintable(q.File1));
        }
        // Encoding the decoded table again must give back the exact string, so the generator must
        // write the list in the codec's own form.
        QCOMPARE(DataList::encode(t), q.File1);
    }
}

// Builds a main that runs every slot above with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestStatisticalInference)
#include "tst_statistical_inference.moc"
