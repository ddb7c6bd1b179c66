/*
 * Tests AppMath's helpers: the 1-based linear solver with its pivoting, failure paths and in-place
 * factors, point rotation, the normal draw, the int conversion, the end-of-line character and
 * aspect-keeping image scaling. Each data-driven test reads its rows from the matching _data slot,
 * and the helpers in the anonymous namespace build the 1-based arrays the solver takes.
 * randomNormal feeds its uniform draws through TestPlatform's script and checks that every
 * scripted value was consumed. Most tests also check that inputs the helper only reads come back
 * unchanged.
 */
#include "numeric/AppMath.h"
#include "platform/testing/TestPlatform.h"

#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

using Matrix = std::vector<std::vector<double>>;
using Vector = std::vector<double>;
// Registers the nested vector types so they can be test data columns.
Q_DECLARE_METATYPE(Matrix)
Q_DECLARE_METATYPE(Vector)

namespace {

// Rows and columns from 1, as the solver takes them.
Matrix oneBased(std::initializer_list<std::initializer_list<double>> rows)
{
    // Row 0 is zero padding, and each row has rows.size() + 1 entries, so a square n×n list gives
    // n + 1 rows of n + 1: {{2, 1}, {1, 3}} becomes [0,0,0], [0,2,1], [0,1,3].
    Matrix m(1, Vector(rows.size() + 1, 0.0));
    for (const auto& r : rows) {
        // Column 0 of each row is the padding zero.
        Vector row{0.0};
        row.insert(row.end(), r.begin(), r.end());
        m.push_back(row);
    }
    return m;
}

// Same padding for a vector: {3, 5} becomes {0, 3, 5}.
Vector oneBased(std::initializer_list<double> v)
{
    Vector out{0.0};
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

} // namespace

class TestAppMath : public QObject {
    Q_OBJECT
private slots:
    void linear1_data();
    void linear1();
    void linear1RefusesShortArrays_data();
    void linear1RefusesShortArrays();
    void rotate_data();
    void rotate();
    void rotateRoundTrip_data();
    void rotateRoundTrip();
    void randomNormal_data();
    void randomNormal();
    void randomNormalIsFreshlySeeded();
    void ktInt_data();
    void ktInt();
    void endOfLineCharacter();
    void scaleImage_data();
    void scaleImage();
    void scaleImageDrawsThePicture();
};

// The lu column is A as the solver leaves it, the multipliers below the diagonal and the reduced
// rows on and above it. For the first row, row 2 minus 0.5 × row 1 gives [0, 2.5], and back
// substitution gives x2 = 3.5 / 2.5 = 1.4 and x1 = (3 − 1.4) / 2 = 0.8.
void TestAppMath::linear1_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<Matrix>("A");
    QTest::addColumn<Vector>("b");
    QTest::addColumn<Vector>("x0");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Vector>("x");
    QTest::addColumn<Matrix>("lu"); // empty: not checked

