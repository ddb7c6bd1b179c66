// The program on the test platform, for the end-to-end tests to kill.
//
//   examkill_child build <folder>
//       builds a DfSSbb exam into the database in <folder>
//   examkill_child sit <folder> <seed> <how>
//       sits a part of that exam and answers its questions round after round
//       until it is killed; how is "return" (the return for Part 2), "first"
//       (a new exam built, then its Part 1) or "continue" (the code over a
//       Part 1 left unfinished, continued; the answers read back are checked
//       against the database first)
//   examkill_child clock <folder> <how> <wall> <seconds> <boot> <bootid>
//       with the computer's clock <wall> seconds off the fake clock's start
//       and the clock since boot at <boot> seconds (to the millisecond) of
//       the boot <bootid>, begins Part 1 ("first": of a new exam) or
//       continues it ("continue"), prints "left <seconds>" (the time left as
//       the part opens, to the millisecond), then lets <seconds> of exam
//       time pass a tick a second and
//       prints "ticked", or "ended" when the clock check ends the part, and
//       waits to be killed
//   examkill_child answer <folder> <seed> <code> <part> <count>
//       enters the exam code, begins the part, answers its first <count>
//       questions (right and wrong in turn), prints "done" and waits to be
//       killed
//   examkill_child waiting <folder> <seed>
//       begins Part 1 of a new exam, prints "begun", waits for the line
//       "locked" on its input (another program then holds the database), and
//       answers question after question, each refused, until it is killed;
//       after each answer's recording has returned it prints
//       "typed <recno> <column>=<text>;..."
//   examkill_child resume <folder> <seed>
//       continues the Part 1 left unfinished (the answers read back are
//       checked against the database first), prints "begun", then for each
//       question in turn "shown <recno> <column>=<text>;..." with what the
//       window shows before moving on, and "done"
//   examkill_child away <folder> <desktop> <seed> <how> <count>
//       a candidate whose run moves away from the program's folder: prints
//       "location" when the database-location dialog is offered (the desktop
//       <desktop> then chosen) and "moved" once its choice is made; then the
//       code for Part 1 ("new": a new exam, also over one begun; "continue":
//       the part left unfinished, continued and its answers read back as in
//       "resume"; "fresh": a new exam where nothing may be asked first, the
//       program waiting after "moved" for the line "go" on its input and
//       printing "left <seconds>" as in "clock" once the part opens),
//       the part begun, its first <count> questions answered as in "sit"
//       (each the other way from the run before), "done", and waits to be
//       killed
//   examkill_child away <folder> <desktop> <seed> <how> <count> cut
//       as away, but the first write a megabyte or more into a database
//       file on <desktop> (the location copy as it is made) prints "cut"
//       and waits to be killed
//   examkill_child start <folder>
//       starts and prints "running" (the exam file's lock taken), then ends
//   examkill_child hold <folder> [detached]
//       starts and prints "running" (the exam file's lock taken), and
//       waits to be killed; with "detached" it first starts a program that
//       outlives it (as the results page starts a browser) and prints
//       "started <that program's pid>"
//   examkill_child check <folder>
//       prints "checking", then runs the system check again and again until
//       it is killed
//   examkill_child move <folder> <desktop>
//       runs the system check; where the database cannot be written, the
//       candidate chooses the desktop <desktop> in the database-location
//       dialog and the check runs again on the copy there; prints "running"
//       and waits to be killed
//   examkill_child lockfile <file>
//       no exam program: opens <file> for reading only and locks it, prints
//       "holds" and waits to be killed, or "cannot" and ends
//   examkill_child busymove <folder> <desktop>
//       as move, but the database-location dialog prints "choosing" and
//       waits for the line "locked" on its input (another program then holds
//       the database) before the candidate chooses the desktop <desktop>;
//       then prints "stays" and the messages shown, and waits to be killed
//
//   examkill_child serve
//       runs no program itself: reads runs from its input, one a line (the
//       arguments of one of the modes above, separated by tabs), and runs
//       each in a process forked from it as it enters main, so that a run
//       does not load the program's libraries again. Each run prints
//       "\x1d<its pid>" and a line end first; once it has ended, the server
//       prints "\x1e" and "exit <code>" or "signal <number>" and a line end,
//       and only then reads the next run, so that the run's pid stays its
//       own until then.
//
// VLQ_CHILD_DATA names the account's data folder (the lock of its exam
// and the record of where it last went on), VLQ_CHILD_HOME the account's
// own home, where it keeps them when it may not in the home it is given;
// by default each one of the run's own. VLQ_CHILD_KEY names the key the run opens and makes the exam files
// with, in place of the shipped one.
//
// Every mode but lockfile first takes the exam file's lock as the program
// does; when another running program holds it (also the copy's, when the
// database-location dialog moves the run there), the child prints "refused"
// and the messages shown, and exits with 4.
//
// While answering it prints "begun" when the part is on screen, then one line
// "answer <recno> <column>=<text>;..." right after each answer's recording
// has returned without a database error (in the answer mode followed by the
// mark the answer earns), each after a line "entering ..." with the same
// answer (without the experiment's response) just before it is recorded.

