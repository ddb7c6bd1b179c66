// The exam timer on a clock the test owns: the remaining time shown, the
// five-minute warning, the end of time and the clock check.

#include "app/ExamProgress.h"
#include "session/AnswerRecording.h"
#include "session/ExamTimer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/session/ShownTime.h"

#include <QFileInfo>

#include <atomic>
#include <sqlite3.h>

using namespace apptest;
using platform::DialogAnswer;
using platform::testing::Installed;

Q_DECLARE_METATYPE(platform::DialogAnswer)

namespace {

const QString kSetBack = QStringLiteral("Your computer's time has been altered, so your exam is being terminated.");
const QString kWarning = QStringLiteral(
    "You have 5 minutes left to complete the exam. The exam will end in 5 minutes without further warnings.");

// Everything a tick does, in one ordered log.
struct Log {
    QStringList entries;
};

class LoggingView : public ExamTimer::View {
public:
    explicit LoggingView(Log& log)
        : log_(log)
    {
    }
    void showTime(const QString& text) override { log_.entries << QStringLiteral("time ") + text; }
    void switchOff() override { log_.entries << QStringLiteral("off"); }

private:
    Log& log_;
};

class LoggingDialogs : public platform::testing::FakeDialogs {
public:
    explicit LoggingDialogs(Log& log)
        : log_(log)
    {
    }
    void message(const QString& text) override
    {
        FakeDialogs::message(text);
        log_.entries << (text == kSetBack ? QStringLiteral("set-back message")
                : text == kWarning        ? QStringLiteral("warning")
                                          : text);
    }

private:
    Log& log_;
};

class LoggingDesktop : public platform::testing::FakeDesktop {
public:
    LoggingDesktop(const QString& root, Log& log)
        : FakeDesktop(root)
        , log_(log)
    {
    }
    void requestQuit(int exitCode) override
    {
        FakeDesktop::requestQuit(exitCode);
        log_.entries << QStringLiteral("quit");
    }

private:
    Log& log_;
};

constexpr double kStart = 1000000;

} // namespace

class TestExamTimer : public QObject {
    Q_OBJECT
private slots:
    void timeAllowed_data();
    void timeAllowed();
    void remainingTimeText_data();
    void remainingTimeText();
    void ticks_data();
    void ticks();
    void continuedPart_data();
    void continuedPart();
    void openTruncatesTheStart();
    void endOfTimeAsksAgainAfterCancel();
    void noSecondQuestionWhileOneIsOpen();
    void clockSetBackDuringTheQuestionEndsUnmarked_data();
    void clockSetBackDuringTheQuestionEndsUnmarked();
    void timeKeptOnTheDatabase();
    void eachRecordingKeepsTheTime();
    void clockSetBackBetweenRuns_data();
    void clockSetBackBetweenRuns();
    void setBackEndOutlivesALock();
    void setBackUnderALockSaysOnlyWhatHolds_data();
    void setBackUnderALockSaysOnlyWhatHolds();
};

void TestExamTimer::timeAllowed_data()
{
    QTest::addColumn<QString>("examType");
    QTest::addColumn<qint64>("seconds");
    // Every exam type of the table.
    for (const char* t : {"KDHleanGB", "KDHDMAIC"})
        QTest::newRow(t) << QString::fromLatin1(t) << qint64(10800);
    for (const char* t : {"KDH_SME3", "KDH_SME4", "KDH_SME5", "KDH_SME6", "KDH_SME7", "KDH_SME8", "KDH_SMEv"})
        QTest::newRow(t) << QString::fromLatin1(t) << qint64(5400);
    for (const char* t :
        {"VLQnoBS", "VLQlean", "VLQleanGB", "VLQleanPart2", "VLQleanU", "TWclassPart2", "VLQdmaic", "VLQdmaicGB",
            "VLQdmaicPart2", "LeanYB", "dmaicYB", "DfSSbb", "KDHdfss", "KDHdfssGB", "DfSSgb", "DfSSpart2"})
        QTest::newRow(t) << QString::fromLatin1(t) << qint64(14400);
    // Spellings outside the table.
    QTest::newRow("any KDH_SM start") << "KDH_SMx" << qint64(5400);
    QTest::newRow("KDH_SM alone") << "KDH_SM" << qint64(5400);
    QTest::newRow("case counts: kdh_sme3") << "kdh_sme3" << qint64(14400);
    QTest::newRow("case counts: kdh_smev") << "kdh_smev" << qint64(14400);
    QTest::newRow("case counts: KDHleangb") << "KDHleangb" << qint64(14400);
    QTest::newRow("case counts: kdhdmaic") << "kdhdmaic" << qint64(14400);
    QTest::newRow("default DMAIC") << "DMAIC" << qint64(14400);
    QTest::newRow("empty") << "" << qint64(14400);
}

