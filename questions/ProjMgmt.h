#pragma once
// Project-management questions: a small PERT network as an activity table and
// the probability of finishing its critical path by, or after, a target time.
// Each question has exactly one critical path.

namespace ProjMgmt {

// Picks one of the three shapes; answers false always (the builder does not
// read it).
bool pmQuestions();
// Three parallel chains A-D, B-E, C-F (Subcat "PM1").
bool pmType1();
// A and B both before C and D (Subcat "PM2").
bool pmType2();
// A and B before C, C before D and E (Subcat "PM3").
bool pmType3();

} // namespace ProjMgmt
