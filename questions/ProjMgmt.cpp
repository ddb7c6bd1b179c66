/*
 * Builds one PERT question per call. A shape fixes the activity count, the precedence column and
 * every path through the network. drawNetwork draws three times for each activity and writes the
 * activity table into File1. generate repeats the draw until all path totals differ, takes the
 * longest path as critical and asks for the chance of finishing it before or after a target near
 * its total. Path sums are kept twice: in single precision for the answer and in whole hundredths
 * for comparing.
 */
#include "questions/ProjMgmt.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace ProjMgmt {

namespace {

struct Shape {
    int n;
    QStringList precededBy;
    // Activity indexes in the order their times are added: first, last, then
    // the middle one.
    std::vector<std::vector<int>> paths;
    QString tag;
};

// type counts from 1: 1 gives PM1, 2 PM2 and 3 PM3. The table is built once, on the first call.
const Shape& shape(int type)
{
    static const Shape shapes[] = {
        {6,
            {QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("A"),
                QStringLiteral("B"), QStringLiteral("C")},
            {{0, 3}, {1, 4}, {2, 5}}, QStringLiteral("PM1")},
        {4, {QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("A and B"), QStringLiteral("A and B")},
            {{0, 2}, {0, 3}, {1, 2}, {1, 3}}, QStringLiteral("PM2")},
        {5,
            {QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("A and B"), QStringLiteral("C"),
                QStringLiteral("C")},
            {{0, 3, 2}, {0, 4, 2}, {1, 3, 2}, {1, 4, 2}}, QStringLiteral("PM3")},
    };
    return shapes[type - 1];
}

struct Network {
    std::vector<float> sd;
    std::vector<float> total; // expected times added in single precision
    // Six times each path's exact total in hundredths: whole numbers, so equal
    // totals compare equal, which the single-precision sums need not do.
    std::vector<qint64> exact;
};

// Rounds to the nearest hundredth. The times carry two decimals, so 12.34 becomes exactly 1234
// even though the float is not exactly 12.34.
qint64 hundredths(float t) { return qint64(std::llround(double(t) * 100.0)); }

// One attempt: draws the times, writes the activity table and totals the paths.
Network drawNetwork(const Shape& s, CurrentQuestion& q)
{
    std::vector<float> o, m, p;
    // o lies in 10 to 15, m is 1 to 3 above o, and p is 1 to 4 above m. Every activity therefore
    // has o < m < p and a positive standard deviation.
    for (int k = 0; k < s.n; ++k) {
        o.push_back(single(RX_Round(10.0 + 5.0 * Rnd(), 2)));
        m.push_back(single(RX_Round(double(o.back()) + 1.0 + 2.0 * Rnd(), 2)));
        p.push_back(single(RX_Round(double(m.back()) + 1.0 + 3.0 * Rnd(), 2)));
    }
    QStringList letters;
    for (int k = 0; k < s.n; ++k)
        letters << QString(QChar(char16_t(u'A' + k)));
    q.File1 = DataList::encode({{QStringLiteral("Activity"), letters}, {QStringLiteral("Preceded By"), s.precededBy},
        DataList::numbers(QStringLiteral("Optimistic Time"), o),
        DataList::numbers(QStringLiteral("Most Likely Time"), m),
        DataList::numbers(QStringLiteral("Pessimistic Time"), p)});

    Network net;
    std::vector<float> te;
    std::vector<qint64> te6;
    // te is the PERT expected time (o + 4m + p) / 6 and sd is (p − o) / 6. te6 is six times te in
    // hundredths: o = 10.00, m = 12.00, p = 15.00 give te = 12.1667 and te6 = 1000 + 4800 + 1500 =
    // 7300.
    for (int k = 0; k < s.n; ++k) {
        te.push_back(single((4.0 * double(m[k]) + double(o[k]) + double(p[k])) / 6.0));
        net.sd.push_back(single(double(p[k] - o[k]) / 6.0));
        te6.push_back(4 * hundredths(m[k]) + hundredths(o[k]) + hundredths(p[k]));
    }
    for (const std::vector<int>& path : s.paths) {
        float total = te[path[0]] + te[path[1]];
        qint64 exact = te6[path[0]] + te6[path[1]];
        // Only the PM3 paths pass through three activities; the PM1 and PM2 paths have two.
        if (path.size() == 3) {
            total = total + te[path[2]];
            exact += te6[path[2]];
        }
        net.total.push_back(total);
        net.exact.push_back(exact);
    }
    return net;
}

bool allDistinct(const std::vector<qint64>& totals)
{
    for (std::size_t i = 0; i < totals.size(); ++i)
        for (std::size_t j = i + 1; j < totals.size(); ++j)
            if (totals[i] == totals[j])
                return false;
    return true;
}

bool generate(int type)
{
    const Shape& s = shape(type);
    // File2 is the builder's.
    questions::Question kit(QStringLiteral("PM"), s.tag, questions::noList, questions::kept);
    CurrentQuestion& q = kit.q;
    Network net;
    // A tie could leave two critical paths: start again with fresh draws. About
    // one attempt in a thousand ties; should the bound ever be met, the last
    // network stands with the first of its longest paths.
    questions::redraw([&] {
        net = drawNetwork(s, q);
        return allDistinct(net.exact);
    });

    // Strict > keeps the first of equal totals. After a successful redraw the totals all differ,
    // so exactly one index is the largest.
    std::size_t critical = 0;
    for (std::size_t i = 1; i < net.exact.size(); ++i)
        if (net.exact[i] > net.exact[critical])
            critical = i;
    const float T = net.total[critical];
    // The path variance is the sum of its activities' variances, and sigmaT is its square root.
    double variance = 0;
    for (int k : s.paths[critical])
        variance += double(net.sd[k]) * double(net.sd[k]);
    const float sigmaT = single(std::sqrt(variance));

    const double r = Rnd();
    const double r2 = Rnd();
    // The target d lies 0.2 to 2.2 time units below or above T, with even odds for each side,
    // rounded to hundredths.
    const float d = single(r < 0.5 ? RX_Round(double(T) - 2.0 * r2 - 0.2, 2) : RX_Round(double(T) + 2.0 * r2 + 0.2, 2));
    const float w = single(Rnd());
    const bool orLess = double(w) < 0.5;

    q.question = QStringLiteral("Given the data in the spreadsheet below, what is the probability of completing the "
                                "critical path of the project in ")
        + CStr(d) + QStringLiteral(" ")
        + (orLess ? QStringLiteral("time units or less") : QStringLiteral("or more time units")) + QStringLiteral("?");

    // z standardises d against the critical-path total. The "or less" answer is the complement of
    // compute_normal(1, z); the "or more" answer is that value itself.
    const float z = single(double(d - T) / double(sigmaT));
    const double upper = Utility::compute_normal(1, double(z));
    const float c = single(orLess ? 1.0 - upper : upper);
    return kit.finish(CStr(c));
}

} // namespace

bool pmQuestions()
{
    // The thresholds 0.33 and 0.67 give each shape about a third of the calls. The chosen
    // generator's result is not passed on.
    const float u = single(Rnd());
    if (double(u) < 0.33)
        pmType1();
    else if (double(u) < 0.67)
        pmType2();
    else
        pmType3();
    return false;
}

bool pmType1() { return generate(1); }
bool pmType2() { return generate(2); }
bool pmType3() { return generate(3); }

} // namespace ProjMgmt
