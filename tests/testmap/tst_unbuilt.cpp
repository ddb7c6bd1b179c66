// No CMakeLists.txt builds this test: the test map's check must not take it
// for a test file, though it reads like any other.
#include <QtTest>

class TestUnbuilt : public QObject {
    Q_OBJECT
private slots:
    void neverBuilt();
};

void TestUnbuilt::neverBuilt() { }

QTEST_APPLESS_MAIN(TestUnbuilt)
#include "tst_unbuilt.moc"
