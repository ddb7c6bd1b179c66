#pragma once
// Project-value ("Finance") questions: the internal rate of return of a table
// of cash flows, the present value of equal payments, and the equal receipts
// that repay an investment. The net present value and its root finder serve
// the first.

#include <QtGlobal>

#include <functional>
#include <vector>

namespace ProjectValue {

// Writes q_type and Subcat "Finance", the question and its answer; File1 only
// for the rate of return (the annuity questions leave both data lists alone).
// Answers false always (the builder does not read it).
bool PVquestions();

// Net present value at the rate x per period of cf[1] (now) and cf[2..n] (at
// the end of periods 1 to n - 1); cf[0] is not used. For n below 2 it is
// cf[1]. Elements the vector does not hold count as absent.
double USERFUNC(double x, const std::vector<double>& cf, qint32 n);

// A rate between x1 and x2 where USERFUNC is zero within tol, by Brent's
// method in at most itmax rounds. A bracket without a sign change is not
// reported: the last estimate is answered.
double REALROOT(double x1, double x2, double tol, qint32 itmax, const std::vector<double>& cf, qint32 n);
// The same steps on any function.
double REALROOT(double x1, double x2, double tol, qint32 itmax, const std::function<double(double)>& f);

} // namespace ProjectValue
