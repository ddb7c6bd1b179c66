// An exam file another account owns (an installed one), as this account
// opens and copies it: read where it lies while its program runs, from a
// private snapshot when none does (its -shm file may be stale then), in use
// while a program holds its lock, damaged only when it reads damaged. The
// owner's files are never written, and every copy holds every commit.
// Permissions bind root only as another user: the reading account is nobody.

#include "platform/Database.h"
#include "schema/testing/ExamTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

QString child() { return QStringLiteral(OTHERACCOUNT_CHILD); }

const passwd* nobody() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// Runs the child as nobody to its end: its first line of output.
QString runAsNobody(const QStringList& args)
{
    const uid_t uid = nobody()->pw_uid;
    const gid_t gid = nobody()->pw_gid;
    QProcess p;
    p.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(97);
    });
    p.start(child(), args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<did not end>");
    const QByteArray out = p.readAllStandardOutput();
    return QString::fromUtf8(out.left(out.indexOf('\n')) + p.readAllStandardError());
}

// Sends the owning program a command; the rows it then holds, -1 on failure.
qint64 tell(QProcess& owner, const QByteArray& command)
{
    if (!command.isEmpty()) {
        owner.write(command + '\n');
        owner.waitForBytesWritten(10000);
    }
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!owner.canReadLine() && !owner.waitForReadyRead(60000))
            return -1;
        line += owner.readLine();
    }
    return line.startsWith("ready ") ? line.mid(6).trimmed().toLongLong() : -1;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TestOtherAccount : public QObject {
    Q_OBJECT
private slots:
    void openedAndCopiedAsThisAccountMay_data();
    void openedAndCopiedAsThisAccountMay();
};

void TestOtherAccount::openedAndCopiedAsThisAccountMay_data()
{
    QTest::addColumn<QString>("owner"); // the owning account's program: closed, runs, killed or holds
    QTest::addColumn<QString>("shm"); // what became of the -shm file
    QTest::addColumn<QString>("folder"); // the name of the exam file's folder
    QTest::addColumn<bool>("everyone"); // the file and its folder writable by every account
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("changing"); // something keeps touching the -wal file
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("copied");
    const QString exam = QStringLiteral("exam");
    QTest::newRow("closed: read where it lies") << "closed"
                                                << "" << exam << false << false << false << "ReadOnly"
                                                << "copied";
    QTest::newRow("writable by every account") << "closed"
                                               << "" << exam << true << false << false << "Writable"
                                               << "copied";
    QTest::newRow("owner runs: read where it lies") << "runs"
                                                    << "" << exam << false << false << false << "ReadOnly"
                                                    << "copied";
    QTest::newRow("owner runs, a folder named with ? # %")
        << "runs"
        << ""
        << "exam ?x=1#top 100%" << false << false << false << "ReadOnly"
        << "copied";
    QTest::newRow("owner runs, its -shm unreadable here")
        << "runs"
        << "unreadable" << exam << false << false << false << "Snapshot"
        << "copied";
    QTest::newRow("owner killed") << "killed"
                                  << "" << exam << false << false << false << "Snapshot"
                                  << "copied";
    QTest::newRow("owner killed, -shm zeroed") << "killed"
                                               << "zeroed" << exam << false << false << false << "Snapshot"
                                               << "copied";
    QTest::newRow("owner killed, -shm from before a log restart")
        << "killed"
        << "before a restart" << exam << false << false << false << "Snapshot"
        << "copied";
    QTest::newRow("owner killed, -shm 300 commits behind") << "killed"
                                                           << "behind" << exam << false << false << false << "Snapshot"
                                                           << "copied";
    QTest::newRow("owner killed, -shm removed") << "killed"
                                                << "removed" << exam << false << false << false << "Snapshot"
                                                << "copied";
    QTest::newRow("owner killed, its -wal changing while read") << "killed"
                                                                << "" << exam << false << false << true << "Snapshot"
                                                                << "busy";
    QTest::newRow("owner holds the write lock") << "holds"
                                                << "" << exam << false << false << false << "InUse"
                                                << "busy";
    QTest::newRow("damaged, closed") << "closed"
                                     << "" << exam << false << true << false << "Damaged"
                                     << "failed";
    QTest::newRow("damaged, owner runs") << "runs"
                                         << "" << exam << false << true << false << "Damaged"
                                         << "failed";
}

