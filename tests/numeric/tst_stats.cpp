// Plain sample statistics: the two-pass variance keeps its digits where the
// values agree to many places.

#include "numeric/Stats.h"

#include <QtTest>

#include <vector>

using Values = std::vector<double>;
Q_DECLARE_METATYPE(Values)

class TestStats : public QObject {
    Q_OBJECT
private slots:
    void statistics_data();
    void statistics();
};

void TestStats::statistics_data()
{
    QTest::addColumn<Values>("x");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("variance");
    QTest::addColumn<bool>("allEqual");
    // Mean 40 / 8 = 5; squared deviations 9, 1, 1, 1, 0, 0, 4 and 16 sum to 32, and the divisor n
    // - 1 = 7 gives the expected 32/7.
    QTest::newRow("worked sample") << Values{2, 4, 4, 4, 5, 5, 7, 9} << 5.0 << 32.0 / 7.0 << false;
    // Deviations are -1, 0 and 1, so the variance is 2 / 2 = 1, though each value squared is near
    // 1e18.
    QTest::newRow("close to each other") << Values{1e9 + 1, 1e9 + 2, 1e9 + 3} << 1e9 + 2 << 1.0 << false;
    QTest::newRow("all equal") << Values{3.1, 3.1, 3.1} << 3.1 << 0.0 << true;
    QTest::newRow("one value") << Values{7} << 7.0 << 0.0 << true;
    QTest::newRow("none") << Values{} << 0.0 << 0.0 << true;
}

void TestStats::statistics()
{
    QFETCH(Values, x);
    QFETCH(double, mean);
    QFETCH(double, variance);
    QFETCH(bool, allEqual);
    QCOMPARE(Stats::mean(x), mean);
    // The bound is absolute below a variance of 1 and relative above it: 1e-12 for the zero cases,
    // about 4.6e-12 for 32/7.
    QVERIFY(qAbs(Stats::variance(x) - variance) <= 1e-12 * qMax(1.0, variance));
    QVERIFY(qAbs(Stats::sampleSd(x) * Stats::sampleSd(x) - variance) <= 1e-12 * qMax(1.0, variance));
    QCOMPARE(Stats::allEqual(x), allEqual);
}

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
