// Scripted draws of the measurement-system questions: the exact texts, data
// lists and answers at the variant boundaries, the ends of every drawn range
// and the smallest and largest study layouts.

#include "ScriptedCheck.h"
#include "numeric/Utility.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"
#include "questions/Measurement_Assurance.h"

#include <QtTest>

using namespace platform::testing;

// Qt Test slots in pairs: each _data slot fills a table and the slot of the same name runs once
// per row, while biasSampleWithoutSpread builds its own scripts.
class TestMeasurementAssurance : public QObject {
    Q_OBJECT
private slots:
    void msa_Bias_data();
    void msa_Bias();
    void biasSampleWithoutSpread();

    void msa_Linearity_data();
    void msa_Linearity();
    void linearityLayout_data();
    void linearityLayout();

    void msa_RR_data();
    void msa_RR();
    void rrLayout_data();
    void rrLayout();
};

namespace {

// The q_type tag that every generator in this file is checked against.
const QString kTag = QStringLiteral("Measurement_Assurance");

// A uniform draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// ---- gauge bias

// n measurements from a fixed spread of uniform pairs.
Script sample(int n)
{
    Script s;
    // Each pair is a u1 and a u2 draw; u1 steps by 137 within 100..899 and u2 by 211 within
    // 1..999, so for i = 1 the pair is 237 and 212.
    for (int i = 0; i < n; ++i)
        s << u(100 + (i * 137) % 800, "u1") << u(1 + (i * 211) % 999, "u2");
    return s;
}

// Pairs that land symmetrically about the mean: their average is the mean.
Script symmetricSample()
{
    Script s;
    // The expected list 40.572, 39.428, 40.5054, 39.4946, 40 pairs off about 40 and ends on 40, so
    // the sample mean equals the mean draw.
    for (auto [a, b] : {std::pair{368, 100}, {368, 400}, {600, 1}, {600, 500}, {500, 250}})
        s << u(a, "u1") << u(b, "u2");
    return s;
}

Script biasQuestion(int n, qint64 meanK, qint64 spreadK, const Script& values, qint64 referenceK, qint64 variantK)
{
    // The draws come in the order the generator takes them: n in 5..29, mean, spread, the n value
    // pairs, the reference, then the variant. The rows show variant 499 asking for significance
    // and 500 for the estimated bias.
    return Script{inRange(5, 29, n, "n"), u(meanK, "mean"), u(spreadK, "spread")} + values
        + Script{u(referenceK, "reference"), u(variantK, "variant")};
}

QString significance(const char* reference)
{
    return QStringLiteral(
               "What is the one-sided statistical significance of the estimated bias given a reference value of ")
        + QLatin1String(reference) + QLatin1Char('?');
}

QString estimatedBias(const char* reference)
{
    return QStringLiteral("Given the data below, what is the estimated bias given a reference value of ")
        + QLatin1String(reference) + QLatin1Char('?');
}

// The expected list of sample(5) with mean draw 500 and spread draw 300; every row using those
// draws shares it, whatever its reference or variant.
const QString kFive = QStringLiteral("1!Data!5!41.073!40.2007!39.3792!39.6141!40.2618!");

// ---- gauge linearity

Script linearityStudy(int parts, int trials, qint64 firstReference, qint64 slopeK, qint64 (*step)(int part),
    Script (*errors)(int part, int trials))
{
    // Parts 8..18, trials 2..10 and the first reference 8..12 are scripted as themselves. The
    // expected tables show a slope draw of 1 giving 0.2 and 999 giving 0.7.
    Script s{inRange(8, 18, parts, "parts"), inRange(2, 10, trials, "trials"), inRange(8, 12, firstReference, "R1"),
        u(slopeK, "slope factor")};
    for (int p = 1; p <= parts; ++p) {
        // Part 1 has no step draw and takes R1 as its reference; each later part draws one step
        // before its errors. The expected lists show a step draw of 1 adding 8 and 999 adding 12.
        if (p >= 2)
            s << u(step(p), "reference step");
        s << errors(p, trials);
    }
    return s;
}

// Even parts draw 1 and odd parts 999, so from part 2 on the steps alternate 8 and 12.
qint64 alternatingSteps(int part) { return part % 2 == 0 ? 1 : 999; }
qint64 shortSteps(int) { return 1; }
qint64 longSteps(int) { return 999; }

Script variedErrors(int part, int trials)
{
    Script s;
    // One error draw per trial, spread by 389 over 1..999; part 1 of 2 trials draws 779 and then
    // 169.
    for (int j = 0; j < trials; ++j)
        s << u(1 + ((part * trials + j) * 389) % 999, "error");
    return s;
}

Script noErrors(int, int trials)
{
    Script s;
    // Every error draw is 500, and the expected readings are then the reference times one plus the
    // slope: 8 reads as 9.6 at slope 0.2.
    for (int j = 0; j < trials; ++j)
        s << u(500, "error 0");
    return s;
}

const QString kLinearity = QStringLiteral(
    "Given the data in the 2 spreadsheets below, what is the linearity?  Please DO NOT enter your answer as a "
    "percentage.  For example enter a linearity of 0.004, not 0.4%.");

// ---- gauge R&R

struct Study {
    // Draws behind the repeatability (s_e) and appraiser (s_a) spreads.
    qint64 repeatabilityK, appraiserK;
    // Counts scripted as themselves within 2..4, 2..4 and 8..16.
    int trials, appraisers, parts;
    // The level draw; at 999 together with drift 999 it yields the largest measurements.
    qint64 levelK;
};

// The drift draw of each appraiser: one value for all, or varied.
constexpr qint64 kVariedDrift = 0;

// The two noise draws of each measurement cycle with the multipliers ma and mb.
Script rrStudy(const Study& st, qint64 drift, qint64 ma, qint64 mb, qint64 choiceK)
{
    // Header draws in order: the two spreads, trials, appraisers, parts and the level. The loops
    // below then follow the row order of the data list.
    Script s{u(st.repeatabilityK, "s_e"), u(st.appraiserK, "s_a"), inRange(2, 4, st.trials, "trials"),
        inRange(2, 4, st.appraisers, "appraisers"), inRange(8, 16, st.parts, "parts"), u(st.levelK, "level")};
    // idx counts every measurement cycle of the study and is never reset per cell, so the a and b
    // draws keep changing from one part and appraiser to the next.
    qint64 idx = 0;
    for (int i = 1; i <= st.parts; ++i)
        for (int j = 1; j <= st.appraisers; ++j) {
            // Zero lies outside the 1..999 draw range, so it can mark varied drift without
            // clashing with a fixed value. Varied drift for part 1, appraiser 1 is 1 + (10 × 97) %
            // 999 = 971.
            s << u(drift == kVariedDrift ? 1 + ((i * 7 + j * 3) * 97) % 999 : drift, "drift");
            // Two noise draws per trial; with ma = 389 cycle 0 gives a = 1 and cycle 1 gives a =
            // 390.
            for (int t = 1; t <= st.trials; ++t, ++idx)
                s << u(1 + (idx * ma) % 999, "a") << u(1 + (idx * mb) % 999, "b");
        }
    // The choice is drawn last, after all the data. The rows show 329 asking for the equipment
    // share, 330 to 669 for the appraiser share and 670 for the interaction share.
    s << u(choiceK, "choice");
    return s;
}

const QString kEquipment = QStringLiteral(
    "Given the data in the spreadsheet, what is the equipment variation as a percent of process variation (Use the "
    "ANOVA method)?  Enter your answer as a decimal value.  For example, 18.15 should be entered as 0.1815.");
const QString kAppraiser = QStringLiteral(
    "Given the data in the spreadsheet, what is the appraiser variation as a percent of process variation (Use the "
    "ANOVA method)?  Enter your answer as a decimal value.  For example, 18.15 should be entered as 0.1815.");
const QString kInteraction = QStringLiteral(
    "Given the data in the spreadsheet, what is the variation between the appraiser and the parts as a percent of "
    "process variation (Use the ANOVA method)?  Enter your answer as a decimal value.  For example, 18.15 should be "
    "entered as 0.1815.");

// The smallest study: 8 parts, 2 appraisers, 2 trials.
const QString kSmallStudy = QStringLiteral(
    "4!Part!Appraiser!Trial!Measurement!32!32!32!32!"
    "1!1!1!1!2!2!2!2!3!3!3!3!4!4!4!4!5!5!5!5!6!6!6!6!7!7!7!7!8!8!8!8!"
    "1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!"
    "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
    "11.489!11.116!11.523!11.453!14.536!14.503!16.034!15.965!14.007!14.195!15.227!15.109!17.091!17.18!18.059!"
    "17.957!16.453!16.5!18.545!18.587!21.194!20.994!22.731!22.823!20.63!20.468!21.179!21.366!25.147!25.225!"
    "25.327!25.136!");

} // namespace

