#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/testing/TestPlatform.h"
#include "schema/ExamSchema.h"
#include "schema/testing/ExamTestDatabase.h"
#include "tests/SmallFileSystem.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

Q_DECLARE_METATYPE(platform::CopyFailure)

namespace {

// SQLite's own file layer, but that from a moment on every shared lock on a
// database file is refused as busy, as when another program takes the
// file's write lock after the open's probe has read it: from the quick
// check on, or once it has read the file (the copy's read of its pages is
// next). Only the file named, where a name is given. The default layer while
// it lives, so connections opened meanwhile go through it.
class LockedAtTheQuickCheck {
public:
    enum Moment { FromTheQuickCheck, AfterTheQuickCheck };
    explicit LockedAtTheQuickCheck(Moment moment = FromTheQuickCheck, const QString& only = {})
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "locked-at-the-quick-check";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        moment_ = moment;
        only_ = only.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(only).fileName());
        granted_ = refused_ = 0;
        checking_ = checked_ = false;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~LockedAtTheQuickCheck() { sqlite3_vfs_unregister(&vfs_); }
    LockedAtTheQuickCheck(const LockedAtTheQuickCheck&) = delete;
    LockedAtTheQuickCheck& operator=(const LockedAtTheQuickCheck&) = delete;
    static int granted() { return granted_; }
    static int refused() { return refused_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool database;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* methods(sqlite3_file* f) { return real(f)->pMethods; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->database
            = (flags & SQLITE_OPEN_MAIN_DB) && (only_.isEmpty() || (name && QByteArray(name).endsWith('/' + only_)));
        const int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
        file->base.pMethods = file->real->pMethods ? &io_ : nullptr;
        return rc;
    }
    static int lock(sqlite3_file* f, int level)
    {
        if (level == SQLITE_LOCK_SHARED && reinterpret_cast<File*>(f)->database) {
            if (moment_ == FromTheQuickCheck ? checking_ : checked_) {
                ++refused_;
                return SQLITE_BUSY;
            }
            ++granted_;
        }
        return methods(f)->xLock(real(f), level);
    }
    // The read of the quick check ends with its lock.
    static int unlock(sqlite3_file* f, int level)
    {
        if (level == SQLITE_LOCK_NONE && checking_ && reinterpret_cast<File*>(f)->database)
            checked_ = true;
        return methods(f)->xUnlock(real(f), level);
    }
    // Every PRAGMA is told to the file before it runs.
    static int control(sqlite3_file* f, int op, void* arg)
    {
        if (op == SQLITE_FCNTL_PRAGMA && std::strcmp(static_cast<char**>(arg)[1], "quick_check") == 0
            && reinterpret_cast<File*>(f)->database)
            checking_ = true;
        return methods(f)->xFileControl(real(f), op, arg);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline int granted_ = 0;
    static inline int refused_ = 0;
    static inline bool checking_ = false;
    static inline bool checked_ = false;
    static inline Moment moment_ = FromTheQuickCheck;
    static inline QByteArray only_;
    sqlite3_vfs vfs_ = {};
    static inline const sqlite3_io_methods io_ = {
        3,
        [](sqlite3_file* f) { return methods(f)->xClose(real(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return methods(f)->xRead(real(f), b, n, at); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) { return methods(f)->xWrite(real(f), b, n, at); },
        [](sqlite3_file* f, sqlite3_int64 size) { return methods(f)->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return methods(f)->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return methods(f)->xFileSize(real(f), size); },
        &lock,
        &unlock,
        [](sqlite3_file* f, int* out) { return methods(f)->xCheckReservedLock(real(f), out); },
        &control,
        [](sqlite3_file* f) { return methods(f)->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return methods(f)->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return methods(f)->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return methods(f)->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file* f) { methods(f)->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return methods(f)->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return methods(f)->xFetch(real(f), at, n, out); },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return methods(f)->xUnfetch(real(f), at, p); },
    };
};

// SQLite's own file layer, but that it notes every file SQLite opens and
// opens none that is no plain file (it refuses it at once): a FIFO opened
// would keep the test waiting for ever. The default layer while it lives.
class NotedOpens {
public:
    NotedOpens()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "noted-opens";
        vfs_.xOpen = &open;
        opened_.clear();
        toWrite_.clear();
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~NotedOpens() { sqlite3_vfs_unregister(&vfs_); }
    NotedOpens(const NotedOpens&) = delete;
    NotedOpens& operator=(const NotedOpens&) = delete;
    // The names SQLite opened, each by its file name alone.
    static QStringList opened() { return opened_; }
    // The names SQLite asked to open for writing or to make.
    static QStringList openedToWrite() { return toWrite_; }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (name) {
            opened_ << QFileInfo(QFile::decodeName(name)).fileName();
            if (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                toWrite_ << opened_.last();
            struct stat st = {};
            if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode))
                return SQLITE_CANTOPEN;
        }
        return real_->xOpen(real_, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline QStringList opened_;
    static inline QStringList toWrite_;
    sqlite3_vfs vfs_ = {};
};

// SQLite's own file layer, but that a step runs once, at one moment of a
// read of the file named: as SQLite opens it (after every look the open
// made beside it), as SQLite looks whether a journal lies beside it (which
// then answers that one does: a file lay there as it looked, and the step
// comes between that look and SQLite's open), as the quick check starts on
// it, or as the file "earlier.cfg" closes (a connection given to
// openAsAllowed still open on it closes as the open begins, after the look
// beside the file before it). The default layer while it lives.
class StepInARead {
public:
    enum Moment { AsTheFileOpens, AtTheLookForAJournal, AsTheQuickCheckStarts, AsTheEarlierFileCloses };
    StepInARead(Moment moment, const QString& file, std::function<void()> step)
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "step-in-a-read";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xAccess = &access;
        moment_ = moment;
        file_ = QFile::encodeName(file);
        step_ = std::move(step);
        done_ = false;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~StepInARead() { sqlite3_vfs_unregister(&vfs_); }
    StepInARead(const StepInARead&) = delete;
    StepInARead& operator=(const StepInARead&) = delete;
    static bool done() { return done_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool watched; // the file named
        bool earlier;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* methods(sqlite3_file* f) { return real(f)->pMethods; }
    static void stepAt(Moment moment)
    {
        if (moment == moment_ && !done_) {
            done_ = true;
            step_();
        }
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->watched = (flags & SQLITE_OPEN_MAIN_DB) && name && file_ == name;
        file->earlier = name && QByteArray(name).endsWith("/earlier.cfg");
        if (file->watched)
            stepAt(AsTheFileOpens);
        const int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
        file->base.pMethods = file->real->pMethods ? &io_ : nullptr;
        return rc;
    }
    static int access(sqlite3_vfs*, const char* name, int flags, int* out)
    {
        if (moment_ == AtTheLookForAJournal && !done_ && name && file_ + "-journal" == name) {
            stepAt(AtTheLookForAJournal);
            *out = 1;
            return SQLITE_OK;
        }
        return real_->xAccess(real_, name, flags, out);
    }
    static int close(sqlite3_file* f)
    {
        const int rc = methods(f)->xClose(real(f));
        if (reinterpret_cast<File*>(f)->earlier)
            stepAt(AsTheEarlierFileCloses);
        return rc;
    }
    static int control(sqlite3_file* f, int op, void* arg)
    {
        if (op == SQLITE_FCNTL_PRAGMA && std::strcmp(static_cast<char**>(arg)[1], "quick_check") == 0
            && reinterpret_cast<File*>(f)->watched)
            stepAt(AsTheQuickCheckStarts);
        return methods(f)->xFileControl(real(f), op, arg);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline Moment moment_ = AsTheFileOpens;
    static inline QByteArray file_;
    static inline std::function<void()> step_;
    static inline bool done_ = false;
    sqlite3_vfs vfs_ = {};
    static inline const sqlite3_io_methods io_ = {
        3,
        &close,
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return methods(f)->xRead(real(f), b, n, at); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) { return methods(f)->xWrite(real(f), b, n, at); },
        [](sqlite3_file* f, sqlite3_int64 size) { return methods(f)->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return methods(f)->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return methods(f)->xFileSize(real(f), size); },
        [](sqlite3_file* f, int level) { return methods(f)->xLock(real(f), level); },
        [](sqlite3_file* f, int level) { return methods(f)->xUnlock(real(f), level); },
        [](sqlite3_file* f, int* out) { return methods(f)->xCheckReservedLock(real(f), out); },
        &control,
        [](sqlite3_file* f) { return methods(f)->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return methods(f)->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return methods(f)->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return methods(f)->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file* f) { methods(f)->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return methods(f)->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return methods(f)->xFetch(real(f), at, n, out); },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return methods(f)->xUnfetch(real(f), at, p); },
    };
};

// The pages a write-ahead log holds, by the number each frame's header
// gives (after the log's header of 32 bytes, each frame a header of 24
// bytes and a page).
QSet<int> pagesInLog(const QByteArray& log)
{
    QSet<int> pages;
    for (qsizetype at = 32; at + 24 + 1024 <= log.size(); at += 24 + 1024)
        pages << int(qFromBigEndian<quint32>(log.constData() + at));
    return pages;
}

// A sound exam file of this account's with 40 rows in Notes, in a folder
// every account may change, so it is never written where it lies; beside
// the folder, notes of the candidate's that a link may lead to.
struct SharedExamFile {
    SharedExamFile()
    {
        if (!QDir(dir.path()).mkdir(QStringLiteral("exam")) || !testing::makeExamDatabase(file))
            return;
        Database db;
        bool filled = db.open(file, testing::kTestKey) && db.execute(QStringLiteral("create table Notes (n integer)"));
        for (qint64 i = 0; i < 40 && filled; ++i)
            filled = db.execute(QStringLiteral("insert into Notes (n) values (?)"), {i});
        QFile f(notes);
        made_ = filled && ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("exam"))).constData(), 0777) == 0
            && f.open(QIODevice::WriteOnly) && f.write(text()) == text().size();
    }
    bool made() const { return made_; }
    static QByteArray text() { return "the candidate's notes, long enough to pass for a log's first bytes\n"; }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("exam/exam.cfg"));
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));