    QTest::newRow("2x2 solved") << qint64(2) << oneBased({{2, 1}, {1, 3}}) << oneBased({3, 5}) << oneBased({0, 0})
                                << true << oneBased({0.8, 1.4}) << oneBased({{2, 1}, {0.5, 2.5}});
    // A zero pivot moves the second row up; lu being the identity shows the rows of A are swapped
    // in place, while b stays as given.
    QTest::newRow("zero pivot exchanges rows")
        << qint64(2) << oneBased({{0, 1}, {1, 0}}) << oneBased({2, 3}) << oneBased({0, 0}) << true << oneBased({3, 2})
        << oneBased({{1, 0}, {0, 1}});
    QTest::newRow("3x3 solved") << qint64(3) << oneBased({{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}})
                                << oneBased({11, -16, 17}) << oneBased({0, 0, 0}) << true << oneBased({1, -2, 3})
                                << Matrix{};
    // Each row is scaled by its largest entry: 1 / 2 and 2 / 4 tie at 0.5, so the second row
    // becomes the pivot row, and row 1 − 0.5 × row 2 gives [0, 4].
    QTest::newRow("tie between scaled rows takes the later row")
        << qint64(2) << oneBased({{1, 2}, {2, -4}}) << oneBased({5, 2}) << oneBased({0, 0}) << true << oneBased({3, 1})
        << oneBased({{2, -4}, {0.5, 4}});
    // The same tie makes row 2 the pivot; elimination leaves [0, 0], so the last pivot is 0, the
    // call fails and x holds a copy of b.
    QTest::newRow("singular fails at the last pivot with x = b")
        << qint64(2) << oneBased({{1, 2}, {2, 4}}) << oneBased({5, 6}) << oneBased({9, 9}) << false << oneBased({5, 6})
        << oneBased({{2, 4}, {0.5, 0}});
    // Failing on the first row leaves both x and A exactly as given.
    QTest::newRow("zero first row fails with x untouched")
        << qint64(2) << oneBased({{0, 0}, {1, 1}}) << oneBased({5, 6}) << oneBased({9, 9}) << false << oneBased({9, 9})
        << oneBased({{0, 0}, {1, 1}});
    // Only x(1) receives b(1) before the failure, so x(2) keeps its 9.
    QTest::newRow("zero second row fails after copying b(1)")
        << qint64(2) << oneBased({{1, 1}, {0, 0}}) << oneBased({5, 6}) << oneBased({9, 9}) << false << oneBased({5, 9})
        << oneBased({{1, 1}, {0, 0}});
    QTest::newRow("pivot of 1e-13 is singular") << qint64(2) << oneBased({{1, 0}, {0, 1e-13}}) << oneBased({5, 6})
                                                << oneBased({0, 0}) << false << oneBased({5, 6}) << Matrix{};
    // A pivot of 2e-12 is accepted, giving x2 = 6 / 2e-12 = 3e12, while 1e-13 above is refused, so
    // the singular threshold lies between them.
    QTest::newRow("pivot of 2e-12 is solved") << qint64(2) << oneBased({{1, 0}, {0, 2e-12}}) << oneBased({5, 6})
                                              << oneBased({0, 0}) << true << oneBased({5, 3e12}) << Matrix{};
    QTest::newRow("small first pivot fails with x = b")
        << qint64(2) << oneBased({{1e-13, 0}, {0, 1e-13}}) << oneBased({5, 6}) << oneBased({0, 0}) << false
        << oneBased({5, 6}) << Matrix{};
}

// Runs one solver row and checks the result, the unchanged b and, where given, the factors left in
// A.
void TestAppMath::linear1()
{
    QFETCH(qint64, n);
    QFETCH(Matrix, A);
    QFETCH(Vector, b);
    QFETCH(Vector, x0);
    QFETCH(bool, ok);
    QFETCH(Vector, x);
    QFETCH(Matrix, lu);

    const Vector bBefore = b;
    Vector got = x0;
    QCOMPARE(AppMath::Linear1(n, A, b, got), ok);
    // b is only read by the solver, including when rows are exchanged.
    QVERIFY(b == bBefore);
    QCOMPARE(got.size(), x.size());
    // Index 0 is padding and skipped; the tolerance is 1e-12 relative for |x| >= 1 and absolute
    // below.
    for (std::size_t i = 1; i < x.size(); ++i)
        QVERIFY2(std::fabs(got[i] - x[i]) <= 1e-12 * std::max(1.0, std::fabs(x[i])),
            qPrintable(QStringLiteral("x(%1) = %2").arg(i).arg(got[i], 0, 'g', 17)));
    // The loops use lu.size() for both dimensions because the factors are square.
    if (!lu.empty()) {
        for (std::size_t r = 1; r < lu.size(); ++r)
            for (std::size_t c = 1; c < lu.size(); ++c)
                QVERIFY2(std::fabs(A[r][c] - lu[r][c]) <= 1e-15,
                    qPrintable(QStringLiteral("A(%1, %2) = %3").arg(r).arg(c).arg(A[r][c])));
    }
}

