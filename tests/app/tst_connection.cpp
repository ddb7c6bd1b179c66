// Opening the exam database: the right file opens, every failure shows its
// message and requests the quit, creates nothing, and leaves a connection on
// which every later operation fails cleanly.

#include "AppTestSupport.h"
#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "platform/DatabaseFile.h"
#include "tests/OtherAccount.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;
using platform::testing::kTestKey;

Q_DECLARE_METATYPE(ExamConnection::Opened)

namespace {

// SQLite's own file layer, but that in one folder no log can be made (as in
// a read-only folder) and a database file, once opened, opens no more (as if
// taken away meanwhile): the reopen after a refused log switch fails. The
// default layer while it lives.
class NoLogThenGone {
public:
    explicit NoLogThenGone(const QString& folder)
    {
        real_ = sqlite3_vfs_find(nullptr);
        prefix_ = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
        opened_ = 0;
        vfs_ = *real_;
        vfs_.zName = "vlq-test-no-log-then-gone";
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~NoLogThenGone()
    {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    NoLogThenGone(const NoLogThenGone&) = delete;
    NoLogThenGone& operator=(const NoLogThenGone&) = delete;
    static int opened() { return opened_; }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (name && QByteArray(name).startsWith(prefix_)) {
            if (flags & SQLITE_OPEN_WAL)
                return SQLITE_CANTOPEN;
            if ((flags & SQLITE_OPEN_MAIN_DB) && opened_++ > 0)
                return SQLITE_CANTOPEN;
        }
        return real_->xOpen(real_, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline QByteArray prefix_;
    static inline int opened_ = 0;
    sqlite3_vfs vfs_{};
};

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void opensTheShippedFile();
    void secondCallReplacesTheConnection();
    void failureShowsMessageAndQuits_data();
    void failureShowsMessageAndQuits();
    void notOpenAgainAfterARefusedLogIsNotOpen();
    void chosenCopyIsOpenedAndResultsGoBesideIt();
    void heldByAnotherProgramIsInUse_data();
    void heldByAnotherProgramIsInUse();
    void closingCopyHoldsEveryAnswer();
    void earlierBuildsFileGetsOurTables_data();
    void earlierBuildsFileGetsOurTables();
    void anotherAccountsFile_data();
    void anotherAccountsFile();
    void dotDotAfterALinkIsOneFile();
};

void TestConnection::opensTheShippedFile()
{
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q && App.db_Q->isOpen());
    QCOMPARE(App.cnnStr, shippedDbPath(env.platform));
    QCOMPARE(App.ktDirectory, QDir::toNativeSeparators(env.platform.desktop.resources));
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    // Answers are committed to the write-ahead log (one disk sync each).
    platform::RecordSet mode;
    QVERIFY(App.db_Q->select(QStringLiteral("PRAGMA journal_mode"), &mode));
    QCOMPARE(mode.text(mode.columnName(0)), QStringLiteral("wal"));
}

void TestConnection::secondCallReplacesTheConnection()
{
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    const auto first = App.db_Q;
    first->close(); // callers close before they reconnect
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q != first);
    QVERIFY(App.db_Q->isOpen());
}

void TestConnection::failureShowsMessageAndQuits_data()
{
    QTest::addColumn<QString>("file"); // what lies in the resource folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<ExamConnection::Opened>("opened");
    const QString notFound = ExamConnection::kNotFoundMessage;
    const QString notOpened = ExamConnection::kNotOpenedMessage;
    const ExamConnection::Opened damaged = ExamConnection::Opened::Damaged;
    QTest::newRow("missing file") << "none" << notFound << ExamConnection::Opened::NotFound;
    QTest::newRow("wrong key") << "other key" << notOpened << damaged;
    QTest::newRow("garbage file") << "garbage" << notOpened << damaged;
    QTest::newRow("empty file") << "empty" << notOpened << damaged;
    QTest::newRow("one damaged page in the middle") << "damaged" << notOpened << damaged;
}

void TestConnection::failureShowsMessageAndQuits()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(ExamConnection::Opened, opened);
    Env env;
    const QString path = shippedDbPath(env.platform);
    if (file == QLatin1String("other key")) {
        QVERIFY(platform::testing::makeExamDatabase(path, QByteArray("Other-Key-9999")));
    } else if (file == QLatin1String("damaged")) {
        QVERIFY(makeExamDb(path));
        QVERIFY(platform::testing::damageAMiddlePage(path));
    } else if (file != QLatin1String("none")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (file == QLatin1String("garbage"))
            f.write(QByteArray(4096, 'x'));
    }
    const QDir resources(env.platform.desktop.resources);
    const QStringList before = resources.entryList(QDir::Files);

