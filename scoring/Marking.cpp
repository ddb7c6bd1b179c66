/*
 * Marks a candidate's typed answers against the stored correct values. answerColumns names the
 * answer columns a question type uses, and cellsFromColumns copies their values into an AnswerRow.
 * markPartOne and markPartTwo choose a rule by question type and return the mark. Both take the
 * row by reference and leave the cleaned text in the cells they mark. The shared helpers clean,
 * number, usable and closeInMagnitude strip the typed text, convert it and compare it by size.
 */
#include "scoring/Marking.h"

#include "platform/Text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Marking {

// Type names are compared case-insensitively, and any type not listed uses the single Answer
// column; the lists are statics, so the returned reference stays valid.
const QStringList& answerColumns(const QString& questionType)
{
    static const QStringList four{
        QStringLiteral("Answ1"), QStringLiteral("Answ2"), QStringLiteral("Answ3"), QStringLiteral("Answ4")};
    static const QStringList two{QStringLiteral("Answ1"), QStringLiteral("Answ2")};
    static const QStringList settings{QStringLiteral("Answ1"), QStringLiteral("Answ2"), QStringLiteral("Answ3"),
        QStringLiteral("Answ4"), QStringLiteral("Answ5"), QStringLiteral("Answ6"), QStringLiteral("Answ7"),
        QStringLiteral("Answer")};
    static const QStringList one{QStringLiteral("Answer")};
    const auto is
        = [&](const char* type) { return questionType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0; };
    if (is("Lean") || is("LDPMO"))
        return four;
    if (is("Robust"))
        return two;
    if (is("DOE1") || is("DOE2"))
        return settings;
    return one;
}

// Values beyond the row's cells are dropped, and cells without a value stay empty.
AnswerRow cellsFromColumns(const QStringList& values)
{
    AnswerRow cells;
    for (qsizetype c = 0; c < values.size() && c < qsizetype(cells.size()); ++c)
        cells[std::size_t(c)] = values[c];
    return cells;
}

namespace {

bool is(const QString& text, const char* literal)
{
    return text.compare(QLatin1String(literal), Qt::CaseInsensitive) == 0;
}

bool isMultiSelect(const QString& text) { return text.startsWith(QLatin1Char('@')); }

// Multiple-choice rows answered with a letter: "BS" and the SME bank tables.
bool isLetterAnswered(const QString& type)
{
    static const QStringList types{QStringLiteral("BS"), QStringLiteral("LeanSPS"), QStringLiteral("VisualManagement"),
        QStringLiteral("Maintenance"), QStringLiteral("DefinedWork"), QStringLiteral("ProblemSolving"),
        QStringLiteral("Resetting"), QStringLiteral("VSM"), QStringLiteral("wFMEA")};
    return types.contains(type, Qt::CaseInsensitive);
}

// Boxes A to D, each cleaned into its own cell and compared by magnitude.
int countBoxes(AnswerRow& row, const RowValues& v, double allowance)
{
    int right = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        row[j] = clean(row[j]);
        if (usable(row[j]) && closeInMagnitude(number(v.answCorr[j]), number(row[j]), 100, allowance))
            ++right;
    }
    return right;
}

// A divisor of 100 accepts answers within 1% of the correct value, or within 0.05; markWhenRight
// lets one answer earn more than one mark.
int oneBox(AnswerRow& row, const RowValues& v, double divisor, int markWhenRight)
{
    row[0] = clean(row[0]);
    return usable(row[0]) && closeInMagnitude(number(v.correctAnswer), number(row[0]), divisor, 0.05) ? markWhenRight
                                                                                                      : 0;
}

// The level typed for the factor a letter names; the letters are those of
// one group of three cells from firstCell on.
double levelOf(const AnswerRow& row, const QString& letter, const char* letters, std::size_t firstCell)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (letter.size() == 1 && letter.at(0).toUpper() == QLatin1Char(letters[i]))
            return number(row[firstCell + i]);
    }
    return 0;
}

// Cell 7 holds the recorded response; it earns the mark if its magnitude is within 500 of the best
// value, or else if both typed factor levels are within 5 of the stored ones.
int markDOE2(AnswerRow& row, const RowValues& v)
{
    row[7] = clean(row[7]);
    if (!usable(row[7]))
        return 0;
    const double best = number(v.correctAnswer);
    const double recorded = number(row[7]);
    if (std::fabs(std::fabs(best) - std::fabs(recorded)) < 500)
        return 1;
    const double level1 = levelOf(row, v.fctr, "ABC", 0);
    const double level2 = levelOf(row, v.fctr2, "DEF", 3);
    return std::fabs(level1 - number(v.answCorr[0])) < 5 && std::fabs(level2 - number(v.answCorr[1])) < 5 ? 1 : 0;
}

} // namespace

