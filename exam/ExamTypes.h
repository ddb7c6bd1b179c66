#pragma once
// The 25 exam types: identifier, title and everything an exam type decides
// (Part 1 profile, multiple-choice draws, Part 2 set, parts sat); the time
// allowed is the exam timer's (ExamTimerRules::timeAllowed). Each user tests
// the exam type in its own way (exact, equality or prefix), and identifiers
// that differ only in letter case fall differently through those tests, so
// every rule below names the test it uses.

#include <QList>
#include <QString>

#include <array>

namespace ExamTypes {

struct ExamType {
    QString identifier;
    QString title;
};

// The table, in its order.
const QList<ExamType>& all();
// The title of an identifier (exact spelling); empty for any other text.
QString titleOf(const QString& identifier);
// Writes App.Exam_Type and App.examTypeTitle from one row. An identifier
// that is not one of the 25 (exact spelling) is refused: false, nothing
// written.
bool setExamType(const QString& identifier);

// The three tests. exact: letter case significant; equal: the whole text,
// ignoring case; prefix: the first id.size() characters, ignoring case.
bool exact(const QString& examType, const QString& id);
bool equal(const QString& examType, const QString& id);
bool prefix(const QString& examType, const QString& id);

// ---- Part 1 -----------------------------------------------------------------

inline constexpr int kPart1Loops = 28;

// When the client firm's notice window is shown before the questions are made.
enum class Notice {
    None,
    UnderWaitCursor, // shown while the wait cursor set by the build is still on
    WithPointer, // the standard pointer first, the wait cursor after
};

struct Part1Profile {
    enum class Kind {
        Empty, // no question at all; the cursor is left alone
        Generated, // the multiple-choice draw, then the 28 loops
        SME, // draws from named bank tables only
    };
    Kind kind = Kind::Empty;
    Notice notice = Notice::None;
    std::array<int, kPart1Loops> counts{}; // questions per loop, loops 1..28 at 0..27
    int multipleChoice = 0;
    // SME types: (count, bank table) per draw, in order.
    QList<std::pair<int, QString>> smeDraws;

    int generated() const;
};

// Exact and equality tests in the order the builder makes them; the first
// that holds decides.
Part1Profile part1Profile(const QString& examType);

// ---- multiple-choice draws ---------------------------------------------------

// How a drawn row gets its recno, and what happens to App.RecNo.
enum class RowNumbering {
    SetToPosition, // App.RecNo = p; recno = App.RecNo
    NextRecNo, // App.RecNo += 1; recno = App.RecNo
    PositionOnly, // recno = p; App.RecNo untouched
    AddPosition, // App.RecNo += p; recno = App.RecNo
};

// One pass: a bank table (only its GBonly = 'y' rows, or all), the positions
// first .. first + count - 1 of its shuffled rows, and the numbering.
struct DrawPass {
    QString table;
    bool gbOnly = false;
    int first = 0;
    int count = 0;
    RowNumbering numbering = RowNumbering::PositionOnly;

    // Rows the selection must hold for the positions taken.
    int rowsNeeded() const { return count > 0 ? first + count : 0; }
};

// The passes of the multiple-choice draw for an exam type and the count
// its caller passes (exact tests, but GB rows of Lean by equality with
// VLQleanGB). No pass for a type outside the four groups.
QList<DrawPass> multipleChoicePasses(const QString& examType, int count);
// The one pass of a draw from a named table (SME types).
DrawPass smePass(const QString& table, int count);
// LeanYB draws only with exactly this count.
inline constexpr int kLeanYBCount = 10;

// ---- Part 2 -----------------------------------------------------------------

inline constexpr int kPart2Loops = 9;

struct Part2Set {
    std::array<int, kPart2Loops> counts{};
    int questions() const;
};

// Exact tests. Loops: PVquestions, DPMOquestions, DOE1, DOE2, pmQuestions,
// VSMquestion, SimulationQuestion, RobustnessQuestion, ToleranceQuestion.
Part2Set part2Set(const QString& examType);
// A candidate can come back for Part 2 only to an exam type with a set.
bool hasPart2(const QString& examType);

// ---- parts ---------------------------------------------------------------------

// No Part 2: the results code follows Part 1 (equality, and "KDH_SME" prefix).
bool isPart1Only(const QString& examType);
// No Part 1: the build opens the Applications group (equality).
bool isPart2Only(const QString& examType);

} // namespace ExamTypes