private:
    bool made_ = false;
};

// What another account places at a name beside the file: a "folder", a
// "FIFO" (its other end held open with bytes in it, so that an open or a
// read of it would not wait), a "link" to the candidate's notes, or
// "another account's file" holding bytes.
class PlacedBeside {
public:
    PlacedBeside(const QString& at, const QString& kind, const QString& notes)
        : at_(QFile::encodeName(at))
        , kind_(kind)
        , notes_(notes)
    {
    }
    ~PlacedBeside()
    {
        if (fifo_ >= 0)
            ::close(fifo_);
    }
    PlacedBeside(const PlacedBeside&) = delete;
    PlacedBeside& operator=(const PlacedBeside&) = delete;
    static const passwd* nobody() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

    void place()
    {
        const QByteArray text = SharedExamFile::text();
        if (kind_ == QLatin1String("folder")) {
            placed_ = ::mkdir(at_.constData(), 0755) == 0;
        } else if (kind_ == QLatin1String("FIFO")) {
            placed_ = ::mkfifo(at_.constData(), 0666) == 0
                && (fifo_ = ::open(at_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) >= 0
                && ::write(fifo_, text.constData(), std::size_t(text.size())) == text.size();
        } else if (kind_ == QLatin1String("link")) {
            placed_ = ::symlink(QFile::encodeName(notes_).constData(), at_.constData()) == 0;
        } else {
            QFile f(QFile::decodeName(at_));
            placed_ = f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
            f.close();
            placed_ = placed_ && ::chown(at_.constData(), nobody()->pw_uid, nobody()->pw_gid) == 0;
        }
    }
    // Placed, and still there.
    bool placedThere() const
    {
        struct stat st = {};
        return placed_ && ::lstat(at_.constData(), &st) == 0;
    }
    // Nothing it leads to was read or written: the notes as they were, the
    // bytes in the FIFO still there.
    bool untouched() const
    {
        QFile f(notes_);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != SharedExamFile::text())
            return false;
        char bytes[256];
        return fifo_ < 0 || ::read(fifo_, bytes, sizeof bytes) == SharedExamFile::text().size();
    }

private:
    QByteArray at_;
    QString kind_;
    QString notes_;
    bool placed_ = false;
    int fifo_ = -1;
};

qint64 notesIn(Database& db)
{
    RecordSet rs;
    return db.select(QStringLiteral("select count(*) as n from Notes"), &rs) ? rs.integer(QStringLiteral("n")) : -1;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void opensOnlyWithTheKey_data();
    void opensOnlyWithTheKey();
    void missingFileIsNotCreated();
    void besideTheFileOnlyPlainFiles_data();
    void besideTheFileOnlyPlainFiles();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void typesAndNulls();
    void recordSetNavigation();
    void failedStatementRollsBackTransaction();
    void committedTransactionStays();
    void refusedCommitRollsBack();
    void lockHeldElsewhereIsBusy();
    void quickCheckMeetingALockIsInUse();
    void copyMeetingALockIsInUse();
    void closedConnectionFailsCleanly();
    void insertRefusesOddNames();
    void insertQuotesKeywordNames();
    void bindsEachTypeExactly_data();
    void bindsEachTypeExactly();
    void quickCheckFindsADamagedPage();
    void writeAheadLogFoldsBackOnClose();
    void writeAheadLogRefusedLeavesTheJournal();
    void readOnlyOpensNothingForWriting();
    void readingOnlyOpensOnlyTheOwnersLog_data();
    void readingOnlyOpensOnlyTheOwnersLog();
    void anOpenMovesNoTimeBeside_data();
    void anOpenMovesNoTimeBeside();
    void stateTellsAFileOnAnotherDevice();
    void copyHoldsEveryCommit();
    void copyRefusesAndCleansUp_data();
    void copyRefusesAndCleansUp();
    void copyReplacesWhatACutCopyLeft();
    void copyNamedWithoutReplacing_data();
    void copyNamedWithoutReplacing();
    void snapshotsLeftByAKillGo_data();
    void snapshotsLeftByAKillGo();
    void namesPlacedBesideMeanwhileAreNoDamage_data();
    void namesPlacedBesideMeanwhileAreNoDamage();
    void lookReadsThroughNamesPlacedSinceItsCheck_data();
    void lookReadsThroughNamesPlacedSinceItsCheck();
    void damagedWhateverPageIsDamaged_data();
    void damagedWhateverPageIsDamaged();

private:
    QString makeDb(const QString& name);
    QTemporaryDir dir_;
    std::unique_ptr<Database> bindDb_;
};

QString TestDatabase::makeDb(const QString& name)
{
    const QString path = dir_.filePath(name);
    QString error;
    if (!testing::makeExamDatabase(path, testing::kTestKey, &error))
        qFatal("cannot create test database: %s", qPrintable(error));
    return path;
}

void TestDatabase::init() { QVERIFY(dir_.isValid()); }

void TestDatabase::opensOnlyWithTheKey_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a real database
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right key") << QByteArray() << testing::kTestKey << true;
    QTest::newRow("wrong key") << QByteArray() << QByteArray("Wrong-Key-0000") << false;
    QTest::newRow("garbage file") << QByteArray(4096, 'x') << testing::kTestKey << false;
    QTest::newRow("empty file") << QByteArray("\0", 0) << testing::kTestKey << false;
}

