// The regression module under scripted draws: the matrix operations on small
// matrices with known inverses, and the three regression questions at their
// boundaries, with the redraws and refusals that keep undefined answers out.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/DataList.h"
#include "questions/Regression.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace platform::testing;

// Drives the regression module through scripted draws. Each Script lists, in order and with a
// label, the values the module receives in place of random numbers. The matrix tests fill the
// module's shared tables (x_mat, x, x_t) directly and call INVERSE and TRANSPOSE. The question
// tests run Multiple_Regression, multiple_regression_co_linear and simple_regression_linear_basics
// and read the outcome from questions::current(). Fields seeded by setStaleFields before each run
// show which fields a question leaves alone, and a refusal shows up as question and answer keeping
// those seeded values.
class TestRegression : public QObject {
    Q_OBJECT
private slots:
    void init();

    void matrixCellsAreChecked();
    void inverse_data();
    void inverse();
    void transpose_data();
    void transpose();

    void multipleRegression_data();
    void multipleRegression();
    void numberOfFactors_data();
    void numberOfFactors();
    void singularDataAreDrawnAgain();
    void dataThatNeverFitLeaveNoQuestion();

    void coLinear_data();
    void coLinear();

    void simpleRegression_data();
    void simpleRegression();
    void simpleRegressionWithoutSpread_data();
    void simpleRegressionWithoutSpread();
};

namespace {

// A uniform draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }
// A draw of 0 to 1000 (the simple regression's draws).
Draw w(qint64 k, const char* name) { return inRange(0, 1000, k, name); }

// A fixed sequence of uniform draws (1..999) standing in for random data.
struct Sequence {
    // Advanced in place by next, so successive calls continue one sequence from the seed.
    quint32 state;
    qint64 next()
    {
        // Linear congruential step. quint32 arithmetic wraps modulo 2^32.
        state = state * 1103515245u + 12345u;
        // The bits above the lowest eight, taken mod 999 and shifted by one, always land in
        // 1..999, the range u takes.
        return qint64((state >> 8) % 999u) + 1;
    }
};

using DrawAt = std::function<qint64(int run, int factor)>;

// The data block of a multiple regression question: for each run and each
// factor the factor's value draw, then its noise draw.
Script data(int runs, int k, const DrawAt& value, const DrawAt& noise)
{
    // Two draws per cell, run after run. For example, 500 runs of 5 factors give 5000 draws, with
    // the value before the noise in each pair.
    Script s;
    for (int i = 0; i < runs; ++i)
        for (int j = 0; j < k; ++j) {
            s << u(value(i, j), "factor value");
            s << u(noise(i, j), "noise");
        }
    return s;
}

DrawAt fromSequence(quint32 seed)
{
    // The lambda ignores run and factor, so values depend only on call order. Because the Sequence
    // sits behind a shared pointer, copies of the returned function advance one shared state.
    auto seq = std::make_shared<Sequence>(Sequence{seed});
    return [seq](int, int) { return seq->next(); };
}

DrawAt constant(qint64 k)
{
    return [k](int, int) { return k; };
}

// Noise of one half: the results are the coefficients times the values plus
// 23.5 a factor, exactly, so the fit returns the coefficients themselves.
Script exactFit(int runs, int k, quint32 seed) { return data(runs, k, fromSequence(seed), constant(500)); }

// Frame: the shared draw that sets k, then the variant.
Script frame(double r, qint64 variant) { return {rnd(r, "k"), u(variant, "variant")}; }
// One g per factor, in factor order, each in 10..1000.
Script coefficients(std::initializer_list<qint64> g)
{
    Script s;
    for (qint64 v : g)
        s << inRange(10, 1000, v, "g");
    return s;
}
// An activity draw of 1 is followed by the factor's g, and a draw of 500 is not. In the pick rows
// these two decide which factors consume a coefficient draw.
Script active(qint64 g) { return {u(1, "active"), inRange(10, 1000, g, "g")}; }
Script inactive() { return {u(500, "inactive")}; }
// In the rows below, an N draw of 1 gives 500 runs, 30 gives 512 and 999 gives 899.
Script runs(qint64 k) { return {u(k, "N")}; }
Script choices(std::initializer_list<qint64> v)
{
    Script s;
    for (qint64 x : v)
        s << u(x, "factor choice");
    return s;
}

const QString kFindOpening = QStringLiteral("Using a linear model, what is the estimated coefficient for factor ");
const QString kPick = QStringLiteral("Select ALL of the factors that are significant at a level of 1%.");

QString head(const QString& text, int fields)
{
    // Keeps the first fields entries of a '!'-separated list plus the closing '!'. For example,
    // head("6!Factor A!Factor B!x", 2) gives "6!Factor A!".
    return text.section(QLatin1Char('!'), 0, fields - 1) + QLatin1Char('!');
}

} // namespace

// Qt calls init before every test slot, so each test starts from the module's reset tables. The 2
// x 2 check at the end of matrixCellsAreChecked depends on this.
void TestRegression::init() { Regression::reset(); }

// ---------------------------------------------------------------------------
// Matrix operations

