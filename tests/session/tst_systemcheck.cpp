// The system check on a real encrypted database: the probe row, the backup
// file, and each way the check can end.

#include "app/DBLocation.h"
#include "app/ExamRecord.h"
#include "app/SingleRun.h"
#include "platform/DatabaseFile.h"
#include "scoring/MarkingPass.h"
#include "session/AnswerRecording.h"
#include "session/BeginPart.h"
#include "session/ExamCode.h"
#include "session/ExamTimer.h"
#include "session/SystemCheck.h"
#include "tests/OtherAccount.h"
#include "tests/SmallFileSystem.h"
#include "tests/session/StartTestSupport.h"

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace starttest;
using platform::testing::FakeDialogs;

namespace {

// Opens the files under one folder as the operating system does when it
// refuses to write them (the tests run as root, which chmod does not stop):
// a read-only file opens read-only, and in a read-only folder no journal can
// be created.
class ReadOnlyFiles {
public:
    enum Kind { File, Folder };
    ReadOnlyFiles(Kind kind, const QString& folder)
    {
        real_ = sqlite3_vfs_find(nullptr);
        kind_ = kind;
        prefix_ = QFile::encodeName(folder) + '/';
        vfs_ = *real_;
        vfs_.zName = "vlq-test-readonly";
        vfs_.xOpen = &ReadOnlyFiles::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ReadOnlyFiles()
    {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (name && QByteArray(name).startsWith(prefix_)) {
            if (kind_ == File && (flags & SQLITE_OPEN_MAIN_DB))
                flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            if (kind_ == Folder && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
                return SQLITE_CANTOPEN;
        }
        return real_->xOpen(real_, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline Kind kind_ = File;
    static inline QByteArray prefix_;
    sqlite3_vfs vfs_{};
};

const QString kBackupName = QStringLiteral("VLQexam02026314.txt"); // the fake clock's 14 March 2026
// Part 1 of a VLQdmaic exam begun, two of its questions answered.
const QString kAnswered = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0);"
                                         "insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 2, 'B');"
                                         "insert into Part1 (RecNo, QuestionOrder, Answer) values (2, 1, '4.25');");
const QStringList kProbeColumns{
    QStringLiteral("RecNo"), QStringLiteral("started"), QStringLiteral("cheated"), QStringLiteral("finished")};

// A file's bytes; "<none>" where it cannot be read.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Gives the account uid read and write on the file by an access list (the
// file's mode then shows the list's mask as its group's bits); false where
// the file system keeps none.
bool giveWriteByAccessList(const QString& path, uid_t uid)
{
    struct Entry {
        quint16 tag;
        quint16 perm;
        quint32 id;
    };
    constexpr quint32 kNone = 0xffffffffu;
    // Owner, the named account, the owning group, the mask, others: in the
    // order the system wants them.
    const Entry entries[]
        = {{0x01, 6, kNone}, {0x02, 6, quint32(uid)}, {0x04, 4, kNone}, {0x10, 6, kNone}, {0x20, 4, kNone}};
    QByteArray acl;
    const auto put = [&acl](auto value) {
        for (std::size_t i = 0; i < sizeof value; ++i)
            acl += char((quint64(value) >> (8 * i)) & 0xff);
    };
    put(quint32(2)); // the list's version
    for (const Entry& e : entries) {
        put(e.tag);
        put(e.perm);
        put(e.id);
    }
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(),
               std::size_t(acl.size()), 0)
        == 0;
}

// The record files in the account's data folder, with their bytes.
QMap<QString, QByteArray> recordsIn(const QString& data)
{
    QMap<QString, QByteArray> records;
    for (const QString& name : QDir(data).entryList({QStringLiteral("*.record")}, QDir::Files | QDir::System))
        records[name] = contentOf(QDir(data).filePath(name));
    return records;
}

// A program killed after it wrote sql on file with its log switched on: the
// commit lies in the -wal beside the file.
bool leftByAKilledRun(const QString& file, const QString& sql)
{
    const pid_t killed = ::fork();
    if (killed == 0) {
        platform::Database db;
        const bool written = db.open(file, platform::testing::kTestKey) && db.useWriteAheadLog() && db.execute(sql);
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(killed, &status, 0) == killed && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && QFileInfo(file + QStringLiteral("-wal")).size() > 0;
}

// A folder of the test's own that every account may look into, where
// folders of each mode are made.
class Folders : public QTemporaryDir {
public:
    // Made, and opened to every account's look.
    bool ready() const { return isValid() && ::chmod(QFile::encodeName(path()).constData(), 0755) == 0; }
    // The folder at name made with mode; empty where it cannot be.
    QString made(const QString& name, int mode) const
    {
        const QString at = filePath(name);
        return QDir().mkpath(at) && ::chmod(QFile::encodeName(at).constData(), mode_t(mode)) == 0 ? at : QString();
    }
};

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no file>");
}

} // namespace

class TestSystemCheck : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void twiceIsOnce();
    void unwritableDatabase_data();
    void unwritableDatabase();
    void missingDatabase();
    void databaseThatDoesNotRead_data();
    void databaseThatDoesNotRead();
    void earlierCopyBesideAFileThatDoesNotRead_data();
    void earlierCopyBesideAFileThatDoesNotRead();
    void goesOnInTheCopyHoldingTheExam_data();
    void goesOnInTheCopyHoldingTheExam();
    void copyThatCannotBeReadNow_data();
    void copyThatCannotBeReadNow();
    void newestStateWhereItCannotBeWritten_data();
    void newestStateWhereItCannotBeWritten();
    void copyFoundButRefused();
    void choosingWritesNoFile_data();
    void choosingWritesNoFile();
    void linkToTheInstalledFileIsNoCopy();
    void writtenInPlaceOnlyWhereNoOtherAccountReaches_data();
    void writtenInPlaceOnlyWhereNoOtherAccountReaches();
    void oneDecisionPerCheck_data();
    void oneDecisionPerCheck();
    void namesAnotherAccountLeavesBeside_data();
    void namesAnotherAccountLeavesBeside();
    void recordOfWhereTheExamWentOn_data();
    void recordOfWhereTheExamWentOn();
    void dataFolderOfAnotherAccountIsSaid_data();
    void dataFolderOfAnotherAccountIsSaid();
    void recordOnTheExamsWay_data();
    void recordOnTheExamsWay();
    void copyRewrittenBetweenTheLookAndTheUse_data();
    void copyRewrittenBetweenTheLookAndTheUse();
    void databaseInUse_data();
    void databaseInUse();
    void examCodeGroupAfterTheExam();
    void lostCopyMetOnlyByEveryAnswer_data();
    void lostCopyMetOnlyByEveryAnswer();
    void earlierCopiesBehindTheLastAnswer_data();
    void earlierCopiesBehindTheLastAnswer();
    void examChosenLastIsTheRecords_data();
    void examChosenLastIsTheRecords();
    void writesOfTheRecordLeaveNothingElse_data();
    void writesOfTheRecordLeaveNothingElse();
};

void TestSystemCheck::outcomes_data()
{
    QTest::addColumn<QString>("setup"); // SQL run on the database first
    QTest::addColumn<QString>("blockBackup"); // "folder": a folder where the backup file goes; "documents": none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("codeEnabled");
    QTest::addColumn<QStringList>("time1");
    QTest::addColumn<bool>("backupWritten");

    const QStringList ok{QStringLiteral("1|OK|In|In")};
    QTest::newRow("success on an empty table")
        << ""
        << "" << int(SystemCheck::Outcome::Ok) << QStringList{"System check OK"} << false << true << ok << true;
    QTest::newRow("success over earlier rows")
        << "insert into time1 (RecNo, started, finished) values (1, '2026-03-01 10:00:00', '2026-03-01 12:00:00');"
           "insert into time1 (RecNo, cheated) values (7, 'x');"
        << "" << int(SystemCheck::Outcome::Ok) << QStringList{"System check OK"} << false << true << ok << true;
    // A later run of a two-part exam: Part 1 was sat, its times stay.
    const QString part1Sat
        = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 1);"
                         "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);"
                         "insert into time1 (RecNo, started, finished) values (1, '2026-03-14 09:26:53', "
                         "'2026-03-14 12:01:00');");
    const QStringList part1Times{QStringLiteral("1|2026-03-14 09:26:53|<null>|2026-03-14 12:01:00")};
    QTest::newRow("success keeps the times of a Part 1 begun")
        << part1Sat << "" << int(SystemCheck::Outcome::Ok) << QStringList{"System check OK"} << false << true
        << part1Times << true;
    QTest::newRow("read back other than OK keeps them too")
        << part1Sat + "create trigger t after update on time1 begin update time1 set started = 'Ok'; end;"
        << "" << int(SystemCheck::Outcome::NotRead)
        << QStringList{"Unable to read configuration file. Please contact VLQ at support@example.org."} << false
        << false << part1Times << false;
    QTest::newRow("an exam built, Part 1 not begun: the probe row")
        << "insert into ExamProgress values (1, 'VLQdmaic', NULL, 0);"
           "insert into time1 (RecNo, started) values (1, 'x');"
        << "" << int(SystemCheck::Outcome::Ok) << QStringList{"System check OK"} << false << true << ok << true;
    // The check's writes and the put-back are one transaction: a refused
    // write, like a kill, leaves the times as they were.
    QTest::newRow("insert refused keeps the times of a Part 1 begun")
        << part1Sat
            + "create trigger t before insert on time1 when new.started = 'In' begin select raise(abort, 'no'); end;"
        << "" << int(SystemCheck::Outcome::LocationOffered) << QStringList{} << true << false << part1Times << false;
    QTest::newRow("put-back refused keeps the times of a Part 1 begun")
        << part1Sat
            + "create trigger t before insert on time1 when new.started <> 'In' begin select raise(abort, 'no'); end;"
        << "" << int(SystemCheck::Outcome::NotWritten)
        << QStringList{"Could not write to the database for storing your results. Please contact VLQ at "
                       "support@example.org."}
        << false << false << part1Times << false;
    QTest::newRow("Part 1 answered without a begun record: its times kept")
        << "insert into ExamProgress values (1, 'VLQdmaic', NULL, 0);"
           "insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 5, 'B');"
           "insert into time1 (RecNo, started, finished) values (1, '2026-03-14 09:26:53', '2026-03-14 12:01:00');"
        << "" << int(SystemCheck::Outcome::Ok) << QStringList{"System check OK"} << false << true << part1Times << true;
    // Whether Part 1 has begun cannot be read (a table of another layout
    // stands for any failed read): that is never taken for "not begun".
    QTest::newRow("progress unreadable: the times kept, nothing written")
        << part1Sat + "drop table ExamProgress; create table ExamProgress (Part INTEGER, ExamType TEXT);"
        << "" << int(SystemCheck::Outcome::ProgressNotRead) << QStringList{"DB Error: no such column: FirstBegun"}
        << false << false << part1Times << false;
    QTest::newRow("Part 1's answers unreadable: the times kept, nothing written")
        << "insert into ExamProgress values (1, 'VLQdmaic', NULL, 0);"
           "drop table Part1; create table Part1 (RecNo INTEGER, Correct INTEGER);"
           "insert into time1 (RecNo, started, finished) values (1, '2026-03-14 09:26:53', '2026-03-14 12:01:00');"
        << "" << int(SystemCheck::Outcome::ProgressNotRead) << QStringList{"DB Error: no such column: Answer"} << false
        << false << part1Times << false;
    QTest::newRow("insert refused")
        << "create trigger t before insert on time1 begin select raise(abort, 'no insert'); end;"
        << "" << int(SystemCheck::Outcome::LocationOffered) << QStringList{} << true << false << QStringList{} << false;
    QTest::newRow("update refused")
        << "create trigger t before update on time1 begin select raise(abort, 'no update'); end;"
        << "" << int(SystemCheck::Outcome::NotWritten)
        << QStringList{"Could not write to the database for storing your results. Please contact VLQ at "
                       "support@example.org."}
        << false << false << QStringList{"1|In|In|In"} << false;
    QTest::newRow("read back other than OK")
        << "create trigger t after update on time1 begin update time1 set started = 'Ok'; end;"
        << "" << int(SystemCheck::Outcome::NotRead)
        << QStringList{"Unable to read configuration file. Please contact VLQ at support@example.org."} << false
        << false << QStringList{"1|Ok|In|In"} << false;
    QTest::newRow("read back finds no row")
        << "create trigger t after update on time1 begin delete from time1; end;"
        << "" << int(SystemCheck::Outcome::NotRead)
        << QStringList{"Unable to read configuration file. Please contact VLQ at support@example.org."} << false
        << false << QStringList{} << false;
    QTest::newRow("backup file blocked by a folder")
        << ""
        << "folder" << int(SystemCheck::Outcome::BackupFailed)
        << QStringList{"System check OK", "Unable to write to MyDocuments"} << false << true << ok << false;
    QTest::newRow("no documents folder") << ""
                                         << "documents" << int(SystemCheck::Outcome::BackupFailed)
                                         << QStringList{"System check OK", "Unable to save results.",
                                                "Unable to write to MyDocuments"}
                                         << false << true << ok << false;
}

void TestSystemCheck::outcomes()
{
    QFETCH(QString, setup);
    QFETCH(QString, blockBackup);
    QFETCH(int, outcome);
    QFETCH(QStringList, shown);
    QFETCH(bool, dialog);
    QFETCH(bool, codeEnabled);
    QFETCH(QStringList, time1);
    QFETCH(bool, backupWritten);

    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    if (!setup.isEmpty())
        run(env.dbPath(), setup);
    const QString backup = QDir(env.resources()).filePath(kBackupName);
    if (blockBackup == QLatin1String("folder"))
        QVERIFY(QDir(env.resources()).mkdir(kBackupName));
    if (blockBackup == QLatin1String("documents"))
        env.platform.desktop.documents.clear();

    QCOMPARE(int(SystemCheck::run()), outcome);

    QCOMPARE(env.platform.dialogs.shown, shown);
    QCOMPARE(env.shell.log.contains(QStringLiteral("dblocation")), dialog);
    QCOMPARE(env.shell.examCodeEnabled, codeEnabled);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kProbeColumns), time1);
    if (backupWritten)
        QCOMPARE(readFile(backup), QStringLiteral("check\n"));
    else if (blockBackup.isEmpty())
        QVERIFY(!QFile::exists(backup));
    // Reaching "System check OK" leaves the database closed; an earlier end
    // leaves the connection made last open.
    QCOMPARE(App.db_Q && App.db_Q->isOpen(), !codeEnabled);
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
}

void TestSystemCheck::twiceIsOnce()
{
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(env.platform.dialogs.shown, (QStringList{"System check OK", "System check OK"}));
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kProbeColumns), QStringList{"1|OK|In|In"});
    QCOMPARE(readFile(QDir(env.resources()).filePath(kBackupName)), QStringLiteral("check\n"));
}

void TestSystemCheck::unwritableDatabase_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("read-only file") << int(ReadOnlyFiles::File);
    QTest::newRow("read-only folder") << int(ReadOnlyFiles::Folder);
}

// The insert finds a database that cannot be written where it ships; the
// candidate chooses the desktop in the location dialog, and the next check
// runs on the copy there, with the backup file beside it.
void TestSystemCheck::unwritableDatabase()
{
    QFETCH(int, kind);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    const ReadOnlyFiles readOnly(ReadOnlyFiles::Kind(kind), env.resources());
    env.shell.onDBlocation = [] { QVERIFY(DBLocation::useTarget(DBLocation::kDesktop)); };

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    QVERIFY(env.platform.dialogs.shown.isEmpty()); // the dialog, no message of the check
    QVERIFY(!env.shell.examCodeEnabled);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), kProbeColumns), QStringList{});

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QCOMPARE(App.cnnStr, copy);
    QCOMPARE(rows(copy, QStringLiteral("time1"), kProbeColumns), QStringList{"1|OK|In|In"});
    QCOMPARE(readFile(QDir(env.platform.desktop.desk).filePath(kBackupName)), QStringLiteral("check\n"));
    QVERIFY(env.shell.examCodeEnabled);
    QCOMPARE(env.shell.log.count(QStringLiteral("dblocation")), 1);
}

// The connection reports the missing file and asks to quit; a candidate who
// stays gets the location dialog from the failed insert.
void TestSystemCheck::missingDatabase()
{
    StartEnv env;
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    QCOMPARE(env.platform.dialogs.shown,
        QStringList{"There was an error locating the Exam configuration file. Please contact VLQ."});
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    QVERIFY(env.shell.log.contains(QStringLiteral("dblocation")));
    QVERIFY(!env.shell.examCodeEnabled);
}