void TestExamTimer::timeAllowed()
{
    QFETCH(QString, examType);
    QFETCH(qint64, seconds);
    QCOMPARE(ExamTimerRules::timeAllowed(examType), seconds);
}

void TestExamTimer::remainingTimeText_data()
{
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("text");
    QTest::newRow("14,400") << 14400.0 << "4:00:00";
    QTest::newRow("10,800") << 10800.0 << "3:00:00";
    QTest::newRow("5,400") << 5400.0 << "1:30:00";
    QTest::newRow("3,725") << 3725.0 << "1:02:05";
    QTest::newRow("600") << 600.0 << "0:10:00";
    QTest::newRow("299.4") << 299.4 << "0:04:59";
    QTest::newRow("9") << 9.0 << "0:00:09";
    QTest::newRow("59.5 carries into the minutes") << 59.5 << "0:01:00";
    QTest::newRow("3,659.6 carries into the hours") << 3659.6 << "1:01:00";
    QTest::newRow("0.4") << 0.4 << "0:00:00";
    QTest::newRow("0") << 0.0 << "0:00:00";
    QTest::newRow("-5 stays at zero") << -5.0 << "0:00:00";
    QTest::newRow("-75 stays at zero") << -75.0 << "0:00:00";
    QTest::newRow("ten hours") << 36000.0 << "10:00:00";
}

void TestExamTimer::remainingTimeText()
{
    QFETCH(double, remaining);
    QFETCH(QString, text);
    QCOMPARE(ExamTimerRules::remainingTimeText(remaining), text);
}

