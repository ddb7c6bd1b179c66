#pragma once
// Recording the answer on screen, free of widgets: which rule applies, the
// cells of the answer array it sets and the columns of the part's row it
// updates, in one checked transaction.

#include <QString>
#include <QtGlobal>

#include <array>

namespace AnswerRecording {

// The recording rules, by what each stores; ruleFor says when each applies.
enum class Rule {
    FourBoxes = 1, // tfAnswerA-tfAnswerD into Answ1-Answ4
    FirstLetter = 2, // the first character of tfAnswerA into Answer
    TwoBoxes = 3, // tfAnswerA, tfAnswerB into Answ1, Answ2
    Screening = 4, // the seven settings into Answ1-Answ7, the ticks into Answer
    AnswerBox = 5, // tfAnswerA into Answer
    CheckBoxes = 6, // the ticks into Answer
    Response = 7, // the experiment's response into Answer
    Nothing = 8, // nothing stored
};

// The rule for the question on screen: the first of the ladder that applies.
// The read-back of a part asks it with neither group shown.
Rule ruleFor(const QString& questionType, bool answerGroupShown, bool checkBoxGroupShown);

// "@" and the letter of every ticked box, in box order.
QString multiSelect(const std::array<bool, 7>& ticked);

// The working table of the part being sat: "Part2" for part 2, else "Part1".
QString tableFor(qint64 examPart);

// What the candidate entered, as the window shows it.
struct Entries {
    std::array<QString, 4> boxes; // tfAnswerA to tfAnswerD
    std::array<QString, 7> settings; // the factor settings A to G
    std::array<bool, 7> ticked{}; // the check boxes A to G
    double response = 0; // the experiment's response (Response rule)
};

// Sets the rule's cells of App.AnswerArray row answerRow, rewrites the
// answers backup file, then updates the row of the part's table whose recno
// is given, together with every row still waiting from an earlier failure
// and the part's time used, in one transaction, tried first without waiting
// for a lock. Rows the database refuses, or keeps waiting behind another
// program's lock, are kept in the waiting file beside the database (before
// the wait), to be written again at the next recording. The first failure
// while rows wait shows "DB Error: " with the database's message and what
// holds of the answer meanwhile (kNotSavedYetText when the waiting file
// keeps it), later ones nothing. Answers false then; the cells and the
// files keep the new answer. A backup file that could not be written is
// told with what holds once the database was tried. An answer row outside
// the array records nothing and answers false. "DOE2" stores its seven
// settings in Answ1 to Answ7 too, so a part read back marks them as they
// were marked before it was closed.
bool record(Rule rule, const Entries& entries, qint64 answerRow, qint64 recno);

// Writes the rows still waiting (before the part is marked); true when none
// is left, else false with the database's message in *error. Shows nothing.
bool writePending(QString* error = nullptr);

// No row waiting; otherwise false with the database's message of the last
// refusal in *error.
bool allStored(QString* error);

// While one lives, a refused recording is not told: its caller says it.
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    bool before_;
};

// A part continued after the program died: the rows that were waiting in
// its table come back from the waiting file (App.RS_Q holds the part's rows
// in the order shown) and are written at once; when the database still
// refuses them they wait again for the next recording. The cells of
// App.AnswerArray are made from the values to be stored, by the columns the
// recording writes for the question; a row with other columns, or of
// another exam, is left out. Rows of the other part stay in the file until
// that part is continued. Shows nothing.
void restoreWaiting(int part);

// A new exam's first part begins: the rows an earlier exam left waiting are
// dropped with their file.
void forgetWaiting();

// After "DB Error: " with the database's message and a blank line.
inline const QString kNotSavedYetText
    = QStringLiteral("Your answer could not be saved yet. The program keeps it and tries again each time you move "
                     "to another question and before your exam is marked.");
// The same when the file beside the exam file that keeps waiting answers
// could not be written (a full disk).
inline const QString kKeptInWindowAndBackupText = QStringLiteral(
    "Your answer could not be saved yet, and the file that keeps waiting answers beside the exam file could not be "
    "written: until it is saved, it is kept only in this window and in the answers backup file. Keep the program "
    "open: it tries again each time you move to another question and before your exam is marked.");
inline const QString kKeptInWindowOnlyText = QStringLiteral(
    "Your answer could not be saved yet, and neither the file that keeps waiting answers beside the exam file nor "
    "the answers backup file could be written: until it is saved, it is kept only in this window. Keep the program "
    "open: it tries again each time you move to another question and before your exam is marked.");

} // namespace AnswerRecording