void TestSystemCheck::databaseThatDoesNotRead_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("another key") << "other key";
    // A FIFO in its log's place would keep the open waiting.
    QTest::newRow("a FIFO beside it") << "fifo";
    // SQLite could never read its log; no copy of it could serve.
    QTest::newRow("a folder in its log's place") << "wal folder";
    // The log left by a kill would go unread; once the folder goes, the
    // file reads whole.
    QTest::newRow("a folder in its index's place, its log holding commits") << "shm folder";
}

// The connection reports a file that does not read and asks to quit; a
// candidate who stays (Cancel) is left at the start window: the check ends
// there, with no location dialog whose copy could only fail.
void TestSystemCheck::databaseThatDoesNotRead()
{
    QFETCH(QString, fault);
    StartEnv env;
    if (fault == QLatin1String("garbage")) {
        QFile f(env.dbPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(4096, 'x')), qint64(4096));
    } else if (fault == QLatin1String("shm folder")) {
        // The file and its log as a program killed after an answer leaves them.
        const QString work = QDir(env.platform.root.path()).filePath(QStringLiteral("work.cfg"));
        QVERIFY(apptest::makeExamDb(work));
        platform::Database running;
        QVERIFY(running.open(work, platform::testing::kTestKey) && running.useWriteAheadLog());
        QVERIFY(running.executeScript(kAnswered));
        QVERIFY(QFile::copy(work, env.dbPath()));
        QVERIFY(QFile::copy(work + QStringLiteral("-wal"), env.dbPath() + QStringLiteral("-wal")));
        QVERIFY(QDir().mkdir(env.dbPath() + QStringLiteral("-shm")));
    } else {
        const QByteArray key
            = fault == QLatin1String("other key") ? QByteArray("Other-Key-0000") : platform::testing::kTestKey;
        QVERIFY(platform::testing::makeExamDatabase(env.dbPath(), key));
    }
    if (fault == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(env.dbPath() + QStringLiteral("-wal")).constData(), 0600), 0);
    if (fault == QLatin1String("wal folder"))
        QVERIFY(QDir().mkdir(env.dbPath() + QStringLiteral("-wal")));

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::NotOpened);
    QCOMPARE(env.platform.dialogs.shown,
        QStringList{"There was an error with the Exam configuration file. Please contact VLQ."});
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    QVERIFY(!env.shell.log.contains(QStringLiteral("dblocation")));
    QVERIFY(!env.shell.examCodeEnabled);
    if (fault != QLatin1String("shm folder"))
        return;
    QVERIFY(QDir().rmdir(env.dbPath() + QStringLiteral("-shm")));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, env.dbPath());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("RecNo"), QStringLiteral("Answer")}),
        (QStringList{"1|B", "2|4.25"}));
}

namespace {

// The folders a copy may lie in, by their place in DBLocation::copyFolders().
int folderCount() { return int(DBLocation::copyFolders().size()); }
QByteArray captionOf(int target) { return DBLocation::copyFolders()[std::size_t(target)].caption.toUtf8(); }
// In place of a folder: none, the check stops, or the installed file.
constexpr int kNoFolder = -1;
constexpr int kStops = -2;
constexpr int kInstalled = -3;

} // namespace

void TestSystemCheck::earlierCopyBesideAFileThatDoesNotRead_data()
{
    // What lies in each folder a copy may lie in, in the list's order:
    // "copy", "copy further" (the same sitting, more time used), "copy later"
    // (another sitting, begun later), "another's copy", "other" (a file of
    // the candidate's that is no exam database) or "".
    QTest::addColumn<QStringList>("lying");
    QTest::addColumn<bool>("exits"); // the candidate leaves at the exit question
    // The folder whose copy the run goes on in (the one the window checks),
    // kNoFolder for none, kStops where the check ends at the first folder's
    // file.
    QTest::addColumn<int>("reached");
    // The folders the window offers, where it is shown.
    QTest::addColumn<QList<int>>("offers");
    // The record names the Desktop copy, further on than it is now.
    QTest::addColumn<bool>("recordAhead");
    const int last = folderCount() - 1;
    const auto lying = [](std::initializer_list<std::pair<int, QString>> at) {
        QStringList out;
        for (int i = 0; i < folderCount(); ++i)
            out << QString();
        for (const auto& [target, what] : at)
            out[target] = what;
        return out;
    };
    for (int target = 0; target <= last; ++target)
        QTest::addRow("a copy in %s", captionOf(target).constData())
            << lying({{target, QStringLiteral("copy")}}) << false << target << QList<int>{target} << false;
    // A file of the candidate's own at the copy's name that does not read
    // with the key stops the check, as a copy that cannot be read does.
    QTest::addRow("a copy in %s, another file in %s", captionOf(last).constData(), captionOf(0).constData()) << lying(
        {{0, QStringLiteral("other")}, {last, QStringLiteral("copy")}}) << false << kStops << QList<int>{} << false;
    QTest::newRow("no copy") << lying({}) << false << kNoFolder << QList<int>{} << false;
    QStringList others;
    for (int i = 0; i <= last; ++i)
        others << QStringLiteral("other");
    QTest::newRow("a file there that is no exam database") << others << false << kStops << QList<int>{} << false;
    QTest::addRow("another account's copy in %s", captionOf(0).constData())
        << lying({{0, QStringLiteral("another's copy")}}) << false << kNoFolder << QList<int>{} << false;
    QTest::newRow("a copy, but the candidate leaves")
        << lying({{0, QStringLiteral("copy")}}) << true << kNoFolder << QList<int>{} << false;
    // An older state of the exam is never offered: only the copy further on,
    // which is checked; of two exams, both, the one begun last checked.
    for (int target = 1; target <= last; ++target) {
        const QByteArray first = captionOf(0);
        const QByteArray other = captionOf(target);
        QTest::addRow("copies in %s and %s, the second further on", first.constData(), other.constData())
            << lying({{0, QStringLiteral("copy")}, {target, QStringLiteral("copy further")}}) << false << target
            << QList<int>{target} << false;
        QTest::addRow("copies in %s and %s, the first further on", first.constData(), other.constData())
            << lying({{0, QStringLiteral("copy further")}, {target, QStringLiteral("copy")}}) << false << 0
            << QList<int>{0} << false;
        QTest::addRow("copies of two exams in %s and %s, the second begun later", first.constData(), other.constData())
            << lying({{0, QStringLiteral("copy")}, {target, QStringLiteral("copy later")}}) << false << target
            << QList<int>{0, target} << false;
        QTest::addRow("copies of two exams in %s and %s, the first begun later", first.constData(), other.constData())
            << lying({{0, QStringLiteral("copy later")}, {target, QStringLiteral("copy")}}) << false << 0
            << QList<int>{0, target} << false;
    }
    // The record knows the exam further on than the one copy found: the
    // window offers nothing.
    QTest::newRow("a copy behind the record")
        << lying({{0, QStringLiteral("copy")}}) << false << kNoFolder << QList<int>{} << true;
}

// The installed file, which this account could not write, holds no exam of
// the candidate's: it is in their copy in a folder of their own, which the
// location dialog opens again at every run. When the installed file then
// does not read, a candidate who stays is offered only that copy, and goes
// on in it with every answer; nothing is copied from the file.
void TestSystemCheck::earlierCopyBesideAFileThatDoesNotRead()
{
    QFETCH(QStringList, lying);
    QFETCH(bool, exits);
    QFETCH(int, reached);
    QFETCH(QList<int>, offers);
    QFETCH(bool, recordAhead);
    const passwd* nobody = otheraccount::nobody();
    if (lying.contains(QStringLiteral("another's copy")) && !nobody)
        QSKIP("another account's copy needs the tests run as root, with a user nobody");
    StartEnv env;
    apptest::RoutingDesktop routed(env.platform.root.path());
    platform::testing::Installed<platform::setDesktop> routing{&routed};
    App.Event_Open();
    QFile installed(env.dbPath());
    QVERIFY(installed.open(QIODevice::WriteOnly));
    QCOMPARE(installed.write(QByteArray(4096, 'x')), qint64(4096));
    installed.close();

    const QStringList stored{QStringLiteral("1|B"), QStringLiteral("2|4.25")};
    const QStringList kAnswerColumns{QStringLiteral("RecNo"), QStringLiteral("Answer")};
    const auto copyIn = [](int target) { return DBLocation::copyPath(DBLocation::Target(target)); };
    const auto bytesOf = [&copyIn](int target) {
        QFile f(copyIn(target));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    QList<QByteArray> before;
    for (int target = 0; target < folderCount(); ++target) {
        QVERIFY(QDir().mkpath(DBLocation::folderOf(DBLocation::Target(target))));
        const QString copy = copyIn(target);
        const QString& lies = lying[target];
        if (lies.endsWith(QLatin1String("copy")) || lies.startsWith(QLatin1String("copy"))) {
            QVERIFY(apptest::makeExamDb(copy));
            QString answered = kAnswered;
            if (lies == QLatin1String("copy further"))
                answered += QStringLiteral("insert into ExamClock (Part, TimeUsed, ClockAltered) values (1, 60, 0);");
            if (lies == QLatin1String("copy later"))
                answered.replace(QLatin1String("1773480413"), QLatin1String("1773490000"));
            run(copy, answered);
        } else if (lies == QLatin1String("other")) {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("notes of the candidate's") > 0);
        }
        if (lies == QLatin1String("another's copy"))
            QCOMPARE(::chown(QFile::encodeName(copy).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        before << bytesOf(target);
    }
    if (reached == kStops) {
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::CopyNotRead);
        QCOMPARE(env.platform.dialogs.shown,
            QStringList{QStringLiteral("Your copy of the exam at %1 cannot be read whole. Please leave it where it is "
                                       "and contact VLQ at support@example.org.")
                            .arg(copyIn(int(lying.indexOf(QStringLiteral("other")))))});
        QVERIFY(env.shell.offers.isEmpty());
        for (int target = 0; target < folderCount(); ++target)
            QCOMPARE(bytesOf(target), before[target]);
        return;
    }
    if (recordAhead) {
        // Kept where the Desktop copy was further on than it is now.
        const QString further = QDir(env.platform.root.path()).filePath(QStringLiteral("further.cfg"));
        QVERIFY(apptest::makeExamDb(further));
        run(further,
            kAnswered + QStringLiteral("insert into ExamClock (Part, TimeUsed, ClockAltered) values (1, 60, 0);"));
        platform::Database db;
        QVERIFY(db.open(further, platform::testing::kTestKey));
        QVERIFY(ExamRecord::keep(db, copyIn(0)));
    }
    env.platform.dialogs.queue(exits ? platform::DialogAnswer::Action : platform::DialogAnswer::Cancel);
    // What the dialog offers, and the candidate's Continue with the folder it
    // checks.
    QList<int> offered;
    env.shell.onDBlocation = [&] {
        const DBLocation::Offered shown = DBLocation::lookAround(env.shell.offers.last());
        for (int target = 0; target < folderCount(); ++target)
            if (shown.offers(DBLocation::Target(target)))
                offered << target;
        if (shown.offersAny())
            QVERIFY(DBLocation::useTarget(shown.checked, shown));
    };

    const bool shown = reached != kNoFolder || recordAhead;
    QCOMPARE(SystemCheck::run(), shown ? SystemCheck::Outcome::EarlierCopyOffered : SystemCheck::Outcome::NotOpened);
    QCOMPARE(env.platform.dialogs.shown,
        (QStringList{"There was an error with the Exam configuration file. Please contact VLQ.",
            "Do you want to exit the exam?"}));
    QCOMPARE(App.ending(), exits);
    QVERIFY(!env.shell.examCodeEnabled);
    QCOMPARE(offered, offers);
    QCOMPARE(env.shell.log.count(QStringLiteral("dblocation")), shown ? 1 : 0);
    // Nothing copied from the file that does not read, nothing left beside
    // any copy.
    for (int target = 0; target < folderCount(); ++target) {
        if (target != reached)
            QCOMPARE(bytesOf(target), before[target]);
        QVERIFY(!QFileInfo::exists(copyIn(target) + QStringLiteral("-copying")));
    }
    if (reached == kNoFolder) {
        QVERIFY(!ExamConnection::hasChosenCopy());
        return;
    }

    // The next check runs on the copy, which holds every answer.
    const QString copy = copyIn(reached);
    QCOMPARE(App.cnnStr, copy);
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, copy);
    QVERIFY(env.shell.examCodeEnabled);
    QCOMPARE(rows(copy, QStringLiteral("Part1"), kAnswerColumns), stored);
}

void TestSystemCheck::goesOnInTheCopyHoldingTheExam_data()
{
    // What the installed file holds: "begun" (Part 1 of VLQdmaic begun, two
    // questions answered), "none" (no exam begun), or "another's" (begun,
    // then, once copied, another exam begun in it and the file given to
    // another account: that account's exam).
    QTest::addColumn<QString>("installed");
    // The folder where the run that could not write the installed file made
    // its copy; a second copy in another folder (kNoFolder for none), made
    // from the first before either was worked in, then worked further
    // ("further") or less far ("less far") than the first.
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("second");
    // What the candidate did in the copy: "" (nothing), "answered" (a third
    // answer, the second changed), "part 1 finished", "exam finished",
    // "another exam" (a new exam begun over it) or "another type" (the same
    // first start under another type).
    QTest::addColumn<QString>("inCopy");
    // What a later run that could not see the copy did in the installed
    // file: "" (nothing), "answered" or "part 1 marked".
    QTest::addColumn<QString>("inInstalled");
    QTest::addColumn<bool>("stillReadOnly"); // the installed file not writable at the later run
    QTest::addColumn<int>("on"); // the file the later run goes on in: kInstalled or a copy's folder
    // What a code with part=1 then asks: "continue" (the part sat goes on,
    // with its answers), "finished" (asked without Continue), or "" (not
    // entered: it would build a new exam).
    QTest::addColumn<QString>("asked");
    QTest::newRow("answers given in the copy") << "begun" << 0 << kNoFolder << "answered"
                                               << "" << false << 0 << "continue";
    QTest::newRow("Part 1 finished in the copy") << "begun" << 0 << kNoFolder << "part 1 finished"
                                                 << "" << false << 0 << "finished";
    QTest::newRow("the whole exam finished in the copy") << "begun" << 0 << kNoFolder << "exam finished"
                                                         << "" << false << 0 << "finished";
    QTest::newRow("no exam in the installed file, answers in the copy") << "none" << 0 << kNoFolder << "answered"
                                                                        << "" << false << 0 << "continue";
    QTest::newRow("no exam in the installed file, Part 1 finished in the copy")
        << "none" << 0 << kNoFolder << "part 1 finished"
        << "" << false << 0 << "finished";
    // Asked about as a finished exam in the installed file is.
    QTest::newRow("no exam in the installed file, the copy's exam finished")
        << "none" << 0 << kNoFolder << "exam finished"
        << "" << false << 0 << "finished";
    QTest::newRow("the installed file further on by an answer") << "begun" << 0 << kNoFolder << "answered"
                                                                << "answered" << false << kInstalled << "continue";
    QTest::newRow("Part 1 marked in the installed file") << "begun" << 0 << kNoFolder << "answered"
                                                         << "part 1 marked" << false << kInstalled << "finished";
    // Neither changed since the copy was made: the copy, where the candidate
    // last went on.
    QTest::newRow("a tie") << "begun" << 0 << kNoFolder << ""
                           << "" << false << 0 << "continue";
    QTest::newRow("the installed file still read-only") << "begun" << 0 << kNoFolder << "answered"
                                                        << "" << true << 0 << "continue";
    // Two different exams: the one begun last, which the candidate chose
    // after the other, wherever it lies.
    QTest::newRow("another exam begun in the copy") << "begun" << 0 << kNoFolder << "another exam"
                                                    << "" << false << 0 << "continue";
    QTest::newRow("another exam begun in the copy, the installed file further on by an answer")
        << "begun" << 0 << kNoFolder << "another exam"
        << "answered" << false << 0 << "continue";
    QTest::newRow("another type under the same first start") << "begun" << 0 << kNoFolder << "another type"
                                                             << "" << false << kInstalled << "continue";
    // A part marked counts before the time used.
    QTest::newRow("Part 1 marked in the copy, more time used in the installed file since")
        << "begun" << 0 << kNoFolder << "part 1 marked, less time"
        << "answered" << false << 0 << "finished";
    // Another account's file holds no exam of this account's.
    QTest::newRow("another account's exam begun in the installed file, Part 1 marked in the copy")
        << "another's" << 0 << kNoFolder << "part 1 finished"
        << "" << false << 0 << "finished";
    // Each other folder a copy may lie in: a copy there alone, and one made
    // there from the first folder's copy, further or less far on.
    for (int target = 1; target < folderCount(); ++target) {
        QTest::addRow("the copy in %s alone", captionOf(target).constData())
            << "begun" << target << kNoFolder << "answered"
            << "" << false << target << "continue";
        QTest::addRow(
            "copies in %s and %s, the second further on", captionOf(0).constData(), captionOf(target).constData())
            << "begun" << 0 << target << "further"
            << "" << false << target << "continue";
        QTest::addRow(
            "copies in %s and %s, the second less far on", captionOf(0).constData(), captionOf(target).constData())
            << "begun" << 0 << target << "less far"
            << "" << false << 0 << "continue";
    }
}

