// The program killed (SIGKILL) at random moments while a candidate answers,
// in Part 2 returned to, in Part 1 of a new exam, and in a Part 1 continued
// after each kill: afterwards the database passes its integrity check and
// holds every answer the program had recorded before the kill. A clock set
// back between a kill and the restart gives no time back. One program runs
// per exam file: its lock holds while it runs, however old its file looks,
// and nothing left behind by a program that ended, however it ended, blocks
// the next start.

#include "app/App.h"
#include "app/SingleRun.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"
#include "platform/testing/TestPlatform.h"
#include "tests/OtherAccount.h"
#include "tests/SqlCipherPages.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <grp.h>
#include <limits>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <tuple>
#include <unistd.h>
#include <utility>

// tests/Watchdog.cpp: the binary's runtime folder, locked for its life, or
// empty where the environment named one.
const std::string& testRuntimeFolder();

namespace {

const QString kDbName = QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg");
// Nobody's runtime folder and own home inside the test's own folder (see
// initTestCase).
QString nobodysRuntime;
QString nobodysHome;
constexpr int kKills = 50;
// The share of a kill test's kills that runs: VLQ_KILL_FRACTION (a number
// from 0 to 1, default 1), so a slow build can run fewer; never below one.
int fractionOfKills(int kills)
{
    bool ok = false;
    const double fraction = qEnvironmentVariable("VLQ_KILL_FRACTION").toDouble(&ok);
    if (!ok || !(fraction > 0.0) || fraction >= 1.0)
        return kills;
    return std::max(1, int(std::lround(kills * fraction)));
}

// The one limit this binary runs under (ms): Qt Test's watchdog of each
// function, read as Qt Test reads it. tests/Watchdog.cpp makes it CTest's
// TIMEOUT as well, which binds the whole binary.
qint64 testLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &ok);
    return ok && ms > 0 ? ms : 300000;
}

// Set before main: the limit counts from the binary's start.
const QElapsedTimer binaryStarted = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

// How long a wait for a child may last (ms), elapsedMs after the binary's
// start under a limit of limitMs: what the limit leaves of the binary's
// time, less a twentieth of the limit, so that a wait that runs out fails in
// its function, which Qt Test names, before CTest ends the binary unnamed. A
// loaded machine may slow a step any amount short of that.
int stepMs(qint64 limitMs, qint64 elapsedMs)
{
    const qint64 left = limitMs - limitMs / 20 - elapsedMs;
    return int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
}
int stepMs() { return stepMs(testLimitMs(), binaryStarted.elapsed()); }

// The share of the limit the whole test is fitted to, from the binary's
// start: the functions without kills run first, then the loops of kills.
// Every function makes its first unit of work whatever the load (its first
// row, a loop's first kill of each kind); the rest only while the first
// units still to come fit in what is left of the share, at the pace seen.
// What runs whatever the load is all the sanitizer build ran on two cores
// each shared with 15 busy processes, in 1,035 and 1,096 s (87 s alone;
// bench/README.md, "Kill test"): a third of the limit, which leaves the
// rest to a hang.
constexpr double kTestTimeOfLimit = 0.4;

// What each function costs alone, on a machine with little else to do
// (seconds, each data row's with all its units; bench/README.md, "Kill
// test"), in the order the functions run. A loop's row is made of units
// (its kills at random moments, or rounds), of which the first (one of each
// kind) are always made, as are the kills it makes at set moments besides.
// A function without a loop is a unit a row, and its first row always runs.
// Waits: what of a row's time the load does not lengthen.
struct Work {
    const char* function;
    double seconds;
    int rows;
    int units = 1;
    int first = 1;
    int set = 0;
    bool kills = false; // VLQ_KILL_FRACTION's share of the units is made
    double waits = 0;

    bool loop() const { return units > 1; }
    int planned() const { return set + (kills ? std::max(first, fractionOfKills(units)) : units); }
    double unitMs() const { return (seconds - waits) * 1000 / (units + set); }
};
constexpr Work kWork[] = {{.function = "seedsReadWhole", .seconds = 0, .rows = 13},
    {.function = "waitsLastWhatTheLimitLeaves", .seconds = 0, .rows = 4},
    {.function = "waitReadsTheTestsClock", .seconds = 0, .rows = 1},
    {.function = "budgetFitsTheShare", .seconds = 0, .rows = 9},
    {.function = "secondProgramOnOneFolder", .seconds = 0.6, .rows = 1},
    {.function = "leftLockFileBlocksNothing", .seconds = 0.35, .rows = 7},
    {.function = "lockLastsAsLongAsItsProgram", .seconds = 0.3, .rows = 1},
    {.function = "startsTogetherRunOne", .seconds = 1, .rows = 1, .units = 5},
    {.function = "twoAccountsOnOneExamFile", .seconds = 0.4, .rows = 9},
    {.function = "lockMovesWithTheExamFile", .seconds = 0.6, .rows = 3},
    // Two of the program's 5 s waits for a database another program holds.
    {.function = "lockStaysWhenTheCopyIsRefused", .seconds = 10.4, .rows = 1, .waits = 10},
    {.function = "linkAtTheTemporaryLock", .seconds = 0.1, .rows = 3},
    {.function = "accountsMeetInTheTemporaryFolder", .seconds = 0.2, .rows = 2},
    {.function = "installedFileOfAnotherAccount", .seconds = 0.9, .rows = 3},
    {.function = "locationCopyOfAnotherAccountsExam", .seconds = 0.8, .rows = 1},
    {.function = "twoAccountsSitAFileBothMayWrite", .seconds = 0.7, .rows = 6},
    {.function = "twoProgramsOfOneCandidate", .seconds = 0.25, .rows = 2},
    {.function = "killedWhileAnswering", .seconds = 25, .rows = 3, .units = kKills, .first = 2, .kills = true},
    {.function = "killedDuringTheSystemCheck", .seconds = 6, .rows = 1, .units = 30, .kills = true},
    {.function = "killedWhileTakingTheLock", .seconds = 4, .rows = 1, .units = 30, .kills = true},
    {.function = "killedWhileAnswersWait", .seconds = 20, .rows = 1, .units = 20, .kills = true},
    {.function = "clockSetBackBetweenRuns", .seconds = 2.5, .rows = 5, .units = 3, .kills = true},
    {.function = "timeLeftAfterManyKills", .seconds = 1.5, .rows = 1, .units = 7, .first = 2, .kills = true},
    {.function = "locationCopyKilled", .seconds = 55, .rows = 1, .units = 16, .set = 2, .kills = true}};

// A cost (ms): what grows with the machine's load, and waits that do not.
struct Cost {
    double grows = 0;
    double waits = 0;
    double at(double factor) const { return waits + factor * grows; }
    void add(const Cost& c, int times)
    {
        grows += c.grows * times;
        waits += c.waits * times;
    }
};

// A row with every unit it plans; what a row makes whatever the load.
Cost rowCost(const Work& w) { return {w.unitMs() * w.planned(), w.waits * 1000}; }
Cost firstCost(const Work& w) { return {w.unitMs() * (w.loop() ? w.first + w.set : 1), w.waits * 1000}; }

// How much slower than alone the work has run so far.
struct {
    double tookMs = 0;
    double aloneMs = 0;
    double factor() const { return aloneMs > 0 ? std::max(1.0, tookMs / aloneMs) : 1.0; }
} pace;

// The clock the budget reads: the limit, the time since the binary's start
// (ms) and the pace seen. Its rows stand in made-up ones.
struct Moment {
    double limitMs;
    double elapsedMs;
    double factor;
};
Moment now() { return {double(testLimitMs()), double(binaryStarted.elapsed()), pace.factor()}; }

// The data row running: its function's work, and the row's number (from 0)
// among those the function has begun.
struct {
    const Work* work = nullptr;
    int row = 0;
    QElapsedTimer rowStarted;
    QElapsedTimer functionStarted;
    double shareMs = 0; // a function without a loop: its share for its rows
} running;

const Work& workOf(const QByteArray& function)
{
    const Work* found = std::find_if(
        std::begin(kWork), std::end(kWork), [&function](const Work& w) { return function == w.function; });
    if (found == std::end(kWork))
        qFatal("%s runs, but kWork gives no cost for it", function.constData());
    return *found;
}

// Notes the data row that begins (from init()).
void beginRow()
{
    static std::map<QByteArray, int> rowsBegun;
    const QByteArray function = QTest::currentTestFunction();
    running.work = &workOf(function);
    running.row = rowsBegun[function]++;
    running.rowStarted.start();
}

// From the data row of a function's work (its number from 0) on, alone:
// what is always made after it (must), and all that is planned from it on
// (all: of a function without a loop, its rows from this one). The
// functions without kills, whose rows each show a case of their own, share
// what is left among themselves, before the kills beyond the first: their
// all counts no kills. A function run by itself still counts the ones after
// it, and gets more than it needs.
void workAhead(const Work& from, int row, Cost* must, Cost* all)
{
    bool after = false;
    for (const Work& w : kWork) {
        if (&w == &from) {
            after = true;
            const int rows = std::max(1, w.rows - row);
            all->add(rowCost(w), rows);
            if (w.loop())
                must->add(firstCost(w), rows - 1);
        } else if (after) {
            if (from.kills || !w.kills)
                all->add(rowCost(w), w.rows);
            must->add(firstCost(w), w.loop() ? w.rows : 1);
        }
    }
}

// What is left of the test's share once what must come after is kept
// back, at the pace seen (ms); less than nothing where even that is late.
double leftOfShareMs(const Cost& must, const Moment& at)
{
    return kTestTimeOfLimit * at.limitMs - at.elapsedMs - must.at(at.factor);
}

// Whether the data row that begins runs: every row of a loop, which fits
// its units itself, and a function's first row; its later rows while the
// function's share of what is left lasts (of that, the share its rows' cost
// alone is of the work still to come that it shares with, as its first row
// began), and while the row and what must come after it fit in the test's
// share at the pace seen. A loaded machine so runs fewer rows, never a red
// test; each row left out says so. Of the data row of w numbered row, at
// the moment given, spentMs after the function's first row began; that row
// sets the function's share (*shareMs).
bool rowRuns(const Work& w, int row, double spentMs, double* shareMs, const Moment& at)
{
    if (w.loop() || w.seconds == 0)
        return true;
    Cost must, all;
    workAhead(w, row, &must, &all);
    if (row == 0) {
        *shareMs = std::max(0.0, leftOfShareMs(must, at)) * rowCost(w).at(1) * w.rows / all.at(1);
        return true;
    }
    return spentMs < *shareMs && rowCost(w).at(at.factor) <= leftOfShareMs(must, at);
}

bool rowRuns()
{
    if (running.row == 0)
        running.functionStarted.start();
    return rowRuns(*running.work, running.row, double(running.functionStarted.elapsed()), &running.shareMs, now());
}

// The row of a function without a loop counts in the pace as it ends.
void endRow()
{
    const Work& w = *running.work;
    if (w.loop() || w.seconds == 0)
        return;
    pace.tookMs += std::max(0.0, double(running.rowStarted.elapsed()) - w.waits * 1000);
    pace.aloneMs += (w.seconds - w.waits) * 1000;
}

// Whether a loop makes its next unit, a kill or a round. Its kills at set
// moments come first, then one of each kind, all always made (kWork); the
// rest while the row's share of what is left lasts (of that, the share its
// cost alone is of the work still to come that it shares with, its own rows
// not yet begun among it) and the first units still to come fit in the
// test's share at the pace seen, up to VLQ_KILL_FRACTION's share of kills.
// A loaded machine so makes fewer, never a red test; what was made is
// printed. The rule, of a loop of the data row of w numbered row, begun at
// the moment given:
class LoopRule {
public:
    LoopRule(const Work& w, int row, const Moment& begun)
        : work_(w)
    {
        Cost all;
        workAhead(w, row, &must_, &all);
        shareMs_ = std::max(0.0, leftOfShareMs(must_, begun)) * rowCost(w).at(1) / all.at(1);
    }

    // Whether the unit after those made is made, spentMs into the loop.
    bool next(int made, double spentMs, const Moment& at) const
    {
        if (made >= work_.planned())
            return false;
        return made < work_.set + work_.first
            || (spentMs < shareMs_ && at.factor * work_.unitMs() <= leftOfShareMs(must_, at));
    }
    double shareMs() const { return shareMs_; }

private:
    const Work& work_;
    Cost must_;
    double shareMs_ = 0;
};

// The rule on the test's own clock.
class LoopBudget {
public:
    LoopBudget()
        : work_(*running.work)
        , planned_(work_.planned())
        , rule_(work_, running.row, now())
    {
        if (!work_.loop())
            qFatal("%s makes a loop, but kWork gives it no units", work_.function);
        since_.start();
    }
    LoopBudget(const LoopBudget&) = delete;
    LoopBudget& operator=(const LoopBudget&) = delete;
    ~LoopBudget()
    {
        account();
        qInfo("%d of %d %s made in %.0f s (the row's share of the test's time: %.0f s, the work so far %.1f times "
              "slower than alone)",
            made_, planned_, work_.kills ? "kills" : "rounds", double(since_.elapsed()) / 1000, rule_.shareMs() / 1000,
            pace.factor());
    }

    bool next()
    {
        account();
        if (!rule_.next(made_, double(since_.elapsed()), now()))
            return false;
        ++made_;
        return true;
    }
    int made() const { return made_; }

private:
    // The units made so far count in the pace.
    void account()
    {
        const double took = double(since_.elapsed());
        pace.tookMs += took - accountedMs_;
        pace.aloneMs += work_.unitMs() * (made_ - accounted_);
        accountedMs_ = took;
        accounted_ = made_;
    }

    const Work& work_;
    const int planned_;
    const LoopRule rule_;
    int made_ = 0;
    double accountedMs_ = 0;
    int accounted_ = 0;
    QElapsedTimer since_;
};

// A seed as a failing kill test prints it: a whole number from 0 to
// 4294967295, nothing else.
std::optional<quint32> seedOf(const QByteArray& text)
{
    quint32 seed = 0;
    const char* end = text.constData() + text.size();
    const auto [at, error] = std::from_chars(text.constData(), end, seed);
    if (text.isEmpty() || error != std::errc() || at != end)
        return std::nullopt;
    return seed;
}