void TestDatabase::opensOnlyWithTheKey()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    QFETCH(bool, opens);
    QString path;
    if (QByteArray(QTest::currentDataTag()) == "right key" || QByteArray(QTest::currentDataTag()) == "wrong key") {
        path = makeDb(QStringLiteral("exam.cfg"));
    } else {
        path = dir_.filePath(QStringLiteral("other.cfg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    Database db;
    QCOMPARE(db.open(path, key), opens);
    QCOMPARE(db.isOpen(), opens);
    if (opens) {
        RecordSet rs;
        QVERIFY(db.select(QStringLiteral("select count(*) from DMAIC"), &rs));
    } else {
        QVERIFY(!db.lastError().isEmpty());
    }
}

void TestDatabase::missingFileIsNotCreated()
{
    const QString path = dir_.filePath(QStringLiteral("missing.cfg"));
    Database db;
    QVERIFY(!db.open(path, testing::kTestKey));
    QCOMPARE(db.lastError(), QStringLiteral("file not found"));
    QVERIFY(!QFile::exists(path));
}

void TestDatabase::besideTheFileOnlyPlainFiles_data()
{
    // What lies in that file's place: "fifo", "folder", "link" (to a file of
    // the candidate's holding text), "dangling" (a link to no file), "hard
    // link" (a second name of that file) or "nobody's" (a plain file of
    // another account).
    QTest::addColumn<QString>("beside");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("linked"); // the database is opened through a symbolic link
    QTest::addColumn<bool>("logged"); // its write-ahead log beside it holds commits, as a kill leaves it
    QTest::addColumn<bool>("refused");
    QTest::newRow("a FIFO in the -wal's place") << "fifo"
                                                << "-wal" << false << false << true;
    QTest::newRow("a FIFO in the -shm's place") << "fifo"
                                                << "-shm" << false << false << true;
    QTest::newRow("a FIFO in the -journal's place") << "fifo"
                                                    << "-journal" << false << false << true;
    QTest::newRow("a folder in the -wal's place") << "folder"
                                                  << "-wal" << false << false << true;
    QTest::newRow("a folder in the -journal's place") << "folder"
                                                      << "-journal" << false << false << true;
    // SQLite refuses it at once, and the file goes on without the log.
    QTest::newRow("a folder in the -shm's place") << "folder"
                                                  << "-shm" << false << false << false;
    // ... but for the log beside it, whose commits would go unread.
    QTest::newRow("a folder in the -shm's place, the log holding commits") << "folder"
                                                                           << "-shm" << false << true << true;
    // SQLite looks beside the file the link names.
    QTest::newRow("a FIFO in the -wal's place, beside the file a link names") << "fifo"
                                                                              << "-wal" << true << false << true;
    QTest::newRow("a FIFO in the -journal's place, beside the file a link names")
        << "fifo"
        << "-journal" << true << false << true;
    // Through a link SQLite would empty, write or make a file elsewhere.
    QTest::newRow("a link in the -wal's place") << "link"
                                                << "-wal" << false << false << true;
    QTest::newRow("a link in the -journal's place") << "link"
                                                    << "-journal" << false << false << true;
    QTest::newRow("a link in the -wal's place, beside the file a link names") << "link"
                                                                              << "-wal" << true << false << true;
    QTest::newRow("a dangling link in the -wal's place") << "dangling"
                                                         << "-wal" << false << false << true;
    QTest::newRow("a dangling link in the -shm's place") << "dangling"
                                                         << "-shm" << false << false << true;
    QTest::newRow("a dangling link in the -journal's place") << "dangling"
                                                             << "-journal" << false << false << true;
    // Written there, the log or the journal would overwrite that file.
    QTest::newRow("a hard link in the -wal's place") << "hard link"
                                                     << "-wal" << false << false << true;
    QTest::newRow("a hard link in the -shm's place") << "hard link"
                                                     << "-shm" << false << false << true;
    QTest::newRow("a hard link in the -journal's place") << "hard link"
                                                         << "-journal" << false << false << true;
    // That account could read the log as it is written, or change it.
    QTest::newRow("another account's file in the -wal's place") << "nobody's"
                                                                << "-wal" << false << false << true;
    QTest::newRow("another account's file in the -shm's place") << "nobody's"
                                                                << "-shm" << false << false << true;
    QTest::newRow("another account's file in the -journal's place") << "nobody's"
                                                                    << "-journal" << false << false << true;
}

// What lies beside a database in the place of its log, its index or its
// journal and is no plain file of this account with one name is refused
// before SQLite opens anything: a FIFO or a device would keep the open
// waiting for ever, a folder in the log's place would leave the file
// unreadable for good, a link or a second name would lead SQLite to another
// file, and another account's file is that account's to read. A refused
// file opens whole once that is gone.
void TestDatabase::besideTheFileOnlyPlainFiles()
{
    QFETCH(QString, beside);
    QFETCH(QString, suffix);
    QFETCH(bool, linked);
    QFETCH(bool, logged);
    QFETCH(bool, refused);
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (beside == QLatin1String("nobody's") && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    QTemporaryDir dir;
    for (const char* folder : {"files", "elsewhere", "work"})
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(folder)));
    const QString file = dir.filePath(QStringLiteral("files/exam.cfg"));
    if (logged) {
        // The file and its log as a program killed after a commit leaves them.
        const QString work = dir.filePath(QStringLiteral("work/exam.cfg"));
        QVERIFY(testing::makeExamDatabase(work));
        Database running;
        QVERIFY(running.open(work, testing::kTestKey) && running.useWriteAheadLog());
        QVERIFY(running.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), qint64(7)}}));
        QVERIFY(QFile::copy(work, file));
        QVERIFY(QFile::copy(work + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
    } else {
        QVERIFY(testing::makeExamDatabase(file));
    }
    const QString there = file + suffix;
    const QString notes = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
    const QByteArray text = "the candidate's notes\n";
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    const QString nowhere = dir.filePath(QStringLiteral("elsewhere/made"));
    if (beside == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(there).constData(), 0600), 0);
    else if (beside == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(there));
    else if (beside == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(notes).constData(), QFile::encodeName(there).constData()), 0);
    else if (beside == QLatin1String("nobody's")) {
        QFile f(there);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chown(QFile::encodeName(there).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    } else
        QVERIFY(QFile::link(beside == QLatin1String("link") ? notes : nowhere, there));
    QString given = file;
    if (linked) {
        given = dir.filePath(QStringLiteral("link.cfg"));
        QVERIFY(QFile::link(file, given));
    }

    {
        const NotedOpens noted;
        Database db;
        QCOMPARE(db.open(given, testing::kTestKey), !refused);
        if (refused) {
            const QString said = beside == QLatin1String("hard link") ? QStringLiteral("not a file of its own: ")
                : beside == QLatin1String("nobody's")                 ? QStringLiteral("not this account's file: ")
                                                                      : QStringLiteral("not a file: ");
            QCOMPARE(db.lastError(), said + QStringLiteral("exam.cfg") + suffix);
            QCOMPARE(noted.opened(), QStringList{});
        } else {
            QCOMPARE(noted.opened(), QStringList{"exam.cfg"});
        }
    }
    // Nothing elsewhere written, emptied or made.
    QFile f(notes);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
    QVERIFY(!QFileInfo::exists(nowhere) && !QFileInfo(nowhere).isSymLink());
    if (!logged)
        return;
    // Not a commit of the log lost.
    QVERIFY(QDir(there).removeRecursively());
    Database db;
    RecordSet rs;
    QVERIFY(db.open(file, testing::kTestKey));
    QVERIFY(db.select(QStringLiteral("select RecNo from Part1"), &rs));
    QCOMPARE(rs.recordCount(), qint64(1));
    QCOMPARE(rs.integer(QStringLiteral("RecNo")), qint64(7));
}

void TestDatabase::boundValuesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << "He said \"it's\" fine";
    QTest::newRow("injection") << "'); drop table Part1;--";
    QTest::newRow("rtf") << "{\\rtf1 \\par} { \\ }";
    QTest::newRow("line breaks") << "a\r\nb\nc\rd";
    QTest::newRow("non-ascii") << QString::fromUtf8("σ ≤ 3 · Ä é 漢");
    QTest::newRow("empty") << "";
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFBOM");
    QTest::newRow("byte-order marks only") << QStringLiteral("\uFEFF\uFEFF");
}

void TestDatabase::boundValuesRoundTrip()
{
    QFETCH(QString, text);
    Database db;
    QVERIFY(db.open(makeDb(QStringLiteral("rt.cfg")), testing::kTestKey));
    QVERIFY(db.execute(QStringLiteral("delete from Part1")));
    QVERIFY(db.insert(QStringLiteral("Part1"),
        {{QStringLiteral("RecNo"), 1}, {QStringLiteral("Question"), text.toUtf8()},
            {QStringLiteral("Correct_Answer"), text}}));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select * from Part1 where Correct_Answer = ?"), &rs, {text}));
    QCOMPARE(rs.recordCount(), qint64(1));
    QCOMPARE(rs.field(QStringLiteral("question")).typeId(), int(QMetaType::QByteArray));
    QCOMPARE(rs.text(QStringLiteral("QUESTION")), text);
    QCOMPARE(rs.text(QStringLiteral("correct_answer")), text);
    RecordSet all;
    QVERIFY(db.select(QStringLiteral("select count(*) as n from Part1"), &all));
    QCOMPARE(all.integer(QStringLiteral("n")), qint64(1)); // the table is still there
}

void TestDatabase::typesAndNulls()
{
    Database db;
    QVERIFY(db.open(makeDb(QStringLiteral("types.cfg")), testing::kTestKey));
    QVERIFY(db.insert(QStringLiteral("Part2"),
        {{QStringLiteral("RecNo"), qint64(7)}, {QStringLiteral("doe2_a"), 1.25}, {QStringLiteral("fctr"), QVariant()},
            {QStringLiteral("QuestionOrder"), 12.0}}));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select * from Part2"), &rs));
    QCOMPARE(rs.field(QStringLiteral("RecNo")).typeId(), int(QMetaType::LongLong));
    QCOMPARE(rs.real(QStringLiteral("doe2_a")), 1.25);
    QVERIFY(rs.field(QStringLiteral("fctr")).isNull());
    QCOMPARE(rs.text(QStringLiteral("fctr")), QString());
    QVERIFY(rs.field(QStringLiteral("no such column")).isNull());
    // A whole real and an integer sort together by value.
    QVERIFY(db.insert(QStringLiteral("Part2"), {{QStringLiteral("RecNo"), 8}, {QStringLiteral("QuestionOrder"), 9}}));
    QVERIFY(db.select(QStringLiteral("select RecNo from Part2 order by QuestionOrder"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("recno")), qint64(8));
}

void TestDatabase::recordSetNavigation()
{
    RecordSet empty(QStringList{QStringLiteral("a")}, {});
    QVERIFY(empty.eof());
    QVERIFY(empty.bof());
    RecordSet rs(QStringList{QStringLiteral("Value")}, {{1}, {2}, {3}});
    QVERIFY(!rs.eof());
    QCOMPARE(rs.integer(QStringLiteral("value")), qint64(1));
    rs.moveLast();
    QCOMPARE(rs.integer(QStringLiteral("VALUE")), qint64(3));
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY(rs.field(0).isNull());
    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.bof());
    rs.close();
    QVERIFY(!rs.isOpen());
    QVERIFY(rs.eof());
}

