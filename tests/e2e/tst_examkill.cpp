// The program killed (SIGKILL) at random moments while a candidate answers:
// afterwards the database passes its integrity check and holds every answer
// the program had recorded before the kill.

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <map>
#include <sys/types.h>

namespace {

const QString kDbName = QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg");
constexpr int kKills = 50;

QString child() { return QStringLiteral(EXAMKILL_CHILD); }

QByteArray shippedKey()
{
    platform::Settings shipped;
    if (!platform::loadSettings(QFileInfo(QStringLiteral(SHIPPED_SETTINGS)).absolutePath(), &shipped))
        qFatal("cannot read the shipped settings");
    return shipped.databaseKey;
}

// Copies the database file with whatever sidecar files lie beside it.
bool copyDatabase(const QString& from, const QString& to)
{
    for (const QString& suffix :
        {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString source = QDir(from).filePath(kDbName + suffix);
        if (QFileInfo::exists(source) && !QFile::copy(source, QDir(to).filePath(kDbName + suffix)))
            return false;
    }
    return true;
}

} // namespace

class TestExamKill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedWhileAnswering();

private:
    QTemporaryDir template_;
    QByteArray key_;
};

void TestExamKill::initTestCase()
{
    key_ = shippedKey();
    QVERIFY(QFile::copy(QStringLiteral(SHIPPED_DB), template_.filePath(kDbName)));
    QProcess build;
    build.start(child(), {QStringLiteral("build"), template_.path()});
    QVERIFY(build.waitForFinished(120000));
    QVERIFY2(
        build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0, build.readAllStandardError().constData());
    // The child exits with its connection still open: the exit closes it,
    // folding the write-ahead log back into the file.
    QVERIFY(!QFileInfo::exists(template_.filePath(kDbName + QStringLiteral("-wal"))));
}

void TestExamKill::killedWhileAnswering()
{
    const quint32 seed = qEnvironmentVariableIsSet("VLQ_KILL_SEED") ? qEnvironmentVariableIntValue("VLQ_KILL_SEED")
                                                                    : QRandomGenerator::system()->generate();
    qInfo("seed %u (VLQ_KILL_SEED replays the delays)", seed);
    QRandomGenerator delays(seed);
    int answersSeen = 0;
    int killedAfterNone = 0;

    for (int run = 1; run <= kKills; ++run) {
        const QString where = QStringLiteral("run %1 (seed %2)").arg(run).arg(seed);
        QTemporaryDir folder;
        QVERIFY(copyDatabase(template_.path(), folder.path()));

        QProcess p;
        p.start(child(), {QStringLiteral("sit"), folder.path(), QString::number(seed + quint32(run))});
        QVERIFY2(p.waitForStarted(), qPrintable(where));
        QByteArray out;
        while (!out.contains("begun\n")) {
            QVERIFY2(p.waitForReadyRead(60000), qPrintable(where + QStringLiteral(": ") + p.readAllStandardError()));
            out += p.readAllStandardOutput();
        }
        const int delay = int(delays.bounded(3, 300));
        QThread::msleep(ulong(delay));
        QVERIFY2(p.state() == QProcess::Running,
            qPrintable(where + QStringLiteral(" ended before the kill: ") + p.readAllStandardError()));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        out += p.readAllStandardOutput();

        // The last answer reported for each row; a line cut by the kill is
        // not a report.
        // The answer being recorded at the kill may be there in its place.
        using Cells = QList<std::pair<QString, QString>>;
        std::map<qint64, Cells> reported;
        qint64 pendingRow = -1;
        Cells pending;
        const QList<QByteArray> lines = out.left(out.lastIndexOf('\n') + 1).split('\n');
        int answers = 0;
        for (const QByteArray& line : lines) {
            const bool entering = line.startsWith("entering ");
            if (!entering && !line.startsWith("answer "))
                continue;
            const QList<QByteArray> parts = line.split(' ');
            QVERIFY2(parts.size() == 3, line.constData());
            Cells cells;
            for (const QByteArray& cell : parts[2].split(';')) {
                const qsizetype eq = cell.indexOf('=');
                cells << std::pair{QString::fromUtf8(cell.left(eq)), QString::fromUtf8(cell.mid(eq + 1))};
            }
            if (entering) {
                pendingRow = parts[1].toLongLong();
                pending = cells;
                continue;
            }
            reported[parts[1].toLongLong()] = cells;
            pendingRow = -1;
            ++answers;
        }
        answersSeen += answers;
        if (answers == 0)
            ++killedAfterNone;

        platform::Database db;
        QVERIFY2(db.open(QDir(folder.path()).filePath(kDbName), key_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY2(db.select(QStringLiteral("PRAGMA integrity_check"), &rs), qPrintable(where + db.lastError()));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        for (const auto& [recno, cells] : reported) {
            QVERIFY(db.select(QStringLiteral("select * from Part2 where RecNo = ?"), &rs, {recno}));
            QVERIFY2(!rs.eof(), qPrintable(where));
            const auto holds = [&rs](const Cells& c) {
                return std::all_of(
                    c.begin(), c.end(), [&rs](const auto& cv) { return rs.text(cv.first) == cv.second; });
            };
            if (recno == pendingRow && holds(pending))
                continue;
            for (const auto& [column, value] : cells)
                QVERIFY2(rs.text(column) == value,
                    qPrintable(QStringLiteral("%1, killed after %2 ms and %3 answers: row %4 %5 holds '%6', "
                                              "'%7' was recorded")
                                   .arg(where)
                                   .arg(delay)
                                   .arg(answers)
                                   .arg(recno)
                                   .arg(column, rs.text(column), value)));
        }
    }
    qInfo(
        "%d answers recorded before %d kills; %d kills before the first answer", answersSeen, kKills, killedAfterNone);
    // Most kills land while answers are being recorded.
    QVERIFY(answersSeen > kKills);
}

QTEST_GUILESS_MAIN(TestExamKill)
#include "tst_examkill.moc"