void TestRegression::matrixCellsAreChecked()
{
    // Any row or column outside the current size throws std::out_of_range, negative indexes
    // included.
    questions::Matrix<double> m(2, 3);
    m(1, 2) = 5;
    QCOMPARE(m(1, 2), 5.0);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m(2, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m(0, 3));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m(-1, 0));
    // After the resize the new cell reads 0, and column 2, valid a moment ago, is out of range.
    m.resize(3, 1);
    QCOMPARE(m(2, 0), 0.0);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m(0, 1));
    // The tables start 2 x 2.
    QCOMPARE(Regression::x_inv.rows(), 2);
    QCOMPARE(Regression::x_inv.cols(), 2);
}

void TestRegression::inverse_data()
{
    // size is the order passed to INVERSE, tableSize the dimension of x_mat, and ok the expected
    // return value.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tableSize");
    QTest::addColumn<QList<double>>("matrix");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<double>>("inverse");

    // The determinant is 4·6 − 7·2 = 10, so the inverse is (1/10)·[6 −7; −2 4] = [0.6 −0.7; −0.2
    // 0.4].
    QTest::newRow("2x2 worked example") << 2 << 2 << QList<double>{4, 7, 2, 6} << true
                                        << QList<double>{0.6, -0.7, -0.2, 0.4};
    // The 0 in the top-left corner forces the first column to take its pivot from another row.
    QTest::newRow("row interchange in the first column")
        << 2 << 2 << QList<double>{0, 1, 1, 0} << true << QList<double>{0, 1, 1, 0};
    QTest::newRow("diagonal 2 3 4") << 3 << 3 << QList<double>{2, 0, 0, 0, 3, 0, 0, 0, 4} << true
                                    << QList<double>{0.5, 0, 0, 0, 1.0 / 3.0, 0, 0, 0, 0.25};
    QTest::newRow("3x3 with a pivot from the last row") << 3 << 3 << QList<double>{1, 2, 3, 0, 1, 4, 5, 6, 0} << true
                                                        << QList<double>{-24, 18, 5, 20, -15, -4, -5, 4, 1};
    QTest::newRow("tridiagonal 3x3") << 3 << 3 << QList<double>{2, -1, 0, -1, 2, -1, 0, -1, 2} << true
                                     << QList<double>{0.75, 0.5, 0.25, 0.5, 1, 0.5, 0.25, 0.5, 0.75};
    // The determinant is 1·4 − 2·2 = 0.
    QTest::newRow("singular: last pivot 0") << 2 << 2 << QList<double>{1, 2, 2, 4} << false << QList<double>{};
    QTest::newRow("singular: a row of zeros") << 2 << 2 << QList<double>{1, 2, 0, 0} << false << QList<double>{};
    QTest::newRow("singular: a zero pivot before the last")
        << 3 << 3 << QList<double>{1, 2, 3, 2, 4, 6, 1, 0, 1} << false << QList<double>{};
    // Entries below 1 are no sign of singularity.
    QTest::newRow("half the identity") << 2 << 2 << QList<double>{0.5, 0, 0, 0.5} << true << QList<double>{2, 0, 0, 2};
    QTest::newRow("size 1 below 1") << 1 << 1 << QList<double>{0.5} << true << QList<double>{2};
    QTest::newRow("size 1") << 1 << 1 << QList<double>{4} << true << QList<double>{0.25};
    // Size 0 is refused even though the table holds the identity. Size 3 is refused when x_mat is
    // only 2 x 2.
    QTest::newRow("size 0") << 0 << 2 << QList<double>{1, 0, 0, 1} << false << QList<double>{};
    QTest::newRow("matrix smaller than the size") << 3 << 2 << QList<double>{4, 7, 2, 6} << false << QList<double>{};
}

void TestRegression::inverse()
{
    QFETCH(int, size);
    QFETCH(int, tableSize);
    QFETCH(QList<double>, matrix);
    QFETCH(bool, ok);
    QFETCH(QList<double>, inverse);

    Regression::x_mat.resize(tableSize, tableSize);
    for (int i = 0; i < tableSize; ++i)
        for (int j = 0; j < tableSize; ++j)
            Regression::x_mat(i, j) = matrix[i * tableSize + j];
    // This copy proves INVERSE works without altering x_mat, whether it succeeds or not.
    const Regression::Table before = Regression::x_mat;

    QCOMPARE(Regression::INVERSE(size), ok);

    for (int i = 0; i < tableSize; ++i)
        for (int j = 0; j < tableSize; ++j)
            QCOMPARE(Regression::x_mat(i, j), before(i, j));
    // x_inv takes the size × size shape whenever size fits the table, the singular rows included.
    if (size >= 1 && size <= tableSize) {
        QCOMPARE(Regression::x_inv.rows(), size);
        QCOMPARE(Regression::x_inv.cols(), size);
    }
    if (!ok)
        return;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const double expected = inverse[i * size + j];
            const double got = Regression::x_inv(i, j);
            // The tolerance is relative for entries beyond 1 and absolute below. For example, −24
            // allows 2.4e-12 and 0.25 allows 1e-13.
            QVERIFY2(std::fabs(got - expected) <= 1e-13 * std::max(1.0, std::fabs(expected)),
                qPrintable(
                    QStringLiteral("(%1, %2): %3, expected %4").arg(i).arg(j).arg(got, 0, 'g', 17).arg(expected)));
        }
}

