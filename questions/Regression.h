#pragma once
// Regression questions: multiple regression, co-linear factors and simple
// linear regression, and the matrix operations of the multiple-regression
// fit. Each generator leaves one question in the current-question fields of
// App; none touches the database.

#include "questions/Matrix.h"

#include <QtGlobal>

namespace Regression {

// The least-squares tables of the last multiple-regression question, kept
// between calls. Each is 2 x 2 at program start.
using Table = questions::Matrix<double>;
extern Table x; // row 0 the intercept, row f + 1 factor f; one column per run
extern Table x_t; // transpose of x
extern Table y; // row 0: the result of each run
extern Table x_mat; // cross-product matrix of x
extern Table x_inv; // inverse of x_mat

// x_t(i, j) = x(j, i) for columns i < cols and rows j <= rows (rows is the
// highest row index, cols a count). False, writing nothing, when either
// table lacks those cells.
bool TRANSPOSE(qint32 rows, qint32 cols);
// x_inv = inverse of x_mat(0..size-1, 0..size-1); x_mat is left unchanged.
// False when size is below 1, x_mat is smaller than size, or the matrix is
// found singular; x_inv then holds no inverse.
bool INVERSE(qint32 size);

// True with a question left; false, leaving neither question nor answer,
// only if no drawn data set could be fitted (never met with real draws).
bool Multiple_Regression();
// Always true.
bool multiple_regression_co_linear();
// False, leaving neither question nor answer, when the drawn x or y values
// have no spread; the caller draws again.
bool simple_regression_linear_basics();

// Puts the five tables back to their start.
void reset();

} // namespace Regression
