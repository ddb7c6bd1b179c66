#include "session/QuestionKinds.h"

namespace QuestionKinds {

namespace {

bool sameType(const QString& questionType, const char* name)
{
    return name && questionType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Multiple choice drawn from the bank, answered with a letter. An SME exam's
// rows carry the name of the bank table they were drawn from, so the results
// can group by it; they are the same questions.
constexpr std::array<const char*, 9> kMultipleChoice{
    "BS", "LeanSPS", "VisualManagement", "Maintenance", "DefinedWork", "ProblemSolving", "Resetting", "VSM", "wFMEA"};

const Kind kKinds[] = {
    {.types = {"DOE1"}, .experiment = Experiment::lboxDOE1, .checkBoxColumns = CheckBoxColumns::lboxDOE1},
    {.types = {"DOE2"}, .experiment = Experiment::lboxOutPut},
    {.types = {"Robust"}, .answerFields = 2, .captions = {"T = ", "P = "}},
    {.types = {"Tolerance"}, .answerFields = 1, .captions = {"Response = "}},
    {.types = {"COMRNvar"}, .answerFields = 1},
    {.types = {"Lean"},
        .answerFields = 4,
        .captions = {"Takt time", "Value add", "Inventory turns", "RTY"},
        .picture = true},
    {.types = {"LDPMO"}, .answerFields = 4, .captions = {"A = ", "B = ", "C = ", "D = "}, .lists = DataLists::lbFile},
    {.types = kMultipleChoice, .answerFields = 1, .lists = DataLists::lbFileAndlbFile2, .bankLabel = true},
    {.types = {"Regression"},
        .answerFields = 1,
        .lists = DataLists::lbFileAndlbFile2,
        .checkBoxColumns = CheckBoxColumns::lbFile},
    // Every other type: one answer box and the row's data lists.
    {.answerFields = 1, .lists = DataLists::lbFileAndlbFile2},
};

} // namespace

const Kind& kindOf(const QString& questionType)
{
    for (const Kind& k : kKinds) {
        for (const char* type : k.types)
            if (sameType(questionType, type))
                return k;
    }
    return kKinds[std::size(kKinds) - 1];
}

std::span<const Kind> all() { return kKinds; }

bool isMultipleChoice(const QString& questionType)
{
    for (const char* type : kMultipleChoice)
        if (sameType(questionType, type))
            return true;
    return false;
}

CheckBoxes ofExperiment(const Kind& kind)
{
    return {.counted = kind.checkBoxColumns, .lastIsResponse = true, .captions = kind.checkBoxColumns};
}

std::optional<CheckBoxes> ofSubcategory(const Kind& kind, const QString& subcat)
{
    // The screening sheet's headings caption its boxes whatever the subcategory.
    const CheckBoxColumns captions
        = kind.checkBoxColumns == CheckBoxColumns::lboxDOE1 ? CheckBoxColumns::lboxDOE1 : CheckBoxColumns::lbFile;
    // Every column of a co-linear question's list is a candidate factor.
    if (sameType(subcat, "Multiple_Regression_Co_Linear"))
        return CheckBoxes{.counted = CheckBoxColumns::lbFile, .lastIsResponse = false, .captions = captions};
    if (sameType(subcat, "CheckBox"))
        return CheckBoxes{.counted = kind.checkBoxColumns, .lastIsResponse = true, .captions = captions};
    return std::nullopt;
}

} // namespace QuestionKinds