namespace {

const QStringList kAnswerColumns{QStringLiteral("RecNo"), QStringLiteral("Answer")};

// Part 1 of VLQdmaic begun, two of its three questions answered; as the
// candidate answers, the time used is kept in the answer's commit.
const QString kBuilt = QStringLiteral("insert into Part1 (RecNo, QuestionOrder) values (1, 100);"
                                      "insert into Part1 (RecNo, QuestionOrder) values (2, 200);"
                                      "insert into Part1 (RecNo, QuestionOrder) values (3, 300);"
                                      "insert into Part2 (RecNo, QuestionOrder) values (1, 100);");
const QString kBegun = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0);"
                                      "insert into ExamProgress values (2, 'VLQdmaic', null, 0);"
                                      "insert into ExamClock (Part, TimeUsed, ClockAltered) values (1, 60, 0);"
                                      "update Part1 set QuestionType='Finance', Answer='4.25' where RecNo=1;"
                                      "update Part1 set QuestionType='BS', Answer='B' where RecNo=2;"
                                      "update Part1 set QuestionType='Finance' where RecNo=3;");

QString timeUsed(int seconds) { return QStringLiteral("update ExamClock set TimeUsed=%1 where Part=1;").arg(seconds); }

// The exam the candidate works on in one file.
QString work(const QString& what)
{
    if (what == QLatin1String("answered"))
        return QStringLiteral("update Part1 set Answer='C' where RecNo=2; update Part1 set Answer='9' where RecNo=3;")
            + timeUsed(600);
    if (what == QLatin1String("part 1 finished") || what == QLatin1String("part 1 marked"))
        return QStringLiteral("update Part1 set Correct=0; update ExamProgress set Marked=1 where Part=1;")
            + timeUsed(700);
    if (what == QLatin1String("part 1 marked, less time"))
        return work(QStringLiteral("part 1 marked")) + timeUsed(500);
    if (what == QLatin1String("exam finished"))
        return work(QStringLiteral("part 1 finished"))
            + QStringLiteral("update Part2 set Answer='1', Correct=0;"
                             "update ExamProgress set Marked=1, FirstBegun=1773499000 where Part=2;");
    if (what == QLatin1String("another exam")) {
        QString other
            = QStringLiteral("delete from ExamProgress; delete from ExamClock; update Part1 set Answer=null;") + kBegun;
        return other.replace(QLatin1String("1773480413"), QLatin1String("1773490000"));
    }
    if (what == QLatin1String("another type"))
        return QStringLiteral("update ExamProgress set ExamType='KDHDMAIC';") + work(QStringLiteral("answered"));
    if (what == QLatin1String("further"))
        return QStringLiteral("update Part1 set Answer='D' where RecNo=1;") + timeUsed(900);
    if (what == QLatin1String("less far"))
        return QStringLiteral("update Part1 set Answer='E' where RecNo=1;") + timeUsed(300);
    return {};
}

// The exam files of one candidate: the installed one and their own copies.
struct ExamFiles {
    explicit ExamFiles(StartEnv& env)
        : env(env)
    {
        for (int target = 0; target < folderCount(); ++target)
            QDir().mkpath(DBLocation::folderOf(DBLocation::Target(target)));
        App.Event_Open();
    }
    QString installed() const { return env.dbPath(); }
    QString desktop() const { return QDir(routed.desk).filePath(App.DBname); }
    QString documents() const { return QDir(routed.documents).filePath(App.DBname); }
    // The copy in a folder of DBLocation::copyFolders(), by its place there.
    QString copyIn(int target) const { return DBLocation::copyPath(DBLocation::Target(target)); }

    // A run that could not write the installed file went on in a copy in
    // the folder chosen: the copy is the file in use.
    QString copyMade(DBLocation::Target target)
    {
        env.shell.onDBlocation = [this, target] { QVERIFY(DBLocation::useTarget(target, env.shell.offers.last())); };
        {
            const ReadOnlyFiles readOnly(ReadOnlyFiles::File, env.resources());
            if (SystemCheck::run() != SystemCheck::Outcome::LocationOffered)
                return {};
        }
        env.shell.onDBlocation = nullptr;
        App.db_Q.reset();
        return App.cnnStr;
    }

    // Part 1 begun in the installed file, which a run could not write: it
    // went on in a copy on the Desktop.
    QString begunThenCopied()
    {
        if (!apptest::makeExamDb(installed()))
            return {};
        run(installed(), kBuilt + kBegun);
        return copyMade(DBLocation::kDesktop);
    }

    // A later start of the program.
    void laterRun()
    {
        App.reset();
        SingleRun::release();
        env.shell.log.clear();
        env.shell.offers.clear();
        env.platform.dialogs = platform::testing::FakeDialogs();
        App.Event_Open();
    }

    // Every file's answers and time used, to show nothing was written.
    QStringList state() const
    {
        QStringList out;
        QStringList files{installed()};
        for (int target = 0; target < folderCount(); ++target)
            files << copyIn(target);
        for (const QString& file : files)
            if (QFileInfo(file).isFile())
                out << file << rows(file, QStringLiteral("Part1"), kAnswerColumns)
                    << rows(file, QStringLiteral("ExamProgress"), {QStringLiteral("Part"), QStringLiteral("Marked")})
                    << rows(file, QStringLiteral("ExamClock"), {QStringLiteral("TimeUsed")})
                    << rows(file, QStringLiteral("time1"), kProbeColumns);
        return out;
    }

    StartEnv& env;
    apptest::RoutingDesktop routed{env.platform.root.path()};
    platform::testing::Installed<platform::setDesktop> routing{&routed};
};

// Root is bound by files' permissions on this thread while one lives, as any
// other account is: the capabilities that let it pass them are set aside.
class BoundByPermissions {
public:
    BoundByPermissions()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            qFatal("capget: %s", std::strerror(errno));
        __user_cap_data_struct bound[2];
        std::memcpy(bound, saved_, sizeof bound);
        bound[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
        if (::syscall(SYS_capset, &header_, bound) != 0)
            qFatal("capset: %s", std::strerror(errno));
    }
    ~BoundByPermissions() { ::syscall(SYS_capset, &header_, saved_); }
    BoundByPermissions(const BoundByPermissions&) = delete;
    BoundByPermissions& operator=(const BoundByPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// The cells of the part begun show every answer stored in the file in use.
void cellsShowTheStoredAnswers()
{
    QVERIFY(BeginPart::begin(1));
    QStringList cells;
    for (std::size_t r = 1; r < App.AnswerArray.size(); ++r)
        cells << App.AnswerArray[r][0];
    QStringList expected;
    for (const QString& row : rows(App.cnnStr, QStringLiteral("Part1"), kAnswerColumns))
        expected << row.section(QLatin1Char('|'), 1).replace(QLatin1String("<null>"), QString());
    QCOMPARE(cells, expected);
}

// The candidate goes on with Part 1 in the file the check chose, changes
// the second answer and gives the third, each stored as the exam window
// stores it (the record is kept with each), perhaps leaves the part to be
// marked, and the program ends.
void answeredInTheRun(StartEnv& env, bool marked = false)
{
    QVERIFY(BeginPart::begin(1));
    for (const auto& [recno, text] : {std::pair{qint64(2), "C"}, std::pair{qint64(3), "9"}}) {
        env.platform.clock.advance(30);
        AnswerRecording::Entries entries;
        entries.boxes[0] = QString::fromLatin1(text);
        QVERIFY(AnswerRecording::record(AnswerRecording::Rule::AnswerBox, entries, recno, recno));
    }
    QString error;
    if (marked)
        QVERIFY2(Marking::markPartOne(&error), qPrintable(error));
    App.db_Q.reset();
}

// The file at path replaced by a new one holding bytes.
void putAt(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

ino_t inodeAt(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The installed file could not be written for one run, which went on in a
// copy on the Desktop or in Documents; the candidate worked there, and
// perhaps later in the installed file while the copy could not be seen. A
// later run goes on in the file that holds the newest state of the same
// exam (or the only one begun), never in an older one, and offers no
// finished part again. Nothing is copied over any file.
void TestSystemCheck::goesOnInTheCopyHoldingTheExam()
{
    QFETCH(QString, installed);
    QFETCH(int, where);
    QFETCH(int, second);
    QFETCH(QString, inCopy);
    QFETCH(QString, inInstalled);
    QFETCH(bool, stillReadOnly);
    QFETCH(int, on);
    QFETCH(QString, asked);
    const passwd* nobody = otheraccount::nobody();
    if (installed == QLatin1String("another's") && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    StartEnv env;
    ExamFiles files(env);
    QVERIFY(apptest::makeExamDb(files.installed()));
    run(files.installed(), kBuilt + (installed == QLatin1String("none") ? QString() : kBegun));

    const QString copy = files.copyMade(DBLocation::Target(where));
    QCOMPARE(copy, files.copyIn(where));
    if (second != kNoFolder) {
        QString error;
        QVERIFY2(
            platform::copyDatabase(copy, files.copyIn(second), platform::testing::kTestKey, &error), qPrintable(error));
        run(copy, work(QStringLiteral("answered")));
        run(files.copyIn(second), work(inCopy));
    } else {
        run(copy,
            (installed == QLatin1String("none") ? QStringLiteral("update Part1 set Answer=null;") + kBegun : QString())
                + work(inCopy));
    }
    if (!inInstalled.isEmpty())
        run(files.installed(), work(inInstalled) + timeUsed(900));
    if (installed == QLatin1String("another's")) {
        run(files.installed(), work(QStringLiteral("another exam")));
        QCOMPARE(::chown(QFile::encodeName(files.installed()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const QStringList before = files.state();

    files.laterRun();
    std::optional<ReadOnlyFiles> readOnly;
    if (stillReadOnly)
        readOnly.emplace(ReadOnlyFiles::File, env.resources());
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    readOnly.reset();
    QCOMPARE(env.platform.dialogs.shown, QStringList{"System check OK"});
    QVERIFY(env.shell.offers.isEmpty());
    QCOMPARE(App.cnnStr, on == kInstalled ? files.installed() : files.copyIn(on));
    // Nothing copied over any file; the times of the part begun are put back.
    QCOMPARE(files.state(), before);

    // The code of the exam: a part finished is not offered again; one
    // unfinished is continued with every answer given where it was sat.
    if (asked.isEmpty())
        return;
    env.platform.dialogs.queue(platform::DialogAnswer::Action);
    QCOMPARE(ExamCode::enter(QStringLiteral("type=VLQdmaic;part=1;st=S;e1=E;m=M;web=no")), asked == "continue");
    QCOMPARE(env.platform.dialogs.questions.size(), 1);
    QCOMPARE(env.platform.dialogs.questions.last().actionCaption == QLatin1String("Continue"), asked == "continue");
    if (asked == QLatin1String("continue"))
        cellsShowTheStoredAnswers();
}

void TestSystemCheck::copyThatCannotBeReadNow_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("recorded"); // a run went on in the copy since it was made
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // {copy}: the copy; {folder}: its folder
    const QString notRead = QStringLiteral(
        "Your copy of the exam at {copy} cannot be read now. Please make it readable again, then perform the system "
        "check again.");
    const QString notSearched = QStringLiteral(
        "The folder {folder} cannot be opened, so it cannot be seen whether your copy of the exam lies there. Please "
        "make the folder readable again, then perform the system check again.");
    const QString damaged
        = QStringLiteral("Your copy of the exam at {copy} cannot be read whole. Please leave it where "
                         "it is and contact VLQ at support@example.org.");
    const int copyNotRead = int(SystemCheck::Outcome::CopyNotRead);
    QTest::newRow("the copy's mode 000") << "file" << false << copyNotRead << notRead;
    // Whether a copy lies there cannot be seen: the folder is named.
    QTest::newRow("the Desktop folder's mode 000") << "folder 0000" << false << copyNotRead << notSearched;
    QTest::newRow("the Desktop folder not searchable, no copy in it")
        << "folder 0600, no copy" << false << copyNotRead << notSearched;
    // The record says the exam went on there.
    QTest::newRow("the Desktop folder's mode 000, the exam last gone on in the copy")
        << "folder 0000" << true << copyNotRead << notRead;
    QTest::newRow("held by another program")
        << "held" << false << int(SystemCheck::Outcome::InUse)
        << "The exam file is in use by another program. Please close that program, then try again.";
    // The copy's answers would be left behind without a word.
    QTest::newRow("a garbage page in the copy") << "garbage page" << false << copyNotRead << damaged;
    QTest::newRow("the copy under another key") << "another key" << true << copyNotRead << damaged;
    // Left in its log's mode by a killed run, so read from a snapshot.
    QTest::newRow("a page the open reads damaged, a killed run's log beside it")
        << "early page" << false << copyNotRead << damaged;
    QTest::newRow("no room for a snapshot in the temporary folder")
        << "no room" << false << copyNotRead
        << "Your copy of the exam at {copy} can only be read through a private copy in the temporary folder {tmp}, "
           "which has no room for it now (it is full or cannot be written). Please make room there, then perform the "
           "system check again.";
}

// The candidate's copy, further on than the installed file, cannot be read
// at one start, or its folder cannot be searched: going on in the installed
// file would part the two, so the check ends, says which file or folder,
// and writes nothing. Once the copy reads again, the run goes on in it.
void TestSystemCheck::copyThatCannotBeReadNow()
{
    QFETCH(QString, fault);
    QFETCH(bool, recorded);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    run(copy, work(QStringLiteral("answered")));
    if (recorded) {
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, copy);
        env.shell.examCodeEnabled = false;
    }
    const bool noCopy = fault.endsWith(QLatin1String("no copy"));
    if (noCopy)
        QVERIFY(QFile::remove(copy));
    QByteArray copyBytes = contentOf(copy);
    const QStringList before = files.state();
    const bool killedLog = fault == QLatin1String("early page") || fault == QLatin1String("no room");
    if (killedLog) {
        QVERIFY(leftByAKilledRun(copy, QStringLiteral("insert into time1 (RecNo, started) values (9, 'killed')")));
        copyBytes = contentOf(copy);
    }
    const QByteArray logBytes = contentOf(copy + QStringLiteral("-wal"));

    files.laterRun();
    const QString folder = files.routed.desk;
    std::unique_ptr<platform::Database> holder;
    const QString tmp = QDir(env.platform.root.path()).filePath(QStringLiteral("tmp"));
    std::optional<SmallFileSystem> fullTmp;
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    const auto tmpBack = qScopeGuard([&tmpBefore] { qputenv("TMPDIR", tmpBefore); });
    if (fault == QLatin1String("held")) {
        holder = leaveFileClosed(copy, QStringLiteral("held"));
    } else if (fault == QLatin1String("garbage page")) {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(f.size() - 1024));
        QCOMPARE(f.write(QByteArray(1024, 'x')), qint64(1024));
    } else if (fault == QLatin1String("another key")) {
        QVERIFY(QFile::remove(copy));
        QVERIFY(platform::testing::makeExamDatabase(copy, "Other-Key-0000"));
    } else if (fault == QLatin1String("early page")) {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(4 * 1024)); // the fifth page, which the open reads
        QCOMPARE(f.write(QByteArray(1024, 'x')), qint64(1024));
    } else if (fault == QLatin1String("no room")) {
        fullTmp.emplace(tmp);
        if (!fullTmp->mounted() || !fullTmp->fill())
            QSKIP("a full temporary folder needs a tmpfs mounted, which this process may not");
        qputenv("TMPDIR", QFile::encodeName(tmp));
    } else {
        const mode_t mode = fault.startsWith(QLatin1String("folder 0600")) ? 0600 : 0;
        QVERIFY(::chmod(QFile::encodeName(fault == QLatin1String("file") ? copy : folder).constData(), mode) == 0);
    }
    {
        const BoundByPermissions bound;
        QCOMPARE(int(SystemCheck::run()), outcome);
    }
    QCOMPARE(env.platform.dialogs.shown,
        QStringList{QString(message)
                        .replace(QLatin1String("{copy}"), copy)
                        .replace(QLatin1String("{folder}"), folder)
                        .replace(QLatin1String("{tmp}"), tmp)});
    fullTmp.reset();
    QVERIFY(env.shell.offers.isEmpty());
    QVERIFY(!env.shell.examCodeEnabled);
    QVERIFY(!ExamConnection::hasChosenCopy());
    holder.reset();
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    if (!noCopy) {
        QVERIFY(::chmod(QFile::encodeName(copy).constData(), 0600) == 0);
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(copyBytes), copyBytes.size());
    }
    // A killed run's commit counts in the state read (which folds the log
    // in) but was not in it before: the bytes show nothing was written.
    if (killedLog)
        QCOMPARE(contentOf(copy + QStringLiteral("-wal")), logBytes);
    else
        QCOMPARE(files.state(), before);

    files.laterRun();
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, noCopy ? files.installed() : copy);
}

void TestSystemCheck::newestStateWhereItCannotBeWritten_data()
{
    // Another folder a copy may lie in, and what lies there: nothing, an
    // older copy of the same exam, or a link to the copy in use.
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("lying");
    QTest::addColumn<int>("otherMode");
    QTest::addColumn<bool>("otherOffered");
    for (int other = 1; other < folderCount(); ++other) {
        const QByteArray in = captionOf(other);
        QTest::addRow("nothing in %s", in.constData()) << other << "" << 0700 << true;
        QTest::addRow("nothing in %s, a folder every account may write", in.constData())
            << other << "" << 0777 << false;
        QTest::addRow("nothing in %s, a folder the candidate may not write", in.constData())
            << other << "" << 0500 << false;
        QTest::addRow("an older copy in %s", in.constData()) << other << "older" << 0700 << false;
        QTest::addRow("a link in %s to the copy in use", in.constData()) << other << "link" << 0700 << false;
    }
}

// The newest state lies in the Desktop copy, whose folder this account may
// not write: the location window offers only a folder where that state is
// carried on, and Continue there goes on with every answer of it.
void TestSystemCheck::newestStateWhereItCannotBeWritten()
{
    QFETCH(int, other);
    QFETCH(QString, lying);
    QFETCH(int, otherMode);
    QFETCH(bool, otherOffered);
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    const QString there = files.copyIn(other);
    if (lying == QLatin1String("older")) {
        QString error;
        QVERIFY2(platform::copyDatabase(copy, there, platform::testing::kTestKey, &error), qPrintable(error));
    }
    if (lying == QLatin1String("link"))
        QVERIFY(QFile::link(copy, there));
    run(copy, work(QStringLiteral("answered")));
    const QStringList newest = rows(copy, QStringLiteral("Part1"), kAnswerColumns);

    files.laterRun();
    QList<int> offered;
    env.shell.onDBlocation = [&] {
        QCOMPARE(env.shell.offers.last(), DBLocation::Offer::AnyFolder);
        for (int target = 0; target < folderCount(); ++target)
            if (DBLocation::lookAround(DBLocation::Offer::AnyFolder).offers(DBLocation::Target(target)))
                offered << target;
        if (offered.contains(other))
            QVERIFY(DBLocation::useTarget(DBLocation::Target(other)));
    };
    // Every folder but the other one, the folder of the copy in use among
    // them, is one the candidate may not write.
    const auto chmodFolder = [](int target, int mode) {
        return ::chmod(QFile::encodeName(DBLocation::folderOf(DBLocation::Target(target))).constData(), mode_t(mode))
            == 0;
    };
    for (int target = 0; target < folderCount(); ++target)
        QVERIFY(chmodFolder(target, target == other ? otherMode : 0500));
    {
        const BoundByPermissions bound;
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    }
    for (int target = 0; target < folderCount(); ++target)
        QVERIFY(target == other || chmodFolder(target, 0700));
    QCOMPARE(offered, otherOffered ? QList<int>{other} : QList<int>{});
    QVERIFY(env.shell.ended.isEmpty());
    QCOMPARE(rows(copy, QStringLiteral("Part1"), kAnswerColumns), newest);
    if (!otherOffered)
        return;
    QCOMPARE(App.cnnStr, there);
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, there);
    QCOMPARE(rows(there, QStringLiteral("Part1"), kAnswerColumns), newest);
}

// The copy found is refused when the run would go on in it (another running
// program holds its lock): the check ends there, said so, and no file is
// connected to or written.
void TestSystemCheck::copyFoundButRefused()
{
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    run(copy, work(QStringLiteral("answered")));
    const QStringList before = files.state();

    files.laterRun();
    const int other
        = ::open(QFile::encodeName(copy + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(other >= 0);
    QVERIFY(::flock(other, LOCK_EX | LOCK_NB) == 0);
    const auto unlock = qScopeGuard([other] { ::close(other); });

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::NotOpened);
    QCOMPARE(env.shell.ended, QList<int>{1});
    QVERIFY(!App.db_Q || !App.db_Q->isOpen());
    QCOMPARE(files.state(), before);
}

void TestSystemCheck::choosingWritesNoFile_data()
{
    QTest::addColumn<QString>("beside"); // what lies beside the Documents copy
    QTest::newRow("a killed run's log") << "-wal";
    // Read where it lies, with nothing of its log to recover.
    QTest::newRow("an end for a set-back clock of another sitting") << "-ended";
}

// Reading the files to choose one writes none: what lies beside a copy the
// run does not go on in (a log a killed program left, an end kept there for
// another sitting) stays as it was, and so does the copy.
void TestSystemCheck::choosingWritesNoFile()
{
    QFETCH(QString, beside);
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    QString error;
    QVERIFY2(platform::copyDatabase(copy, files.documents(), platform::testing::kTestKey, &error), qPrintable(error));
    run(copy, work(QStringLiteral("further")));
    if (beside == QLatin1String("-wal"))
        QVERIFY(leftByAKilledRun(files.documents(), QStringLiteral("update Part1 set Answer='K' where RecNo=3")));
    if (beside == QLatin1String("-ended")) {
        QFile f(files.documents() + beside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(R"({"part":"1","firstBegun":"1700000000"})") > 0);
    }
    const QByteArray file = contentOf(files.documents());
    const QByteArray besideBytes = contentOf(files.documents() + beside);
    QVERIFY(besideBytes.size() > 0 && besideBytes != "<none>");

    files.laterRun();
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, files.desktop());
    QCOMPARE(contentOf(files.documents()), file);
    QCOMPARE(contentOf(files.documents() + beside), besideBytes);
}

// A symbolic link on the Desktop to the installed exam file is that file,
// not a copy of it: where the file does not read, nothing is offered.
void TestSystemCheck::linkToTheInstalledFileIsNoCopy()
{
    StartEnv env;
    apptest::RoutingDesktop routed(env.platform.root.path());
    platform::testing::Installed<platform::setDesktop> routing{&routed};
    App.Event_Open();
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    const QString link = QDir(routed.desk).filePath(App.DBname);
    QVERIFY(QFile::link(env.dbPath(), link));
    // A garbage last page: the file opens, and fails the quick check.
    {
        QFile installed(env.dbPath());
        QVERIFY(installed.open(QIODevice::ReadWrite));
        QVERIFY(installed.seek(installed.size() - 1024));
        QVERIFY(installed.write(QByteArray(1024, 'x')) == 1024);
    }
    env.platform.dialogs.queue(platform::DialogAnswer::Cancel);

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::NotOpened);
    QCOMPARE(env.platform.dialogs.shown,
        (QStringList{"There was an error with the Exam configuration file. Please contact VLQ.",
            "Do you want to exit the exam?"}));
    QVERIFY(env.shell.offers.isEmpty());
    QVERIFY(!ExamConnection::hasChosenCopy());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(env.dbPath()).absoluteFilePath());
}

