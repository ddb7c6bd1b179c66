// One account's side of an exam file for tst_otheraccount, as a process of
// its own (the locks SQLite takes are a process's, and the test starts the
// reading account as another user).
//
//   otheraccount_child own <file>
//       the owning program: opens the file with its write-ahead log, then
//       reads commands from its input, each answered by "ready <rows>":
//       "commit <n>" (n rows added, each in a commit of its own) or
//       "restart" (the log folded into the file and started over); waits to
//       be killed
//   otheraccount_child hold <file>
//       opens the file with its rollback journal, takes its write lock,
//       prints "held" and waits to be killed
//   otheraccount_child open <file>
//       prints how this account may use the file, and its rows where it
//       opened: "Writable 42", "ReadOnly 42", "Snapshot", "InUse", "Damaged"
//   otheraccount_child rounds <file> <n>
//       n times, as the program uses its exam file: opens it as this
//       account may, reads its rows, and where it may write adds a row with
//       the write-ahead log in use, then closes it; prints what each open
//       gave, one a line, as "open" does
//   otheraccount_child lock <file> database|index
//       takes the read lock a reading SQLite connection holds on a database
//       file (its shared bytes) or on a log's index, the -shm file (the byte
//       each open connection holds), prints "locked" and waits to be killed
//   otheraccount_child read <file>
//       looks at the file, reading it whole as this account may:
//       "Read <rows>", or "InUse", "Damaged", "NotReadable" or "NoRoom",
//       each with the reason
//   otheraccount_child copy <file> <target>
//       copies the file to target: "copied <rows of the copy>", "busy
//       <reason>", "damaged <reason>", "noroom <reason>" or "failed
//       <reason>"
//   otheraccount_child copies <file> <target> <n> <rounds>
//       in each round, n copies at once (threads) to <target>-<k>, each
//       checked and removed: "copied <rows>" when every copy was made,
//       else the first other outcome, with its round
//
// The rows are those of the table Notes, which the test made.

#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/testing/TestPlatform.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

qint64 rows(Database& db)
{
    RecordSet rs;
    return db.select(QStringLiteral("select count(*) as n from Notes"), &rs) ? rs.integer(QStringLiteral("n")) : -1;
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int own(const QString& file)
{
    Database db;
    if (!db.open(file, testing::kTestKey) || !db.useWriteAheadLog()) {
        say(QStringLiteral("failed ") + db.lastError());
        return 2;
    }
    say(QStringLiteral("ready %1").arg(rows(db)));
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("commit")) {
            for (int i = 0, n = words.value(1).toInt(); i < n; ++i)
                if (!db.execute(QStringLiteral("insert into Notes (n) values (?)"), {qint64(i)})) {
                    say(QStringLiteral("failed ") + db.lastError());
                    return 2;
                }
        } else if (words.value(0) == QLatin1String("restart")) {
            if (!db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) {
                say(QStringLiteral("failed ") + db.lastError());
                return 2;
            }
        }
        say(QStringLiteral("ready %1").arg(rows(db)));
    }
    // The test ended without a kill: leave the log as a kill would.
    std::fflush(stdout);
    ::_exit(0);
}

int hold(const QString& file)
{
    Database db;
    if (!db.open(file, testing::kTestKey) || !db.execute(QStringLiteral("BEGIN EXCLUSIVE"))) {
        say(QStringLiteral("failed ") + db.lastError());
        return 2;
    }
    say(QStringLiteral("held"));
    // Until the test, done with the file, kills it.
    for (;;)
        QThread::msleep(100);
}

// What an open gave, with the rows it read where it opened.
QString shown(Access access, qint64 rows)
{
    switch (access) {
    case Access::Writable:
        return QStringLiteral("Writable %1").arg(rows);
    case Access::ReadOnly:
        return QStringLiteral("ReadOnly %1").arg(rows);
    case Access::Snapshot:
        return QStringLiteral("Snapshot");
    case Access::InUse:
        return QStringLiteral("InUse");
    case Access::Damaged:
        break;
    }
    return QStringLiteral("Damaged");
}

bool opened(Access access) { return access == Access::Writable || access == Access::ReadOnly; }

int open(const QString& file)
{
    Database db;
    const Access access = openAsAllowed(db, file, testing::kTestKey);
    say(shown(access, opened(access) ? rows(db) : -1));
    return 0;
}

int rounds(const QString& file, int n)
{
    for (int round = 0; round < n; ++round) {
        Database db;
        const Access access = openAsAllowed(db, file, testing::kTestKey);
        const qint64 read = opened(access) ? rows(db) : -1;
        if (access == Access::Writable && db.useWriteAheadLog())
            db.execute(QStringLiteral("insert into Notes (n) values (?)"), {qint64(round)});
        db.close();
        say(shown(access, read));
    }
    return 0;
}