void TestRegression::transpose_data()
{
    // rows is the last row index copied, inclusive. cols is the number of columns copied.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("ok");

    QTest::newRow("row 0, three columns") << 0 << 3 << true;
    QTest::newRow("all rows and columns") << 2 << 4 << true;
    QTest::newRow("more columns than x holds") << 2 << 5 << false;
    QTest::newRow("more rows than x holds") << 3 << 4 << false;
    QTest::newRow("no column") << 0 << 0 << false;
}

void TestRegression::transpose()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, ok);

    // x is 3 x 4; x_t 4 x 3 filled with a marker.
    Regression::x.resize(3, 4);
    // x(j, i) = 10j + i, so a cell's value names its place: x(2, 3) holds 23.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            Regression::x(j, i) = 10 * j + i;
    Regression::x_t.resize(4, 3);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            Regression::x_t(i, j) = -1;

    // On success, x_t(i, j) = x(j, i) for i < cols and j ≤ rows, and every other cell keeps −1. A
    // refused call writes nothing. For example, row 0 with three columns sets x_t(0..2, 0) to 0, 1
    // and 2.
    QCOMPARE(Regression::TRANSPOSE(rows, cols), ok);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            const bool copied = ok && i < cols && j <= rows;
            QCOMPARE(Regression::x_t(i, j), copied ? double(10 * j + i) : -1.0);
        }
}

// ---------------------------------------------------------------------------
// Multiple regression

void TestRegression::multipleRegression_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1Head");
    QTest::addColumn<QString>("answer");

    // Holds the column count 6 (five factors and Result), the headings, then each column's length,
    // 500.
    const QString head5
        = QStringLiteral("6!Factor A!Factor B!Factor C!Factor D!Factor E!Result!500!500!500!500!500!500!");
    // r = 0.1 gives five factors and variant 500 the find question. The g values 125..1000 go to
    // A..E, the N draw 1 gives 500 runs, and the fit is exact with seed 7. The expected answers
    // follow g: 125 gives 3, 250 gives 4, 500 gives 6 and 1000 gives 10.
    const Script find5 = frame(0.1, 500) + coefficients({125, 250, 375, 500, 1000}) + runs(1) + exactFit(500, 5, 7);

    // With five factors, the factor at index j is asked when its choice draw is below 200·j, and
    // the first such factor wins. A is never picked by a draw and is asked only as the fallback,
    // as with five 999 draws.
    QTest::newRow("find: no factor chosen asks A")
        << (find5 + choices({999, 999, 999, 999, 999})) << QStringLiteral("NotCheckBox")
        << kFindOpening + QStringLiteral("A?") << head5 << QStringLiteral("3");
    QTest::newRow("find: B when its draw is below a fifth")
        << (find5 + choices({1, 199, 1, 1, 1})) << QStringLiteral("NotCheckBox") << kFindOpening + QStringLiteral("B?")
        << head5 << QStringLiteral("4");
    QTest::newRow("find: A is never chosen by the loop, a draw equal to the bound passes on")
        << (find5 + choices({1, 200, 400, 599, 1})) << QStringLiteral("NotCheckBox")
        << kFindOpening + QStringLiteral("D?") << head5 << QStringLiteral("6");
    QTest::newRow("find: E by the last draw")
        << (find5 + choices({1, 999, 999, 999, 799})) << QStringLiteral("NotCheckBox")
        << kFindOpening + QStringLiteral("E?") << head5 << QStringLiteral("10");
    // r = 0.9 gives seven factors and N = 999 gives 899 runs. G's bound is 6000/7 ≈ 857.1, so a
    // draw of 857 picks it, and its g of 1000 gives 10.
    QTest::newRow("find: seven factors, 899 runs, G")
        << (frame(0.9, 999) + coefficients({125, 250, 375, 500, 625, 750, 1000}) + runs(999) + exactFit(899, 7, 11)
               + choices({999, 999, 999, 999, 999, 999, 857}))
        << QStringLiteral("NotCheckBox") << kFindOpening + QStringLiteral("G?")
        << QStringLiteral("8!Factor A!Factor B!Factor C!Factor D!Factor E!Factor F!Factor "
                          "G!Result!899!899!899!899!899!899!899!899!")
        << QStringLiteral("10");

    // No factor acts and none is significant by chance.
    QTest::newRow("pick: no coefficient, '@' alone")
        << (frame(0.1, 499) + inactive() + inactive() + inactive() + inactive() + inactive() + runs(1)
               + data(500, 5, fromSequence(3), fromSequence(5)))
        << QStringLiteral("CheckBox") << kPick << head5 << QStringLiteral("@");
    // B has no coefficient but its noise falls as its value rises: a
    // negative t far beyond the level.
    QTest::newRow("pick: letters in order, a negative t included") << (frame(0.1, 1) + active(125) + inactive()
        + active(250) + inactive() + active(1000) + runs(1) + [] {
              // A, C and E act with g 125, 250 and 1000, and variant 1 gives pick. The answer
              // lists the significant letters in alphabetical order after '@'.
              auto values = fromSequence(9);
              auto noise = fromSequence(13);
              Script s;
              for (int i = 0; i < 500; ++i)
                  for (int j = 0; j < 5; ++j) {
                      const qint64 v = values(i, j);
                      // B's noise is 1000 minus its value, so B's results fall as B rises.
                      s << u(v, "factor value") << u(j == 1 ? 1000 - v : noise(i, j), "noise");
                  }
              return s;
          }()) << QStringLiteral("CheckBox") << kPick << head5 << QStringLiteral("@ABCE");
}