namespace {

// Every name in a folder, with its owner, mode and size: what lies there.
QStringList listing(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat st = {};
        ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st);
        out << QStringLiteral("%1 %2 %3 %4").arg(name).arg(st.st_uid).arg(st.st_mode, 0, 8).arg(st.st_size);
    }
    return out;
}

// A group no account belongs to and no account database lists.
gid_t unlistedGroup()
{
    for (gid_t gid = 54321; gid < 54400; ++gid) {
        bool used = ::getgrgid(gid) != nullptr;
        ::setpwent();
        while (const passwd* account = ::getpwent())
            used = used || account->pw_gid == gid;
        ::endpwent();
        if (!used)
            return gid;
    }
    return 0;
}

} // namespace

void TestSystemCheck::writtenInPlaceOnlyWhereNoOtherAccountReaches_data()
{
    // How the exam file is reached: its folder's mode ("folder <mode>"), a
    // folder of that mode above it ("under <mode>"), the folder reached
    // through a link in a folder every account may write ("linked folder"),
    // a link at its name to the file in a folder only this account may open
    // ("link at its name <mode of the link's folder>", the link this
    // account's), or another account's link there ("another's link at its
    // name"); the folder writable by a group ("group <whose>"); the file
    // another account's ("another's file"); a log of another account's
    // beside it ("another's log").
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("a folder only this account may change") << "folder 0755" << true;
    QTest::newRow("a sticky folder every account may write") << "folder 1777" << false;
    QTest::newRow("a folder every account may write") << "folder 0777" << false;
    QTest::newRow("under a folder every account may write") << "under 0777" << false;
    // No other account may rename or remove this account's names there.
    QTest::newRow("under a sticky folder every account may write") << "under 1777" << true;
    QTest::newRow("its folder reached through a link in a folder every account may write") << "linked folder" << false;
    QTest::newRow("a link at its name in a folder every account may write") << "link at its name 0777" << false;
    QTest::newRow("a link at its name to another account's file, in a folder every account may write")
        << "link at its name to another's file 0777" << false;
    QTest::newRow("this account's link at its name in a sticky folder") << "link at its name 1777" << true;
    QTest::newRow("another account's link at its name in a sticky folder") << "another's link at its name" << false;
    // The first link in a folder only this account may change, the one it
    // leads to in a folder every account may write.
    QTest::newRow("a chain of two links, the second in a folder every account may write")
        << "chain of links 0777" << false;
    QTest::newRow("a folder of a group with another account in it") << "group nobody's" << false;
    // Whoever the account database does not name may be in it.
    QTest::newRow("a folder of a group no account database lists") << "group unlisted" << false;
    QTest::newRow("another account's file, writable by every account") << "another's file" << false;
    QTest::newRow("another account's log beside the file") << "another's log" << false;
    // Another account may open the file itself for writing.
    QTest::newRow("this account's file every account may write") << "own file 0666" << false;
    QTest::newRow("this account's file another account may write by its access list")
        << "own file access list" << false;
}

// The exam is written where it lies only where the file is this account's
// own and no other account may change a name on the way to it: otherwise
// nothing is made or written beside the file, its name or a link's target,
// and the candidate sits in a copy of their own, which holds every answer
// of their own exam (none of another account's) at the next run too, also
// after a link on the way was turned to another file.
void TestSystemCheck::writtenInPlaceOnlyWhereNoOtherAccountReaches()
{
    QFETCH(QString, layout);
    QFETCH(bool, inPlace);
    const passwd* nobody = otheraccount::nobody();
    if (!nobody)
        QSKIP("another account needs the tests run as root, with a user nobody");
    StartEnv env;
    ExamFiles files(env);
    Folders base;
    QVERIFY(base.ready());
    const auto made = [&base](const QString& name, int mode) { return base.made(name, mode); };
    const auto chownTo = [nobody](const QString& path, bool link = false) {
        const QByteArray name = QFile::encodeName(path);
        return (link ? ::lchown(name.constData(), nobody->pw_uid, nobody->pw_gid)
                     : ::chown(name.constData(), nobody->pw_uid, nobody->pw_gid))
            == 0;
    };
    const int mode = layout.right(4).toInt(nullptr, 8);
    QString folder; // the folder the exam file's name lies in
    QString real; // the folder the file lies in
    QString link; // a link on the way, turned later
    if (layout.startsWith(QLatin1String("folder ")) || layout.startsWith(QLatin1String("group "))
        || layout.startsWith(QLatin1String("another's f")) || layout == QLatin1String("another's log")
        || layout.startsWith(QLatin1String("own file"))) {
        folder = real = made(QStringLiteral("exam"),
            layout.startsWith(QLatin1String("folder "))      ? mode
                : layout.startsWith(QLatin1String("group ")) ? 0775
                                                             : 0755);
    } else if (layout.startsWith(QLatin1String("under "))) {
        QVERIFY(!made(QStringLiteral("shared"), mode).isEmpty());
        folder = real = made(QStringLiteral("shared/exam"), 0755);
    } else if (layout == QLatin1String("linked folder")) {
        real = made(QStringLiteral("real"), 0755);
        const QString shared = made(QStringLiteral("shared"), 0777);
        folder = link = QDir(shared).filePath(QStringLiteral("exam"));
        QVERIFY(QFile::link(real, link));
    } else if (layout.startsWith(QLatin1String("chain "))) {
        real = made(QStringLiteral("secret"), 0700);
        link = QDir(made(QStringLiteral("shared"), 0777)).filePath(App.DBname);
        QVERIFY(QFile::link(QDir(real).filePath(App.DBname), link));
        folder = made(QStringLiteral("exam"), 0755);
        QVERIFY(QFile::link(link, QDir(folder).filePath(App.DBname)));
    } else {
        real = made(QStringLiteral("secret"), 0700);
        folder = made(QStringLiteral("shared"), layout.endsWith(QLatin1String("0777")) ? 0777 : 01777);
        link = QDir(folder).filePath(App.DBname);
        QVERIFY(QFile::link(QDir(real).filePath(App.DBname), link));
        if (layout.startsWith(QLatin1String("another's")))
            QVERIFY(chownTo(link, true));
        if (layout.contains(QLatin1String("to another's file")))
            QVERIFY(chownTo(real));
    }
    QVERIFY(!folder.isEmpty() && !real.isEmpty());
    if (layout == QLatin1String("group nobody's"))
        QVERIFY(::chown(QFile::encodeName(real).constData(), 0, nobody->pw_gid) == 0);
    if (layout == QLatin1String("group unlisted")) {
        const gid_t unlisted = unlistedGroup();
        if (unlisted == 0)
            QSKIP("no group number here that no account database lists");
        QVERIFY(::chown(QFile::encodeName(real).constData(), 0, unlisted) == 0);
    }
    const QString file = QDir(real).filePath(App.DBname);
    QVERIFY(apptest::makeExamDb(file));
    run(file, kBuilt + kBegun);
    const QStringList answers = rows(file, QStringLiteral("Part1"), kAnswerColumns);
    if (layout == QLatin1String("another's file") || layout.contains(QLatin1String("to another's file"))) {
        QVERIFY(chownTo(file));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    }
    if (layout == QLatin1String("own file 0666"))
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    if (layout == QLatin1String("own file access list") && !giveWriteByAccessList(file, nobody->pw_uid))
        QSKIP("this file system keeps no access lists");
    if (layout == QLatin1String("another's log")) {
        QFile log(file + QStringLiteral("-journal"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QVERIFY(chownTo(log.fileName()));
    }
    files.routed.resources = folder;
    const QStringList there = listing(real);
    const QStringList named = listing(folder);
    const QStringList data = listing(base.path());
    const QByteArray fileBytes = contentOf(file);

    // As the program starts: its lock, then the system check.
    QVERIFY(SingleRun::startOnce());
    const auto released = qScopeGuard([] { SingleRun::release(); });
    env.shell.onDBlocation = [&env] { QVERIFY(DBLocation::useTarget(DBLocation::kDesktop, env.shell.offers.last())); };
    if (inPlace) {
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, QDir(folder).filePath(App.DBname));
        QVERIFY(env.shell.offers.isEmpty());
        QVERIFY(QFileInfo::exists(file + QStringLiteral(".lock")));
        return;
    }
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    QCOMPARE(App.cnnStr, files.desktop());
    // Nothing made or written where the file, its name or a link lies.
    QCOMPARE(listing(real), there);
    QCOMPARE(listing(folder), named);
    QCOMPARE(listing(base.path()), data);
    QVERIFY(contentOf(file) == fileBytes);
    // Another account's exam stays that account's.
    const bool anothers = layout.contains(QLatin1String("another's file"));
    QCOMPARE(rows(files.desktop(), QStringLiteral("Part1"), kAnswerColumns), anothers ? QStringList{} : answers);
    if (anothers)
        return;
    run(files.desktop(), work(QStringLiteral("answered")));
    const QStringList given = rows(files.desktop(), QStringLiteral("Part1"), kAnswerColumns);
    if (!link.isEmpty()) {
        // Turned to another exam file, which holds no exam begun.
        const QString other = QDir(real).filePath(QStringLiteral("other.cfg"));
        QVERIFY(apptest::makeExamDb(other));
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(layout == QLatin1String("linked folder") ? base.path() : other, link));
        if (layout == QLatin1String("linked folder"))
            QVERIFY(QFile::copy(other, base.filePath(App.DBname)));
    }
    files.laterRun();
    QVERIFY(SingleRun::startOnce());
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, files.desktop());
    QCOMPARE(rows(files.desktop(), QStringLiteral("Part1"), kAnswerColumns), given);
    QVERIFY(contentOf(file) == fileBytes);
}

