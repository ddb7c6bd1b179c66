#pragma once
// Building an exam: emptying the working tables, Part 1 (multiple-choice
// draws from the question bank and the 28 generator loops), Part 2 (the
// exam type's set), all in one transaction on App.db_Q. The start window's
// operations of the same names forward here.
//
// A build either commits whole or leaves the database as it was: the first
// failure (a refused statement, an unreadable or too small bank table) ends
// the build, which is rolled back and opens no part.

#include "exam/ExamTypes.h"

#include <QString>

#include <array>
#include <functional>

namespace ExamBuilder {

// ---- texts ----------------------------------------------------------------------

inline const QString kNoticeTitle = QStringLiteral("Notice");
inline const QString kNoticeText
    = QStringLiteral("The exam questions will be generated now.  This may take a few minutes.");
// Followed by the support address.
inline const QString kFailureText
    = QStringLiteral("There is a problem recording your exam information on your computer. Please contact ");
inline const QString kWrongCountText
    = QStringLiteral("Warning, the correct number of multiple choice questions has not been generated");

// ---- the RTF wrapper ---------------------------------------------------------------

const QString& rtfPrefix();
const QString& rtfSuffix();
// prefix + text + suffix; nothing in the text is escaped.
QString wrapRtf(const QString& text);

// ---- the build --------------------------------------------------------------------

// These keep the Boolean answer of the start window's operations they serve;
// no caller reads it. A failure shows in buildFailed() instead.

// A new exam (builds it, then App.examPart = "Part1"), or the return for
// Part 2 of the exam built in an earlier run (opens the Applications group,
// App.examPart = "Part2"; only for an exam type with a Part 2).
bool CreateQuestions(bool returningForPart2 = false);
// The build of the exam of App.Exam_Type in one transaction.
bool newCodeEntered();
// True after the draws of an SME exam type, false otherwise.
bool Create_Part1();
bool Create_Part2();
// The multiple-choice draw of App.Exam_Type into Part1.
bool MultipleChoiceQuestions(qint32 count);
// count rows drawn from one bank table into Part1. A name that is not a bank
// table fails the build; the SQL is made from the bank's own list of names.
bool MultipleChoiceSME(qint32 count, const QString& table);

// Whether the build under way (or the last one) met a failure.
bool buildFailed();

// ---- the generator loops ------------------------------------------------------------

using Generator = std::function<bool()>;

// One Part 1 loop: its generator, or the two or three a draw picks from, and
// what the builder does around the call.
struct Part1Loop {
    std::array<Generator, 3> generators;
    int choices = 1; // 1, or 2 / 3 for the draws of loops 6 to 10
    bool clearQuestion = true; // question = "" before the call
    bool setFile2 = true; // File2 = "none" before the call
    bool setFile1 = true; // File1 = "none" before the call (after File2)
    QString qType; // set after the call when not empty
    QString subcat; // set after the call when not empty
    bool wrap = true; // the RTF wrapper
    bool untilTrue = false; // called again until it answers true
};

struct Part2Loop {
    Generator generator;
    bool wrap = true;
};

// The loops in their order. Tests may put their own generators in; the test
// environment's module reset puts the real ones back.
std::array<Part1Loop, ExamTypes::kPart1Loops>& part1Loops();
std::array<Part2Loop, ExamTypes::kPart2Loops>& part2Loops();

} // namespace ExamBuilder
