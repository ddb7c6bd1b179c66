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
//   otheraccount_child copy <file> <target>
//       copies the file to target: "copied <rows of the copy>", "busy
//       <reason>" or "failed <reason>"
//
// The rows are those of the table Notes, which the test made.

#include "platform/Database.h"
#include "platform/testing/TestPlatform.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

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
    for (int waited = 0; waited < 600; ++waited)
        QThread::msleep(100);
    return 3;
}

int open(const QString& file)
{
    Database db;
    switch (openAsAllowed(db, file, testing::kTestKey)) {
    case Access::Writable:
        say(QStringLiteral("Writable %1").arg(rows(db)));
        break;
    case Access::ReadOnly:
        say(QStringLiteral("ReadOnly %1").arg(rows(db)));
        break;
    case Access::Snapshot:
        say(QStringLiteral("Snapshot"));
        break;
    case Access::InUse:
        say(QStringLiteral("InUse"));
        break;
    case Access::Damaged:
        say(QStringLiteral("Damaged"));
        break;
    }
    return 0;
}

int copy(const QString& file, const QString& target)
{
    QString error;
    bool busy = false;
    if (!copyDatabase(file, target, testing::kTestKey, &error, &busy)) {
        say((busy ? QStringLiteral("busy ") : QStringLiteral("failed ")) + error);
        return 0;
    }
    Database db;
    if (!db.open(target, testing::kTestKey)) {
        say(QStringLiteral("failed the copy does not open: ") + db.lastError());
        return 0;
    }
    say(QStringLiteral("copied %1").arg(rows(db)));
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
    if (mode == QLatin1String("copy"))
        return copy(args.value(2), args.value(3));
    std::fprintf(stderr, "usage: otheraccount_child own|hold|open|copy <file> [<target>]\n");
    return 2;
}