void TestRegression::multipleRegression()
{
    QFETCH(Script, script);
    QFETCH(QString, subcat);
    QFETCH(QString, question);
    QFETCH(QString, file1Head);
    QFETCH(QString, answer);

    // AnswCorr1 and AnswCorr4 must still hold these seeded values after the question is built.
    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Regression::Multiple_Regression));
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.q_type, QStringLiteral("Regression"));
    QCOMPARE(q.Subcat, subcat);
    QCOMPARE(q.question, question);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);

    // The data list: headings, counts, then every value with one decimal
    // between 50.1 and 149.9 and the results; the module tables hold them.
    const int columns = file1Head.section(QLatin1Char('!'), 0, 0).toInt();
    QCOMPARE(head(q.File1, 1 + 2 * columns), file1Head);
    const DataList::Table table = DataList::decode(q.File1);
    QCOMPARE(table.size(), columns);
    const int N = table[0].values.size();
    // Factor j of the list sits in row j + 1 of x, and the results sit in row 0 of y.
    QCOMPARE(Regression::x.rows(), columns);
    QCOMPARE(Regression::x.cols(), N);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < N; ++i) {
            const double v = platform::CDbl(table[j].values[i]);
            if (j < columns - 1) {
                QVERIFY(v >= 50.1 && v <= 149.9);
                // The value equals itself rounded to tenths, so it has one decimal.
                QCOMPARE(v, std::round(v * 10) / 10);
                QCOMPARE(Regression::x(j + 1, i), v);
            } else {
                QCOMPARE(Regression::y(0, i), v);
            }
        }
}

void TestRegression::numberOfFactors_data()
{
    QTest::addColumn<double>("r");
    // Below 0.25 gives 5 factors, 0.25 up to just below 0.75 gives 6, and 0.75 upward gives 7.
    QTest::addColumn<int>("k");
    QTest::newRow("r just below a quarter") << 0.2499 << 5;
    QTest::newRow("r a quarter rounds up") << 0.25 << 6;
    QTest::newRow("r just below three quarters") << 0.7499 << 6;
    QTest::newRow("r three quarters rounds up") << 0.75 << 7;
}

void TestRegression::numberOfFactors()
{
    QFETCH(double, r);
    QFETCH(int, k);
    // Variant 999 gives find, every g is 125 and every choice 999, so A is asked with answer 3 for
    // every k. File1's first field counts Result as well, giving k + 1.
    Script s = frame(r, 999);
    for (int j = 0; j < k; ++j)
        s << inRange(10, 1000, 125, "g");
    s += runs(1) + exactFit(500, k, 17);
    for (int j = 0; j < k; ++j)
        s << u(999, "factor choice");
    harness::setStaleFields();
    QVERIFY(harness::runScripted(s, Regression::Multiple_Regression));
    QCOMPARE(questions::current().File1.section(QLatin1Char('!'), 0, 0), QString::number(k + 1));
    QCOMPARE(questions::current().answerSt, QStringLiteral("3"));
}

// Every factor at 64 in 512 runs: the cross-product matrix has rank 1 and
// its pivots come out exactly 0.
void TestRegression::singularDataAreDrawnAgain()
{
    // N = 30 gives 512 runs with every value 140. The script places the coefficients before this
    // block, so after the rejection only N and the data are drawn again. The second set, N = 1 and
    // 500 runs, is the one x ends up holding.
    const Script singular = runs(30) + data(512, 5, constant(140), constant(500));
    const Script script = frame(0.1, 500) + coefficients({125, 250, 375, 500, 1000}) + singular + runs(1)
        + exactFit(500, 5, 7) + choices({1, 199, 1, 1, 1});
    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Regression::Multiple_Regression));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.question, kFindOpening + QStringLiteral("B?"));
    QCOMPARE(q.answerSt, QStringLiteral("4"));
    QVERIFY(q.File1.startsWith(QStringLiteral("6!Factor A!Factor B!Factor C!Factor D!Factor E!Result!500!")));
    QCOMPARE(Regression::x.cols(), 500);
}