    QCOMPARE(ExamConnection::Connect_To_DB(), opened);
    QCOMPARE(env.platform.dialogs.messages, QStringList{message});
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    QCOMPARE(resources.entryList(QDir::Files), before);
    QVERIFY(App.db_Q && !App.db_Q->isOpen());

    // The quit was cancelled: the program goes on with the unopened
    // connection, and every operation on it fails with its message.
    env.platform.dialogs.messages.clear();
    App.ktQuit = QStringLiteral("no");
    env.platform.script() << platform::testing::inRange(0, 1000, 5);
    QVERIFY(!App.Insert_record_prt1());
    QVERIFY(!App.Insert_Record_Prt2());
    QVERIFY(!App.RecordSet_For_Part1());
    QCOMPARE(examWindowState().RecNoMax, qint16(0));
    QCOMPARE(App.AnswerArray.size(), std::size_t(1));
    QVERIFY(App.RS_Q.eof());
    QVERIFY(!App.updateStartTime(QStringLiteral("Time1"), QStringLiteral("start")));
    QCOMPARE(env.platform.dialogs.messages.size(), 4);
    for (const QString& m : env.platform.dialogs.messages)
        QVERIFY2(m.startsWith(QLatin1String("DB Error: ")) && m.size() > 10, qPrintable(m));
    App.Event_Close(); // and closing after it does not crash
}

// The log cannot be switched on and the file, opened again on its rollback
// journal, does not open: the file was writable, yet no connection is open,
// and no caller may go on as if one were.
void TestConnection::notOpenAgainAfterARefusedLogIsNotOpen()
{
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    const NoLogThenGone layer(env.platform.desktop.resources);

    const ExamConnection::Opened opened = ExamConnection::Connect_To_DB();
    QCOMPARE(opened, ExamConnection::Opened::Writable);
    QCOMPARE(NoLogThenGone::opened(), 2);
    QVERIFY(App.db_Q && !App.db_Q->isOpen());
    QVERIFY(!ExamConnection::isOpen(opened));
}

void TestConnection::chosenCopyIsOpenedAndResultsGoBesideIt()
{
    Env env;
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QVERIFY(makeExamDb(copy));
    ExamConnection::useChosenCopy(copy);
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q->isOpen());
    QCOMPARE(App.cnnStr, copy);
    QCOMPARE(App.ktDirectory, QDir::toNativeSeparators(env.platform.desktop.desk));
    QVERIFY(!QFile::exists(shippedDbPath(env.platform)));
}

void TestConnection::heldByAnotherProgramIsInUse_data()
{
    QTest::addColumn<bool>("logBeside"); // a write-ahead log left beside the file, as after a crash
    QTest::newRow("file alone") << false;
    QTest::newRow("log beside the file") << true;
}

// Another program holds the write lock: the file is in use, not damaged and
// not read-only. Nothing is offered but trying again, which then works.
void TestConnection::heldByAnotherProgramIsInUse()
{
    QFETCH(bool, logBeside);
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    auto holder = inspect(path);
    if (logBeside) {
        QVERIFY(holder->useWriteAheadLog());
        QVERIFY(holder->execute(QStringLiteral("insert into time1 (RecNo, started) values (1, 'then')")));
        QVERIFY(holder->execute(QStringLiteral("BEGIN IMMEDIATE")));
    } else {
        QVERIFY(holder->execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::InUse);
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{"The exam file is in use by another program. Please close that program, then try again."});
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QVERIFY(App.db_Q && !App.db_Q->isOpen());

    QVERIFY(holder->rollback());
    holder.reset();
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q->isOpen());
    QCOMPARE(env.platform.dialogs.messages.size(), 1);
}

