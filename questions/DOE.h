#pragma once
// The two designed-experiment questions: factor screening (DOE1) and response
// optimisation (DOE2).
//
// The DOE2 model below is one value for everyone who handles it: the
// generator draws it, the store writes it into the question's row, the exam
// window and marking read it back through the same conversion, and the
// simulator and the optimum evaluate it with doe2Response and doe2Optimum, so
// none of them can drift apart.

#include "platform/Database.h"

#include <QString>

#include <array>
#include <vector>

namespace DOE {

// The seven factors A to G, in this order.
inline constexpr int kFactors = 7;
using Levels = std::array<double, kFactors>;
using LevelTexts = std::array<QString, kFactors>;

// Position of a factor letter "A".."G", or -1 for any other text.
int factorIndex(const QString& letter);

// ---- Response optimisation (DOE2) ----

// The hidden quadratic surface in two active factors, turned by 45 degrees and
// shifted by whole-number offsets: the ten values a DOE2 row stores.
struct Doe2Model {
    QString f1; // first active factor: "A", "B" or "C"
    QString f2; // second active factor: "D", "E" or "F"
    double aOffset = 0; // offset of the first active factor's level
    double bOffset = 0; // offset of the second active factor's level
    double Constant = 0;
    double a = 0; // linear coefficient of x1
    double b = 0; // linear coefficient of x2
    double ab = 0; // interaction coefficient of x1*x2
    double a2 = 0; // curvature of x1, entered with a minus sign
    double b2 = 0; // curvature of x2, entered with a minus sign

    // The model of a Part2 row: its columns fctr, fctr2, cost1 to cost3 and
    // doe2_a to doe2_b2 (NULL or missing read as empty letters and 0).
    static Doe2Model fromRow(const platform::RecordSet& row);
    // The same ten columns, for the row's insert.
    platform::SqlRow toRow() const;
};

// Q(x1, x2) = C + a x1 + b x2 + ab x1 x2 - a2 x1^2 - b2 x2^2, in model coordinates.
double doe2Surface(const Doe2Model& m, double x1, double x2);

// The response at the levels of A to G: the two active levels less their
// offsets, turned by -45 degrees (pi taken as 3.14), give the model
// coordinates. The other five levels play no part; an active letter that is
// not one of A to G counts as level 0.
double doe2Response(const Doe2Model& m, const Levels& levels);

struct Doe2Optimum {
    bool solved = false; // false only for a singular model (never one the generator draws)
    double x1 = 0, x2 = 0; // stationary point in model coordinates
    double u1 = 0, u2 = 0; // levels of f1 and f2 there
    double response = 0; // Q at the stationary point
    bool inside = false; // both levels strictly between -50 and 50
};
// The stationary point (the maximum for every model the generator draws).
Doe2Optimum doe2Optimum(const Doe2Model& m);

// The model of the last DOE2 question. The generator sets it for the
// question it makes; nothing resets it between questions, so every later
// Part 2 row carries the values of the last such question.
Doe2Model& doe2Model();
// Its values under the module's names.
extern double& doe2_a;
extern double& doe2_b;
extern double& doe2_ab;
extern double& doe2_a2;
extern double& doe2_b2;
extern double& doe2_aOffset;
extern double& doe2_bOffset;
extern double& doe2_Constant;
extern QString& doe2_f1;
extern QString& doe2_f2;
// The maximum response of the last computation.
extern double answerTarOpt;
// Working arrays of the stationary-point system, 1-based (index 0 unused).
extern std::vector<std::vector<double>> A9;
extern std::vector<double> B9;
extern std::vector<double> X9;

// A new model, its optimum levels in AnswCorr1/AnswCorr2, the maximum
// response as the answer. Always true.
bool DOE2();
// C, a, b, ab, a2, b2, freshly drawn from Rnd.
std::array<double, 6> DOE2_Get_Coefficients();
// From the module's model: writes A9, B9, X9 and answerTarOpt; answers
// (u1*, u2*, 0 when both lie strictly between -50 and 50, else 1).
std::array<double, 3> DOE2_Compute_Answer();

// ---- Factor screening (DOE1) ----

// The active factors of the DOE1 question shown; the question display sets
// them from the row. The first weighs 4, the second 7.
extern QString Factor1;
extern QString Factor2;

// Two active factors in AnswCorr1/AnswCorr2, "@" and both letters in
// alphabetical order as the answer. Always true.
bool DOE1();
// One experiment at the levels as typed in the boxes A to G (the exam window
// checks them first). 5 p q + 4 p + 7 q + 20 u, p and q held in single
// precision, p q formed in single precision.
float DOE1_Compute(const LevelTexts& levels);

// Puts the module back to its start.
void reset();

} // namespace DOE