#include "RoadSupport.h"
#include "app/AccountFiles.h"
#include "app/DBLocation.h"
#include "app/ExamProgress.h"
#include "app/SingleRun.h"
#include "platform/testing/FromBinary.h"
#include "scoring/PartScoring.h"
#include "session/ExamTimer.h"

#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace road;
using platform::testing::Installed;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "examkill_child: %s\n", qPrintable(why));
    return 2;
}

const QString kCode = QStringLiteral("type=DfSSbb;part=%1;st=4711;e1=E1;m=cand@example.org;web=no");

// The system check and the code; a part left unfinished is continued.
bool check(platform::testing::TestPlatform& platform, const QString& code, bool continuing)
{
    wnd_start* w = wnd_start::instance();
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    if (!w->gp_ExamCode->isEnabled())
        return false;
    const qsizetype asked = platform.dialogs.questions.size();
    if (continuing)
        platform.dialogs.queue(platform::DialogAnswer::Action);
    w->tf_ExamCode->setText(code);
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    if (platform.dialogs.questions.size() != asked + (continuing ? 1 : 0))
        return false;
    return !w->gp_ExamCode->isEnabled() && platform.dialogs.messages.last() == QLatin1String("System check OK");
}

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Bounded, so a kill that never comes cannot leave the child running; long
// enough that a test on a loaded machine still finds it running.
int waitToBeKilled()
{
    for (int waited = 0; waited < 6000; ++waited)
        QThread::msleep(100);
    return 3;
}

