#include "questions/DOE.h"

#include "numeric/AppMath.h"
#include "platform/ModuleState.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/GeneratorKit.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using platform::CStr;
using platform::Rnd;

namespace DOE {

namespace {
Doe2Model lastModel;
}

Doe2Model& doe2Model() { return lastModel; }
double& doe2_a = lastModel.a;
double& doe2_b = lastModel.b;
double& doe2_ab = lastModel.ab;
double& doe2_a2 = lastModel.a2;
double& doe2_b2 = lastModel.b2;
double& doe2_aOffset = lastModel.aOffset;
double& doe2_bOffset = lastModel.bOffset;
double& doe2_Constant = lastModel.Constant;
QString& doe2_f1 = lastModel.f1;
QString& doe2_f2 = lastModel.f2;
double answerTarOpt = 0;
std::vector<std::vector<double>> A9(3, std::vector<double>(3, 0.0));
std::vector<double> B9(3, 0.0);
std::vector<double> X9(3, 0.0);

QString Factor1;
QString Factor2;

namespace {

constexpr double kLimit = 50.0; // the factor limits the exam window shows: -50 and 50

// The set every coefficient at the low end of its range: its optimum lies
// within 7 of the offsets, so it fits inside the limits for any offset.
constexpr std::array<double, 6> kLowEndSet{50000.0, 40.0, 85.0, 21.0, 11.0, 26.0};

// Fills the system -2 a2 x1 + ab x2 = -a, ab x1 - 2 b2 x2 = -b into the
// arrays given and solves it; the rest follows from the stationary point.
Doe2Optimum solve(
    const Doe2Model& m, std::vector<std::vector<double>>& A, std::vector<double>& B, std::vector<double>& X)
{
    A[1][1] = -2.0 * m.a2;
    A[1][2] = m.ab;
    A[2][1] = m.ab;
    A[2][2] = -2.0 * m.b2;
    B[1] = -m.a;
    B[2] = -m.b;
    Doe2Optimum o;
    o.solved = AppMath::Linear1(2, A, B, X);
    if (o.solved) {
        o.x1 = X[1];
        o.x2 = X[2];
    }
    o.response = doe2Surface(m, o.x1, o.x2);
    // Turned first, then shifted.
    std::array<double, 2> out{};
    AppMath::Rotate(o.x1, o.x2, 45.0, out);
    o.u1 = out[0] + m.aOffset;
    o.u2 = out[1] + m.bOffset;
    o.inside = -kLimit < o.u1 && o.u1 < kLimit && -kLimit < o.u2 && o.u2 < kLimit;
    return o;
}

void store(const std::array<double, 6>& c)
{
    lastModel.Constant = c[0];
    lastModel.a = c[1];
    lastModel.b = c[2];
    lastModel.ab = c[3];
    lastModel.a2 = c[4];
    lastModel.b2 = c[5];
}

// Whole number 0..30 with a random sign. A zero taken with the minus sign
// stays +0, so the stored value never reads "-0".
double offset()
{
    const double s = Rnd();
    const double m = std::round(30.0 * Rnd());
    return s < 0.5 ? m : 0.0 - m;
}

} // namespace

int factorIndex(const QString& letter)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
        QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    return int(letters.indexOf(letter));
}

double doe2Surface(const Doe2Model& m, double x1, double x2)
{
    return m.Constant + m.a * x1 + m.b * x2 + m.ab * x1 * x2 - m.a2 * x1 * x1 - m.b2 * x2 * x2;
}

double doe2Response(const Doe2Model& m, const Levels& levels)
{
    const int i1 = factorIndex(m.f1);
    const int i2 = factorIndex(m.f2);
    const double u1 = i1 >= 0 ? levels[std::size_t(i1)] : 0.0;
    const double u2 = i2 >= 0 ? levels[std::size_t(i2)] : 0.0;
    std::array<double, 2> x{};
    AppMath::Rotate(u1 - m.aOffset, u2 - m.bOffset, -45.0, x);
    return doe2Surface(m, x[0], x[1]);
}

Doe2Optimum doe2Optimum(const Doe2Model& m)
{
    std::vector<std::vector<double>> A(3, std::vector<double>(3, 0.0));
    std::vector<double> B(3, 0.0);
    std::vector<double> X(3, 0.0);
    return solve(m, A, B, X);
}

namespace {

// The columns of a Part2 row that hold the model.
const std::pair<const char*, double Doe2Model::*> kNumberColumns[] = {
    {"doe2_a", &Doe2Model::a},
    {"doe2_b", &Doe2Model::b},
    {"doe2_ab", &Doe2Model::ab},
    {"doe2_a2", &Doe2Model::a2},
    {"doe2_b2", &Doe2Model::b2},
    {"cost1", &Doe2Model::aOffset},
    {"cost2", &Doe2Model::bOffset},
    {"cost3", &Doe2Model::Constant},
};
const std::pair<const char*, QString Doe2Model::*> kLetterColumns[] = {
    {"fctr", &Doe2Model::f1},
    {"fctr2", &Doe2Model::f2},
};

} // namespace

Doe2Model Doe2Model::fromRow(const platform::RecordSet& row)
{
    Doe2Model m;
    for (const auto& [column, field] : kNumberColumns)
        m.*field = row.real(QLatin1String(column));
    for (const auto& [column, field] : kLetterColumns)
        m.*field = row.text(QLatin1String(column));
    return m;
}

