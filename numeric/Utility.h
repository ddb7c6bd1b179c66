#pragma once
// The numeric utilities shared by the question generators, the exam window
// and scoring. Module-level variables carry inputs and results, as callers
// expect.

#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace Utility {

double RX_Round(double value, qint8 places);
double compute_normal(qint8 mode, double x);

qint64 n_choose_x(qint64 x, qint64 n);
double FDIST(qint8 mode, qint32 df1, qint32 df2, double x);
double TDIST(qint8 mode, qint32 df, double x);
double CHI(qint8 mode, qint32 df, double x);

// Two-level full-factorial table: FF[row][column], resized by every call.
extern std::vector<std::vector<qint32>> FF;
void Full_Factorial(qint32 levels, qint32 factors, qint32 extra);

// Simple regression: inputs n, x, y; output b.
extern qint64 n;
extern std::vector<double> x;
extern std::vector<double> y;
extern double b;
extern double PROB;
bool Simple_Regression();

} // namespace Utility