void TestExamTimer::ticks_data()
{
    QTest::addColumn<QString>("examType");
    // Seconds on the monotonic clock since the window opened, one tick each;
    // the computer's clock reads the same unless the row gives its own.
    QTest::addColumn<QList<double>>("elapsed");
    QTest::addColumn<QList<double>>("wall");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("cheated");

    const QString dmaic = QStringLiteral("DMAIC");
    const QList<double> same;
    QTest::newRow("4:00:00 at the start") << dmaic << QList<double>{0} << same << QStringList{"time 4:00:00"} << false;
    QTest::newRow("3:00:00 at the start")
        << "KDHDMAIC" << QList<double>{0} << same << QStringList{"time 3:00:00"} << false;
    QTest::newRow("1:30:00 at the start")
        << "KDH_SME5" << QList<double>{0} << same << QStringList{"time 1:30:00"} << false;
    QTest::newRow("1:02:05") << dmaic << QList<double>{14400 - 3725} << same << QStringList{"time 1:02:05"} << false;
    QTest::newRow("0:04:59, warned") << "KDH_SME3" << QList<double>{5400 - 299.4} << same
                                     << QStringList{"time 0:04:59", "warning"} << false;
    QTest::newRow("no warning at 300, one below, none later")
        << dmaic << QList<double>{14100, 14100.1, 14101, 14200} << same
        << QStringList{"time 0:05:00", "time 0:05:00", "warning", "time 0:04:59", "time 0:03:20"} << false;
    QTest::newRow("zero: warning first, then the quit request")
        << dmaic << QList<double>{14400} << same << QStringList{"time 0:00:00", "warning", "quit"} << false;
    QTest::newRow("past the end: the quit request on every tick")
        << dmaic << QList<double>{14399, 14400, 14401, 14475} << same
        << QStringList{"time 0:00:01", "warning", "time 0:00:00", "quit", "time 0:00:00", "quit", "time 0:00:00",
               "quit"}
        << false;
    // ktTime is the first tick's reading: 1,000,000.
    QTest::newRow("999,880 is not a set-back") << dmaic << QList<double>{0, 1} << QList<double>{0, -120}
                                               << QStringList{"time 4:00:00", "time 3:59:59"} << false;
    QTest::newRow("999,879.9 is a set-back") << dmaic << QList<double>{0, 1} << QList<double>{0, -120.1}
                                             << QStringList{"time 4:00:00", "off", "set-back message", "quit"} << true;
    QTest::newRow("a small set-back becomes the next reference and adds no time")
        << dmaic << QList<double>{0, 1, 2, 3} << QList<double>{0, -100, -220, -341}
        << QStringList{"time 4:00:00", "time 3:59:59", "time 3:59:58", "off", "set-back message", "quit"} << true;
    QTest::newRow("five set-backs of 100 s add no time")
        << dmaic << QList<double>{0, 10, 20, 30, 40, 50} << QList<double>{0, -90, -180, -270, -360, -450}
        << QStringList{"time 4:00:00", "time 3:59:50", "time 3:59:40", "time 3:59:30", "time 3:59:20", "time 3:59:10"}
        << false;
    QTest::newRow("a clock moved forward an hour takes no time")
        << dmaic << QList<double>{10, 11} << QList<double>{10, 3611} << QStringList{"time 3:59:50", "time 3:59:49"}
        << false;
    // Putting right a clock that ran ahead is no set-back: the computer's
    // clock is not behind the time that really passed.
    QTest::newRow("an hour ahead, then put right")
        << dmaic << QList<double>{0, 1, 2} << QList<double>{0, 3601, 2}
        << QStringList{"time 4:00:00", "time 3:59:59", "time 3:59:58"} << false;
    // Back by a little more than it ran ahead: the net allowance holds.
    QTest::newRow("an hour ahead, then back by an hour and 50 s")
        << dmaic << QList<double>{0, 1, 2} << QList<double>{0, 3601, -49}
        << QStringList{"time 4:00:00", "time 3:59:59", "time 3:59:58"} << false;
    QTest::newRow("an hour ahead, then back by an hour and 123 s")
        << dmaic << QList<double>{0, 1, 2} << QList<double>{0, 3601, -121}
        << QStringList{"time 4:00:00", "time 3:59:59", "off", "set-back message", "quit"} << true;
    // The clock since boot counts a suspend: the hour the lid was closed is
    // the part's time, and the computer's clock moved with it.
    QTest::newRow("an hour asleep") << dmaic << QList<double>{0, 3600} << QList<double>{0, 3600}
                                    << QStringList{"time 4:00:00", "time 3:00:00"} << false;
}

void TestExamTimer::ticks()
{
    QFETCH(QString, examType);
    QFETCH(QList<double>, elapsed);
    QFETCH(QList<double>, wall);
    QFETCH(QStringList, log);
    QFETCH(bool, cheated);
    Env env;
    Log actual;
    LoggingDialogs dialogs(actual);
    LoggingDesktop desktop(env.platform.root.path(), actual);
    Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    LoggingView view(actual);

    // The monotonic clock starts anywhere.
    constexpr double kSteady = 52.5;
    ExamTimer timer;
    timer.open(kStart, kSteady);
    for (qsizetype i = 0; i < elapsed.size(); ++i)
        timer.tick(kStart + (wall.isEmpty() ? elapsed[i] : wall[i]), kSteady + elapsed[i], examType, view);

    QCOMPARE(actual.entries, log);
    QCOMPARE(App.Cheated, cheated);
    QCOMPARE(timer.gaveEndOfExamWarning, log.contains(QStringLiteral("warning")) ? QString("yes") : QString("no"));
    QCOMPARE(timer.ktDate, qint64(kStart));
}

// A part continued after the program was closed: the time used in earlier
// runs is gone from the start.
void TestExamTimer::continuedPart_data()
{
    QTest::addColumn<QString>("examType");
    QTest::addColumn<double>("usedBefore");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("an hour used") << "DMAIC" << 3600.0 << QStringList{"time 3:00:00", "time 2:59:50"};
    QTest::newRow("four minutes left: warned at once")
        << "KDH_SME3" << 5400.0 - 240 << QStringList{"time 0:04:00", "warning", "time 0:03:50"};
    QTest::newRow("none left: ends as at time-up")
        << "KDHDMAIC" << 10800.0 + 50 << QStringList{"time 0:00:00", "warning", "quit", "time 0:00:00", "quit"};
    QTest::newRow("a clock that went back while closed gives no time")
        << "DMAIC" << -500.0 << QStringList{"time 4:00:00", "time 3:59:50"};
}

