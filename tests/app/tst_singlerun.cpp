// The lock of one program per exam file as another account finds it: a new
// lock file gets its name only with the mode the exam file's writers need;
// a link at a lock's name is never taken for a lock nor followed. The
// account's own lock keeps one program per candidate by whatever path the
// exam file is reached, in a data folder that is the account's own.

#include "app/AccountFiles.h"
#include "app/App.h"
#include "app/SingleRun.h"
#include "platform/testing/TestPlatform.h"
#include "tests/OtherAccount.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kRunning = QStringLiteral("The exam program is already running on this computer. Please go on in the "
                                        "exam program that is open; this copy will now close.");

// An exam file in a folder of its own, beside it a file a link can point
// to, and the folder the temporary locks go to in place of /tmp.
struct ExamFolder {
    ExamFolder()
        : folder(QDir(dir.path()).canonicalPath())
        , exam(QDir(folder).filePath(QStringLiteral("exam.cfg")))
        , elsewhere(QDir(folder).filePath(QStringLiteral("elsewhere")))
        , tmp(QDir(folder).filePath(QStringLiteral("tmp")))
        , tmpInstalled(&tmp)
    {
        QDir().mkdir(tmp);
        QFile(exam).open(QIODevice::WriteOnly);
        QFile file(elsewhere);
        if (file.open(QIODevice::WriteOnly))
            file.write(kElsewhere);
        temporary = SingleRun::temporaryLockPath(exam);
    }
    QByteArray elsewhereHolds() const
    {
        QFile f(elsewhere);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static constexpr char kElsewhere[] = "no lock\n";
    QTemporaryDir dir;
    QString folder, exam, elsewhere, tmp;
    platform::testing::Installed<SingleRun::setTemporaryFolder> tmpInstalled;
    QString temporary;
};

QString linkTarget(const QString& path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(target, int(n)));
}

// Whether a descriptor of this process other than `own` is open on `folder`:
// the program's on the exam folder, taken to wait for its turn.
bool anotherOpenOn(const QString& folder, int own)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.toInt() != own && linkTarget(fds.filePath(fd)) == folder)
            return true;
    return false;
}

// Whether something holds the file's lock: another descriptor is refused it.
bool lockedByAnother(const QString& path)
{
    const int f = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0)
        return false;
    const bool refused = ::flock(f, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(f);
    return refused;
}

enum class Turn { HeldThroughout, Given, GivenAfterAnotherLocked };
enum class AtName { TheLink, ThisProgramsLock, TheOthersLock };
enum class Way { BindMount, HardLink, SymbolicLink };

// Every name under a folder, the folder's own included, with its mode and
// owner: what must stay as it was.
QStringList treeOf(const QString& folder)
{
    QStringList tree;
    const auto add = [&tree, &folder](const QString& path) {
        struct stat st = {};
        const int rc = ::lstat(QFile::encodeName(path).constData(), &st);
        tree << QStringLiteral("%1 %2 %3")
                    .arg(QDir(folder).relativeFilePath(path))
                    .arg(rc == 0 ? st.st_mode : 0, 0, 8)
                    .arg(rc == 0 ? st.st_uid : -1);
    };
    add(folder);
    QDirIterator it(
        folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        add(it.next());
    tree.sort();
    return tree;
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

bool giveTo(const QString& path, const passwd* account)
{
    return ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) == 0;
}

// The test's binary runs as the program when this is set.
constexpr char kProgram[] = "VLQ_SINGLERUN_PROGRAM";
// The program's end where it could not mount what it was given.
constexpr int kNoMount = 98;

// A program of the exam, started as main.cpp starts one, run by this test's
// binary: it takes its locks with SingleRun::startOnce, says "running" and
// holds them until its input closes; refused, it says "refused" and the
// messages it showed, and ends with 4.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        process.closeWriteChannel();
        process.waitForFinished(-1);
    }

    // Its exam in the resource folder given, its home and data folder, the
    // temporary locks in tmp; as another account, or seeing the folder
    // mountFrom also at mountOn (a mount namespace of its own keeps that
    // mount to it).
    void start(const QString& resources, const QString& home, const QString& data, const QString& tmp,
        const passwd* as = nullptr, const QString& mountFrom = {}, const QString& mountOn = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kProgram), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        const bool another = as;
        const uid_t uid = as ? as->pw_uid : 0;
        const gid_t gid = as ? as->pw_gid : 0;
        const QByteArray from = QFile::encodeName(mountFrom), on = QFile::encodeName(mountOn);
        process.setChildProcessModifier([another, uid, gid, from, on] {
            if (!from.isEmpty()
                && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount(from.constData(), on.constData(), nullptr, MS_BIND, nullptr) != 0))
                ::_exit(kNoMount);
            if (another)
                otheraccount::become(uid, gid);
        });
        process.start(QCoreApplication::applicationFilePath(), {resources, home, data, tmp});
    }

    // "running\n" while it runs; once it has ended, all it said.
    QByteArray outcome()
    {
        QByteArray out;
        while (!out.contains('\n') && process.waitForReadyRead(-1))
            out += process.readAllStandardOutput();
        if (out != "running\n") {
            process.waitForFinished(-1);
            out += process.readAllStandardOutput();
        }
        return out;
    }

    QProcess process;
};

