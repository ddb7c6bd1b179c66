// The database-location dialog's copy: where it goes, an earlier copy used
// only when it is an exam database, a failed copy ending the run.

#include "AppTestSupport.h"
#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/SingleRun.h"
#include "tests/OtherAccount.h"
#include "tests/SmallFileSystem.h"
#include "tests/SqlCipherPages.h"

#include <QScopeGuard>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;

Q_DECLARE_METATYPE(DBLocation::Offer)

namespace {

const QString kCopyFailed
    = QStringLiteral("The database connection is not possible, the exam software will be closed.");
const QString kDamaged = QStringLiteral("There was an error with the Exam configuration file. Please contact VLQ.");

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDBLocation : public QObject {
    Q_OBJECT
private slots:
    void copiesIntoTheChosenFolder_data();
    void copiesIntoTheChosenFolder();
    void existingFileAtTheDestination_data();
    void existingFileAtTheDestination();
    void failedCopyQuits_data();
    void failedCopyQuits();
    void copyHoldsEveryCommittedAnswer();
    void copyIsWritable_data();
    void copyIsWritable();
    void sourceInUse();
    void noRoomForTheSourcesSnapshot();
    void copyOfAnotherAccountsFile_data();
    void copyOfAnotherAccountsFile();
    void earlierCopyGoneBeforeItIsOpened();
    void copyOnAnotherFileSystemWithTheExamFilesInode_data();
    void copyOnAnotherFileSystemWithTheExamFilesInode();
};

void TestDBLocation::copiesIntoTheChosenFolder_data()
{
    QTest::addColumn<int>("target");
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target)
        QTest::newRow(qPrintable(DBLocation::copyFolders()[target].caption)) << int(target);
}

void TestDBLocation::copiesIntoTheChosenFolder()
{
    QFETCH(int, target);
    Env env;
    // The folder the list names, in the fake home; one inside a folder of
    // the home may not be there yet, and is made as the candidate would.
    const DBLocation::CopyFolder& listed = DBLocation::copyFolders()[target];
    const QString base = (env.platform.desktop.*listed.base)();
    const QString folder = listed.below.isEmpty() ? base : QDir(base).filePath(listed.below);
    QVERIFY(!base.isEmpty());
    QCOMPARE(DBLocation::folderOf(DBLocation::Target(target)), folder);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable); // the system check's connection
    App.db_Q->close();

    QVERIFY(DBLocation::useTarget(DBLocation::Target(target)));
    const QString copy = QDir(folder).filePath(App.DBname);
    QCOMPARE(App.cnnStr, copy);
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.db_Q->close();
    QVERIFY(env.platform.dialogs.shown.isEmpty());

    // The next system check writes into the copy, and results go beside it.
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QCOMPARE(App.cnnStr, copy);
    QCOMPARE(App.ktDirectory, QDir::toNativeSeparators(folder));
    QVERIFY(
        App.db_Q->insert(QStringLiteral("time1"), {{QStringLiteral("RecNo"), 1}, {QStringLiteral("started"), "In"}}));
    App.db_Q->close();
    platform::RecordSet rs;
    QVERIFY(inspect(copy)->select(QStringLiteral("select started from time1"), &rs));
    QCOMPARE(rs.text(QStringLiteral("started")), QStringLiteral("In"));
    QVERIFY(inspect(shippedDbPath(env.platform))->select(QStringLiteral("select * from time1"), &rs));
    QCOMPARE(rs.recordCount(), qint64(0));
}

void TestDBLocation::existingFileAtTheDestination_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("used");
    QTest::newRow("an earlier exam copy is used unchanged") << "exam" << true;
    // Made by the build before ours: our tables are added when it is opened.
    QTest::newRow("an earlier build's exam copy is used") << "earlier build" << true;
    QTest::newRow("a file of another kind is left alone") << "other" << false;
    QTest::newRow("a database with another key is left alone") << "other key" << false;
    QTest::newRow("a database without the exam tables is left alone") << "no tables" << false;
    QTest::newRow("a database with a view in an exam table's place is left alone") << "view" << false;
}