void TestMeasurementAssurance::msa_Bias_data()
{
    // Adds the shared columns that each row below fills with script, question text, data list and
    // stored answer.
    harness::addScriptedColumns();
    // 5 measurements give 4 degrees of freedom, and variant 499 is the highest draw that still
    // asks for significance.
    QTest::newRow("k=499 significance, 5 measurements, 4 degrees of freedom") << biasQuestion(
        5, 500, 300, sample(5), 700, 499) << significance("40.4") << kFive << QStringLiteral("0.1874122");
    QTest::newRow("k=500 estimated bias") << biasQuestion(5, 500, 300, sample(5), 700, 500) << estimatedBias("40.4")
                                          << kFive << QStringLiteral("-0.2942");
    // The 29-value list begins with the 5-value one, since sample(n) draws the same pairs for the
    // first indexes.
    QTest::newRow("29 measurements, 28 degrees of freedom")
        << biasQuestion(29, 500, 300, sample(29), 700, 1) << significance("40.4")
        << QStringLiteral("1!Data!29!41.073!40.2007!39.3792!39.6141!40.2618!40.3258!39.8843!39.1853!39.7495!40.4558!"
                          "40.3394!39.8532!39.0393!39.98!40.6364!40.2644!39.6872!39.7425!40.3041!40.7697!40.1002!"
                          "39.5175!39.7526!40.1783!40.8271!39.8549!39.3794!39.8527!40.3357!")
        << QStringLiteral("0.0001326472");
    // Mean and spread draws of 1 and 999 bound the data: the rows show mean 20.0 and spread 0.2 at
    // k = 1, and 60.0 and 1.2 at k = 999.
    QTest::newRow("mean 20.0 and spread 0.2 at the low ends")
        << biasQuestion(5, 1, 1, sample(5), 700, 999) << estimatedBias("20.2")
        << QStringLiteral("1!Data!5!20.4292!20.0803!19.7517!19.8456!20.1047!") << QStringLiteral("-0.1577");
    QTest::newRow("mean 60.0 and spread 1.2 at the high ends")
        << biasQuestion(5, 999, 999, sample(5), 700, 999) << estimatedBias("60.6")
        << QStringLiteral("1!Data!5!62.5751!60.4816!58.5102!59.0739!60.6283!") << QStringLiteral("-0.3462");
    // With the mean near 40, reference draws 999 and 1 give 40.998 and 39.002. The bias is then
    // -0.8922 or 1.1038, and the stored text keeps the minus sign.
    QTest::newRow("reference far above: negative bias keeps its sign") << biasQuestion(5, 500, 300, sample(5), 999,
        999) << estimatedBias("40.998") << kFive << QStringLiteral("-0.8922");
    QTest::newRow("reference far below: positive bias")
        << biasQuestion(5, 500, 300, sample(5), 1, 999) << estimatedBias("39.002") << kFive << QStringLiteral("1.1038");
    // The significance of a negative bias is expected from the size of t, 0.0195 rather than a
    // tail above one half.
    QTest::newRow("negative bias: significance from its size") << biasQuestion(5, 500, 300, sample(5), 999,
        1) << significance("40.998") << kFive << QStringLiteral("0.01946436");
    // Symmetric data with reference draw 500 put the mean on the reference 40, so t is 0 and the
    // one-sided tail is exactly 0.5.
    QTest::newRow("bias 0: t = 0 and significance 0.5")
        << biasQuestion(5, 500, 300, symmetricSample(), 500, 1) << significance("40")
        << QStringLiteral("1!Data!5!40.572!39.428!40.5054!39.4946!40!") << QStringLiteral("0.5");
    QTest::newRow("bias 0 as estimated bias")
        << biasQuestion(5, 500, 300, symmetricSample(), 500, 999) << estimatedBias("40")
        << QStringLiteral("1!Data!5!40.572!39.428!40.5054!39.4946!40!") << QStringLiteral("0");
}