void TestExamTimer::continuedPart()
{
    QFETCH(QString, examType);
    QFETCH(double, usedBefore);
    QFETCH(QStringList, log);
    Env env;
    Log actual;
    LoggingDialogs dialogs(actual);
    LoggingDesktop desktop(env.platform.root.path(), actual);
    Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    LoggingView view(actual);

    ExamTimer timer;
    timer.open(kStart, 7, usedBefore);
    timer.tick(kStart, 7, examType, view);
    timer.tick(kStart + 10, 17, examType, view);

    QCOMPARE(actual.entries, log);
    QVERIFY(!App.Cheated);
}

void TestExamTimer::openTruncatesTheStart()
{
    ExamTimer timer;
    timer.open(1700000000.9, 0);
    QCOMPARE(timer.ktDate, qint64(1700000000));
    QCOMPARE(timer.ktTime, qint64(0));

    // No clock check on the first tick: ktTime is still 0.
    Env env;
    ShownTime view;
    timer.tick(1700000005.7, 5.7, QStringLiteral("DMAIC"), view);
    QVERIFY(!App.Cheated);
    QVERIFY(!view.off);
    QCOMPARE(timer.ktTime, qint64(1700000005));
    QCOMPARE(view.shown, QStringLiteral("3:59:54")); // 14,394.3 seconds left
}

void TestExamTimer::endOfTimeAsksAgainAfterCancel()
{
    Env env;
    RoutingDesktop desktop(env.platform.root.path());
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 2;
    env.platform.dialogs.queue(DialogAnswer::Cancel);
    env.platform.dialogs.queue(DialogAnswer::Cancel);
    ShownTime view;
    ExamTimer timer;
    timer.open(kStart, kStart);
    timer.gaveEndOfExamWarning = QStringLiteral("yes");

    timer.tick(kStart + 14400, kStart + 14400, QStringLiteral("DMAIC"), view);
    timer.tick(kStart + 14401, kStart + 14401, QStringLiteral("DMAIC"), view);

    QCOMPARE(env.platform.dialogs.questions.size(), 2);
    QCOMPARE(env.platform.dialogs.questions[1].message, QStringLiteral("Do you want to exit the exam?"));
    QVERIFY(env.scoring.calls.isEmpty());
    QVERIFY(env.shell.ended.isEmpty());
    QVERIFY(!view.off);
}

namespace {

// Part 2 at the end of its time, the warning given, with the timer able to
// tick while the quit question is open.
struct AtTheEnd {
    AtTheEnd()
    {
        App.ktQuit = QStringLiteral("no");
        App.exam_Part = 2;
        timer.open(kStart, 0);
        timer.gaveEndOfExamWarning = QStringLiteral("yes");
    }
    // The monotonic clock runs on to the end of time; only the computer's
    // clock moves otherwise.
    void tick(double now) { timer.tick(now, 14400, QStringLiteral("DMAIC"), view); }

    Env env;
    RoutingDesktop desktop{env.platform.root.path()};
    HookedDialogs dialogs;
    Installed<platform::setDesktop> desktopInstalled{&desktop};
    Installed<platform::setDialogs> dialogsInstalled{&dialogs};
    ShownTime view;
    ExamTimer timer;
};

} // namespace

void TestExamTimer::noSecondQuestionWhileOneIsOpen()
{
    AtTheEnd t;
    t.dialogs.during = [&] {
        t.tick(kStart + 14401);
        t.tick(kStart + 14402);
    };
    t.dialogs.queue(DialogAnswer::Action);

    t.tick(kStart + 14400);

    QCOMPARE(t.dialogs.questions.size(), 1);
    QCOMPARE(t.desktop.quitRequests.size(), 3);
    QCOMPARE(t.env.scoring.calls, (QStringList{"ScorePartTwo", "generateFinalCode"}));
    QCOMPARE(t.env.shell.recordings, 1); // the answer on screen, once, before the marking
}

void TestExamTimer::clockSetBackDuringTheQuestionEndsUnmarked_data()
{
    QTest::addColumn<DialogAnswer>("answer");
    QTest::newRow("Cancel") << DialogAnswer::Cancel;
    QTest::newRow("Exit Exam") << DialogAnswer::Action;
}

