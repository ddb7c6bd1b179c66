#include "session/QuestionKinds.h"

namespace QuestionKinds {

namespace {

using AnswerRecording::Rule;

const Kind kKinds[] = {
    {.type = "DOE1",
        .experiment = Experiment::Screening,
        .checkBoxColumns = CheckBoxColumns::ScreeningSheet,
        .rule = Rule::Screening},
    {.type = "DOE2", .experiment = Experiment::TwoFactor, .rule = Rule::Response, .byGroupShown = true},
    {.type = "Robust", .answerFields = 2, .captions = {"T = ", "P = "}, .rule = Rule::TwoBoxes},
    {.type = "Tolerance", .answerFields = 1, .captions = {"Response = "}, .byGroupShown = true},
    {.type = "COMRNvar", .answerFields = 1, .byGroupShown = true},
    {.type = "Lean",
        .answerFields = 4,
        .captions = {"Takt time", "Value add", "Inventory turns", "RTY"},
        .picture = true,
        .rule = Rule::FourBoxes},
    {.type = "LDPMO",
        .answerFields = 4,
        .captions = {"A = ", "B = ", "C = ", "D = "},
        .lists = DataLists::First,
        .rule = Rule::FourBoxes},
    // Multiple choice drawn from the bank, answered with a letter.
    {.type = "BS",
        .answerFields = 1,
        .firstFieldWidth = 120,
        .lists = DataLists::FromRow,
        .bankLabel = true,
        .rule = Rule::FirstLetter},
    {.type = "Regression",
        .answerFields = 1,
        .firstFieldWidth = 120,
        .lists = DataLists::FromRow,
        .checkBoxColumns = CheckBoxColumns::FirstList,
        .byGroupShown = true},
    // Every other type: one answer box and the row's data lists.
    {.answerFields = 1, .firstFieldWidth = 120, .lists = DataLists::FromRow, .byGroupShown = true},
};

} // namespace

const Kind& kindOf(const QString& questionType)
{
    for (const Kind& k : kKinds) {
        if (k.type && questionType.compare(QLatin1String(k.type), Qt::CaseInsensitive) == 0)
            return k;
    }
    return kKinds[std::size(kKinds) - 1];
}

std::span<const Kind> all() { return kKinds; }

} // namespace QuestionKinds