void TestMeasurementAssurance::msa_Bias()
{
    // Checks each row of msa_Bias_data against MSA_Bias under the tag and the MSA_Bias
    // subcategory.
    harness::checkScripted(Measurement_Assurance::MSA_Bias, kTag, QStringLiteral("MSA_Bias"));
}

// A sample whose values all read the same has no t: it is drawn again, and a
// sample that never spreads still ends in a finite answer.
void TestMeasurementAssurance::biasSampleWithoutSpread()
{
    Script flat; // u2 = 250 puts every value on the mean
    for (int i = 0; i < 5; ++i)
        flat << u(368, "u1") << u(250, "u2");

    // The flat sample comes first and the symmetric one follows. The expected data and answer are
    // those of symmetricSample, so the flat draw is the one rejected.
    Script once = biasQuestion(5, 500, 300, flat + symmetricSample(), 500, 1);
    harness::setStaleFields();
    QVERIFY(harness::runScripted(once, Measurement_Assurance::MSA_Bias));
    QCOMPARE(questions::current().File1, QStringLiteral("1!Data!5!40.572!39.428!40.5054!39.4946!40!"));
    QCOMPARE(questions::current().answerSt, QStringLiteral("0.5"));

    Script never;
    // kMaxRedraws flat samples in a row use up every redraw.
    for (int i = 0; i < questions::kMaxRedraws; ++i)
        never << flat;
    harness::setStaleFields();
    QVERIFY(harness::runScripted(biasQuestion(5, 500, 300, never, 500, 999), Measurement_Assurance::MSA_Bias));
    // After the last redraw the fifth value is 40.0001 rather than 40, which gives a nonzero
    // spread. The bias of 0.00002 is stored as 0.
    QCOMPARE(questions::current().File1, QStringLiteral("1!Data!5!40!40!40!40!40.0001!"));
    QCOMPARE(questions::current().answerSt, QStringLiteral("0"));
}