// Stops the location copy while it is written: the first write a megabyte
// or more into a database file in the folder says "cut" and waits to be
// killed, so that kill falls inside the copy whatever the machine's load.
// Installed for the rest of the process: connections still open at its exit
// close through it.
class CutCopy {
public:
    static void install(const QString& folder)
    {
        real_ = sqlite3_vfs_find(nullptr);
        // The database layer may name the folder as given or resolved.
        prefixes_ = {QFile::encodeName(folder) + '/', QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/'};
        vfs_ = *real_;
        vfs_.zName = "vlq-test-cut-copy";
        vfs_.xOpen = &CutCopy::open;
        sqlite3_vfs_register(&vfs_, 1);
    }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = real_->xOpen(real_, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods && name && (flags & SQLITE_OPEN_MAIN_DB)
            && std::any_of(prefixes_.begin(), prefixes_.end(),
                [name](const QByteArray& p) { return QByteArray(name).startsWith(p); })) {
            realMethods_ = file->pMethods;
            methods_ = *file->pMethods;
            methods_.xWrite = &CutCopy::write;
            file->pMethods = &methods_;
        }
        return rc;
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        if (offset >= (1 << 20)) {
            say("cut\n");
            waitToBeKilled();
            return SQLITE_IOERR_WRITE;
        }
        return realMethods_->xWrite(file, data, amount, offset);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline const sqlite3_io_methods* realMethods_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    static inline QList<QByteArray> prefixes_;
    static inline sqlite3_vfs vfs_{};
};

// Begins the part and prints "begun"; the rows in the order shown.
bool begin(platform::testing::TestPlatform& platform, const QByteArray& key, int part, bool continued, QList<Row>* rows,
    QString* problem)
{
    const QString table = part == 1 ? QStringLiteral("Part1") : QStringLiteral("Part2");
    auto db = inspect(App.cnnStr, key);
    *rows = readRows(*db, table);
    wnd_start* start = wnd_start::instance();
    QTest::mouseClick(part == 1 ? start->pb_Part1 : start->pb_Part2, Qt::LeftButton);
    wndDOEmain* w = wndDOEmain::existing();
    if (!w || qint64(w->RecNoMax) != qint64(rows->size()) || rows->isEmpty()) {
        *problem = QStringLiteral("the part did not begin: ") + platform.dialogs.shown.join(QLatin1Char('|'));
        return false;
    }
    if (continued) {
        *problem = readBackProblem(*db, table, *rows);
        if (!problem->isEmpty())
            return false;
    }
    say("begun\n");
    return true;
}

// Answers the question on screen and moves on; prints what was recorded.
int answerOne(platform::testing::TestPlatform& platform, const Row& r, bool right, int part, int variant, bool withMark)
{
    wndDOEmain* w = wndDOEmain::existing();
    QString problem;
    Entered e = enter(w, r, right, part, variant, &problem);
    if (!problem.isEmpty())
        return fail(problem);
    // Killed between the commit and the report below, the database holds
    // this answer in place of the one reported before it.
    std::printf("entering %lld %s\n", r.recno, qPrintable(e.describe()));
    std::fflush(stdout);
    const qint64 at = App.RecNo;
    const qsizetype messages = platform.dialogs.messages.size();
    QTest::mouseClick(w->btnNext, Qt::LeftButton);
    // Recording shows "DB Error: " whenever it does not succeed.
    if (platform.dialogs.messages.size() != messages)
        return fail(QStringLiteral("recording failed: ") + platform.dialogs.messages.last());
    if (sameType(r.type, "DOE2"))
        e.cells << std::pair{QStringLiteral("Answer"), App.AnswerArray[std::size_t(at)][7]};
    if (withMark)
        std::printf("answer %lld %s %d\n", r.recno, qPrintable(e.describe()), e.mark);
    else
        std::printf("answer %lld %s\n", r.recno, qPrintable(e.describe()));
    std::fflush(stdout);
    return 0;
}

int sit(platform::testing::TestPlatform& platform, const QByteArray& key, const QString& how)
{
    const int part = how == QLatin1String("return") ? 2 : 1;
    const bool continuing = how == QLatin1String("continue");
    startProgram(key);
    if (!check(platform, kCode.arg(part), continuing))
        return fail(QStringLiteral("no part to sit: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, part, continuing, &rows, &problem))
        return fail(problem);

    // Bounded, so a kill that never comes cannot leave the child running.
    for (int round = 0; round < 500; ++round) {
        for (int i = 0; i < rows.size(); ++i) {
            if (App.RS_Q.integer(QStringLiteral("RecNo")) != rows[i].recno)
                return fail(QStringLiteral("question %1 is not row %2").arg(i + 1).arg(rows[i].recno));
            if (const int rc = answerOne(platform, rows[i], (i + round) % 2 == 0, part, round, false))
                return rc;
        }
    }
    return 3;
}

int answer(platform::testing::TestPlatform& platform, const QByteArray& key, const QString& code, int part, int count)
{
    startProgram(key);
    if (!check(platform, code, false))
        return fail(QStringLiteral("no part to sit: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, part, false, &rows, &problem))
        return fail(problem);
    for (int i = 0; i < count && i < rows.size(); ++i)
        if (const int rc = answerOne(platform, rows[i], i % 2 == 0, part, 0, true))
            return rc;
    say("done\n");
    return waitToBeKilled();
}

int waiting(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    if (!check(platform, kCode.arg(1), false))
        return fail(QStringLiteral("no part to sit: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, 1, false, &rows, &problem))
        return fail(problem);
    // Each refusal comes after a short wait, so many answers wait before the kill.
    App.db_Q->setBusyTimeout(50);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin) || QByteArray(line) != "locked\n")
        return fail(QStringLiteral("the database was not locked"));
    for (int round = 0; round < 500; ++round) {
        for (int i = 0; i < rows.size(); ++i) {
            wndDOEmain* w = wndDOEmain::existing();
            Entered e = enter(w, rows[i], (i + round) % 2 == 0, 1, round, &problem);
            if (!problem.isEmpty())
                return fail(problem);
            std::printf("entering %lld %s\n", rows[i].recno, qPrintable(e.describe()));
            std::fflush(stdout);
            const qint64 at = App.RecNo;
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            if (sameType(rows[i].type, "DOE2"))
                e.cells << std::pair{QStringLiteral("Answer"), App.AnswerArray[std::size_t(at)][7]};
            std::printf("typed %lld %s\n", rows[i].recno, qPrintable(e.describe()));
            std::fflush(stdout);
        }
    }
    return 3;
}

// The system check, round after round, until killed.
int checkAgain(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    say("checking\n");
    wnd_start* w = wnd_start::instance();
    for (int round = 0; round < 5000; ++round) {
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        if (platform.dialogs.messages.isEmpty() || platform.dialogs.messages.last() != QLatin1String("System check OK"))
            return fail(QStringLiteral("the check failed: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    }
    return 3;
}

int resume(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    if (!check(platform, kCode.arg(1), true))
        return fail(QStringLiteral("no part to continue: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, 1, true, &rows, &problem))
        return fail(problem);
    for (const Row& r : rows) {
        wndDOEmain* w = wndDOEmain::existing();
        if (App.RS_Q.integer(QStringLiteral("RecNo")) != r.recno)
            return fail(QStringLiteral("question of row %1 is not on screen").arg(r.recno));
        std::printf("shown %lld %s\n", r.recno, qPrintable(Entered{shown(w, r)}.describe()));
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
    }
    say("done\n");
    return 0;
}

int clockRun(platform::testing::TestPlatform& platform, const QByteArray& key, const QString& how, qint64 wall,
    int seconds, double boot, const QString& bootId)
{
    const bool continuing = how == QLatin1String("continue");
    platform.clock.offset = wall;
    platform.clock.boot = std::llround(boot * 1000);
    platform.clock.bootIdText = bootId;
    startProgram(key);
    if (!check(platform, kCode.arg(1), continuing))
        return fail(QStringLiteral("no part to sit: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, 1, continuing, &rows, &problem))
        return fail(problem);
    const double left = double(ExamTimerRules::timeAllowed(App.Exam_Type)) - ExamProgress::timeUsed();
    std::printf("left %.3f\n", left);
    std::fflush(stdout);
    wndDOEmain* w = wndDOEmain::existing();
    for (int s = 0; s < seconds; ++s) {
        platform.clock.advance(1);
        w->ktTimer_Action();
        if (App.Cheated) {
            say("ended\n");
            return 0;
        }
    }
    say("ticked\n");
    return waitToBeKilled();
}

int hold(bool detached)
{
    if (detached) {
        QProcess other;
        other.setProgram(QStringLiteral("sleep"));
        other.setArguments({QStringLiteral("600")});
        other.setStandardInputFile(QProcess::nullDevice());
        other.setStandardOutputFile(QProcess::nullDevice());
        other.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!other.startDetached(&pid))
            return fail(QStringLiteral("no program started"));
        std::printf("started %lld\n", pid);
    }
    say("running\n");
    return waitToBeKilled();
}

// The candidate's choice in the database-location dialog: the desktop.
class ChoosingShell : public RoadShell {
public:
    void showDBlocation(DBLocation::Offer offer) override
    {
        if (tell)
            say("location\n");
        if (slow) {
            // The candidate takes a while in the dialog.
            say("choosing\n");
            char line[64] = {};
            if (!std::fgets(line, sizeof line, stdin) || QByteArray(line) != "locked\n")
                return;
        }
        DBLocation::useTarget(DBLocation::kDesktop, offer);
        if (tell)
            say("moved\n");
        if (held) {
            // The copy is looked at as it was made, before the run writes to it.
            char line[64] = {};
            if (!std::fgets(line, sizeof line, stdin) || QByteArray(line) != "go\n")
                return;
        }
    }
    bool tell = false; // says "location" and "moved"
    bool slow = false; // says "choosing" and waits for "locked"
    bool held = false; // waits for "go" once the choice is made
};

int refused(const platform::testing::TestPlatform& platform)
{
    std::printf("refused %s\n", qPrintable(platform.dialogs.shown.join(QLatin1Char('|'))));
    std::fflush(stdout);
    return 4;
}

int move(platform::testing::TestPlatform& platform, const QByteArray& key, const ChoosingShell& windows)
{
    startProgram(key);
    wnd_start* w = wnd_start::instance();
    for (int check = 0; check < 2; ++check) {
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        if (!windows.ended.isEmpty())
            return refused(platform);
        if (!platform.dialogs.messages.isEmpty()
            && platform.dialogs.messages.last() == QLatin1String("System check OK"))
            return hold(false);
    }
    return fail(QStringLiteral("the check failed: ") + platform.dialogs.shown.join(QLatin1Char('|')));
}

int away(platform::testing::TestPlatform& platform, const QByteArray& key, ChoosingShell& windows, const QString& how,
    int count)
{
    const bool continuing = how == QLatin1String("continue");
    const bool fresh = how == QLatin1String("fresh");
    windows.tell = true;
    windows.held = fresh;
    startProgram(key);
    // The check that offers the copy, then the check on the copy.
    wnd_start* w = wnd_start::instance();
    for (int check = 0; check < 2 && !w->gp_ExamCode->isEnabled(); ++check) {
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        if (!windows.ended.isEmpty())
            return refused(platform);
    }
    // The program ends where the quit was asked for.
    if (!w->gp_ExamCode->isEnabled() || !platform.desktop.quitRequests.isEmpty())
        return fail(QStringLiteral("the check failed: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    // An exam this account began in an earlier run, on its copy, is asked about.
    const qsizetype asked = platform.dialogs.questions.size();
    platform.dialogs.queue(continuing ? platform::DialogAnswer::Action : platform::DialogAnswer::Alternate);
    w->tf_ExamCode->setText(kCode.arg(1));
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    const qsizetype questions = platform.dialogs.questions.size() - asked;
    platform.dialogs.answers.clear();
    const bool asExpected = continuing ? questions == 1 : fresh ? questions == 0 : questions <= 1;
    if (!asExpected || w->gp_ExamCode->isEnabled())
        return fail(QStringLiteral("no part to sit: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    QString problem;
    if (!begin(platform, key, 1, continuing, &rows, &problem))
        return fail(problem);
    if (fresh) {
        std::printf("left %.3f\n", double(ExamTimerRules::timeAllowed(App.Exam_Type)) - ExamProgress::timeUsed());
        std::fflush(stdout);
    }
    for (int i = 0; i < count && i < rows.size(); ++i)
        if (const int rc
            = answerOne(platform, rows[i], (i + (continuing ? 1 : 0)) % 2 == 0, 1, continuing ? 1 : 0, false))
            return rc;
    say("done\n");
    return waitToBeKilled();
}

// Another account's process that locks a file it may only read.
int lockFile(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        say("cannot\n");
        return 0;
    }
    say("holds\n");
    return waitToBeKilled();
}

int busyMove(platform::testing::TestPlatform& platform, const QByteArray& key, ChoosingShell& windows)
{
    windows.slow = true;
    startProgram(key);
    QTest::mouseClick(wnd_start::instance()->PushButton1, Qt::LeftButton);
    if (!windows.ended.isEmpty())
        return refused(platform);
    std::printf("stays %s\n", qPrintable(platform.dialogs.shown.join(QLatin1Char('|'))));
    std::fflush(stdout);
    return waitToBeKilled();
}

int build(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    if (!check(platform, kCode.arg(1), false))
        return fail(QStringLiteral("no exam built: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    return 0;
}

// Serves runs until its input ends (see "serve" above). Returns only in a
// run's process, with argc and argv those of the run.
void serve(int& argc, char**& argv)
{
    static std::vector<QByteArray> fields;
    static std::vector<char*> runArgv;
    pid_t ended = 0;
    for (;;) {
        // Read a byte at a time: what follows the line is the run's input.
        QByteArray line;
        char c = 0;
        ssize_t got = 0;
        while ((got = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n')
            line += c;
        if (ended > 0)
            ::waitpid(ended, nullptr, 0);
        if (got != 1)
            ::_exit(0);
        const pid_t run = ::fork();
        if (run == 0) {
            fields = {QByteArray(argv[0])};
            for (const QByteArray& field : line.split('\t'))
                fields.push_back(field);
            for (QByteArray& field : fields)
                runArgv.push_back(field.data());
            runArgv.push_back(nullptr);
            argc = int(fields.size());
            argv = runArgv.data();
            std::printf("\x1d%d\n", int(::getpid()));
            std::fflush(stdout);
            return;
        }
        if (run < 0) {
            std::printf("\x1enot forked\n");
            std::fflush(stdout);
            continue;
        }
        // Left unreaped, so no other process takes its pid before the next run.
        siginfo_t how = {};
        while (::waitid(P_PID, id_t(run), &how, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
        ended = run;
        std::printf("\x1e%s %d\n", how.si_code == CLD_EXITED ? "exit" : "signal", how.si_status);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0)
        serve(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: examkill_child <mode> <folder> ... (the modes are listed at the top of "
                                   "examkill_child.cpp)"));

    if (args[1] == QLatin1String("lockfile"))
        return lockFile(args[2]);

    // The temporary lock where the test keeps it, inside its own folder.
    const QString locks = qEnvironmentVariable("VLQ_CHILD_LOCKS");
    std::optional<Installed<SingleRun::setTemporaryFolder>> locksInstalled;
    if (!locks.isEmpty())
        locksInstalled.emplace(&locks);
    platform::testing::TestPlatform platform;
    platform.desktop.resources = args[2];
    // The account's own data folder, where the test names one for it.
    if (qEnvironmentVariableIsSet("VLQ_CHILD_DATA"))
        platform.desktop.data = qEnvironmentVariable("VLQ_CHILD_DATA");
    // Its own home, where a program given another account's keeps its
    // files: never the one the account database names, outside the test.
    const QString ownHome
        = qEnvironmentVariableIsSet("VLQ_CHILD_HOME") ? qEnvironmentVariable("VLQ_CHILD_HOME") : platform.root.path();
    Installed<AccountFiles::setAccountHome> ownHomeInstalled(&ownHome);
    if (args[1] == QLatin1String("move") || args[1] == QLatin1String("away") || args[1] == QLatin1String("busymove"))
        platform.desktop.desk = args.value(3);
    platform::testing::SeededRandom random(args.value(args[1] == QLatin1String("away") ? 4 : 3).toULongLong());
    Installed<platform::setRandomScript> scriptInstalled(&random);
    ChoosingShell windows;
    Installed<setShell> shellInstalled(&windows);
    PartScoring scoring;
    Installed<setScoring> scoringInstalled(&scoring);
    ModalAnswerer modals;
    if (args[1] == QLatin1String("away") && args.value(7) == QLatin1String("cut"))
        CutCopy::install(args[3]);
    const QByteArray key = qEnvironmentVariableIsSet("VLQ_CHILD_KEY")
        ? qgetenv("VLQ_CHILD_KEY")
        : shippedKey(platform::testing::fromBinary(SHIPPED_SETTINGS));

    int rc = 0;
    if (!SingleRun::startOnce())
        rc = refused(platform);
    else if (args[1] == QLatin1String("start"))
        say("running\n");
    else if (args[1] == QLatin1String("hold"))
        rc = hold(args.value(3) == QLatin1String("detached"));
    else if (args[1] == QLatin1String("check"))
        rc = checkAgain(platform, key);
    else if (args[1] == QLatin1String("build"))
        rc = build(platform, key);
    else if (args[1] == QLatin1String("clock"))
        rc = clockRun(platform, key, args.value(3), args.value(4).toLongLong(), args.value(5).toInt(),
            args.value(6).toDouble(), args.value(7));
    else if (args[1] == QLatin1String("sit"))
        rc = sit(platform, key, args.value(4, QStringLiteral("return")));
    else if (args[1] == QLatin1String("waiting"))
        rc = waiting(platform, key);
    else if (args[1] == QLatin1String("resume"))
        rc = resume(platform, key);
    else if (args[1] == QLatin1String("move"))
        rc = move(platform, key, windows);
    else if (args[1] == QLatin1String("away"))
        rc = away(platform, key, windows, args.value(5), args.value(6).toInt());
    else if (args[1] == QLatin1String("busymove"))
        rc = busyMove(platform, key, windows);
    else
        rc = answer(platform, key, args.value(4), args.value(5).toInt(), args.value(6).toInt());
    if (wndDOEmain::existing())
        wndDOEmain::closeInstance();
    delete wnd_start::instance();
    flushDeletes();
    return rc;
}
