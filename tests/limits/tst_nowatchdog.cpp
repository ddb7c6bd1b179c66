// A Qt Test built without the watchdog object (tests/Watchdog.cpp): the check
// of the tests' limits must find that it does not say its watchdog. Asked, it
// only lists its function, which fails if run.
#include <QtTest>

class TestNoWatchdog : public QObject {
    Q_OBJECT
private slots:
    void neverRun();
};

void TestNoWatchdog::neverRun() { QFAIL("the check runs no test function"); }

QTEST_APPLESS_MAIN(TestNoWatchdog)
#include "tst_nowatchdog.moc"