void TestRegression::dataThatNeverFitLeaveNoQuestion()
{
    Script script = frame(0.1, 500) + coefficients({125, 250, 375, 500, 1000});
    const Script singular = runs(30) + data(512, 5, constant(140), constant(500));
    // One hundred copies of the singular block, back to back.
    for (int attempt = 0; attempt < 100; ++attempt)
        script += singular;
    harness::setStaleFields();
    bool answered = true;
    {
        // The guard is used directly because the module returns false here. An empty guard shows
        // that all 100 attempts' draws were read before the module gave up.
        ScriptGuard guard(script);
        answered = Regression::Multiple_Regression();
        QVERIFY2(guard.random.empty(), qPrintable(guard.random.remaining()));
    }
    // The module reports no question, and question and answer still hold the seeded values.
    QVERIFY(!answered);
    QCOMPARE(questions::current().question, harness::staleFields().question);
    QCOMPARE(questions::current().answerSt, harness::staleFields().answerSt);
}

// ---------------------------------------------------------------------------
// Co-linear factors

void TestRegression::coLinear_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("slope");
    QTest::addColumn<QString>("file1Head");
    QTest::addColumn<QString>("firstValue");
    QTest::addColumn<QString>("answer");

    // The observations: a standard normal draw for every independent
    // factor, the shared draw for the co-linear one.
    const auto table = [](int n, int k, int q) {
        Script s;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < k; ++j) {
                if (j == q)
                    s << rnd(double((i * 7 + j) % 10) / 10.0, "noise");
                else
                    s << gaussian(i == 0 && j == 0 ? 0.12345 : double((i * 7 + j * 3) % 11 - 5) / 4.0, "g");
            }
        return s;
    };

    // Shuffle draws 4, 0, 2, 1 leave 3 first and 1 second: D, then B.
    QTest::newRow("pair drawn as D then B")
        << (Script{inRange(5, 7, 5, "k"), inRange(50, 500, 100, "sigma A"), inRange(50, 500, 200, "sigma B"),
                inRange(50, 500, 300, "sigma C"), inRange(50, 500, 400, "sigma D"), inRange(50, 500, 500, "sigma E"),
                rnd(0.5, "sign"), inRange(30, 50, 40, "slope"), inRange(0, 4, 4, "shuffle"),
                inRange(0, 3, 0, "shuffle"), inRange(0, 2, 2, "shuffle"), inRange(0, 1, 1, "shuffle"),
                inRange(200, 270, 200, "n")}
               + table(200, 5, 3))
        << 5 << 200 << 4.0 << QStringLiteral("5!Factor A!Factor B!Factor C!Factor D!Factor E!200!200!200!200!200!")
        << QStringLiteral("12.3") << QStringLiteral("@BD");
    // Shuffle draws 1, 5, 4, 3, 2, 0 leave 6 first and 0 second: G, then A.
    QTest::newRow("seven factors, negative slope, pair G then A")
        << (Script{inRange(5, 7, 7, "k"), inRange(50, 500, 50, "sigma A"), inRange(50, 500, 60, "sigma B"),
                inRange(50, 500, 70, "sigma C"), inRange(50, 500, 80, "sigma D"), inRange(50, 500, 90, "sigma E"),
                inRange(50, 500, 100, "sigma F"), inRange(50, 500, 110, "sigma G"), rnd(0.4999, "sign"),
                inRange(30, 50, 30, "slope"), inRange(0, 6, 1, "shuffle"), inRange(0, 5, 5, "shuffle"),
                inRange(0, 4, 4, "shuffle"), inRange(0, 3, 3, "shuffle"), inRange(0, 2, 2, "shuffle"),
                inRange(0, 1, 0, "shuffle"), inRange(200, 270, 270, "n")}
               + table(270, 7, 6))
        << 7 << 270 << -3.0
        << QStringLiteral(
               "7!Factor A!Factor B!Factor C!Factor D!Factor E!Factor F!Factor G!270!270!270!270!270!270!270!")
        << QStringLiteral("6.2") << QStringLiteral("@AG");
}

void TestRegression::coLinear()
{
    QFETCH(Script, script);
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(double, slope);
    QFETCH(QString, file1Head);
    QFETCH(QString, firstValue);
    QFETCH(QString, answer);

    harness::setStaleFields();
    QVERIFY(harness::runScripted(script, Regression::multiple_regression_co_linear));
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.q_type, QStringLiteral("Regression"));
    QCOMPARE(q.Subcat, QStringLiteral("Multiple_Regression_Co_Linear"));
    QCOMPARE(q.question, QStringLiteral("Select the 2 factors that are co-linear."));
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);

    QCOMPARE(head(q.File1, 1 + 2 * k), file1Head);
    // The count is 1 + 2k header fields plus k·n values. Seven factors of 270 give 15 + 1890 =
    // 1905 '!' characters.
    QCOMPARE(q.File1.count(QLatin1Char('!')), 1 + 2 * k + k * n);
    const DataList::Table table = DataList::decode(q.File1);
    QCOMPARE(table[0].values[0], firstValue);
    // Answer letters 1 and 2 are turned into column indexes. For example, "@AG" gives columns 0
    // and 6.
    const int p = answer.at(1).unicode() - 'A';
    const int c = answer.at(2).unicode() - 'A';
    for (int i = 0; i < n; ++i) {
        const double vp = platform::CDbl(table[p].values[i]);
        const double vq = platform::CDbl(table[c].values[i]);
        // On the printed values, the second factor of the pair must lie at slope times the first
        // plus a gap between −0.05 and 3.05, with 1e-4 allowed for floating error.
        const double gap = vq - slope * vp;
        QVERIFY2(gap >= -0.05 - 1e-4 && gap <= 3.05 + 1e-4, qPrintable(QString::number(gap)));
        for (int j = 0; j < k; ++j) {
            const double v = platform::CDbl(table[j].values[i]);
            // Every value in every column has one decimal, within 1e-3.
            QVERIFY(std::fabs(v * 10 - std::round(v * 10)) < 1e-3);
        }
    }
}

