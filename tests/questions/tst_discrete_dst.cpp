// Scripted draws at the boundaries of the discrete-distribution questions: the
// exact text and answer each draw gives, the worked examples, and the answers
// the single-precision sums leave.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/CurrentQuestion.h"
#include "questions/Discrete_dst.h"

#include <QtTest>

using namespace platform::testing;
using harness::Generator;

// Each private slot is a QTest case, and each slot ending in _data supplies the rows for the slot
// of the same name, which runs once per row.
class TestDiscreteDst : public QObject {
    Q_OBJECT
private slots:
    void binomial_data();
    void binomial();
    // Checks that Binomial appends its text to whatever the question already holds, rather than
    // replacing it.
    void binomialKeepsTextBeforeIt();
    void hypogeometric_data();
    void hypogeometric();
    void geometric_data();
    void geometric();
    void poisson_data();
    void poisson();

    // Uses real random draws rather than a script, so it checks only what every question must
    // satisfy, not exact text.
    void fieldsOfEveryQuestion_data();
    void fieldsOfEveryQuestion();
};

// Registers Generator with the meta-type system so it can be a QTest data column in
// fieldsOfEveryQuestion_data.
Q_DECLARE_METATYPE(Generator)

namespace {

// A uniform draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// The event kind: one draw for "exactly ", two for the others.
Script exactly(qint64 k1) { return {u(k1, "k1")}; }
// As the rows show, k1 up to 333 gives "exactly " and takes no second draw. From 334 to 669 it
// gives the "less than" pair, and from 670 the "more than" pair. Within a pair, k2 up to 499 gives
// the strict form and k2 of 500 or more adds "or equal to ".
Script kind(qint64 k1, qint64 k2) { return {u(k1, "k1"), u(k2, "k2")}; }

// The builder empties the question before a binomial question; the generator
// only appends.
bool binomialAsBuilt()
{
    // Without this clear, the text left by the previous question would stay in front of the new
    // one, as binomialKeepsTextBeforeIt shows.
    questions::current().question.clear();
    return Discrete_dst::Binomial();
}

// The trial count is x + a, so x is always below n: x=2, a=2 gives n=4, and x=5, a=8 gives n=13. p
// is drawn in thousandths, so 500 means 0.5 and appears as "50" per cent.
Script binomialData(qint64 x, qint64 a, qint64 p)
{
    return {inRange(1, 5, x, "x"), inRange(1, 8, a, "a"), inRange(200, 1000, p, "p")};
}
// The story draw picks the wording: 1 to 333 gives the surgical team, 334 to 666 the sales
// department, and 667 to 999 the R&D department.
Script story(qint64 k3) { return {u(k3, "k3")}; }

// kind carries its own trailing space, so it is joined directly to x; pct is the per-cent figure
// without the sign.
QString sales(const char* pct, const char* kind, const char* x, const char* n)
{
    return QStringLiteral("The sales department observed that ") + QLatin1String(pct)
        + QStringLiteral("% of quotations result in orders. What is the probability that ") + QLatin1String(kind)
        + QLatin1String(x) + QStringLiteral(" of the next ") + QLatin1String(n)
        + QStringLiteral(" quotations result in orders?");
}

// N is computed first so that K can be drawn in [x, N]. For example, x=1, n-x=2, N-n=3 gives n=3
// and N=6.
Script hyperData(qint64 x, qint64 nMore, qint64 NMore, qint64 K)
{
    const qint64 N = x + nMore + NMore;
    return {
        inRange(1, 7, x, "x"), inRange(1, 4, nMore, "n - x"), inRange(2, 12, NMore, "N - n"), inRange(x, N, K, "K")};
}

// The two spaces before "What" belong to the expected text and must match exactly.
QString sample(const char* n, const char* N, const char* K, const char* kind, const char* x)
{
    return QStringLiteral("A sample of ") + QLatin1String(n) + QStringLiteral(" items is taken from a population of ")
        + QLatin1String(N) + QStringLiteral(" containing ") + QLatin1String(K)
        + QStringLiteral(" defective items.  What is the probability of obtaining ") + QLatin1String(kind)
        + QLatin1String(x) + QStringLiteral(" defective item(s)?");
}

// p is drawn in thousandths. As the rows show, a kind draw below 0.5 gives "more than " and 0.5 or
// above gives "more than or equal to ".
Script geometricData(qint64 p, qint64 x, double w)
{
    return {inRange(10, 1000, p, "p"), inRange(1, 8, x, "x"), rnd(w, "kind")};
}

// p appears as a decimal with trailing zeros dropped: 250 appears as "0.25", 347 as "0.347" and
// 1000 as "1".
QString trials(const char* p, const char* kind, const char* x)
{
    return QStringLiteral("An event has historically averaged a success rate of ") + QLatin1String(p)
        + QStringLiteral(" on a single trial, what is the probability that ") + QLatin1String(kind) + QLatin1String(x)
        + QStringLiteral(" trial(s) are required to obtain the first success?");
}

// lambda is drawn in hundredths from 100 to 800, so 200 appears as "2" and 347 as "3.47".
QString occurrences(const char* lambda, const char* x)
{
    return QStringLiteral("An event has historically averaged ") + QLatin1String(lambda)
        + QStringLiteral(" occurrences per time period, what is the probability of exactly ") + QLatin1String(x)
        + QStringLiteral(" occurrence(s) in a randomly selected time period of the same length?");
}

// The expected value of the third column in every scripted row of this file.
const QString none = QStringLiteral("none");

} // namespace