// Each row has a size the solver must refuse: n not positive, n beyond the matrix, b or x shorter
// than n + 1, or one row short.
void TestAppMath::linear1RefusesShortArrays_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<Matrix>("A");
    QTest::addColumn<Vector>("b");
    QTest::addColumn<Vector>("x");

    const Matrix a2 = oneBased({{2, 1}, {1, 3}});
    QTest::newRow("n of 0") << qint64(0) << a2 << oneBased({3, 5}) << oneBased({0, 0});
    QTest::newRow("negative n") << qint64(-2) << a2 << oneBased({3, 5}) << oneBased({0, 0});
    QTest::newRow("n above the matrix") << qint64(3) << a2 << oneBased({3, 5, 1}) << oneBased({0, 0, 0});
    QTest::newRow("b too short") << qint64(2) << a2 << oneBased({3}) << oneBased({0, 0});
    QTest::newRow("x too short") << qint64(2) << a2 << oneBased({3, 5}) << oneBased({0});
    Matrix ragged = a2;
    // Row 2 keeps two of its three entries, so column 2 is missing.
    ragged[2].pop_back();
    QTest::newRow("a short row") << qint64(2) << ragged << oneBased({3, 5}) << oneBased({0, 0});
}

// A refusal must come before any write to A or x.
void TestAppMath::linear1RefusesShortArrays()
{
    QFETCH(qint64, n);
    QFETCH(Matrix, A);
    QFETCH(Vector, b);
    QFETCH(Vector, x);
    const Matrix aBefore = A;
    const Vector xBefore = x;
    QVERIFY(!AppMath::Linear1(n, A, b, x));
    QVERIFY(A == aBefore);
    QVERIFY(x == xBefore);
}

// With pi as 3.14, 90 degrees becomes 1.57 radians, where cos is about 0.000796 and sin about
// 0.9999997; turning (0, 2) gives (−2 sin, 2 cos).
void TestAppMath::rotate_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("outX");
    QTest::addColumn<double>("outY");

    // pi is taken as 3.14, so a quarter turn falls slightly short.
    QTest::newRow("(1, 0) by 90") << 1.0 << 0.0 << 90.0 << 0.000796 << 0.9999997;
    QTest::newRow("(-1, 0) by 90") << -1.0 << 0.0 << 90.0 << -0.000796 << -0.9999997;
    QTest::newRow("(0, 2) by 90") << 0.0 << 2.0 << 90.0 << -1.9999994 << 0.0015927;
    QTest::newRow("origin stays") << 0.0 << 0.0 << 45.0 << 0.0 << 0.0;
    QTest::newRow("no angle") << 3.5 << -2.0 << 0.0 << 3.5 << -2.0;
}

void TestAppMath::rotate()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, degrees);
    QFETCH(double, outX);
    QFETCH(double, outY);
    // Pre-filled with 99 so output left unwritten fails the check.
    std::array<double, 2> out{99.0, 99.0};
    QVERIFY(AppMath::Rotate(x, y, degrees, out));
    // The tolerances match the seven significant digits written in the rows.
    QVERIFY2(std::fabs(out[0] - outX) <= 6e-7, qPrintable(QString::number(out[0], 'g', 17)));
    QVERIFY2(std::fabs(out[1] - outY) <= 6e-8, qPrintable(QString::number(out[1], 'g', 17)));
}

void TestAppMath::rotateRoundTrip_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("first quadrant") << 3.0 << 4.0;
    QTest::newRow("second quadrant") << -3.0 << 4.0;
    QTest::newRow("third quadrant") << -3.0 << -4.0;
    QTest::newRow("fourth quadrant") << 3.0 << -4.0;
    QTest::newRow("on the y axis") << 0.0 << -5.0;
    QTest::newRow("on the x axis") << -7.5 << 0.0;
    QTest::newRow("origin") << 0.0 << 0.0;
}