int lock(const QString& file, const QString& kind)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    struct flock held = {};
    held.l_type = F_RDLCK;
    held.l_whence = SEEK_SET;
    const bool database = kind == QLatin1String("database");
    held.l_start = database ? 0x40000002 : 128;
    held.l_len = database ? 510 : 1;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &held) != 0) {
        say(QStringLiteral("failed ") + QString::fromLocal8Bit(std::strerror(errno)));
        return 2;
    }
    say(QStringLiteral("locked"));
    for (;;)
        QThread::msleep(100);
}

QString read(const QString& file)
{
    DatabaseReader reader;
    switch (reader.open(file, testing::kTestKey)) {
    case DatabaseReader::Outcome::Read:
        return QStringLiteral("Read %1").arg(rows(reader.db()));
    case DatabaseReader::Outcome::InUse:
        return QStringLiteral("InUse ") + reader.error();
    case DatabaseReader::Outcome::Damaged:
        return QStringLiteral("Damaged ") + reader.error();
    case DatabaseReader::Outcome::NotReadable:
        return QStringLiteral("NotReadable ") + reader.error();
    case DatabaseReader::Outcome::NoRoom:
        break;
    }
    return QStringLiteral("NoRoom ") + reader.error();
}

QString copied(const QString& file, const QString& target)
{
    QString error;
    CopyFailure failure = CopyFailure::None;
    if (!copyDatabase(file, target, testing::kTestKey, &error, &failure)) {
        const QString why = failure == CopyFailure::InUse ? QStringLiteral("busy ")
            : failure == CopyFailure::Damaged             ? QStringLiteral("damaged ")
            : failure == CopyFailure::NoRoom              ? QStringLiteral("noroom ")
                                                          : QStringLiteral("failed ");
        return why + error;
    }
    Database db;
    if (!db.open(target, testing::kTestKey))
        return QStringLiteral("failed the copy does not open: ") + db.lastError();
    return QStringLiteral("copied %1").arg(rows(db));
}

int copies(const QString& file, const QString& target, int atOnce, int rounds)
{
    // Beside them, two copies of a file that is not there, again and
    // again, each of which first sweeps away the rooms it takes for left
    // ones, while rooms of the copies that are made are being made.
    std::atomic<bool> sweeping = true;
    std::vector<std::thread> sweepers;
    for (int k = 0; k < 2; ++k)
        sweepers.emplace_back([&, k] {
            const QString gone = file + QStringLiteral("-gone");
            while (sweeping) {
                QString error;
                copyDatabase(gone, target + QStringLiteral("-sweep-%1").arg(k), testing::kTestKey, &error);
                QThread::msleep(2);
            }
        });
    const auto swept = qScopeGuard([&] {
        sweeping = false;
        for (std::thread& t : sweepers)
            t.join();
    });
    QString first;
    for (int round = 0; round < rounds; ++round) {
        std::vector<QString> results(static_cast<std::size_t>(atOnce));
        std::vector<std::thread> copying;
        for (int k = 0; k < atOnce; ++k)
            copying.emplace_back(
                [&, k] { results[std::size_t(k)] = copied(file, target + QStringLiteral("-%1").arg(k)); });
        for (std::thread& t : copying)
            t.join();
        for (int k = 0; k < atOnce; ++k) {
            const QString& result = results[std::size_t(k)];
            if (first.isEmpty())
                first = result;
            if (result != first || !result.startsWith(QLatin1String("copied "))) {
                say(result + QStringLiteral(" (round %1)").arg(round));
                return 0;
            }
            QFile::remove(target + QStringLiteral("-%1").arg(k));
        }
    }
    say(first);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("own"))
        return own(args.value(2));
    if (mode == QLatin1String("hold"))
        return hold(args.value(2));
    if (mode == QLatin1String("open"))
        return open(args.value(2));
    if (mode == QLatin1String("rounds"))
        return rounds(args.value(2), args.value(3).toInt());
    if (mode == QLatin1String("lock"))
        return lock(args.value(2), args.value(3));
    if (mode == QLatin1String("read")) {
        say(read(args.value(2)));
        return 0;
    }
    if (mode == QLatin1String("copy")) {
        say(copied(args.value(2), args.value(3)));
        return 0;
    }
    if (mode == QLatin1String("copies"))
        return copies(args.value(2), args.value(3), args.value(4).toInt(), args.value(5).toInt());
    std::fprintf(stderr,
        "usage: otheraccount_child own|hold|open|rounds|lock|read|copy|copies <file> [<n>|<target>|database|index [<n> "
        "<rounds>]]\n");
    return 2;
}
