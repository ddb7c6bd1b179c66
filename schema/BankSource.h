#pragma once
// The question bank's source files: one text file per bank table.
//
//   # comment
//   Q: the stem, on one line
//   A: first choice
//   B: ...
//   C: ...
//   D: ...
//   Correct: B
//   GBonly: y          (only in the tables that have the column)
//
// Records are separated by blank lines; a question's number is its position.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace bank {

struct Question {
    int recno = 0;
    QString stem;
    std::array<QString, 4> choices;
    QChar correct;
    QString gbOnly; // "y", "n", or empty where the table has no such column
    int line = 0; // where the record starts, for messages
};

// Parses one source file's text; false with a message naming the line on
// any malformed record.
bool parse(const QString& text, bool hasGBonly, std::vector<Question>* out, QString* error);

// The question as a complete RTF document: the stem, then the four choices,
// each a paragraph on exact 18-point lines.
QString toRtf(const Question& q);

// Escapes text for an RTF body: backslash and braces, non-ASCII as \uN?.
QString rtfEscape(const QString& text);

} // namespace bank
