// Beginning a part: the order of what the candidate sees, the state it
// leaves, and a part whose rows cannot be read.

#include "app/ExamProgress.h"
#include "scoring/Marking.h"
#include "session/AnswerRecording.h"
#include "session/BeginPart.h"
#include "session/ExamTimer.h"
#include "session/SystemCheck.h"
#include "tests/session/ShownTime.h"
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
const QString kNotBegun
    = QStringLiteral(" Your exam has not begun and no time has been counted. Please press \"Begin Exam\" again.");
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
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.Event_Open();
    App.Exam_Type = QStringLiteral("VLQdmaic");
    App.examTypeTitle = QStringLiteral("VLQ Six Sigma Exam");
    env.shell.log.clear();
}

// The program ended (killed or closed unmarked) and started again on the
// same database with the same code.
void restartProgram()
{
    App.reset();
    examWindowState() = ExamWindowState();
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.Event_Open();
    App.Exam_Type = QStringLiteral("VLQdmaic");
}

} // namespace

class TestBeginPart : public QObject {
    Q_OBJECT
private slots:
    void decimalNotice();
    void begin_data();
    void begin();
    void afterTheSystemCheck();
    void lockedAtBeginStaysOnTheStartWindow();
    void fileLeftClosedBeginsNothing_data();
    void fileLeftClosedBeginsNothing();
    void continuesAnUnfinishedPart_data();
    void continuesAnUnfinishedPart();
    void experimentMarkedTheSameAfterARestart();
    void firstBegunWhenTheClockStarts();
    void continueTakesTheLargerTimeUsed_data();
    void continueTakesTheLargerTimeUsed();
    void continueWithinOneBoot_data();
    void continueWithinOneBoot();
    void clockMovedWhileRunningThenARestart_data();
    void clockMovedWhileRunningThenARestart();
    void failedReadBeginsNothing();
    void earlierBuildsPartGoesOn();
    void partSatAgainShowsWhatIsStored();
    void partSatAgainBegunAnew_data();
    void partSatAgainBegunAnew();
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
    // A part whose start is not recorded does not open.
    QTest::newRow("start time not recorded")
        << 1 << "create trigger t before insert on time1 begin select raise(abort, 'no stamp'); end;" << qint64(1)
        << false << QStringList{"DB Error: no stamp", kStartMessage + kNotBegun} << QStringList{} << QStringList{}
        << QStringList{};
    QTest::newRow("begun record refused")
        << 2 << "create trigger t before insert on ExamProgress begin select raise(abort, 'no progress'); end;"
        << qint64(1) << false << QStringList{"DB Error: no progress", kStartMessage + kNotBegun} << QStringList{}
        << QStringList{} << QStringList{"1|2026-03-14 09:26:53|<null>|<null>"};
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
    // Begun afresh now, not yet marked; nothing of the time used before. A
    // part whose start was not recorded is not begun.
    const bool recorded = !shown.contains(kStartMessage + kNotBegun);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"),
                 {QStringLiteral("Part"), QStringLiteral("FirstBegun"), QStringLiteral("Marked")}),
        recorded ? QStringList{QStringLiteral("%1|1773480413|0").arg(part)} : QStringList{});
    QCOMPARE(examWindowState().usedBefore, 0.0);
    if (begun) {
        QCOMPARE(App.ktQuit, QStringLiteral("no"));
        QCOMPARE(App.exam_Part, qint64(part));
        QCOMPARE(App.RecNo, qint64(1));
        QCOMPARE(qsizetype(App.AnswerArray.size()), qsizetype(examWindowState().RecNoMax) + 1);
    } else {
        // The candidate stays on the start window, in the part shown before.
        QCOMPARE(App.ktQuit, QStringLiteral("noStart"));
        QCOMPARE(App.exam_Part, partBefore);
    }
}