// ---------------------------------------------------------------------------
// Simple linear regression

namespace {

// b1 = 2, b0 = 40, four points (55, 160), (65, 215), (75, 210), (95, 265).
Script fourPoints(qint64 alpha, qint64 u)
{
    // Traced through the data row formulas, x = 50 + draw/20 gives 55, 65, 75, 95 and y = 2x + 40
    // + e/20 gives 160, 215, 210, 265. The x mean is 72.5, Sxx is 875 and Sxy is 2075, so the
    // slope is 2.371429 and the intercept 40.57143. The x0 draw of 600 puts x at 80.
    return {w(700, "b1"), w(600, "b0"), inRange(4, 25, 4, "n"), w(100, "x"), w(200, "e"), w(300, "x"), w(900, "e"),
        w(500, "x"), w(400, "e"), w(900, "x"), w(700, "e"), inRange(1, 20, alpha, "alpha"), w(600, "x0"), w(u, "kind")};
}

// The list holds 2 columns, headings X and Y, lengths 4 and 4, then the x values followed by the y
// values.
const QString kFour = QStringLiteral("2!X!Y!4!4!55!65!75!95!160!215!210!265!");

} // namespace

void TestRegression::simpleRegression_data()
{
    harness::addScriptedColumns();
    const QString open = QStringLiteral("Using a linear model, what is ");

    // The kind draw's hundreds pick the question: 0–99 intercept, 100s slope, 200s and 300s lower
    // and upper slope limits, 400s correlation, 500s determination, 600s expected y, 700s lower
    // confidence limit, 800s lower prediction limit, and 900 up to 1000 upper confidence limit.
    // The rows probe both edges of several bands.
    QTest::newRow("u=0 intercept") << fourPoints(5, 0) << open + QStringLiteral("the estimated y-intercept?") << kFour
                                   << QStringLiteral("40.57143");
    QTest::newRow("u=0.099 intercept") << fourPoints(5, 99) << open + QStringLiteral("the estimated y-intercept?")
                                       << kFour << QStringLiteral("40.57143");
    QTest::newRow("u=0.1 slope") << fourPoints(5, 100) << open + QStringLiteral("the estimated x-coefficient?") << kFour
                                 << QStringLiteral("2.371429");
    // Four points less two estimates leave 2 degrees of freedom for the t quantile.
    QTest::newRow("u=0.2 lower slope limit, 2 degrees of freedom")
        << fourPoints(5, 200)
        << open + QStringLiteral("the lower 95% confidence limit(one-sided) for the x-coefficient?") << kFour
        << QStringLiteral("0.6555646");
    QTest::newRow("u=0.3 upper slope limit")
        << fourPoints(5, 300)
        << open + QStringLiteral("the upper 95% confidence limit(one-sided) for the x-coefficient?") << kFour
        << QStringLiteral("4.087293");
    QTest::newRow("u=0.4 correlation") << fourPoints(5, 400) << open + QStringLiteral("the correlation coefficient?")
                                       << kFour << QStringLiteral("0.9437304");
    QTest::newRow("u=0.5 determination") << fourPoints(5, 500)
                                         << open + QStringLiteral("the coefficient of determination?") << kFour
                                         << QStringLiteral("0.890627");
    QTest::newRow("u=0.6 expected y") << fourPoints(5, 600)
                                      << open + QStringLiteral("expected value of y given x = 80?") << kFour
                                      << QStringLiteral("230.2857");
    QTest::newRow("u=0.7 lower confidence limit for y")
        << fourPoints(5, 700)
        << open + QStringLiteral("lower 95% confidence limit(one-sided) for the predicted value of y when x = 80?")
        << kFour << QStringLiteral("201.8313");
    QTest::newRow("u=0.8 lower prediction limit")
        << fourPoints(5, 800)
        << open + QStringLiteral("lower 95% prediction limit(one-sided) for the predicted value of y when x = 80?")
        << kFour << QStringLiteral("172.0979");
    QTest::newRow("u=0.899 lower prediction limit")
        << fourPoints(5, 899)
        << open + QStringLiteral("lower 95% prediction limit(one-sided) for the predicted value of y when x = 80?")
        << kFour << QStringLiteral("172.0979");
    QTest::newRow("u=0.9 upper confidence limit for y")
        << fourPoints(5, 900)
        << open + QStringLiteral("upper 95% confidence limit(one-sided) for the predicted value of y when x = 80?")
        << kFour << QStringLiteral("258.7401");
    QTest::newRow("u=1 upper confidence limit for y")
        << fourPoints(5, 1000)
        << open + QStringLiteral("upper 95% confidence limit(one-sided) for the predicted value of y when x = 80?")
        << kFour << QStringLiteral("258.7401");
    // The level is 100 minus the alpha draw in percent: 20 gives 80% and 1 gives 99%.
    QTest::newRow("alpha 0.20 gives 80") << fourPoints(
        20, 200) << open + QStringLiteral("the lower 80% confidence limit(one-sided) for the x-coefficient?")
                                         << kFour << QStringLiteral("1.748155");
    QTest::newRow("alpha 0.01 gives 99") << fourPoints(
        1, 300) << open + QStringLiteral("the upper 99% confidence limit(one-sided) for the x-coefficient?")
                                         << kFour << QStringLiteral("6.463994");

    // Negative slope: b1 = -5, b0 = -200, five points.
    QTest::newRow("negative slope makes r negative")
        << (Script{w(0, "b1"), w(0, "b0"), inRange(4, 25, 5, "n"), w(0, "x"), w(1000, "e"), w(250, "x"), w(0, "e"),
               w(500, "x"), w(500, "e"), w(750, "x"), w(250, "e"), w(1000, "x"), w(750, "e"),
               inRange(1, 20, 10, "alpha"), w(500, "x0"), w(450, "kind")})
        << open + QStringLiteral("the correlation coefficient?")
        << QStringLiteral("2!X!Y!5!5!50!62.5!75!87.5!100!-400!-512.5!-550!-625!-662.5!")
        << QStringLiteral("-0.9814955");
    // At x0 = mean of x the limits for y are narrowest.
    QTest::newRow("x0 at the mean of x, lower prediction limit")
        << (Script{w(0, "b1"), w(0, "b0"), inRange(4, 25, 5, "n"), w(0, "x"), w(1000, "e"), w(250, "x"), w(0, "e"),
               w(500, "x"), w(500, "e"), w(750, "x"), w(250, "e"), w(1000, "x"), w(750, "e"),
               inRange(1, 20, 10, "alpha"), w(500, "x0"), w(850, "kind")})
        << open + QStringLiteral("lower 90% prediction limit(one-sided) for the predicted value of y when x = 75?")
        << QStringLiteral("2!X!Y!5!5!50!62.5!75!87.5!100!-400!-512.5!-550!-625!-662.5!") << QStringLiteral("-590.7384");

    // 25 points: 23 degrees of freedom.
    Script many{w(700, "b1"), w(600, "b0"), inRange(4, 25, 25, "n")};
    QString xs, ys;
    for (int i = 0; i < 25; ++i) {
        // An x draw of 40i gives 50 + 2i. The e draws (370i) mod 1001 spread the residuals, and
        // the y values follow the formula on the next lines.
        many << w(40 * i, "x") << w((i * 370) % 1001, "e");
        const double x = 50.0 + 2.0 * i;
        xs += QString::number(x) + QLatin1Char('!');
        ys += platform::CStr(x * 2.0 + 40.0 + 50.0 * (double((i * 370) % 1001) / 1000.0)) + QLatin1Char('!');
    }
    // An x0 draw of 1000 gives x = 100, and kind 750 asks the lower confidence limit for y.
    many << inRange(1, 20, 5, "alpha") << w(1000, "x0") << w(750, "kind");
    QTest::newRow("25 points, lower confidence limit for y")
        << many
        << open + QStringLiteral("lower 95% confidence limit(one-sided) for the predicted value of y when x = 100?")
        << QStringLiteral("2!X!Y!25!25!") + xs + ys << QStringLiteral("256.2962");

    // Points exactly on a line: no residual, the limits close on the
    // estimates.
    const auto onLine = [](qint64 u) {
        // Every e draw is 300 and adds 15, so y = 2x + 55 exactly (165..245). With no residual,
        // each limit equals its estimate, and y at x = 80 is 215.
        return Script{w(700, "b1"), w(600, "b0"), inRange(4, 25, 4, "n"), w(100, "x"), w(300, "e"), w(300, "x"),
            w(300, "e"), w(500, "x"), w(300, "e"), w(900, "x"), w(300, "e"), inRange(1, 20, 5, "alpha"), w(600, "x0"),
            w(u, "kind")};
    };
    const QString lineData = QStringLiteral("2!X!Y!4!4!55!65!75!95!165!185!205!245!");
    QTest::newRow("on a line: lower slope limit is the slope")
        << onLine(200) << open + QStringLiteral("the lower 95% confidence limit(one-sided) for the x-coefficient?")
        << lineData << QStringLiteral("2");
    QTest::newRow("on a line: upper slope limit is the slope")
        << onLine(300) << open + QStringLiteral("the upper 95% confidence limit(one-sided) for the x-coefficient?")
        << lineData << QStringLiteral("2");
    QTest::newRow("on a line: prediction limit is the expected value")
        << onLine(800)
        << open + QStringLiteral("lower 95% prediction limit(one-sided) for the predicted value of y when x = 80?")
        << lineData << QStringLiteral("215");
    QTest::newRow("on a line: correlation 1")
        << onLine(400) << open + QStringLiteral("the correlation coefficient?") << lineData << QStringLiteral("1");
    // These sums leave s² at about -2.6e-11.
    const auto negative = [](qint64 u) {
        // b1 is −5 + 1.37 = −3.63, and b0 is −200 + 232.8 = 32.8 plus 261/20 = 13.05. At x = 80
        // that gives −290.4 + 45.85 = −244.55. The expected answers show the limits closing on
        // these estimates although s² comes out below 0.
        return Script{w(137, "b1"), w(582, "b0"), inRange(4, 25, 4, "n"), w(867, "x"), w(261, "e"), w(821, "x"),
            w(261, "e"), w(782, "x"), w(261, "e"), w(64, "x"), w(261, "e"), inRange(1, 20, 5, "alpha"), w(600, "x0"),
            w(u, "kind")};
    };
    const QString negativeData = QStringLiteral("2!X!Y!4!4!93.4!91.1!89.1!53.2!-293.192!-284.843!-277.583!-147.266!");
    QTest::newRow("on a line, s² below 0 by rounding: prediction limit is the expected value")
        << negative(800)
        << open + QStringLiteral("lower 95% prediction limit(one-sided) for the predicted value of y when x = 80?")
        << negativeData << QStringLiteral("-244.55");
    QTest::newRow("on a line, s² below 0 by rounding: upper slope limit is the slope")
        << negative(300) << open + QStringLiteral("the upper 95% confidence limit(one-sided) for the x-coefficient?")
        << negativeData << QStringLiteral("-3.63");
}