void TestMeasurementAssurance::msa_Linearity_data()
{
    harness::addScriptedColumns();
    // The reference table is a second data list, checked in its own column after the shared ones.
    QTest::addColumn<QString>("file2");

    // R1 = 10 followed by alternating steps gives the references 10, 18, 30, 38, ..., 78.
    QTest::newRow("8 parts of 2 trials, steps of 8 and 12")
        << linearityStudy(8, 2, 10, 500, alternatingSteps, variedErrors) << kLinearity
        << QStringLiteral("3!Part!Trial!Measurement!16!16!16!1!1!2!2!3!3!4!4!5!5!6!6!7!7!8!8!"
                          "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
                          "14.78!14.17!26.16!26.55!43.34!43.73!54.72!55.11!72.89!72.28!84.27!83.66!101.45!101.84!"
                          "112.83!113.22!")
        << QStringLiteral("0.4487112")
        << QStringLiteral("2!Part!Reference Value!8!8!1!2!3!4!5!6!7!8!10!18!30!38!50!58!70!78!");
    // With no gauge error the readings carry only the slope, so the linearity equals the slope
    // factor, 0.2 at k = 1.
    QTest::newRow("slope factor 0.2 from k=1, no gauge error")
        << linearityStudy(8, 2, 8, 1, alternatingSteps, noErrors) << kLinearity
        << QStringLiteral("3!Part!Trial!Measurement!16!16!16!1!1!2!2!3!3!4!4!5!5!6!6!7!7!8!8!"
                          "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
                          "9.6!9.6!19.2!19.2!33.6!33.6!43.2!43.2!57.6!57.6!67.2!67.2!81.6!81.6!91.2!91.2!")
        << QStringLiteral("0.2")
        << QStringLiteral("2!Part!Reference Value!8!8!1!2!3!4!5!6!7!8!8!16!28!36!48!56!68!76!");
    // The other end of the slope range, 0.7 at k = 999, with R1 at the top of its range.
    QTest::newRow("slope factor 0.7 from k=999, no gauge error")
        << linearityStudy(8, 2, 12, 999, alternatingSteps, noErrors) << kLinearity
        << QStringLiteral("3!Part!Trial!Measurement!16!16!16!1!1!2!2!3!3!4!4!5!5!6!6!7!7!8!8!"
                          "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
                          "20.4!20.4!34!34!54.4!54.4!68!68!88.4!88.4!102!102!122.4!122.4!136!136!")
        << QStringLiteral("0.7")
        << QStringLiteral("2!Part!Reference Value!8!8!1!2!3!4!5!6!7!8!12!20!32!40!52!60!72!80!");
}