// VLQ_KILL_SEED, read as the tests begin; none when unset or empty.
std::optional<quint32> givenSeed;

// The seed of a test's random draws, printed so that VLQ_KILL_SEED replays
// them; what names the draws.
quint32 killSeed(const char* what)
{
    const quint32 seed = givenSeed ? *givenSeed : QRandomGenerator::system()->generate();
    qInfo("seed %u (VLQ_KILL_SEED replays the %s)", seed, what);
    return seed;
}

QString child() { return platform::testing::fromBinary(EXAMKILL_CHILD); }

// The program run after run, each run a process of its own forked by one
// server process (examkill_child serve) as it enters main: it starts as a
// started program does, but without loading the libraries again (most of a
// start's work here), and is killed and ends as one. One run at a time;
// the calls are those of QProcess.
class ForkedRuns {
public:
    ForkedRuns() = default;
    ForkedRuns(const ForkedRuns&) = delete;
    ForkedRuns& operator=(const ForkedRuns&) = delete;
    ~ForkedRuns()
    {
        if (state() == QProcess::Running) {
            ::kill(pid_t(pid_), SIGKILL);
            waitForFinished(stepMs());
        }
        server_.closeWriteChannel();
        if (!server_.waitForFinished(stepMs()))
            server_.kill();
    }

    // The server, to be set up (its account) before the first run.
    QProcess& server() { return server_; }

    // Starts a run once the one before has ended: false when it did not start.
    bool start(const QStringList& args)
    {
        if (state() == QProcess::Running)
            return false;
        if (server_.state() == QProcess::NotRunning) {
            server_.start(child(), {QStringLiteral("serve")});
            if (!server_.waitForStarted(stepMs()))
                return false;
        }
        pid_ = 0;
        end_.clear();
        out_.clear();
        server_.write(args.join(QLatin1Char('\t')).toUtf8() + '\n');
        if (!server_.waitForBytesWritten(stepMs()))
            return false;
        while (pid_ == 0 && end_.isEmpty())
            if (!readMore(stepMs()))
                return false;
        return pid_ != 0;
    }
    bool waitForStarted() const { return pid_ != 0; }
    qint64 processId() const { return pid_; }
    QProcess::ProcessState state()
    {
        if (pid_ != 0 && end_.isEmpty())
            readMore(0);
        return pid_ != 0 && end_.isEmpty() ? QProcess::Running : QProcess::NotRunning;
    }
    // Waits for output of the run; false once it ended without more.
    bool waitForReadyRead(int ms)
    {
        while (out_.isEmpty() && end_.isEmpty())
            if (!readMore(ms))
                return false;
        return !out_.isEmpty();
    }
    QByteArray readAllStandardOutput() { return std::exchange(out_, {}); }
    QByteArray readAllStandardError() { return server_.readAllStandardError(); }
    bool waitForFinished(int ms)
    {
        while (end_.isEmpty())
            if (!readMore(ms))
                return false;
        return true;
    }
    QProcess::ExitStatus exitStatus() const
    {
        return end_.startsWith("exit ") ? QProcess::NormalExit : QProcess::CrashExit;
    }
    int exitCode() const { return end_.startsWith("exit ") ? end_.mid(5).toInt() : -1; }
    void write(const QByteArray& input)
    {
        server_.write(input);
        server_.waitForBytesWritten(stepMs());
    }

private:
    // Reads on from the server: the run's output up to its end, if it came.
    bool readMore(int ms)
    {
        if (server_.bytesAvailable() == 0 && !server_.waitForReadyRead(ms))
            return false;
        pending_ += server_.readAllStandardOutput();
        if (pid_ == 0 && end_.isEmpty()) {
            const qsizetype at = pending_.indexOf('\x1d');
            const qsizetype eol = pending_.indexOf('\n', at);
            const qsizetype failed = pending_.indexOf('\x1e');
            if (failed >= 0 && (at < 0 || failed < at)) {
                const qsizetype failedEol = pending_.indexOf('\n', failed);
                if (failedEol >= 0) {
                    end_ = pending_.mid(failed + 1, failedEol - failed - 1);
                    pending_.remove(0, failedEol + 1);
                }
                return true;
            }
            if (at < 0 || eol < 0)
                return true;
            pid_ = pending_.mid(at + 1, eol - at - 1).toLongLong();
            pending_.remove(0, eol + 1);
        }
        const qsizetype end = pending_.indexOf('\x1e');
        if (end < 0) {
            out_ += std::exchange(pending_, {});
            return true;
        }
        out_ += pending_.left(end);
        pending_.remove(0, end);
        const qsizetype eol = pending_.indexOf('\n');
        if (eol >= 0) {
            end_ = pending_.mid(1, eol - 1);
            pending_.remove(0, eol + 1);
        }
        return true;
    }

    QProcess server_;
    QByteArray pending_; // the server's output not yet taken apart
    QByteArray out_; // the run's output not yet read
    qint64 pid_ = 0;
    QByteArray end_; // how the run ended: "exit <code>", "signal <number>"
};

bool startChild(QProcess& p, const QStringList& args)
{
    p.start(child(), args);
    return p.waitForStarted(stepMs());
}

bool startChild(ForkedRuns& p, const QStringList& args) { return p.start(args); }

// Runs the child until it prints one of the lines; its output so far.
template <class Process>
QByteArray runUntil(Process& p, const QStringList& args, const QList<QByteArray>& lines, QString* problem)
{
    if (!startChild(p, args)) {
        *problem = QStringLiteral("the child did not start");
        return {};
    }
    QByteArray out;
    const auto seen
        = [&] { return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return out.contains(l); }); };
    while (!seen()) {
        if (!p.waitForReadyRead(stepMs())) {
            *problem = QString::fromUtf8(out + p.readAllStandardError());
            return out;
        }
        out += p.readAllStandardOutput();
    }
    return out;
}

// The number after "left " in the child's output; -1 without one.
double timeLeft(const QByteArray& out)
{
    const qsizetype at = out.indexOf("left ");
    return at < 0 ? -1 : out.mid(at + 5, out.indexOf('\n', at) - at - 5).toDouble();
}

QByteArray shippedKey()
{
    platform::Settings shipped;
    if (!platform::loadSettings(QFileInfo(platform::testing::fromBinary(SHIPPED_SETTINGS)).absolutePath(), &shipped))
        qFatal("cannot read the shipped settings");
    return shipped.databaseKey;
}

// Part 1 of the built exam sat and marked, as a later run of a two-part
// exam finds it.
const QString kPart1Marked = QStringLiteral(
    "update Part1 set Answer = 'A', Correct = 1;"
    "update ExamProgress set FirstBegun = 1773480413, Marked = 1 where Part = 1;"
    "delete from time1;"
    "insert into time1 (RecNo, started, finished) values (1, '2026-03-14 09:26:53', '2026-03-14 12:01:00');");

// The test's own folders lie in its runtime folder, which the next test
// binary to start removes once this one is gone, however it ended (in the
// temporary folder where the environment named a runtime folder).
QString ownFolder()
{
    const std::string& runtime = testRuntimeFolder();
    return QDir(runtime.empty() ? QDir::tempPath() : QString::fromStdString(runtime))
        .filePath(QStringLiteral("tst_examkill-XXXXXX"));
}

// Copies the database file with whatever sidecar files lie beside it.
bool copyDatabase(const QString& from, const QString& to)
{
    for (const QString& suffix :
        {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString source = QDir(from).filePath(kDbName + suffix);
        if (QFileInfo::exists(source) && !QFile::copy(source, QDir(to).filePath(kDbName + suffix)))
            return false;
    }
    return true;
}

// The exam file a killed program left in folder, copied with its sidecar
// files into scratch, a folder of the test's own: the copy's path, or empty.
// Opened there read-write, its log is recovered as the program's next start
// recovers it, while the program's files stay as the kill left them for
// that start. An open in place would recover the log before that start,
// and as another account it could leave files the program cannot use.
QString scratchCopy(const QString& folder, const QTemporaryDir& scratch)
{
    return copyDatabase(folder, scratch.path()) ? scratch.filePath(kDbName) : QString();
}

// The names of the tables a database holds, in order.
QStringList tablesOf(platform::Database& db)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select name from sqlite_master where type = 'table' order by name"), &rs))
        return {QStringLiteral("<%1>").arg(db.lastError())};
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("name"));
    return names;
}

} // namespace

class TestExamKill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void seedsReadWhole_data();
    void seedsReadWhole();
    void waitsLastWhatTheLimitLeaves_data();
    void waitsLastWhatTheLimitLeaves();
    void waitReadsTheTestsClock();
    void budgetFitsTheShare_data();
    void budgetFitsTheShare();
    void secondProgramOnOneFolder();
    void leftLockFileBlocksNothing_data();
    void leftLockFileBlocksNothing();
    void lockLastsAsLongAsItsProgram();
    void startsTogetherRunOne();
    void twoAccountsOnOneExamFile_data();
    void twoAccountsOnOneExamFile();
    void lockMovesWithTheExamFile_data();
    void lockMovesWithTheExamFile();
    void lockStaysWhenTheCopyIsRefused();
    void linkAtTheTemporaryLock_data();
    void linkAtTheTemporaryLock();
    void accountsMeetInTheTemporaryFolder_data();
    void accountsMeetInTheTemporaryFolder();
    void installedFileOfAnotherAccount_data();
    void installedFileOfAnotherAccount();
    void locationCopyOfAnotherAccountsExam();
    void twoAccountsSitAFileBothMayWrite_data();
    void twoAccountsSitAFileBothMayWrite();
    void twoProgramsOfOneCandidate_data();
    void twoProgramsOfOneCandidate();

    // The loops of kills come last: they fit their kills to what the
    // functions before them left of the test's share of its limit.
    void killedWhileAnswering_data();
    void killedWhileAnswering();
    void killedDuringTheSystemCheck();
    void killedWhileTakingTheLock();
    void killedWhileAnswersWait();
    void clockSetBackBetweenRuns_data();
    void clockSetBackBetweenRuns();
    void timeLeftAfterManyKills();
    void locationCopyKilled();

private:
    QString installedAndBegun(
        const QString& folder, const QString& desktop, QProcess& owner, std::map<qint64, QByteArray>* answers);
    // Where the programs keep what lies in /tmp when they run for real.
    QTemporaryDir scratch_{ownFolder()};
    QString lockFolder_;
    std::optional<platform::testing::Installed<SingleRun::setTemporaryFolder>> locksInstalled_;
    QTemporaryDir template_{ownFolder()};
    QByteArray key_;
    // The key of the template and its copies as derived from the shipped
    // passphrase, with their salt: every run after the template's build, and
    // the tests' own opens, open and make the exam files with it. An open
    // with it skips the 64,000 rounds of the derivation (most of a run's work
    // in the sanitizer build), and a file it makes has the template's salt,
    // so it opens with the passphrase as the template does.
    QByteArray rawKey_;
};

void TestExamKill::initTestCase()
{
    // The programs this test starts keep their temporary files, their
    // runtime folders and the temporary lock inside the test's own folder,
    // so nothing a killed one leaves lies outside it: a folder every account
    // may write as /tmp is (sticky), and a runtime folder of each account's.
    // Each account's own home is there too: a program that may not keep its
    // files in the home it is given keeps them under its own.
    QVERIFY(scratch_.isValid());
    const QDir scratch(scratch_.path());
    QCOMPARE(::chmod(QFile::encodeName(scratch.path()).constData(), 0755), 0);
    // The other account's programs pass through the runtime folder to it.
    if (!testRuntimeFolder().empty())
        QCOMPARE(::chmod(testRuntimeFolder().c_str(), 0711), 0);
    const passwd* nobody = otheraccount::nobody();
    for (const auto& [name, mode, owner] :
        {std::tuple{"tmp", 01777, (const passwd*)nullptr}, std::tuple{"locks", 01777, (const passwd*)nullptr},
            std::tuple{"runtime-0", 0700, (const passwd*)nullptr}, std::tuple{"runtime-nobody", 0700, nobody},
            std::tuple{"home-0", 0700, (const passwd*)nullptr}, std::tuple{"home-nobody", 0700, nobody}}) {
        const QByteArray path = QFile::encodeName(scratch.filePath(QString::fromLatin1(name)));
        QVERIFY(::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), mode_t(mode)) == 0);
        if (owner)
            QCOMPARE(::chown(path.constData(), owner->pw_uid, owner->pw_gid), 0);
    }
    qputenv("TMPDIR", QFile::encodeName(scratch.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("runtime-0"))));
    qputenv("VLQ_CHILD_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("home-0"))));
    nobodysRuntime = nobody ? scratch.filePath(QStringLiteral("runtime-nobody")) : QString();
    nobodysHome = nobody ? scratch.filePath(QStringLiteral("home-nobody")) : QString();
    lockFolder_ = scratch.filePath(QStringLiteral("locks"));
    qputenv("VLQ_CHILD_LOCKS", QFile::encodeName(lockFolder_));
    locksInstalled_.emplace(&lockFolder_);

    // A seed misread would replay other draws than the ones that failed.
    if (const QByteArray given = qgetenv("VLQ_KILL_SEED"); !given.isEmpty()) {
        givenSeed = seedOf(given);
        QVERIFY2(givenSeed,
            qPrintable(QStringLiteral("VLQ_KILL_SEED=%1 is no seed: give one a kill test printed, a whole number "
                                      "from 0 to 4294967295")
                           .arg(QString::fromLocal8Bit(given))));
    }
    key_ = shippedKey();
    QVERIFY(QFile::copy(platform::testing::fromBinary(SHIPPED_DB), template_.filePath(kDbName)));
    QProcess build;
    build.start(child(), {QStringLiteral("build"), template_.path()});
    QVERIFY(build.waitForFinished(stepMs()));
    QVERIFY2(
        build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0, build.readAllStandardError().constData());
    // The child exits with its connection still open: the exit closes it,
    // folding the write-ahead log back into the file.
    QVERIFY(!QFileInfo::exists(template_.filePath(kDbName + QStringLiteral("-wal"))));
    const QByteArray derived = platform::testing::derivedKey(template_.filePath(kDbName), key_);
    QFile file(template_.filePath(kDbName));
    QVERIFY(!derived.isEmpty() && file.open(QIODevice::ReadOnly));
    rawKey_ = derived.chopped(1) + file.read(sqlcipherfile::kSaltSize).toHex().toUpper() + '\'';
    platform::Database db;
    QVERIFY2(db.open(template_.filePath(kDbName), rawKey_), qPrintable(db.lastError()));
    qputenv("VLQ_CHILD_KEY", rawKey_);
}