void TestDatabase::failedStatementRollsBackTransaction()
{
    Database db;
    QVERIFY(db.open(makeDb(QStringLiteral("tx.cfg")), testing::kTestKey));
    QVERIFY(db.insert(
        QStringLiteral("time1"), {{QStringLiteral("RecNo"), 1}, {QStringLiteral("started"), QStringLiteral("kept")}}));
    QVERIFY(db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Part1 WHEN NEW.RecNo = 3 BEGIN SELECT "
                                      "RAISE(ABORT, 'refused by trigger'); END")));
    {
        Transaction tx(db);
        QVERIFY(tx.active());
        QVERIFY(db.execute(QStringLiteral("delete from time1")));
        QVERIFY(db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), 1}}));
        QVERIFY(db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), 2}}));
        QVERIFY(!db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), 3}}));
        QCOMPARE(db.lastError(), QStringLiteral("refused by trigger"));
    } // not committed: rolled back
    QVERIFY(!db.inTransaction());
    QCOMPARE(db.lastError(), QStringLiteral("refused by trigger")); // still there to be shown
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select count(*) as n from Part1"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(0));
    QVERIFY(db.select(QStringLiteral("select started from time1"), &rs));
    QCOMPARE(rs.text(QStringLiteral("started")), QStringLiteral("kept"));
}

void TestDatabase::committedTransactionStays()
{
    const QString path = makeDb(QStringLiteral("commit.cfg"));
    {
        Database db;
        QVERIFY(db.open(path, testing::kTestKey));
        Transaction tx(db);
        QVERIFY(db.insert(QStringLiteral("time2"), {{QStringLiteral("RecNo"), 1}}));
        QVERIFY(tx.commit());
        QVERIFY(!tx.commit()); // nothing left to commit
        QVERIFY(!db.commit()); // COMMIT without a transaction fails
    }
    Database again;
    QVERIFY(again.open(path, testing::kTestKey));
    RecordSet rs;
    QVERIFY(again.select(QStringLiteral("select count(*) as n from time2"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(1));
}

// The statements go through and only the commit is refused (a row whose
// parent never comes): the guard reports it, rolls back, keeps the message.
void TestDatabase::refusedCommitRollsBack()
{
    const QString path = makeDb(QStringLiteral("refused.cfg"));
    Database db;
    QVERIFY(db.open(path, testing::kTestKey));
    QVERIFY(db.execute(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(db.executeScript(
        QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);")));
    {
        Transaction tx(db);
        QVERIFY(tx.active());
        QVERIFY(db.insert(QStringLiteral("time1"), {{QStringLiteral("RecNo"), 1}}));
        QVERIFY(db.execute(QStringLiteral("INSERT INTO child VALUES (99)")));
        QVERIFY(!tx.commit());
        QCOMPARE(db.lastError(), QStringLiteral("FOREIGN KEY constraint failed"));
        QVERIFY(db.inTransaction()); // still open until the guard ends
        QVERIFY(!db.busy());
    }
    QVERIFY(!db.inTransaction());
    QCOMPARE(db.lastError(), QStringLiteral("FOREIGN KEY constraint failed"));
    Database other;
    QVERIFY(other.open(path, testing::kTestKey));
    RecordSet rs;
    QVERIFY(
        other.select(QStringLiteral("select (select count(*) from time1) + (select count(*) from child) as n"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(0));
}

// A lock another connection holds past the busy timeout is told apart from
// other failures: the file is in use, not damaged.
void TestDatabase::lockHeldElsewhereIsBusy()
{
    const QString path = makeDb(QStringLiteral("busy.cfg"));
    Database holder;
    QVERIFY(holder.open(path, testing::kTestKey));
    QVERIFY(holder.execute(QStringLiteral("BEGIN EXCLUSIVE")));
    Database db;
    QVERIFY(!db.open(path, testing::kTestKey)); // waits out the busy timeout
    QVERIFY(db.busy());
    QCOMPARE(db.lastError(), QStringLiteral("database is locked"));
    QVERIFY(holder.commit());

    QVERIFY(db.open(path, testing::kTestKey));
    QVERIFY(!db.busy());
    QVERIFY(holder.begin());
    QVERIFY(db.setBusyTimeout(10));
    QVERIFY(!db.execute(QStringLiteral("delete from time1")));
    QVERIFY(db.busy());
    QVERIFY(holder.rollback());
    QVERIFY(!db.execute(QStringLiteral("delete from nowhere")));
    QVERIFY(!db.busy());
    QVERIFY(db.execute(QStringLiteral("delete from time1")));
    QVERIFY(!db.busy());

    // A read in a write-ahead log that another connection's commit overtook
    // cannot become a write: busy too, under a code of its own.
    QVERIFY(db.useWriteAheadLog());
    QVERIFY(db.execute(QStringLiteral("BEGIN")));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select count(*) from time1"), &rs));
    QVERIFY(holder.execute(QStringLiteral("insert into time1 (RecNo) values (7)")));
    QVERIFY(!db.execute(QStringLiteral("insert into time1 (RecNo) values (8)")));
    QVERIFY(db.busy());
    QVERIFY(db.rollback());
}

// A lock met by the quick check, after the probe read the file, is in use
// too: the file is whole, and the candidate can try again.
void TestDatabase::quickCheckMeetingALockIsInUse()
{
    const QString path = makeDb(QStringLiteral("checked.cfg"));
    Database db;
    {
        const LockedAtTheQuickCheck layer;
        QCOMPARE(openAsAllowed(db, path, testing::kTestKey), Access::InUse);
        QVERIFY(LockedAtTheQuickCheck::granted() > 0);
        QVERIFY(LockedAtTheQuickCheck::refused() > 0);
    }
    QVERIFY(!db.isOpen());
    QCOMPARE(db.lastError(), QStringLiteral("database is locked"));
    QCOMPARE(openAsAllowed(db, path, testing::kTestKey), Access::Writable);
}

// A lock met while the pages are copied, once the source was opened and
// checked, is in use too, and leaves no copy.
void TestDatabase::copyMeetingALockIsInUse()
{
    const QString path = makeDb(QStringLiteral("copied-locked.cfg"));
    const QString target = dir_.filePath(QStringLiteral("copied-locked-copy.cfg"));
    QString error;
    CopyFailure failure = CopyFailure::None;
    {
        const LockedAtTheQuickCheck layer(LockedAtTheQuickCheck::AfterTheQuickCheck, path);
        QVERIFY(!copyDatabase(path, target, testing::kTestKey, &error, &failure));
        QVERIFY(LockedAtTheQuickCheck::granted() > 0);
        QVERIFY(LockedAtTheQuickCheck::refused() > 0);
    }
    QCOMPARE(failure, CopyFailure::InUse);
    QCOMPARE(error, QStringLiteral("database is locked"));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));
    QVERIFY2(copyDatabase(path, target, testing::kTestKey, &error), qPrintable(error));
}

void TestDatabase::closedConnectionFailsCleanly()
{
    Database db;
    RecordSet rs;
    QVERIFY(!db.select(QStringLiteral("select 1"), &rs));
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.execute(QStringLiteral("delete from Part1")));
    QVERIFY(!db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), 1}}));
    Transaction tx(db);
    QVERIFY(!tx.active());
    QVERIFY(!tx.commit());
}

void TestDatabase::insertRefusesOddNames()
{
    Database db;
    QVERIFY(db.open(makeDb(QStringLiteral("names.cfg")), testing::kTestKey));
    QVERIFY(!db.insert(QStringLiteral("Part1; drop table Part2"), {{QStringLiteral("RecNo"), 1}}));
    QVERIFY(!db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo) values (1); --"), 1}}));
    QVERIFY(!db.execute(QStringLiteral("delete from Part1 where RecNo = ?"))); // parameter missing
    QCOMPARE(db.lastError(), QStringLiteral("wrong number of parameters"));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select count(*) as n from Part2"), &rs));
}

void TestDatabase::insertQuotesKeywordNames()
{
    Database db;
    QVERIFY(db.open(makeDb(QStringLiteral("keywords.cfg")), testing::kTestKey));
    QVERIFY(db.execute(QStringLiteral("CREATE TABLE \"order\" (\"select\" INTEGER, \"group\" TEXT)")));
    QVERIFY2(db.insert(QStringLiteral("order"),
                 {{QStringLiteral("select"), 3}, {QStringLiteral("group"), QStringLiteral("g")}}),
        qPrintable(db.lastError()));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select * from \"order\""), &rs));
    QCOMPARE(rs.integer(QStringLiteral("select")), qint64(3));
    QCOMPARE(rs.text(QStringLiteral("group")), QStringLiteral("g"));
}

