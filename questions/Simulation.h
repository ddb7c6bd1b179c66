#pragma once
// Monte Carlo simulation question: a whole question template, stored
// unwrapped. Placeholder until the real generator lands.

namespace Simulation {

// q_type and Subcat "COMRNvar", both data lists "none". Answers false.
bool SimulationQuestion();

} // namespace Simulation