void TestDiscreteDst::binomial_data()
{
    // Declares the four columns that the rows below fill: the script, the expected text, "none",
    // and the expected answer string. checkScripted then reads these columns.
    harness::addScriptedColumns();
    // With n=4 and p=0.5, P(X=2) = 6/16 = 0.375. P(X<2) = 5/16 = 0.3125 and P(X≤2) = 11/16 =
    // 0.6875. Mirrored, P(X>2) = 5/16 and P(X≥2) = 11/16.
    const Script half = binomialData(2, 2, 500); // p = 0.5, x = 2, n = 4

    QTest::newRow("worked example: exactly")
        << (half + exactly(1) + story(500)) << sales("50", "exactly ", "2", "4") << none << QStringLiteral("0.375");
    // 333 is the highest k1 that still chooses "exactly ".
    QTest::newRow("k1=333 last exactly") << (half + exactly(333) + story(500)) << sales("50", "exactly ", "2", "4")
                                         << none << QStringLiteral("0.375");
    // These rows step k1 and k2 across each edge of the event bands; the answers come from the
    // five figures of the worked example.
    QTest::newRow("k1=334 k2=499 less than") << (half + kind(334, 499) + story(500))
                                             << sales("50", "less than ", "2", "4") << none << QStringLiteral("0.3125");
    QTest::newRow("worked example: k1=334 k2=500 at most")
        << (half + kind(334, 500) + story(500)) << sales("50", "less than or equal to ", "2", "4") << none
        << QStringLiteral("0.6875");
    QTest::newRow("k1=669 k2=499 less than") << (half + kind(669, 499) + story(500))
                                             << sales("50", "less than ", "2", "4") << none << QStringLiteral("0.3125");
    QTest::newRow("k1=669 k2=500 at most")
        << (half + kind(669, 500) + story(500)) << sales("50", "less than or equal to ", "2", "4") << none
        << QStringLiteral("0.6875");
    QTest::newRow("worked example: k1=670 k2=499 more than")
        << (half + kind(670, 499) + story(500)) << sales("50", "more than ", "2", "4") << none
        << QStringLiteral("0.3125");
    QTest::newRow("k1=670 k2=500 at least")
        << (half + kind(670, 500) + story(500)) << sales("50", "more than or equal to ", "2", "4") << none
        << QStringLiteral("0.6875");
    // Both draws sit at opposite ends of the 1 to 999 range.
    QTest::newRow("k1=999 k2=1 more than") << (half + kind(999, 1) + story(500)) << sales("50", "more than ", "2", "4")
                                           << none << QStringLiteral("0.3125");

    // These rows keep the event fixed and move k3 to each edge of its three bands, so only the
    // wording changes. The doubled spaces are part of the expected text.
    QTest::newRow("k3=1 story 1") << (half + exactly(1) + story(1))
                                  << QStringLiteral(
                                         "A surgical team in a hospital has observed that 50% of patents operated on "
                                         "require minor corrective surgery within one week.  What is the probability "
                                         "of  exactly 2 patients out of 4 requiring corrective surgery?")
                                  << none << QStringLiteral("0.375");
    QTest::newRow("k3=333 story 1") << (half + exactly(1) + story(333))
                                    << QStringLiteral(
                                           "A surgical team in a hospital has observed that 50% of patents operated on "
                                           "require minor corrective surgery within one week.  What is the probability "
                                           "of  exactly 2 patients out of 4 requiring corrective surgery?")
                                    << none << QStringLiteral("0.375");
    QTest::newRow("k3=334 story 2") << (half + exactly(1) + story(334)) << sales("50", "exactly ", "2", "4") << none
                                    << QStringLiteral("0.375");
    QTest::newRow("k3=666 story 2") << (half + exactly(1) + story(666)) << sales("50", "exactly ", "2", "4") << none
                                    << QStringLiteral("0.375");
    QTest::newRow("k3=667 story 3") << (half + exactly(1) + story(667))
                                    << QStringLiteral(
                                           "An R&D department of a pharmaceutical company observed that 50% of patent "
                                           "applications required amendments.  What is the probability of observing "
                                           "exactly 2 amendments in the next  4 patent applications?")
                                    << none << QStringLiteral("0.375");
    QTest::newRow("k3=999 story 3") << (half + exactly(1) + story(999))
                                    << QStringLiteral(
                                           "An R&D department of a pharmaceutical company observed that 50% of patent "
                                           "applications required amendments.  What is the probability of observing "
                                           "exactly 2 amendments in the next  4 patent applications?")
                                    << none << QStringLiteral("0.375");

    // Here p=1 and n=4, so X is always 4. X=2, X<2 and X≤2 give 0, while X>2 and X≥2 give 1. The
    // per-cent figure appears as "100".
    const Script certain = binomialData(2, 2, 1000); // p = 1
    QTest::newRow("p=1 exactly") << (certain + exactly(1) + story(500)) << sales("100", "exactly ", "2", "4") << none
                                 << QStringLiteral("0");
    QTest::newRow("p=1 less than") << (certain + kind(500, 1) + story(500)) << sales("100", "less than ", "2", "4")
                                   << none << QStringLiteral("0");
    QTest::newRow("p=1 at most") << (certain + kind(500, 999) + story(500))
                                 << sales("100", "less than or equal to ", "2", "4") << none << QStringLiteral("0");
    QTest::newRow("p=1 more than") << (certain + kind(800, 1) + story(500)) << sales("100", "more than ", "2", "4")
                                   << none << QStringLiteral("1");
    QTest::newRow("p=1 at least") << (certain + kind(800, 999) + story(500))
                                  << sales("100", "more than or equal to ", "2", "4") << none << QStringLiteral("1");

    // The percentage keeps its decimal. P(X=3) for n=7 is 35 × 0.347³ × 0.653⁴ ≈ 0.2658944.
    QTest::newRow("p=0.347 shows 34.7 per cent")
        << (binomialData(3, 4, 347) + exactly(1) + story(500)) << sales("34.7", "exactly ", "3", "7") << none
        << QStringLiteral("0.2658944");
    // The expected string is the value that the generator's single-precision sum leaves, to seven
    // significant digits.
    QTest::newRow("p=0.347 at most, single-precision sum")
        << (binomialData(3, 4, 347) + kind(500, 500) + story(500)) << sales("34.7", "less than or equal to ", "3", "7")
        << none << QStringLiteral("0.8050701");
    // With p=0.2 and n=2, P(X<1) = 0.8² = 0.64.
    QTest::newRow("x=1 n=2 less than 1") << (binomialData(1, 1, 200) + kind(500, 1) + story(500))
                                         << sales("20", "less than ", "1", "2") << none << QStringLiteral("0.64");
    // The exact value 1 − 0.64 − 0.32 is 0.04. The expected string keeps the rounding that the
    // generator's single-precision sum carries.
    QTest::newRow("x=1 n=2 more than 1 carries the sum's rounding")
        << (binomialData(1, 1, 200) + kind(700, 1) + story(500)) << sales("20", "more than ", "1", "2") << none
        << QStringLiteral("0.04000002");
    // n=13 is the largest trial count (x=5, a=8), and p=0.2 is the smallest probability.
    QTest::newRow("x=5 n=13 exactly, full double")
        << (binomialData(5, 8, 200) + exactly(1) + story(500)) << sales("20", "exactly ", "5", "13") << none
        << QStringLiteral("0.06909529");
    QTest::newRow("x=5 n=13 at most") << (binomialData(5, 8, 200) + kind(334, 999) + story(500))
                                      << sales("20", "less than or equal to ", "5", "13") << none
                                      << QStringLiteral("0.9699647");
    QTest::newRow("x=5 n=13 more than") << (binomialData(5, 8, 200) + kind(999, 1) + story(500))
                                        << sales("20", "more than ", "5", "13") << none << QStringLiteral("0.03003532");
    // p=0.999 appears as "99.9"; the probability is P(X≥5) with n=6.
    QTest::newRow("x=5 n=6 p=0.999 at least")
        << (binomialData(5, 1, 999) + kind(999, 999) + story(500)) << sales("99.9", "more than or equal to ", "5", "6")
        << none << QStringLiteral("0.999985");
}

