/*
 * Maps exam-type identifiers to their titles and to the build recipe for each type. part1Profile
 * turns an identifier into a Part1Profile: per-loop question counts from the tables below, a
 * multiple-choice count and a notice mode, or bank-table SME draws. multipleChoicePasses and
 * smePass turn that into DrawPass entries, which the builder's draw reads, and part2Set gives the
 * per-loop Part 2 counts. Identifiers are compared in three ways (exact, case-insensitive, and
 * case-insensitive prefix), and each function uses its own mix, so a type spelled in another case
 * can match one function and not another.
 */
#include "exam/ExamTypes.h"

#include "app/App.h"

#include <cmath>
#include <initializer_list>

namespace ExamTypes {

const QList<ExamType>& all()
{
    // The identifiers here are unique, but several share a title, so a title does not lead back to
    // one type.
    static const QList<ExamType> t{
        {QStringLiteral("VLQnoBS"), QStringLiteral("VLQ Six Sigma Exam")},
        {QStringLiteral("VLQlean"), QStringLiteral("VLQ Lean Six Sigma Exam")},
        {QStringLiteral("VLQleanGB"), QStringLiteral("VLQ Lean Six Sigma Green Belt Exam")},
        {QStringLiteral("VLQleanPart2"), QStringLiteral("VLQ Lean Six Sigma Exam")},
        {QStringLiteral("VLQleanU"), QStringLiteral("VLQ Lean Six Sigma Exam")},
        {QStringLiteral("TWclassPart2"), QStringLiteral("Tarnwell Six Sigma Final Exam")},
        {QStringLiteral("KDHDMAIC"), QStringLiteral("KDH Lean Six Sigma BB Exam")},
        {QStringLiteral("VLQdmaic"), QStringLiteral("VLQ Six Sigma Exam")},
        {QStringLiteral("VLQdmaicGB"), QStringLiteral("VLQ Six Sigma Green Belt Exam")},
        {QStringLiteral("VLQdmaicPart2"), QStringLiteral("VLQ Six Sigma Exam")},
        {QStringLiteral("LeanYB"), QStringLiteral("VLQ Lean Six Sigma Yellow Belt Exam")},
        {QStringLiteral("dmaicYB"), QStringLiteral("VLQ Six Sigma Yellow Belt Exam")},
        {QStringLiteral("DfSSbb"), QStringLiteral("VLQ Design for Six Sigma Exam")},
        {QStringLiteral("KDHdfss"), QStringLiteral("KDH Design for Six Sigma Exam")},
        {QStringLiteral("KDHdfssGB"), QStringLiteral("KDH Design for Six Sigma Green belt Exam")},
        {QStringLiteral("DfSSgb"), QStringLiteral("VLQ Design for Six Sigma Green Belt Exam")},
        {QStringLiteral("DfSSpart2"), QStringLiteral("VLQ Design for Six Sigma Exam")},
        {QStringLiteral("KDHleanGB"), QStringLiteral("KDH Lean Six Sigma Green Belt Exam")},
        {QStringLiteral("KDH_SME3"), QStringLiteral("KDH SME Exam - Visual Management")},
        {QStringLiteral("KDH_SME4"), QStringLiteral("KDH SME Exam - Maintenance")},
        {QStringLiteral("KDH_SME5"), QStringLiteral("KDH SME Exam - Defined Work")},
        {QStringLiteral("KDH_SME6"), QStringLiteral("KDH SME Exam - Problem Solving")},
        {QStringLiteral("KDH_SME7"), QStringLiteral("KDH SME Exam - Resetting")},
        {QStringLiteral("KDH_SME8"), QStringLiteral("KDH SME Exam - VSM")},
        {QStringLiteral("KDH_SMEv"), QStringLiteral("KDH wFMEA Exam - wFMEA")},
    };
    return t;
}

// Uses an exact match; an unknown identifier gives an empty title.
QString titleOf(const QString& identifier)
{
    for (const ExamType& t : all())
        if (t.identifier == identifier)
            return t.title;
    return {};
}

// Only a listed identifier, in exactly this case, changes App. Otherwise both fields stay as they
// were and the answer is false.
bool setExamType(const QString& identifier)
{
    for (const ExamType& t : all()) {
        if (t.identifier == identifier) {
            App.Exam_Type = t.identifier;
            App.examTypeTitle = t.title;
            return true;
        }
    }
    return false;
}

bool exact(const QString& examType, const QString& id) { return examType == id; }

bool equal(const QString& examType, const QString& id) { return examType.compare(id, Qt::CaseInsensitive) == 0; }

// Compares the first id.size() characters, ignoring case. For example, "LeanYB" against "lean"
// matches, while "Le" against "Lean" compares whole and fails.
bool prefix(const QString& examType, const QString& id)
{
    return QStringView(examType).left(id.size()).compare(id, Qt::CaseInsensitive) == 0;
}

namespace {

bool exactAny(const QString& examType, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        if (exact(examType, QLatin1String(id)))
            return true;
    return false;
}

bool equalAny(const QString& examType, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        if (equal(examType, QLatin1String(id)))
            return true;
    return false;
}

using Counts = std::array<int, kPart1Loops>;

// Questions per loop. Loops 6 to 10 each pick their generator by a draw.
// clang-format off
//                                1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28
constexpr Counts kVLQnoBS{        0, 0, 0, 3, 3, 1, 1, 1, 1, 2, 0, 0, 0, 5, 0, 0, 2, 2, 1, 3, 2, 2, 1, 0, 0, 5, 0, 0};
constexpr Counts kVLQlean{        0, 0, 0, 2, 1, 1, 1, 0, 1, 1, 0, 0, 0, 2, 4, 3, 1, 1, 1, 2, 1, 1, 0, 0, 0, 2, 0, 0};
constexpr Counts kKDHDMAIC{       0, 0, 0, 3, 3, 2, 2, 2, 0, 0, 0, 0, 0, 3, 0, 2, 2, 2, 1, 4, 2, 2, 1, 0, 0, 4, 0, 0};
constexpr Counts kVLQdmaic{       0, 0, 0, 2, 2, 1, 1, 1, 1, 2, 0, 0, 0, 3, 0, 0, 1, 1, 1, 3, 1, 1, 1, 0, 0, 3, 0, 0};
// This row sums to 17 generated questions, from loops 11, 12, 13, 25 and 27.
constexpr Counts kLeanYB{         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0};
constexpr Counts kDmaicYB{        2, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0, 0};
constexpr Counts kDfSSbb{         0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 2, 1, 2, 0, 0, 0, 1};
constexpr Counts kKDHdfss{        0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 1, 1, 0, 2, 1, 1, 1, 3, 0, 2, 0, 0};
constexpr Counts kKDHdfssGB{      0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr Counts kKDHleanGB{      2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 2, 2, 0, 0};
// clang-format on

Part1Profile generated(const Counts& counts, int multipleChoice, Notice notice = Notice::None)
{
    // Builds a Generated profile from a count table; the notice defaults to none.
    Part1Profile p;
    p.kind = Part1Profile::Kind::Generated;
    p.notice = notice;
    p.counts = counts;
    p.multipleChoice = multipleChoice;
    return p;
}

} // namespace

// The total of the per-loop counts. For kVLQdmaic it is 25, on top of the 10 drawn questions that
// part1Profile pairs with it.
int Part1Profile::generated() const
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

Part1Profile part1Profile(const QString& examType)
{
    // Exact tests reject other cases while equal tests accept any case. For example, "LEANYB"
    // matches no branch and gets the default profile.
    if (exactAny(examType, {"VLQdmaicGB", "VLQdmaic"}))
        return generated(kVLQdmaic, 10);
    if (equal(examType, QLatin1String("VLQnoBS")))
        return generated(kVLQnoBS, 0);
    if (equal(examType, QLatin1String("KDHDMAIC")))
        return generated(kKDHDMAIC, 65, Notice::UnderWaitCursor);

    // Each of these SME types draws 10 rows from LeanSPS and then 20 from its own topic table. The
    // names must be bank tables, or MultipleChoiceSME fails the build.
    static const std::pair<const char*, const char*> sme[] = {
        {"KDH_SME3", "VisualManagement"},
        {"KDH_SME4", "Maintenance"},
        {"KDH_SME5", "DefinedWork"},
        {"KDH_SME6", "ProblemSolving"},
        {"KDH_SME7", "Resetting"},
        {"KDH_SME8", "VSM"},
    };
    for (const auto& [id, topic] : sme) {
        if (equal(examType, QLatin1String(id))) {
            Part1Profile p;
            p.kind = Part1Profile::Kind::SME;
            p.notice = Notice::WithPointer;
            p.smeDraws = {{10, QStringLiteral("LeanSPS")}, {20, QString::fromLatin1(topic)}};
            return p;
        }
    }
    // This SME type draws only once, 10 rows from wFMEA.
    if (equal(examType, QLatin1String("KDH_SMEv"))) {
        Part1Profile p;
        p.kind = Part1Profile::Kind::SME;
        p.notice = Notice::WithPointer;
        p.smeDraws = {{10, QStringLiteral("wFMEA")}};
        return p;
    }

    if (equal(examType, QLatin1String("KDHleanGB")))
        return generated(kKDHleanGB, 35, Notice::WithPointer);
    if (exact(examType, QLatin1String("KDHdfssGB")))
        return generated(kKDHdfssGB, 10, Notice::WithPointer);
    if (exact(examType, QLatin1String("KDHdfss")))
        return generated(kKDHdfss, 8, Notice::WithPointer);
    if (exactAny(examType, {"DfSSbb", "DfSSgb"}))
        return generated(kDfSSbb, 10);
    if (exact(examType, QLatin1String("LeanYB")))
        return generated(kLeanYB, 10);
    if (exact(examType, QLatin1String("dmaicYB")))
        return generated(kDmaicYB, 14);
    if (exactAny(examType, {"VLQlean", "VLQleanGB", "VLQleanU"}))
        return generated(kVLQlean, 10);
    // A type that matches no branch gets the default-constructed profile.
    return {};
}

QList<DrawPass> multipleChoicePasses(const QString& examType, int count)
{
    using N = RowNumbering;
    // This type ignores count: its two passes are fixed at 4 and 6 rows.
    if (exact(examType, QLatin1String("LeanYB"))) {
        return {{QStringLiteral("LeanYellow"), false, 0, 4, N::SetToPosition},
            {QStringLiteral("DMAIC"), true, 0, 6, N::NextRecNo}};
    }
    if (exactAny(examType, {"VLQdmaic", "VLQdmaicGB", "dmaicYB"})) {
        // Only the plain dmaic type reads the whole DMAIC table; the GB and YB types read only
        // rows marked GBonly.
        const bool gb = !exact(examType, QLatin1String("VLQdmaic"));
        return {{QStringLiteral("DMAIC"), gb, 1, count, N::SetToPosition}};
    }
    if (exactAny(examType, {"VLQlean", "VLQleanGB", "VLQleanU"})) {
        // std::round takes halves away from zero, so count 10 gives 5 Lean and 5 DMAIC rows, and
        // count 7 gives 4 and 3. Both passes use NextRecNo, so recno keeps counting across them.
        const int half = int(std::round(double(count) / 2.0));
        return {{QStringLiteral("Lean"), equal(examType, QLatin1String("VLQleanGB")), 1, half, N::NextRecNo},
            {QStringLiteral("DMAIC"), false, 1, count - half, N::NextRecNo}};
    }
    // Two of these types draw from the lean bank table, with only the GB one filtered, and the
    // rest draw from DfSS. All of them number by position only, starting at 0.
    if (exactAny(examType, {"KDHDMAIC", "KDHdfss", "DfSSbb", "DfSSgb", "KDHdfssGB", "KDHleanGB"})) {
        if (exact(examType, QLatin1String("KDHleanGB")))
            return {{QStringLiteral("LeanKDH"), true, 0, count, N::PositionOnly}};
        if (exact(examType, QLatin1String("KDHDMAIC")))
            return {{QStringLiteral("LeanKDH"), false, 0, count, N::PositionOnly}};
        return {{QStringLiteral("DfSS"), false, 0, count, N::PositionOnly}};
    }
    return {};
}

// Positions start at 1 and add up into App.RecNo, which Create_Part1 sets back to 0 after the SME
// draws.
DrawPass smePass(const QString& table, int count) { return {table, false, 1, count, RowNumbering::AddPosition}; }

int Part2Set::questions() const
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

// Each set follows the PV to Tol columns, in part2Loops order. For example, DfSSbb runs 3 PV and
// one each of DOE1, DOE2, PM, Rob and Tol, 8 questions in all.
Part2Set part2Set(const QString& examType)
{
    //                 PV DPMO DOE1 DOE2 PM VSM Sim Rob Tol
    if (exactAny(examType, {"VLQdmaic", "VLQdmaicPart2", "VLQnoBS"}))
        return {{3, 1, 0, 1, 1, 0, 0, 0, 0}};
    if (exactAny(examType, {"TWclassPart2", "VLQleanU", "VLQleanPart2", "VLQlean"}))
        return {{3, 0, 0, 1, 1, 1, 0, 0, 0}};
    if (exact(examType, QLatin1String("KDHdfssGB")))
        return {{0, 0, 0, 0, 0, 0, 1, 1, 0}};
    if (exact(examType, QLatin1String("KDHdfss")))
        return {{0, 0, 0, 1, 0, 0, 1, 1, 0}};
    if (exactAny(examType, {"DfSSbb", "DfSSpart2"}))
        return {{3, 0, 1, 1, 1, 0, 0, 1, 1}};
    // Any other type, including the Part 1-only ones, gets a default Part2Set.
    return {};
}

// True when any Part 2 loop has a count; for example, false for LeanYB, which has no set.
bool hasPart2(const QString& examType) { return part2Set(examType).questions() > 0; }

// Case-insensitive, and any type starting with the SME prefix counts.
bool isPart1Only(const QString& examType)
{
    return equalAny(examType, {"VLQleanGB", "KDHDMAIC", "VLQdmaicGB", "LeanYB", "dmaicYB", "DfSSgb", "KDHleanGB"})
        || prefix(examType, QStringLiteral("KDH_SME"));
}

bool isPart2Only(const QString& examType)
{
    return equalAny(examType, {"VLQleanPart2", "TWclassPart2", "VLQdmaicPart2", "DfSSpart2"});
}

} // namespace ExamTypes
