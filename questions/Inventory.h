#pragma once
// Inventory and queueing questions: lot sizing, stock under a 95 % service
// level, the savings of halving the setup cost, and a queue with one to three
// servers.

namespace Inventory {

// Writes every current-question field but AnswCorr1..4 (q_type and Subcat
// "Inventory", no data lists) and answers true.
bool generate_Inventory_Question();

} // namespace Inventory