namespace {

// The answers stored in the rows, by question type; the first shown first.
const QString kAnswered = QStringLiteral(
    "update Part1 set QuestionType='Lean', Answ1='a', Answ2='b', Answ3='', Answ4='d' where RecNo=2;"
    "update Part1 set QuestionType='Finance', Answer='12.5' where RecNo=3;"
    "update Part1 set QuestionType='BS', Answer='C' where RecNo=1;"
    "update Part2 set QuestionType='DOE1', Answ1='1', Answ2='2', Answ3='3', Answ4='4', Answ5='5', Answ6='6',"
    " Answ7='7', Answer='@AB' where RecNo=2;"
    "update Part2 set QuestionType='DOE2', Answ1='10', Answ2='-5', Answ3='0', Answ4='', Answ5='2.5', Answ6='x',"
    " Answ7='0', Answer='812.5' where RecNo=1;"
    "insert into time1 (RecNo, started) values (1, 'first');"
    "insert into time2 (RecNo, started) values (1, 'first');");

} // namespace

// A part begun in an earlier run and not marked goes on: no new start stamp,
// its answers back in the array, and the time used since its first start.
void TestBeginPart::continuesAnUnfinishedPart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<qint64>("begunAgo"); // seconds before the fake clock's now
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("continued");
    QTest::addColumn<double>("usedBefore");
    QTest::newRow("Part 1, begun an hour ago") << 1 << qint64(3600) << false << true << 3600.0;
    QTest::newRow("Part 2, begun ten minutes ago") << 2 << qint64(600) << false << true << 600.0;
    QTest::newRow("Part 2, begun after now by the clock") << 2 << qint64(-300) << false << true << 0.0;
    QTest::newRow("Part 2, marked: sat again from its start") << 2 << qint64(600) << true << false << 0.0;
}

void TestBeginPart::continuesAnUnfinishedPart()
{
    QFETCH(int, part);
    QFETCH(qint64, begunAgo);
    QFETCH(bool, marked);
    QFETCH(bool, continued);
    QFETCH(double, usedBefore);
    StartEnv env;
    const qint64 now = env.platform.clock.utcSeconds();
    builtExam(env,
        kAnswered
            + QStringLiteral("insert into ExamProgress values (%1, 'VLQdmaic', %2, %3);")
                  .arg(part)
                  .arg(now - begunAgo)
                  .arg(marked ? 1 : 0));
    const QString table = QStringLiteral("time%1").arg(part);

    QVERIFY(BeginPart::begin(part));

    QCOMPARE(env.platform.dialogs.shown, QStringList{kNotice});
    QCOMPARE(
        env.shell.log.last(), QStringLiteral("loadQuestion, part %1, row 2 of %2").arg(part).arg(part == 1 ? 3 : 2));
    QCOMPARE(examWindowState().usedBefore, usedBefore);
    QCOMPARE(App.RecNo, qint64(1));
    QCOMPARE(rows(env.dbPath(), table, {QStringLiteral("started")}),
        QStringList{continued ? QStringLiteral("first") : kStamp});
    QCOMPARE(
        rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("FirstBegun"), QStringLiteral("Marked")}),
        QStringList{QStringLiteral("%1|0").arg(continued ? now - begunAgo : now)});

    QList<QStringList> cells;
    for (std::size_t r = 1; r < App.AnswerArray.size(); ++r)
        cells << QStringList(App.AnswerArray[r].begin(), App.AnswerArray[r].end());
    const QStringList none(8, QString());
    QList<QStringList> expected;
    if (!continued)
        expected = QList<QStringList>(part == 1 ? 3 : 2, none);
    else if (part == 1)
        expected = {{"a", "b", "", "d", "", "", "", ""}, {"12.5", "", "", "", "", "", "", ""},
            {"C", "", "", "", "", "", "", ""}};
    else
        expected = {{"1", "2", "3", "4", "5", "6", "7", "@AB"}, {"10", "-5", "0", "", "2.5", "x", "0", "812.5"}};
    QCOMPARE(cells, expected);
}