void TestDBLocation::existingFileAtTheDestination()
{
    QFETCH(QString, existing);
    QFETCH(bool, used);
    Env env;
    App.Event_Open(); // the start window, no part begun
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.db_Q->close();
    const QString shipped = App.cnnStr;
    const QString there = QDir(env.platform.desktop.documents).filePath(App.DBname);
    if (existing == QLatin1String("view")) {
        QVERIFY(makeExamDb(there));
        QVERIFY(inspect(there)->executeScript(
            QStringLiteral("drop table Part2; create view Part2 as select * from Part1;")));
    } else if (existing == QLatin1String("exam") || existing == QLatin1String("earlier build")) {
        QVERIFY(existing == QLatin1String("exam") ? makeExamDb(there)
                                                  : makeEarlierExamDb(there, QStringLiteral("progress only")));
        QVERIFY(inspect(there)->execute(QStringLiteral("insert into time1 (RecNo, started) values (1, 'earlier')")));
    } else if (existing == QLatin1String("other")) {
        QFile f(there);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("notes of the candidate");
    } else {
        platform::Database db;
        QVERIFY(db.open(there,
            existing == QLatin1String("other key") ? QByteArray("Other-Key-9999") : platform::testing::kTestKey,
            platform::Database::Mode::CreateIfMissing));
        QVERIFY(db.execute(QStringLiteral("create table notes (x)")));
    }
    const QByteArray before = contentOf(there);

    QCOMPARE(DBLocation::useTarget(DBLocation::kDocuments), used);

    QCOMPARE(contentOf(there), before);
    if (used) {
        QCOMPARE(App.cnnStr, there);
        QVERIFY(env.platform.dialogs.shown.isEmpty());
        QVERIFY(env.platform.desktop.quitRequests.isEmpty());
        // The next connection opens the copy, which then has every table.
        QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
        QVERIFY(App.db_Q->isOpen());
        platform::RecordSet rs;
        QVERIFY(App.db_Q->select(QStringLiteral("select TimeUsed from ExamClock"), &rs));
        QVERIFY(App.db_Q->select(QStringLiteral("select started from time1"), &rs));
        QCOMPARE(rs.text(QStringLiteral("started")), QStringLiteral("earlier"));
        QVERIFY(env.platform.dialogs.shown.isEmpty());
    } else {
        QCOMPARE(App.cnnStr, shipped);
        QCOMPARE(env.platform.dialogs.messages, QStringList{kCopyFailed});
        QCOMPARE(env.shell.ended, QList<int>{0});
        QVERIFY(!ExamConnection::hasChosenCopy());
    }
}

void TestDBLocation::failedCopyQuits_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("another"); // the file belongs to another account
    QTest::addColumn<QString>("message");
    QTest::newRow("database file gone") << "no source" << false << kCopyFailed;
    // No connection named a file: the copy fails with no reason of the
    // source's, which is no file in use.
    QTest::newRow("no database file named") << "unnamed" << false << kCopyFailed;
    QTest::newRow("desktop is not a folder") << "desktop is a file" << false << kCopyFailed;
    // Every page reads; the quick check finds it. Told as the connection
    // tells a file that reads damaged.
    QTest::newRow("a database that fails its check") << "unsound source" << false << kDamaged;
    // The damage lies in tables the copy of another account's file clears.
    QTest::newRow("another account's database that fails its check") << "unsound source" << true << kDamaged;
    // Offered only the candidate's earlier copy (the file in use did not
    // read), a folder without one gets no copy of that file.
    QTest::newRow("only an earlier copy may be opened, and there is none") << "earlier copy only" << false << kDamaged;
    // The exam file itself by another name is no copy of it.
    QTest::newRow("a link on the Desktop to the exam file") << "link" << false << kCopyFailed;
    QTest::newRow("only an earlier copy may be opened, and the Desktop links to the exam file")
        << "earlier copy only, link" << false << kDamaged;
}