void TestExamKill::init()
{
    beginRow();
    if (!rowRuns())
        QSKIP(qPrintable(QStringLiteral("left out: it does not fit in the test's share of its limit at the pace seen "
                                        "(the work so far %1 times slower than alone)")
                             .arg(pace.factor(), 0, 'f', 1)));
}

void TestExamKill::cleanup() { endRow(); }

void TestExamKill::seedsReadWhole_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("read");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("0") << QByteArray("0") << true << 0u;
    QTest::newRow("2^31 - 1") << QByteArray("2147483647") << true << 2147483647u;
    // Above the largest int: once read as no number, and so as seed 0.
    QTest::newRow("2^31") << QByteArray("2147483648") << true << 2147483648u;
    QTest::newRow("3000000000") << QByteArray("3000000000") << true << 3000000000u;
    QTest::newRow("2^32 - 1") << QByteArray("4294967295") << true << 4294967295u;
    QTest::newRow("2^32") << QByteArray("4294967296") << false << 0u;
    QTest::newRow("-1") << QByteArray("-1") << false << 0u;
    QTest::newRow("+1") << QByteArray("+1") << false << 0u;
    QTest::newRow("a space before") << QByteArray(" 17") << false << 0u;
    QTest::newRow("a word after") << QByteArray("17 seeds") << false << 0u;
    QTest::newRow("hexadecimal") << QByteArray("0x11") << false << 0u;
    QTest::newRow("a fraction") << QByteArray("17.0") << false << 0u;
    QTest::newRow("empty") << QByteArray() << false << 0u;
}

// Every seed a kill test prints reads back as itself, and nothing else reads
// as a seed.
void TestExamKill::seedsReadWhole()
{
    QFETCH(QByteArray, given);
    QFETCH(bool, read);
    QFETCH(quint32, seed);
    const std::optional<quint32> got = seedOf(given);
    QCOMPARE(got.has_value(), read);
    if (read)
        QCOMPARE(*got, seed);
}

void TestExamKill::waitsLastWhatTheLimitLeaves_data()
{
    QTest::addColumn<qint64>("limitS");
    QTest::addColumn<qint64>("elapsedS"); // since the binary's start
    QTest::addColumn<qint64>("waitS");
    QTest::newRow("the suite's limit, at the start") << qint64(3300) << qint64(0) << qint64(3135);
    QTest::newRow("the suite's limit, late in the run") << qint64(3300) << qint64(3000) << qint64(135);
    QTest::newRow("a short limit given by hand") << qint64(60) << qint64(10) << qint64(47);
    // Never a negative wait, which Qt takes as no end.
    QTest::newRow("past the limit less a twentieth") << qint64(3300) << qint64(3200) << qint64(0);
}

// A wait for a child lasts as long as the limit leaves of the test's time,
// less a twentieth, never a fixed time.
void TestExamKill::waitsLastWhatTheLimitLeaves()
{
    QFETCH(qint64, limitS);
    QFETCH(qint64, elapsedS);
    QFETCH(qint64, waitS);
    QCOMPARE(stepMs(limitS * 1000, elapsedS * 1000), waitS * 1000);
}

// The test's own waits are measured from its start under its own limit.
void TestExamKill::waitReadsTheTestsClock()
{
    const qint64 before = binaryStarted.elapsed();
    const int wait = stepMs();
    const qint64 after = binaryStarted.elapsed();
    QVERIFY2(wait <= stepMs(testLimitMs(), before) && wait >= stepMs(testLimitMs(), after),
        qPrintable(
            QStringLiteral("%1 ms, %2 s into a limit of %3 s").arg(wait).arg(before / 1000).arg(testLimitMs() / 1000)));
}

void TestExamKill::budgetFitsTheShare_data()
{
    // A function without a loop (seven rows of 0.35 s), or a loop (50 kills
    // of 0.5 s, two always made). Its first row, or the loop, begins at
    // startS from the binary's start with the pace then; the row or the
    // unit after those made comes at nowS with the pace now. At the suite's
    // limit the test's share is 1,320 s, of which the work that must come
    // after takes under 35 s alone.
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("at"); // the row's number from 0, or the units the loop made (-1: all planned)
    QTest::addColumn<double>("startS");
    QTest::addColumn<double>("paceThen");
    QTest::addColumn<double>("nowS");
    QTest::addColumn<double>("paceNow");
    QTest::addColumn<bool>("runs");
    const QByteArray rows = "leftLockFileBlocksNothing";
    const QByteArray loop = "killedWhileAnswering";
    QTest::newRow("first row, long past the share") << rows << 0 << 3000.0 << 20.0 << 3000.0 << 20.0 << true;
    QTest::newRow("later row, early, at the pace alone") << rows << 3 << 10.0 << 1.0 << 11.0 << 1.0 << true;
    QTest::newRow("later row, its function's share spent") << rows << 3 << 10.0 << 1.0 << 1010.0 << 1.0 << false;
    QTest::newRow("later row, no longer fits at the pace seen") << rows << 3 << 10.0 << 1.0 << 20.0 << 200.0 << false;
    QTest::newRow("loop's first kills, long past the share") << loop << 1 << 3000.0 << 20.0 << 3000.0 << 20.0 << true;
    QTest::newRow("loop's next kill, early, at the pace alone") << loop << 2 << 100.0 << 1.0 << 110.0 << 1.0 << true;
    QTest::newRow("loop's next kill, its share spent") << loop << 2 << 100.0 << 1.0 << 900.0 << 1.0 << false;
    QTest::newRow("loop's next kill, no longer fits at the pace seen")
        << loop << 2 << 100.0 << 1.0 << 110.0 << 200.0 << false;
    QTest::newRow("loop's kills all made, early") << loop << -1 << 100.0 << 1.0 << 101.0 << 1.0 << false;
}

// A row or a kill is left out, not run, where it no longer fits in what is
// left of the test's share at the pace seen, or its function's share of
// that is spent; a function's first row and a loop's first kills run
// whatever the time.
void TestExamKill::budgetFitsTheShare()
{
    QFETCH(QByteArray, function);
    QFETCH(int, at);
    QFETCH(double, startS);
    QFETCH(double, paceThen);
    QFETCH(double, nowS);
    QFETCH(double, paceNow);
    QFETCH(bool, runs);
    const double limitMs = 3300 * 1000;
    const Moment begun{limitMs, startS * 1000, paceThen};
    const Moment then{limitMs, nowS * 1000, paceNow};
    const double spentMs = (nowS - startS) * 1000;
    const Work& w = workOf(function);
    if (w.loop()) {
        const LoopRule rule(w, 0, begun);
        QCOMPARE(rule.next(at < 0 ? w.planned() : at, spentMs, then), runs);
    } else {
        double shareMs = 0;
        const bool first = rowRuns(w, 0, 0, &shareMs, begun);
        QCOMPARE(at == 0 ? first : rowRuns(w, at, spentMs, &shareMs, then), runs);
    }
}

void TestExamKill::killedWhileAnswering_data()
{
    QTest::addColumn<QString>("how");
    // Each run on a fresh copy of the built exam: the return for Part 2, or
    // Part 1 of a new exam built in the same run.
    QTest::newRow("return") << "return";
    QTest::newRow("first") << "first";
    // One database for all runs: Part 1 begun in the first, then continued
    // after each kill, its answers read back and checked by the child.
    QTest::newRow("continue") << "continue";
}