// A "DOE2" answer marked by the levels of its factors: read back in a later
// run, its settings are there and it earns the same mark as in one run.
void TestBeginPart::experimentMarkedTheSameAfterARestart()
{
    StartEnv env;
    builtExam(env,
        QStringLiteral("update Part2 set QuestionType='DOE2', Correct_Answer='1000', AnswCorr1='10', AnswCorr2='-20',"
                       " fctr='B', fctr2='E' where RecNo=2;"
                       "update Part2 set QuestionType='Finance', Correct_Answer='5' where RecNo=1;"));
    QVERIFY(BeginPart::begin(2));
    AnswerRecording::Entries e;
    e.settings = {"0", "10", "0", "0", "-20", "0", "0"};
    e.response = 0; // far from the best: marked by the levels
    QVERIFY(AnswerRecording::record(AnswerRecording::Rule::Response, e, 1, 2));
    Marking::AnswerRow inOneRun = App.AnswerArray[1];
    const Marking::RowValues values{QStringLiteral("DOE2"), QStringLiteral("1000"), QString(),
        {QStringLiteral("10"), QStringLiteral("-20"), QString(), QString()}, QStringLiteral("B"), QStringLiteral("E")};
    QCOMPARE(Marking::markPartTwo(inOneRun, values), 1);

    // The program ends without marking; a later run continues Part 2.
    restartProgram();
    QVERIFY(BeginPart::begin(2));
    QCOMPARE(App.AnswerArray[1][4], QStringLiteral("-20"));
    App.ScorePartTwo();

    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("RecNo"), QStringLiteral("Correct")}),
        (QStringList{"1|0", "2|1"}));
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("Part"), QStringLiteral("Marked")}),
        QStringList{"2|1"});
}

namespace {

// The candidate reads each message box for a while: the clocks go on.
class SlowReader : public platform::testing::FakeDialogs {
public:
    explicit SlowReader(platform::testing::FakeClock& clock)
        : clock_(clock)
    {
    }
    void message(const QString& text) override
    {
        FakeDialogs::message(text);
        clock_.advance(10);
    }

private:
    platform::testing::FakeClock& clock_;
    platform::testing::Installed<platform::setDialogs> installed_{this};
};

} // namespace

// The part's time runs from when its clock starts, after the decimal
// notice; the start stamp of its time table stays where it was written.
void TestBeginPart::firstBegunWhenTheClockStarts()
{
    StartEnv env;
    builtExam(env);
    const qint64 clicked = env.platform.clock.utcSeconds();
    SlowReader reader(env.platform.clock);

    QVERIFY(BeginPart::begin(2));

    QCOMPARE(reader.shown, QStringList{kNotice});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time2"), {QStringLiteral("started")}), QStringList{kStamp});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("FirstBegun")}),
        QStringList{QString::number(clicked + 10)});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamClock"),
                 {QStringLiteral("Part"), QStringLiteral("TimeUsed"), QStringLiteral("LastWall"),
                     QStringLiteral("ClockAltered")}),
        QStringList{QStringLiteral("2|0|%1|0").arg(clicked + 10)});
    QCOMPARE(ExamProgress::clockPart(), 2);

    // Killed at once and continued: nothing of the notice's time is used.
    restartProgram();
    QVERIFY(BeginPart::begin(2));
    QCOMPARE(examWindowState().usedBefore, 10.0); // the second notice only
}