void TestDiscreteDst::binomial()
{
    // binomialAsBuilt is passed instead of Binomial so that each row starts from an empty
    // question, as the builder leaves it.
    harness::checkScripted(binomialAsBuilt, QStringLiteral("Discrete"), QStringLiteral("Binomial"));
}

// A question the builder did not empty keeps its text in front.
void TestDiscreteDst::binomialKeepsTextBeforeIt()
{
    // The other fields are given stale values before the question text is set to a known prefix.
    harness::setStaleFields();
    questions::current().question = QStringLiteral("Earlier text.");
    // If the scripted run reports failure, the test stops here, and the comparisons below are
    // skipped.
    if (!harness::runScripted(binomialData(2, 2, 500) + exactly(1) + story(500), Discrete_dst::Binomial))
        return;
    // The new text follows the old text with no separator between them.
    QCOMPARE(questions::current().question, QStringLiteral("Earlier text.") + sales("50", "exactly ", "2", "4"));
    QCOMPARE(questions::current().answerSt, QStringLiteral("0.375"));
}

void TestDiscreteDst::hypogeometric_data()
{
    harness::addScriptedColumns();
    // P(X=1) = C(3,1)·C(3,2)/C(6,3) = 9/20 = 0.45, and P(X=0) = 1/20 = 0.05. So "less than 1"
    // gives 0.05, "at most 1" gives 0.5, "more than 1" gives 0.5, and "at least 1" gives 0.95.
    const Script worked = hyperData(1, 2, 3, 3); // x = 1, n = 3, N = 6, K = 3
    QTest::newRow("worked example: k1=333 exactly")
        << (worked + exactly(333)) << sample("3", "6", "3", "exactly ", "1") << none << QStringLiteral("0.45");
    QTest::newRow("k1=334 k2=499 less than")
        << (worked + kind(334, 499)) << sample("3", "6", "3", "less than ", "1") << none << QStringLiteral("0.05");
    QTest::newRow("worked example: k1=669 k2=500 at most")
        << (worked + kind(669, 500)) << sample("3", "6", "3", "less than or equal to ", "1") << none
        << QStringLiteral("0.5");
    QTest::newRow("worked example: k1=670 k2=499 more than")
        << (worked + kind(670, 499)) << sample("3", "6", "3", "more than ", "1") << none << QStringLiteral("0.5");
    QTest::newRow("k1=670 k2=500 at least")
        << (worked + kind(670, 500)) << sample("3", "6", "3", "more than or equal to ", "1") << none
        << QStringLiteral("0.95");

    // Only one of the 7 items is good, so a sample of 5 holds at least 4 defectives. X=1 and X<1
    // are therefore impossible, and X≥1 is certain.
    const Script fewGood = hyperData(1, 4, 2, 6); // x = 1, n = 5, N = 7, K = 6
    QTest::newRow("one good item: exactly")
        << (fewGood + exactly(1)) << sample("5", "7", "6", "exactly ", "1") << none << QStringLiteral("0");
    QTest::newRow("one good item: less than")
        << (fewGood + kind(400, 1)) << sample("5", "7", "6", "less than ", "1") << none << QStringLiteral("0");
    QTest::newRow("one good item: at least")
        << (fewGood + kind(700, 600)) << sample("5", "7", "6", "more than or equal to ", "1") << none
        << QStringLiteral("1");

    // Every item is defective, so X is always 5. Any event about 3 or fewer is 0, and "more than
    // 3" and "at least 3" are 1.
    const Script allDefective = hyperData(3, 2, 4, 9); // x = 3, n = 5, N = K = 9
    QTest::newRow("K=N exactly") << (allDefective + exactly(1)) << sample("5", "9", "9", "exactly ", "3") << none
                                 << QStringLiteral("0");
    QTest::newRow("K=N less than") << (allDefective + kind(400, 1)) << sample("5", "9", "9", "less than ", "3") << none
                                   << QStringLiteral("0");
    QTest::newRow("K=N at most") << (allDefective + kind(400, 999))
                                 << sample("5", "9", "9", "less than or equal to ", "3") << none << QStringLiteral("0");
    QTest::newRow("K=N more than") << (allDefective + kind(700, 1)) << sample("5", "9", "9", "more than ", "3") << none
                                   << QStringLiteral("1");
    QTest::newRow("K=N at least") << (allDefective + kind(700, 999))
                                  << sample("5", "9", "9", "more than or equal to ", "3") << none
                                  << QStringLiteral("1");

    // K = x: "more than" cannot happen. The single-precision sum of every
    // possible value passes 1, and the answer is kept a hair below 0.
    const Script impossible = hyperData(7, 2, 8, 7); // x = 7, n = 9, N = 17, K = 7
    QTest::newRow("K=x more than: tiny negative kept")
        << (impossible + kind(670, 1)) << sample("9", "17", "7", "more than ", "7") << none
        << QStringLiteral("-1.192093e-07");
    // The single-precision sum for "at most 7" still prints as exactly 1 here.
    QTest::newRow("K=x at most") << (impossible + kind(669, 999))
                                 << sample("9", "17", "7", "less than or equal to ", "7") << none
                                 << QStringLiteral("1");

    // Every draw sits at the top of its range: x=7, n=11 and N=23.
    QTest::newRow("largest: x=7 n=11 N=23 exactly")
        << (hyperData(7, 4, 12, 15) + exactly(1)) << sample("11", "23", "15", "exactly ", "7") << none
        << QStringLiteral("0.3331539");
    QTest::newRow("largest: at least") << (hyperData(7, 4, 12, 15) + kind(999, 999))
                                       << sample("11", "23", "15", "more than or equal to ", "7") << none
                                       << QStringLiteral("0.7221026");
    // With K=N, X is always 11, so "more than 7" is certain.
    QTest::newRow("largest, K=N: more than")
        << (hyperData(7, 4, 12, 23) + kind(999, 1)) << sample("11", "23", "23", "more than ", "7") << none
        << QStringLiteral("1");
}

