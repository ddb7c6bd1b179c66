#pragma once
// Numeric operations of the application object; App forwards to these.

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace AppMath {

// Solves A x = b for indices 1..n (index 0 unused) by Crout's LU
// decomposition with partial pivoting on implicitly scaled rows. A is
// overwritten by its permuted LU factors; b is only read. Answers false for a
// row of zeros, a pivot of magnitude at most 1e-12, or arrays too small for n
// (then nothing is touched).
bool Linear1(qint64 n, std::vector<std::vector<double>>& A, const std::vector<double>& b, std::vector<double>& x);

// Turns (x, y) about the origin by degrees, with pi taken as 3.14; the turned
// point goes to out[0], out[1]. Always true.
bool Rotate(double x, double y, double degrees, std::array<double, 2>& out);

// One normal deviate by Box-Muller (2 pi taken as 6.2832) from a freshly
// seeded generator.
double RandomNormal(double mean, double sd);

// Cuts the fraction off towards zero. Values beyond the 32-bit range give
// the nearest bound, NaN gives 0.
qint32 ktInt(double x);

// A single carriage return, whatever the platform's own line ending.
QString endOfLineCharacter();

// The picture scaled to fit a width x height box, aspect kept (it may grow),
// in 32-bit colour on white. No picture for no picture, for an empty one, or when the
// result would have no pixels.
QImage ScaleImage(const QImage& picture, qint64 width, qint64 height);

} // namespace AppMath