// Across a restart of the computer (or with no boot kept, as an earlier
// build kept it), a continue takes the larger of the time kept and the wall
// time since the first start net of the clock's moves already kept: a clock
// set back while the program was closed gives no time, and one put forward
// while the part ran is credited up to the clock check's 120 s. The time is
// kept as measured, never rounded up.
void TestBeginPart::continueTakesTheLargerTimeUsed_data()
{
    QTest::addColumn<qint64>("begunAgo");
    QTest::addColumn<QString>("timeUsed"); // as kept; "NULL" for nothing kept
    QTest::addColumn<qint64>("lastWallAgo");
    QTest::addColumn<double>("driftKept");
    QTest::addColumn<double>("usedBefore");
    QTest::addColumn<double>("driftBefore");
    QTest::newRow("set back a day after 1,006 s")
        << qint64(1006 - 86400) << "1006" << qint64(-86400) << 0.0 << 1006.0 << -86400.0;
    QTest::newRow("set back 100 s after 500 s") << qint64(400) << "500" << qint64(-100) << 0.0 << 500.0 << -100.0;
    QTest::newRow("a part of a second is kept as it is") << qint64(61) << "61.2" << qint64(0) << 0.0 << 61.2 << -0.2;
    QTest::newRow("closed for an hour: the wall time") << qint64(4000) << "400" << qint64(3600) << 0.0 << 4000.0 << 0.0;
    QTest::newRow("nothing kept: the wall time") << qint64(300) << "NULL" << qint64(0) << 0.0 << 300.0 << 0.0;
    // 500 s kept, first begun 900 s ago by a clock put 300 s forward since.
    QTest::newRow("a move kept is credited up to 120 s")
        << qint64(900) << "500" << qint64(60) << 300.0 << 780.0 << 120.0;
}

void TestBeginPart::continueTakesTheLargerTimeUsed()
{
    QFETCH(qint64, begunAgo);
    QFETCH(QString, timeUsed);
    QFETCH(qint64, lastWallAgo);
    QFETCH(double, driftKept);
    QFETCH(double, usedBefore);
    QFETCH(double, driftBefore);
    StartEnv env;
    const qint64 now = env.platform.clock.utcSeconds();
    builtExam(env,
        QStringLiteral("insert into ExamProgress values (2, 'VLQdmaic', %1, 0);"
                       "insert into ExamClock (Part, TimeUsed, LastWall, ClockAltered, WallDrift)"
                       " values (2, %2, %3, 0, %4);")
            .arg(now - begunAgo)
            .arg(timeUsed)
            .arg(now - lastWallAgo)
            .arg(driftKept));

    QVERIFY(BeginPart::begin(2));

    QCOMPARE(examWindowState().usedBefore, usedBefore);
    QCOMPARE(examWindowState().driftBefore, driftBefore);
    // The first tick checks the computer's clock against the last reading.
    QCOMPARE(examWindowState().lastWallSeen, now - lastWallAgo);
    QCOMPARE(ExamProgress::clockPart(), 2);
    QCOMPARE(ExamProgress::timeUsed(), usedBefore);
}

// Within the boot the time was last kept in, the time the program was closed
// counts on the clock since boot, a suspend included, whatever the
// computer's clock did meanwhile; how far that clock has moved beyond the
// time that really passed goes on to the timer's check.
void TestBeginPart::continueWithinOneBoot_data()
{
    QTest::addColumn<qint64>("closed"); // seconds since the time was kept, on the clock since boot
    QTest::addColumn<qint64>("wallMoved"); // seconds the computer's clock moved meanwhile
    QTest::addColumn<double>("driftKept");
    QTest::addColumn<QString>("bootKept");
    QTest::addColumn<double>("usedBefore");
    QTest::addColumn<double>("driftBefore");
    // 500 s kept, first begun 900 s ago by the computer's clock.
    QTest::newRow("closed 312 s, clock set back 290 s")
        << qint64(312) << qint64(22) << 0.0 << "this" << 812.0 << -290.0;
    QTest::newRow("clock an hour ahead: nothing charged")
        << qint64(60) << qint64(3660) << 0.0 << "this" << 560.0 << 3600.0;
    QTest::newRow("an hour ahead, then put right") << qint64(60) << qint64(-3540) << 3600.0 << "this" << 560.0 << 0.0;
    QTest::newRow("suspended an hour while closed") << qint64(3600) << qint64(3600) << 0.0 << "this" << 4100.0 << 0.0;
    // The computer's clock is then as far off as it is from the time used.
    QTest::newRow("another boot: the computer's clock") << qint64(312) << qint64(22) << 0.0 << "other" << 900.0 << 0.0;
}