// A 45-degree turn and its reverse use the same shortened pi, so the angle error cancels and the
// point must return within 1e-12.
void TestAppMath::rotateRoundTrip()
{
    QFETCH(double, x);
    QFETCH(double, y);
    std::array<double, 2> there{}, back{};
    AppMath::Rotate(x, y, 45.0, there);
    // A real turn, not a no-op.
    QVERIFY(x == 0.0 && y == 0.0 ? there == back : std::fabs(there[0] - x) > 0.1);
    // For the origin, there must still equal the zero-initialised back.
    AppMath::Rotate(there[0], there[1], -45.0, back);
    QVERIFY(std::fabs(back[0] - x) <= 1e-12);
    QVERIFY(std::fabs(back[1] - y) <= 1e-12);
}

// Each list is the uniform draws handed out in order, u1 then u2, and the expected value follows
// mean + sd × cos(2π u1) × sqrt(−2 ln u2) with mean 5 and sd 2.
void TestAppMath::randomNormal_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<double>("expected");

    const double e2 = std::exp(-2.0); // sqrt(-2 ln u2) = 2
    QTest::newRow("cos 0 times 2") << QList<double>{0.0, e2} << 5.0 + 2.0 * 2.0;
    // With 2π as 6.2832, u1 = 0.5 gives an angle of 3.1416, so the cosine is near but not exactly
    // −1.
    QTest::newRow("2 pi taken as 6.2832") << QList<double>{0.5, e2} << 5.0 + 2.0 * std::cos(3.1416) * 2.0;
    QTest::newRow("u2 of 1 gives the mean") << QList<double>{0.3, 1.0} << 5.0;
    // The draws 0, 0 give a zero u2, which is replaced by the next draw e^−2 while u1 stays 0,
    // giving 5 + 2 × 1 × 2 = 9.
    QTest::newRow("a zero u2 is drawn again") << QList<double>{0.0, 0.0, e2} << 9.0;
}

void TestAppMath::randomNormal()
{
    QFETCH(QList<double>, draws);
    QFETCH(double, expected);
    platform::testing::TestPlatform env;
    auto& script = env.script();
    for (double d : draws)
        script << platform::testing::number(d);
    const double got = AppMath::RandomNormal(5.0, 2.0);
    QVERIFY2(std::fabs(got - expected) <= 1e-12, qPrintable(QString::number(got, 'g', 17)));
    // Every scripted draw must be used, so an extra or a missing redraw fails here.
    QVERIFY(script.empty());
}

void TestAppMath::randomNormalIsFreshlySeeded()
{
    {
        // A source stuck at 0 still gives a finite number.
        platform::testing::TestPlatform env;
        auto& script = env.script();
        for (int i = 0; i < 20; ++i)
            script << platform::testing::number(0.0);
        // With every draw 0, ln u2 would be minus infinity, yet the result must still be finite.
        QVERIFY(std::isfinite(AppMath::RandomNormal(5.0, 2.0)));
    }
    // Unscripted: a new generator per call, so calls differ.
    QSet<double> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(AppMath::RandomNormal(5.0, 2.0));
    // More than 45 distinct values out of 50 leaves room for a few repeats.
    QVERIFY(seen.size() > 45);
}

// Rows expect truncation toward zero, saturation at the qint32 bounds and 0 for NaN; −0.5 gives 0
// and −2.9 gives −2.
void TestAppMath::ktInt_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("6.999") << 6.999 << 6;
    QTest::newRow("1.0") << 1.0 << 1;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("2.9") << 2.9 << 2;
    QTest::newRow("-2.9") << -2.9 << -2;
    QTest::newRow("largest int") << 2147483647.9 << std::numeric_limits<qint32>::max();
    QTest::newRow("above the range") << 3e9 << std::numeric_limits<qint32>::max();
    QTest::newRow("below the range") << -3e9 << std::numeric_limits<qint32>::min();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestAppMath::ktInt()
{
    QFETCH(double, x);
    QFETCH(qint32, expected);
    QCOMPARE(AppMath::ktInt(x), expected);
}