void TestMeasurementAssurance::msa_Linearity()
{
    QFETCH(QString, file2);
    harness::checkScripted(Measurement_Assurance::MSA_Linearity, kTag, QStringLiteral("MSA_Linearity"), file2);
    // The checks on shared state are only meaningful once the generator check has passed for this
    // row.
    if (QTest::currentTestFailed())
        return;
    // The regression ran in the shared variables and leaves them set.
    QCOMPARE(Utility::n, qint64(8));
    QCOMPARE(Utility::PROB, 0.05);
    // All three rows use 8 parts, so the regression ran on 8 points.
    QCOMPARE(Utility::x.size(), std::size_t(8));
}

void TestMeasurementAssurance::linearityLayout_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("trials");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("answer");
    QTest::newRow("18 parts of 10 trials, steps of 12")
        << linearityStudy(18, 10, 12, 999, longSteps, variedErrors) << 18 << 10 << 12 << QStringLiteral("0.6999771");
    QTest::newRow("18 parts of 10 trials, steps of 8")
        << linearityStudy(18, 10, 8, 1, shortSteps, variedErrors) << 18 << 10 << 8 << QStringLiteral("0.1999671");
}

// The largest study: 180 rows, the Part column 1 ten times, 2 ten times, ...,
// the Trial column 1 to 10 for every part, references rising by the step.
void TestMeasurementAssurance::linearityLayout()
{
    QFETCH(Script, script);
    QFETCH(int, parts);
    QFETCH(int, trials);
    QFETCH(int, step);
    QFETCH(QString, answer);

    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Measurement_Assurance::MSA_Linearity));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.answerSt, answer);
    // The first rows list part 1 ten times, once per trial, before part 2 starts.
    QVERIFY(q.File1.startsWith(QStringLiteral("3!Part!Trial!Measurement!180!180!180!1!1!1!1!1!1!1!1!1!1!2!2!")));
    QVERIFY(q.File1.endsWith(QLatin1Char('!')));
    QVERIFY(q.File2.endsWith(QLatin1Char('!')));
    const DataList::Table m = DataList::decode(q.File1);
    const DataList::Table r = DataList::decode(q.File2);
    // Decoding and then encoding must give back the exact text, so neither list loses or reformats
    // a field.
    QCOMPARE(DataList::encode(m), q.File1);
    QCOMPARE(DataList::encode(r), q.File2);
    QCOMPARE(m.size(), 3);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].heading, QStringLiteral("Part"));
    QCOMPARE(r[1].heading, QStringLiteral("Reference Value"));
    QCOMPARE(m[2].values.size(), parts * trials);
    // With 10 trials, row 13 is part 2 (13 / 10 + 1) and trial 4 (13 % 10 + 1).
    for (int row = 0; row < parts * trials; ++row) {
        QCOMPARE(m[0].values[row], QString::number(row / trials + 1));
        QCOMPARE(m[1].values[row], QString::number(row % trials + 1));
    }
    QCOMPARE(r[1].values.size(), parts);
    // Starts at 1 because each reference is compared with the one before it; part numbers run from
    // 1 at index 0.
    for (int p = 1; p < parts; ++p) {
        QCOMPARE(r[0].values[p], QString::number(p + 1));
        QCOMPARE(r[1].values[p].toInt() - r[1].values[p - 1].toInt(), step);
    }
}