void TestExamKill::killedWhileAnswering()
{
    QFETCH(QString, how);
    const quint32 seed = killSeed("delays");
    QRandomGenerator delays(seed);
    const bool chain = how == QLatin1String("continue");
    const QString table = how == QLatin1String("return") ? QStringLiteral("Part2") : QStringLiteral("Part1");
    // Two kinds of kill: after answers, and after the part is on screen.
    LoopBudget kills;
    int answersSeen = 0;
    int killedAfterNone = 0;

    // What each row may hold: the last answer reported for it, or an answer
    // whose recording the kill cut between its commit and its report.
    using Cells = QList<std::pair<QString, QString>>;
    std::map<qint64, QList<Cells>> acceptable;
    QTemporaryDir chained;
    if (chain)
        QVERIFY(copyDatabase(template_.path(), chained.path()));
    // What each run starts from: the built exam, or for the return, Part 2
    // of it, returned to once Part 1 is marked.
    QTemporaryDir marked;
    QString start = template_.path();
    if (how == QLatin1String("return")) {
        QVERIFY(copyDatabase(template_.path(), marked.path()));
        platform::Database db;
        QVERIFY(db.open(QDir(marked.path()).filePath(kDbName), rawKey_));
        QVERIFY2(db.executeScript(kPart1Marked), qPrintable(db.lastError()));
        start = marked.path();
    }
    ForkedRuns p;

    for (int run = 1; kills.next(); ++run) {
        const QString where = QStringLiteral("%1 run %2 (seed %3)").arg(how).arg(run).arg(seed);
        QTemporaryDir fresh;
        const QString folder = chain ? chained.path() : fresh.path();
        if (!chain) {
            QVERIFY(copyDatabase(start, folder));
            acceptable.clear();
        }
        const QString mode = chain && run == 1 ? QStringLiteral("first") : how;

        QVERIFY2(p.start({QStringLiteral("sit"), folder, QString::number(seed + quint32(run)), mode}),
            qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
        // Four kills in five come a random moment after the child reported
        // its second to fifth answer, so they cut answers being recorded
        // however slowly the machine answers; the second of every five a
        // random moment after the part is on screen, before or among the
        // first answers.
        const int awaited = run % 5 == 2 ? 0 : int(delays.bounded(2, 6));
        QByteArray out;
        // A line cut by the kill is not a report.
        const auto reported = [&out] { return out.left(out.lastIndexOf('\n') + 1); };
        while (!out.contains("begun\n") || reported().count("\nanswer ") < awaited) {
            QVERIFY2(p.waitForReadyRead(stepMs()), qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
            out += p.readAllStandardOutput();
        }
        const int delay = int(delays.bounded(3, 300));
        QThread::msleep(ulong(delay));
        QVERIFY2(p.state() == QProcess::Running,
            qPrintable(where + QStringLiteral(" ended before the kill: ") + p.readAllStandardError()));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(stepMs()));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        out += p.readAllStandardOutput();

        qint64 pendingRow = -1;
        Cells pending;
        const QList<QByteArray> lines = reported().split('\n');
        int answers = 0;
        for (const QByteArray& line : lines) {
            const bool entering = line.startsWith("entering ");
            if (!entering && !line.startsWith("answer "))
                continue;
            const QList<QByteArray> parts = line.split(' ');
            QVERIFY2(parts.size() == 3, line.constData());
            Cells cells;
            for (const QByteArray& cell : parts[2].split(';')) {
                const qsizetype eq = cell.indexOf('=');
                cells << std::pair{QString::fromUtf8(cell.left(eq)), QString::fromUtf8(cell.mid(eq + 1))};
            }
            if (entering) {
                pendingRow = parts[1].toLongLong();
                pending = cells;
                continue;
            }
            acceptable[parts[1].toLongLong()] = {cells};
            pendingRow = -1;
            ++answers;
        }
        // A row reported before may hold the answer being recorded at the
        // kill; one never reported may hold it or nothing.
        if (pendingRow >= 0 && acceptable.count(pendingRow) != 0)
            acceptable[pendingRow] << pending;
        answersSeen += answers;
        if (answers == 0)
            ++killedAfterNone;

        platform::Database db;
        QVERIFY2(db.open(QDir(folder).filePath(kDbName), rawKey_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY2(db.select(QStringLiteral("PRAGMA integrity_check"), &rs), qPrintable(where + db.lastError()));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        for (const auto& [recno, choices] : acceptable) {
            QVERIFY(db.select(QStringLiteral("select * from %1 where RecNo = ?").arg(table), &rs, {recno}));
            QVERIFY2(!rs.eof(), qPrintable(where));
            const auto holds = [&rs](const Cells& c) {
                return std::all_of(
                    c.begin(), c.end(), [&rs](const auto& cv) { return rs.text(cv.first) == cv.second; });
            };
            if (std::any_of(choices.begin(), choices.end(), holds))
                continue;
            for (const auto& [column, value] : choices.first())
                QVERIFY2(rs.text(column) == value,
                    qPrintable(QStringLiteral("%1, killed %2 ms after answer %3 (%4 in all): row %5 %6 holds "
                                              "'%7', '%8' was recorded")
                                   .arg(where)
                                   .arg(delay)
                                   .arg(awaited)
                                   .arg(answers)
                                   .arg(recno)
                                   .arg(column, rs.text(column), value)));
        }
        if (chain) {
            // The next run continues the part: it is still unfinished.
            QVERIFY(db.select(QStringLiteral("select FirstBegun, Marked from ExamProgress where Part = 1"), &rs));
            QVERIFY2(
                !rs.eof() && !rs.field(0).isNull() && rs.integer(QStringLiteral("Marked")) == 0, qPrintable(where));
        }
    }
    qInfo("%s: %d answers recorded before %d kills; %d kills before the first answer", qPrintable(how), answersSeen,
        kills.made(), killedAfterNone);
    // Most kills land while answers are being recorded; of the fewer kills
    // of a scaled-down run or a loaded machine, one that does is enough.
    QVERIFY(kills.made() < kKills ? killedAfterNone < kills.made() : answersSeen > kills.made());
}

namespace {

QString time1Of(platform::Database& db)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select RecNo, started, cheated, finished from time1 order by rowid"), &rs))
        return QStringLiteral("<%1>").arg(db.lastError());
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(rs.text(QStringLiteral("RecNo")), rs.text(QStringLiteral("started")),
                       rs.text(QStringLiteral("cheated")), rs.text(QStringLiteral("finished")));
    return out.join(QLatin1Char(';'));
}

} // namespace

// The system check killed at random moments, again and again on one database
// whose Part 1 was sat and marked: its times stay whole after every kill.
void TestExamKill::killedDuringTheSystemCheck()
{
    LoopBudget kills;
    const quint32 seed = killSeed("delays");
    QRandomGenerator delays(seed);
    QTemporaryDir folder;
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    const QString path = QDir(folder.path()).filePath(kDbName);
    QString expected;
    {
        platform::Database db;
        QVERIFY(db.open(path, rawKey_));
        QVERIFY2(db.executeScript(kPart1Marked), qPrintable(db.lastError()));
        expected = time1Of(db);
    }
    QCOMPARE(expected, QStringLiteral("1|2026-03-14 09:26:53||2026-03-14 12:01:00"));
    ForkedRuns p;

    for (int run = 1; kills.next(); ++run) {
        const QString where = QStringLiteral("check run %1 (seed %2)").arg(run).arg(seed);
        QVERIFY2(p.start({QStringLiteral("check"), folder.path()}),
            qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
        QByteArray out;
        while (!out.contains("checking\n")) {
            QVERIFY2(p.waitForReadyRead(stepMs()), qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
            out += p.readAllStandardOutput();
        }
        const int delay = int(delays.bounded(0, 250));
        QThread::msleep(ulong(delay));
        QVERIFY2(p.state() == QProcess::Running,
            qPrintable(where + QStringLiteral(" ended before the kill: ") + p.readAllStandardError()));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(stepMs()));

        platform::Database db;
        QVERIFY2(db.open(path, rawKey_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY2(db.select(QStringLiteral("PRAGMA integrity_check"), &rs), qPrintable(where + db.lastError()));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        QVERIFY2(time1Of(db) == expected,
            qPrintable(
                QStringLiteral("%1, killed after %2 ms: time1 holds %3").arg(where).arg(delay).arg(time1Of(db))));
    }
}

// A second program on the same resource folder says the exam program is
// running and quits without touching the exam file; once the first is
// killed, its lock does not block the next start.
void TestExamKill::secondProgramOnOneFolder()
{
    QTemporaryDir folder;
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    const QString path = QDir(folder.path()).filePath(kDbName);
    QProcess first;
    first.start(child(),
        {QStringLiteral("answer"), folder.path(), QStringLiteral("7"),
            QStringLiteral("type=DfSSbb;part=1;st=4711;e1=E1;m=cand@example.org;web=no"), QStringLiteral("1"),
            QStringLiteral("3")});
    QByteArray out;
    while (!out.contains("done\n")) {
        QVERIFY2(first.waitForReadyRead(stepMs()), first.readAllStandardError().constData());
        out += first.readAllStandardOutput();
    }
    const auto answers = [&] {
        platform::Database db;
        platform::RecordSet rs;
        if (!db.open(path, rawKey_)
            || !db.select(QStringLiteral("select group_concat(RecNo || '=' || coalesce(Answer, '') || "
                                         "coalesce(Answ1, ''), ';') as a from Part1 where coalesce(Answer, Answ1, '') "
                                         "<> '' order by RecNo"),
                &rs))
            return QStringLiteral("<%1>").arg(db.lastError());
        return rs.text(QStringLiteral("a"));
    };
    const QString before = answers();
    QVERIFY2(before.count(QLatin1Char(';')) == 2, qPrintable(before));
    const auto stamp = [&path](const QString& suffix) {
        const QFileInfo f(path + suffix);
        return QStringLiteral("%1 %2").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    };
    const QString mainBefore = stamp(QString()), logBefore = stamp(QStringLiteral("-wal"));

    QProcess second;
    second.start(child(), {QStringLiteral("build"), folder.path()});
    QVERIFY(second.waitForFinished(stepMs()));
    QCOMPARE(second.exitCode(), 4);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()),
        QStringLiteral("refused The exam program is already running on this computer. Please go on in the exam "
                       "program that is open; this copy will now close.\n"));
    QCOMPARE(stamp(QString()), mainBefore);
    QCOMPARE(stamp(QStringLiteral("-wal")), logBefore);
    QCOMPARE(answers(), before);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(stepMs()));
    QProcess third;
    third.start(child(), {QStringLiteral("start"), folder.path()});
    QVERIFY(third.waitForFinished(stepMs()));
    QCOMPARE(third.exitCode(), 0);
    QCOMPARE(third.readAllStandardOutput(), QByteArray("running\n"));
    QCOMPARE(answers(), before);
}

namespace {

const QByteArray kRefused = "refused The exam program is already running on this computer. Please go on in the "
                            "exam program that is open; this copy will now close.\n";

// SIGKILL to a child that runs (a process id of 0 would be our own group).
template <class Process>
void killChild(Process& p)
{
    if (p.state() != QProcess::NotRunning && p.processId() > 0)
        ::kill(pid_t(p.processId()), SIGKILL);
}

// Runs the child to its end: its output; the exit code in *rc.
template <class Process>
QByteArray runToEnd(Process& p, const QStringList& args, int* rc, QString* problem)
{
    if (!startChild(p, args) || !p.waitForFinished(stepMs()) || p.exitStatus() != QProcess::NormalExit) {
        *problem = QStringLiteral("the child did not end: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    *rc = p.exitCode();
    return p.readAllStandardOutput();
}

// Each account's own data folder, one for the test's whole run as an
// account has one: its programs meet at the lock there and read the record
// the one before kept.
QString dataFolderOf(bool nobody)
{
    static QTemporaryDir roots, nobodys;
    QTemporaryDir& folder = nobody ? nobodys : roots;
    const passwd* account = otheraccount::nobody();
    if (nobody && account
        && ::chown(QFile::encodeName(folder.path()).constData(), account->pw_uid, account->pw_gid) != 0)
        qFatal("cannot give nobody its data folder");
    return folder.path();
}

// The records of where an account's exams last went on: gone, as for a
// new candidate on that account.
void forgetRecords(bool nobody)
{
    const QDir data(dataFolderOf(nobody));
    for (const QString& name : data.entryList({QStringLiteral("*.record")}, QDir::Files))
        QFile::remove(data.filePath(name));
}

// Starts the child as nobody, or as this account, with the umask given.
void startAs(QProcess& p, bool asNobody, mode_t mask = 022)
{
    uid_t uid = 0;
    gid_t gid = 0;
    if (asNobody) {
        const passwd* nobody = otheraccount::nobody();
        if (!nobody)
            qFatal("no user nobody to run the programs as");
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VLQ_CHILD_DATA"), dataFolderOf(asNobody));
    if (asNobody && !nobodysRuntime.isEmpty()) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), nobodysRuntime);
        env.insert(QStringLiteral("VLQ_CHILD_HOME"), nobodysHome);
    }
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([asNobody, uid, gid, mask] {
        ::umask(mask);
        if (asNobody)
            otheraccount::become(uid, gid);
    });
}

// Permissions bind root only as another user: run as root, the programs run
// as nobody.
void asAnotherUser(QProcess& p)
{
    if (::geteuid() == 0)
        startAs(p, true);
}

// Two accounts take turns on one computer: root, and nobody.
bool twoAccounts() { return otheraccount::nobody(); }

// Where programs lock when no lock file beside the exam file serves them.
QString temporaryLock(const QString& examFile) { return SingleRun::temporaryLockPath(examFile); }

constexpr QFile::Permissions kAllRead = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kAllWrite = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
constexpr QFile::Permissions kAllEnter = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

} // namespace

void TestExamKill::leftLockFileBlocksNothing_data()
{
    QTest::addColumn<QString>("file"); // "writable", "read-only" or "none"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("inTemporaryFolder"); // where the programs lock
    // What an earlier program's lock file named: its process id (here one
    // that runs no program), the program and the computer.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray ended = "2147483647\nexamkill_child\n" + host + '\n';
    const QByteArray garbage("\x00\xff\x93garbage\n\n\x01", 13);
    // Cut before its contents were written, by a kill or a power cut.
    QTest::newRow("empty") << "writable" << QByteArray("") << true << false;
    QTest::newRow("garbage") << "writable" << garbage << true << false;
    // Copied with the exam folder from a computer where the program ran.
    QTest::newRow("another computer's") << "writable" << QByteArray("4242\nexamkill_child\nanother-computer\n") << true
                                        << false;
    // The folder made read-only during a part, then a clean exit.
    QTest::newRow("undeletable, in a read-only folder") << "writable" << ended << false << false;
    // Left by a program run as another user: a file the programs may only read
    // is no lock of theirs, so they meet in the temporary folder.
    QTest::newRow("not writable") << "read-only" << garbage << true << true;
    QTest::newRow("not writable, in a read-only folder") << "read-only" << ended << false << true;
    // None, and none can be made: the programs meet in the temporary folder.
    QTest::newRow("none, in a read-only folder") << "none" << QByteArray() << false << true;
}

// A lock file left behind, whatever it holds and however it is protected,
// blocks no start; the lock taken on it keeps a second program out while
// its own program runs, and goes with that program.
void TestExamKill::leftLockFileBlocksNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, folderWritable);
    QFETCH(bool, inTemporaryFolder);
    QTemporaryDir folder;
    const QString temporary = temporaryLock(folder.filePath(kDbName));
    const auto noTemporary = qScopeGuard([&temporary] { QFile::remove(temporary); });
    if (file != QLatin1String("none")) {
        QFile f(folder.filePath(kDbName + QStringLiteral(".lock")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
        f.close();
        QVERIFY(f.setPermissions(file == QLatin1String("writable") ? kAllRead | kAllWrite : kAllRead));
    }
    QVERIFY(QFile::setPermissions(
        folder.path(), kAllRead | kAllEnter | (folderWritable ? kAllWrite : QFile::Permissions())));
    const auto writableAgain = qScopeGuard(
        [&folder] { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    QProcess first, second, third;
    for (QProcess* p : {&first, &second, &third})
        asAnotherUser(*p);
    QString problem;
    QByteArray out = runUntil(first, {QStringLiteral("hold"), folder.path()}, {"running\n", "refused"}, &problem);
    QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    QCOMPARE(QFileInfo::exists(temporary), inTemporaryFolder);
    int rc = -1;
    out = runToEnd(second, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, kRefused);
    QCOMPARE(rc, 4);
    killChild(first);
    QVERIFY(first.waitForFinished(stepMs()));
    out = runToEnd(third, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, QByteArray("running\n"));
    QCOMPARE(rc, 0);
}

// A running program's lock holds however old its file looks (older than any
// stale time), and it ends with that program, not with a program it started.
void TestExamKill::lockLastsAsLongAsItsProgram()
{
    QTemporaryDir folder;
    QProcess holder;
    QString problem;
    QByteArray out = runUntil(holder, {QStringLiteral("hold"), folder.path(), QStringLiteral("detached")},
        {"running\n", "refused"}, &problem);
    QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    const qsizetype at = out.indexOf("started ");
    QVERIFY(at >= 0);
    const pid_t started = pid_t(out.mid(at + 8, out.indexOf('\n', at) - at - 8).toLongLong());
    QVERIFY(started > 0);
    const auto endStarted = qScopeGuard([started] { ::kill(started, SIGKILL); });

    QFile lock(folder.filePath(kDbName + QStringLiteral(".lock")));
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    QProcess second;
    int rc = -1;
    out = runToEnd(second, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, kRefused);
    QCOMPARE(rc, 4);

    killChild(holder);
    QVERIFY(holder.waitForFinished(stepMs()));
    QCOMPARE(::kill(started, 0), 0); // still running
    QProcess next;
    out = runToEnd(next, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, QByteArray("running\n"));
    QCOMPARE(rc, 0);
}

// Programs started together, milliseconds apart: exactly one runs.
void TestExamKill::startsTogetherRunOne()
{
    LoopBudget rounds;
    for (int round = 1; rounds.next(); ++round) {
        QTemporaryDir folder;
        std::array<QProcess, 3> programs;
        for (QProcess& p : programs)
            p.start(child(), {QStringLiteral("hold"), folder.path()});
        int running = 0;
        for (QProcess& p : programs) {
            QByteArray out = p.readAllStandardOutput();
            while (!out.contains("running\n") && !out.contains(kRefused)) {
                QVERIFY2(p.waitForReadyRead(stepMs()), qPrintable(QStringLiteral("round %1: ").arg(round) + out));
                out += p.readAllStandardOutput();
            }
            running += out.contains("running\n") ? 1 : 0;
        }
        QVERIFY2(running == 1, qPrintable(QStringLiteral("round %1: %2 programs run").arg(round).arg(running)));
        for (QProcess& p : programs) {
            killChild(p);
            p.waitForFinished(stepMs());
        }
    }
}

// The program killed at start-up around the moment it takes the lock, again
// and again on one folder: each time the next start runs. Each start that
// runs times the moment its lock is taken (its "running" read, from its
// start); the next kill falls within 3 ms either side of that moment.
void TestExamKill::killedWhileTakingTheLock()
{
    LoopBudget kills;
    const quint32 seed = killSeed("delays");
    QRandomGenerator delays(seed);
    QTemporaryDir folder;
    QElapsedTimer since;
    ForkedRuns p;
    // A start that runs; *lockedAt: microseconds from its start to "running".
    const auto startThatRuns = [&](qint64* lockedAt) {
        since.start();
        if (!p.start({QStringLiteral("start"), folder.path()}))
            return QStringLiteral("it did not start");
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(stepMs()))
            out += p.readAllStandardOutput();
        *lockedAt = since.nsecsElapsed() / 1000;
        if (!p.waitForFinished(stepMs()))
            return QStringLiteral("it did not end");
        out += p.readAllStandardOutput();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out == "running\n")
            return QString();
        return QStringLiteral("exit %1: ").arg(p.exitCode()) + QString::fromUtf8(out + p.readAllStandardError());
    };
    qint64 lockedAt = 0;
    QString problem = startThatRuns(&lockedAt);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    int beforeTaken = 0;
    for (int run = 1; kills.next(); ++run) {
        const qint64 at = std::max<qint64>(0, lockedAt + delays.bounded(-3000, 3000));
        const QString where
            = QStringLiteral("run %1 (seed %2), killed %3 us after its start").arg(run).arg(seed).arg(at);
        since.start();
        QVERIFY2(p.start({QStringLiteral("hold"), folder.path()}), qPrintable(where));
        const qint64 wait = at - since.nsecsElapsed() / 1000;
        if (wait > 0)
            QThread::usleep(ulong(wait));
        killChild(p);
        QVERIFY2(p.waitForFinished(stepMs()), qPrintable(where));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::CrashExit && !out.contains("refused"),
            qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(out)));
        if (!out.contains("running\n"))
            ++beforeTaken;
        problem = startThatRuns(&lockedAt);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(", the next start: ") + problem));
    }
    qInfo("%d kills at start-up, %d before the lock was reported taken", kills.made(), beforeTaken);
}