// Keeps only digits, commas, minus signs and points, so "$1,234.5 " becomes "1,234.5" and "1e3"
// becomes "13".
QString AnswerStrip(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u',' || u == u'-' || u == u'.' || (u >= u'0' && u <= u'9'))
            kept += ch;
    }
    return kept;
}

// Sorts by UTF-16 code unit, so "cab" becomes "abc" and upper-case letters come before lower-case
// ones.
QString alphabetize(const QString& text)
{
    QString sorted = text;
    std::sort(sorted.begin(), sorted.end(), [](QChar a, QChar b) { return a.unicode() < b.unicode(); });
    return sorted;
}

QString clean(const QString& typed) { return AnswerStrip(platform::Trim(typed)); }

double number(const QString& text) { return platform::CDbl(text); }

bool usable(const QString& text) { return !text.isEmpty() && platform::IsNumeric(text); }

// Compares magnitudes, so a sign is ignored (-5 against 5 gives a gap of 0); the answer passes
// within a fraction 1/n of |c| or within t.
bool closeInMagnitude(double c, double a, double n, double t)
{
    const double gap = std::fabs(std::fabs(c) - std::fabs(a));
    return gap < std::fabs(c) / n || gap < t;
}

// The first character, the "@", is dropped from both strings, so the chosen letters may be typed
// in any order.
bool multiSelectMatch(const QString& answer, const QString& correct)
{
    return alphabetize(answer.mid(1)).compare(alphabetize(correct.mid(1)), Qt::CaseInsensitive) == 0;
}

int markPartOne(AnswerRow& row, const RowValues& v)
{
    // Each box counts on its own, also when box A was left empty.
    if (is(v.questionType, "LDPMO"))
        return countBoxes(row, v, 0.01);

    const QString typed = row[0];
    if (typed.isEmpty())
        return 0;
    // Letters are compared only where the correct answer is a multi-select
    // answer: an "@" typed into any other answer box earns nothing by itself.
    if (isMultiSelect(v.correctAnswer))
        return isMultiSelect(typed) && multiSelectMatch(typed, v.correctAnswer) ? 1 : 0;
    if (isLetterAnswered(v.questionType))
        return typed.compare(v.correctAnswer, Qt::CaseInsensitive) == 0 ? 1 : 0;

    // The cell is cleaned only on the numeric path; the letter and multi-select paths above
    // compare the text as typed.
    row[0] = clean(typed);
    const double a = number(row[0]);
    const double c = number(v.correctAnswer);
    const double gap = std::fabs(c - a);
    if (is(v.questionType, "Hypothesis Testing") && is(v.subcat, "ht_2variances")) {
        // The ratio may be given either way up; 0 has no reciprocal.
        return gap < 0.01 || (a != 0 && std::fabs(c - 1 / a) < 0.01) ? 1 : 0;
    }
    // A negative correct value takes the rule of its magnitude.
    if (std::fabs(c) < 0.01)
        return gap < 0.001 ? 1 : 0;
    // Otherwise the answer passes within 1% or 0.01: a correct 50 and a typed 50.4 differ by 0.8%,
    // which passes.
    return gap / std::fabs(c) < 0.01 || gap < 0.01 ? 1 : 0;
}

int markPartTwo(AnswerRow& row, const RowValues& v)
{
    const QString& type = v.questionType;
    if (is(type, "Finance"))
        return oneBox(row, v, 100, 1);
    if (is(type, "Tolerance")) {
        row[0] = clean(row[0]);
        // The typed limit passes when its magnitude is within the magnitude stored in AnswCorr2 of
        // the correct limit's magnitude.
        return usable(row[0])
                && std::fabs(std::fabs(number(v.answCorr[0])) - std::fabs(number(row[0])))
                    < std::fabs(number(v.answCorr[1]))
            ? 1
            : 0;
    }
    if (is(type, "DOE2"))
        return markDOE2(row, v);
    if (is(type, "DOE1"))
        return !row[7].isEmpty() && multiSelectMatch(row[7], v.correctAnswer) ? 1 : 0;
    if (is(type, "PM"))
        return oneBox(row, v, 100, 4);
    if (is(type, "Lean") || is(type, "LDPMO"))
        return countBoxes(row, v, 0.05);
    if (is(type, "COMRNvar"))
        return oneBox(row, v, 10, 1);
    if (is(type, "Robust")) {
        row[0] = clean(row[0]);
        row[1] = clean(row[1]);
        // Each of the two typed values must be within 1 of its stored value; both are needed for
        // the mark.
        return std::fabs(number(v.answCorr[0]) - number(row[0])) < 1
                && std::fabs(number(v.answCorr[1]) - number(row[1])) < 1
            ? 1
            : 0;
    }
    // No Part 2 question has another type.
    return 0;
}

} // namespace Marking