// One character of code 13, a bare carriage return with no line feed.
void TestAppMath::endOfLineCharacter()
{
    const QString eol = AppMath::endOfLineCharacter();
    QCOMPARE(eol.size(), 1);
    QCOMPARE(eol.at(0).unicode(), ushort(13));
}

// The picture keeps its aspect and takes the smaller scale of the box: 200x100 in 50x50 scales by
// min(0.25, 0.5) = 0.25 to 50x25, and 3x2 in 10x10 scales by 10/3 to 10 by 6.67, cut to 6.
void TestAppMath::scaleImage_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QSize>("expected"); // invalid: no picture

    QTest::newRow("shrinks to the width") << QSize(200, 100) << qint64(50) << qint64(50) << QSize(50, 25);
    QTest::newRow("grows to the width") << QSize(200, 100) << qint64(300) << qint64(300) << QSize(300, 150);
    QTest::newRow("grows a small square") << QSize(3, 3) << qint64(10) << qint64(10) << QSize(10, 10);
    QTest::newRow("fits the height") << QSize(100, 200) << qint64(80) << qint64(50) << QSize(25, 50);
    QTest::newRow("cuts towards zero") << QSize(3, 2) << qint64(10) << qint64(10) << QSize(10, 6);
    QTest::newRow("no picture") << QSize() << qint64(50) << qint64(50) << QSize();
    QTest::newRow("empty box") << QSize(200, 100) << qint64(0) << qint64(50) << QSize();
    QTest::newRow("negative box") << QSize(200, 100) << qint64(-10) << qint64(50) << QSize();
    // A box of 1e10 cannot be held in an int size, so no picture is expected.
    QTest::newRow("box too large to hold")
        << QSize(200, 100) << Q_INT64_C(10000000000) << Q_INT64_C(10000000000) << QSize();
}

void TestAppMath::scaleImage()
{
    QFETCH(QSize, picture);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QSize, expected);

    QImage source;
    // An invalid size leaves source a null image for the no-picture row.
    if (picture.isValid()) {
        source = QImage(picture, QImage::Format_ARGB32);
        source.fill(Qt::red);
    }
    // Copied so the check below shows the scaling left the source unchanged.
    const QImage before = source;
    const QImage scaled = AppMath::ScaleImage(source, width, height);
    if (!expected.isValid()) {
        QVERIFY(scaled.isNull());
        return;
    }
    QCOMPARE(scaled.size(), expected);
    QCOMPARE(scaled.depth(), 32);
    QVERIFY(source == before);
}

// 40x20 into a 400x400 box scales by 10 to 400x200; the corner pixel (399, 199) shows the last
// column and row are filled too.
void TestAppMath::scaleImageDrawsThePicture()
{
    // Left half blue, right half green: the halves must land in place.
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(Qt::blue);
    {
        QPainter p(&source);
        p.fillRect(20, 0, 20, 20, Qt::green);
    }
    const QImage scaled = AppMath::ScaleImage(source, 400, 400);
    QCOMPARE(scaled.size(), QSize(400, 200));
    QCOMPARE(QColor(scaled.pixel(50, 100)), QColor(Qt::blue));
    QCOMPARE(QColor(scaled.pixel(350, 100)), QColor(Qt::green));
    QCOMPARE(QColor(scaled.pixel(399, 199)), QColor(Qt::green));
}

// Builds main with an application object that supports images and painting.
QTEST_MAIN(TestAppMath)
#include "tst_appmath.moc"