void TestDiscreteDst::hypogeometric()
{
    // Hypogeometric is called directly, since it is not given a cleared question first the way
    // Binomial is.
    harness::checkScripted(Discrete_dst::Hypogeometric, QStringLiteral("Discrete"), QStringLiteral("Hypogeometric"));
}

void TestDiscreteDst::geometric_data()
{
    harness::addScriptedColumns();
    // The probability that more than 3 trials are needed is 0.75³ = 0.421875. The probability that
    // at least 3 are needed is 0.75² = 0.5625. The rows either side of 0.5 pin the kind threshold.
    QTest::newRow("worked example: more than")
        << geometricData(250, 3, 0.0) << trials("0.25", "more than ", "3") << none << QStringLiteral("0.421875");
    QTest::newRow("w just below 0.5: more than")
        << geometricData(250, 3, 0.49999999) << trials("0.25", "more than ", "3") << none << QStringLiteral("0.421875");
    QTest::newRow("worked example: w=0.5 at least")
        << geometricData(250, 3, 0.5) << trials("0.25", "more than or equal to ", "3") << none
        << QStringLiteral("0.5625");
    // At least one trial is always needed: 0.75⁰ = 1.
    QTest::newRow("x=1 at least is certain")
        << geometricData(250, 1, 0.9) << trials("0.25", "more than or equal to ", "1") << none << QStringLiteral("1");
    // With p=1, the first trial always succeeds. "More than 3" gives 0³ = 0, "at least 2" gives 0¹
    // = 0, and "at least 1" gives 0⁰ = 1.
    QTest::newRow("p=1 more than") << geometricData(1000, 3, 0.1) << trials("1", "more than ", "3") << none
                                   << QStringLiteral("0");
    QTest::newRow("p=1 at least 2") << geometricData(1000, 2, 0.7) << trials("1", "more than or equal to ", "2") << none
                                    << QStringLiteral("0");
    QTest::newRow("p=1 at least 1: zero to the power zero")
        << geometricData(1000, 1, 0.7) << trials("1", "more than or equal to ", "1") << none << QStringLiteral("1");
    // 0.653⁴ ≈ 0.1818246.
    QTest::newRow("p=0.347 shown as drawn")
        << geometricData(347, 4, 0.2) << trials("0.347", "more than ", "4") << none << QStringLiteral("0.1818246");
    // 0.99⁸ ≈ 0.9227447 and 0.99⁷ ≈ 0.9320653.
    QTest::newRow("smallest p, x=8 more than")
        << geometricData(10, 8, 0.2) << trials("0.01", "more than ", "8") << none << QStringLiteral("0.9227447");
    QTest::newRow("smallest p, x=8 at least")
        << geometricData(10, 8, 0.99) << trials("0.01", "more than or equal to ", "8") << none
        << QStringLiteral("0.9320653");
    // 1 − 0.999 is 0.001, but the expected string keeps the rounding that the generator's
    // arithmetic leaves.
    QTest::newRow("p=0.999 x=1 more than")
        << geometricData(999, 1, 0.3) << trials("0.999", "more than ", "1") << none << QStringLiteral("0.0009999871");
}

