// Beginning a part: the order of what the candidate sees, the state it
// leaves, and a part whose rows cannot be read.

#include "session/BeginPart.h"
#include "session/SystemCheck.h"
#include "tests/session/StartTestSupport.h"

using namespace starttest;

namespace {

const QString kNotice = QStringLiteral(
    "Please use your normal decimal separator when answering questions.  For example, if normally you use the "
    "character \".\" for your decimal, then use the \".\"  character when answering questions on the exam.  If "
    "normally you use the character \",\"  for your decimal, then use the \",\"  character when answering questions "
    "on the exam.");
const QString kRowsMessage = QStringLiteral(
    "There was a problem reading the questions for your exam. Please contact support@example.org for assistance.");
const QString kStartMessage = QStringLiteral(
    "There was a problem recording the start time of your exam. Please contact support@example.org for assistance.");
const QString kStamp = QStringLiteral("2026-03-14 09:26:53"); // the fake clock
const QStringList kTimeColumns{
    QStringLiteral("RecNo"), QStringLiteral("started"), QStringLiteral("cheated"), QStringLiteral("finished")};

// Part1 rows 1..3 in presentation order 2, 3, 1; Part2 rows 1..2 in order 2, 1.
const QString kBuiltExam = QStringLiteral("insert into Part1 (RecNo, QuestionOrder) values (1, 300);"
                                          "insert into Part1 (RecNo, QuestionOrder) values (2, 100);"
                                          "insert into Part1 (RecNo, QuestionOrder) values (3, 200);"
                                          "insert into Part2 (RecNo, QuestionOrder) values (1, 900);"
                                          "insert into Part2 (RecNo, QuestionOrder) values (2, 800);");

void builtExam(StartEnv& env, const QString& extra = {})
{
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(), kBuiltExam + extra);
    ExamConnection::Connect_To_DB();
    App.Event_Open();
    App.Exam_Type = QStringLiteral("VLQdmaic");
    App.examTypeTitle = QStringLiteral("VLQ Six Sigma Exam");
    env.shell.log.clear();
}

} // namespace

class TestBeginPart : public QObject {
    Q_OBJECT
private slots:
    void decimalNotice();
    void begin_data();
    void begin();
    void afterTheSystemCheck();
};

void TestBeginPart::decimalNotice()
{
    QCOMPARE(BeginPart::kDecimalNotice, kNotice);
    QCOMPARE(kNotice.size(), 326);
    QCOMPARE(kNotice.count(QLatin1Char('"')), 8);
}

void TestBeginPart::begin_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<qint64>("partBefore");
    QTest::addColumn<bool>("begun");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("time1");
    QTest::addColumn<QStringList>("time2");

    const QString title = QStringLiteral("title VLQ Six Sigma Exam - Question 1");
    const QStringList stamped{QStringLiteral("1|%1|<null>|<null>").arg(kStamp)};
    QTest::newRow("Part 1") << 1 << "" << qint64(1) << true << QStringList{kNotice}
                            << QStringList{"showExam, part 1", title, "hideStart, 3 rows",
                                   "loadQuestion, part 1, row 2 of 3"}
                            << stamped << QStringList{};
    QTest::newRow("Part 2") << 2 << "" << qint64(1) << true << QStringList{kNotice}
                            << QStringList{"showExam, part 2", title, "hideStart, 2 rows",
                                   "loadQuestion, part 2, row 2 of 2"}
                            << QStringList{} << stamped;
    // Part 1 opens the exam window with the part it finds and sets 1 after.
    QTest::newRow("Part 1 with the part left at 2")
        << 1 << "" << qint64(2) << true << QStringList{kNotice}
        << QStringList{"showExam, part 2", title, "hideStart, 3 rows", "loadQuestion, part 1, row 2 of 3"} << stamped
        << QStringList{};
    QTest::newRow("start time not recorded")
        << 1 << "create trigger t before insert on time1 begin select raise(abort, 'no stamp'); end;" << qint64(1)
        << true << QStringList{"DB Error: no stamp", kStartMessage, kNotice}
        << QStringList{"showExam, part 1", title, "hideStart, 3 rows", "loadQuestion, part 1, row 2 of 3"}
        << QStringList{} << QStringList{};
    QTest::newRow("rows not read") << 2 << "drop table Part2;" << qint64(1) << false
                                   << QStringList{kNotice, "DB Error: no such table: Part2", kRowsMessage}
                                   << QStringList{"showExam, part 2", title, "closeExam"} << QStringList{} << stamped;
    QTest::newRow("no rows") << 1 << "delete from Part1;" << qint64(1) << false << QStringList{kNotice, kRowsMessage}
                             << QStringList{"showExam, part 1", title, "closeExam"} << stamped << QStringList{};
}

void TestBeginPart::begin()
{
    QFETCH(int, part);
    QFETCH(QString, setup);
    QFETCH(qint64, partBefore);
    QFETCH(bool, begun);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, log);
    QFETCH(QStringList, time1);
    QFETCH(QStringList, time2);

    StartEnv env;
    builtExam(env, setup);
    App.exam_Part = partBefore;

    QCOMPARE(BeginPart::begin(part), begun);

    QCOMPARE(env.platform.dialogs.shown, shown);
    QCOMPARE(env.shell.log, log);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kTimeColumns), time1);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time2"), kTimeColumns), time2);
    QCOMPARE(env.shell.startVisible, !begun);
    QCOMPARE(env.shell.examVisible, begun);
    if (begun) {
        QCOMPARE(App.ktQuit, QStringLiteral("no"));
        QCOMPARE(App.exam_Part, qint64(part));
        QCOMPARE(App.RecNo, qint64(1));
        QCOMPARE(qsizetype(App.AnswerArray.size()), qsizetype(examWindowState().RecNoMax) + 1);
    } else {
        // The candidate stays on the start window as before.
        QCOMPARE(App.ktQuit, QStringLiteral("noStart"));
        QCOMPARE(App.exam_Part, partBefore);
    }
}

// The system check run after the build leaves the database closed; beginning
// the part connects again.
void TestBeginPart::afterTheSystemCheck()
{
    StartEnv env;
    builtExam(env);
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(!App.db_Q->isOpen());
    env.platform.dialogs.shown.clear();
    env.shell.log.clear();

    QVERIFY(BeginPart::begin(1));

    QCOMPARE(env.platform.dialogs.shown, QStringList{kNotice});
    QCOMPARE(env.shell.log.last(), QStringLiteral("loadQuestion, part 1, row 2 of 3"));
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kTimeColumns),
        QStringList{QStringLiteral("1|%1|<null>|<null>").arg(kStamp)});
    QVERIFY(App.db_Q->isOpen());
}

QTEST_GUILESS_MAIN(TestBeginPart)
#include "tst_beginpart.moc"
