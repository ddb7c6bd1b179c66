/*
 * Builds three kinds of defect-rate questions from random draws: a weekly supply table with four
 * answer boxes, a defects-per-opportunity question, and a defects-per-unit question in six kinds.
 * Each generator opens a questions::Question kit, fills kit.q's question text (and, for the table
 * case, File1 and the AnswCorr fields), then hands its answer to kit.finish and returns what
 * finish returns. The order of the Rnd draws inside each generator decides which numbers a given
 * random sequence yields, so reordering draws changes every question produced.
 */
#include "questions/DPMO.h"

#include "numeric/Utility.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QString>

#include <cmath>
#include <vector>

using platform::CStr;
using platform::Rnd;
using questions::single;
using Utility::RX_Round;

namespace DPMO {

namespace {

// Round(a + b * Rnd): both ends come half as often as the inner values.
int roundDraw(double a, double b) { return int(std::round(a + b * Rnd())); }

} // namespace

bool DPMOquestions()
{
    // None of the defect-rate questions writes the tag.
    questions::Question kit(QStringLiteral("LDPMO"), questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    // weeks = round(5 + 10 Rnd) lies in 5..15, so the table has between five and fifteen rows.
    const int weeks = roundDraw(5, 10);

    std::vector<double> week, products, quantity, ordering, shipping, labeling, stacking;
    // Running totals of defects and opportunities by kind over all weeks; at most 15 weeks of at
    // most 11000 items keep every sum far inside qint32.
    qint32 sumP = 0, sumQ = 0, dOrd = 0, dShip = 0, dLab = 0, dStack = 0;
    qint32 oppOrd = 0, oppShip = 0, oppLab = 0, oppStack = 0;
    for (int i = 1; i <= weeks; ++i) {
        // p lies in 100..200 products and qty is always 55 per product (5500..11000); shipping and
        // labelling defects start at 1, ordering and stacking defects at 0.
        const qint32 p = roundDraw(100, 100);
        const qint32 qty = 55 * p;
        const qint32 ord = roundDraw(0, 20);
        const qint32 ship = 1 + roundDraw(0, 30);
        const qint32 lab = 1 + roundDraw(0, 25);
        const qint32 stack = roundDraw(0, 15);
        week.push_back(i);
        products.push_back(p);
        quantity.push_back(qty);
        ordering.push_back(ord);
        shipping.push_back(ship);
        labeling.push_back(lab);
        stacking.push_back(stack);
        sumP += p;
        sumQ += qty;
        dOrd += ord;
        dShip += ship;
        dLab += lab;
        dStack += stack;
        // A product code and a quantity per product ordered; every item is
        // checked and labelled; one stacking opportunity per product.
        oppOrd += 2 * p;
        oppShip += qty;
        oppLab += qty;
        oppStack += p;
    }

    // Seven columns of equal length, one row per week, in the order the question text refers to
    // them.
    q.File1 = DataList::encode({
        DataList::numbers(QStringLiteral("Week"), week),
        DataList::numbers(QStringLiteral("Number of Products"), products),
        DataList::numbers(QStringLiteral("Total Quantity"), quantity),
        DataList::numbers(QStringLiteral("Ordering Defects"), ordering),
        DataList::numbers(QStringLiteral("Shipping Defects"), shipping),
        DataList::numbers(QStringLiteral("Labeling Defects"), labeling),
        DataList::numbers(QStringLiteral("Stacking Defects"), stacking),
    });

    // A week with p products adds 2p + 55p + 55p + p = 113p opportunities, e.g. p = 100 gives
    // 11300.
    const qint32 defects = dOrd + dShip + dLab + dStack;
    const qint32 opportunities = oppOrd + oppShip + oppLab + oppStack;
    // The ratio is formed in double and only the result is narrowed to single, so 30 defects over
    // 11300 opportunities give about 2654.87.
    const float dpmo = single(double(defects) / double(opportunities) * 1000000.0);
    // Each throughput is the share of defect-free opportunities of its step: stacking over sumP
    // (one per product), ordering over 2*sumP, shipping and labelling over sumQ; e.g. sumP 100
    // with 3 stacking defects gives 0.97.
    const float yStack = single(double(sumP - dStack) / double(sumP));
    const float yOrder = single(double(2 * sumP - dOrd) / double(2 * sumP));
    const float yShip = single(double(sumQ - dShip) / double(sumQ));
    const float yLabel = single(double(sumQ - dLab) / double(sumQ));
    // The rolled yield multiplies the four single-precision throughputs left to right, so it is
    // the product of the narrowed factors rather than of the double ratios.
    const float rolled = ((yStack * yOrder) * yShip) * yLabel; // in single precision

    // The boxes receive the text of the single values, so each expected answer carries single
    // precision.
    q.AnswCorr1 = CStr(dpmo);
    q.AnswCorr2 = CStr(yStack);
    q.AnswCorr3 = CStr(yOrder);
    q.AnswCorr4 = CStr(rolled);
    q.question
        = QStringLiteral(
              "A department store places weekly orders for supplies from the distributor.  The weekly order consists "
              "of a product "
              "code and quantity (two opportunities for a defect).  The distributor delivers on Friday and the total "
              "quantity is "
              "unpacked and checked for shipping damage.  The store then places labels on every item (the total "
              "quantity in the "
              "order).  After labeling, all the items are arranged by product and stacked (all items of the same type "
              "are placed "
              "in a single container - there is only one opportunity for a defect per product when stacking).  It is "
              "observed that "
              "some of the items are put in the wrong racks.  Using the data in the spreadsheet below, \\par \\par ")
        + QStringLiteral("A. What is the total DPMO? \\par ")
        + QStringLiteral("B. What is the throughput for the stacking operation?  \\par ")
        + QStringLiteral("C. What is the throughput for the ordering operation? \\par ")
        + QStringLiteral(
            "D.  What is the rolled throughput yield? \\par \\par Enter your answers to the right. Enter your "
            "answer as a decimal not a percent. For example, enter 0.1, not 10%. ");
    // The four answers are in the boxes alone.
    return kit.finish(QString());
}

bool DPO()
{
    questions::Question kit(QStringLiteral("YellowDPO"), questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    // d and n are drawn before u is tested, so both stories consume the same three draws.
    const double u = Rnd();
    const qint32 d = roundDraw(5, 10);
    // d lies in 5..15 and n = d + 20..70, so there are always more units than defects.
    const qint32 n = d + roundDraw(20, 50);

    double answer = 0;
    if (u < 0.5) {
        q.question = QStringLiteral("A bottle-filling process has three opportunities for success or failure (the "
                                    "amount of product put into the "
                                    "bottle, the correct assembly of the lid, and the correct application of the "
                                    "bottle label).  Find the DPO of "
                                    "this process if it produces ")
            + CStr(d) + QStringLiteral(" defects after ") + CStr(n) + QStringLiteral(" bottles have been produced.");
        // DPO divides the defects by units times opportunities per unit: 10 defects in 40 bottles
        // give 10 / 120, about 0.0833; the check story uses five opportunities instead of three.
        answer = double(d) / (3.0 * n);
    } else {
        q.question = QStringLiteral("The check making process has five opportunities for success or failure (name, "
                                    "amount in numbers, amount in "
                                    "words, date, signature).   ")
            + CStr(d) + QStringLiteral(" defects were observed while making a total of ") + CStr(n)
            + QStringLiteral(" checks in during a month.  Find the DPO of this process.");
        answer = double(d) / (5.0 * n);
    }
    return kit.finish(answer);
}

bool DPUquestion()
{
    questions::Question kit(QStringLiteral("YellowDPU"), questions::kept, questions::noList, questions::noList);
    CurrentQuestion& q = kit.q;
    // Every kind takes these three draws, also those that use neither count.
    const double u = Rnd();
    // g lies in 5..105 defects and h = g + 20..95 units, so h always exceeds g.
    const qint32 g = roundDraw(5, 100);
    const qint32 h = g + roundDraw(20, 75);

    // The thresholds are multiples of 0.167 formed in double: the fifth lies
    // one unit in the last place above 0.835.
    double answer = 0;
    // Kinds 1 to 3 take further Rnd draws after the three shared ones; kinds 4 to 6 use only g and
    // h.
    if (u < 1 * 0.167) {
        // y is a first-pass yield in 0.75..0.95 held in single, and the answer is taken from that
        // same single value: DPU = -ln(y), so y = 0.9 gives about 0.1054.
        const float y = single(RX_Round(Rnd() / 5.0 + 0.75, 2));
        q.question
            = QStringLiteral("The Yellow Belt monitoring a process performance has observed that first pass yield is ")
            + CStr(y) + QStringLiteral(".  What is DPU for this process?");
        answer = -std::log(double(y));
    } else if (u < 2 * 0.167) {
        const float lambda = single(RX_Round(1.0 + 4.0 * Rnd(), 1));
        q.question = QStringLiteral("The DPU of a process is ") + CStr(lambda)
            + QStringLiteral(
                " based on the historical data.  The Yellow Belt wants to produce defect free products. What is "
                "the probability of having a product with zero defects?");
        // P(0) = e^-λ λ^0 / 0!, the pow factor being 1; λ = 2 gives about 0.1353.
        answer = std::exp(-double(lambda)) * std::pow(double(lambda), 0.0);
    } else if (u < 3 * 0.167) {
        const float lambda = single(RX_Round(1.0 + 4.0 * Rnd(), 1));
        const qint32 k = qint32(RX_Round(1.0 + 5.0 * Rnd(), 0));
        q.question = QStringLiteral("The DPU of a process is ") + CStr(lambda)
            + QStringLiteral(" based on the historical data. What is the probability of having exactly ") + CStr(k)
            + QStringLiteral(" defects on a unit?");
        answer = std::exp(-double(lambda)) * std::pow(double(lambda), double(k));
        // The loop divides by k! starting at 2, so k = 1 divides by nothing; λ = 2 and k = 3 give
        // e^-2 · 8 / 6, about 0.1804.
        for (qint32 i = 2; i <= k; ++i)
            answer /= i;
    } else if (u < 4 * 0.167) {
        q.question = QStringLiteral("A bank executive processes ") + CStr(h)
            + QStringLiteral(" loan applications during a month and finds that ") + CStr(g)
            + QStringLiteral(
                " defects occurred (misspelled names, missing prior residence information, and incorrect loan "
                "amounts).  What\u2019s the DPU for this process?");
        // The three counting kinds all answer defects per unit, e.g. 20 defects in 80 applications
        // give 0.25.
        answer = double(g) / double(h);
    } else if (u < 5 * 0.167) {
        q.question = QStringLiteral("An executive working in a Aiport Bagage handling during a week finds that ")
            + CStr(g) + QStringLiteral(" defects occurred in handing ") + CStr(h)
            + QStringLiteral(" checked in bags. What is the DPU for Baggage handling process?");
        answer = double(g) / double(h);
    } else {
        q.question = QStringLiteral("A school teacher adminstered a test with 50 multiple choice questions to ")
            + CStr(h)
            + QStringLiteral(" stundets.  The studnets have marked the answers on OMR sheets.  The teacher observed ")
            + CStr(g)
            + QStringLiteral(
                " errors in the results given by OMR software.  What is the DPU of the OMR sheet evaluation "
                "process?");
        answer = double(g) / double(h);
    }
    return kit.finish(answer);
}

} // namespace DPMO
