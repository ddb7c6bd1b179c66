#include "session/QuestionKinds.h"

namespace QuestionKinds {

namespace {

using AnswerRecording::Rule;

const Kind kKinds[] = {
    {.types = {"DOE1"},
        .experiment = Experiment::Screening,
        .checkBoxColumns = CheckBoxColumns::ScreeningSheet,
        .rule = Rule::Screening},
    {.types = {"DOE2"}, .experiment = Experiment::TwoFactor, .rule = Rule::Response, .byGroupShown = true},
    {.types = {"Robust"}, .answerFields = 2, .captions = {"T = ", "P = "}, .rule = Rule::TwoBoxes},
    {.types = {"Tolerance"}, .answerFields = 1, .captions = {"Response = "}, .byGroupShown = true},
    {.types = {"COMRNvar"}, .answerFields = 1, .byGroupShown = true},
    {.types = {"Lean"},
        .answerFields = 4,
        .captions = {"Takt time", "Value add", "Inventory turns", "RTY"},
        .picture = true,
        .rule = Rule::FourBoxes},
    {.types = {"LDPMO"},
        .answerFields = 4,
        .captions = {"A = ", "B = ", "C = ", "D = "},
        .lists = DataLists::First,
        .rule = Rule::FourBoxes},
    // Multiple choice drawn from the bank, answered with a letter. An SME
    // exam's rows carry the name of the bank table they were drawn from, so
    // the results can group by it; they are the same questions.
    {.types = {"BS", "LeanSPS", "VisualManagement", "Maintenance", "DefinedWork", "ProblemSolving", "Resetting", "VSM",
         "wFMEA"},
        .answerFields = 1,
        .firstFieldWidth = 120,
        .lists = DataLists::FromRow,
        .bankLabel = true,
        .rule = Rule::FirstLetter},
    {.types = {"Regression"},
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
        for (const char* type : k.types)
            if (type && questionType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
                return k;
    }
    return kKinds[std::size(kKinds) - 1];
}

std::span<const Kind> all() { return kKinds; }

} // namespace QuestionKinds