void TestExamTimer::clockSetBackDuringTheQuestionEndsUnmarked()
{
    QFETCH(DialogAnswer, answer);
    {
        AtTheEnd t;
        t.dialogs.during = [&] { t.tick(kStart + 14400 - 200); };
        t.dialogs.queue(answer);

        t.tick(kStart + 14400);

        QVERIFY(App.Cheated);
        QVERIFY(t.view.off);
        QCOMPARE(t.dialogs.messages.value(0), kSetBack);
        QCOMPARE(t.dialogs.messages.count(kSetBack), 1);
        QVERIFY(t.env.scoring.calls.isEmpty()); // not marked
        QCOMPARE(t.env.shell.recordings, 0);
        QCOMPARE(t.env.shell.ended, QList<int>{0}); // the program ends
    }
}

namespace {

// Part 1 begun at kStart on a real database, its clock started with the
// time used before; the fake clock stands at kStart.
struct OnTheDatabase {
    explicit OnTheDatabase(double usedBefore)
    {
        env.platform.clock.utc = qint64(kStart);
        if (!makeExamDb(shippedDbPath(env.platform)))
            qFatal("no test database");
        App.db_Q = std::make_shared<platform::Database>();
        if (!App.db_Q->open(shippedDbPath(env.platform), platform::testing::kTestKey)
            || !ExamProgress::recordBegun(*App.db_Q, 1, qint64(kStart), QStringLiteral("DMAIC")))
            qFatal("cannot begin");
        ExamProgress::startClock(1, usedBefore);
    }
    // Time used and last wall clock as kept, and whether ended.
    QString kept() const
    {
        platform::RecordSet rs;
        auto db = inspect(shippedDbPath(env.platform));
        if (!db->select(QStringLiteral("select TimeUsed, LastWall, ClockAltered from ExamClock where Part=1"), &rs))
            qFatal("cannot read");
        return QStringLiteral("%1 %2 %3")
            .arg(rs.real(QStringLiteral("TimeUsed")))
            .arg(rs.integer(QStringLiteral("LastWall")) - qint64(kStart))
            .arg(rs.integer(QStringLiteral("ClockAltered")));
    }
    // One tick a second after the window opened, both clocks moving.
    void tickAt(ExamTimer& timer, qint64 second)
    {
        platform::testing::FakeClock& c = env.platform.clock;
        c.advance(second - c.offset);
        timer.tick(double(c.utcSeconds()), double(c.bootMs()) / 1000.0, QStringLiteral("DMAIC"), view);
    }
    Env env;
    ShownTime view;
};

} // namespace

// The time used is kept on the database on the first tick and then every
// 14 s, so it lags the time used by under 15 s; it only grows.
void TestExamTimer::timeKeptOnTheDatabase()
{
    OnTheDatabase d(100);
    ExamTimer timer;
    timer.open(kStart, 0, 100);
    QCOMPARE(d.kept(), QStringLiteral("0 0 0"));
    QString afterEach;
    for (qint64 second = 0; second <= 30; ++second) {
        d.tickAt(timer, second);
        afterEach += d.kept().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
    }
    // Kept at 0, 14 and 28 s.
    QCOMPARE(afterEach.count(QStringLiteral("100 ")), 14);
    QCOMPARE(afterEach.count(QStringLiteral("114 ")), 14);
    QCOMPARE(afterEach.count(QStringLiteral("128 ")), 3);
    QCOMPARE(d.kept(), QStringLiteral("128 28 0"));

    // Another program holds the database: no wait, the next keep catches up,
    // and the connection keeps the busy timeout it had for other writes.
    QVERIFY(App.db_Q->setBusyTimeout(1500));
    auto other = inspect(shippedDbPath(d.env.platform));
    QVERIFY(other->begin());
    QVERIFY(other->execute(QStringLiteral("update ExamClock set TimeUsed=TimeUsed")));
    d.tickAt(timer, 42);
    QVERIFY(other->rollback());
    QCOMPARE(d.kept(), QStringLiteral("128 28 0"));
    QCOMPARE(App.db_Q->busyTimeout(), 1500);
    QVERIFY(ExamProgress::keepTime());
    QCOMPARE(d.kept(), QStringLiteral("142 42 0"));
    QCOMPARE(d.view.shown, QStringLiteral("3:57:38"));
}