void TestDBLocation::failedCopyQuits()
{
    QFETCH(QString, fault);
    QFETCH(bool, another);
    QFETCH(QString, message);
    const passwd* nobody = otheraccount::nobody();
    if (another && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    Env env;
    App.Event_Open(); // the start window, no part begun
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.db_Q->close();
    const QString shipped = App.cnnStr;
    if (another)
        QCOMPARE(::chown(QFile::encodeName(shipped).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    if (fault == QLatin1String("no source")) {
        QVERIFY(QFile::remove(shipped));
    } else if (fault == QLatin1String("unnamed")) {
        App.cnnStr.clear();
    } else if (fault.startsWith(QLatin1String("earlier copy only")) || fault == QLatin1String("link")) {
        if (fault.endsWith(QLatin1String("link")))
            QVERIFY(QFile::link(shipped, QDir(env.platform.desktop.desk).filePath(App.DBname)));
    } else if (fault == QLatin1String("unsound source")) {
        // Two tables on one root page.
        QVERIFY(inspect(shipped)->executeScript(
            QStringLiteral("PRAGMA writable_schema=ON;"
                           "update sqlite_master set rootpage = (select rootpage from sqlite_master where name = "
                           "'Part2') where name = 'Part1';")));
    } else {
        QVERIFY(QDir(env.platform.desktop.desk).removeRecursively());
        QFile f(env.platform.desktop.desk);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    const QString named = App.cnnStr;
    const DBLocation::Offer offer = fault.startsWith(QLatin1String("earlier copy only"))
        ? DBLocation::Offer::EarlierCopyOnly
        : DBLocation::Offer::AnyFolder;
    QVERIFY(!DBLocation::useTarget(DBLocation::kDesktop, offer));
    // The message says the program will be closed, and it is: no exit
    // question whose Cancel would keep it open.
    QCOMPARE(env.platform.dialogs.messages, QStringList{message});
    QVERIFY(env.platform.dialogs.questions.isEmpty());
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QCOMPARE(env.shell.ended, QList<int>{0});
    QCOMPARE(App.cnnStr, named);
    QVERIFY(!ExamConnection::hasChosenCopy());
    const QFileInfo onTheDesktop(QDir(env.platform.desktop.desk).filePath(App.DBname));
    if (fault.endsWith(QLatin1String("link")))
        QCOMPARE(onTheDesktop.symLinkTarget(), shipped); // left as it was
    else
        QVERIFY(!onTheDesktop.exists());
}

// The program was killed with answers only in the write-ahead log beside the
// file (here a connection still holds them there): the copy holds them, and
// the begun part with them, so the next exam code asks before a new exam.
void TestDBLocation::copyHoldsEveryCommittedAnswer()
{
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(shipped));
    platform::Database left;
    QVERIFY(left.open(shipped, platform::testing::kTestKey));
    QVERIFY(left.useWriteAheadLog());
    QVERIFY(
        left.executeScript(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 0);"
                                          "insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 5, 'B');"
                                          "insert into Part1 (RecNo, QuestionOrder, Answer) values (2, 9, '12.5');")));
    QVERIFY(QFileInfo(shipped + QStringLiteral("-wal")).size() > 0);
    App.cnnStr = shipped;

    QVERIFY(DBLocation::useTarget(DBLocation::kDesktop));
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QCOMPARE(App.cnnStr, copy);
    platform::RecordSet rs;
    QVERIFY(
        inspect(copy)->select(QStringLiteral("select group_concat(Answer, '|') as a from Part1 order by RecNo"), &rs));
    QCOMPARE(rs.text(QStringLiteral("a")), QStringLiteral("B|12.5"));
    QVERIFY(inspect(copy)->select(QStringLiteral("select FirstBegun, Marked from ExamProgress"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("FirstBegun")), qint64(1773470000));
    bool answered = false;
    QVERIFY(ExamProgress::answeredUnmarked(*inspect(copy), 1, &answered));
    QVERIFY(answered);
}

void TestDBLocation::copyIsWritable_data()
{
    QTest::addColumn<bool>("earlierCopy");
    QTest::newRow("a new copy of a read-only file") << false;
    QTest::newRow("an earlier copy left read-only") << true;
}

// A read-only permission carried into the copy would bring the location
// window back at every check.
void TestDBLocation::copyIsWritable()
{
    QFETCH(bool, earlierCopy);
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(shipped));
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (earlierCopy) {
        QVERIFY(makeExamDb(copy));
        QVERIFY(QFile::setPermissions(copy, readOnly));
    } else {
        QVERIFY(QFile::setPermissions(shipped, readOnly));
    }
    App.cnnStr = shipped;
    QVERIFY(DBLocation::useTarget(DBLocation::kDesktop));
    QCOMPARE(App.cnnStr, copy);
    QVERIFY(QFileInfo(copy).permissions().testFlag(QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(shipped, readOnly | QFile::WriteOwner));
}

// Another program holds the file: said to be in use, nothing copied, and
// the program goes on.
void TestDBLocation::sourceInUse()
{
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(shipped));
    auto holder = inspect(shipped);
    QVERIFY(holder->execute(QStringLiteral("BEGIN EXCLUSIVE")));
    App.cnnStr = shipped;

    QVERIFY(!DBLocation::useTarget(DBLocation::kDesktop));
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{"The exam file is in use by another program. Please close that program, then try again."});
    QVERIFY(env.shell.ended.isEmpty());
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QCOMPARE(App.cnnStr, shipped);
    QVERIFY(!QFileInfo::exists(QDir(env.platform.desktop.desk).filePath(App.DBname)));
}

