#pragma once
// The exam code the examining body issues to the candidate: key=value pairs
// separated by ';' that give the program its exam type, whether this run
// builds a new exam or returns for Part 2 of the exam built in an earlier
// run, and the candidate's identifiers for the results.
//
//   type=VLQdmaic; part=1; st=ST-1; e1=4711; m=candidate@example.org; web=yes
//
// Keys ignore case and values are trimmed. Every key must be given once.

#include "app/ExamProgress.h"

#include <QString>

#include <array>

namespace ExamCode {

struct Code {
    QString type; // one of the exam-type identifiers, exact spelling
    int part = 1; // 1: a new exam; 2: the return for Part 2
    QString st; // App.CodeST
    QString e1; // App.code1
    QString m; // App.UserID
    QString web; // "yes" or "no": App.noWebResult
};

inline constexpr int kMaxValueLength = 64;

// Reads a code. On any fault answers false with the one message for the
// candidate in *message; *code is then untouched.
bool parse(const QString& text, Code* code, QString* message);

// The exam-code step of the start window. A code that does not parse, a
// return for Part 2 to an exam type without one, to a Part2 table without
// rows or to an exam of another type, or a database that does not open
// shows its message and changes nothing. Otherwise it stores the code's
// values in App, sets the exam type (Exam_Type), connects and has the exam
// built or Part 2 reopened. A return for Part 2 while Part 1 of the exam is
// not sat or not finished is refused: Part 1 comes first. A new exam over a
// part that was begun and not marked (Part 1 first when both were) is built
// only when the candidate chooses it; the other choice opens that part to be
// continued. A new exam over a marked Part 1 whose Part 2 is still to be sat,
// or over an exam whose every part is marked, is asked for as well, without
// the continue. A part counts as not finished when it was begun and not
// marked, or when its rows hold answers and no marks, whatever its progress
// row says (ExamProgress::standing). A part ended because the computer's
// clock was set back is not continued: a return for Part 2 to that exam is
// refused, and a new exam over it is asked for without the continue.
// Answers true when this run then has its exam; the exam-code group is
// disabled from then on.
bool enter(const QString& text);

// The start window's Exam_Type: App.Exam_Type and App.examTypeTitle from the
// code being entered. False when there is none.
bool Exam_Type();

// The run has its exam (built, or the return for Part 2 accepted).
bool settled();

// Forgets the code and the settled exam (tests).
void reset();

// ---- what a new exam would delete ------------------------------------------------

enum class Stake {
    Nothing, // nothing begun or marked: built without a question
    Unfinished, // a part begun and not marked, which can be continued
    Unrecorded, // answers in an unmarked part whose start was never recorded
    ClockAltered, // a part ended because the computer's clock was set back
    Part1Finished, // a marked Part 1 whose Part 2 is still to be sat
    ExamFinished, // every part of the exam marked
};

struct NewExamStake {
    Stake stake = Stake::Nothing;
    int part = 0; // the part the question names; 0 with nothing at stake
};

// What a new exam would delete, from the progress rows and where each part
// stands (Part 1, Part 2), and so what the candidate is asked first. Of two
// parts left unfinished Part 1 is named: Part 2 counts only once Part 1 is
// marked.
NewExamStake newExamStake(
    const ExamProgress::Progress& progress, const std::array<ExamProgress::Standing, 2>& standings);

// ---- messages --------------------------------------------------------------------

inline const QString kEmptyText = QStringLiteral("Please paste the exam code you were given into the field.");
// Each followed by what is wrong and a full stop.
inline const QString kInvalidText = QStringLiteral("The exam code is not valid: ");
// Followed by the exam type and " has no Part 2 to return to."
inline const QString kNoPart2TypeText = QStringLiteral("The exam type ");
// Followed by the support address and a full stop.
inline const QString kNoPart2RowsText
    = QStringLiteral("There is no Part 2 of an earlier exam on this computer to return to. Please contact VLQ at ");
// %1 the code's exam type, %2 the exam on the database, %3 the support address.
inline const QString kOtherExamText = QStringLiteral("This exam code is for the exam type %1, but the exam on this "
                                                     "computer is %2. Please check the code or contact VLQ at %3.");

// The question before a new exam deletes the answers of an unfinished part;
// %1 is the part's number.
inline const QString kUnfinishedQuestion
    = QStringLiteral("Do you want to continue the exam you began, or start a new exam?");
inline const QString kUnfinishedExplanation
    = QStringLiteral("Part %1 of your exam was begun on this computer and not finished. Continue takes you back to "
                     "your questions with the answers you gave and the time that is left. A new exam deletes those "
                     "answers.");
// The same when the code is for another exam type: that part cannot be continued.
inline const QString kOtherUnfinishedQuestion
    = QStringLiteral("Do you want to delete the unfinished exam on this computer and start a new exam?");
inline const QString kOtherUnfinishedExplanation
    = QStringLiteral("Part %1 of an exam of the type %2 was begun on this computer and not finished. A new exam "
                     "deletes its answers.");
// The same when the part's answers are stored but its start was never
// recorded: it cannot be continued.
inline const QString kUnrecordedUnfinishedExplanation
    = QStringLiteral("Part %1 of an exam was begun on this computer and not finished. A new exam deletes its "
                     "answers.");
// A return for Part 2 while Part 1 of the exam is not marked: no results code
// could count Part 1 then. Part 1 begun (or answered) and not finished:
inline const QString kPart1UnfinishedText
    = QStringLiteral("Part 1 of your exam on this computer is not finished. Please continue it first with your exam "
                     "code for Part 1 (with part=1), then return for Part 2 with this code.");
// Part 1 built and never begun:
inline const QString kPart1NotSatText
    = QStringLiteral("Part 1 of your exam on this computer has not been sat yet. Please sit it first with your exam "
                     "code for Part 1 (with part=1), then return for Part 2 with this code.");
// A return for Part 2 after it was marked; %1 the support address.
inline const QString kPart2MarkedText = QStringLiteral("Part 2 of your exam on this computer is finished and marked, "
                                                       "and it cannot be sat again. Please contact VLQ at %1.");
// The question before a new exam deletes a marked Part 1 whose Part 2 is
// still to be sat (asked with kOtherUnfinishedQuestion); %1 the exam type
// on the database when the code is for another.
inline const QString kPart1FinishedExplanation
    = QStringLiteral("Part 1 of your exam was finished on this computer. Part 2 is still to be sat: your exam code for "
                     "Part 2 (with part=2) takes you to it. A new exam deletes your Part 1 answers and marks.");
inline const QString kOtherPart1FinishedExplanation
    = QStringLiteral("Part 1 of an exam of the type %1 was finished on this computer. Its Part 2 is still to be sat, "
                     "with the exam code for Part 2 of that exam (with part=2). A new exam deletes its Part 1 answers "
                     "and marks.");
// The question before a new exam deletes an exam whose every part is marked;
// %1 the exam type on the database when the code is for another.
inline const QString kFinishedQuestion
    = QStringLiteral("Do you want to delete the finished exam on this computer and start a new exam?");
inline const QString kFinishedExplanation
    = QStringLiteral("Your exam on this computer is finished and marked. A new exam deletes its answers and marks.");
inline const QString kOtherFinishedExplanation
    = QStringLiteral("An exam of the type %1 on this computer is finished and marked. A new exam deletes its answers "
                     "and marks.");
// A part ended because the computer's clock was set back is never continued.
// %1 the part's number, %2 the support address.
inline const QString kClockAlteredText
    = QStringLiteral("Part %1 of your exam on this computer was ended because the computer's clock was changed, and "
                     "it cannot be continued. Please contact VLQ at %2.");
inline const QString kClockAlteredQuestion
    = QStringLiteral("Do you want to delete the ended exam on this computer and start a new exam?");
inline const QString kClockAlteredExplanation
    = QStringLiteral("Part %1 of your exam was ended because the computer's clock was changed, and it cannot be "
                     "continued. A new exam deletes its answers.");
inline const QString kContinueCaption = QStringLiteral("Continue");
inline const QString kNewExamCaption = QStringLiteral("New Exam");
inline const QString kCancelCaption = QStringLiteral("Cancel");

} // namespace ExamCode