void TestSystemCheck::oneDecisionPerCheck_data()
{
    // A link at the installed exam file's name leads to the candidate's file
    // in a folder only this account may open; the link lies in a folder
    // every account may write ("shared": the exam goes on in a copy) or in
    // one only this account may change ("own": written in place).
    QTest::addColumn<QString>("linkFolder");
    QTest::addColumn<QString>("then");
    QTest::newRow("the link turned between the window's look and Continue") << "shared"
                                                                            << "link turned at Continue";
    QTest::newRow("the file behind the link written between the window's look and Continue")
        << "shared"
        << "file written at Continue";
    QTest::newRow("a killed run's log behind the link, copied at Continue") << "shared"
                                                                            << "killed run's log";
    QTest::newRow("the link turned between two checks of one run") << "own"
                                                                   << "link turned between checks";
    QTest::newRow("the link's folder opened to every account between two checks of one run")
        << "own"
        << "folder opened between checks";
}

// Each system check decides once where the installed file's name leads and
// whether the exam is written there, and every use in that check follows
// that one answer: the copy made at Continue is of the file the window
// looked at, in the state it looked at (a file written since is not copied,
// said so), and is read without writing in it or beside it; a later check
// decides afresh, and its connection goes where its looks went.
void TestSystemCheck::oneDecisionPerCheck()
{
    QFETCH(QString, linkFolder);
    QFETCH(QString, then);
    StartEnv env;
    ExamFiles files(env);
    Folders base;
    QVERIFY(base.ready());
    const auto made = [&base](const QString& name, int mode) { return base.made(name, mode); };
    const QString secret = made(QStringLiteral("secret"), 0700);
    const QString folder = made(QStringLiteral("install"), linkFolder == QLatin1String("shared") ? 0777 : 0755);
    QVERIFY(!secret.isEmpty() && !folder.isEmpty());
    const QString file = QDir(secret).filePath(App.DBname);
    QVERIFY(apptest::makeExamDb(file));
    run(file, kBuilt + kBegun);
    // An older state of the same sitting, the link's other target.
    const QString older = QDir(secret).filePath(QStringLiteral("older.cfg"));
    QVERIFY(QFile::copy(file, older));
    run(file, work(QStringLiteral("answered")));
    const QString link = QDir(folder).filePath(App.DBname);
    QVERIFY(QFile::link(file, link));
    files.routed.resources = folder;
    const auto turnLink = [&] { QVERIFY(QFile::remove(link) && QFile::link(older, link)); };
    // Read before the kill: a connection that reads the file afterwards
    // would fold the log into it.
    QStringList answers = rows(file, QStringLiteral("Part1"), kAnswerColumns);
    if (then == QLatin1String("killed run's log")) {
        QVERIFY(leftByAKilledRun(file, QStringLiteral("update Part1 set Answer='K' where RecNo=1")));
        answers[0] = QStringLiteral("1|K");
    }
    const QByteArray fileBytes = contentOf(file);
    const QByteArray logBytes = contentOf(file + QStringLiteral("-wal"));
    const QByteArray olderBytes = contentOf(older);

    QVERIFY(SingleRun::startOnce());
    const auto released = qScopeGuard([] { SingleRun::release(); });
    if (then == QLatin1String("folder opened between checks")) {
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        App.db_Q.reset();
        const QByteArray checked = contentOf(file);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        env.shell.onDBlocation
            = [&env] { QVERIFY(DBLocation::useTarget(DBLocation::kDesktop, env.shell.offers.last())); };
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
        QCOMPARE(App.cnnStr, files.desktop());
        QVERIFY(contentOf(file) == checked);
        return;
    }
    if (then == QLatin1String("link turned between checks")) {
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QVERIFY(env.shell.offers.isEmpty());
        const QByteArray checked = contentOf(file);
        // Turned to a file of the same sitting further on.
        const QString newer = QDir(secret).filePath(QStringLiteral("newer.cfg"));
        QVERIFY(QFile::copy(file, newer));
        run(newer, work(QStringLiteral("further")));
        QVERIFY(QFile::remove(link) && QFile::link(newer, link));
        const QByteArray newerBytes = contentOf(newer) + contentOf(newer + QStringLiteral("-wal"));
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, link);
        // The probe went where the looks went, under that file's lock.
        QVERIFY(contentOf(file) == checked);
        QVERIFY(contentOf(newer) + contentOf(newer + QStringLiteral("-wal")) != newerBytes);
        QVERIFY(QFileInfo::exists(newer + QStringLiteral(".lock")));
        return;
    }
    DBLocation::Offered offered;
    env.shell.onDBlocation = [&] {
        offered = DBLocation::lookAround(env.shell.offers.last());
        if (then == QLatin1String("link turned at Continue"))
            turnLink();
        if (then == QLatin1String("file written at Continue"))
            run(file, work(QStringLiteral("further")));
        DBLocation::useTarget(DBLocation::kDesktop, offered);
    };
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    if (then == QLatin1String("file written at Continue")) {
        QCOMPARE(env.platform.dialogs.shown,
            QStringList{QStringLiteral("The exam file at %1 changed since the folders were offered, so it was not "
                                       "copied. Please perform the system check again.")
                            .arg(link)});
        QVERIFY(!QFileInfo::exists(files.desktop()));
        QVERIFY(!ExamConnection::hasChosenCopy());
        return;
    }
    // The copy holds the state looked at, every answer with it; nothing was
    // written in either file or beside it.
    QCOMPARE(App.cnnStr, files.desktop());
    QCOMPARE(rows(files.desktop(), QStringLiteral("Part1"), kAnswerColumns), answers);
    QVERIFY(contentOf(file) == fileBytes);
    QVERIFY(contentOf(file + QStringLiteral("-wal")) == logBytes);
    QVERIFY(contentOf(older) == olderBytes);
}

void TestSystemCheck::namesAnotherAccountLeavesBeside_data()
{
    QTest::addColumn<int>("folderMode"); // the shared folder of the exam file
    QTest::addColumn<QString>("suffix"); // the name beside it
    QTest::addColumn<QString>("kind"); // what another account leaves there
    for (const int mode : {0777, 01777})
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            for (const char* kind : {"a dangling link", "a link to a file", "a FIFO", "a folder", "a file of its own",
                     "a second name of its own file"})
                QTest::addRow("%s at %s, a folder of mode %o", kind, suffix, mode) << mode << suffix << kind;
}

// Beside an exam file in a shared folder, whatever another account leaves
// at the name of its log, index or journal is left as it was and locks
// nobody out: the file is read without it, and the candidate reaches the
// location window and sits in a copy of their own, with their exam in it.
void TestSystemCheck::namesAnotherAccountLeavesBeside()
{
    QFETCH(int, folderMode);
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    const passwd* nobody = otheraccount::nobody();
    if (!nobody)
        QSKIP("another account needs the tests run as root, with a user nobody");
    StartEnv env;
    ExamFiles files(env);
    QTemporaryDir base;
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString shared = base.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(shared) && ::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)) == 0);
    const QString file = QDir(shared).filePath(App.DBname);
    QVERIFY(apptest::makeExamDb(file));
    run(file, kBuilt + kBegun);
    const QStringList answers = rows(file, QStringLiteral("Part1"), kAnswerColumns);
    const QByteArray fileBytes = contentOf(file);

    const QString beside = file + suffix;
    const QByteArray name = QFile::encodeName(beside);
    const QString target = base.filePath(QStringLiteral("target"));
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        QCOMPARE(t.write("another account's file\n"), qint64(23));
    }
    QVERIFY(::chown(QFile::encodeName(target).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    if (kind == QLatin1String("a dangling link"))
        QCOMPARE(
            ::symlink(QFile::encodeName(base.filePath(QStringLiteral("nowhere"))).constData(), name.constData()), 0);
    else if (kind == QLatin1String("a link to a file"))
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
    else if (kind == QLatin1String("a FIFO"))
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    else if (kind == QLatin1String("a folder"))
        QCOMPARE(::mkdir(name.constData(), 0777), 0);
    else if (kind == QLatin1String("a file of its own"))
        QVERIFY(QFile::copy(target, beside));
    else
        QCOMPARE(::link(QFile::encodeName(target).constData(), name.constData()), 0);
    QCOMPARE(::lchown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const auto lying = [&name] {
        struct stat st = {};
        ::lstat(name.constData(), &st);
        return QStringLiteral("%1 %2 %3 %4").arg(st.st_ino).arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_size);
    };
    const QString before = lying();
    files.routed.resources = shared;

    env.shell.onDBlocation = [&env] { QVERIFY(DBLocation::useTarget(DBLocation::kDesktop, env.shell.offers.last())); };
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LocationOffered);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    // The run goes on in the copy, which holds the candidate's exam.
    QCOMPARE(App.cnnStr, files.desktop());
    QVERIFY(ExamConnection::hasChosenCopy());
    QCOMPARE(rows(files.desktop(), QStringLiteral("Part1"), kAnswerColumns), answers);
    QCOMPARE(lying(), before);
    QVERIFY(contentOf(file) == fileBytes);
    QCOMPARE(contentOf(target), QByteArray("another account's file\n"));
}

void TestSystemCheck::recordOfWhereTheExamWentOn_data()
{
    // What happens after runs went on in the Desktop copy ("the copy") or in
    // the installed file ("installed"), the copy further on than the
    // installed file.
    QTest::addColumn<QString>("wentOnIn");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // {file}: the file the exam last went on in
    QTest::addColumn<QString>("on"); // the file the run goes on in, once the file is back
    const QString away = QStringLiteral(
        "Your exam was last continued in {file}, which is not there now. Please put it back, then perform the system "
        "check again. If you cannot, please contact VLQ at support@example.org.");
    const QString older = QStringLiteral(
        "Your exam was last continued in {file}, further on than in any file of it found now. Please put that file "
        "back as it was, then perform the system check again. If you cannot, please contact VLQ at "
        "support@example.org.");
    const QString noExam = QStringLiteral(
        "Your exam was last continued in {file}, which does not hold your exam now. Please put the file of your exam "
        "back there, then perform the system check again. If you cannot, please contact VLQ at support@example.org.");
    const QString anotherAccounts = QStringLiteral(
        "Your exam was last continued in {file}, which is another account's file now. Please put the file of your "
        "exam back there as your own, then perform the system check again. If you cannot, please contact VLQ at "
        "support@example.org.");
    const int stops = int(SystemCheck::Outcome::LastStateAway);
    const int ok = int(SystemCheck::Outcome::Ok);
    QTest::newRow("the Desktop folder renamed away") << "the copy"
                                                     << "desktop away" << stops << away << "desktop";
    QTest::newRow("Part 1 marked in the copy, the Desktop folder renamed away")
        << "the copy, part 1 marked"
        << "desktop away" << stops << away << "desktop";
    QTest::newRow("the copy deleted, no file as far on") << "the copy"
                                                         << "copy deleted" << stops << away << "";
    // A new desktop language names another folder: the copy is found where it lies.
    QTest::newRow("the system's Desktop folder another") << "the copy"
                                                         << "desktop renamed by the system" << ok << ""
                                                         << "old desktop";
    QTest::newRow("the installed file put back older") << "installed"
                                                       << "installed older" << stops << older << "installed";
    QTest::newRow("the installed file put back as shipped") << "installed"
                                                            << "installed as shipped" << stops << noExam << "installed";
    QTest::newRow("the copy put back as shipped, the installed file holding none")
        << "the copy"
        << "copy and installed as shipped" << stops << noExam << "desktop";
    // At the copy's name a file that holds no exam of the candidate's.
    QTest::newRow("a folder in the copy's place, the installed file holding none")
        << "the copy"
        << "copy a folder, installed as shipped" << stops << noExam << "";
    QTest::newRow("the copy another account's, the installed file holding none")
        << "the copy"
        << "copy another's, installed as shipped" << stops << anotherAccounts << "";
    // The candidate chose a new exam there: the run goes on in it, and the
    // record, which still names the copy, guards it.
    QTest::newRow("a new exam built in the copy, the installed file holding none") << "the copy"
                                                                                   << "new exam in the copy" << ok << ""
                                                                                   << "desktop";
    QTest::newRow("a new exam built in the copy beside the earlier sitting in the installed file")
        << "the copy"
        << "new exam in the copy, the installed file as it was" << ok << ""
        << "desktop";
    // Without the record the run can choose only among the files it finds:
    // the exam begun last.
    QTest::newRow("no record, the Desktop folder renamed away") << "the copy"
                                                                << "desktop away, no record" << ok << ""
                                                                << "installed";
    QTest::newRow("no record, a new exam begun in the copy beside the earlier sitting in the installed file")
        << "the copy"
        << "new exam begun in the copy, no record" << ok << ""
        << "desktop";
    // The copy lost after the run that made it, where answers were given: the
    // installed file it was made from is behind the record, kept with each
    // answer, and never stands in for it.
    QTest::newRow("answers in the copy's first run, the copy deleted") << "the copy's first run"
                                                                       << "copy deleted" << stops << away << "";
    QTest::newRow("answers in the copy's first run, the Desktop folder away for a run")
        << "the copy's first run"
        << "desktop away" << stops << away << "desktop";
    // The copy moved or duplicated from the Desktop to each other folder a
    // copy may lie in: "folder <n>" is that folder's place in the list.
    for (int target = 1; target < folderCount(); ++target) {
        const QByteArray to = captionOf(target);
        const QString moved = QStringLiteral("copy moved to folder %1").arg(target);
        const QString duplicated = QStringLiteral("copy duplicated to folder %1").arg(target);
        const QString there = QStringLiteral("folder %1").arg(target);
        // Every stored answer lies there, and the record follows it: moved or
        // duplicated, before or after answers given in the copy.
        QTest::addRow("the copy moved from the Desktop to %s", to.constData())
            << "the copy" << moved << ok << "" << there;
        QTest::addRow("answers in the copy's first run, the copy moved to %s", to.constData())
            << "the copy's first run" << moved << ok << "" << there;
        QTest::addRow("the copy moved to %s before any answer in it", to.constData())
            << "the copy, nothing since" << moved << ok << "" << there;
        QTest::addRow(
            "answers in the copy's first run, the copy duplicated to %s, the original deleted", to.constData())
            << "the copy's first run" << duplicated << ok << "" << there;
        QTest::addRow("the copy duplicated to %s before any answer in it, the original deleted", to.constData())
            << "the copy, nothing since" << duplicated << ok << "" << there;
    }
}