void TestBeginPart::continueWithinOneBoot()
{
    QFETCH(qint64, closed);
    QFETCH(qint64, wallMoved);
    QFETCH(double, driftKept);
    QFETCH(QString, bootKept);
    QFETCH(double, usedBefore);
    QFETCH(double, driftBefore);
    StartEnv env;
    platform::testing::FakeClock& clock = env.platform.clock;
    clock.boot = 7000000;
    const qint64 keptAt = clock.utcSeconds();
    builtExam(env,
        QStringLiteral("insert into ExamProgress values (2, 'VLQdmaic', %1, 0);"
                       "insert into ExamClock (Part, TimeUsed, LastWall, ClockAltered, BootId, BootAt, WallDrift)"
                       " values (2, 500, %2, 0, '%3', 7000, %4);")
            .arg(keptAt - 400)
            .arg(keptAt)
            .arg(bootKept == QLatin1String("this") ? clock.bootIdText : QStringLiteral("another"))
            .arg(driftKept));
    clock.boot += closed * 1000;
    clock.offset += wallMoved;
    // The first start of the part lies 900 s back on the computer's clock as
    // it reads now, for the row of another boot.
    run(env.dbPath(),
        QStringLiteral("update ExamProgress set FirstBegun=%1 where Part=2").arg(clock.utcSeconds() - 900));

    QVERIFY(BeginPart::begin(2));

    QCOMPARE(examWindowState().usedBefore, usedBefore);
    QCOMPARE(examWindowState().driftBefore, driftBefore);
    QCOMPARE(ExamProgress::timeUsed(), usedBefore);
}

// Part 2 sat 300 s, the computer's clock moved, 1,500 s more, the time kept,
// then the program killed and perhaps the clock set back while it was
// closed. A restart of the computer (or one of the program without a boot
// id) cannot tell a time sync from a move undone meanwhile: it charges what
// passed less at most the clock check's 120 s, so a sync of more than that
// costs the excess; a set-back is never gained. The first tick shows the
// time left and ends the part only at time-up.
void TestBeginPart::clockMovedWhileRunningThenARestart_data()
{
    QTest::addColumn<qint64>("moved"); // seconds forward while the part ran; negative: back
    QTest::addColumn<qint64>("putBack"); // seconds set back while the program was closed
    QTest::addColumn<qint64>("closed");
    QTest::addColumn<bool>("bootId"); // the system tells one
    QTest::addColumn<QString>("examType"); // its time allowed, for the first tick
    QTest::addColumn<double>("usedBefore");
    QTest::addColumn<double>("driftBefore");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("timeUp");
    const QString dmaic = QStringLiteral("VLQdmaic"); // 4 h
    // 1,860 s passed: the 600 s sync costs 480 s.
    QTest::newRow("synced 600 s forward, the computer restarted")
        << qint64(600) << qint64(0) << qint64(60) << true << dmaic << 2340.0 << 120.0 << "3:21:00" << false;
    QTest::newRow("put forward an hour, no boot id, the program restarted")
        << qint64(3600) << qint64(0) << qint64(60) << false << dmaic << 5340.0 << 120.0 << "2:31:00" << false;
    QTest::newRow("set back 100 s, the computer restarted")
        << qint64(-100) << qint64(0) << qint64(60) << true << dmaic << 1860.0 << -100.0 << "3:29:00" << false;
    // 4,800 s passed; putting the clock right ends nothing.
    QTest::newRow("an hour forward, put right, closed 3,000 s")
        << qint64(3600) << qint64(3600) << qint64(3000) << true << dmaic << 4680.0 << 120.0 << "2:42:00" << false;
    QTest::newRow("an hour forward, put right, no boot id, closed 3,000 s")
        << qint64(3600) << qint64(3600) << qint64(3000) << false << dmaic << 4680.0 << 120.0 << "2:42:00" << false;
    // 12,600 s passed of the 3 h allowed.
    QTest::newRow("4 h forward, put right, closed 3 h: time is up")
        << qint64(14400) << qint64(14400) << qint64(10800) << true << "KDHleanGB" << 12480.0 << 120.0 << "0:00:00"
        << true;
}

