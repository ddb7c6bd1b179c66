// The lock of one program per exam file as another account finds it: a new
// lock file gets its name only with the mode the exam file's writers need;
// a link at a lock's name is never taken for a lock nor followed.

#include "app/SingleRun.h"
#include "platform/testing/TestPlatform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kRunning = QStringLiteral("The exam program is already running on this computer. Please go on in the "
                                        "exam program that is open; this copy will now close.");

// An exam file in a folder of its own, and beside it a file a link can point
// to; nothing is left at the temporary lock's name (each test clears it
// again when it ends).
struct ExamFolder {
    ExamFolder()
        : folder(QDir(dir.path()).canonicalPath())
        , exam(QDir(folder).filePath(QStringLiteral("exam.cfg")))
        , elsewhere(QDir(folder).filePath(QStringLiteral("elsewhere")))
    {
        QFile(exam).open(QIODevice::WriteOnly);
        QFile file(elsewhere);
        if (file.open(QIODevice::WriteOnly))
            file.write(kElsewhere);
        temporary = SingleRun::temporaryLockPath(exam);
        ::unlink(QFile::encodeName(temporary).constData());
    }
    QByteArray elsewhereHolds() const
    {
        QFile f(elsewhere);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static constexpr char kElsewhere[] = "no lock\n";
    QTemporaryDir dir;
    QString folder, exam, elsewhere, temporary;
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

} // namespace

Q_DECLARE_METATYPE(Turn)
Q_DECLARE_METATYPE(AtName)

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
};

void TestSingleRun::newLockNamedWithItsMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("examMode");
    QTest::addColumn<bool>("beside"); // else a folder stands where the lock beside the exam file would be
    QTest::newRow("umask 077, all write, beside") << 077 << 0666 << true;
    QTest::newRow("umask 022, owner and group write, beside") << 022 << 0660 << true;
    QTest::newRow("umask 077, all write, temporary folder") << 077 << 0666 << false;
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
    QStringList temporaries;
    const auto noTemporaries = qScopeGuard([&temporaries] {
        for (const QString& t : temporaries)
            QFile::remove(t);
    });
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
            QFile::remove(lock);
            temporaries << lock;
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
    const auto cleared = qScopeGuard([&temporary, &other] {
        SingleRun::release();
        if (other >= 0)
            ::close(other);
        ::unlink(temporary.constData());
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
    const auto cleared = qScopeGuard([&at] {
        SingleRun::release();
        ::unlink(QFile::encodeName(at.temporary).constData());
    });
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
    const auto cleared = qScopeGuard([&at] {
        SingleRun::release();
        ::unlink(QFile::encodeName(at.temporary).constData());
    });
    const QByteArray resolved = QDir(at.folder).filePath(QStringLiteral("exam.cfg")).toUtf8();
    const QString documented = QStringLiteral("/tmp/vlq-examfile-")
        + QString::fromLatin1(QCryptographicHash::hash(resolved, QCryptographicHash::Sha1).toHex().left(16))
        + QStringLiteral(".lock");
    QCOMPARE(at.temporary, documented);
    const QDir folder(at.folder);
    QVERIFY(folder.mkdir(QStringLiteral("exam.cfg.lock")));
    QVERIFY(folder.mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(at.folder, folder.filePath(QStringLiteral("linked"))));
    QVERIFY(QFile::link(at.exam, folder.filePath(QStringLiteral("alias.cfg"))));
    const QString path = folder.filePath(given);

    QVERIFY(SingleRun::moveTo(path));
    QCOMPARE(SingleRun::temporaryLockPath(path), at.temporary);
    QVERIFY(lockedByAnother(documented));
    const QStringList inTmpdir
        = QDir(tmpdir.path())
              .entryList({QStringLiteral("vlq-examfile-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
    QVERIFY2(inTmpdir.isEmpty(), qPrintable(inTmpdir.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestSingleRun)
#include "tst_singlerun.moc"