// The account's own record of where its exam last went on: a file it names
// that is not there now, or every file of that exam behind it, ends the
// check, said so, and nothing is written; once the file is back, the run
// goes on in it with every answer, and a part marked there is never offered
// again.
void TestSystemCheck::recordOfWhereTheExamWentOn()
{
    QFETCH(QString, wentOnIn);
    QFETCH(QString, then);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, on);
    const QString away = QStringLiteral(
        "Your exam was last continued in {file}, which is not there now. Please put it back, then perform the system "
        "check again. If you cannot, please contact VLQ at support@example.org.");
    StartEnv env;
    ExamFiles files(env);
    const bool inCopy = wentOnIn.startsWith(QLatin1String("the copy"));
    QString last = files.installed();
    if (inCopy) {
        last = files.begunThenCopied();
        QCOMPARE(last, files.desktop());
    } else {
        QVERIFY(apptest::makeExamDb(files.installed()));
        run(files.installed(), kBuilt + kBegun);
    }
    const QByteArray older = contentOf(last);
    if (wentOnIn == QLatin1String("the copy's first run") || wentOnIn == QLatin1String("the copy, nothing since")) {
        // The check performed again after Continue, in the run that made the
        // copy: it records the copy, as far on as the installed file it was
        // made from. Answers given then leave the record there.
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, last);
        QCOMPARE(recordsIn(env.platform.desktop.data).size(), 1);
        if (wentOnIn == QLatin1String("the copy's first run"))
            answeredInTheRun(env);
    } else {
        // A run in the file, answers given there, and a later run in it.
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, last);
        run(last,
            work(wentOnIn.endsWith(QLatin1String("part 1 marked")) ? QStringLiteral("part 1 finished")
                                                                   : QStringLiteral("answered")));
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, last);
    }
    const QStringList given = rows(last, QStringLiteral("Part1"), kAnswerColumns);

    const QString desk = files.routed.desk;
    const auto putBack = [&] {
        if (then.startsWith(QLatin1String("desktop away")))
            QVERIFY(QDir().rename(desk + QStringLiteral(".away"), desk));
    };
    if (then.startsWith(QLatin1String("desktop away")))
        QVERIFY(QDir().rename(desk, desk + QStringLiteral(".away")));
    if (then.endsWith(QLatin1String("no record")))
        QVERIFY(QDir(env.platform.desktop.data).removeRecursively());
    if (then == QLatin1String("copy deleted"))
        QVERIFY(QFile::remove(last));
    // The folder of the list a copy was moved or duplicated to.
    const QString movedTo = then.contains(QLatin1String(" to folder "))
        ? files.copyIn(then.section(QLatin1Char(' '), -1).toInt())
        : QString();
    if (then.startsWith(QLatin1String("copy moved to folder")))
        QVERIFY(QFile::rename(last, movedTo));
    if (then.startsWith(QLatin1String("copy duplicated to folder"))) {
        QVERIFY(QFile::copy(last, movedTo));
        QVERIFY(QFile::remove(last));
    }
    if (then.startsWith(QLatin1String("new exam in the copy"))) {
        run(last,
            QStringLiteral("delete from ExamProgress; delete from ExamClock; update Part1 set Answer=null;"
                           "insert into ExamProgress values (1, 'VLQdmaic', NULL, 0);"
                           "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);"));
        if (then == QLatin1String("new exam in the copy"))
            QVERIFY(QFile::remove(files.installed()) && apptest::makeExamDb(files.installed()));
    }
    if (then.startsWith(QLatin1String("new exam begun in the copy")))
        run(last, work(QStringLiteral("another exam")));
    if (then.endsWith(QLatin1String(", installed as shipped"))) {
        QVERIFY(QFile::remove(last));
        if (then.startsWith(QLatin1String("copy a folder"))) {
            QVERIFY(QDir().mkdir(last));
        } else {
            const passwd* nobody = otheraccount::nobody();
            if (!nobody)
                QSKIP("another account's file needs the tests run as root, with a user nobody");
            QVERIFY(apptest::makeExamDb(last));
            run(last, kBuilt + kBegun + work(QStringLiteral("answered")));
            QCOMPARE(::chown(QFile::encodeName(last).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        QVERIFY(QFile::remove(files.installed()) && apptest::makeExamDb(files.installed()));
    }
    QByteArray copyBytes;
    if (then == QLatin1String("copy and installed as shipped")) {
        copyBytes = contentOf(last);
        for (const QString& file : {last, files.installed()})
            QVERIFY(QFile::remove(file) && apptest::makeExamDb(file));
    }
    if (then == QLatin1String("desktop renamed by the system")) {
        files.routed.desk = QDir(env.platform.root.path()).filePath(QStringLiteral("Schreibtisch"));
        QVERIFY(QDir().mkdir(files.routed.desk));
    }
    QByteArray newest;
    if (then.startsWith(QLatin1String("installed "))) {
        QFile f(last);
        QVERIFY(f.open(QIODevice::ReadWrite));
        newest = f.readAll();
        QVERIFY(f.resize(0) && f.seek(0));
        if (then == QLatin1String("installed older")) {
            QCOMPARE(f.write(older), older.size());
        } else {
            f.close();
            QVERIFY(QFile::remove(last) && apptest::makeExamDb(last));
        }
    }
    const QStringList before = files.state();

    files.laterRun();
    QCOMPARE(int(SystemCheck::run()), outcome);
    if (outcome == int(SystemCheck::Outcome::LastStateAway)) {
        QCOMPARE(env.platform.dialogs.shown,
            QStringList{QString(message).replace(QLatin1String("{file}"), QDir::toNativeSeparators(last))});
        QVERIFY(env.shell.offers.isEmpty());
        QVERIFY(!ExamConnection::hasChosenCopy());
        QCOMPARE(files.state(), before);
        if (on.isEmpty())
            return;
        putBack();
        // Support's first way: the duplicate put at the name the record gives.
        if (then.startsWith(QLatin1String("copy duplicated to folder")))
            QVERIFY(QFile::rename(movedTo, last));
        if (!copyBytes.isEmpty()) {
            QFile f(last);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(copyBytes), copyBytes.size());
        }
        if (!newest.isEmpty()) {
            QFile f(last);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(newest), newest.size());
        }
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    }
    const QString expected = on == QLatin1String("installed") ? files.installed()
        : on.startsWith(QLatin1String("folder "))             ? movedTo
                                                              : last;
    QCOMPARE(App.cnnStr, expected);
    if (on != QLatin1String("installed") && !then.contains(QLatin1String("new exam")))
        QCOMPARE(rows(expected, QStringLiteral("Part1"), kAnswerColumns), given);
    if (then.startsWith(QLatin1String("new exam in the copy"))) {
        const QMap<QString, QByteArray> records = recordsIn(env.platform.desktop.data);
        QCOMPARE(records.size(), 1);
        QVERIFY(records.first().contains(QFile::encodeName(last)));
    }
    if (on.startsWith(QLatin1String("folder "))) {
        // The record names the file gone on in: that copy taken away, the
        // check says so, unless nothing was given since the copy was made
        // from the installed file, which then holds every answer.
        App.db_Q.reset();
        QVERIFY(QFile::rename(movedTo, movedTo + QStringLiteral(".away")));
        files.laterRun();
        if (wentOnIn == QLatin1String("the copy, nothing since")) {
            QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
            QCOMPARE(App.cnnStr, files.installed());
            QCOMPARE(rows(files.installed(), QStringLiteral("Part1"), kAnswerColumns), given);
        } else {
            QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LastStateAway);
            QCOMPARE(env.platform.dialogs.shown, QStringList{QString(away).replace(QLatin1String("{file}"), movedTo)});
        }
    }
    if (!wentOnIn.endsWith(QLatin1String("part 1 marked")))
        return;
    // Part 1 is not offered again: the code asks about the finished part.
    env.platform.dialogs.queue(platform::DialogAnswer::Action);
    QVERIFY(!ExamCode::enter(QStringLiteral("type=VLQdmaic;part=1;st=S;e1=E;m=M;web=no")));
    QCOMPARE(env.platform.dialogs.questions.size(), 1);
    QVERIFY(env.platform.dialogs.questions.last().actionCaption != QLatin1String("Continue"));
}

void TestSystemCheck::recordOnTheExamsWay_data()
{
    // What was done on the exam's way (Part 1 begun, then "marked" or a
    // "new exam" over it), and what the next start finds.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("stops");
    QTest::newRow("Part 1 begun, the file put back as shipped") << "begun"
                                                                << "as shipped" << true;
    QTest::newRow("Part 1 marked, the file put back as it was before") << "marked"
                                                                       << "as before" << true;
    QTest::newRow("a new exam over a begun one") << "new exam"
                                                 << "" << false;
    // Rolled back, the build leaves the file and the record as they were.
    QTest::newRow("a new exam whose build fails") << "new exam"
                                                  << "build fails" << false;
    QTest::newRow("a new exam whose build fails, the file then put back as before") << "new exam"
                                                                                    << "build fails, as before" << true;
    QTest::newRow("a new exam, the data folder read-only") << "new exam"
                                                           << "read-only" << false;
    QTest::newRow("Part 1 marked on a full data folder") << "marked"
                                                         << "full" << false;
    QTest::newRow("a FIFO at the record's name") << "begun"
                                                 << "fifo" << false;
    // Never read, nor written through: the check goes on as without it.
    QTest::newRow("a link at the record's name, the file put back as shipped") << "begun"
                                                                               << "link, as shipped" << false;
    QTest::newRow("Part 1 marked while the record cannot be synced") << "marked"
                                                                     << "sync fails" << false;
    QTest::newRow("an answer while the record cannot be synced") << "answered"
                                                                 << "sync fails" << false;
    QTest::newRow("an answer on a full data folder") << "answered"
                                                     << "full" << false;
    QTest::newRow("programs killed while the record is written") << "begun"
                                                                 << "killed while written" << false;
    // Said at every check, as a data folder not the account's own is.
    QTest::newRow("a folder at the record's name") << "begun"
                                                   << "folder" << false;
}

// The record of where the exam last went on follows it on its way, through
// the code, the part's begin and its marking: an older state put back after
// any of them is said, never gone on in. A new exam the candidate chose is
// never taken for an older state, whenever the program ended and whether or
// not the record could go; a record that cannot be written leaves the one
// before it whole; a record that is no plain file is not waited for.
void TestSystemCheck::recordOnTheExamsWay()
{
    QFETCH(QString, step);
    QFETCH(QString, then);
    QFETCH(bool, stops);
    StartEnv env;
    ExamFiles files(env);
    const QString data = env.platform.desktop.data;
    std::optional<SmallFileSystem> own;
    if (then == QLatin1String("read-only") || then == QLatin1String("full")) {
        own.emplace(data);
        if (!own->mounted())
            QSKIP("a data folder of its own needs a tmpfs mounted, which this process may not");
    }
    const QString installed = files.installed();
    const auto shipped = [&installed] {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(installed + suffix);
        QVERIFY(apptest::makeExamDb(installed));
        fillBank(installed, QStringLiteral("LeanSPS"), 12);
        fillBank(installed, QStringLiteral("VisualManagement"), 25);
    };
    shipped();
    const QString code = QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no");
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(ExamCode::enter(code));
    QVERIFY(BeginPart::begin(1));
    QCOMPARE(recordsIn(data).size(), 1);
    // The file as it stands now, to be put back later.
    const QString before = QDir(env.platform.root.path()).filePath(QStringLiteral("before.cfg"));
    QString error;
    QVERIFY2(platform::copyDatabase(installed, before, platform::testing::kTestKey, &error), qPrintable(error));
    if (then == QLatin1String("full"))
        QVERIFY(own->fill());
    const QMap<QString, QByteArray> kept = recordsIn(data);
    const QString record = QDir(data).filePath(kept.firstKey());
    // What writes of the record cut short leave beside it.
    const auto leftBeside
        = [&] { return QDir(data).entryList({kept.firstKey() + QStringLiteral(".*")}, QDir::Files | QDir::System); };
    if (step == QLatin1String("marked") || step == QLatin1String("answered")) {
        std::optional<platform::testing::Installed<ExamRecord::setSync>> failing;
        if (then == QLatin1String("sync fails"))
            failing.emplace([](int) {
                errno = EIO;
                return -1;
            });
        if (step == QLatin1String("marked")) {
            QVERIFY2(Marking::markPartOne(&error), qPrintable(error));
        } else {
            // Stored, and nothing said: the candidate goes on.
            const QStringList said = env.platform.dialogs.shown;
            env.platform.clock.advance(30);
            App.RS_Q.moveFirst();
            const qint64 recno = App.RS_Q.integer(QStringLiteral("RecNo"));
            AnswerRecording::Entries entries;
            entries.boxes[0] = QStringLiteral("B");
            QVERIFY(AnswerRecording::record(AnswerRecording::Rule::AnswerBox, entries, 1, recno));
            QVERIFY(rows(installed, QStringLiteral("Part1"), {QStringLiteral("RecNo"), QStringLiteral("Answer")})
                        .contains(QStringLiteral("%1|B").arg(recno)));
            QCOMPARE(env.platform.dialogs.shown, said);
        }
        if (then == QLatin1String("full") || then == QLatin1String("sync fails"))
            QCOMPARE(recordsIn(data), kept);
        QCOMPARE(leftBeside(), QStringList());
    }
    if (step == QLatin1String("new exam")) {
        // Time used since the state kept in `before`, which the next check
        // records.
        if (then.startsWith(QLatin1String("build fails")))
            run(installed, timeUsed(600));
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        if (then == QLatin1String("read-only"))
            QVERIFY(own->makeReadOnly());
        const QMap<QString, QByteArray> beforeTheBuild = recordsIn(data);
        const bool fails = then.startsWith(QLatin1String("build fails"));
        if (fails)
            run(installed,
                QStringLiteral("create trigger full before insert on Part1 begin select raise(abort, 'database or "
                               "disk is full'); end;"));
        const QStringList sitting = files.state();
        env.platform.dialogs.queue(platform::DialogAnswer::Alternate); // start a new exam
        if (fails)
            env.platform.dialogs.queue(platform::DialogAnswer::Cancel); // stays at the exit question
        QCOMPARE(ExamCode::enter(code), !fails);
        QCOMPARE(env.platform.dialogs.questions.size(), fails ? 2 : 1);
        // The build leaves the record as it was: the check knows the exam
        // built over it by what the file holds.
        QCOMPARE(recordsIn(data), beforeTheBuild);
        if (fails) {
            QCOMPARE(files.state(), sitting);
            run(installed, QStringLiteral("drop trigger full;"));
        } else {
            // The new exam goes on, and a part of it begun later than the
            // sitting recorded: a record that could not be kept stays as it
            // was.
            files.laterRun();
            QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
            env.platform.clock.advance(3 * 24 * 3600);
            QVERIFY(ExamCode::enter(code));
            QVERIFY(BeginPart::begin(1));
            QCOMPARE(recordsIn(data) == beforeTheBuild, then == QLatin1String("read-only"));
        }
    }
    if (then == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(record));
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    }
    // The record as it was, lying elsewhere, and a link to it at its name.
    const QString linked = QDir(env.platform.root.path()).filePath(QStringLiteral("linked.record"));
    if (then.startsWith(QLatin1String("link"))) {
        QVERIFY(QFile::rename(record, linked));
        QVERIFY(QFile::link(linked, record));
    }
    if (then == QLatin1String("folder")) {
        QVERIFY(QFile::remove(record));
        QVERIFY(QDir().mkdir(record));
    }
    if (then == QLatin1String("killed while written")) {
        // Each program is killed while its record lies written beside the
        // name, not yet synced nor named.
        for (int kill = 0; kill < 3; ++kill) {
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t writer = ::fork();
            if (writer == 0) {
                ::close(ready[0]);
                static int tell = -1;
                tell = ready[1];
                ExamRecord::setSync([](int) {
                    const char c = 'w';
                    if (::write(tell, &c, 1) == 1)
                        ::pause();
                    ::_exit(1);
                    return -1;
                });
                platform::Database db;
                ::_exit(db.open(installed, platform::testing::kTestKey) && ExamRecord::keep(db, installed) ? 0 : 2);
            }
            ::close(ready[1]);
            char c = 0;
            const bool writing = ::read(ready[0], &c, 1) == 1;
            ::close(ready[0]);
            ::kill(writer, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(writer, &status, 0), writer);
            QVERIFY(writing);
            // Each write takes away what the one before it left.
            QCOMPARE(leftBeside().size(), 1);
        }
        QCOMPARE(recordsIn(data), kept);
    }

    files.laterRun();
    if (then.endsWith(QLatin1String("as shipped")))
        shipped();
    if (then.endsWith(QLatin1String("as before"))) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(installed + suffix);
        QVERIFY(QFile::copy(before, installed));
    }
    const QStringList state = files.state();
    const QByteArray linkedBytes = contentOf(linked);
    if (!stops) {
        for (int check = 0; check < (then == QLatin1String("folder") ? 2 : 1); ++check) {
            env.platform.dialogs.shown.clear();
            QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
            QCOMPARE(App.cnnStr, installed);
        }
        if (then == QLatin1String("folder"))
            QCOMPARE(env.platform.dialogs.shown,
                (QStringList{QStringLiteral("The exam program cannot keep its own files in %1, which is not your "
                                            "account's alone. You can go on, but the program cannot tell you about an "
                                            "older copy of your exam or a second start of the program. Please contact "
                                            "VLQ at support@example.org.")
                                 .arg(record),
                    "System check OK"}));
        else if (then == QLatin1String("read-only") || then == QLatin1String("full"))
            // A record that could not be kept on the exam's way is said at the
            // next check, which cannot keep it either.
            QCOMPARE(env.platform.dialogs.shown,
                (QStringList{QStringLiteral("The exam program cannot write its own files in %1 now (the disk may be "
                                            "full, or the folder read-only). You can go on, but the program cannot "
                                            "tell you about an older copy of your exam. Please contact VLQ at "
                                            "support@example.org.")
                                 .arg(data),
                    "System check OK"}));
        else
            QCOMPARE(env.platform.dialogs.shown, QStringList{"System check OK"});
        // The next write took away what the killed ones left.
        QCOMPARE(leftBeside(), QStringList());
        QCOMPARE(contentOf(linked), linkedBytes);
        return;
    }
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::LastStateAway);
    QCOMPARE(env.platform.dialogs.shown,
        QStringList{(then.endsWith(QLatin1String("as shipped"))
                ? QStringLiteral("Your exam was last continued in %1, which does not hold your exam now. Please put "
                                 "the file of your exam back there, then perform the system check again. If you "
                                 "cannot, please contact VLQ at support@example.org.")
                : QStringLiteral("Your exam was last continued in %1, further on than in any file of it found now. "
                                 "Please put that file back as it was, then perform the system check again. If you "
                                 "cannot, please contact VLQ at support@example.org."))
                        .arg(installed)});
    QCOMPARE(files.state(), state);
}