void TestExamKill::twoAccountsOnOneExamFile_data()
{
    // Accounts are "root" or "nobody", with " 077" for that umask (else 022).
    // "none", "file <mode>" made by root, the account of a run that ended, or
    // "group": the folder given to the group of a third account.
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode"); // of the exam file
    QTest::addColumn<QString>("holder"); // runs while the other starts; "nobody's lock": no exam program
    QTest::addColumn<QString>("starter");
    QTest::addColumn<bool>("refused");
    // A system-wide install: nobody cannot write the exam file, so holds no
    // lock on it (it moves to a copy of its own), and is refused by none.
    QTest::newRow("read-only install, root's program runs") << "none" << 0755 << 0644 << "root"
                                                            << "nobody" << false;
    QTest::newRow("read-only install with the administrator's lock file, nobody's program runs")
        << "file 0644" << 0755 << 0644 << "nobody"
        << "root" << false;
    QTest::newRow("read-only install with a lock file all may write, nobody's program runs")
        << "file 0666" << 0755 << 0644 << "nobody"
        << "root" << false;
    // Root's file every account may write, in a folder only root may
    // change: root writes it where it lies, and its lock file opens for
    // the accounts that may write the file, whatever the umask it was made
    // under; nobody goes on in a copy of its own, refused by none.
    QTest::newRow("root's file all may write, root's run under umask 077 ended")
        << "root 077" << 0755 << 0666 << "nobody"
        << "root" << false;
    QTest::newRow("root's file all may write, root's program under umask 077 runs")
        << "none" << 0755 << 0666 << "root 077"
        << "nobody" << false;
    QTest::newRow("root's file all may write, root's program mends a lock file only root could open")
        << "file 0600" << 0755 << 0666 << "root"
        << "nobody" << false;
    // Another account's process, no exam program, locks what it may read.
    QTest::newRow("read-only install, root's lock file locked by nobody's process")
        << "root" << 0755 << 0644 << "nobody's lock"
        << "root" << false;
    // A shared install: another account may change the exam file's folder,
    // so neither writes the file where it lies. Each sits in a copy of its
    // own, both at once; "group" is a folder writable by the group of a
    // third account.
    QTest::newRow("shared install, every account writes the folder, both sit") << "none" << 0777 << 0666 << "root sits"
                                                                               << "nobody sits" << false;
    QTest::newRow("shared install, a group with a third account writes the folder, both sit")
        << "group" << 0775 << 0666 << "root sits"
        << "nobody sits" << false;
}

