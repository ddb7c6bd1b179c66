// A test whose binary lists one test function; the test map's check must not
// take the other two, in a comment and under #if 0, for functions.
#include <QtTest>

class TestMapFixture : public QObject {
    Q_OBJECT
private slots:
    void built();
    // void onlyInAComment();
#if 0
    void underIfZero();
#endif
};

void TestMapFixture::built() { }

QTEST_APPLESS_MAIN(TestMapFixture)
#include "tst_mapfixture.moc"