void TestOtherAccount::openedAndCopiedAsThisAccountMay()
{
    if (!nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QFETCH(QString, owner);
    QFETCH(QString, shm);
    QFETCH(QString, folder);
    QFETCH(bool, everyone);
    QFETCH(bool, damaged);
    QFETCH(bool, changing);
    QFETCH(QString, opened);
    QFETCH(QString, copied);

    QTemporaryDir top, desk;
    QVERIFY(QDir(top.path()).mkdir(folder));
    const QString dir = QDir(top.path()).filePath(folder);
    const QString file = QDir(dir).filePath(QStringLiteral("exam.cfg"));
    QVERIFY(testing::makeExamDatabase(file));
    {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("create table Notes (n integer)")));
        // Weight, so that each read of the file takes long enough for the
        // touches to fall into it on a busy machine too.
        if (changing)
            QVERIFY(db.executeScript(
                QStringLiteral("create table Filler (b blob); insert into Filler values (randomblob(16000000))")));
    }
    if (damaged)
        QVERIFY(testing::damageAMiddlePage(file));
    QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), everyone ? 0777 : 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), everyone ? 0666 : 0644), 0);
    QCOMPARE(::chown(QFile::encodeName(desk.path()).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);

    QProcess program;
    const auto ended = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning)
            ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished(30000);
    });
    qint64 rows = 0;
    if (owner == QLatin1String("closed")) {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        for (qint64 i = 0; i < 40 && !damaged; ++i)
            QVERIFY(db.execute(QStringLiteral("insert into Notes (n) values (?)"), {i}));
        rows = damaged ? 0 : 40;
    } else if (owner == QLatin1String("holds")) {
        program.start(child(), {QStringLiteral("hold"), file});
        QVERIFY(program.waitForReadyRead(60000));
        QCOMPARE(program.readLine(), QByteArray("held\n"));
    } else {
        program.start(child(), {QStringLiteral("own"), file});
        QCOMPARE(tell(program, {}), qint64(0));
        QByteArray saved;
        const QString shmFile = file + QStringLiteral("-shm");
        if (shm == QLatin1String("before a restart") || shm == QLatin1String("behind")) {
            QVERIFY(tell(program, shm == QLatin1String("behind") ? "commit 10" : "commit 50") > 0);
            saved = bytesOf(shmFile);
            if (shm == QLatin1String("before a restart"))
                QVERIFY(tell(program, "restart") > 0);
            rows = tell(program, shm == QLatin1String("behind") ? "commit 300" : "commit 20");
        } else {
            rows = tell(program, "commit 40");
        }
        QVERIFY(rows > 0);
        if (owner == QLatin1String("killed")) {
            ::kill(pid_t(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(30000));
        }
        // What a power cut can leave of the -shm file the program had mapped.
        if (shm == QLatin1String("zeroed") || !saved.isEmpty()) {
            QFile f(shmFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray over = saved.isEmpty() ? QByteArray(int(f.size()), '\0') : saved;
            QCOMPARE(f.write(over), qint64(over.size()));
        } else if (shm == QLatin1String("removed")) {
            QVERIFY(QFile::remove(shmFile));
        } else if (shm == QLatin1String("unreadable")) {
            QCOMPARE(::chmod(QFile::encodeName(shmFile).constData(), 0600), 0);
        }
    }
    const auto owners = [&file] {
        return QList<QByteArray>{bytesOf(file), bytesOf(file + QStringLiteral("-wal")),
            bytesOf(file + QStringLiteral("-shm")), bytesOf(file + QStringLiteral("-journal"))};
    };
    const QList<QByteArray> before = owners();

    std::atomic<bool> touching = changing;
    std::thread toucher([&touching, &file] {
        const QByteArray wal = QFile::encodeName(file + QStringLiteral("-wal"));
        for (long n = 0; touching; ++n) {
            const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + n / 1000, (n % 1000) * 1000000}};
            ::utimensat(AT_FDCWD, wal.constData(), times, 0);
        }
    });
    const auto stopTouching = qScopeGuard([&] {
        touching = false;
        toucher.join();
    });

    const QString shown = runAsNobody({QStringLiteral("open"), file});
    const bool open = opened == QLatin1String("Writable") || opened == QLatin1String("ReadOnly");
    QCOMPARE(shown, open ? opened + QStringLiteral(" %1").arg(rows) : opened);

    const QString target = QDir(desk.path()).filePath(QStringLiteral("exam.cfg"));
    const QString result = runAsNobody({QStringLiteral("copy"), file, target});
    QVERIFY2(result.startsWith(copied + QLatin1Char(' ')), qPrintable(result));
    if (copied == QLatin1String("copied"))
        QCOMPARE(result, QStringLiteral("copied %1").arg(rows));
    else
        QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));

    // Not a byte of the owner's was written, beside the file either.
    QVERIFY(owners() == before);
}

QTEST_GUILESS_MAIN(TestOtherAccount)
#include "tst_otheraccount.moc"