void TestBeginPart::clockMovedWhileRunningThenARestart()
{
    QFETCH(qint64, moved);
    QFETCH(qint64, putBack);
    QFETCH(qint64, closed);
    QFETCH(bool, bootId);
    QFETCH(QString, examType);
    QFETCH(double, usedBefore);
    QFETCH(double, driftBefore);
    QFETCH(QString, left);
    QFETCH(bool, timeUp);
    StartEnv env;
    platform::testing::FakeClock& clock = env.platform.clock;
    if (!bootId)
        clock.bootIdText.clear();
    builtExam(env);
    QVERIFY(BeginPart::begin(2));
    clock.advance(300);
    QVERIFY(ExamProgress::keepTime());
    clock.setBack(-moved);
    clock.advance(1500);
    QVERIFY(ExamProgress::keepTime());

    clock.setBack(putBack);
    if (bootId)
        clock.restart(closed);
    else
        clock.advance(closed);
    restartProgram();
    QVERIFY(BeginPart::begin(2));

    QCOMPARE(examWindowState().usedBefore, usedBefore);
    QCOMPARE(examWindowState().driftBefore, driftBefore);

    // The window's first tick, as the window opens it.
    env.platform.dialogs.messages.clear();
    ExamTimer timer;
    const double now = double(clock.utcSeconds());
    const double boot = double(clock.bootMs()) / 1000.0;
    timer.open(now, boot, examWindowState().usedBefore, examWindowState().lastWallSeen, examWindowState().driftBefore);
    ShownTime view;
    timer.tick(now, boot, examType, view);
    QCOMPARE(view.shown, left);
    QVERIFY(!App.Cheated);
    QVERIFY(!view.off);
    QCOMPARE(env.platform.desktop.quitRequests, timeUp ? QList<int>{0} : QList<int>{});
}

// Progress that cannot be read is not a part never begun: Begin shows the
// database's message and writes nothing, and the part stays as it was.
void TestBeginPart::failedReadBeginsNothing()
{
    StartEnv env;
    builtExam(env,
        QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 0);"
                       "insert into ExamClock (Part, TimeUsed, LastWall, ClockAltered) values (1, 600, 1773470600, 0);"
                       "update Part1 set Answer='B' where RecNo=1;"));
    const auto stored = [&env] {
        QStringList all;
        for (const char* t : {"Part1", "time1", "ExamClock", "ExamRuns"})
            all << rows(env.dbPath(), QLatin1String(t), {QStringLiteral("*")});
        return all;
    };
    const QStringList before = stored();
    // The progress read fails as an unreadable page would, while every
    // write that a read taken for "not begun" would make still succeeds.
    run(env.dbPath(),
        QStringLiteral("alter table ExamProgress rename to ExamProgressKept;"
                       "create view ExamProgress as select * from ExamProgressKept"
                       " where abs(-9223372036854775808);"));

    QVERIFY(!BeginPart::begin(1));

    QCOMPARE(env.platform.dialogs.shown, QStringList{"DB Error: integer overflow"});
    QVERIFY(!env.shell.examVisible);
    QCOMPARE(ExamProgress::clockPart(), 0);
    run(env.dbPath(), QStringLiteral("drop view ExamProgress; alter table ExamProgressKept rename to ExamProgress;"));
    QCOMPARE(stored(), before);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("*")}),
        QStringList{"1|VLQdmaic|1773470000|0"});
}