// The program as the test's binary runs it.
int program(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    platform::testing::FakeDesktop desktop(args.value(2));
    desktop.resources = args.value(1);
    desktop.home = args.value(2);
    desktop.data = args.value(3);
    const QString tmp = args.value(4);
    platform::testing::FakeDialogs dialogs;
    platform::testing::Installed<platform::setDesktop> desktopInstalled(&desktop);
    platform::testing::Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    platform::testing::Installed<SingleRun::setTemporaryFolder> tmpInstalled(&tmp);
    if (!SingleRun::startOnce()) {
        std::printf("refused\n%s\n", qPrintable(dialogs.messages.join(QLatin1Char('\n'))));
        return 4;
    }
    std::printf("running\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}

// A file system that refuses locks on the files named (one without locks,
// or a descriptor gone bad), with the errno given; or, given EINTR, one
// whose first call for each file is interrupted.
class RefusedLocks : public SingleRun::Locking {
public:
    RefusedLocks(const QStringList& files, int error)
        : files_(files)
        , error_(error)
    {
    }
    int flock(int fd, int operation) override
    {
        const QString file = fileOf(fd);
        if (!file.isEmpty() && !(error_ == EINTR && interrupted_.contains(file))) {
            interrupted_ << file;
            errno = error_;
            return -1;
        }
        return Locking::flock(fd, operation);
    }

private:
    // The name of those the descriptor is open on; a new lock is named only
    // once made, which its descriptor does not show.
    QString fileOf(int fd) const
    {
        struct stat open = {};
        if (::fstat(fd, &open) != 0)
            return {};
        for (const QString& file : files_) {
            struct stat named = {};
            if (::stat(QFile::encodeName(file).constData(), &named) == 0 && named.st_dev == open.st_dev
                && named.st_ino == open.st_ino)
                return file;
        }
        return {};
    }

    QStringList files_;
    int error_;
    QStringList interrupted_;
    platform::testing::Installed<SingleRun::setLocking> installed_{this};
};

} // namespace

Q_DECLARE_METATYPE(Turn)
Q_DECLARE_METATYPE(AtName)
Q_DECLARE_METATYPE(Way)

class TestSingleRun : public QObject {
    Q_OBJECT
private slots:
    void newLockNamedWithItsMode_data();
    void newLockNamedWithItsMode();
    void linkAtTheTemporaryNameGoesOnlyInTurn_data();
    void linkAtTheTemporaryNameGoesOnlyInTurn();
    void linkBesideTheExamFileStays();
    void temporaryNameWhicheverPathIsGiven_data();
    void temporaryNameWhicheverPathIsGiven();
    void noExamFileNoLock_data();
    void noExamFileNoLock();
    void secondProgramByAnotherPath_data();
    void secondProgramByAnotherPath();
    void rootWithACandidatesHome();
    void dataFolderOfAnotherAccount_data();
    void dataFolderOfAnotherAccount();
    void dataFolderOpenToAllIsNarrowed();
    void lockRefusedIsNoRunningProgram_data();
    void lockRefusedIsNoRunningProgram();
};

void TestSingleRun::newLockNamedWithItsMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("examMode");
    QTest::addColumn<bool>("beside"); // else a folder stands where the lock beside the exam file would be
    // An exam file every account may write is not written in place, and
    // gets no lock beside it: the group, where it holds no other account,
    // is the widest a lock opens for.
    QTest::newRow("umask 077, owner and group write, beside") << 077 << 0660 << true;
    QTest::newRow("umask 022, owner and group write, beside") << 022 << 0660 << true;
    QTest::newRow("umask 077, owner and group write, temporary folder") << 077 << 0660 << false;
}

