#pragma once
// The marking rules: the mark of one row of a part from its answer cells and
// the correct values stored with the row. Pure functions; the pass over a
// part's table is in MarkingPass.h.

#include <QString>
#include <QStringList>

#include <array>

namespace Marking {

using AnswerRow = std::array<QString, 8>;

// The columns of a working-table row that the rules read, as text (NULL as
// an empty text).
struct RowValues {
    QString questionType;
    QString correctAnswer;
    QString subcat;
    std::array<QString, 4> answCorr; // AnswCorr1 to AnswCorr4
    QString fctr;
    QString fctr2;
};

// The answer columns of a part's row that the recording writes for a
// question type, in the order of the answer cells they fill: the four boxes
// of "Lean" and "LDPMO" in Answ1 to Answ4, the two of "Robust" in Answ1 and
// Answ2, the settings of "DOE1" and "DOE2" in Answ1 to Answ7 and their
// ticks or response in Answer, any other answer in Answer. What the window
// shows and what is marked of a stored row are made from these alone.
const QStringList& answerColumns(const QString& questionType);
// The cells of those columns' values, given in the same order; the other
// cells empty.
AnswerRow cellsFromColumns(const QStringList& values);

// Keeps only ',', '-', '.' and the digits 0 to 9, in their order.
QString AnswerStrip(const QString& text);
// The characters sorted ascending by code.
QString alphabetize(const QString& text);

// A typed answer as the rules compare it: blanks trimmed, then AnswerStrip.
QString clean(const QString& typed);
// The whole text as a number ('.' or the locale's decimal separator); 0 for
// an empty text or one that is not a single number.
double number(const QString& text);
// Not empty and a number.
bool usable(const QString& text);
// ||c| - |a|| below |c| / n or below t (both strict; signs play no part).
bool closeInMagnitude(double c, double a, double n, double t);
// Equal letters after the first character, in any order and any case.
bool multiSelectMatch(const QString& answer, const QString& correct);

// The mark of a row of Part1 or Part2. Cleaned cells are written back into
// the row, as the rules clean them.
int markPartOne(AnswerRow& row, const RowValues& v);
int markPartTwo(AnswerRow& row, const RowValues& v);

} // namespace Marking