void TestMeasurementAssurance::msa_RR_data()
{
    harness::addScriptedColumns();
    // Study fields in order: s_e 500, s_a 500, 2 trials, 2 appraisers, 8 parts, level 500. The
    // four choice rows share this data and differ only in the last draw.
    const Study small{500, 500, 2, 2, 8, 500};
    // Choices 329 and 330 sit on either side of the first boundary, and 669 and 670 on either side
    // of the second; the appraiser share 0.1543 is expected at both ends of its band.
    QTest::newRow("choice 0.329 equipment")
        << rrStudy(small, kVariedDrift, 389, 211, 329) << kEquipment << kSmallStudy << QStringLiteral("0.0239");
    QTest::newRow("choice 0.33 appraiser")
        << rrStudy(small, kVariedDrift, 389, 211, 330) << kAppraiser << kSmallStudy << QStringLiteral("0.1543");
    QTest::newRow("choice 0.669 appraiser")
        << rrStudy(small, kVariedDrift, 389, 211, 669) << kAppraiser << kSmallStudy << QStringLiteral("0.1543");
    QTest::newRow("choice 0.67 interaction")
        << rrStudy(small, kVariedDrift, 389, 211, 670) << kInteraction << kSmallStudy << QStringLiteral("0.1101");

    // Every appraiser adds the same drift: no interaction beyond the noise.
    const Study even{500, 1, 2, 2, 8, 500};
    // An appraiser spread at k = 1 and one fixed drift for every cell leave the interaction mean
    // square below the error one. The negative component is then expected as a share of 0.
    QTest::newRow("MS_PO below MS_E: interaction share 0")
        << rrStudy(even, 1, 3, 9, 999) << kInteraction
        << QStringLiteral("4!Part!Appraiser!Trial!Measurement!32!32!32!32!"
                          "1!1!1!1!2!2!2!2!3!3!3!3!4!4!4!4!5!5!5!5!6!6!6!6!7!7!7!7!8!8!8!8!"
                          "1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!"
                          "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
                          "10.6!10.556!10.646!10.631!12.709!12.697!12.796!12.784!10.463!10.452!10.55!10.538!12.617!12."
                          "604!12.702!12.688!"
                          "10.366!10.352!10.449!10.435!12.512!12.497!12.594!12.58!10.256!10.242!10.339!10.325!12.402!"
                          "12.389!12.486!12.473!")
        << QStringLiteral("0");
    // With mb at 107 the noise changes so that the appraiser mean square falls below the
    // interaction one, and the appraiser share is expected as 0.
    QTest::newRow("MS_O below MS_PO: appraiser share 0")
        << rrStudy(even, 1, 3, 107, 500) << kAppraiser
        << QStringLiteral("4!Part!Appraiser!Trial!Measurement!32!32!32!32!"
                          "1!1!1!1!2!2!2!2!3!3!3!3!4!4!4!4!5!5!5!5!6!6!6!6!7!7!7!7!8!8!8!8!"
                          "1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!1!1!2!2!"
                          "1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!1!2!"
                          "10.6!10.476!10.378!10.156!12.101!12.085!12.312!12.505!10.382!10.482!10.567!10.43!12.334!12."
                          "179!12.233!12.296!"
                          "10.14!10.316!10.549!10.567!12.564!12.402!12.354!12.266!9.978!10.095!10.37!10.507!12.651!12."
                          "597!12.572!12.415!")
        << QStringLiteral("0");
}

