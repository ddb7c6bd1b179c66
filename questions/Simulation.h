#pragma once
// Monte Carlo simulation questions: the fraction of circuits whose power, or
// of dampers whose velocity, lies beyond a limit, answered by simulating the
// outcomes.

#include <QtGlobal>

namespace Simulation {

// Outcomes simulated for one question.
inline constexpr qint64 kPasses = 500000;

// Fills the question's template and answers false (no caller reads it): the
// simulated fraction in answerSt, q_type and Subcat "COMRNvar". AnswCorr1-4
// are left as they were.
bool SimulationQuestion();

// The same question from `passes` simulated outcomes (the answer is the count
// over passes), for tests and the benchmark.
bool SimulationQuestion(qint64 passes);

} // namespace Simulation