void TestDatabase::bindsEachTypeExactly_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedAs"); // SQLite's typeof(); empty: refused
    QTest::addColumn<QVariant>("readBack");
    QTest::addColumn<QString>("error");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("NaN") << QVariant(nan) << "" << QVariant() << "parameter 1 is not a finite number";
    QTest::newRow("float NaN") << QVariant(std::numeric_limits<float>::quiet_NaN()) << "" << QVariant()
                               << "parameter 1 is not a finite number";
    QTest::newRow("infinity") << QVariant(inf) << "" << QVariant() << "parameter 1 is not a finite number";
    QTest::newRow("minus infinity") << QVariant(-inf) << "" << QVariant() << "parameter 1 is not a finite number";
    QTest::newRow("unsigned 64-bit beyond the signed range")
        << QVariant(qulonglong(9223372036854775808ULL)) << "" << QVariant()
        << "parameter 1: the integer 9223372036854775808 is too large to store";
    QTest::newRow("a date") << QVariant(QDate(2026, 3, 14)) << "" << QVariant()
                            << "parameter 1: a value of type QDate cannot be stored";
    QTest::newRow("unsigned 64-bit largest signed")
        << QVariant(qulonglong(9223372036854775807ULL)) << "integer" << QVariant(qint64(9223372036854775807LL)) << "";
    QTest::newRow("unsigned 64-bit small") << QVariant(qulonglong(42)) << "integer" << QVariant(qint64(42)) << "";
    QTest::newRow("unsigned 32-bit largest")
        << QVariant(4294967295U) << "integer" << QVariant(qint64(4294967295LL)) << "";
    QTest::newRow("char is a number") << QVariant::fromValue(char('A')) << "integer" << QVariant(qint64(65)) << "";
    QTest::newRow("signed char") << QVariant::fromValue(qint8(-5)) << "integer" << QVariant(qint64(-5)) << "";
    QTest::newRow("unsigned char") << QVariant::fromValue(quint8(200)) << "integer" << QVariant(qint64(200)) << "";
    QTest::newRow("QChar is text") << QVariant(QChar(0x00E9)) << "text" << QVariant(QStringLiteral("\u00e9")) << "";
    QTest::newRow("bool") << QVariant(true) << "integer" << QVariant(qint64(1)) << "";
    QTest::newRow("largest double") << QVariant(std::numeric_limits<double>::max()) << "real"
                                    << QVariant(std::numeric_limits<double>::max()) << "";
    QTest::newRow("float widened exactly") << QVariant(0.95f) << "real" << QVariant(double(0.95f)) << "";
}

void TestDatabase::bindsEachTypeExactly()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storedAs);
    QFETCH(QVariant, readBack);
    QFETCH(QString, error);
    // One connection for all rows (opening with the key is slow).
    if (!bindDb_) {
        bindDb_ = std::make_unique<Database>();
        QVERIFY(bindDb_->open(makeDb(QStringLiteral("bind.cfg")), testing::kTestKey));
        // An untyped column keeps exactly what was bound.
        QVERIFY(bindDb_->execute(QStringLiteral("CREATE TABLE anyvalue (v)")));
    }
    Database& db = *bindDb_;
    QVERIFY(db.execute(QStringLiteral("delete from anyvalue")));
    const bool stored = db.insert(QStringLiteral("anyvalue"), {{QStringLiteral("v"), value}});
    const QString message = db.lastError();
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select v, typeof(v) as t from anyvalue"), &rs));
    if (storedAs.isEmpty()) {
        QVERIFY(!stored);
        QCOMPARE(message, error);
        QCOMPARE(rs.recordCount(), qint64(0)); // nothing stored in its place
        return;
    }
    QVERIFY2(stored, qPrintable(message));
    QCOMPARE(rs.text(QStringLiteral("t")), storedAs);
    QCOMPARE(rs.field(QStringLiteral("v")), readBack);
}

void TestDatabase::quickCheckFindsADamagedPage()
{
    const QString path = makeDb(QStringLiteral("damaged.cfg"));
    {
        Database db;
        QVERIFY(db.open(path, testing::kTestKey));
        QVERIFY(db.quickCheck());
    }
    QVERIFY(testing::damageAMiddlePage(path));

    Database db;
    QVERIFY(db.open(path, testing::kTestKey)); // the probe does not reach it
    QVERIFY(!db.quickCheck());
    QVERIFY(!db.lastError().isEmpty());
}

namespace {

QString journalMode(const QString& path)
{
    Database db;
    RecordSet rs;
    if (!db.open(path, testing::kTestKey) || !db.select(QStringLiteral("PRAGMA journal_mode"), &rs))
        return QStringLiteral("<%1>").arg(db.lastError());
    return rs.text(rs.columnName(0));
}

qint64 partRows(const QString& path)
{
    Database db;
    RecordSet rs;
    if (!db.open(path, testing::kTestKey) || !db.select(QStringLiteral("select count(*) as n from Part1"), &rs))
        return -1;
    return rs.integer(QStringLiteral("n"));
}

bool addPartRow(Database& db, qint64 recNo)
{
    return db.insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), recNo}});
}

// Watches for an open waiting on the FIFO at a name, none writing to it:
// once a generous while is past, a writer comes and goes, which lets such
// an open return, so a row that waits fails within that while instead of
// hanging to the tests' limit. A slow machine never turns it red: an open
// that does not wait holds the FIFO for a moment at most.
class WaitOnTheFifo {
public:
    explicit WaitOnTheFifo(const QString& at)
        : at_(QFile::encodeName(at))
    {
        watch_ = std::thread([this] { watch(); });
    }
    ~WaitOnTheFifo() { end(); }
    WaitOnTheFifo(const WaitOnTheFifo&) = delete;
    WaitOnTheFifo& operator=(const WaitOnTheFifo&) = delete;
    // Whether an open waited on it that long; the watch ends.
    bool waited()
    {
        end();
        return waited_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(60), [this] { return ended_; }))
            return;
        while (!ended_) {
            // Opens only while a reader has the FIFO open.
            const int fd = ::open(at_.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            struct stat st = {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                waited_ = true;
            if (fd >= 0)
                ::close(fd);
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return ended_; });
        }
    }
    void end()
    {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        wake_.notify_all();
        if (watch_.joinable())
            watch_.join();
    }

    QByteArray at_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ended_ = false;
    bool waited_ = false;
    std::thread watch_;
};

} // namespace