void TestMeasurementAssurance::msa_RR()
{
    harness::checkScripted(Measurement_Assurance::MSA_RR, kTag, QStringLiteral("MSA_RR"));
}

void TestMeasurementAssurance::rrLayout_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("appraisers");
    QTest::addColumn<int>("trials");
    QTest::addColumn<QString>("lastMeasurement");
    // Every draw at 999 gives the largest study, 16 × 4 × 4 = 256 rows, with the highest values;
    // the last measurement is 5998.578.
    QTest::newRow("16 parts, 4 appraisers, 4 trials, the highest drift")
        << rrStudy(Study{999, 999, 4, 4, 16, 999}, 999, 389, 211, 1) << 16 << 4 << 4 << QStringLiteral("5998.578");
    // A middle layout of 3 appraisers and 3 trials, with the lowest spreads and level.
    QTest::newRow("8 parts, 3 appraisers, 3 trials")
        << rrStudy(Study{1, 1, 3, 3, 8, 1}, kVariedDrift, 389, 211, 1) << 8 << 3 << 3 << QStringLiteral("28.711");
}

// Rows run part by part, appraiser by appraiser, trial by trial; 1 + 4 + 4 +
// 4N fields; every measurement keeps its three decimals however far the
// level drifts.
void TestMeasurementAssurance::rrLayout()
{
    QFETCH(Script, script);
    QFETCH(int, parts);
    QFETCH(int, appraisers);
    QFETCH(int, trials);
    QFETCH(QString, lastMeasurement);

    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Measurement_Assurance::MSA_RR));
    const CurrentQuestion& q = questions::current();
    const int N = parts * appraisers * trials;
    // One field for the column count, four headings, four row counts and N values per column: 1 +
    // 4 + 4 + 4N separators, which is 1033 for 256 rows.
    QCOMPARE(q.File1.count(QLatin1Char('!')), 1 + 4 + 4 + 4 * N);
    const DataList::Table t = DataList::decode(q.File1);
    QCOMPARE(DataList::encode(t), q.File1);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t[0].heading, QStringLiteral("Part"));
    QCOMPARE(t[1].heading, QStringLiteral("Appraiser"));
    QCOMPARE(t[2].heading, QStringLiteral("Trial"));
    QCOMPARE(t[3].heading, QStringLiteral("Measurement"));
    for (int i = 1; i <= parts; ++i)
        for (int j = 1; j <= appraisers; ++j)
            for (int k = 1; k <= trials; ++k) {
                // Row of part i, appraiser j, trial k: with 4 appraisers and 4 trials, part 2,
                // appraiser 3, trial 1 is row (1 × 4 + 2) × 4 + 0 = 24.
                const int row = ((i - 1) * appraisers + (j - 1)) * trials + k - 1;
                QCOMPARE(t[0].values[row], QString::number(i));
                QCOMPARE(t[1].values[row], QString::number(j));
                QCOMPARE(t[2].values[row], QString::number(k));
            }
    QCOMPARE(t[3].values.last(), lastMeasurement);
    // Digits with at most three decimals. The pattern admits no sign or exponent, so every
    // measurement must print as a plain non-negative number.
    static const QRegularExpression threeDecimals(QStringLiteral("^[0-9]+(\\.[0-9]{1,3})?$"));
    for (const QString& v : t[3].values)
        QVERIFY2(threeDecimals.match(v).hasMatch(), qPrintable(v));
}

QTEST_GUILESS_MAIN(TestMeasurementAssurance)
#include "tst_measurement_assurance.moc"
