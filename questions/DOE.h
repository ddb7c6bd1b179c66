#pragma once
// The model of the response-optimisation experiment. The generator sets these
// for the question it makes; nothing resets them, so every later Part 2 row
// carries the values of the last such question.

#include <QString>

namespace DOE {

extern double doe2_a;       // linear coefficient of factor 1
extern double doe2_b;       // linear coefficient of factor 2
extern double doe2_ab;      // interaction coefficient
extern double doe2_a2;      // quadratic coefficient of factor 1
extern double doe2_b2;      // quadratic coefficient of factor 2
extern double doe2_aOffset; // offset of factor 1
extern double doe2_bOffset; // offset of factor 2
extern double doe2_Constant;
extern QString doe2_f1;     // first active factor: "A", "B" or "C"
extern QString doe2_f2;     // second active factor: "D", "E" or "F"

// Puts the model back to its start.
void reset();

} // namespace DOE