platform::SqlRow Doe2Model::toRow() const
{
    platform::SqlRow row;
    for (const auto& [column, field] : kNumberColumns)
        row.emplace_back(QLatin1String(column), this->*field);
    for (const auto& [column, field] : kLetterColumns)
        row.emplace_back(QLatin1String(column), this->*field);
    return row;
}

std::array<double, 6> DOE2_Get_Coefficients()
{
    std::array<double, 6> c{};
    c[0] = 50000.0 + 1000.0 * Rnd();
    c[1] = 40.0 + 190.0 * Rnd();
    c[2] = 85.0 + 190.0 * Rnd();
    c[3] = 21.0 + 8.0 * Rnd();
    c[4] = 11.0 + 8.0 * Rnd();
    c[5] = 26.0 + 8.0 * Rnd();
    return c;
}

std::array<double, 3> DOE2_Compute_Answer()
{
    // The determinant 4 a2 b2 - ab^2 of every drawn set exceeds 303: the
    // system always has one solution, a maximum.
    const Doe2Optimum o = solve(lastModel, A9, B9, X9);
    answerTarOpt = o.response;
    return {o.u1, o.u2, o.inside ? 0.0 : 1.0};
}

bool DOE2()
{
    questions::Question kit(QStringLiteral("DOE2"), QStringLiteral("DOE2"), questions::noList, questions::noList);
    auto& q = kit.q;

    double u = Rnd();
    lastModel.f1 = u < 0.33 ? QStringLiteral("A") : u < 0.67 ? QStringLiteral("B") : QStringLiteral("C");
    u = Rnd();
    lastModel.f2 = u < 0.33 ? QStringLiteral("D") : u < 0.67 ? QStringLiteral("E") : QStringLiteral("F");
    lastModel.aOffset = offset();
    lastModel.bOffset = offset();

    // Only the coefficients are drawn again; letters and offsets stay. Over
    // 85 % of the sets fit whatever the offsets, so the bound is never
    // reached; past it the low-end set, which always fits, keeps the question
    // defined.
    std::array<double, 3> result{};
    const bool fits = questions::redraw([&] {
        store(DOE2_Get_Coefficients());
        result = DOE2_Compute_Answer();
        return result[2] == 0.0;
    });
    if (!fits) {
        store(kLowEndSet);
        result = DOE2_Compute_Answer();
    }

    q.AnswCorr1 = CStr(result[0]);
    q.AnswCorr2 = CStr(result[1]);
    q.question = QStringLiteral("Determine the levels of the factors below that maximizes the response.  ")
        + QStringLiteral("You can conduct experiments using the information below.  Input the desired factor levels "
                         "and click the Compute Response button to obtain a response. ")
        + QStringLiteral("When the Compute Response button is clicked the levels of each factor along with the "
                         "resulting value of the response variable will be placed in the spreadsheet.  This data can "
                         "be copied to a statistical package for analysis.  Your Answer is the values in the input "
                         "boxes.");
    return kit.finish(answerTarOpt);
}

bool DOE1()
{
    // The data lists stay as the builder set them.
    questions::SharedDrawQuestion kit(QStringLiteral("DOE1"), QStringLiteral("DOE1"), questions::kept, questions::kept);
    CurrentQuestion& q = kit.q;
    std::vector<QString> letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
        QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    // The shuffle draws from the program's shared generator object.
    platform::systemRandom().Shuffle(letters);
    q.AnswCorr1 = letters[0];
    q.AnswCorr2 = letters[1];
    q.question = QStringLiteral("Select all of the factors that affect the response.  You can conduct experiments "
                                "using the information below.  Input the desired ")
        + QStringLiteral("factor levels and click the Compute Response button to obtain a response.  When the  "
                         "Compute Response button is ")
        + QStringLiteral("clicked the levels of each factor along with the resulting value of the response variable "
                         "will be placed in the spreadsheet.  This ")
        + QStringLiteral("data can be copied to a statistical package for analysis. Your Answer is the values in the "
                         "input boxes.");
    // Marking compares the letters in alphabetical order.
    QString pair = letters[0] + letters[1];
    std::sort(pair.begin(), pair.end());
    return kit.finish(QStringLiteral("@") + pair);
}

float DOE1_Compute(const LevelTexts& levels)
{
    auto level = [&levels](const QString& letter) {
        const int i = factorIndex(letter);
        return i >= 0 ? questions::single(platform::CDbl(levels[std::size_t(i)])) : 0.0f;
    };
    const float p = level(Factor1);
    const float q = level(Factor2);
    const double u = Rnd();
    const float pq = p * q; // formed in single precision
    return questions::single(5.0 * double(pq) + 4.0 * double(p) + 7.0 * double(q) + 20.0 * u);
}

void reset()
{
    lastModel = Doe2Model();
    answerTarOpt = 0;
    A9.assign(3, std::vector<double>(3, 0.0));
    B9.assign(3, 0.0);
    X9.assign(3, 0.0);
    Factor1.clear();
    Factor2.clear();
}

namespace {
const platform::ResetRegistration registration(&reset);
}

} // namespace DOE
