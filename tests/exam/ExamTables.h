#pragma once
// The exam-type tables as the tests expect them, written out once: the Part 1
// profiles, the question type each loop stores, and the Part 2 sets.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace examtables {

// Questions per Part 1 loop, from loop 1.
inline const QList<int> kNoBS{0, 0, 0, 3, 3, 1, 1, 1, 1, 2, 0, 0, 0, 5, 0, 0, 2, 2, 1, 3, 2, 2, 1, 0, 0, 5, 0, 0};
inline const QList<int> kLean{0, 0, 0, 2, 1, 1, 1, 0, 1, 1, 0, 0, 0, 2, 4, 3, 1, 1, 1, 2, 1, 1, 0, 0, 0, 2, 0, 0};
inline const QList<int> kKdhDmaic{0, 0, 0, 3, 3, 2, 2, 2, 0, 0, 0, 0, 0, 3, 0, 2, 2, 2, 1, 4, 2, 2, 1, 0, 0, 4, 0, 0};
inline const QList<int> kDmaic{0, 0, 0, 2, 2, 1, 1, 1, 1, 2, 0, 0, 0, 3, 0, 0, 1, 1, 1, 3, 1, 1, 1, 0, 0, 3, 0, 0};
inline const QList<int> kLeanYB{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0};
inline const QList<int> kDmaicYB{2, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0, 0};
inline const QList<int> kDfss{0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 2, 1, 2, 0, 0, 0, 1};
inline const QList<int> kKdhDfss{0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 1, 1, 0, 2, 1, 1, 1, 3, 0, 2, 0, 0};
inline const QList<int> kKdhDfssGB{0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline const QList<int> kKdhLeanGB{2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 2, 2, 0, 0};
inline const QList<int> kNone(kNoBS.size(), 0);

// Part 2 questions per loop: PVquestions, DPMOquestions, DOE1, DOE2,
// pmQuestions, VSMquestion, SimulationQuestion, RobustnessQuestion,
// ToleranceQuestion.
inline const QList<int> kDmaicSet{3, 1, 0, 1, 1, 0, 0, 0, 0};
inline const QList<int> kLeanSet{3, 0, 0, 1, 1, 1, 0, 0, 0};
inline const QList<int> kDfssSet{3, 0, 1, 1, 1, 0, 0, 1, 1};
inline const QList<int> kKdhDfssSet{0, 0, 0, 1, 0, 0, 1, 1, 0};
inline const QList<int> kKdhDfssGBSet{0, 0, 0, 0, 0, 0, 1, 1, 0};
inline const QList<int> kNoSet(kDmaicSet.size(), 0);

// What one exam type's Part 1 and Part 2 are made of.
struct Expected {
    QString type;
    QList<int> part1;
    // Multiple-choice rows: (bank table, GB rows only, count) per pass.
    struct Pass {
        QString table;
        bool gbOnly;
        int count;
    };
    QList<Pass> draws;
    bool sme = false; // the draws are from named tables (question type = table)
    QList<int> part2;
};

// The rows of the whole build of every exam type and a few spellings that
// only some of the tests match.
inline QList<Expected> everyBuild()
{
    using P = Expected::Pass;
    QList<Expected> e{
        {"VLQnoBS", kNoBS, {}, false, kDmaicSet},
        {"VLQlean", kLean, {P{"Lean", false, 5}, P{"DMAIC", false, 5}}, false, kLeanSet},
        {"VLQleanGB", kLean, {P{"Lean", true, 5}, P{"DMAIC", false, 5}}, false, kNoSet},
        {"VLQleanPart2", kNone, {}, false, kLeanSet},
        {"VLQleanU", kLean, {P{"Lean", false, 5}, P{"DMAIC", false, 5}}, false, kLeanSet},
        {"TWclassPart2", kNone, {}, false, kLeanSet},
        {"KDHDMAIC", kKdhDmaic, {P{"LeanKDH", false, 65}}, false, kNoSet},
        {"VLQdmaic", kDmaic, {P{"DMAIC", false, 10}}, false, kDmaicSet},
        {"VLQdmaicGB", kDmaic, {P{"DMAIC", true, 10}}, false, kNoSet},
        {"VLQdmaicPart2", kNone, {}, false, kDmaicSet},
        {"LeanYB", kLeanYB, {P{"LeanYellow", false, 4}, P{"DMAIC", true, 6}}, false, kNoSet},
        {"dmaicYB", kDmaicYB, {P{"DMAIC", true, 14}}, false, kNoSet},
        {"DfSSbb", kDfss, {P{"DfSS", false, 10}}, false, kDfssSet},
        {"KDHdfss", kKdhDfss, {P{"DfSS", false, 8}}, false, kKdhDfssSet},
        {"KDHdfssGB", kKdhDfssGB, {P{"DfSS", false, 10}}, false, kKdhDfssGBSet},
        {"DfSSgb", kDfss, {P{"DfSS", false, 10}}, false, kNoSet},
        {"DfSSpart2", kNone, {}, false, kDfssSet},
        {"KDHleanGB", kKdhLeanGB, {P{"LeanKDH", true, 35}}, false, kNoSet},
        {"KDH_SME3", kNone, {P{"LeanSPS", false, 10}, P{"VisualManagement", false, 20}}, true, kNoSet},
        {"KDH_SME4", kNone, {P{"LeanSPS", false, 10}, P{"Maintenance", false, 20}}, true, kNoSet},
        {"KDH_SME5", kNone, {P{"LeanSPS", false, 10}, P{"DefinedWork", false, 20}}, true, kNoSet},
        {"KDH_SME6", kNone, {P{"LeanSPS", false, 10}, P{"ProblemSolving", false, 20}}, true, kNoSet},
        {"KDH_SME7", kNone, {P{"LeanSPS", false, 10}, P{"Resetting", false, 20}}, true, kNoSet},
        {"KDH_SME8", kNone, {P{"LeanSPS", false, 10}, P{"VSM", false, 20}}, true, kNoSet},
        {"KDH_SMEv", kNone, {P{"wFMEA", false, 10}}, true, kNoSet},
        // Equality tests take these; exact tests do not.
        {"vlqnobs", kNoBS, {}, false, kNoSet},
        {"kdhdmaic", kKdhDmaic, {}, false, kNoSet},
        {"kdh_smev", kNone, {P{"wFMEA", false, 10}}, true, kNoSet},
        {"vlqdmaic", kNone, {}, false, kNoSet},
        {"dfsspart2", kNone, {}, false, kNoSet},
        {"DMAIC", kNone, {}, false, kNoSet},
    };
    return e;
}

// The question type a Part 1 loop stores (loops 6, 7, 9 and 10 store
// "Distributions" for the exam types beginning "VLQlean").
inline QString part1Type(int loop, bool distributions)
{
    static const QStringList t{"Normal", "Normal", "BasicStat", "ANOVA", "ANOVA", "Continuous", "Continuous",
        "Continuous", "Discrete", "Discrete", "YellowDPO", "LDPMO", "YellowDPU", "Hypothesis Testing", "Inventory",
        "LeanMetrics", "Measurement_Assurance", "Measurement_Assurance", "Measurement_Assurance", "ProcessCap",
        "Regression", "Regression", "Regression", "Reliability", "YellowSIGlevel", "SPC", "YellowBasic", "COMRNvar"};
    if (distributions && loop >= 6 && loop <= 10 && loop != 8)
        return QStringLiteral("Distributions");
    return t[loop - 1];
}

inline const QStringList kPart2Types{
    "Finance", "LDPMO", "DOE1", "DOE2", "PM", "Lean", "COMRNvar", "Robust", "Tolerance"};

// Question types whose question is a whole template, stored unwrapped.
inline const QStringList kTemplateTypes{"COMRNvar", "Robust", "Tolerance"};

inline QMap<QString, int> part1Types(const Expected& e)
{
    QMap<QString, int> m;
    const bool distributions = e.type.left(7).compare(QLatin1String("VLQlean"), Qt::CaseInsensitive) == 0;
    for (int loop = 1; loop <= e.part1.size(); ++loop)
        if (e.part1[loop - 1] > 0)
            m[part1Type(loop, distributions)] += e.part1[loop - 1];
    for (const Expected::Pass& p : e.draws)
        m[e.sme ? p.table : QStringLiteral("BS")] += p.count;
    return m;
}

inline QMap<QString, int> part2Types(const Expected& e)
{
    QMap<QString, int> m;
    for (int loop = 0; loop < e.part2.size(); ++loop)
        if (e.part2[loop] > 0)
            m[kPart2Types[loop]] += e.part2[loop];
    return m;
}

// The row of everyBuild() for one spelling.
inline Expected expectedOf(const QString& type)
{
    for (const Expected& e : everyBuild())
        if (e.type == type)
            return e;
    qFatal("no expected build of %s", qPrintable(type));
}

inline int sum(const QList<int>& counts)
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

// Rows of the whole build: Part1's drawn rows, then its generated ones, and
// Part2's.
inline int drawnRows(const Expected& e)
{
    int n = 0;
    for (const Expected::Pass& p : e.draws)
        n += p.count;
    return n;
}
inline int generatedRows(const Expected& e) { return sum(e.part1); }
inline int part2Rows(const Expected& e) { return sum(e.part2); }

// The simple regression, the one loop whose generator is called again until
// its data serve; a new loop goes after the last, so this number stays.
inline constexpr int kSimpleRegressionLoop = 22;

// Generated questions of the loops before `loop`.
inline int generatedBefore(const Expected& e, int loop) { return sum(e.part1.mid(0, loop - 1)); }

} // namespace examtables