// Copies of a closed file (the closing copy, the copy made for another
// location) are taken without their sidecar files, so closing must leave
// every commit in the file itself.
// A connection that only reads asks to open nothing for writing, nor to
// make anything: SQLite would open the log so, and make one where a name
// placed beside the file meanwhile leads. Here another connection holds
// the file with commits in its log, which the reader reads: its own layer
// opens the log, for reading alone, and asks the layer below for the file
// itself only.
void TestDatabase::readOnlyOpensNothingForWriting()
{
    const QString path = makeDb(QStringLiteral("read-only.db"));
    Database writer;
    QVERIFY(writer.open(path, testing::kTestKey));
    QVERIFY2(writer.useWriteAheadLog(), qPrintable(writer.lastError()));
    QVERIFY(addPartRow(writer, 1));
    const NotedOpens noted;
    Database reader;
    QVERIFY2(reader.openReadingOnly(path, testing::kTestKey), qPrintable(reader.lastError()));
    RecordSet rs;
    QVERIFY(reader.select(QStringLiteral("select count(*) as n from Part1"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(1));
    QVERIFY(reader.execute(QStringLiteral("PRAGMA quick_check")));
    reader.close();
    QCOMPARE(noted.opened(), QStringList{"read-only.db"});
    QCOMPARE(noted.openedToWrite(), QStringList{});
}

void TestDatabase::readingOnlyOpensOnlyTheOwnersLog_data()
{
    // What comes at the log's name, the log itself moved to another name.
    QTest::addColumn<QString>("placed");
    QTest::newRow("a FIFO none writes to") << "FIFO";
    // A link the layer followed would lead to a log it may read.
    QTest::newRow("a link to the log") << "link";
    // The file is this account's: nobody is neither this account nor the
    // file's owner. The bytes are the log's for all that.
    QTest::newRow("a copy of the log of another account's") << "another account's";
}

// Every look of ours before SQLite's open refuses such a name at the log's
// place, so here it comes after them, as SQLite opens the file, while
// another connection holds the file with a commit in its log: only the
// reading connection's own layer stands between it and the read. A FIFO is
// not waited on, a link is not followed, another account's file is not
// read: the log cannot be read here. Put back, the log reads.
void TestDatabase::readingOnlyOpensOnlyTheOwnersLog()
{
    QFETCH(QString, placed);
    const passwd* nobody = PlacedBeside::nobody();
    if (placed == QLatin1String("another account's") && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path = makeDb(QStringLiteral("layer-%1.db").arg(row));
    Database writer;
    QVERIFY(writer.open(path, testing::kTestKey) && writer.useWriteAheadLog() && addPartRow(writer, 1));
    const QByteArray log = QFile::encodeName(path + QStringLiteral("-wal"));
    const QByteArray moved = log + "-moved";
    QVERIFY(QFileInfo(QFile::decodeName(log)).size() > 0);
    bool swapped = false;
    const auto swap = [&] {
        swapped = ::rename(log.constData(), moved.constData()) == 0;
        if (placed == QLatin1String("FIFO")) {
            swapped = swapped && ::mkfifo(log.constData(), 0600) == 0;
        } else if (placed == QLatin1String("link")) {
            swapped = swapped && ::symlink(moved.constData(), log.constData()) == 0;
        } else {
            swapped = swapped && QFile::copy(QFile::decodeName(moved), QFile::decodeName(log))
                && ::chown(log.constData(), nobody->pw_uid, nobody->pw_gid) == 0;
        }
    };
    {
        std::optional<WaitOnTheFifo> fifo;
        if (placed == QLatin1String("FIFO"))
            fifo.emplace(QFile::decodeName(log));
        const StepInARead step(StepInARead::AsTheFileOpens, path, swap);
        Database reader;
        const bool opened = reader.openReadingOnly(path, testing::kTestKey);
        QVERIFY(StepInARead::done() && swapped);
        QVERIFY2(!opened, "read through the name placed at the log's");
        QVERIFY2(reader.logNotReadableHere(), qPrintable(reader.lastError()));
        QVERIFY2(!fifo || !fifo->waited(), "the open waited on the FIFO");
    }

    QCOMPARE(::unlink(log.constData()), 0);
    QCOMPARE(::rename(moved.constData(), log.constData()), 0);
    Database reader;
    QVERIFY2(reader.openReadingOnly(path, testing::kTestKey), qPrintable(reader.lastError()));
    RecordSet rs;
    QVERIFY(reader.select(QStringLiteral("select count(*) as n from Part1"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(1));
}

namespace {

// Until the coarse clock the system takes file times from is past the
// file's change time: a change after this gets a later time, however
// coarse that clock is.
void pastTheChangeTime(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    for (timespec now = {};;) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
            return;
        QThread::yieldCurrentThread();
    }
}

} // namespace

void TestDatabase::anOpenMovesNoTimeBeside_data()
{
    QTest::addColumn<QString>("suffix");
    // The log of the connection that holds the file: each other connection
    // opens it.
    QTest::newRow("the -wal of a connection holding the file") << "-wal";
    // As a connection that keeps its journal leaves it after a commit: SQLite
    // opens it to see whether a write was cut short.
    QTest::newRow("a -journal with its header zeroed") << "-journal";
}

// As root, SQLite gives a log or journal it opens the database's owner, and
// that moves the file's change time even where the owner is already right.
// Another connection's open (the copy of the file in use, each connection
// of the run) must leave the state a later comparison reads as it was.
void TestDatabase::anOpenMovesNoTimeBeside()
{
    if (::geteuid() != 0)
        QSKIP("SQLite gives a log its owner only as root");
    QFETCH(QString, suffix);
    const QString path = makeDb(QStringLiteral("times%1.db").arg(suffix));
    const QString beside = path + suffix;
    Database running;
    if (suffix == QLatin1String("-wal")) {
        QVERIFY(running.open(path, testing::kTestKey) && running.useWriteAheadLog() && addPartRow(running, 1));
    } else {
        QFile f(beside);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(512, '\0')) == 512);
    }
    QVERIFY(QFileInfo::exists(beside));
    const QByteArray before = stateOf(path);
    pastTheChangeTime(beside);
    {
        Database db;
        QCOMPARE(openAsAllowed(db, path, testing::kTestKey), Access::Writable);
        RecordSet rs;
        QVERIFY(db.select(QStringLiteral("select count(*) as n from Part1"), &rs));
        QCOMPARE(rs.integer(QStringLiteral("n")), qint64(suffix == QLatin1String("-wal") ? 1 : 0));
    }
    QCOMPARE(stateOf(path), before);
}

// Two file systems can hold files of the same inode number, size and
// times; a file at the name looked at, replaced by such a file on another
// device (an image of the folder written back and mounted in its place), is
// not the file looked at.
void TestDatabase::stateTellsAFileOnAnotherDevice()
{
    if (::geteuid() != 0)
        QSKIP("mounting a file system needs root");
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("content"));
    const QString folder = dir.filePath(QStringLiteral("exam"));
    QVERIFY(QDir().mkdir(content) && QDir().mkdir(folder));
    QVERIFY(testing::makeExamDatabase(content + QStringLiteral("/exam.cfg")));
    // The image and a copy of it, byte for byte: each file in them of the
    // same inode number, size and times.
    const QString image = dir.filePath(QStringLiteral("exam.img"));
    const QString again = dir.filePath(QStringLiteral("again.img"));
    const QString made = ranToItsEnd(QStringLiteral("mke2fs"),
        {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-t"), QStringLiteral("ext2"), QStringLiteral("-d"),
            content, image, QStringLiteral("4M")});
    if (!made.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no ext2 image here: ") + made));
    QVERIFY(QFile::copy(image, again));
    const QString file = QDir(folder).filePath(QStringLiteral("exam.cfg"));
    const ImageMounted first(image, folder, QStringLiteral("loop,ro"));
    if (!first.why().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no loop-mounted file system here: ") + first.why()));
    struct stat looked = {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &looked), 0);
    const QByteArray state = stateOf(file);

    const ImageMounted second(again, folder, QStringLiteral("loop,ro"));
    QVERIFY2(second.why().isEmpty(), qPrintable(second.why()));
    struct stat now = {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &now), 0);
    QVERIFY(now.st_dev != looked.st_dev);
    QCOMPARE(now.st_ino, looked.st_ino);
    QCOMPARE(now.st_size, looked.st_size);
    QCOMPARE(now.st_mode, looked.st_mode);
    QCOMPARE(now.st_mtim.tv_sec, looked.st_mtim.tv_sec);
    QCOMPARE(now.st_mtim.tv_nsec, looked.st_mtim.tv_nsec);
    QCOMPARE(now.st_ctim.tv_sec, looked.st_ctim.tv_sec);
    QCOMPARE(now.st_ctim.tv_nsec, looked.st_ctim.tv_nsec);
    QVERIFY(stateOf(file) != state);
}

void TestDatabase::writeAheadLogFoldsBackOnClose()
{
    const QString path = makeDb(QStringLiteral("wal.db"));
    {
        Database db;
        QVERIFY(db.open(path, testing::kTestKey));
        QVERIFY2(db.useWriteAheadLog(), qPrintable(db.lastError()));
        QVERIFY(addPartRow(db, 1));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));

        // Another connection sees the commit while the log holds it.
        QCOMPARE(partRows(path), qint64(1));

        // A transaction left open at close is rolled back, not kept.
        QVERIFY(db.begin());
        QVERIFY(addPartRow(db, 2));
        db.close();
    }
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    QCOMPARE(journalMode(path), QStringLiteral("delete"));

    const QString copy = dir_.filePath(QStringLiteral("wal-copy.db"));
    QVERIFY(QFile::copy(path, copy));
    QCOMPARE(partRows(copy), qint64(1));

    // Another connection still holding the file keeps the log, but the
    // commits are in the file all the same.
    {
        Database db, other;
        QVERIFY(db.open(path, testing::kTestKey));
        QVERIFY(db.useWriteAheadLog());
        QVERIFY(addPartRow(db, 3));
        QVERIFY(other.open(path, testing::kTestKey));
        db.close();
        const QString held = dir_.filePath(QStringLiteral("wal-held.db"));
        QVERIFY(QFile::copy(path, held));
        QCOMPARE(partRows(held), qint64(2));
    }
}

// Where the log cannot be used (here its -shm file cannot be made; also a
// network share without shared memory) the file goes back to its rollback
// journal and the connection goes on writing.
void TestDatabase::writeAheadLogRefusedLeavesTheJournal()
{
    const QString path = makeDb(QStringLiteral("nowal.db"));
    QVERIFY(QDir().mkdir(path + QStringLiteral("-shm")));
    Database db;
    QVERIFY2(db.open(path, testing::kTestKey), qPrintable(db.lastError()));
    QVERIFY(!db.useWriteAheadLog());
    QVERIFY(db.failed());
    QVERIFY2(addPartRow(db, 1), qPrintable(db.lastError()));
    // The file is not held alone any more.
    QCOMPARE(partRows(path), qint64(1));
    db.close();
    QCOMPARE(journalMode(path), QStringLiteral("delete"));
    QCOMPARE(partRows(path), qint64(1));
}