namespace {

// A candidate's exam in every working table, each row with a text of its
// own that the decrypted copy is searched for.
const QList<QPair<QString, QString>> kOwnersExam{
    {QStringLiteral("Part1"),
        QStringLiteral("insert into Part1 (RecNo, Question, QuestionOrder, Answer) values (1, 'q', 1, "
                       "'Owners-answer-in-Part1')")},
    {QStringLiteral("Part2"),
        QStringLiteral("insert into Part2 (RecNo, Question, QuestionOrder, Answer) values (1, 'q', 1, "
                       "'Owners-answer-in-Part2')")},
    {QStringLiteral("time1"), QStringLiteral("insert into time1 (RecNo, started) values (1, 'Owners-start-of-Part1')")},
    {QStringLiteral("time2"), QStringLiteral("insert into time2 (RecNo, started) values (1, 'Owners-start-of-Part2')")},
    {QStringLiteral("ExamProgress"),
        QStringLiteral("insert into ExamProgress values (1, 'Owners-exam-type', 1773470000, 0)")},
    {QStringLiteral("ExamClock"),
        QStringLiteral("insert into ExamClock (Part, TimeUsed, LastWall, ClockAltered, BootId) values (1, 3000, "
                       "1773473000, 0, 'Owners-boot-id')")},
    {QStringLiteral("ExamRuns"),
        QStringLiteral("insert into ExamRuns (Part, Sheet, A, Y) values (1, 1, 'Owners-run-factor', '12.5')")},
};

// Rows per table, -1 for a table the file lacks.
std::map<QString, qint64> rowCounts(platform::Database& db, const QStringList& tables)
{
    std::map<QString, qint64> counts;
    for (const QString& t : tables) {
        platform::RecordSet rs;
        counts[t] = db.select(QStringLiteral("select count(*) as n from \"%1\"").arg(t), &rs)
            ? rs.integer(QStringLiteral("n"))
            : -1;
    }
    return counts;
}

} // namespace

// The file in use can be read only from a snapshot (its folder open to
// every account, a killed run's log beside it), and the temporary folder is
// full: nothing is wrong with the file, nothing is copied, the candidate is
// told what to do, and the program goes on.
void TestDBLocation::noRoomForTheSourcesSnapshot()
{
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(shipped));
    const pid_t killed = ::fork();
    if (killed == 0) {
        platform::Database db;
        const bool written = db.open(shipped, platform::testing::kTestKey) && db.useWriteAheadLog()
            && db.execute(QStringLiteral("insert into time1 (RecNo, started) values (1, 'killed')"));
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(killed, &status, 0), killed);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(::chmod(QFile::encodeName(env.platform.desktop.resources).constData(), 0777), 0);
    const QString tmp = env.platform.root.filePath(QStringLiteral("tmp"));
    SmallFileSystem full(tmp);
    if (!full.mounted() || !full.fill())
        QSKIP("a full temporary folder needs a tmpfs mounted, which this process may not");
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    const auto tmpBack = qScopeGuard([&tmpBefore] { qputenv("TMPDIR", tmpBefore); });
    qputenv("TMPDIR", QFile::encodeName(tmp));
    App.cnnStr = shipped;

    QVERIFY(!DBLocation::useTarget(DBLocation::kDesktop));
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{QStringLiteral("The exam file can only be read through a private copy in the temporary folder %1, "
                                   "which has no room for it now (it is full or cannot be written). Please make room "
                                   "there, then perform the system check again.")
                        .arg(tmp)});
    QVERIFY(env.shell.ended.isEmpty());
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QCOMPARE(App.cnnStr, shipped);
    QVERIFY(!QFileInfo::exists(QDir(env.platform.desktop.desk).filePath(App.DBname)));
}

