#pragma once
// The data-table text of File1 and File2: every field ended by "!": the
// column count, the headings, the value count of each column, then the values
// column by column. "none" stands for no table. One codec for the writers
// (the generators) and the readers (the exam window, the simulator, tests).

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace DataList {

struct Column {
    QString heading;
    QStringList values; // as shown: no conversion, no trimming
};
using Table = QList<Column>;

// A column of numbers written by the number-text rule.
Column numbers(const QString& heading, const std::vector<double>& values);
Column numbers(const QString& heading, const std::vector<float>& values);

QString encode(const Table& table);
// The common one-column table "1!<heading>!n!v1!...!".
QString oneColumn(const QString& heading, const std::vector<double>& values);
QString oneColumn(const QString& heading, const std::vector<float>& values);

// Reads the text as the exam window does. Counts are read with Val and cut
// toward zero (2.9 reads 2; -0.5, "" and "abc" read 0); a count below 1 gives
// no column or no values; fields after the last announced value are ignored;
// a field the text does not hold reads empty. The column count and the sum of
// the value counts are capped (kMaxColumns, kMaxValues), so damaged text cannot
// make a reader allocate without end.
Table decode(const QString& text);

inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxValues = 100000;

// Rows of a read table: the longest column's length.
int rowCount(const Table& table);

} // namespace DataList