// A Part 2 sat again after it was marked shows no answers, and its rows
// hold none either: a kill and a continue show the same empty answers,
// never the first sitting's.
void TestBeginPart::partSatAgainShowsWhatIsStored()
{
    StartEnv env;
    const qint64 now = env.platform.clock.utcSeconds();
    builtExam(env,
        kAnswered
            + QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', %1, 1);"
                             "insert into ExamProgress values (2, 'VLQdmaic', %1, 1);")
                  .arg(now - 7200));
    const QStringList answerColumns{QStringLiteral("Answer"), QStringLiteral("Answ1"), QStringLiteral("Answ4")};
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), answerColumns);

    QVERIFY(BeginPart::begin(2));
    const QStringList none(8, QString());
    QCOMPARE(QStringList(App.AnswerArray[1].begin(), App.AnswerArray[1].end()), none);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), answerColumns),
        (QStringList{"<null>|<null>|<null>", "<null>|<null>|<null>"}));
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), answerColumns), part1); // the other part keeps its own

    // The candidate answers the second question, then the program is killed.
    AnswerRecording::Entries e;
    e.ticked = {true, false, true, false, false, false, false};
    e.settings = {"1", "1", "1", "1", "1", "1", "1"};
    QVERIFY(AnswerRecording::record(AnswerRecording::Rule::Screening, e, 2, 1));
    restartProgram();
    QVERIFY(BeginPart::begin(2));

    QCOMPARE(QStringList(App.AnswerArray[1].begin(), App.AnswerArray[1].end()), none);
    QCOMPARE(QStringList(App.AnswerArray[2].begin(), App.AnswerArray[2].end()),
        (QStringList{"1", "1", "1", "1", "1", "1", "1", "@AC"}));
}

namespace {

// What the file holds while the decimal notice is shown: what a program
// started after a kill there would go on from.
class LookAtTheNotice : public platform::testing::FakeDialogs {
public:
    explicit LookAtTheNotice(std::function<void()> look)
        : look_(std::move(look))
    {
    }
    void message(const QString& text) override
    {
        FakeDialogs::message(text);
        if (text == kNotice)
            look_();
    }

private:
    std::function<void()> look_;
    platform::testing::Installed<platform::setDialogs> installed_{this};
};

} // namespace

// A part marked and begun again later is a sitting of its own from its new
// begin: its first start is the new one as soon as its begin is recorded,
// before its clock starts, and the sitting its file holds is named by it
// where it is the first part begun.
void TestBeginPart::partSatAgainBegunAnew_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<bool>("namesTheSitting"); // else Part 1, begun before it, does
    QTest::newRow("Part 1") << 1 << true;
    QTest::newRow("Part 2") << 2 << false;
}

void TestBeginPart::partSatAgainBegunAnew()
{
    QFETCH(int, part);
    QFETCH(bool, namesTheSitting);
    StartEnv env;
    const qint64 marked = env.platform.clock.utcSeconds();
    QString progress = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', %1, 1);").arg(marked - 7200);
    if (part == 2)
        progress += QStringLiteral("insert into ExamProgress values (2, 'VLQdmaic', %1, 1);").arg(marked - 3600);
    builtExam(env, progress);
    env.platform.clock.advance(86400);
    const qint64 now = env.platform.clock.utcSeconds();
    const qint64 sitting = namesTheSitting ? now : marked - 7200;
    const auto firstBegun = [&env, part] {
        return rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("FirstBegun")})
            .value(part - 1)
            .toLongLong();
    };
    const auto sittingBegun = [&env] {
        ExamProgress::Progress read;
        std::array<ExamProgress::Standing, 2> standings{};
        ExamProgress::Sitting held;
        if (!ExamProgress::readSitting(*apptest::inspect(env.dbPath()), &read, &standings, &held))
            return qint64(-1);
        return held.firstBegun;
    };
    qint64 atTheNotice = 0;
    qint64 sittingAtTheNotice = 0;
    LookAtTheNotice looking([&] {
        atTheNotice = firstBegun();
        sittingAtTheNotice = sittingBegun();
    });

    QVERIFY(BeginPart::begin(part));

    QCOMPARE(looking.shown, QStringList{kNotice});
    QCOMPARE(atTheNotice, now);
    QCOMPARE(sittingAtTheNotice, sitting);
    QCOMPARE(firstBegun(), now);
    QCOMPARE(sittingBegun(), sitting);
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

