#pragma once
// The question kinds as data: per question type, what the exam window shows
// for it. The values are named after the window's controls. How an answer is
// recorded is the ladder of AnswerRecording::ruleFor, which asks this table
// which types are multiple choice.

#include <QString>

#include <array>
#include <optional>
#include <span>

namespace QuestionKinds {

// The experiment group's data sheet; None hides the experiment group.
enum class Experiment {
    None,
    lboxDOE1, // with a check box per factor column of the sheet
    lboxOutPut, // with the row's model for the simulator
};

// The data lists beside the question, each with its copy button.
enum class DataLists {
    None,
    lbFile, // lbFile from File1, which such a type always fills
    lbFileAndlbFile2, // lbFile from File1, lbFile2 from File2, each when it holds a table
};

// A list whose columns get a check box each, or whose headings caption them.
enum class CheckBoxColumns { None, lbFile, lboxDOE1 };

struct Kind {
    // The question types of the row; none: every type the table does not name.
    std::array<const char*, 9> types{};
    // The answer group shows the fields tfAnswerA onwards, this many; 0
    // hides the group.
    int answerFields = 0;
    // The captions of lblA to lblD; a label without one is hidden and keeps
    // its old caption.
    std::array<const char*, 4> captions{};
    Experiment experiment = Experiment::None;
    bool picture = false; // the value-stream map iwVSM
    DataLists lists = DataLists::None;
    bool bankLabel = false; // lblBS
    // The list whose columns, all but the last (the response), get a check
    // box each on a "CheckBox" question; lboxDOE1's also on every question
    // of the kind.
    CheckBoxColumns checkBoxColumns = CheckBoxColumns::None;
};

// The kind of a question type, compared without regard to case.
const Kind& kindOf(const QString& questionType);

// Every row; the last is the one for the types the table does not name.
std::span<const Kind> all();

// "BS" and the SME exams' bank tables: answered with a letter.
bool isMultipleChoice(const QString& questionType);

// Check boxes: one per column of `counted`, but its last when that holds the
// response, at most seven, captioned by the headings of `captions`.
struct CheckBoxes {
    CheckBoxColumns counted = CheckBoxColumns::None;
    bool lastIsResponse = false;
    CheckBoxColumns captions = CheckBoxColumns::lbFile;
};

// The boxes of a kind whose experiment sheet answers with them (DOE1).
CheckBoxes ofExperiment(const Kind& kind);
// The boxes of a question whose subcategory answers with them ("CheckBox",
// "Multiple_Regression_Co_Linear"); none for any other subcategory.
std::optional<CheckBoxes> ofSubcategory(const Kind& kind, const QString& subcat);

} // namespace QuestionKinds
