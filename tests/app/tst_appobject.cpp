// The application object as created and after its Open event.

#include "AppTestSupport.h"
#include "questions/DOE.h"

using namespace apptest;

// Checks the shared exam application object: its fields as a fresh object holds them, what the
// Open event changes, the version number, and where Rotate leaves its result. Tests that touch App
// build an Env first, which resets App and installs the fake shell and scoring.
class TestAppObject : public QObject {
    Q_OBJECT
private slots:
    void valuesAtCreation();
    void openEvent();
    void version();
    void rotateLeavesThePointInRotateOut();
};

void TestAppObject::valuesAtCreation()
{
    // A local ExamApp rather than App, so none of Env's fakes are needed to read its fields.
    const ExamApp a;
    QCOMPARE(a.Exam_Type, QStringLiteral("DMAIC"));
    QVERIFY(a.examTypeTitle.isEmpty());
    QCOMPARE(a.exam_Part, qint64(1));
    QCOMPARE(a.examPart, QStringLiteral("Part1"));
    QCOMPARE(a.ktQuit, QStringLiteral("no"));
    QVERIFY(!a.Cheated);
    QVERIFY(!a.ktCancelClose);
    QCOMPARE(a.DBname, QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg"));
    QCOMPARE(a.RecNo, qint64(0));
    QVERIFY(!a.db_Q);
    QVERIFY(a.cnnStr.isEmpty());
    QCOMPARE(a.RotateOut.size(), std::size_t(2));
    QCOMPARE(a.RotateOut[0], 0.0);
    QCOMPARE(a.RotateOut[1], 0.0);
    QCOMPARE(a.AnswerArray.size(), std::size_t(1)); // bounds 0 and 0: one empty cell row
    QVERIFY(a.AnswerArray[0][0].isEmpty());
    QCOMPARE(DOE::doe2_a, 0.0);
    QCOMPARE(DOE::doe2_Constant, 0.0);
    QVERIFY(DOE::doe2_f1.isEmpty());
}

void TestAppObject::openEvent()
{
    Env env;
    App.Cheated = true;
    // Cheated is set beforehand so that the check after the event shows Event_Open clearing it.
    App.Event_Open();
    QVERIFY(!App.Cheated);
    QCOMPARE(App.ktQuit, QStringLiteral("noStart"));
    // Only the redo item is touched: the open event shows no window and enables no group.
    QCOMPARE(env.shell.log, QStringList{QStringLiteral("hideRedo")});
}

void TestAppObject::version()
{
    QCOMPARE(QStringLiteral("%1.%2.%3").arg(ExamApp::MajorVersion).arg(ExamApp::MinorVersion).arg(ExamApp::BugVersion),
        QStringLiteral("5.1.9"));
}

void TestAppObject::rotateLeavesThePointInRotateOut()
{
    Env env;
    QVERIFY(App.Rotate(1, 0, 90));
    // The expected point is not exactly (0, 1): the test pins the small x offset, about 0.0008,
    // that Rotate gives.
    QVERIFY(qAbs(App.RotateOut[0] - 0.000796) < 1e-6);
    QVERIFY(qAbs(App.RotateOut[1] - 0.9999997) < 1e-7);
    QVERIFY(App.Rotate(App.RotateOut[0], App.RotateOut[1], -90));
    // Rotating by -90 from that point returns (1, 0) to within 1e-12, so the offsets of the two
    // turns cancel.
    QVERIFY(qAbs(App.RotateOut[0] - 1.0) < 1e-12);
    QVERIFY(qAbs(App.RotateOut[1]) < 1e-12);
}

QTEST_GUILESS_MAIN(TestAppObject)
#include "tst_appobject.moc"
