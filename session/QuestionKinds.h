#pragma once
// The question kinds as data: per question type, what the exam window shows
// for it and how its answer is recorded. The display and the recording read
// this one table, so they cannot disagree about a type.

#include "session/AnswerRecording.h"

#include <QString>

#include <array>
#include <span>

namespace QuestionKinds {

// The experiment group and the data sheet it shows.
enum class Experiment {
    None,
    Screening, // lboxDOE1, with a check box per factor column
    TwoFactor, // lboxOutPut, and the row's model for the simulator
};

// The data lists beside the question and their copy buttons.
enum class DataLists {
    None,
    First, // lbFile from File1, which such a type always fills
    FromRow, // each list from File1 / File2 when it holds a table
};

// For a "CheckBox" question: the list whose columns, all but the last (the
// response), get a box each.
enum class CheckBoxColumns { None, FirstList, ScreeningSheet };

struct Kind {
    // The question types of the row; none: every type the table does not name.
    std::array<const char*, 9> types{};
    // The answer group shows the fields tfAnswerA onwards, this many; 0
    // hides the group (the experiment group answers instead).
    int answerFields = 0;
    // The captions of lblA to lblD; a label without one is hidden and keeps
    // its old caption.
    std::array<const char*, 4> captions{};
    int firstFieldWidth = 0; // tfAnswerA's width, 0 to leave it
    Experiment experiment = Experiment::None;
    bool picture = false; // the value-stream map iwVSM
    DataLists lists = DataLists::None;
    bool bankLabel = false; // lblBS
    CheckBoxColumns checkBoxColumns = CheckBoxColumns::None;
    // Recording: this rule, or with byGroupShown the answer box or the check
    // boxes, whichever group is on screen, and this rule only when neither is.
    AnswerRecording::Rule rule = AnswerRecording::Rule::Nothing;
    bool byGroupShown = false;
};

// The kind of a question type, compared without regard to case.
const Kind& kindOf(const QString& questionType);

// Every row; the last is the one for the types the table does not name.
std::span<const Kind> all();

} // namespace QuestionKinds