void TestSystemCheck::dataFolderOfAnotherAccountIsSaid_data()
{
    // What is at fault: "data" (the data folder another account's) or
    // "above" (the folder above it open to every account, which may rename
    // the data folder away).
    QTest::addColumn<QString>("fault");
    QTest::newRow("the data folder another account's") << "data";
    QTest::newRow("the folder above it open to every account") << "above";
}

// A data folder another account owns (made by a run as root with the
// candidate's home, say), or one another account may take away, keeps no
// record or lock of the account's: the check says so every time, naming the
// folder at fault, and the candidate goes on.
void TestSystemCheck::dataFolderOfAnotherAccountIsSaid()
{
    QFETCH(QString, fault);
    const passwd* nobody = otheraccount::nobody();
    if (!nobody)
        QSKIP("another account needs the tests run as root, with a user nobody");
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    // Where the system keeps it, below a folder of the home's own.
    env.platform.desktop.data = QDir(env.platform.desktop.home).filePath(QStringLiteral(".local/share/VLQ Exam"));
    const QString data = env.platform.desktop.data;
    // The program made it for the account alone at an earlier run.
    QVERIFY(QDir().mkpath(data));
    QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0700), 0);
    const QString above = QFileInfo(data).path();
    if (fault == QLatin1String("data"))
        QCOMPARE(::chown(QFile::encodeName(data).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    else
        QCOMPARE(::chmod(QFile::encodeName(above).constData(), 0777), 0);
    const QString said = QStringLiteral(
        "The exam program cannot keep its own files in %1, which is not your account's alone. You can go on, but the "
        "program cannot tell you about an older copy of your exam or a second start of the program. Please contact "
        "VLQ at support@example.org.")
                             .arg(fault == QLatin1String("data") ? data : above);
    for (int check = 0; check < 2; ++check) {
        env.platform.dialogs.shown.clear();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(env.platform.dialogs.shown, (QStringList{said, "System check OK"}));
    }
    QVERIFY(QDir(data).isEmpty());
}

// The copy the run would go on in is rewritten in place with an older state
// between the look that chose it and its use: it is not gone on in, the
// candidate is told, and nothing is written.
void TestSystemCheck::copyRewrittenBetweenTheLookAndTheUse_data()
{
    QTest::addColumn<bool>("throughLink"); // the copy reached through a link at its name
    // Rewritten with bytes of the same size, its modification time put back.
    QTest::addColumn<bool>("timesPutBack");
    QTest::newRow("at its name") << false << false;
    QTest::newRow("through a link at its name") << true << false;
    QTest::newRow("at its name, same size, its times put back") << false << true;
    QTest::newRow("through a link at its name, same size, its times put back") << true << true;
}

void TestSystemCheck::copyRewrittenBetweenTheLookAndTheUse()
{
    QFETCH(bool, throughLink);
    QFETCH(bool, timesPutBack);
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    run(copy, work(QStringLiteral("answered")));
    // The file behind the name: the copy itself, or the file a link there
    // leads to, in a folder of this account's alone.
    QString file = copy;
    QTemporaryDir elsewhere;
    if (throughLink) {
        file = QDir(elsewhere.path()).filePath(App.DBname);
        QVERIFY(QFile::rename(copy, file) && QFile::link(file, copy));
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, copy);
        App.db_Q.reset();
        env.shell.examCodeEnabled = false;
    }
    const QByteArray older = contentOf(file);
    run(file, work(QStringLiteral("further")));
    const ino_t inode = inodeAt(file);
    // Nothing is made outside the test's own folders: no lock on a name
    // that is no exam file, which a name without a folder would put in the
    // working folder (here one of the test's own, which other processes
    // leave alone).
    QTemporaryDir working;
    const QString wasWorking = QDir::currentPath();
    QVERIFY(working.isValid() && QDir::setCurrent(working.path()));
    const auto workingBack = qScopeGuard([&wasWorking] { QDir::setCurrent(wasWorking); });

    files.laterRun();
    {
        const apptest::AtFirstClose rewritten(file, [&file, &older, timesPutBack] {
            const QByteArray name = QFile::encodeName(file);
            struct stat before = {};
            if (::stat(name.constData(), &before) != 0 || (timesPutBack && before.st_size != older.size()))
                qFatal("%s is not as the row needs", qPrintable(file));
            QFile same(file);
            if (!same.open(QIODevice::WriteOnly | QIODevice::Truncate) || same.write(older) != older.size())
                qFatal("cannot rewrite %s", qPrintable(file));
            same.close();
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            if (timesPutBack && ::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
                qFatal("cannot put back the times of %s", qPrintable(file));
        });
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::CopyNotRead);
        QVERIFY(rewritten.done());
    }
    QCOMPARE(inodeAt(file), inode);
    QCOMPARE(env.platform.dialogs.shown,
        QStringList{QStringLiteral(
            "Your copy of the exam at %1 changed while it was being read. Please perform the system check again.")
                        .arg(copy)});
    QVERIFY(!ExamConnection::hasChosenCopy());
    QCOMPARE(App.cnnStr, QString());
    QVERIFY(env.shell.offers.isEmpty());
    QVERIFY(!env.shell.examCodeEnabled);
    QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The run stays on the installed file, under its lock.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(files.installed() + QStringLiteral(".lock")).constData(), O_RDWR);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the installed file's lock is not held");
    SingleRun::release();
}

// Another program holds the database past the busy timeout: the candidate
// is told the file is in use, nothing is offered or written, and the check
// can be run again once the file is free.
void TestSystemCheck::databaseInUse_data()
{
    QTest::addColumn<bool>("logBeside");
    QTest::newRow("file alone") << false;
    // As after a crash: the program's write-ahead log beside the file.
    QTest::newRow("log beside the file") << true;
}

void TestSystemCheck::databaseInUse()
{
    QFETCH(bool, logBeside);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(), QStringLiteral("insert into time1 (RecNo, started) values (1, 'then');"));
    auto holder = apptest::inspect(env.dbPath());
    if (logBeside)
        QVERIFY(holder->useWriteAheadLog());
    QVERIFY(holder->execute(logBeside ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN EXCLUSIVE")));

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::InUse);

    QCOMPARE(env.platform.dialogs.shown,
        QStringList{"The exam file is in use by another program. Please close that program, then try again."});
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QVERIFY(!env.shell.log.contains(QStringLiteral("dblocation")));
    QVERIFY(!env.shell.examCodeEnabled);
    QVERIFY(holder->commit());
    holder.reset();
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("started")}), QStringList{"then"});

    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(env.platform.dialogs.shown.last(), QStringLiteral("System check OK"));
    QVERIFY(env.shell.examCodeEnabled);
}

// Once the run has its exam, a later check does not offer the exam code again.
void TestSystemCheck::examCodeGroupAfterTheExam()
{
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(), QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 1);"));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(ExamCode::enter(QStringLiteral("type=VLQdmaic;part=2;st=S1;e1=E1;m=M1;web=no")));
    QVERIFY(!env.shell.examCodeEnabled);
    env.shell.log.clear();
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(!env.shell.log.contains(QStringLiteral("examcode 1")));
    QVERIFY(!env.shell.examCodeEnabled);
}

void TestSystemCheck::lostCopyMetOnlyByEveryAnswer_data()
{
    // The file system the Desktop and Documents lie on: "" (the test's own),
    // "no birth times" (ext2 with 128-byte inodes), "birth times" (ext4), or
    // "a link at the copy's name" (the copy itself lying elsewhere).
    QTest::addColumn<QString>("fileSystem");
    // What the candidate did in the copy: "answered" (an answer changed and
    // one given), "marked" (then Part 1 marked), "time" (no answer, the
    // part's time running).
    QTest::addColumn<QString>("inCopy");
    QTest::addColumn<QString>("then"); // what becomes of the copy, and what is put where
    // What the check says lies at the copy's name: "away", "older", "another
    // exam", "no exam", "another account's"; "" where the run goes on.
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("on"); // where it goes on: "desktop", "documents", "installed"
    // Nothing the candidate has at hand holds the answers given in the copy.
    QTest::newRow("the installed file put at the copy's name") << ""
                                                               << "answered"
                                                               << "installed at the copy's name"
                                                               << "older"
                                                               << "";
    QTest::newRow("the installed file and its log put at the copy's name") << ""
                                                                           << "answered"
                                                                           << "installed and its log at the copy's name"
                                                                           << "older"
                                                                           << "";
    QTest::newRow("the shipped file put at the copy's name") << ""
                                                             << "answered"
                                                             << "shipped at the copy's name"
                                                             << "no exam"
                                                             << "";
    // The time used is kept with the record too.
    QTest::newRow("time used in the copy, no answer; the installed file put at its name")
        << ""
        << "time"
        << "installed at the copy's name"
        << "older"
        << "";
    QTest::newRow("the lost copy put back as another account's") << ""
                                                                 << "answered"
                                                                 << "copy another account's"
                                                                 << "another account's"
                                                                 << "";
    QTest::newRow("a backup of the copy from before its answers put at its name")
        << ""
        << "answered"
        << "backup before the answers at the copy's name"
        << "older"
        << "";
    // The very file, known by its identity, behind the record.
    QTest::newRow("a backup from before the answers written over the copy") << ""
                                                                            << "answered"
                                                                            << "backup before the answers over the copy"
                                                                            << "older"
                                                                            << "";
    QTest::newRow("a backup from before the answers written over the copy, which is then moved to Documents")
        << ""
        << "answered"
        << "backup before the answers over the copy, moved to documents"
        << "away"
        << "";
    QTest::newRow("the installed file copied to Documents") << ""
                                                            << "answered"
                                                            << "installed in documents"
                                                            << "away"
                                                            << "";
    // Where no birth time is kept, the file made next takes the lost copy's
    // inode number: its identity is the lost copy's.
    QTest::newRow("no birth times: the installed file copied to Documents takes the copy's inode number")
        << "no birth times"
        << "answered"
        << "installed in documents"
        << "away"
        << "";
    QTest::newRow("no birth times: the installed file at the copy's name takes its inode number")
        << "no birth times"
        << "answered"
        << "installed at the copy's name"
        << "older"
        << "";
    // Another exam at the name is the candidate's choice only in the very
    // file, which its birth tells from one that takes its inode number.
    QTest::newRow("birth times: another exam at the copy's name takes its inode number")
        << "birth times"
        << "answered"
        << "another exam at the copy's name"
        << "another exam"
        << "";
    QTest::newRow("a link at the copy's name, the file behind it replaced by another exam")
        << "a link at the copy's name"
        << "answered"
        << "another exam behind the link"
        << "another exam"
        << "";
    // Of the marks and the time, nothing less than the record holds every answer.
    QTest::newRow("Part 1 marked: a file with more time and the mark missing, in Documents")
        << ""
        << "marked"
        << "in documents: more time, the mark missing"
        << "away"
        << "";
    QTest::newRow("Part 1 marked: a file with Part 2 marked as well and less time, in Documents")
        << ""
        << "marked"
        << "in documents: both parts marked, less time"
        << "away"
        << "";
    // Every answer given in the copy lies in the file gone on in.
    QTest::newRow("Part 1 marked: a file with more time and the mark, in Documents") << ""
                                                                                     << "marked"
                                                                                     << "in documents: more time"
                                                                                     << ""
                                                                                     << "documents";
    QTest::newRow("the copy moved to Documents") << ""
                                                 << "answered"
                                                 << "moved to documents"
                                                 << ""
                                                 << "documents";
    QTest::newRow("the copy duplicated to Documents, the original deleted") << ""
                                                                            << "answered"
                                                                            << "duplicated to documents"
                                                                            << ""
                                                                            << "documents";
    QTest::newRow("a backup of the copy from after its answers put at its name")
        << ""
        << "answered"
        << "backup after the answers at the copy's name"
        << ""
        << "desktop";
    QTest::newRow("the lost copy's state in the installed file and, an answer further on, in Documents")
        << ""
        << "answered"
        << "in the installed file, further on in documents"
        << ""
        << "documents";
    QTest::newRow("no birth times: the copy moved to Documents") << "no birth times"
                                                                 << "answered"
                                                                 << "moved to documents"
                                                                 << ""
                                                                 << "documents";
    // A record of another account's is no record of this one's.
    QTest::newRow("the copy deleted, the record another account's") << ""
                                                                    << "answered"
                                                                    << "copy deleted, record another account's"
                                                                    << ""
                                                                    << "installed";
}