// Lock after lock made while a thread watches its name: the first mode seen
// there is the one the exam file's writers need, never the umask's, which
// would send another account's program elsewhere. A name given before the mode
// is set shows in nearly every round here; the rounds stop after 3 s.
void TestSingleRun::newLockNamedWithItsMode()
{
    QFETCH(int, umask);
    QFETCH(int, examMode);
    QFETCH(bool, beside);
    const mode_t before = ::umask(mode_t(umask));
    const auto umaskBack = qScopeGuard([before] {
        ::umask(before);
        SingleRun::release();
    });
    QTemporaryDir folder;
    const QString canonical = QDir(folder.path()).canonicalPath();
    const QString tmp = QDir(canonical).filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(tmp));
    platform::testing::Installed<SingleRun::setTemporaryFolder> tmpInstalled(&tmp);
    QElapsedTimer watch;
    watch.start();
    int rounds = 0;
    for (; rounds < 300 && watch.elapsed() < 3000; ++rounds) {
        const QString exam = QDir(canonical).filePath(QStringLiteral("exam-%1.cfg").arg(rounds));
        QFile f(exam);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(exam).constData(), mode_t(examMode)), 0);
        QString lock = exam + QStringLiteral(".lock");
        if (!beside) {
            QVERIFY(QDir(canonical).mkdir(QFileInfo(lock).fileName()));
            lock = SingleRun::temporaryLockPath(exam);
        }
        const QByteArray name = QFile::encodeName(lock);
        std::atomic<bool> watching = false, returned = false;
        mode_t seen = 0;
        // The mode the name first shows, looked at until the program has come
        // back and once more.
        std::thread watcher([&name, &watching, &returned, &seen] {
            struct stat st = {};
            watching = true;
            for (bool last = false; ::stat(name.constData(), &st) != 0; last = returned)
                if (last)
                    return;
            seen = st.st_mode & 07777;
        });
        while (!watching)
            std::this_thread::yield();
        const bool taken = SingleRun::moveTo(exam);
        returned = true;
        watcher.join();
        QVERIFY(taken);
        QVERIFY2(seen == mode_t(examMode),
            qPrintable(QStringLiteral("round %1: the lock's name first showed mode %2").arg(rounds).arg(seen, 0, 8)));
    }
    qInfo("%d locks made", rounds);
}

void TestSingleRun::linkAtTheTemporaryNameGoesOnlyInTurn_data()
{
    QTest::addColumn<Turn>("turn");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<AtName>("atName");
    // Another program keeps the exam folder's lock: this one runs unguarded
    // after about a second rather than wait for it.
    QTest::newRow("turn kept by another: unguarded, the link left") << Turn::HeldThroughout << true << AtName::TheLink;
    QTest::newRow("turn given: the link removed, locked there") << Turn::Given << true << AtName::ThisProgramsLock;
    // A program that had its turn first replaced the link by its lock: only a
    // link is removed, so the running program's lock stays and keeps this out.
    QTest::newRow("turn given after another locked there")
        << Turn::GivenAfterAnotherLocked << false << AtName::TheOthersLock;
}

