#pragma once
// The results code: the sums of the marks per question type of both parts,
// four characters of the candidate's code and the date, shifted by a random
// key and partly reflected, followed by a check sum.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace ResultsCode {

// The scrambling. The results site reads codes with the same values: every
// digit plus the offset, the offset alone and the step plus the offset is an
// upper-case letter, reflected or not; the key character is printable.
inline constexpr int kKeyLow = 0;
inline constexpr int kKeyHigh = 9;
inline constexpr int kLetterBase = 66; // offsets 'B' to 'K'
inline constexpr int kKeyMultiplier = 2;
inline constexpr int kKeySubtrahend = 74; // key characters ':' to 'L'
inline constexpr int kStepLow = 2;
inline constexpr int kStepHigh = 6;
inline constexpr int kReflection = 155; // 'A' + 'Z'
// The largest sum a position carries: larger sums would reflect to no
// character at all.
inline constexpr qint64 kLargestEntry = 79;

struct Group {
    QString questionType;
    qint64 sum = 0;
};

// Entries 1 to 16 at indexes 0 to 15: Part 1's groups in entries 1 to 10,
// Part 2's from 11 on; for the DfSS exams the DOE2 group joins the DOE1
// group just before it. Groups that find no entry are left out.
using Sums = std::array<qint64, 16>;
Sums sumsTable(const std::vector<Group>& part1, const std::vector<Group>& part2, const QString& examType);

// The code for a key in kKeyLow..kKeyHigh and a step in kStepLow..kStepHigh.
QString build(const Sums& sums, const QString& codeST, const QDate& date, int key, int step);

// The application's results code: reconnects, reads the marks of both parts,
// draws key and step, leaves the code in App.finalCode and writes the
// results-code file.
void generateFinalCode();
// The code the quit request makes once the part is marked, from the marks
// the open connection reads: when they cannot be read (the connection
// closed, a query refused) no code is made, App.finalCode and the file stay
// as they were, and it answers false with the database's message in *error,
// nothing shown. Nor is a code made while a part of the exam is not sat or
// not finished (ExamProgress::standing): the candidate is told
// (kUnmarkedPartText), and it answers false with *error empty. A code whose
// file cannot be written is made and kept in App.finalCode all the same, with
// App.finalCodeSaved false: the start window shows it and the candidate is
// told to write it down.
bool makeFinalCode(QString* error);

// %1 the part not marked, %2 the support address.
inline const QString kUnmarkedPartText
    = QStringLiteral("Your answers are marked and kept, but Part %1 of your exam on this computer was not finished, "
                     "so no results code can be made. Please contact VLQ at %2.");

} // namespace ResultsCode