// Another program holds the database at "Begin Exam": the part does not open
// unrecorded; once the lock is gone, Begin opens it with its start recorded.
void TestBeginPart::lockedAtBeginStaysOnTheStartWindow()
{
    StartEnv env;
    builtExam(env);
    QVERIFY(App.db_Q->setBusyTimeout(50));
    {
        auto holder = apptest::inspect(env.dbPath());
        QVERIFY(holder->execute(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(!BeginPart::begin(1));
    }
    QCOMPARE(env.platform.dialogs.shown, (QStringList{"DB Error: database is locked", kStartMessage + kNotBegun}));
    QVERIFY(env.shell.log.isEmpty());
    QVERIFY(env.shell.startVisible);
    QCOMPARE(App.ktQuit, QStringLiteral("noStart"));
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kTimeColumns), QStringList{});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("FirstBegun")}), QStringList{});

    QVERIFY(BeginPart::begin(1));
    QCOMPARE(env.platform.dialogs.shown.last(), kNotice);
    QVERIFY(env.shell.examVisible);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("started")}), QStringList{kStamp});
    QCOMPARE(
        rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("FirstBegun")}), QStringList{"1773480413"});
}

void TestBeginPart::fileLeftClosedBeginsNothing_data() { fileLeftClosedRows(); }

// "Begin Exam" on a file the connection leaves closed: the connection's
// message alone, and the candidate stays on the start window.
void TestBeginPart::fileLeftClosedBeginsNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QList<int>, quits);
    StartEnv env;
    builtExam(env);
    App.db_Q->close(); // as the system check leaves it
    const auto holder = leaveFileClosed(env.dbPath(), file);

    QVERIFY(!BeginPart::begin(1));

    QCOMPARE(env.platform.dialogs.shown, QStringList{message});
    QCOMPARE(env.platform.desktop.quitRequests, quits);
    QVERIFY(env.shell.log.isEmpty());
    QVERIFY(env.shell.startVisible);
    QCOMPARE(App.ktQuit, QStringLiteral("noStart"));
    QVERIFY(!App.db_Q->isOpen());
}

// Part 1 begun with the build before ours, which kept neither the time used
// nor the experiment runs, then the program updated: the part goes on with
// its answers, its time since its first start, and from then on its time is
// kept.
void TestBeginPart::earlierBuildsPartGoesOn()
{
    StartEnv env;
    QVERIFY(apptest::makeEarlierExamDb(env.dbPath(), QStringLiteral("progress only")));
    const qint64 now = env.platform.clock.utcSeconds();
    run(env.dbPath(),
        kBuiltExam
            + QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', %1, 0);"
                             "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);"
                             "update Part1 set QuestionType='Normal', Answer='4.5' where RecNo=3;")
                  .arg(now - 600));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.Event_Open();
    App.Exam_Type = QStringLiteral("VLQdmaic");

    QVERIFY(BeginPart::begin(1));

    QCOMPARE(examWindowState().usedBefore, 600.0);
    QCOMPARE(App.AnswerArray[2][0], QStringLiteral("4.5")); // RecNo 3 is shown second
    env.platform.clock.advance(20);
    QVERIFY(ExamProgress::keepTime());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamClock"), {QStringLiteral("Part"), QStringLiteral("TimeUsed")}),
        QStringList{"1|620"});
}

QTEST_GUILESS_MAIN(TestBeginPart)
#include "tst_beginpart.moc"
