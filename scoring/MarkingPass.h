#pragma once
// Marking a part: every row of the part's rows in presentation order gets
// the mark of the answers in the same place of the answer array, all in one
// transaction.

#include "platform/Database.h"
#include "scoring/Marking.h"

#include <vector>

namespace Marking {

enum class Part { One, Two };

// Marks the rows of rs (the part's rows in presentation order, the k-th
// answered by answers[k]) into column Correct of Part1 or Part2. Checks
// every statement and the commit; a failure rolls back, shows "DB Error: "
// with the database's message and answers false.
bool markPart(platform::Database* db, platform::RecordSet& rs, std::vector<AnswerRow>& answers, Part part);

// The application's marking of Part 1 and Part 2 over App.db_Q, App.RS_Q and
// App.AnswerArray; Part 2 closes App.RS_Q at its end.
void scorePartOne();
void ScorePartTwo();

} // namespace Marking
