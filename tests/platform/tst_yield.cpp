// The system desktop's yield point: the event loop runs at most once per
// 10 ms, and the clock is read once per 1024 points, so a loop that passes a
// yield point on every step pays next to nothing for it.

#include "platform/Platform.h"

#include <QtTest>

using platform::SystemDesktop;
using platform::YieldThrottle;

namespace {

qint64 fakeTime = 0;
int clockReads = 0;
qint64 fakeNow()
{
    ++clockReads;
    return fakeTime;
}

class Counter : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++delivered;
        return true;
    }
    int delivered = 0;
};

} // namespace

class TestYield : public QObject {
    Q_OBJECT
private slots:
    void init();
    void throttle_data();
    void throttle();
    void postedEventsWaitForATurn();
};

void TestYield::init()
{
    fakeTime = 1'000'000'000;
    clockReads = 0;
}

void TestYield::throttle_data()
{
    QTest::addColumn<qint64>("nsPerPoint");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("reads");

    QTest::newRow("fewer points than a look: no turn, whatever the time") << qint64(1'000'000'000) << 1023 << 0 << 0;
    QTest::newRow("the first look turns") << qint64(0) << 1024 << 1 << 1;
    QTest::newRow("no time passing: only the first look turns") << qint64(0) << 10 * 1024 << 1 << 10;
    // 976 looks 102.4 us apart: a turn at the first and at every 98th after it.
    QTest::newRow("100 ns a point for 100 ms: a turn every 10 ms") << qint64(100) << 1'000'000 << 10 << 976;
    QTest::newRow("slow points: every look turns once 10 ms have passed") << qint64(10'000) << 3 * 1024 << 3 << 3;
    QTest::newRow("just short of 10 ms between looks: every other look turns")
        << qint64(9'999'999 / 1024) << 4 * 1024 << 2 << 4;
}

void TestYield::throttle()
{
    QFETCH(qint64, nsPerPoint);
    QFETCH(int, points);
    QFETCH(int, turns);
    QFETCH(int, reads);

    YieldThrottle throttle(fakeNow);
    int turned = 0;
    for (int i = 0; i < points; ++i) {
        fakeTime += nsPerPoint;
        turned += throttle.due() ? 1 : 0;
    }
    QCOMPARE(turned, turns);
    QCOMPARE(clockReads, reads);
}

void TestYield::postedEventsWaitForATurn()
{
    SystemDesktop desktop(fakeNow);
    Counter counter;
    const auto yields = [&](int n) {
        for (int i = 0; i < n; ++i)
            desktop.yield();
    };

    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    yields(1023);
    QCOMPARE(counter.delivered, 0);
    yields(1);
    QCOMPARE(counter.delivered, 1);

    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    fakeTime += 9'999'999;
    yields(2 * 1024);
    QCOMPARE(counter.delivered, 1);
    fakeTime += 1;
    yields(1023);
    QCOMPARE(counter.delivered, 1);
    yields(1);
    QCOMPARE(counter.delivered, 2);
}

QTEST_GUILESS_MAIN(TestYield)
#include "tst_yield.moc"