// Part 1 begun in the installed file; a run that could not write it went on
// in a copy on the Desktop, where the candidate changed an answer and gave
// another; then the copy was lost, and something, or nothing, put in its
// place. The record kept with each answer lets a file stand in only where
// it holds every answer stored: else the check stops, says what lies at the
// copy's name, and writes nothing; the lost copy put back goes on with every
// answer.
void TestSystemCheck::lostCopyMetOnlyByEveryAnswer()
{
    QFETCH(QString, fileSystem);
    QFETCH(QString, inCopy);
    QFETCH(QString, then);
    QFETCH(QString, said);
    QFETCH(QString, on);
    const passwd* nobody = otheraccount::nobody();
    if (then.contains(QLatin1String("another account's")) && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    StartEnv env;
    ExamFiles files(env);
    std::optional<ImageFileSystem> disk;
    if (fileSystem.endsWith(QLatin1String("birth times"))) {
        const QString mounted = QDir(env.platform.root.path()).filePath(QStringLiteral("disk"));
        disk.emplace(mounted,
            fileSystem == QLatin1String("no birth times")
                ? QStringList{QStringLiteral("-t"), QStringLiteral("ext2"), QStringLiteral("-I"), QStringLiteral("128")}
                : QStringList{QStringLiteral("-t"), QStringLiteral("ext4")});
        if (!disk->why().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no file system image mounted here: ") + disk->why()));
        files.routed.desk = QDir(mounted).filePath(QStringLiteral("Desktop"));
        files.routed.documents = QDir(mounted).filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(files.routed.desk) && QDir().mkpath(files.routed.documents));
    }
    const QString installed = files.installed();
    const QString copy = files.begunThenCopied();
    QCOMPARE(copy, files.desktop());
    QTemporaryDir elsewhere;
    const QString behindLink = QDir(elsewhere.path()).filePath(App.DBname);
    if (fileSystem == QLatin1String("a link at the copy's name"))
        QVERIFY(QFile::rename(copy, behindLink) && QFile::link(behindLink, copy));
    // The check again after Continue, in the run that made the copy; then
    // the answers there, and perhaps the part marked.
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, copy);
    const QByteArray beforeTheAnswers = contentOf(copy);
    if (inCopy == QLatin1String("time")) {
        // The exam window's clock ticks for a minute, and keeps the time.
        QVERIFY(BeginPart::begin(1));
        struct : ExamTimer::View {
            void showTime(const QString&) override { }
            void switchOff() override { }
        } view;
        ExamTimer timer;
        const platform::Clock& clock = env.platform.clock;
        timer.open(double(clock.utcSeconds()), double(clock.bootMs()) / 1000, ExamProgress::timeUsed());
        for (int second = 0; second < 60; ++second) {
            env.platform.clock.advance(1);
            timer.tick(double(clock.utcSeconds()), double(clock.bootMs()) / 1000, QStringLiteral("VLQdmaic"), view);
        }
        App.db_Q.reset();
    } else {
        answeredInTheRun(env, inCopy == QLatin1String("marked"));
    }
    files.laterRun();
    const QByteArray lost = contentOf(copy);
    const QStringList given = rows(copy, QStringLiteral("Part1"), kAnswerColumns);
    const QStringList stored = inCopy == QLatin1String("time") ? QStringList{"1|4.25", "2|B", "3|<null>"}
                                                               : QStringList{"1|4.25", "2|C", "3|9"};
    QCOMPARE(given, stored);
    const QString documents = files.documents();
    const ino_t inode = inodeAt(copy);
    const auto lose = [&copy] { QVERIFY(QFile::remove(copy)); };
    const auto inDocuments = [&](const QString& sql) {
        putAt(documents, lost);
        run(documents, sql);
    };
    // The other exam a file at the name may hold, begun by the candidate.
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.cfg"));
    QVERIFY(apptest::makeExamDb(other));
    run(other, kBuilt + work(QStringLiteral("another exam")));

    if (then == QLatin1String("installed at the copy's name")) {
        lose();
        putAt(copy, contentOf(installed));
    } else if (then == QLatin1String("installed and its log at the copy's name")) {
        QVERIFY(leftByAKilledRun(installed, QStringLiteral("insert into time1 (RecNo, started) values (9, 'k');")));
        lose();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            putAt(copy + suffix, contentOf(installed + suffix));
    } else if (then == QLatin1String("shipped at the copy's name")) {
        lose();
        QVERIFY(apptest::makeExamDb(copy));
    } else if (then == QLatin1String("copy another account's")) {
        QCOMPARE(::chown(QFile::encodeName(copy).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    } else if (then == QLatin1String("backup before the answers at the copy's name")) {
        lose();
        putAt(copy, beforeTheAnswers);
    } else if (then.startsWith(QLatin1String("backup before the answers over the copy"))) {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(beforeTheAnswers), beforeTheAnswers.size());
        f.close();
        QCOMPARE(inodeAt(copy), inode);
        if (then.endsWith(QLatin1String("moved to documents")))
            QVERIFY(QFile::rename(copy, documents));
    } else if (then == QLatin1String("installed in documents")) {
        lose();
        putAt(documents, contentOf(installed));
    } else if (then == QLatin1String("another exam at the copy's name")) {
        lose();
        putAt(copy, contentOf(other));
    } else if (then == QLatin1String("another exam behind the link")) {
        QVERIFY(QFile::remove(behindLink) && QFile::rename(other, behindLink));
    } else if (then == QLatin1String("in documents: more time, the mark missing")) {
        lose();
        inDocuments(QStringLiteral("update ExamProgress set Marked=0 where Part=1; update Part1 set Correct=null;"
                                   "update ExamClock set TimeUsed=TimeUsed+100 where Part=1;"));
    } else if (then == QLatin1String("in documents: both parts marked, less time")) {
        lose();
        inDocuments(QStringLiteral(
            "update ExamProgress set Marked=1 where Part=2; update ExamClock set TimeUsed=TimeUsed-1 where Part=1;"));
    } else if (then == QLatin1String("in documents: more time")) {
        lose();
        inDocuments(QStringLiteral("update ExamClock set TimeUsed=TimeUsed+100 where Part=1;"));
    } else if (then == QLatin1String("moved to documents")) {
        QVERIFY(QFile::rename(copy, documents));
    } else if (then == QLatin1String("duplicated to documents")) {
        putAt(documents, lost);
        lose();
    } else if (then == QLatin1String("backup after the answers at the copy's name")) {
        lose();
        putAt(copy, lost);
    } else if (then == QLatin1String("in the installed file, further on in documents")) {
        lose();
        putAt(installed, lost);
        inDocuments(QStringLiteral(
            "update Part1 set Answer='7' where RecNo=1; update ExamClock set TimeUsed=TimeUsed+30 where Part=1;"));
    } else if (then == QLatin1String("copy deleted, record another account's")) {
        lose();
        const QMap<QString, QByteArray> records = recordsIn(env.platform.desktop.data);
        QCOMPARE(records.size(), 1);
        const QString record = QDir(env.platform.desktop.data).filePath(records.firstKey());
        QCOMPARE(::chown(QFile::encodeName(record).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    } else {
        QFAIL(qPrintable(QStringLiteral("no such step: ") + then));
    }
    // A file made where the lost copy lay, on a file system that may give
    // it the lost copy's inode number: the row means one that does.
    if (disk && then != QLatin1String("moved to documents")) {
        const QString made = then.endsWith(QLatin1String("in documents")) ? documents : copy;
        if (inodeAt(made) != inode)
            QSKIP("the file system gave the new file another inode number than the lost copy's");
    }
    const QStringList state = files.state();

    files.laterRun();
    const SystemCheck::Outcome outcome = SystemCheck::run();
    if (!said.isEmpty()) {
        const QMap<QString, QString> texts{
            {QStringLiteral("away"), QStringLiteral("which is not there now. Please put it back")},
            {QStringLiteral("older"),
                QStringLiteral("further on than in any file of it found now. Please put that file back as it was")},
            {QStringLiteral("another exam"),
                QStringLiteral("which holds another exam now. Please put the file of your exam back there")},
            {QStringLiteral("no exam"),
                QStringLiteral("which does not hold your exam now. Please put the file of your exam back there")},
            {QStringLiteral("another account's"),
                QStringLiteral("which is another account's file now. Please put the file of your exam back there as "
                               "your own")},
        };
        QCOMPARE(outcome, SystemCheck::Outcome::LastStateAway);
        QCOMPARE(env.platform.dialogs.shown,
            QStringList{QStringLiteral("Your exam was last continued in %1, %2, then perform the system check again. "
                                       "If you cannot, please contact VLQ at support@example.org.")
                            .arg(copy, texts.value(said))});
        QVERIFY(!ExamConnection::hasChosenCopy());
        QVERIFY(env.shell.offers.isEmpty());
        QCOMPARE(files.state(), state);
        // Support puts the lost copy back at its name: it goes on there with
        // every answer.
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy + suffix);
        putAt(copy, lost);
        files.laterRun();
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, copy);
        QCOMPARE(rows(copy, QStringLiteral("Part1"), kAnswerColumns), given);
        return;
    }
    QCOMPARE(outcome, SystemCheck::Outcome::Ok);
    QCOMPARE(env.platform.dialogs.shown, QStringList{"System check OK"});
    const QString expected = on == QLatin1String("installed") ? installed
        : on == QLatin1String("documents")                    ? documents
                                                              : copy;
    QCOMPARE(App.cnnStr, expected);
    QCOMPARE(files.state(), state);
    // The answers given in the copy, where it goes on in a file of that sitting.
    if (on != QLatin1String("installed"))
        QCOMPARE(rows(expected, QStringLiteral("Part1"), kAnswerColumns).mid(1), given.mid(1));
}

void TestSystemCheck::earlierCopiesBehindTheLastAnswer_data()
{
    QTest::addColumn<bool>("documentsWhole"); // Documents holds every answer
    QTest::addColumn<QList<int>>("offers");
    QTest::newRow("both copies from before the answers") << false << QList<int>{};
    QTest::newRow("the one in Documents with every answer") << true << QList<int>{1};
}

// The installed file does not read, and the candidate's copies lie beside
// it, each equal to the state of the last check but behind the answers
// given since: the window offers none of them, and only a copy holding every
// answer once one does.
void TestSystemCheck::earlierCopiesBehindTheLastAnswer()
{
    QFETCH(bool, documentsWhole);
    QFETCH(QList<int>, offers);
    StartEnv env;
    ExamFiles files(env);
    const QString copy = files.begunThenCopied();
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(App.cnnStr, copy);
    const QByteArray atTheCheck = contentOf(copy);
    answeredInTheRun(env);
    files.laterRun();
    const QByteArray lost = contentOf(copy);
    const QStringList given = rows(copy, QStringLiteral("Part1"), kAnswerColumns);
    putAt(copy, atTheCheck);
    putAt(files.documents(), documentsWhole ? lost : atTheCheck);
    putAt(files.installed(), QByteArray(4096, 'x'));

    QList<int> offered;
    env.shell.onDBlocation = [&] {
        const DBLocation::Offered shown = DBLocation::lookAround(env.shell.offers.last());
        for (int target = 0; target < folderCount(); ++target)
            if (shown.offers(DBLocation::Target(target)))
                offered << target;
        if (shown.offersAny())
            QVERIFY(DBLocation::useTarget(shown.checked, shown));
    };
    env.platform.dialogs.queue(platform::DialogAnswer::Cancel); // stays at the exit question
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::EarlierCopyOffered);
    QCOMPARE(offered, offers);
    if (offers.isEmpty()) {
        QVERIFY(!ExamConnection::hasChosenCopy());
        return;
    }
    QCOMPARE(App.cnnStr, files.documents());
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(rows(files.documents(), QStringLiteral("Part1"), kAnswerColumns), given);
}

void TestSystemCheck::examChosenLastIsTheRecords_data()
{
    QTest::addColumn<QString>("clock");
    QTest::newRow("an older exam in the installed file, begun while the clock was a day ahead") << "ahead";
    QTest::newRow("a new exam begun with the clock set back, the program ended at the part's notice") << "set back";
}

// A candidate whose clock was wrong for a while: the exam chosen last is the
// one the record names, whichever first start the computer's clock gave
// each. Nothing is lost and no check stops.
void TestSystemCheck::examChosenLastIsTheRecords()
{
    QFETCH(QString, clock);
    StartEnv env;
    ExamFiles files(env);
    const QString installed = files.installed();
    QVERIFY(apptest::makeExamDb(installed));
    fillBank(installed, QStringLiteral("LeanSPS"), 12);
    fillBank(installed, QStringLiteral("VisualManagement"), 25);
    const QString code = QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no");
    const auto answerTheFirst = [&env](const QString& text) {
        env.platform.clock.advance(30);
        App.RS_Q.moveFirst();
        AnswerRecording::Entries entries;
        entries.boxes[0] = text;
        QVERIFY(AnswerRecording::record(
            AnswerRecording::Rule::AnswerBox, entries, 1, App.RS_Q.integer(QStringLiteral("RecNo"))));
    };
    const qint64 day = 24 * 3600;
    if (clock == QLatin1String("ahead"))
        env.platform.clock.setBack(-day);
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(ExamCode::enter(code));
    QVERIFY(BeginPart::begin(1));
    answerTheFirst(QStringLiteral("first exam"));
    files.laterRun();

    QString file = installed;
    if (clock == QLatin1String("ahead")) {
        // The clock put right; the installed file not writable for a run,
        // which goes on in a copy, where the candidate starts a new exam.
        env.platform.clock.setBack(day);
        file = files.copyMade(DBLocation::kDesktop);
        QCOMPARE(file, files.desktop());
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        QCOMPARE(App.cnnStr, file);
        env.platform.dialogs.queue(platform::DialogAnswer::Alternate); // start a new exam
        QVERIFY(ExamCode::enter(code));
        QVERIFY(BeginPart::begin(1));
        answerTheFirst(QStringLiteral("second exam"));
    } else {
        // A new exam in the same file, begun a day before the first by the
        // clock; the program ends while the part's notice is shown.
        env.platform.clock.setBack(day);
        QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
        env.platform.dialogs.queue(platform::DialogAnswer::Alternate); // start a new exam
        QVERIFY(ExamCode::enter(code));
        App.db_Q.reset();
        const pid_t child = ::fork();
        if (child == 0) {
            class EndsAtTheNotice : public platform::Dialogs {
            public:
                void message(const QString& text) override
                {
                    if (text == BeginPart::kDecimalNotice)
                        ::_exit(0);
                }
                platform::DialogAnswer ask(const platform::DialogQuestion&) override
                {
                    return platform::DialogAnswer::Cancel;
                }
            };
            static EndsAtTheNotice ends;
            platform::setDialogs(&ends);
            BeginPart::begin(1);
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the program did not end at the notice");
    }
    const QStringList progress
        = rows(file, QStringLiteral("ExamProgress"), {QStringLiteral("Part"), QStringLiteral("FirstBegun")});
    files.laterRun();
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QCOMPARE(env.platform.dialogs.shown, QStringList{"System check OK"});
    QCOMPARE(App.cnnStr, file);
    QCOMPARE(
        rows(file, QStringLiteral("ExamProgress"), {QStringLiteral("Part"), QStringLiteral("FirstBegun")}), progress);
}

void TestSystemCheck::writesOfTheRecordLeaveNothingElse_data()
{
    // A name beside the record ({record}: its own name), what lies there
    // ("file", "link", "folder"), whose ("own", "another's"), and whether
    // the next write of the record takes it away.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("removed");
    QTest::newRow("what a write cut short left") << "{record}.writing-aZ09Qx"
                                                 << "file"
                                                 << "own" << true;
    QTest::newRow("another account's file at such a name") << "{record}.writing-aZ09Qx"
                                                           << "file"
                                                           << "another's" << false;
    QTest::newRow("a link at such a name") << "{record}.writing-aZ09Qx"
                                           << "link"
                                           << "own" << false;
    QTest::newRow("a folder at such a name") << "{record}.writing-aZ09Qx"
                                             << "folder"
                                             << "own" << false;
    QTest::newRow("six letters after the record's name") << "{record}.backup"
                                                         << "file"
                                                         << "own" << false;
    QTest::newRow("the same in capitals") << "{RECORD}.WRITING-AZ09QX"
                                          << "file"
                                          << "own" << false;
    QTest::newRow("five letters") << "{record}.writing-aZ09Q"
                                  << "file"
                                  << "own" << false;
    QTest::newRow("seven letters") << "{record}.writing-aZ09Qxy"
                                   << "file"
                                   << "own" << false;
    QTest::newRow("a character no write makes") << "{record}.writing-aZ0.Qx"
                                                << "file"
                                                << "own" << false;
}

// A write of the record removes what earlier writes cut short by a kill
// left beside it, and nothing else: only names of the shape its writes
// make, and only this account's plain files.
void TestSystemCheck::writesOfTheRecordLeaveNothingElse()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, owner);
    QFETCH(bool, removed);
    const passwd* nobody = otheraccount::nobody();
    if (owner == QLatin1String("another's") && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    StartEnv env;
    ExamFiles files(env);
    QVERIFY(apptest::makeExamDb(files.installed()));
    run(files.installed(), kBuilt + kBegun);
    platform::Database db;
    QVERIFY(db.open(files.installed(), platform::testing::kTestKey));
    QVERIFY(ExamRecord::keep(db, files.installed()));
    const QString data = env.platform.desktop.data;
    const QMap<QString, QByteArray> records = recordsIn(data);
    QCOMPARE(records.size(), 1);
    const QString record = records.firstKey();
    const QString at = QDir(data).filePath(
        QString(name).replace(QLatin1String("{record}"), record).replace(QLatin1String("{RECORD}"), record.toUpper()));
    const QString target = QDir(env.platform.root.path()).filePath(QStringLiteral("target"));
    putAt(target, "kept");
    if (kind == QLatin1String("file"))
        putAt(at, "left");
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, at));
    else
        QVERIFY(QDir().mkdir(at));
    if (owner == QLatin1String("another's"))
        QCOMPARE(::lchown(QFile::encodeName(at).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    run(files.installed(), work(QStringLiteral("answered")));
    QVERIFY(ExamRecord::keep(db, files.installed()));
    struct stat st = {};
    QCOMPARE(::lstat(QFile::encodeName(at).constData(), &st) != 0, removed);
    QCOMPARE(contentOf(target), QByteArray("kept"));
    QCOMPARE(recordsIn(data).size(), 1);
    QVERIFY(recordsIn(data).first() != records.first());
}

QTEST_GUILESS_MAIN(TestSystemCheck)
#include "tst_systemcheck.moc"
