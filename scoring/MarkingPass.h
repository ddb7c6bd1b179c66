#pragma once
// Marking a part: every row of the part's rows in presentation order gets
// the mark of the answers in the same place of the answer array, all in one
// transaction.

#include "platform/Database.h"
#include "scoring/Marking.h"

#include <vector>

namespace Marking {

enum class Part { One, Two };

// The answer cells of the current row of rs, made from its QuestionType and
// the answer columns the recording writes for it (answerColumns): what the
// window shows and what is marked of a stored row.
AnswerRow storedCells(const platform::RecordSet& rs);

// Marks the rows of rs (the part's rows in presentation order, the k-th
// answered by answers[k]) into column Correct of Part1 or Part2. Checks
// every statement and the commit; a failure rolls back, shows "DB Error: "
// with the database's message and answers false; with error given, the
// message goes there instead and nothing is shown.
bool markPart(platform::Database* db, platform::RecordSet& rs, std::vector<AnswerRow>& answers, Part part,
    QString* error = nullptr);

// The application's marking of Part 1 and Part 2 over App.db_Q, App.RS_Q and
// App.AnswerArray; Part 2 closes App.RS_Q at its end.
void scorePartOne();
void ScorePartTwo();

// The marking the quit request runs once every answer is stored: the
// answers marked are read from the part's rows, never taken from the answer
// array, and the array and the position of App.RS_Q stay as the candidate
// left them, for the part to go on and be marked again when this fails. False
// with the database's message in *error, nothing shown. Part 2 closes
// App.RS_Q once marked.
bool markPartOne(QString* error);
bool markPartTwo(QString* error);

} // namespace Marking