// The copy left at closing holds every answer, also while another
// connection reads the file and the log cannot be folded back into it.
void TestConnection::closingCopyHoldsEveryAnswer()
{
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    auto reader = inspect(path);
    platform::RecordSet rs;
    QVERIFY(reader->execute(QStringLiteral("BEGIN")));
    QVERIFY(reader->select(QStringLiteral("select count(*) from Part1"), &rs));
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 5, 'B');"
                       "insert into Part1 (RecNo, QuestionOrder, Answer) values (2, 9, '7');")));
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 1;
    env.platform.clock.local = QDateTime(QDate(2026, 3, 14), QTime(9, 5));

    App.Event_Close();

    const QString copy = path + QStringLiteral("1495");
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")));
    QVERIFY(
        inspect(copy)->select(QStringLiteral("select group_concat(Answer, '|') as a from Part1 order by RecNo"), &rs));
    QCOMPARE(rs.text(QStringLiteral("a")), QStringLiteral("B|7"));
    QVERIFY(QFileInfo(copy).permissions().testFlag(QFile::WriteOwner));
}

// An exam file made by an earlier build lacks some of our working tables:
// opening it adds them (and the columns added since), in one transaction,
// leaving the exam's own tables and every answer as they were. Where the
// file cannot be written they stay missing, and reading the progress still
// works.
void TestConnection::earlierBuildsFileGetsOurTables_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("progress only") << "progress only";
    QTest::newRow("clock without boot") << "clock without boot";
}

void TestConnection::earlierBuildsFileGetsOurTables()
{
    QFETCH(QString, layout);
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeEarlierExamDb(path, layout));
    const QString schemaSql = QStringLiteral("select group_concat(sql, ';') as s from (select sql from sqlite_master"
                                             " where name in ('Part1', 'Part2', 'time1', 'time2') order by name)");
    const double timeUsed = layout == QLatin1String("clock without boot") ? 321.5 : 0.0;
    QString partsBefore;
    {
        auto db = inspect(path);
        QVERIFY(db->executeScript(QStringLiteral(
            "insert into Part1 (RecNo, QuestionOrder, QuestionType, Answer) values (1, 1, 'Normal', '4.5');"
            "insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 0);"
            "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);")));
        if (timeUsed > 0)
            QVERIFY(db->execute(QStringLiteral("insert into ExamClock values (1, 321.5, 1773470400, 0)")));
        platform::RecordSet rs;
        QVERIFY(db->select(schemaSql, &rs));
        partsBefore = rs.text(QStringLiteral("s"));
        // Before the tables are added (a file that cannot be written keeps
        // it so), what was kept reads as it is: nothing more.
        ExamProgress::Progress progress;
        QVERIFY2(ExamProgress::read(*db, &progress), qPrintable(db->lastError()));
        QVERIFY(progress.continuable(1));
        QCOMPARE(progress.part(1).timeUsed, timeUsed);
    }

    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q->isOpen());
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    ExamProgress::Progress progress;
    QVERIFY(ExamProgress::read(*App.db_Q, &progress));
    QCOMPARE(progress.examType, QStringLiteral("VLQdmaic"));
    QVERIFY(progress.continuable(1));
    QCOMPARE(progress.part(1).timeUsed, timeUsed);
    App.db_Q->close();

    auto db = inspect(path);
    platform::RecordSet rs;
    QVERIFY(db->select(QStringLiteral("select name from sqlite_master where name in ('ExamClock', 'ExamRuns')"), &rs));
    QCOMPARE(rs.recordCount(), qint64(2));
    QVERIFY(db->select(QStringLiteral("select Part, TimeUsed, BootId, BootAt, WallDrift from ExamClock"), &rs));
    QVERIFY(db->select(QStringLiteral("select Part, Sheet, A, Y from ExamRuns"), &rs));
    QVERIFY(db->select(schemaSql, &rs));
    QCOMPARE(rs.text(QStringLiteral("s")), partsBefore);
    QVERIFY(db->select(QStringLiteral("select Answer from Part1 where RecNo=1"), &rs));
    QCOMPARE(rs.text(QStringLiteral("Answer")), QStringLiteral("4.5"));
}

namespace {

// Runs what as the user nobody in a child of this process: what it wrote.
// Nothing of this process's may be open on the file then (SQLite's locks
// are a process's and do not cross a fork).
QByteArray asNobody(const std::function<QByteArray()>& what)
{
    const passwd* nobody = otheraccount::nobody();
    int out[2];
    if (!nobody || ::pipe(out) != 0)
        return "<no child>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        otheraccount::become(nobody->pw_uid, nobody->pw_gid);
        const QByteArray said = what();
        const bool written = ::write(out[1], said.constData(), std::size_t(said.size())) == said.size();
        ::_exit(written ? 0 : 98);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return said;
}

} // namespace