// Between two keeps of the timer, an answer recorded keeps the time too.
void TestExamTimer::eachRecordingKeepsTheTime()
{
    OnTheDatabase d(100);
    ExamTimer timer;
    timer.open(kStart, 0, 100);
    d.tickAt(timer, 0);
    QVERIFY(App.db_Q->execute(QStringLiteral("insert into Part1 (RecNo, QuestionType) values (7, 'Finance')")));
    App.AnswerArray.assign(2, {});
    App.exam_Part = 1;
    d.env.platform.clock.advance(5);

    AnswerRecording::Entries e;
    e.boxes[0] = QStringLiteral("12.5");
    QVERIFY(AnswerRecording::record(AnswerRecording::Rule::AnswerBox, e, 1, 7));

    QCOMPARE(d.kept(), QStringLiteral("105 5 0"));
}

// The first tick of a continued part checks the computer's clock against
// the last reading kept in the earlier run: set back by more than two
// minutes while the program was closed, it ends the part as within a run,
// and the end is kept so the part is not continued again.
void TestExamTimer::clockSetBackBetweenRuns_data()
{
    QTest::addColumn<qint64>("lastWallAhead"); // seconds the last reading kept lies ahead of now
    // How far the computer's clock had moved beyond the time that really
    // passed when the window opened, as a continue works it out.
    QTest::addColumn<double>("driftBefore");
    QTest::addColumn<bool>("ended");
    QTest::newRow("a day") << qint64(86400) << -86400.0 << true;
    QTest::newRow("121 s") << qint64(121) << -121.0 << true;
    QTest::newRow("120 s") << qint64(120) << -120.0 << false;
    QTest::newRow("none kept") << qint64(-qint64(kStart)) << 0.0 << false;
    // The clock was an hour ahead when the time was last kept and has been
    // put right since: no set-back.
    QTest::newRow("an hour ahead put right") << qint64(3600) << 0.0 << false;
    // Set back by little, again and again: each step is taken, and no time
    // is gained, since the time used runs on the clock since boot.
    QTest::newRow("100 s after 100 s") << qint64(100) << -200.0 << false;
}

void TestExamTimer::clockSetBackBetweenRuns()
{
    QFETCH(qint64, lastWallAhead);
    QFETCH(double, driftBefore);
    QFETCH(bool, ended);
    OnTheDatabase d(1006);
    ExamTimer timer;
    timer.open(kStart, 0, 1006, qint64(kStart) + lastWallAhead, driftBefore);

    d.tickAt(timer, 0);

    QCOMPARE(App.Cheated, ended);
    QCOMPARE(d.view.off, ended);
    QCOMPARE(d.env.platform.dialogs.messages, ended ? QStringList{kSetBack} : QStringList{});
    QCOMPARE(d.env.platform.desktop.quitRequests, ended ? QList<int>{0} : QList<int>{});
    // The time used is not lost: kept as it stood at the end.
    QCOMPARE(d.kept(), ended ? QStringLiteral("1006 0 1") : QStringLiteral("1006 0 0"));
    if (!ended)
        QCOMPARE(d.view.shown, QStringLiteral("3:43:14"));
}

// The end for a set-back clock is kept where no lock can refuse it: with
// another program holding the database, it waits in a file beside it, a
// later start reads it (the part is not continued), and the database gets it
// at the next chance.
void TestExamTimer::setBackEndOutlivesALock()
{
    OnTheDatabase d(300);
    ExamProgress::startClock(1, 300, 0, qint64(kStart));
    ExamTimer timer;
    timer.open(kStart, 0, 300, 0, 0);
    d.tickAt(timer, 0);
    QVERIFY(App.db_Q->setBusyTimeout(50));
    auto other = inspect(shippedDbPath(d.env.platform));
    QVERIFY(other->begin());
    QVERIFY(other->execute(QStringLiteral("update ExamClock set TimeUsed=TimeUsed")));

    d.env.platform.clock.setBack(3600);
    d.tickAt(timer, 1 - 3600);

    QVERIFY(App.Cheated);
    QCOMPARE(d.env.platform.dialogs.messages, QStringList{kSetBack});
    const QString ended = shippedDbPath(d.env.platform) + QStringLiteral("-ended");
    QVERIFY(QFile::exists(ended));
    // Read again while the lock still holds, as a later start would: the
    // part reads as ended, and the file stays.
    ExamProgress::Progress progress;
    QVERIFY(ExamProgress::read(*App.db_Q, &progress));
    QVERIFY(progress.part(1).clockAltered);
    QVERIFY(progress.continuable(1));
    QVERIFY(QFile::exists(ended));
    QVERIFY(other->rollback());
    QCOMPARE(d.kept().section(QLatin1Char(' '), 2), QStringLiteral("0"));

    // The lock gone, the next read writes the end and drops the file.
    QVERIFY(ExamProgress::read(*App.db_Q, &progress));
    QVERIFY(progress.part(1).clockAltered);
    QCOMPARE(d.kept().section(QLatin1Char(' '), 2), QStringLiteral("1"));
    QVERIFY(!QFile::exists(ended));

    // A file naming another sitting (the exam built again since) ends nothing.
    QFile stale(ended);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(R"({"part":"1","firstBegun":"12345"})");
    stale.close();
    QVERIFY(App.db_Q->execute(QStringLiteral("update ExamClock set ClockAltered=0")));
    QVERIFY(ExamProgress::read(*App.db_Q, &progress));
    QVERIFY(!progress.part(1).clockAltered);
    QVERIFY(!QFile::exists(ended));
}

