// The picture accessors: a picture loads once and is kept; a missing one is
// looked for again on the next call.

#include "AppTestSupport.h"
#include "app/Pictures.h"

using namespace apptest;

using Accessor = QImage (*)();
Q_DECLARE_METATYPE(Accessor)

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void loadsOnceAndRetriesWhenMissing_data();
    void loadsOnceAndRetriesWhenMissing();
};

void TestPictures::loadsOnceAndRetriesWhenMissing_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<QString>("file");
    QTest::newRow("VLQlogowithtype") << Accessor(&VLQlogowithtype) << "VLQ logo with type.png";
    QTest::newRow("VSM3") << Accessor(&VSM3) << "VSM3.png";
    QTest::newRow("VLQ_logo96") << Accessor(&VLQ_logo96) << "VLQ_logo96.png";
}

void TestPictures::loadsOnceAndRetriesWhenMissing()
{
    QFETCH(Accessor, accessor);
    QFETCH(QString, file);
    Env env;
    Pictures::reset();
    const QString path = QDir(env.platform.desktop.resources).filePath(file);

    QVERIFY(accessor().isNull()); // missing: no picture
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(path, "PNG"));

    const QImage first = accessor(); // added later: found on the next call
    QCOMPARE(first.size(), QSize(40, 30));
    QVERIFY(QFile::remove(path));
    const QImage second = accessor(); // kept: not read again
    QVERIFY(!second.isNull());
    QCOMPARE(second.cacheKey(), first.cacheKey());
    Pictures::reset();
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