void TestConnection::anotherAccountsFile_data()
{
    QTest::addColumn<bool>("logLeft"); // a write-ahead log left beside the file by the owner's program, killed
    QTest::addColumn<QString>("opened");
    QTest::newRow("closed by its program: read where it lies") << false << "ReadOnly open";
    QTest::newRow("its program killed: left closed for a copy") << true << "Snapshot closed";
}

// The installed exam file of another account: read as this account may,
// nothing said and nothing written, so the system check's first write
// offers the candidate a copy of their own.
void TestConnection::anotherAccountsFile()
{
    if (!otheraccount::nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QFETCH(bool, logLeft);
    QFETCH(QString, opened);
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    if (logLeft) {
        // The owner's program, killed with its last answer in the log.
        const pid_t owner = ::fork();
        if (owner == 0) {
            platform::Database db;
            const bool answered = db.open(path, kTestKey) && db.useWriteAheadLog()
                && db.execute(QStringLiteral("insert into time1 (RecNo, started) values (1, 'owner')"));
            ::_exit(answered ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(::waitpid(owner, &status, 0), owner);
        QCOMPARE(status, 0);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    }
    // The test's own folders only, from the resource folder up to their root.
    const QString top = QDir(env.platform.root.path()).canonicalPath();
    for (QString folder = QDir(env.platform.desktop.resources).canonicalPath(); folder.startsWith(top);
         folder = QFileInfo(folder).absolutePath())
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const auto files = [&path] {
        QByteArray all;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile f(path + suffix);
            all += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        }
        return all;
    };
    const QByteArray before = files();

    const QByteArray said = asNobody([&env] {
        const ExamConnection::Opened o = ExamConnection::Connect_To_DB();
        const QByteArray name = o == ExamConnection::Opened::Writable ? "Writable"
            : o == ExamConnection::Opened::ReadOnly                   ? "ReadOnly"
            : o == ExamConnection::Opened::Snapshot                   ? "Snapshot"
                                                                      : "another outcome";
        return name + (App.db_Q->isOpen() ? " open" : " closed")
            + env.platform.dialogs.shown.join(QLatin1Char('|')).toUtf8();
    });
    QCOMPARE(QString::fromUtf8(said), opened);
    QVERIFY(files() == before);
}

// ".." after a link leads above the link's target, as the system takes
// it: the connection, a look at the file and its state all read that one
// file, not the one the letters of the path would name.
void TestConnection::dotDotAfterALinkIsOneFile()
{
    Env env;
    QTemporaryDir base;
    const QDir d(base.path());
    QVERIFY(d.mkpath(QStringLiteral("real/inner")) && d.mkpath(QStringLiteral("named")));
    QVERIFY(QFile::link(d.filePath(QStringLiteral("real/inner")), d.filePath(QStringLiteral("named/link"))));
    // Two exams: the one the system reaches, and one where the letters lead.
    const QString reached = d.filePath(QStringLiteral("real/exam.cfg"));
    const QString byLetters = d.filePath(QStringLiteral("named/exam.cfg"));
    QVERIFY(makeExamDb(reached) && makeExamDb(byLetters));
    QVERIFY(
        inspect(reached)->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0)")));
    QVERIFY(
        inspect(byLetters)->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQlean', 1773490000, 0)")));
    App.cnnStr = base.path() + QStringLiteral("/named/link/../exam.cfg");

    const DBLocation::Look look = DBLocation::lookAtExamFile(App.cnnStr);
    QVERIFY(look.whole());
    QCOMPARE(look.sitting.examType, QStringLiteral("VLQdmaic"));
    QCOMPARE(platform::stateOf(App.cnnStr), platform::stateOf(reached));
    QCOMPARE(ExamConnection::Connect_To_DB2(), ExamConnection::Opened::Writable);
    ExamProgress::Progress progress;
    QVERIFY(ExamProgress::read(*App.db_Q, &progress));
    QCOMPARE(progress.examType, QStringLiteral("VLQdmaic"));
    QCOMPARE(App.db_Q->path(), reached);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