// Programs started as two accounts on one exam file never meet: only the
// file's owner writes it where it lies, and the other account holds no lock
// on it and is refused by none. Where another account may change the file's
// folder, each goes on in a copy of its own and the file is left as it was,
// with nothing beside it.
void TestExamKill::twoAccountsOnOneExamFile()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    QFETCH(QString, left);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QString, holder);
    QFETCH(QString, starter);
    QFETCH(bool, refused);
    const auto as = [](QProcess& p, const QString& account) {
        startAs(p, account.startsWith(QLatin1String("nobody")), account.endsWith(QLatin1String("077")) ? 077 : 022);
    };
    QTemporaryDir folder;
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    const QString exam = folder.filePath(kDbName);
    const QString lock = exam + QStringLiteral(".lock");
    const auto noTemporary = qScopeGuard([&exam] { QFile::remove(temporaryLock(exam)); });
    QCOMPARE(::chmod(QFile::encodeName(exam).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), mode_t(folderMode)), 0);
    QString problem;
    int rc = -1;
    if (left == QLatin1String("group")) {
        // The group of an account neither of the two.
        gid_t third = 0;
        ::setpwent();
        while (const passwd* account = ::getpwent())
            if (account->pw_uid != 0 && account->pw_uid != otheraccount::nobody()->pw_uid && account->pw_gid != 0
                && account->pw_gid != otheraccount::nobody()->pw_gid) {
                third = account->pw_gid;
                break;
            }
        ::endpwent();
        if (third == 0)
            QSKIP("no account here but root and nobody");
        QCOMPARE(::chown(QFile::encodeName(folder.path()).constData(), 0, third), 0);
    } else if (left.startsWith(QLatin1String("file "))) {
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), mode_t(left.mid(5).toInt(nullptr, 8))), 0);
    } else if (left != QLatin1String("none")) {
        QProcess run;
        as(run, left);
        const QByteArray out = runToEnd(run, {QStringLiteral("start"), folder.path()}, &rc, &problem);
        QVERIFY2(problem.isEmpty() && out == "running\n", qPrintable(problem + QString::fromUtf8(out)));
    }

    QProcess first, second;
    const auto ended = qScopeGuard([&first, &second] {
        for (QProcess* p : {&first, &second}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    as(first, holder);
    as(second, starter);
    if (holder.endsWith(QLatin1String(" sits"))) {
        const auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes(exam);
        QTemporaryDir rootsDesktop, nobodysDesktop;
        const passwd* nobody = otheraccount::nobody();
        QCOMPARE(::chown(QFile::encodeName(nobodysDesktop.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        // Each sits Part 1 of a new exam of its own in its copy, answering
        // three questions; the first still runs as the second sits.
        const auto sits = [&](QProcess& p, const QTemporaryDir& desktop, const QString& seed) {
            const QByteArray out = runUntil(p,
                {QStringLiteral("away"), folder.path(), desktop.path(), seed, QStringLiteral("new"),
                    QStringLiteral("3")},
                {"done\n", "refused"}, &problem);
            return QString::fromUtf8(out);
        };
        const QString roots = sits(first, rootsDesktop, QStringLiteral("7"));
        QVERIFY2(roots.contains(QLatin1String("location\n")) && roots.contains(QLatin1String("done\n")),
            qPrintable(problem + roots));
        const QString nobodys = sits(second, nobodysDesktop, QStringLiteral("11"));
        QVERIFY2(nobodys.contains(QLatin1String("location\n")) && nobodys.contains(QLatin1String("done\n")),
            qPrintable(problem + nobodys));
        QCOMPARE(first.state(), QProcess::Running);
        for (QProcess* p : {&first, &second}) {
            killChild(*p);
            QVERIFY(p->waitForFinished(stepMs()));
        }
        // Each copy holds the rows its own program answered and no other.
        for (const auto& [desktop, out] :
            {std::pair{rootsDesktop.path(), roots}, std::pair{nobodysDesktop.path(), nobodys}}) {
            QStringList printed;
            for (const QString& line : out.split(u'\n'))
                if (line.startsWith(QLatin1String("answer ")))
                    printed << line.section(u' ', 1, 1);
            QCOMPARE(printed.size(), 3);
            QTemporaryDir scratch;
            const QString copy = scratchCopy(desktop, scratch);
            QVERIFY(!copy.isEmpty());
            platform::Database db;
            platform::RecordSet rs;
            QVERIFY2(db.open(copy, rawKey_)
                    && db.select(QStringLiteral("select RecNo from Part1 where Answer <> '' order by RecNo"), &rs),
                qPrintable(db.lastError()));
            QStringList held;
            for (; !rs.eof(); rs.moveNext())
                held << rs.text(QStringLiteral("RecNo"));
            printed.sort();
            held.sort();
            QCOMPARE(held, printed);
        }
        // The shared file as it was, and nothing made beside it or locked
        // for it.
        QVERIFY(bytes(exam) == before);
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                 QStringLiteral(".lock"), QStringLiteral("-waiting"), QStringLiteral("-ended")})
            QVERIFY2(!QFileInfo::exists(exam + suffix), qPrintable(suffix));
        QVERIFY(!QFileInfo::exists(temporaryLock(exam)));
        return;
    }
    if (holder == QLatin1String("nobody's lock")) {
        const QByteArray out = runUntil(first, {QStringLiteral("lockfile"), lock}, {"holds\n", "cannot\n"}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QString::fromUtf8(out)));
    } else {
        const QByteArray out
            = runUntil(first, {QStringLiteral("hold"), folder.path()}, {"running\n", "refused"}, &problem);
        QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    }
    const QByteArray out = runToEnd(second, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, refused ? kRefused : QByteArray("running\n"));
    QCOMPARE(rc, refused ? 4 : 0);
}

void TestExamKill::lockMovesWithTheExamFile_data()
{
    QTest::addColumn<int>("fileMode"); // of the exam file in the program's folder, which nobody cannot write
    QTest::addColumn<bool>("copyHeld"); // another program runs on the desktop's copy
    QTest::newRow("from a file it cannot write to a new copy") << 0644 << false;
    QTest::newRow("from a file it locked to a new copy") << 0666 << false;
    QTest::newRow("to a copy another program runs on") << 0644 << true;
}

// Where the program's folder cannot be written, the run goes on in the
// candidate's copy on the desktop: from then on the copy's lock guards the
// run. A copy another program runs on is left alone and the program ends.
void TestExamKill::lockMovesWithTheExamFile()
{
    if (!twoAccounts())
        QSKIP("the candidate's account needs the tests run as root, with a user nobody");
    QFETCH(int, fileMode);
    QFETCH(bool, copyHeld);
    QTemporaryDir folder, desktop;
    const QString exam = folder.filePath(kDbName);
    const QString copy = desktop.filePath(kDbName);
    const auto noTemporary = qScopeGuard([&exam] { QFile::remove(temporaryLock(exam)); });
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    {
        // As shipped: a file that opens where it cannot be written.
        platform::Database db;
        QVERIFY(db.open(exam, rawKey_));
        QVERIFY2(db.execute(QStringLiteral("PRAGMA journal_mode=DELETE")), qPrintable(db.lastError()));
    }
    QCOMPARE(::chmod(QFile::encodeName(exam).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const passwd* nobody = ::getpwnam("nobody");
    QCOMPARE(::chown(QFile::encodeName(desktop.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    QProcess holder, mover;
    const auto ended = qScopeGuard([&holder, &mover] {
        for (QProcess* p : {&holder, &mover}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    QString problem;
    QByteArray before;
    if (copyHeld) {
        QVERIFY(QFile::copy(exam, copy));
        QCOMPARE(::chown(QFile::encodeName(copy).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
        startAs(holder, true);
        const QByteArray out
            = runUntil(holder, {QStringLiteral("hold"), desktop.path()}, {"running\n", "refused"}, &problem);
        QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }

    startAs(mover, true);
    const QByteArray out
        = runUntil(mover, {QStringLiteral("move"), folder.path(), desktop.path()}, {"running\n", "refused"}, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem + QString::fromUtf8(out)));
    if (copyHeld) {
        QVERIFY2(!out.contains("running\n"), "the program runs on the copy another program runs on");
        QVERIFY(mover.waitForFinished(stepMs()));
        QCOMPARE(out + mover.readAllStandardOutput(), kRefused);
        QCOMPARE(mover.exitCode(), 4);
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
        return;
    }
    QVERIFY2(out.contains("running\n"), qPrintable(QString::fromUtf8(out)));
    QVERIFY(QFileInfo::exists(copy));
    int rc = -1;
    QProcess onCopy, onFolder;
    startAs(onCopy, true);
    QByteArray next = runToEnd(onCopy, {QStringLiteral("start"), desktop.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, kRefused);
    // Nor does a second program of the candidate's start on the file it
    // left: one program per candidate and exam, whichever file it goes on in.
    startAs(onFolder, true);
    next = runToEnd(onFolder, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, kRefused);
}

namespace {

// An exam file the account nobody may write, in a folder it may not: its
// lock is in the temporary folder.
bool writableInAFolderThatIsNot(const QString& exam)
{
    return ::chmod(QFile::encodeName(exam).constData(), 0666) == 0
        && ::chmod(QFile::encodeName(QFileInfo(exam).absolutePath()).constData(), 0755) == 0;
}

uid_t uidOf(const QString& account) { return account == QLatin1String("nobody") ? ::getpwnam("nobody")->pw_uid : 0; }
gid_t gidOf(const QString& account) { return account == QLatin1String("nobody") ? ::getpwnam("nobody")->pw_gid : 0; }

} // namespace

// The candidate's copy refused because another program holds the exam file
// past every wait: the run stays on that file, and so does its lock; the
// copy that was not made holds none.
void TestExamKill::lockStaysWhenTheCopyIsRefused()
{
    if (!twoAccounts())
        QSKIP("the candidate's account needs the tests run as root, with a user nobody");
    QTemporaryDir folder, desktop;
    const QString exam = folder.filePath(kDbName);
    const auto noTemporary = qScopeGuard([&exam] { QFile::remove(temporaryLock(exam)); });
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    {
        platform::Database db;
        QVERIFY(db.open(exam, rawKey_));
        QVERIFY2(db.execute(QStringLiteral("PRAGMA journal_mode=DELETE")), qPrintable(db.lastError()));
    }
    QVERIFY(writableInAFolderThatIsNot(exam));
    QCOMPARE(::chown(QFile::encodeName(desktop.path()).constData(), uidOf(QStringLiteral("nobody")),
                 gidOf(QStringLiteral("nobody"))),
        0);

    QProcess mover;
    const auto ended = qScopeGuard([&mover] {
        killChild(mover);
        mover.waitForFinished(stepMs());
    });
    startAs(mover, true);
    QString problem;
    QByteArray out = runUntil(
        mover, {QStringLiteral("busymove"), folder.path(), desktop.path()}, {"choosing\n", "refused"}, &problem);
    QVERIFY2(out == "choosing\n", qPrintable(problem + QString::fromUtf8(out)));
    platform::Database other;
    QVERIFY2(other.open(exam, rawKey_), qPrintable(other.lastError()));
    QVERIFY2(other.execute(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(other.lastError()));
    mover.write("locked\n");
    while (!out.contains("stays ") || !out.endsWith('\n')) {
        QVERIFY2(mover.waitForReadyRead(stepMs()), qPrintable(QString::fromUtf8(out + mover.readAllStandardError())));
        out += mover.readAllStandardOutput();
    }
    QCOMPARE(out,
        QByteArray("choosing\nstays The exam file is in use by another program. Please close that program, then "
                   "try again.\n"));
    QVERIFY(!QFileInfo::exists(desktop.filePath(kDbName)));

    int rc = -1;
    QProcess onExam, onDesktop;
    startAs(onExam, true);
    QByteArray next = runToEnd(onExam, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, kRefused);
    QCOMPARE(rc, 4);
    startAs(onDesktop, true);
    next = runToEnd(onDesktop, {QStringLiteral("start"), desktop.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, QByteArray("running\n"));
    QVERIFY(other.rollback());
}

void TestExamKill::linkAtTheTemporaryLock_data()
{
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<QString>("runAs"); // the account both programs run as
    QTest::addColumn<bool>("guarded");
    QTest::newRow("nobody's link, nobody's programs") << "nobody"
                                                      << "nobody" << true;
    QTest::newRow("nobody's link, root's programs") << "nobody"
                                                    << "root" << true;
    // In the sticky temporary folder nobody may not remove root's link: its
    // programs run unguarded.
    QTest::newRow("root's link, nobody's programs") << "root"
                                                    << "nobody" << false;
}

// A link left at the name of the lock in the temporary folder, where programs
// lock when no lock file opens for them beside the exam file: the file it
// names keeps its mode and owner, and the programs meet at the lock that takes
// the link's place.
void TestExamKill::linkAtTheTemporaryLock()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    QFETCH(QString, linkOwner);
    QFETCH(QString, runAs);
    QFETCH(bool, guarded);
    QTemporaryDir folder, elsewhere;
    const QString exam = folder.filePath(kDbName);
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    // A folder where the lock file beside the exam file would be.
    QVERIFY(QDir(folder.path()).mkdir(kDbName + QStringLiteral(".lock")));
    QVERIFY(writableInAFolderThatIsNot(exam));
    // The programs' account's own exam file: only its owner writes it.
    QCOMPARE(::chown(QFile::encodeName(exam).constData(), uidOf(runAs), gidOf(runAs)), 0);
    // A file of the programs' account that only it may read and write.
    const QString own = elsewhere.filePath(QStringLiteral("own"));
    {
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("the account's own\n"), qint64(18));
    }
    const QByteArray ownName = QFile::encodeName(own);
    QCOMPARE(::chown(ownName.constData(), uidOf(runAs), gidOf(runAs)), 0);
    QCOMPARE(::chmod(ownName.constData(), 0600), 0);
    QCOMPARE(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    const QByteArray lock = QFile::encodeName(temporaryLock(exam));
    ::unlink(lock.constData());
    const auto noTemporary = qScopeGuard([&lock] { ::unlink(lock.constData()); });
    QCOMPARE(::symlink(ownName.constData(), lock.constData()), 0);
    QCOMPARE(::lchown(lock.constData(), uidOf(linkOwner), gidOf(linkOwner)), 0);

    QProcess first, second;
    const auto ended = qScopeGuard([&first] {
        killChild(first);
        first.waitForFinished(stepMs());
    });
    startAs(first, runAs == QLatin1String("nobody"));
    QString problem;
    const QByteArray out = runUntil(first, {QStringLiteral("hold"), folder.path()}, {"running\n", "refused"}, &problem);
    QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    struct stat st = {};
    QCOMPARE(::stat(ownName.constData(), &st), 0);
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QStringLiteral("600"));
    QCOMPARE(st.st_uid, uidOf(runAs));
    QCOMPARE(st.st_gid, gidOf(runAs));
    QFile f(own);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the account's own\n"));
    if (!guarded)
        return;
    startAs(second, runAs == QLatin1String("nobody"));
    int rc = -1;
    const QByteArray next = runToEnd(second, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, kRefused);
    QCOMPARE(rc, 4);
}

void TestExamKill::accountsMeetInTheTemporaryFolder_data()
{
    QTest::addColumn<QString>("holder"); // the account whose program runs first
    QTest::newRow("nobody's program first") << "nobody";
    QTest::newRow("root's program first") << "root";
}

// Root's exam file, which only root may write, and no lock file opens
// beside it: root's programs meet at the lock in the temporary folder, and
// nobody, which cannot write root's file, goes on in a copy of its own
// under a lock of its own: neither account keeps the other out.
void TestExamKill::accountsMeetInTheTemporaryFolder()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    QFETCH(QString, holder);
    QTemporaryDir folder;
    const QString exam = folder.filePath(kDbName);
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    QVERIFY(QDir(folder.path()).mkdir(kDbName + QStringLiteral(".lock")));
    // Written in place by root alone: a file another account may write is not.
    QCOMPARE(::chmod(QFile::encodeName(exam).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString lock = temporaryLock(exam);
    QFile::remove(lock);
    const auto noTemporary = qScopeGuard([&lock] { QFile::remove(lock); });

    QProcess first, second, third;
    const auto ended = qScopeGuard([&first, &second] {
        for (QProcess* p : {&first, &second}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    const bool nobodyFirst = holder == QLatin1String("nobody");
    startAs(first, nobodyFirst);
    QString problem;
    QByteArray out = runUntil(first, {QStringLiteral("hold"), folder.path()}, {"running\n", "refused"}, &problem);
    QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    QCOMPARE(QFileInfo::exists(lock), !nobodyFirst);
    startAs(second, !nobodyFirst);
    out = runUntil(second, {QStringLiteral("hold"), folder.path()}, {"running\n", "refused"}, &problem);
    QVERIFY2(out.contains("running\n"), qPrintable(problem + QString::fromUtf8(out)));
    QCOMPARE(QFileInfo(lock).ownerId(), 0U);
    // A second program of root's meets root's at the lock there.
    startAs(third, false);
    int rc = -1;
    out = runToEnd(third, {QStringLiteral("start"), folder.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(out, kRefused);
    QCOMPARE(rc, 4);
}

// Answers typed while another program holds the database past the busy
// timeout, then a kill: once the file is free, the next program continues
// the part, shows every answer typed and stores it.
void TestExamKill::killedWhileAnswersWait()
{
    const quint32 seed = killSeed("delays");
    QRandomGenerator delays(seed);
    LoopBudget kills;
    int typedSeen = 0;
    using Cells = QList<std::pair<QString, QString>>;
    // "<word> <recno> <column>=<text>;..." lines of a child's output.
    const auto parse = [](const QByteArray& line, qint64* recno, Cells* cells) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3)
            return false;
        *recno = parts[1].toLongLong();
        cells->clear();
        for (const QByteArray& cell : parts[2].split(';')) {
            const qsizetype eq = cell.indexOf('=');
            *cells << std::pair{QString::fromUtf8(cell.left(eq)), QString::fromUtf8(cell.mid(eq + 1))};
        }
        return true;
    };
    const auto describe = [](const Cells& cells) {
        QStringList parts;
        for (const auto& [c, v] : cells)
            parts << c + QLatin1Char('=') + v;
        return parts.join(QLatin1Char(';'));
    };
    ForkedRuns p;

    for (int run = 1; kills.next(); ++run) {
        const QString where = QStringLiteral("waiting run %1 (seed %2)").arg(run).arg(seed);
        QTemporaryDir folder;
        QVERIFY(copyDatabase(template_.path(), folder.path()));
        const QString file = QDir(folder.path()).filePath(kDbName);

        QVERIFY2(p.start({QStringLiteral("waiting"), folder.path(), QString::number(seed + quint32(run))}),
            qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
        QByteArray out;
        while (!out.contains("begun\n")) {
            QVERIFY2(p.waitForReadyRead(stepMs()), qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
            out += p.readAllStandardOutput();
        }
        // Another program takes the file and keeps it past every wait.
        auto other = std::make_unique<platform::Database>();
        QVERIFY2(other->open(file, rawKey_), qPrintable(where + other->lastError()));
        QVERIFY2(other->begin(), qPrintable(where + other->lastError()));
        p.write("locked\n");
        while (!out.contains("\ntyped ")) {
            QVERIFY2(p.waitForReadyRead(stepMs()), qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
            out += p.readAllStandardOutput();
        }
        const int delay = int(delays.bounded(0, 400));
        QThread::msleep(ulong(delay));
        QVERIFY2(p.state() == QProcess::Running,
            qPrintable(where + QStringLiteral(" ended before the kill: ") + p.readAllStandardError()));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(stepMs()));
        out += p.readAllStandardOutput();

        // What each row may hold: the last answer typed for it, or the one
        // being typed at the kill.
        std::map<qint64, QList<Cells>> acceptable;
        qint64 enteringRow = -1;
        Cells entering;
        for (const QByteArray& line : out.left(out.lastIndexOf('\n') + 1).split('\n')) {
            qint64 recno = 0;
            Cells cells;
            if (line.startsWith("entering ")) {
                QVERIFY2(parse(line, &recno, &cells), line.constData());
                enteringRow = recno;
                entering = cells;
            } else if (line.startsWith("typed ")) {
                QVERIFY2(parse(line, &recno, &cells), line.constData());
                acceptable[recno] = {cells};
                enteringRow = -1;
                ++typedSeen;
            }
        }
        if (enteringRow >= 0 && acceptable.count(enteringRow) != 0)
            acceptable[enteringRow] << entering;
        QVERIFY2(!acceptable.empty(), qPrintable(where));

        // None of it reached the database while the other program held it.
        platform::RecordSet rs;
        QVERIFY(other->select(QStringLiteral("select count(*) as n from Part1 where coalesce(Answer, '') <> '' "
                                             "or coalesce(Answ1, '') <> ''"),
            &rs));
        QCOMPARE(rs.integer(QStringLiteral("n")), qint64(0));
        QVERIFY(other->rollback());
        other.reset();

        QVERIFY2(p.start({QStringLiteral("resume"), folder.path(), QString::number(seed + quint32(run))}),
            qPrintable(where));
        QVERIFY2(p.waitForFinished(stepMs()), qPrintable(where));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
        std::map<qint64, Cells> shown;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            qint64 recno = 0;
            Cells cells;
            if (line.startsWith("shown ") && parse(line, &recno, &cells))
                shown[recno] = cells;
        }

        platform::Database db;
        QVERIFY2(db.open(file, rawKey_), qPrintable(where + db.lastError()));
        for (const auto& [recno, choices] : acceptable) {
            QVERIFY(db.select(QStringLiteral("select * from Part1 where RecNo = ?"), &rs, {recno}));
            QVERIFY2(!rs.eof(), qPrintable(where));
            const auto stored = [&rs](const Cells& c) {
                return std::all_of(
                    c.begin(), c.end(), [&rs](const auto& cv) { return rs.text(cv.first) == cv.second; });
            };
            // The window shows what it could of the answer: a response is not on it.
            const auto onScreen = [&](const Cells& c) {
                return std::all_of(shown[recno].begin(), shown[recno].end(), [&c](const auto& sv) {
                    return std::none_of(c.begin(), c.end(),
                        [&sv](const auto& cv) { return cv.first == sv.first && cv.second != sv.second; });
                });
            };
            const bool held = std::any_of(choices.begin(), choices.end(), [&](const Cells& c) { return stored(c); });
            const bool seen = shown.count(recno) != 0
                && std::any_of(choices.begin(), choices.end(), [&](const Cells& c) { return onScreen(c); });
            QVERIFY2(held && seen,
                qPrintable(QStringLiteral("%1, killed %2 ms after the first answer typed: row %3 typed %4, "
                                          "stored: %5, shown: %6")
                               .arg(where)
                               .arg(delay)
                               .arg(recno)
                               .arg(describe(choices.first()))
                               .arg(held ? "yes" : "no", seen ? "yes" : "no")));
        }
    }
    qInfo("%d answers typed under a lock before %d kills", typedSeen, kills.made());
}

void TestExamKill::clockSetBackBetweenRuns_data()
{
    QTest::addColumn<qint64>("closed"); // seconds the program was closed
    QTest::addColumn<qint64>("setBack"); // seconds the computer's clock was set back meanwhile
    QTest::addColumn<bool>("sameBoot");
    QTest::addColumn<bool>("ended");
    // Across a restart of the computer only its clock is left: a day back
    // ends the part, 100 s is taken.
    QTest::newRow("another boot, a day back") << qint64(0) << qint64(86400) << false << true;
    QTest::newRow("another boot, 100 s back") << qint64(0) << qint64(100) << false << false;
    // Within one boot the time closed counts whatever the clock did.
    QTest::newRow("same boot, closed 312 s, 290 s back") << qint64(312) << qint64(290) << true << false;
    QTest::newRow("same boot, closed 60 s, an hour ahead") << qint64(60) << qint64(-3600) << true << false;
    QTest::newRow("same boot, closed 30 s, a day back") << qint64(30) << qint64(86400) << true << true;
}

// Part 1 sat for a while on the part's clock, killed, the computer's clock
// set back (or moved ahead), the program started again and the part
// continued. Across a restart of the computer the time left is the time
// allowed less the time used, within the 15 s a kill may lose; within one
// boot the time the program was closed is used too, to the second.
void TestExamKill::clockSetBackBetweenRuns()
{
    QFETCH(qint64, closed);
    QFETCH(qint64, setBack);
    QFETCH(bool, sameBoot);
    QFETCH(bool, ended);
    const quint32 seed = killSeed("times used");
    QRandomGenerator draws(seed);
    constexpr qint64 kAllowed = 14400; // DfSSbb
    constexpr qint64 kBoot = 900; // the clock since boot as the first run starts
    LoopBudget kills;
    ForkedRuns p;
    for (int run = 1; kills.next(); ++run) {
        QTemporaryDir folder;
        QVERIFY(copyDatabase(template_.path(), folder.path()));
        const qint64 used = draws.bounded(20, 1500);
        const QString where = QStringLiteral("run %1 (seed %2), %3 s used").arg(run).arg(seed).arg(used);
        QString problem;

        QByteArray out = runUntil(p,
            {QStringLiteral("clock"), folder.path(), QStringLiteral("first"), QStringLiteral("0"),
                QString::number(used), QString::number(kBoot), QStringLiteral("boot-1")},
            {"ticked\n"}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
        QCOMPARE(timeLeft(out), double(kAllowed));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(stepMs()));

        // Started again with the computer's clock moved from where it stood.
        out = runUntil(p,
            {QStringLiteral("clock"), folder.path(), QStringLiteral("continue"),
                QString::number(used + closed - setBack), QStringLiteral("5"),
                QString::number(sameBoot ? kBoot + used + closed : 40),
                sameBoot ? QStringLiteral("boot-1") : QStringLiteral("boot-2")},
            {"ticked\n", "ended\n"}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
        const double left = timeLeft(out);
        if (sameBoot)
            QVERIFY2(left >= kAllowed - used - closed - 1 && left <= kAllowed - used - closed,
                qPrintable(where + QStringLiteral(": %1 s left").arg(left)));
        else
            QVERIFY2(left >= kAllowed - used && left <= kAllowed - used + 15,
                qPrintable(where + QStringLiteral(": %1 s left").arg(left)));
        QCOMPARE(out.contains("ended\n"), ended);
        if (ended) {
            QVERIFY(p.waitForFinished(stepMs()));
            QCOMPARE(p.exitCode(), 0);
        } else {
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(stepMs()));
        }

        // Ended for the altered clock: kept so, unmarked.
        platform::Database db;
        QVERIFY2(db.open(QDir(folder.path()).filePath(kDbName), rawKey_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY(db.select(QStringLiteral("select p.Marked, c.ClockAltered from ExamProgress p join ExamClock c"
                                         " on c.Part = p.Part where p.Part = 1"),
            &rs));
        QVERIFY2(!rs.eof(), qPrintable(where));
        QCOMPARE(rs.integer(QStringLiteral("Marked")), qint64(0));
        QCOMPARE(rs.integer(QStringLiteral("ClockAltered")), qint64(ended ? 1 : 0));
    }
}

// Part 1 killed and continued again and again within one boot, each run
// opening a fraction of a second into a second of the clock since boot: the
// time left as each run opens is the time allowed less the time that really
// passed since the first start, within 2 s after all the kills.
void TestExamKill::timeLeftAfterManyKills()
{
    constexpr double kAllowed = 14400; // DfSSbb
    constexpr double kFirstBoot = 900.25; // the clock since boot as the first run starts
    constexpr double kClosed = 3.4; // seconds from a kill to the next start
    // Two kinds: the first run, and a run that continues.
    LoopBudget kills;
    QTemporaryDir folder;
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    double boot = kFirstBoot;
    ForkedRuns p;
    for (int run = 1; kills.next(); ++run) {
        const int seconds = run == 1 ? 20 : 5; // the first run keeps its time twice
        const QString where = QStringLiteral("run %1, %2 s after the first start").arg(run).arg(boot - kFirstBoot);
        QString problem;
        const QByteArray out = runUntil(p,
            {QStringLiteral("clock"), folder.path(), run == 1 ? QStringLiteral("first") : QStringLiteral("continue"),
                QString::number(qint64(boot - kFirstBoot)), QString::number(seconds), QString::number(boot, 'f', 3),
                QStringLiteral("boot-1")},
            {"ticked\n", "ended\n"}, &problem);
        killChild(p);
        QVERIFY(p.waitForFinished(stepMs()));
        QVERIFY2(problem.isEmpty() && out.contains("ticked\n"), qPrintable(where + QStringLiteral(": ") + problem));
        const double left = timeLeft(out);
        const double passed = boot - kFirstBoot;
        QVERIFY2(std::abs(left - (kAllowed - passed)) <= 2,
            qPrintable(where + QStringLiteral(": %1 s left, %2 s used").arg(left).arg(kAllowed - left)));
        boot += seconds + kClosed;
    }
}

namespace {

// "answer <recno> <column>=<text>;..." lines of a child's output, by row.
std::map<qint64, QByteArray> answersIn(const QByteArray& out)
{
    std::map<qint64, QByteArray> rows;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 3 && parts[0] == "answer")
            rows[parts[1].toLongLong()] = parts[2];
    }
    return rows;
}

// What a row of Part1 holds that differs from the cells given; empty when
// it holds them all.
QString differs(platform::Database& db, qint64 recno, const QByteArray& cells)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select * from Part1 where RecNo = ?"), &rs, {recno}) || rs.eof())
        return QStringLiteral("row %1 not read: %2").arg(recno).arg(db.lastError());
    for (const QByteArray& cell : cells.split(';')) {
        const qsizetype eq = cell.indexOf('=');
        const QString column = QString::fromUtf8(cell.left(eq));
        if (rs.text(column) != QString::fromUtf8(cell.mid(eq + 1)))
            return QStringLiteral("row %1 holds %2=%3, not %4").arg(recno).arg(column, rs.text(column), cell);
    }
    return {};
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The exam file with its -wal and -shm files, byte for byte.
QList<QByteArray> examFiles(const QString& exam)
{
    return {bytesOf(exam), bytesOf(exam + QStringLiteral("-wal")), bytesOf(exam + QStringLiteral("-shm"))};
}

// The first of the answers (cells by row) the exam file does not hold;
// empty when it holds them all.
QString notHeld(const QString& exam, const QByteArray& key, const std::map<qint64, QByteArray>& answers)
{
    platform::Database db;
    if (!db.open(exam, key))
        return db.lastError();
    for (const auto& [recno, cells] : answers)
        if (const QString wrong = differs(db, recno, cells); !wrong.isEmpty())
            return wrong;
    return {};
}

// A folder of nobody's, as a candidate's desktop is theirs.
bool givenToNobody(const QString& path)
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

} // namespace

// A system-wide install in folder: the exam file is the installing
// account's (0644 in a 0755 folder), the candidate's desktop nobody's, and
// the installing account's program has begun Part 1 and answered 3
// questions, which it prints into answers. Empty, or what went wrong.
QString TestExamKill::installedAndBegun(
    const QString& folder, const QString& desktop, QProcess& owner, std::map<qint64, QByteArray>* answers)
{
    const QString exam = QDir(folder).filePath(kDbName);
    if (!copyDatabase(template_.path(), folder) || ::chmod(QFile::encodeName(exam).constData(), 0644) != 0
        || ::chmod(QFile::encodeName(folder).constData(), 0755) != 0 || !givenToNobody(desktop))
        return QStringLiteral("no install made");
    QString problem;
    const QByteArray out = runUntil(owner,
        {QStringLiteral("answer"), folder, QStringLiteral("7"),
            QStringLiteral("type=DfSSbb;part=1;st=4711;e1=E1;m=owner@example.org;web=no"), QStringLiteral("1"),
            QStringLiteral("3")},
        {"done\n"}, &problem);
    *answers = answersIn(out);
    if (!out.contains("done\n") || answers->size() != 3)
        return problem + QString::fromUtf8(out);
    return {};
}

void TestExamKill::installedFileOfAnotherAccount_data()
{
    QTest::addColumn<QString>("owner"); // the installing account's program on the installed file
    QTest::newRow("the owner's program runs") << "runs";
    QTest::newRow("the owner's program killed") << "killed";
    // A power cut can leave the -shm file stale; zeros stand for it.
    QTest::newRow("the owner's program killed, the -shm file stale") << "stale";
}

// A system-wide install: the exam file, and the files its write-ahead log
// keeps beside it, belong to the installing account. Whatever that
// account's program left there, another account reaches the location
// dialog, makes its own copy, sits, is killed and continues in it; the
// owner's exam is left as it was.
void TestExamKill::installedFileOfAnotherAccount()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    QFETCH(QString, owner);
    QTemporaryDir folder, desktop;
    const QString exam = folder.filePath(kDbName);
    QProcess owners, first, again;
    const auto ended = qScopeGuard([&] {
        for (QProcess* p : {&owners, &first, &again}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    std::map<qint64, QByteArray> ownersAnswers;
    QString problem = installedAndBegun(folder.path(), desktop.path(), owners, &ownersAnswers);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (owner != QLatin1String("runs")) {
        killChild(owners);
        QVERIFY(owners.waitForFinished(stepMs()));
    }
    const QString shm = exam + QStringLiteral("-shm");
    QVERIFY(QFileInfo::exists(exam + QStringLiteral("-wal")) && QFileInfo::exists(shm));
    if (owner == QLatin1String("stale")) {
        QFile f(shm);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.write(QByteArray(int(f.size()), '\0')) == f.size());
    }
    const QList<QByteArray> before = examFiles(exam);

    startAs(first, true);
    QByteArray out = runUntil(first,
        {QStringLiteral("away"), folder.path(), desktop.path(), QStringLiteral("11"), QStringLiteral("new"),
            QStringLiteral("3")},
        {"done\n", "refused"}, &problem);
    QVERIFY2(out.contains("location\n") && out.contains("done\n"), qPrintable(problem + QString::fromUtf8(out)));
    std::map<qint64, QByteArray> theirs = answersIn(out);
    QCOMPARE(theirs.size(), std::size_t(3));
    killChild(first);
    QVERIFY(first.waitForFinished(stepMs()));

    // The owner's file holds none of its exam: the run goes on in its copy
    // by itself, whatever the owner's exam there.
    startAs(again, true);
    out = runUntil(again,
        {QStringLiteral("away"), folder.path(), desktop.path(), QStringLiteral("11"), QStringLiteral("continue"),
            QStringLiteral("2")},
        {"done\n", "refused"}, &problem);
    QVERIFY2(!out.contains("location\n") && out.contains("done\n"), qPrintable(problem + QString::fromUtf8(out)));
    for (const auto& [recno, cells] : answersIn(out))
        theirs[recno] = cells;
    killChild(again);
    QVERIFY(again.waitForFinished(stepMs()));

    // Their copy holds what they answered in both runs.
    QTemporaryDir scratch;
    const QString left = scratchCopy(desktop.path(), scratch);
    QVERIFY(!left.isEmpty());
    const QString notInCopy = notHeld(left, rawKey_, theirs);
    QVERIFY2(notInCopy.isEmpty(), qPrintable(notInCopy));
    // Nothing of the owner's changed, and the owner's answers are all there.
    QVERIFY(examFiles(exam) == before);
    killChild(owners);
    QVERIFY(owners.state() == QProcess::NotRunning || owners.waitForFinished(stepMs()));
    const QString missing = notHeld(exam, rawKey_, ownersAnswers);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// The program killed while it makes the location copy: once the copy is
// made, inside its writing, and at random moments around it. The next start
// finds no copy there, or a whole one, and the exam goes on.
void TestExamKill::locationCopyKilled()
{
    if (!twoAccounts())
        QSKIP("the candidate's account needs the tests run as root, with a user nobody");
    const quint32 seed = killSeed("delays");
    QRandomGenerator delays(seed);
    LoopBudget kills;
    QTemporaryDir folder;
    const QString exam = folder.filePath(kDbName);
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    QStringList tables; // what every copy holds
    {
        // Weight, so that a copy takes long enough to be cut.
        platform::Database db;
        QVERIFY(db.open(exam, rawKey_));
        QVERIFY2(db.executeScript(QStringLiteral("create table Filler (b blob);"
                                                 "insert into Filler values (randomblob(8000000));")),
            qPrintable(db.lastError()));
        tables = tablesOf(db);
    }
    QVERIFY(tables.contains(QStringLiteral("Part1")) && tables.contains(QStringLiteral("Filler")));
    QCOMPARE(::chmod(QFile::encodeName(exam).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);

    qint64 copying = 0; // ms from "location" to "moved", measured on run 0
    int cut = 0;
    ForkedRuns p;
    startAs(p.server(), true);
    // Run 0 is killed once its copy is made and run 1 inside the copy's
    // writing, stopped there by the child, so neither hangs on the
    // machine's load; the others at random moments.
    for (int run = 0; kills.next(); ++run) {
        const QString where = QStringLiteral("run %1 (seed %2)").arg(run).arg(seed);
        QTemporaryDir desktop;
        QVERIFY(givenToNobody(desktop.path()));
        const QString copy = desktop.filePath(kDbName);
        const auto ended = qScopeGuard([&p] {
            killChild(p);
            p.waitForFinished(stepMs());
        });
        QString problem;
        QStringList args{QStringLiteral("away"), folder.path(), desktop.path(), QString::number(seed),
            QStringLiteral("new"), QStringLiteral("0")};
        if (run == 1)
            args << QStringLiteral("cut");
        QByteArray out = runUntil(p, args, {"location\n", "refused"}, &problem);
        QVERIFY2(out.contains("location\n"), qPrintable(where + problem + QString::fromUtf8(out)));
        QElapsedTimer since;
        since.start();
        QString killed;
        if (run <= 1) {
            const QByteArray awaited = run == 0 ? "moved\n" : "cut\n";
            while (!out.contains(awaited) && !out.contains("moved\n") && p.waitForReadyRead(stepMs()))
                out += p.readAllStandardOutput();
            if (run == 0)
                copying = since.elapsed();
            QVERIFY2(out.contains(awaited),
                qPrintable(where + QStringLiteral(": no \"%1\" in ").arg(QString::fromUtf8(awaited.trimmed()))
                    + QString::fromUtf8(out + p.readAllStandardError())));
            killed = run == 0 ? QStringLiteral(", killed once the copy was made: ")
                              : QStringLiteral(", killed inside the copy: ");
        } else {
            // A random moment around the copy; where a loaded machine makes
            // the copy slow, within its first five seconds: runs 0 and 1 stand
            // for its end, and the function does not lengthen with the load.
            const qint64 delay = delays.bounded(qint64(0), std::min<qint64>(copying + copying / 5, 5000) + 1);
            QThread::msleep(ulong(std::max<qint64>(0, delay - since.elapsed())));
            killed = QStringLiteral(", killed %1 ms in: ").arg(delay);
        }
        killChild(p);
        QVERIFY(p.waitForFinished(stepMs()));
        if (QFileInfo::exists(copy + QStringLiteral("-copying")))
            ++cut;
        QVERIFY2(run != 0 || QFileInfo::exists(copy), qPrintable(where + killed + QStringLiteral("no copy")));
        if (QFileInfo::exists(copy)) {
            QTemporaryDir scratch;
            const QString left = scratchCopy(desktop.path(), scratch);
            QVERIFY2(!left.isEmpty(), qPrintable(where));
            platform::Database whole;
            QVERIFY2(whole.open(left, rawKey_) && whole.quickCheck(), qPrintable(where + killed + whole.lastError()));
            const QStringList held = tablesOf(whole);
            for (const QString& table : tables)
                QVERIFY2(held.contains(table),
                    qPrintable(where + killed + QStringLiteral("the copy holds the tables ") + held.join(u' ')));
        }

        out = runUntil(p,
            {QStringLiteral("away"), folder.path(), desktop.path(), QString::number(seed), QStringLiteral("new"),
                QStringLiteral("1")},
            {"done\n", "refused"}, &problem);
        QVERIFY2(out.contains("done\n"), qPrintable(where + killed + problem + QString::fromUtf8(out)));
        QVERIFY2(!QFileInfo::exists(copy + QStringLiteral("-copying")), qPrintable(where));
        killChild(p);
        QVERIFY(p.waitForFinished(stepMs()));
        // Each run's desktop is a new one: a candidate of its own.
        forgetRecords(true);
    }
    qInfo("%d of %d kills cut the copy (it takes about %lld ms)", cut, kills.made(), copying);
    // The kill inside the copy's writing cuts it, whatever the machine's load.
    QVERIFY(cut > 0);
}

// A shared install: the installing account began Part 1 in the exam file
// and answered. Another account's copy holds none of it, not even in its
// free pages: that account's Part 1 code asks nothing, and its new exam has
// the whole time. The owner's file is left as it was.
void TestExamKill::locationCopyOfAnotherAccountsExam()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    constexpr double kAllowed = 14400; // DfSSbb
    const QByteArray kMark = "Owners-marked-answer";
    const QByteArray kEarlier = "Owners-earlier-answer";
    QTemporaryDir folder, desktop;
    const QString exam = folder.filePath(kDbName);
    const QString copy = desktop.filePath(kDbName);
    QProcess owners, theirs;
    const auto ended = qScopeGuard([&] {
        for (QProcess* p : {&owners, &theirs}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    std::map<qint64, QByteArray> ownersAnswers;
    QString problem = installedAndBegun(folder.path(), desktop.path(), owners, &ownersAnswers);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        // One answer made unmistakable, with an earlier, longer one left in
        // the file's free pages (as a build that does not wipe what it
        // replaces leaves it), and an hour and a half of the part used.
        platform::Database db;
        QVERIFY2(db.open(exam, rawKey_), qPrintable(db.lastError()));
        const qint64 recno = ownersAnswers.begin()->first;
        const platform::SqlParams earlier{QString::fromLatin1(kEarlier + ' ').repeated(200), recno};
        QVERIFY(db.execute(QStringLiteral("PRAGMA secure_delete=OFF")));
        QVERIFY2(db.execute(QStringLiteral("update Part1 set Answer = ? where RecNo = ?"), earlier)
                && db.execute(
                    QStringLiteral("update Part1 set Answer = ? where RecNo = ?"), {QString::fromLatin1(kMark), recno})
                && db.execute(QStringLiteral("update ExamClock set TimeUsed = 5400 where Part = 1")),
            qPrintable(db.lastError()));
        ownersAnswers[recno] = "Answer=" + kMark;
    }
    killChild(owners);
    QVERIFY(owners.waitForFinished(stepMs()));
    QVERIFY(QFileInfo::exists(exam + QStringLiteral("-wal")));
    const QList<QByteArray> before = examFiles(exam);

    startAs(theirs, true);
    QByteArray out = runUntil(theirs,
        {QStringLiteral("away"), folder.path(), desktop.path(), QStringLiteral("11"), QStringLiteral("fresh"),
            QStringLiteral("2")},
        {"moved\n", "refused"}, &problem);
    QVERIFY2(out.contains("moved\n"), qPrintable(problem + QString::fromUtf8(out)));
    // The copy as made, every byte as anyone with the key reads it.
    const QByteArray plain = sqlcipherfile::plainPages(bytesOf(copy), key_);
    QVERIFY(sqlcipherfile::headerSound(plain));
    QVERIFY(plain.contains("CREATE TABLE Part1"));
    QVERIFY(!plain.contains(kMark));
    QVERIFY(!plain.contains(kEarlier));
    theirs.write("go\n");
    while (!out.contains("done\n") && theirs.waitForReadyRead(stepMs()))
        out += theirs.readAllStandardOutput();
    QVERIFY2(out.contains("done\n"), qPrintable(QString::fromUtf8(out + theirs.readAllStandardError())));
    const double left = timeLeft(out);
    QVERIFY2(left > kAllowed - 5 && left <= kAllowed, qPrintable(QStringLiteral("%1 s left").arg(left)));
    QCOMPARE(answersIn(out).size(), std::size_t(2));
    killChild(theirs);
    QVERIFY(theirs.waitForFinished(stepMs()));

    // Nothing of the owner's changed, and the owner's answers are all there.
    QVERIFY(examFiles(exam) == before);
    const QString missing = notHeld(exam, rawKey_, ownersAnswers);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestExamKill::twoAccountsSitAFileBothMayWrite_data()
{
    QTest::addColumn<bool>(
        "groupOfBoth"); // a folder of a group holding both (0775, the file 0664), or root's (0755, 0666)
    QTest::addColumn<bool>("nobodyFirst");
    QTest::addColumn<QString>("log"); // a killed run's log left beside the file: "root's", "nobody's" or none
    QTest::newRow("root's folder, root first") << false << false << "";
    QTest::newRow("root's folder, nobody first") << false << true << "";
    QTest::newRow("a folder of a group holding both, root first") << true << false << "";
    QTest::newRow("a folder of a group holding both, nobody first") << true << true << "";
    QTest::newRow("root's folder, root's killed run's log beside the file") << false << true << "root's";
    QTest::newRow("a folder of a group holding both, nobody's log beside the file") << true << false << "nobody's";
}

// Root's exam file, which both accounts may write: neither writes it where
// it lies, as the other could write the exam too; each sits in a copy of
// its own, and nobody's holds none of root's exam. Both sit at once,
// whichever starts first; neither is refused, and a killed run's log of
// either account beside the file (root's from a run before the file was
// opened to others) locks nobody out.
void TestExamKill::twoAccountsSitAFileBothMayWrite()
{
    if (!twoAccounts())
        QSKIP("two accounts need the tests run as root, with a user nobody");
    QFETCH(bool, groupOfBoth);
    QFETCH(bool, nobodyFirst);
    QFETCH(QString, log);
    QTemporaryDir folder, rootsDesktop, nobodysDesktop;
    QVERIFY(givenToNobody(nobodysDesktop.path()));
    const QString exam = folder.filePath(kDbName);
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    const QByteArray examName = QFile::encodeName(exam);
    const QByteArray folderName = QFile::encodeName(folder.path());
    const gid_t group = groupOfBoth ? ::getpwnam("nobody")->pw_gid : 0;
    QCOMPARE(::chown(examName.constData(), 0, group), 0);
    QCOMPARE(::chown(folderName.constData(), 0, group), 0);
    QCOMPARE(::chmod(examName.constData(), log == QLatin1String("root's") ? 0644 : groupOfBoth ? 0664 : 0666), 0);
    QCOMPARE(::chmod(folderName.constData(), groupOfBoth ? 0775 : 0755), 0);

    QProcess roots, nobodys;
    const auto ended = qScopeGuard([&roots, &nobodys] {
        for (QProcess* p : {&roots, &nobodys}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    QString problem;
    // Each sits Part 1 of a new exam, answering three questions.
    const auto sits = [&](QProcess& p, bool nobody, const QString& desktop, const QString& seed) {
        startAs(p, nobody);
        return runUntil(p,
            {QStringLiteral("away"), folder.path(), desktop, seed, QStringLiteral("new"), QStringLiteral("3")},
            {"done\n", "refused"}, &problem);
    };
    if (log == QLatin1String("root's")) {
        QProcess killed;
        const QByteArray out = sits(killed, false, rootsDesktop.path(), QStringLiteral("5"));
        QVERIFY2(out.contains("done\n"), qPrintable(problem + QString::fromUtf8(out)));
        killChild(killed);
        QVERIFY(killed.waitForFinished(stepMs()));
        QVERIFY(QFileInfo(exam + QStringLiteral("-wal")).size() > 0);
        QCOMPARE(::chmod(examName.constData(), groupOfBoth ? 0664 : 0666), 0);
    } else if (log == QLatin1String("nobody's")) {
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile f(exam + suffix);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(32768, 'x')), qint64(32768));
            f.close();
            QVERIFY(givenToNobody(f.fileName()));
        }
    }
    const QList<QByteArray> before = examFiles(exam);

    QByteArray rootsOut, nobodysOut;
    for (const bool nobody : {nobodyFirst, !nobodyFirst}) {
        QByteArray& out = nobody ? nobodysOut : rootsOut;
        out = sits(nobody ? nobodys : roots, nobody, nobody ? nobodysDesktop.path() : rootsDesktop.path(),
            nobody ? QStringLiteral("11") : QStringLiteral("7"));
        QVERIFY2(out.contains("done\n") && !out.contains("refused"), qPrintable(problem + QString::fromUtf8(out)));
    }
    QCOMPARE(roots.state(), QProcess::Running);
    QCOMPARE(nobodys.state(), QProcess::Running);
    // Both reached the location window.
    QVERIFY(nobodysOut.contains("location\n"));
    QVERIFY(rootsOut.contains("location\n"));
    for (QProcess* p : {&roots, &nobodys}) {
        killChild(*p);
        QVERIFY(p->waitForFinished(stepMs()));
    }
    // Each one's answers where it sat, and nobody's never in root's file.
    QTemporaryDir scratch, rootsScratch;
    const QString nobodysCopy = scratchCopy(nobodysDesktop.path(), scratch);
    const QString notInCopy = notHeld(nobodysCopy, rawKey_, answersIn(nobodysOut));
    QVERIFY2(notInCopy.isEmpty(), qPrintable(notInCopy));
    const QString rootsFile = scratchCopy(rootsDesktop.path(), rootsScratch);
    const QString notInRoots = notHeld(rootsFile, rawKey_, answersIn(rootsOut));
    QVERIFY2(notInRoots.isEmpty(), qPrintable(notInRoots));
    QVERIFY(examFiles(exam) == before);
    // Nothing of nobody's beside root's file but what was left there.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
             QStringLiteral(".lock"), QStringLiteral("-waiting")}) {
        const QFileInfo beside(exam + suffix);
        QVERIFY2(!beside.exists() || beside.ownerId() == 0 || log == QLatin1String("nobody's"), qPrintable(suffix));
    }
}

void TestExamKill::twoProgramsOfOneCandidate_data()
{
    QTest::addColumn<bool>("firstMoved"); // the first has gone on in its copy, or waits in the location window
    QTest::newRow("the second started while the first waits in the location window") << false;
    QTest::newRow("the second started once the first sits in its copy") << true;
}

// A shared install (a folder every account may write, root's file all may
// write): no lock is taken beside the file, yet a candidate's second
// program (a double launch) is refused before it makes or opens any copy,
// whichever file the first goes on in.
void TestExamKill::twoProgramsOfOneCandidate()
{
    QFETCH(bool, firstMoved);
    QTemporaryDir folder, desktop, otherDesktop;
    const QString exam = folder.filePath(kDbName);
    QVERIFY(copyDatabase(template_.path(), folder.path()));
    QCOMPARE(::chmod(QFile::encodeName(exam).constData(), 0666), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);

    QProcess first, second;
    const auto ended = qScopeGuard([&first, &second] {
        for (QProcess* p : {&first, &second}) {
            killChild(*p);
            p->waitForFinished(stepMs());
        }
    });
    QString problem;
    startAs(first, false);
    const QByteArray out = firstMoved
        ? runUntil(first, {QStringLiteral("move"), folder.path(), desktop.path()}, {"running\n", "refused"}, &problem)
        : runUntil(
            first, {QStringLiteral("busymove"), folder.path(), desktop.path()}, {"choosing\n", "refused"}, &problem);
    QVERIFY2(out.contains(firstMoved ? "running\n" : "choosing\n"), qPrintable(problem + QString::fromUtf8(out)));
    QCOMPARE(QFileInfo::exists(desktop.filePath(kDbName)), firstMoved);

    startAs(second, false);
    int rc = -1;
    const QByteArray next
        = runToEnd(second, {QStringLiteral("move"), folder.path(), otherDesktop.path()}, &rc, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(next, kRefused);
    QCOMPARE(rc, 4);
    QVERIFY(QDir(otherDesktop.path()).isEmpty());
    QCOMPARE(QFileInfo::exists(desktop.filePath(kDbName)), firstMoved);
    // Nothing beside the shared file.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".lock")})
        QVERIFY2(!QFileInfo::exists(exam + suffix), qPrintable(suffix));
}

QTEST_GUILESS_MAIN(TestExamKill)
#include "tst_examkill.moc"
