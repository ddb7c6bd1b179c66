/*
 * Tests platform::Random and the free function Rnd. Live draws must cover the closed range of
 * InRange, keep Rnd in [0, 1), and differ between two Random objects. Under a
 * testing::TestPlatform, a queued script supplies each draw in order and must be used up. It
 * throws std::logic_error for a value outside the requested range, or when a draw is made with
 * nothing queued.
 */
#include "platform/Random.h"
#include "platform/testing/TestPlatform.h"

#include <QtTest>

#include <set>
#include <stdexcept>

using namespace platform;

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    void inRangeReachesBothBounds();
    void scriptedDrawsReachBounds();
    void scriptRefusesOutOfRange();
    void separateObjectsDiffer();
    void rndIsHalfOpen();
};

void TestRandom::inRangeReachesBothBounds()
{
    Random r;
    std::set<qint64> seen;
    // With 20000 draws over 11 values each value is expected about 1800 times, so a missing value
    // points to an end of the range not being inclusive.
    for (int i = 0; i < 20000; ++i) {
        const qint64 v = r.InRange(0, 10);
        QVERIFY(v >= 0 && v <= 10);
        seen.insert(v);
    }
    QCOMPARE(seen.size(), std::size_t(11));
}

void TestRandom::scriptedDrawsReachBounds()
{
    testing::TestPlatform env;
    auto& s = env.script();
    s << testing::inRange(0, 1000, 0) << testing::inRange(0, 1000, 1000) << testing::rnd(0.0) << testing::rnd(0.999999)
      << testing::gaussian(-1.5) << testing::number(0.25);
    Random r;
    QCOMPARE(r.InRange(0, 1000), qint64(0));
    QCOMPARE(r.InRange(0, 1000), qint64(1000));
    QCOMPARE(Rnd(), 0.0);
    QCOMPARE(Rnd(), 0.999999);
    QCOMPARE(r.Gaussian(), -1.5);
    QCOMPARE(r.Number(), 0.25);
    QVERIFY(s.empty());
}

void TestRandom::scriptRefusesOutOfRange()
{
    testing::TestPlatform env;
    env.script() << testing::inRange(0, 1000, 1001);
    Random r;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, r.InRange(0, 1000));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, Rnd()); // nothing scripted
}

void TestRandom::separateObjectsDiffer()
{
    Random a;
    Random b;
    bool differ = false;
    // Up to 8 draws over 2^30 values each; the loop stops at the first mismatch, so only two
    // matching streams plausibly fail it.
    for (int i = 0; i < 8 && !differ; ++i)
        differ = a.InRange(0, 1 << 30) != b.InRange(0, 1 << 30);
    QVERIFY(differ);
}

void TestRandom::rndIsHalfOpen()
{
    for (int i = 0; i < 10000; ++i) {
        const double u = Rnd();
        QVERIFY(u >= 0.0 && u < 1.0);
    }
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
