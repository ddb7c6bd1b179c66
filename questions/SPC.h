#pragma once
// Control charts: the limits computed from the data of the current question,
// and the question generator that asks for one of them.

#include <QtGlobal>

#include <vector>

namespace SPC {

// The data of the current question: one row per subgroup, one column per
// value within it (individual values in column 0). Always rectangular.
class Table {
public:
    // k rows of n values, all 0; a negative size counts as 0.
    void redim(qint32 rows, qint32 columns);
    qint32 rows() const { return rows_; }
    qint32 columns() const { return columns_; }
    double& operator()(qint32 i, qint32 j);
    double operator()(qint32 i, qint32 j) const;

private:
    std::vector<double> values_;
    qint32 rows_ = 0;
    qint32 columns_ = 0;
};

extern Table data;

// What a limit variable means depends on the routine that wrote it last.
extern double XL2; // X-bar chart lower limit, or Individual X lower limit
extern double XU2; // X-bar chart upper limit, or Individual X upper limit
extern double SU; // S chart upper limit, or Moving Range upper limit
extern double RU; // Range chart upper limit (the individuals routine leaves it)

// A2, D4 and B4 by subgroup size; all 0 for a size outside 2..10.
struct Factors {
    double A2 = 0, D4 = 0, B4 = 0;
};
Factors factors(qint32 n);

// X-bar, Range and S limits from the first k subgroups of n values. Answers
// false, writing nothing, when k or n is below 1 or the table holds fewer.
bool compute_Xbar(qint32 n, qint32 k);
// Individual X and Moving Range limits from the first k values of column 0.
// Answers false, writing nothing, when k is below 2 or the table holds fewer.
bool compute_Xbarn1(qint32 k);

// One control-chart question: a data table of subgroups or individual values
// and one limit to compute. Always true.
bool SPCquestions();

// Puts the table and the limits back to their start.
void reset();

} // namespace SPC