// The lock beside the exam file cannot be opened (a folder stands there) and
// a link stands at the temporary name; the program waits for its turn on the
// exam folder's lock, which the test holds until the row says.
void TestSingleRun::linkAtTheTemporaryNameGoesOnlyInTurn()
{
    QFETCH(Turn, turn);
    QFETCH(bool, answer);
    QFETCH(AtName, atName);
    ExamFolder at;
    const QByteArray temporary = QFile::encodeName(at.temporary);
    int other = -1;
    const auto cleared = qScopeGuard([&other] {
        SingleRun::release();
        if (other >= 0)
            ::close(other);
    });
    platform::testing::FakeDialogs dialogs;
    platform::testing::Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    QVERIFY(QDir(at.folder).mkdir(QStringLiteral("exam.cfg.lock")));
    QCOMPARE(::symlink(QFile::encodeName(at.elsewhere).constData(), temporary.constData()), 0);
    const int turns = ::open(QFile::encodeName(at.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(turns >= 0);
    const auto turnsClosed = qScopeGuard([turns] { ::close(turns); });
    QCOMPARE(::flock(turns, LOCK_EX | LOCK_NB), 0);

    std::atomic<bool> finished = false;
    bool taken = false;
    std::thread program([&] {
        taken = SingleRun::moveTo(at.exam);
        finished = true;
    });
    // A check that fails before the end gives the turn, so that the program
    // comes back.
    const auto joinedAnyway = qScopeGuard([&program, turns] {
        if (!program.joinable())
            return;
        ::flock(turns, LOCK_UN);
        program.join();
    });
    bool waiting = false;
    while (!(waiting = anotherOpenOn(at.folder, turns)) && !finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY2(waiting && !finished, "the program did not wait for its turn");
    struct stat st = {};
    if (turn == Turn::GivenAfterAnotherLocked) {
        QCOMPARE(::unlink(temporary.constData()), 0);
        other = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(::fstat(other, &st), 0);
    }
    if (turn != Turn::HeldThroughout)
        QCOMPARE(::flock(turns, LOCK_UN), 0);
    const ino_t othersFile = st.st_ino;
    // With the turn held throughout, the program comes back by giving up on
    // it: one that waited for it without end would hang here.
    program.join();

    QCOMPARE(taken, answer);
    QCOMPARE(dialogs.messages, answer ? QStringList() : QStringList{kRunning});
    QCOMPARE(::lstat(temporary.constData(), &st), 0);
    switch (atName) {
    case AtName::TheLink:
        QVERIFY(S_ISLNK(st.st_mode));
        QCOMPARE(linkTarget(at.temporary), at.elsewhere);
        break;
    case AtName::ThisProgramsLock:
        QVERIFY(S_ISREG(st.st_mode));
        QVERIFY(lockedByAnother(at.temporary));
        break;
    case AtName::TheOthersLock:
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_ino, othersFile);
        break;
    }
    QCOMPARE(at.elsewhereHolds(), QByteArray(ExamFolder::kElsewhere));
}

// A link where the lock beside the exam file would be is no lock, and may be
// another account's: it stays, what it points to is not touched, and the
// program locks in the temporary folder.
void TestSingleRun::linkBesideTheExamFileStays()
{
    ExamFolder at;
    const auto cleared = qScopeGuard([] { SingleRun::release(); });
    const QString beside = at.exam + QStringLiteral(".lock");
    QCOMPARE(::symlink(QFile::encodeName(at.elsewhere).constData(), QFile::encodeName(beside).constData()), 0);

    QVERIFY(SingleRun::moveTo(at.exam));
    QCOMPARE(linkTarget(beside), at.elsewhere);
    QCOMPARE(at.elsewhereHolds(), QByteArray(ExamFolder::kElsewhere));
    QVERIFY(!lockedByAnother(at.elsewhere));
    QVERIFY(lockedByAnother(at.temporary));
}

void TestSingleRun::temporaryNameWhicheverPathIsGiven_data()
{
    QTest::addColumn<QString>("given"); // in the exam file's folder
    QTest::addColumn<bool>("ownTmpdir"); // $TMPDIR set to a folder of the test's
    QTest::newRow("resolved") << "exam.cfg" << false;
    QTest::newRow("through a linked folder") << "linked/exam.cfg" << false;
    QTest::newRow("through a link to the exam file") << "alias.cfg" << false;
    QTest::newRow("with a step up") << "sub/../exam.cfg" << false;
    QTest::newRow("in /tmp whatever $TMPDIR says") << "exam.cfg" << true;
}

// A test or tool that looks for the lock in the temporary folder finds it at
// the name given for the path it has, whichever path to the exam file that
// is: /tmp/vlq-examfile-<the first 16 hex digits of the SHA-1 of the resolved
// path>.lock, the same for every account whatever its $TMPDIR.
void TestSingleRun::temporaryNameWhicheverPathIsGiven()
{
    QFETCH(QString, given);
    QFETCH(bool, ownTmpdir);
    QTemporaryDir tmpdir;
    QVERIFY(tmpdir.isValid());
    const QByteArray tmpdirBefore = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const auto tmpdirBack = qScopeGuard([&] {
        if (hadTmpdir)
            qputenv("TMPDIR", tmpdirBefore);
        else
            qunsetenv("TMPDIR");
    });
    if (ownTmpdir)
        qputenv("TMPDIR", QFile::encodeName(tmpdir.path()));
    ExamFolder at;
    const auto cleared = qScopeGuard([] { SingleRun::release(); });
    const QByteArray resolved = QDir(at.folder).filePath(QStringLiteral("exam.cfg")).toUtf8();
    const QString name = QStringLiteral("vlq-examfile-")
        + QString::fromLatin1(QCryptographicHash::hash(resolved, QCryptographicHash::Sha1).toHex().left(16))
        + QStringLiteral(".lock");
    const QString documented = QStringLiteral("/tmp/") + name;
    // The lock itself goes to the test's own folder.
    QCOMPARE(at.temporary, QDir(at.tmp).filePath(name));
    const QDir folder(at.folder);
    QVERIFY(folder.mkdir(QStringLiteral("exam.cfg.lock")));
    QVERIFY(folder.mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(at.folder, folder.filePath(QStringLiteral("linked"))));
    QVERIFY(QFile::link(at.exam, folder.filePath(QStringLiteral("alias.cfg"))));
    const QString path = folder.filePath(given);

    {
        platform::testing::Installed<SingleRun::setTemporaryFolder> system(nullptr);
        QCOMPARE(SingleRun::temporaryLockPath(path), documented);
    }
    QVERIFY(SingleRun::moveTo(path));
    QCOMPARE(SingleRun::temporaryLockPath(path), at.temporary);
    QVERIFY(lockedByAnother(at.temporary));
    const QStringList inTmpdir
        = QDir(tmpdir.path())
              .entryList({QStringLiteral("vlq-examfile-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
    QVERIFY2(inTmpdir.isEmpty(), qPrintable(inTmpdir.join(QLatin1Char(' '))));
}

void TestSingleRun::noExamFileNoLock_data()
{
    QTest::addColumn<QString>("given"); // "working folder" for its path
    QTest::newRow("no name") << QString();
    QTest::newRow("a folder") << QStringLiteral("working folder");
}

// No name, or a folder's, is no exam file: the run stays under the lock it
// holds, and nothing is made beside the working folder or from its name.
void TestSingleRun::noExamFileNoLock()
{
    QFETCH(QString, given);
    ExamFolder at;
    const QString working = QDir(at.folder).filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkdir(working));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    const auto back = qScopeGuard([&before] {
        QDir::setCurrent(before);
        SingleRun::release();
    });
    platform::testing::FakeDialogs dialogs;
    platform::testing::Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    QVERIFY(SingleRun::moveTo(at.exam));
    const QString lock = at.exam + QStringLiteral(".lock");
    QVERIFY(lockedByAnother(lock));
    const QStringList tree = treeOf(at.folder);

    QVERIFY(SingleRun::moveTo(given == QLatin1String("working folder") ? working : given));
    QCOMPARE(treeOf(at.folder), tree);
    QVERIFY(lockedByAnother(lock));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestSingleRun::secondProgramByAnotherPath_data()
{
    QTest::addColumn<Way>("way");
    // A folder and file every account may write: no lock is taken beside
    // the exam file, and the account's own lock is the only one.
    QTest::addColumn<bool>("shared");
    QTest::newRow("shared install, through a bind mount") << Way::BindMount << true;
    QTest::newRow("shared install, through a second hard link") << Way::HardLink << true;
    QTest::newRow("shared install, through a symbolic link") << Way::SymbolicLink << true;
    // Each name's lock beside it is its own; only the account's lock is one.
    QTest::newRow("written in place, through a second hard link") << Way::HardLink << false;
}

// A candidate's second program reaching the installed exam file by another
// path than the first is refused at its start, as the first is at the same
// file.
void TestSingleRun::secondProgramByAnotherPath()
{
    QFETCH(Way, way);
    QFETCH(bool, shared);
    QTemporaryDir dir;
    const QDir root(QDir(dir.path()).canonicalPath());
    const QString install = root.filePath(QStringLiteral("install"));
    const QString other = root.filePath(QStringLiteral("other"));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    for (const QString& folder : {install, other, home, tmp})
        QVERIFY(QDir().mkdir(folder));
    const QString exam = QDir(install).filePath(App.DBname);
    QVERIFY(QFile(exam).open(QIODevice::WriteOnly));
    QVERIFY(setMode(exam, shared ? 0666 : 0644));
    for (const QString& folder : {install, other})
        QVERIFY(setMode(folder, shared ? 0777 : 0755));
    const QString second = QDir(other).filePath(App.DBname);
    if (way == Way::HardLink)
        QCOMPARE(::link(QFile::encodeName(exam).constData(), QFile::encodeName(second).constData()), 0);
    if (way == Way::SymbolicLink)
        QVERIFY(QFile::link(exam, second));
    const QString data = QDir(home).filePath(QStringLiteral(".local/share/VLQ Exam"));

    Program first, next;
    first.start(install, home, data, tmp);
    QCOMPARE(first.outcome(), QByteArray("running\n"));
    if (way == Way::BindMount)
        next.start(other, home, data, tmp, nullptr, install, other);
    else
        next.start(other, home, data, tmp);
    const QByteArray out = next.outcome();
    if (next.process.exitCode() == kNoMount)
        QSKIP("no bind mount here (it needs the right to make a mount namespace and mount in it)");
    QCOMPARE(out, "refused\n" + kRunning.toUtf8() + '\n');
    QCOMPARE(next.process.exitCode(), 4);
}

// Root started with a candidate's home (sudo -E, su -m) makes nothing in
// it: its lock lies under root's own home; and the candidate's programs
// then still meet at their lock in their own data folder.
void TestSingleRun::rootWithACandidatesHome()
{
    const passwd* nobody = otheraccount::nobody();
    if (!nobody)
        QSKIP("the candidate's account needs the tests run as root, with a user nobody");
    QTemporaryDir dir;
    const QDir root(QDir(dir.path()).canonicalPath());
    QVERIFY(setMode(root.path(), 0755));
    const QString install = root.filePath(QStringLiteral("install"));
    const QString candidate = root.filePath(QStringLiteral("candidate"));
    const QString own = root.filePath(QStringLiteral("root"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    for (const QString& folder : {install, candidate, own, tmp})
        QVERIFY(QDir().mkdir(folder));
    const QString exam = QDir(install).filePath(App.DBname);
    QVERIFY(QFile(exam).open(QIODevice::WriteOnly));
    QVERIFY(setMode(exam, 0666));
    QVERIFY(setMode(install, 0777));
    QVERIFY(setMode(candidate, 0755));
    QVERIFY(giveTo(candidate, nobody));
    QVERIFY(setMode(own, 0700));
    QVERIFY(setMode(tmp, 01777));
    const QString data = QDir(candidate).filePath(QStringLiteral(".local/share/VLQ Exam"));
    {
        platform::testing::FakeDesktop desktop(root.filePath(QStringLiteral("scratch")));
        desktop.resources = install;
        desktop.home = candidate;
        desktop.data = data;
        platform::testing::Installed<platform::setDesktop> desktopInstalled(&desktop);
        platform::testing::Installed<AccountFiles::setAccountHome> ownHome(&own);
        platform::testing::Installed<SingleRun::setTemporaryFolder> tmpInstalled(&tmp);
        const QStringList before = treeOf(candidate);
        QVERIFY(SingleRun::startOnce());
        const auto released = qScopeGuard([] { SingleRun::release(); });
        QCOMPARE(treeOf(candidate), before);
        const QString ownData = QDir(own).filePath(QStringLiteral(".local/share/VLQ Exam"));
        QCOMPARE(AccountFiles::folder(), ownData);
        QVERIFY(AccountFiles::foreignFolder().isEmpty());
        const QStringList locks = QDir(ownData).entryList({QStringLiteral("exam-*.lock")}, QDir::Files);
        QCOMPARE(locks.size(), 1);
        QVERIFY(lockedByAnother(QDir(ownData).filePath(locks.first())));
    }

    Program first, next;
    first.start(install, candidate, data, tmp, nobody);
    QCOMPARE(first.outcome(), QByteArray("running\n"));
    next.start(install, candidate, data, tmp, nobody);
    QCOMPARE(next.outcome(), "refused\n" + kRunning.toUtf8() + '\n');
    QCOMPARE(next.process.exitCode(), 4);
}

void TestSingleRun::dataFolderOfAnotherAccount_data()
{
    // Below the home folder: the deepest folder there, the one given to
    // another account and those open to all (not sticky), each where not
    // empty; the data folder's mode where it is there; and the folder named
    // as in the way.
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("anothers");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<int>("dataMode");
    QTest::addColumn<QString>("inTheWay");
    const QString data = QStringLiteral(".local/share/VLQ Exam");
    const QString local = QStringLiteral(".local");
    const QString share = QStringLiteral(".local/share");
    QTest::newRow("the data folder another account's") << data << data << QStringList() << 0755 << data;
    // Left by a program started as root with the candidate's home.
    QTest::newRow("a folder on the way another account's") << local << local << QStringList() << 0 << local;
    // Asked before the data folder's mode is set: narrowing it guards nothing.
    QTest::newRow("the folder above open to all") << data << QString() << QStringList{share} << 0755 << share;
    // The data folder is the account's alone: the folder that lets another
    // account rename it away is the one to mend.
    QTest::newRow("the folder above open to all, the data folder the account's alone")
        << data << QString() << QStringList{share} << 0700 << share;
    QTest::newRow("open to all two levels up") << data << QString() << QStringList{local} << 0700 << local;
    // Below a folder another account may change, whatever is mended lower
    // down may be replaced: the topmost comes first.
    QTest::newRow("open to all one and two levels up")
        << data << QString() << QStringList{share, local} << 0700 << local;
    QTest::newRow("the data folder another account's, the folder above open to all")
        << data << data << QStringList{share} << 0755 << share;
    // Nothing is made in a folder another account may change.
    QTest::newRow("no data folder, the folder above open to all")
        << share << QString() << QStringList{share} << 0 << share;
    QTest::newRow("no data folder, open to all two levels up")
        << local << QString() << QStringList{local} << 0 << local;
}

// A data folder the account cannot have as its own is named, and nothing
// is made or changed in it or on the way to it; the program runs unguarded.
void TestSingleRun::dataFolderOfAnotherAccount()
{
    QFETCH(QString, there);
    QFETCH(QString, anothers);
    QFETCH(QStringList, open);
    QFETCH(int, dataMode);
    QFETCH(QString, inTheWay);
    const passwd* nobody = otheraccount::nobody();
    if (!anothers.isEmpty() && !nobody)
        QSKIP("another account needs the tests run as root, with a user nobody");
    QTemporaryDir dir;
    const QDir root(QDir(dir.path()).canonicalPath());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString data = QDir(home).filePath(QStringLiteral(".local/share/VLQ Exam"));
    QVERIFY(QDir(home).mkpath(there));
    for (QString at = there; at != QLatin1String("."); at = QFileInfo(at).path())
        QVERIFY(setMode(QDir(home).filePath(at), 0755));
    if (QFileInfo(data).isDir())
        QVERIFY(setMode(data, mode_t(dataMode)));
    if (!anothers.isEmpty())
        QVERIFY(giveTo(QDir(home).filePath(anothers), nobody));
    for (const QString& folder : open)
        QVERIFY(setMode(QDir(home).filePath(folder), 0777));
    platform::testing::FakeDesktop desktop(root.filePath(QStringLiteral("scratch")));
    desktop.home = home;
    desktop.data = data;
    QVERIFY(QFile(QDir(desktop.resources).filePath(App.DBname)).open(QIODevice::WriteOnly));
    platform::testing::Installed<platform::setDesktop> desktopInstalled(&desktop);
    const QStringList before = treeOf(home);

    QCOMPARE(AccountFiles::foreignFolder(), QDir(home).filePath(inTheWay));
    QVERIFY(AccountFiles::folder().isEmpty());
    QVERIFY(SingleRun::startOnce());
    SingleRun::release();
    QCOMPARE(treeOf(home), before);
}

// A data folder of the account's that every account may write, in a home
// no other account may change, is no folder in the way: it is narrowed to
// the account alone and kept there.
void TestSingleRun::dataFolderOpenToAllIsNarrowed()
{
    QTemporaryDir dir;
    const QDir root(QDir(dir.path()).canonicalPath());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString data = QDir(home).filePath(QStringLiteral(".local/share/VLQ Exam"));
    QVERIFY(QDir().mkpath(data));
    for (const QString& folder :
        {home, QDir(home).filePath(QStringLiteral(".local")), QDir(home).filePath(QStringLiteral(".local/share"))})
        QVERIFY(setMode(folder, 0755));
    QVERIFY(setMode(data, 0777));
    platform::testing::FakeDesktop desktop(root.filePath(QStringLiteral("scratch")));
    desktop.home = home;
    desktop.data = data;
    QVERIFY(QFile(QDir(desktop.resources).filePath(App.DBname)).open(QIODevice::WriteOnly));
    platform::testing::Installed<platform::setDesktop> desktopInstalled(&desktop);

    QVERIFY(AccountFiles::foreignFolder().isEmpty());
    QCOMPARE(AccountFiles::folder(), data);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    QVERIFY(SingleRun::startOnce());
    const auto released = qScopeGuard([] { SingleRun::release(); });
    const QStringList locks = QDir(data).entryList({QStringLiteral("exam-*.lock")}, QDir::Files);
    QCOMPARE(locks.size(), 1);
    QVERIFY(lockedByAnother(QDir(data).filePath(locks.first())));
}

void TestSingleRun::lockRefusedIsNoRunningProgram_data()
{
    // The locks refused (beside the exam file, in the temporary folder, the
    // account's own) and why; the lock of the exam file then held ("" for
    // none), and whether the account's is.
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("heldAt");
    QTest::addColumn<bool>("accountHeld");
    const QStringList all{QStringLiteral("beside"), QStringLiteral("temporary"), QStringLiteral("account")};
    QTest::newRow("no locks beside the exam file: the temporary folder's")
        << QStringList{QStringLiteral("beside")} << ENOLCK << "temporary" << true;
    QTest::newRow("no locks anywhere: unguarded") << all << EOPNOTSUPP << "" << false;
    QTest::newRow("the account's lock on a bad descriptor")
        << QStringList{QStringLiteral("account")} << EBADF << "beside" << false;
    QTest::newRow("each interrupted once: taken all the same") << all << EINTR << "beside" << true;
}

// A lock the system refuses for another reason than another program
// holding it says nothing of a running program: the program goes on to the
// next place, or runs without that lock, and never says it is already
// running.
void TestSingleRun::lockRefusedIsNoRunningProgram()
{
    QFETCH(QStringList, refused);
    QFETCH(int, error);
    QFETCH(QString, heldAt);
    QFETCH(bool, accountHeld);
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    platform::testing::FakeDesktop desktop(root);
    const QString tmp = QDir(root).filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(tmp));
    const QString exam = QDir(desktop.resources).filePath(App.DBname);
    QVERIFY(QFile(exam).open(QIODevice::WriteOnly));
    platform::testing::FakeDialogs dialogs;
    platform::testing::Installed<platform::setDesktop> desktopInstalled(&desktop);
    platform::testing::Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    platform::testing::Installed<SingleRun::setTemporaryFolder> tmpInstalled(&tmp);
    const std::map<QString, QString> locks{{QStringLiteral("beside"), exam + QStringLiteral(".lock")},
        {QStringLiteral("temporary"), SingleRun::temporaryLockPath(exam)},
        {QStringLiteral("account"), AccountFiles::lockFor(exam)}};
    QVERIFY(!locks.at(QStringLiteral("account")).isEmpty());
    QStringList files;
    for (const QString& lock : refused)
        files << locks.at(lock);
    RefusedLocks refusing(files, error);

    QVERIFY(SingleRun::startOnce());
    const auto released = qScopeGuard([] { SingleRun::release(); });

    QVERIFY(dialogs.messages.isEmpty());
    for (const QString& at : {QStringLiteral("beside"), QStringLiteral("temporary")})
        QVERIFY2(lockedByAnother(locks.at(at)) == (at == heldAt), qPrintable(at));
    QCOMPARE(lockedByAnother(locks.at(QStringLiteral("account"))), accountHeld);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kProgram))
        return program(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleRun test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singlerun.moc"