void TestRegression::simpleRegression()
{
    // Uses the script, question, file1 and answer columns that addScriptedColumns declares.
    harness::checkScripted(Regression::simple_regression_linear_basics, QStringLiteral("Regression"),
        QStringLiteral("simple_regression_linear_basics"));
}

void TestRegression::simpleRegressionWithoutSpread_data()
{
    // These scripts end at the x0 draw and the guard must be left empty, so the module refuses
    // before it draws the question kind.
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("file1");

    // Every x draw is 500, so every x is 75 and the spread of x is 0.
    QTest::newRow("all x equal") << Script{w(700, "b1"), w(600, "b0"), inRange(4, 25, 4, "n"), w(500, "x"), w(200, "e"),
        w(500, "x"), w(900, "e"), w(500, "x"), w(400, "e"), w(500, "x"), w(700, "e"), inRange(1, 20, 5, "alpha"),
        w(600, "x0")} << QStringLiteral("2!X!Y!4!4!75!75!75!75!200!235!210!225!");
    // Five times 50.1: the corrected sum of squares comes out about 2e-12,
    // not 0.
    QTest::newRow("all x equal, sums that do not cancel") << Script{w(700, "b1"), w(600, "b0"), inRange(4, 25, 5, "n"),
        w(2, "x"), w(200, "e"), w(2, "x"), w(900, "e"), w(2, "x"), w(400, "e"), w(2, "x"), w(700, "e"), w(2, "x"),
        w(0, "e"), inRange(1, 20, 5, "alpha"),
        w(600, "x0")} << QStringLiteral("2!X!Y!5!5!50.1!50.1!50.1!50.1!50.1!150.2!185.2!160.2!175.2!140.2!");
    // A b1 draw of 500 gives a slope of 0, and e = 202 adds 10.1 to b0 = 40. So every y is 50.1
    // and y has no spread.
    QTest::newRow("all y equal") << Script{w(500, "b1"), w(600, "b0"), inRange(4, 25, 4, "n"), w(100, "x"), w(202, "e"),
        w(300, "x"), w(202, "e"), w(500, "x"), w(202, "e"), w(900, "x"), w(202, "e"), inRange(1, 20, 5, "alpha"),
        w(600, "x0")} << QStringLiteral("2!X!Y!4!4!55!65!75!95!50.1!50.1!50.1!50.1!");
}

void TestRegression::simpleRegressionWithoutSpread()
{
    QFETCH(Script, script);
    QFETCH(QString, file1);

    harness::setStaleFields();
    bool answered = true;
    {
        ScriptGuard guard(script);
        answered = Regression::simple_regression_linear_basics();
        QVERIFY2(guard.random.empty(), qPrintable(guard.random.remaining()));
    }
    QVERIFY(!answered);
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.q_type, QStringLiteral("Regression"));
    QCOMPARE(q.Subcat, QStringLiteral("simple_regression_linear_basics"));
    // The data list is still written on refusal, while question and answer keep the seeded values.
    QCOMPARE(q.File1, file1);
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.question, harness::staleFields().question);
    QCOMPARE(q.answerSt, harness::staleFields().answerSt);
}

QTEST_GUILESS_MAIN(TestRegression)
#include "tst_regression.moc"