void TestDiscreteDst::geometric()
{
    // The question type "Discrete" and the subcategory "Geometric" are checked along with each
    // row's text and answer.
    harness::checkScripted(Discrete_dst::Geometric, QStringLiteral("Discrete"), QStringLiteral("Geometric"));
}

void TestDiscreteDst::poisson_data()
{
    harness::addScriptedColumns();
    // 0.2706705664732254 written with seven digits.
    QTest::newRow("worked example: lambda=2 x=2") << (Script{inRange(100, 800, 200, "lambda"), inRange(1, 7, 2, "x")})
                                                  << occurrences("2", "2") << none << QStringLiteral("0.2706706");
    QTest::newRow("x=1 no division") << (Script{inRange(100, 800, 200, "lambda"), inRange(1, 7, 1, "x")})
                                     << occurrences("2", "1") << none << QStringLiteral("0.2706706");
    // e⁻⁸·8⁷/7! ≈ 0.1395865, while e⁻⁸·8 ≈ 0.002683701 needs more decimal places for seven
    // significant digits.
    QTest::newRow("lambda=8 x=7") << (Script{inRange(100, 800, 800, "lambda"), inRange(1, 7, 7, "x")})
                                  << occurrences("8", "7") << none << QStringLiteral("0.1395865");
    QTest::newRow("lambda=8 x=1") << (Script{inRange(100, 800, 800, "lambda"), inRange(1, 7, 1, "x")})
                                  << occurrences("8", "1") << none << QStringLiteral("0.002683701");
    QTest::newRow("lambda=3.47 shown as drawn") << (Script{inRange(100, 800, 347, "lambda"), inRange(1, 7, 3, "x")})
                                                << occurrences("3.47", "3") << none << QStringLiteral("0.2166882");
    // e⁻¹/5040 is small enough to appear in exponent form, still with seven significant digits.
    QTest::newRow("lambda=1 x=7") << (Script{inRange(100, 800, 100, "lambda"), inRange(1, 7, 7, "x")})
                                  << occurrences("1", "7") << none << QStringLiteral("7.299195e-05");
    QTest::newRow("lambda=1 x=1") << (Script{inRange(100, 800, 100, "lambda"), inRange(1, 7, 1, "x")})
                                  << occurrences("1", "1") << none << QStringLiteral("0.3678794");
}