// A copy taken while the program still holds the file (its last commits only
// in the write-ahead log) opens with the key and holds every commit, and is
// writable where the source file was read-only.
void TestDatabase::copyHoldsEveryCommit()
{
    const QString path = makeDb(QStringLiteral("live.db"));
    Database db;
    QVERIFY(db.open(path, testing::kTestKey));
    QVERIFY(db.useWriteAheadLog());
    for (qint64 r = 1; r <= 3; ++r)
        QVERIFY(addPartRow(db, r));
    QVERIFY(db.begin()); // not committed: not in the copy
    QVERIFY(addPartRow(db, 4));
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const QString copy = dir_.filePath(QStringLiteral("live-copy.db"));
    QString error;
    QVERIFY2(copyDatabase(path, copy, testing::kTestKey, &error), qPrintable(error));
    QVERIFY(db.rollback());
    QCOMPARE(partRows(copy), qint64(3));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
    QCOMPARE(journalMode(copy), QStringLiteral("delete"));
    QVERIFY(QFileInfo(copy).permissions().testFlag(QFile::WriteOwner));
    // Encrypted with the same key, and with no other.
    Database other;
    QVERIFY(!other.open(copy, QByteArray("Wrong-Key-0000")));
    QFile raw(copy);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("SQLite format 3"));
    Database reopened;
    QVERIFY(reopened.open(copy, testing::kTestKey));
    QVERIFY(addPartRow(reopened, 5));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

void TestDatabase::copyRefusesAndCleansUp_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<CopyFailure>("expected");
    QTest::newRow("target exists") << "exists" << CopyFailure::Other;
    QTest::newRow("source missing") << "no source" << CopyFailure::Other;
    QTest::newRow("source has another key") << "other key" << CopyFailure::Damaged;
    QTest::newRow("target folder missing") << "no folder" << CopyFailure::Other;
    QTest::newRow("source locked by another connection") << "locked" << CopyFailure::InUse;
    QTest::newRow("source damaged in the middle") << "damaged" << CopyFailure::Damaged;
    QTest::newRow("the step on the copy fails") << "step" << CopyFailure::Other;
}

void TestDatabase::copyRefusesAndCleansUp()
{
    QFETCH(QString, fault);
    QFETCH(CopyFailure, expected);
    const QString path
        = makeDb(QStringLiteral("src-%1.db").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QString target = dir_.filePath(QStringLiteral("copy-%1.db").arg(fault).replace(QLatin1Char(' '), QLatin1Char('-')));
    QByteArray key = testing::kTestKey;
    Database holder;
    if (fault == QLatin1String("exists")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("notes");
    } else if (fault == QLatin1String("no source")) {
        QVERIFY(QFile::remove(path));
    } else if (fault == QLatin1String("other key")) {
        key = QByteArray("Wrong-Key-0000");
    } else if (fault == QLatin1String("no folder")) {
        target = dir_.filePath(QStringLiteral("nowhere/copy.db"));
    } else if (fault == QLatin1String("damaged")) {
        QVERIFY(testing::damageAMiddlePage(path));
    } else if (fault == QLatin1String("locked")) {
        QVERIFY(holder.open(path, testing::kTestKey));
        QVERIFY(holder.execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    const QByteArray before = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString error;
    CopyFailure failure = CopyFailure::None;
    const auto step = [&fault](Database& copy) {
        return fault != QLatin1String("step") || copy.execute(QStringLiteral("insert into nowhere values (1)"));
    };
    QVERIFY(!copyDatabase(path, target, key, &error, &failure, step));
    QVERIFY(!error.isEmpty());
    QCOMPARE(failure, expected);
    if (fault == QLatin1String("exists")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    } else {
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("-journal")));
    }
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying-journal")));
}

// What a copy cut short left beside the target (a half-written file and its
// journal) is not the copy, and the next copy replaces it.
void TestDatabase::copyReplacesWhatACutCopyLeft()
{
    const QString path = makeDb(QStringLiteral("cut-src.db"));
    const QString target = dir_.filePath(QStringLiteral("cut-copy.db"));
    for (const QString& suffix : {QStringLiteral("-copying"), QStringLiteral("-copying-journal")}) {
        QFile f(target + suffix);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    QString error;
    QVERIFY2(copyDatabase(path, target, testing::kTestKey, &error), qPrintable(error));
    QCOMPARE(partRows(target), partRows(path));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying-journal")));
}

namespace {

// A file system without the rename that keeps a file it would replace, and
// perhaps without links too (some network and FAT file systems).
class PoorNaming : public Naming {
public:
    int renameNoReplace(const char*, const char*) override
    {
        errno = EINVAL;
        return -1;
    }
    int link(const char* from, const char* to) override
    {
        if (links)
            return Naming::link(from, to);
        errno = EPERM;
        return -1;
    }
    bool links = true;
};

} // namespace

void TestDatabase::copyNamedWithoutReplacing_data()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<bool>("arrives"); // a file comes at the target while the copy is made
    for (const char* fs : {"renames without replacing", "links only", "neither"}) {
        QTest::addRow("%s", fs) << fs << false;
        QTest::addRow("%s, a file comes meanwhile", fs) << fs << true;
    }
}

// The copy gets the target's name only where no file is, on every file
// system: a file that came there while the copy was made stays as it is.
void TestDatabase::copyNamedWithoutReplacing()
{
    QFETCH(QString, fileSystem);
    QFETCH(bool, arrives);
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path = makeDb(QStringLiteral("naming-src-%1.db").arg(row));
    const QString target = dir_.filePath(QStringLiteral("naming-%1.db").arg(row));
    PoorNaming poor;
    poor.links = fileSystem == QLatin1String("links only");
    std::optional<testing::Installed<setNaming>> installed;
    if (fileSystem != QLatin1String("renames without replacing"))
        installed.emplace(&poor);
    const auto meanwhile = [&](Database&) {
        QFile f(target);
        return !arrives || (f.open(QIODevice::WriteOnly) && f.write("came meanwhile") == 14);
    };
    QString error;
    QCOMPARE(copyDatabase(path, target, testing::kTestKey, &error, nullptr, meanwhile), !arrives);
    if (arrives) {
        QCOMPARE(error, QStringLiteral("the target exists"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("came meanwhile"));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(partRows(target), partRows(path));
    }
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));
}

void TestDatabase::snapshotsLeftByAKillGo_data()
{
    QTest::addColumn<bool>("inTmp");
    QTest::newRow("in the temporary folder") << false;
    // Made where the temporary folder could not serve then.
    QTest::newRow("in /tmp, the temporary folder elsewhere") << true;
}