void TestDBLocation::copyOfAnotherAccountsFile_data()
{
    QTest::addColumn<bool>("another"); // the file belongs to another account
    QTest::addColumn<bool>("earlierBuild"); // made by a build without ExamClock and ExamRuns
    QTest::newRow("the account's own file keeps its exam") << false << false;
    QTest::newRow("another account's file: the copy holds no exam") << true << false;
    QTest::newRow("an earlier build's file of another account") << true << true;
}

// Another candidate's exam never reaches this account's copy, not even in
// the copy's free space, where the key every account has would read it; the
// account's own exam goes with it, and the file copied stays as it was.
void TestDBLocation::copyOfAnotherAccountsFile()
{
    QFETCH(bool, another);
    QFETCH(bool, earlierBuild);
    const passwd* nobody = otheraccount::nobody();
    if (another && !nobody)
        QSKIP("another account's file needs the tests run as root, with a user nobody");
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    QVERIFY(earlierBuild ? makeEarlierExamDb(shipped, QStringLiteral("progress only")) : makeExamDb(shipped));
    QStringList markers;
    {
        auto db = inspect(shipped);
        for (const QString& t : ExamSchema::bankTables())
            for (int n = 1; n <= 2; ++n)
                QVERIFY(db->insert(t,
                    {{QStringLiteral("recno"), n},
                        {QStringLiteral("question"), QStringLiteral("Bank question %1").arg(n)},
                        {QStringLiteral("correct"), QStringLiteral("A")}}));
        for (const auto& [table, insert] : kOwnersExam) {
            if (earlierBuild && (table == QLatin1String("ExamClock") || table == QLatin1String("ExamRuns")))
                continue;
            QVERIFY2(db->execute(insert), qPrintable(db->lastError()));
            markers << insert.mid(insert.indexOf(QLatin1String("'Owners-")) + 1).section(QLatin1Char('\''), 0, 0);
        }
        // Written where a change does not wipe what it replaces (a build
        // without secure deletion): an earlier, longer answer of the owner's
        // lies in the file's free pages, which a copy takes along.
        const QString earlier = QStringLiteral("Owners-earlier-answer ").repeated(200);
        QVERIFY(db->execute(QStringLiteral("PRAGMA secure_delete=OFF")));
        QVERIFY(db->execute(QStringLiteral("update Part1 set Answer = ? where RecNo = 1"), {earlier}));
        QVERIFY(db->execute(QStringLiteral("update Part1 set Answer = 'Owners-answer-in-Part1' where RecNo = 1")));
        markers << QStringLiteral("Owners-earlier-answer");
    }
    if (another)
        QCOMPARE(::chown(QFile::encodeName(shipped).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QByteArray before = contentOf(shipped);
    App.cnnStr = shipped;

    QVERIFY(DBLocation::useTarget(DBLocation::kDesktop));
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QCOMPARE(App.cnnStr, copy);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(contentOf(shipped), before);

    // Every byte of the copy, as anyone with the key reads it.
    const QByteArray plain = sqlcipherfile::plainPages(contentOf(copy), platform::testing::kTestKey);
    QVERIFY(sqlcipherfile::headerSound(plain));
    QVERIFY(plain.contains("CREATE TABLE Part1"));
    QVERIFY(plain.contains("Bank question 2"));
    for (const QString& marker : markers)
        QVERIFY2(plain.contains(marker.toUtf8()) == !another, qPrintable(marker));

    auto source = inspect(shipped);
    auto copied = inspect(copy);
    QCOMPARE(rowCounts(*copied, ExamSchema::bankTables()), rowCounts(*source, ExamSchema::bankTables()));
    const std::map<QString, qint64> examBefore = rowCounts(*source, ExamSchema::workingTables());
    for (const auto& [table, rows] : rowCounts(*copied, ExamSchema::workingTables())) {
        const qint64 had = examBefore.at(table);
        QCOMPARE(rows, had < 0 ? -1 : another ? 0 : had);
    }
}

// Offered only the candidate's earlier copy (the file in use does not read),
// the copy goes between the look that offers it and Continue: nothing is
// copied in its place, the candidate is told, and the run stays where it
// was, for the system check to be performed again.
void TestDBLocation::earlierCopyGoneBeforeItIsOpened()
{
    Env env;
    App.Event_Open();
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    App.db_Q->close();
    const QString shipped = App.cnnStr;
    const QString there = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QVERIFY(makeExamDb(there));
    {
        // Gone between the look that offers it and its use.
        const AtFirstClose gone(there, [&there] { QFile::remove(there); });
        QVERIFY(!DBLocation::useTarget(DBLocation::kDesktop, DBLocation::Offer::EarlierCopyOnly));
    }
    QVERIFY(!QFileInfo::exists(there));
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{QStringLiteral("Your copy of the exam at %1 changed while it was being read. Please perform the "
                                   "system check again.")
                        .arg(there)});
    QVERIFY(env.shell.ended.isEmpty());
    QCOMPARE(App.cnnStr, shipped);
    QVERIFY(!ExamConnection::hasChosenCopy());
}

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

void TestDBLocation::copyOnAnotherFileSystemWithTheExamFilesInode_data()
{
    QTest::addColumn<DBLocation::Offer>("offer");
    QTest::newRow("any folder offered") << DBLocation::Offer::AnyFolder;
    QTest::newRow("only an earlier copy offered") << DBLocation::Offer::EarlierCopyOnly;
}

// The exam file and the candidate's copy on the Desktop each on a file
// system of its own, where the copy's inode number is the exam file's: one
// file is told by its device and inode together, so the copy is no name of
// the exam file. It is found, offered, and gone on in.
void TestDBLocation::copyOnAnotherFileSystemWithTheExamFilesInode()
{
    QFETCH(DBLocation::Offer, offer);
    Env env;
    const QString shipped = shippedDbPath(env.platform);
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    SmallFileSystem installedOn(env.platform.desktop.resources);
    SmallFileSystem desktopOn(env.platform.desktop.desk);
    if (!installedOn.mounted() || !desktopOn.mounted())
        QSKIP("two file systems of the test's own need a tmpfs mounted, which this process may not");
    // The copy's lock goes before its file system.
    const auto released = qScopeGuard([] { SingleRun::release(); });
    QVERIFY(makeExamDb(shipped));
    const ino_t examFiles = inodeOf(shipped);
    // The copy holds a begun exam, made elsewhere and written into the file
    // of the Desktop's file system that has the exam file's inode number:
    // two fresh file systems number their files alike, so one of the first
    // made there has it.
    const QString made = env.platform.root.filePath(QStringLiteral("made.cfg"));
    QVERIFY(makeExamDb(made));
    QVERIFY(inspect(made)->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 0)")));
    const QByteArray bytes = contentOf(made);
    QString placed;
    for (int n = 0; n < 8 && inodeOf(placed) < examFiles; ++n) {
        placed = QDir(env.platform.desktop.desk).filePath(QStringLiteral("placed-%1").arg(n));
        QFile f(placed);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (inodeOf(placed) != examFiles)
        QSKIP("this tmpfs numbers its files across file systems: no file there has the exam file's inode number");
    {
        QFile f(placed);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    QVERIFY(QFile::rename(placed, copy));
    QCOMPARE(inodeOf(copy), examFiles);
    App.cnnStr = shipped;

    const DBLocation::Look there = DBLocation::lookAtCopy(DBLocation::kDesktop);
    QCOMPARE(there.found, DBLocation::Look::Found::Whole);
    QVERIFY(there.sitting.begun);
    const DBLocation::Offered offered = DBLocation::lookAround(offer);
    QVERIFY(offered.offers(DBLocation::kDesktop));
    QVERIFY(DBLocation::useTarget(DBLocation::kDesktop, offered));
    QCOMPARE(App.cnnStr, copy);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(contentOf(copy), bytes);
}

QTEST_GUILESS_MAIN(TestDBLocation)
#include "tst_dblocation.moc"