void TestDiscreteDst::poisson()
{
    harness::checkScripted(Discrete_dst::Poisson, QStringLiteral("Discrete"), QStringLiteral("Poisson"));
}

// Real draws: every question writes its tags, has no data list, leaves the
// four-box answers alone and holds one line of text; the answer is a finite
// probability, up to the rounding of the single-precision sums.
void TestDiscreteDst::fieldsOfEveryQuestion_data()
{
    // The columns are the generator to call and the subcategory it must write.
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<QString>("subcat");
    // binomialAsBuilt stands in for Binomial so that its text does not pile up over the 500 draws.
    QTest::newRow("Binomial") << Generator(binomialAsBuilt) << "Binomial";
    QTest::newRow("Hypogeometric") << Generator(Discrete_dst::Hypogeometric) << "Hypogeometric";
    QTest::newRow("Geometric") << Generator(Discrete_dst::Geometric) << "Geometric";
    QTest::newRow("Poisson") << Generator(Discrete_dst::Poisson) << "Poisson";
}

void TestDiscreteDst::fieldsOfEveryQuestion()
{
    QFETCH(Generator, generate);
    QFETCH(QString, subcat);

    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    // Each of the 500 draws resets the stale fields first. A field the generator does not write
    // therefore still holds its stale value when it is checked.
    for (int i = 0; i < 500; ++i) {
        harness::setStaleFields();
        // The generator must report success on every real draw.
        QVERIFY(generate());
        QCOMPARE(q.q_type, QStringLiteral("Discrete"));
        QCOMPARE(q.Subcat, subcat);
        QCOMPARE(q.File1, QStringLiteral("none"));
        QCOMPARE(q.File2, QStringLiteral("none"));
        // AnswCorr1 and AnswCorr4 must come back exactly as setStaleFields left them.
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        QVERIFY(!q.question.contains(QStringLiteral("stale")));
        // The question must not contain a line feed or a carriage return.
        QVERIFY(!q.question.contains(QLatin1Char('\n')) && !q.question.contains(QLatin1Char('\r')));
        bool ok = false;
        const double answer = platform::CDbl(q.answerSt, &ok);
        // The margin of 1e-6 admits the single-precision rounding seen in the scripted rows, such
        // as -1.192093e-07 for an impossible event. The answer must also parse as a number.
        QVERIFY2(ok && answer > -1e-6 && answer < 1.0 + 1e-6, qPrintable(q.answerSt));
    }
}

QTEST_GUILESS_MAIN(TestDiscreteDst)
#include "tst_discrete_dst.moc"