// A private snapshot a killed copy left goes at the next copy; one a running
// copy uses, and another account's, stay.
void TestDatabase::snapshotsLeftByAKillGo()
{
    QFETCH(bool, inTmp);
    QTemporaryDir temporary;
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restored = qScopeGuard([&before] { qputenv("TMPDIR", before); });
    const QDir room(inTmp ? QStringLiteral("/tmp") : temporary.path());
    // Names of this run's own in the shared /tmp.
    const QString tag = QString::number(::getpid());
    const QString left = QStringLiteral("vlq-snapshot-Left") + tag;
    const QString used = QStringLiteral("vlq-snapshot-InUse") + tag;
    const QString others = QStringLiteral("vlq-snapshot-Other") + tag;
    const auto removed = qScopeGuard([&] {
        for (const QString& name : {left, used, others})
            QDir(room.filePath(name)).removeRecursively();
    });
    for (const QString& name : {left, used, others}) {
        QVERIFY(room.mkdir(name));
        QFile f(room.filePath(name + QStringLiteral("/snapshot")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("another account's exam");
    }
    const int inUse = ::open(QFile::encodeName(room.filePath(used)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(inUse >= 0);
    const auto closed = qScopeGuard([inUse] { ::close(inUse); });
    QCOMPARE(::flock(inUse, LOCK_EX), 0);
    // Of an account no test runs as: the copies other tests make as nobody
    // sweep nobody's rooms in /tmp.
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("daemon") : nullptr;
    if (other)
        QCOMPARE(::chown(QFile::encodeName(room.filePath(others)).constData(), other->pw_uid, other->pw_gid), 0);

    QString error;
    QVERIFY2(copyDatabase(makeDb(QStringLiteral("snap-src-%1.db").arg(inTmp)),
                 dir_.filePath(QStringLiteral("snap-copy-%1.db").arg(inTmp)), testing::kTestKey, &error),
        qPrintable(error));
    QVERIFY(!room.exists(left));
    QVERIFY(room.exists(used + QStringLiteral("/snapshot")));
    if (other)
        QVERIFY(room.exists(others + QStringLiteral("/snapshot")));
}

void TestDatabase::namesPlacedBesideMeanwhileAreNoDamage_data()
{
    QTest::addColumn<int>("moment");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("placed"); // as PlacedBeside places it
    const int opens = StepInARead::AsTheFileOpens;
    const int look = StepInARead::AtTheLookForAJournal;
    const int check = StepInARead::AsTheQuickCheckStarts;
    const int earlier = StepInARead::AsTheEarlierFileCloses;
    // After every look of ours, before SQLite's own.
    QTest::newRow("a folder at the -journal's place as SQLite opens the file") << opens << "-journal"
                                                                               << "folder";
    // SQLite looks whether a journal lies there, then opens it.
    QTest::newRow("a FIFO at the -journal's place between SQLite's look and its open") << look << "-journal"
                                                                                       << "FIFO";
    // The open has read the file; the quick check begins a read of its own.
    QTest::newRow("another account's file at the -wal's place as the quick check starts") << check << "-wal"
                                                                                          << "another account's file";
    QTest::newRow("a link at the -journal's place as the quick check starts") << check << "-journal"
                                                                              << "link";
    QTest::newRow("a folder at the -wal's place as the quick check starts") << check << "-wal"
                                                                            << "folder";
    // Between the look beside the file and the open's own look.
    QTest::newRow("a FIFO at the -wal's place after the look beside the file") << earlier << "-wal"
                                                                               << "FIFO";
    QTest::newRow("another account's file at the -journal's place after the look beside the file")
        << earlier << "-journal"
        << "another account's file";
}

// A sound exam file that is not written where it lies (another account may
// make names in its folder) is read where it lies or from a snapshot, and a
// name another account places beside it at any moment of that read is never
// told as damage of the file: the file is read from a snapshot without it.
// Nothing a name leads to is opened, read or written, and no open waits.
void TestDatabase::namesPlacedBesideMeanwhileAreNoDamage()
{
    QFETCH(int, moment);
    QFETCH(QString, suffix);
    QFETCH(QString, placed);
    if (placed == QLatin1String("another account's file") && !PlacedBeside::nobody())
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    const SharedExamFile shared;
    QVERIFY(shared.made());
    const QString& file = shared.file;
    PlacedBeside beside(file + suffix, placed, shared.notes);
    const QString earlierFile = shared.dir.filePath(QStringLiteral("earlier.cfg"));
    QVERIFY(testing::makeExamDatabase(earlierFile));
    {
        const StepInARead step(StepInARead::Moment(moment), file, [&beside] { beside.place(); });
        Database db;
        QVERIFY(db.open(earlierFile, testing::kTestKey));
        QCOMPARE(openAsAllowed(db, file, testing::kTestKey), Access::Snapshot);
        QVERIFY(StepInARead::done());
    }
    QVERIFY(beside.placedThere());

    // Read whole from a snapshot without the name, which stays as it is.
    DatabaseReader reader;
    QCOMPARE(reader.open(file, testing::kTestKey), DatabaseReader::Outcome::Read);
    QCOMPARE(notesIn(reader.db()), qint64(40));
    QVERIFY(beside.untouched());
}

void TestDatabase::lookReadsThroughNamesPlacedSinceItsCheck_data()
{
    QTest::addColumn<int>("check"); // Checked
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("placed"); // as PlacedBeside places it
    QTest::addColumn<bool>("asTheCheckStarts"); // placed then, not once the look has read
    QTest::newRow("a link at the -journal's place, checked whole") << int(Checked::Whole) << "-journal"
                                                                   << "link" << false;
    QTest::newRow("a folder at the -journal's place, checked whole") << int(Checked::Whole) << "-journal"
                                                                     << "folder" << false;
    QTest::newRow("another account's file at the -wal's place, opened only") << int(Checked::OnOpen) << "-wal"
                                                                             << "another account's file" << false;
    // SQLite takes a journal it may not open for one a write left, which a
    // reader cannot roll back.
    QTest::newRow("a link at the -journal's place as the check starts") << int(Checked::Whole) << "-journal"
                                                                        << "link" << true;
    QTest::newRow("another account's file at the -journal's place as the check starts")
        << int(Checked::Whole) << "-journal"
        << "another account's file" << true;
}

// A look at such a file that reads it where it lies reads on through a name
// placed beside it since its check: what the look then reads is the file
// as checked, never a failure to read it. A name placed after the look
// opened the file, as its check starts, fails that check: the look reads
// the file again, from a snapshot without the name.
void TestDatabase::lookReadsThroughNamesPlacedSinceItsCheck()
{
    QFETCH(int, check);
    QFETCH(QString, suffix);
    QFETCH(QString, placed);
    QFETCH(bool, asTheCheckStarts);
    if (placed == QLatin1String("another account's file") && !PlacedBeside::nobody())
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    const SharedExamFile shared;
    QVERIFY(shared.made());
    PlacedBeside beside(shared.file + suffix, placed, shared.notes);
    DatabaseReader reader;
    {
        std::optional<StepInARead> step;
        if (asTheCheckStarts)
            step.emplace(StepInARead::AsTheQuickCheckStarts, shared.file, [&beside] { beside.place(); });
        QCOMPARE(reader.open(shared.file, testing::kTestKey, Checked(check)), DatabaseReader::Outcome::Read);
        QVERIFY(!asTheCheckStarts || StepInARead::done());
    }
    const QString whereItLies = QFileInfo(shared.file).canonicalFilePath();
    if (asTheCheckStarts) {
        QVERIFY(reader.db().path() != whereItLies);
    } else {
        QCOMPARE(reader.db().path(), whereItLies);
        beside.place();
    }
    QVERIFY(beside.placedThere());
    QCOMPARE(notesIn(reader.db()), qint64(40));
    RecordSet rs;
    QVERIFY(reader.db().select(QStringLiteral("select name from sqlite_master where name = 'Part1'"), &rs));
    QCOMPARE(rs.recordCount(), qint64(1));
    QVERIFY(beside.untouched());
}

void TestDatabase::damagedWhateverPageIsDamaged_data()
{
    QTest::addColumn<bool>("logBeside");
    // A program killed on a file leaves it in the log's mode.
    QTest::newRow("a file in the log's mode, its log gone") << false;
    QTest::newRow("a file in the log's mode, its log beside it") << true;
}

// A file that does not read with the key, whichever page of it is damaged,
// is damaged to a look that reads it whole and to a copy: never a file this
// account may not read now.
void TestDatabase::damagedWhateverPageIsDamaged()
{
    QFETCH(bool, logBeside);
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path = makeDb(QStringLiteral("pages-%1.cfg").arg(row));
    QByteArray sound, log;
    {
        Database running;
        QVERIFY(running.open(path, testing::kTestKey) && running.useWriteAheadLog());
        QVERIFY(running.execute(QStringLiteral("create table Notes (n integer)")));
        for (qint64 i = 0; i < 40; ++i)
            QVERIFY(running.execute(QStringLiteral("insert into Notes (n) values (?)"), {i}));
        QVERIFY(running.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QVERIFY(addPartRow(running, 7));
        // As a kill leaves them.
        QFile f(path), w(path + QStringLiteral("-wal"));
        QVERIFY(f.open(QIODevice::ReadOnly) && w.open(QIODevice::ReadOnly));
        sound = f.readAll();
        log = w.readAll();
    }
    QVERIFY(sound.size() % 1024 == 0 && sound.size() >= 8 * 1024);
    QVERIFY(!log.isEmpty());
    // A page the log holds anew is read from the log.
    const QSet<int> fromTheLog = logBeside ? pagesInLog(log) : QSet<int>();
    QVERIFY(fromTheLog.size() < 4);
    for (int page = 1; page <= sound.size() / 1024; ++page) {
        if (fromTheLog.contains(page))
            continue;
        const QString damaged = dir_.filePath(QStringLiteral("damaged-%1-%2.cfg").arg(row).arg(page));
        QByteArray bytes = sound;
        bytes.replace((page - 1) * 1024, 1024, QByteArray(1024, 'x'));
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
            QFile w(damaged + QStringLiteral("-wal"));
            QVERIFY(!logBeside || (w.open(QIODevice::WriteOnly) && w.write(log) == log.size()));
        }
        const QByteArray which = "page " + QByteArray::number(page);
        DatabaseReader reader;
        QVERIFY2(reader.open(damaged, testing::kTestKey, Checked::Whole) == DatabaseReader::Outcome::Damaged,
            (which + ": " + reader.error().toUtf8()).constData());
        QString error;
        CopyFailure failure = CopyFailure::None;
        const QString target = damaged + QStringLiteral("-copy");
        QVERIFY2(!copyDatabase(damaged, target, testing::kTestKey, &error, &failure), which.constData());
        QVERIFY2(failure == CopyFailure::Damaged, (which + ": " + error.toUtf8()).constData());
        QVERIFY(!QFileInfo::exists(target));
    }
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