// Another program holds the database as the clock is set back: the
// candidate is told at once and nothing more, the window does not wait for
// the database while the end is safe beside it, and the program ends. Where
// the end could be kept nowhere, the database is waited for and its
// message shown, as ever.
void TestExamTimer::setBackUnderALockSaysOnlyWhatHolds_data()
{
    QTest::addColumn<bool>("besideKept");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("kept beside the database") << true << QStringList{kSetBack};
    QTest::newRow("kept nowhere") << false << QStringList{kSetBack, "DB Error: database is locked"};
}

namespace {
// SQLite's own file layer, but that it counts the sleeps of a connection
// that waits for another's lock (its busy timeout). The default layer while
// it lives, so it must outlive the connections opened meanwhile.
class CountedWaits {
public:
    CountedWaits()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "counted-waits";
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            ++sleeps_;
            return real_->xSleep(real_, microseconds);
        };
        sleeps_ = 0;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountedWaits() { sqlite3_vfs_unregister(&vfs_); }
    CountedWaits(const CountedWaits&) = delete;
    CountedWaits& operator=(const CountedWaits&) = delete;
    static int sleeps() { return sleeps_; }

private:
    static inline sqlite3_vfs* real_ = nullptr;
    static inline std::atomic<int> sleeps_ = 0;
    sqlite3_vfs vfs_ = {};
};
} // namespace

void TestExamTimer::setBackUnderALockSaysOnlyWhatHolds()
{
    QFETCH(bool, besideKept);
    QFETCH(QStringList, messages);
    constexpr int kBusyMs = 1500;
    const CountedWaits waits;
    OnTheDatabase d(300);
    RoutingDesktop desktop(d.env.platform.root.path());
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 1;
    ExamProgress::startClock(1, 300, 0, qint64(kStart));
    ExamTimer timer;
    timer.open(kStart, 0, 300, 0, 0);
    d.tickAt(timer, 0);
    const QString path = shippedDbPath(d.env.platform);
    if (!besideKept)
        QVERIFY(QDir().mkdir(path + QStringLiteral("-ended"))); // a folder in the file's place
    QVERIFY(App.db_Q->setBusyTimeout(kBusyMs));
    auto other = inspect(path);
    QVERIFY(other->begin());
    QVERIFY(other->execute(QStringLiteral("update ExamClock set TimeUsed=TimeUsed")));

    const int sleptBefore = CountedWaits::sleeps();
    d.env.platform.clock.setBack(3600);
    d.tickAt(timer, 1 - 3600);
    // Kept beside, the end waits for no lock; kept nowhere, it waits out the
    // busy timeout before it is told.
    const int slept = CountedWaits::sleeps() - sleptBefore;

    QCOMPARE(d.env.platform.dialogs.messages, messages);
    QVERIFY(App.Cheated);
    QCOMPARE(d.env.shell.ended, QList<int>{0});
    if (besideKept) {
        QCOMPARE(slept, 0);
        QVERIFY(QFileInfo(path + QStringLiteral("-ended")).isFile());
    } else {
        QVERIFY(slept > 0);
    }
    QVERIFY(other->rollback());
}

QTEST_MAIN(TestExamTimer)
#include "tst_examtimer.moc"
