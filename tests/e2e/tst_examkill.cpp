// The program killed (SIGKILL) at random moments while a candidate answers,
// in Part 2 returned to, in Part 1 of a new exam, and in a Part 1 continued
// after each kill: afterwards the database passes its integrity check and
// holds every answer the program had recorded before the kill. A clock set
// back between a kill and the restart gives no time back.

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

// n kills, or the share of them VLQ_KILL_FRACTION asks for (at least one).
int killCount(int n)
{
    const double fraction
        = qEnvironmentVariableIsSet("VLQ_KILL_FRACTION") ? qEnvironmentVariable("VLQ_KILL_FRACTION").toDouble() : 1.0;
    return std::max(1, qRound(n * fraction));
}

// Runs the child until it prints one of the lines; its output so far.
QByteArray runUntil(QProcess& p, const QStringList& args, const QList<QByteArray>& lines, QString* problem)
{
    p.start(child(), args);
    if (!p.waitForStarted()) {
        *problem = QStringLiteral("the child did not start");
        return {};
    }
    QByteArray out;
    const auto seen
        = [&] { return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return out.contains(l); }); };
    while (!seen()) {
        if (!p.waitForReadyRead(60000)) {
            *problem = QString::fromUtf8(out + p.readAllStandardError());
            return out;
        }
        out += p.readAllStandardOutput();
    }
    return out;
}

// The number after "left " in the child's output; -1 without one.
qint64 timeLeft(const QByteArray& out)
{
    const qsizetype at = out.indexOf("left ");
    return at < 0 ? -1 : out.mid(at + 5, out.indexOf('\n', at) - at - 5).toLongLong();
}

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
    void killedWhileAnswering_data();
    void killedWhileAnswering();
    void clockSetBackBetweenRuns_data();
    void clockSetBackBetweenRuns();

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

void TestExamKill::killedWhileAnswering_data()
{
    QTest::addColumn<QString>("how");
    // Each run on a fresh copy of the built exam: the return for Part 2, or
    // Part 1 of a new exam built in the same run.
    QTest::newRow("return") << "return";
    QTest::newRow("first") << "first";
    // One database for all runs: Part 1 begun in the first, then continued
    // after each kill, its answers read back and checked by the child.
    QTest::newRow("continue") << "continue";
}

void TestExamKill::killedWhileAnswering()
{
    QFETCH(QString, how);
    const quint32 seed = qEnvironmentVariableIsSet("VLQ_KILL_SEED") ? qEnvironmentVariableIntValue("VLQ_KILL_SEED")
                                                                    : QRandomGenerator::system()->generate();
    qInfo("seed %u (VLQ_KILL_SEED replays the delays)", seed);
    QRandomGenerator delays(seed);
    const bool chain = how == QLatin1String("continue");
    const QString table = how == QLatin1String("return") ? QStringLiteral("Part2") : QStringLiteral("Part1");
    int answersSeen = 0;
    int killedAfterNone = 0;

    // What each row may hold: the last answer reported for it, or an answer
    // whose recording the kill cut between its commit and its report.
    using Cells = QList<std::pair<QString, QString>>;
    std::map<qint64, QList<Cells>> acceptable;
    QTemporaryDir chained;
    if (chain)
        QVERIFY(copyDatabase(template_.path(), chained.path()));

    for (int run = 1; run <= kKills; ++run) {
        const QString where = QStringLiteral("%1 run %2 (seed %3)").arg(how).arg(run).arg(seed);
        QTemporaryDir fresh;
        const QString folder = chain ? chained.path() : fresh.path();
        if (!chain) {
            QVERIFY(copyDatabase(template_.path(), folder));
            acceptable.clear();
        }
        const QString mode = chain && run == 1 ? QStringLiteral("first") : how;

        QProcess p;
        p.start(child(), {QStringLiteral("sit"), folder, QString::number(seed + quint32(run)), mode});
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

        // A line cut by the kill is not a report.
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
            acceptable[parts[1].toLongLong()] = {cells};
            pendingRow = -1;
            ++answers;
        }
        // A row reported before may hold the answer being recorded at the
        // kill; one never reported may hold it or nothing.
        if (pendingRow >= 0 && acceptable.count(pendingRow) != 0)
            acceptable[pendingRow] << pending;
        answersSeen += answers;
        if (answers == 0)
            ++killedAfterNone;

        platform::Database db;
        QVERIFY2(db.open(QDir(folder).filePath(kDbName), key_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY2(db.select(QStringLiteral("PRAGMA integrity_check"), &rs), qPrintable(where + db.lastError()));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        for (const auto& [recno, choices] : acceptable) {
            QVERIFY(db.select(QStringLiteral("select * from %1 where RecNo = ?").arg(table), &rs, {recno}));
            QVERIFY2(!rs.eof(), qPrintable(where));
            const auto holds = [&rs](const Cells& c) {
                return std::all_of(
                    c.begin(), c.end(), [&rs](const auto& cv) { return rs.text(cv.first) == cv.second; });
            };
            if (std::any_of(choices.begin(), choices.end(), holds))
                continue;
            for (const auto& [column, value] : choices.first())
                QVERIFY2(rs.text(column) == value,
                    qPrintable(QStringLiteral("%1, killed after %2 ms and %3 answers: row %4 %5 holds '%6', "
                                              "'%7' was recorded")
                                   .arg(where)
                                   .arg(delay)
                                   .arg(answers)
                                   .arg(recno)
                                   .arg(column, rs.text(column), value)));
        }
        if (chain) {
            // The next run continues the part: it is still unfinished.
            QVERIFY(db.select(QStringLiteral("select FirstBegun, Marked from ExamProgress where Part = 1"), &rs));
            QVERIFY2(
                !rs.eof() && !rs.field(0).isNull() && rs.integer(QStringLiteral("Marked")) == 0, qPrintable(where));
        }
    }
    qInfo("%s: %d answers recorded before %d kills; %d kills before the first answer", qPrintable(how), answersSeen,
        kKills, killedAfterNone);
    // Most kills land while answers are being recorded.
    QVERIFY(answersSeen > kKills);
}

void TestExamKill::clockSetBackBetweenRuns_data()
{
    QTest::addColumn<qint64>("setBack");
    QTest::addColumn<bool>("ended");
    // Within a run this ends the part; between runs too.
    QTest::newRow("a day") << qint64(86400) << true;
    // Taken as within a run; the time kept stands.
    QTest::newRow("100 s") << qint64(100) << false;
}

// Part 1 sat for a while on the part's clock, killed, the computer's clock
// set back, the program started again and the part continued: the time left
// is the time allowed less the time used, within the 15 s a kill may lose.
void TestExamKill::clockSetBackBetweenRuns()
{
    QFETCH(qint64, setBack);
    QFETCH(bool, ended);
    const quint32 seed = qEnvironmentVariableIsSet("VLQ_KILL_SEED") ? qEnvironmentVariableIntValue("VLQ_KILL_SEED")
                                                                    : QRandomGenerator::system()->generate();
    qInfo("seed %u (VLQ_KILL_SEED replays the times used)", seed);
    QRandomGenerator draws(seed);
    constexpr qint64 kAllowed = 14400; // DfSSbb
    const int kills = killCount(3);
    for (int run = 1; run <= kills; ++run) {
        QTemporaryDir folder;
        QVERIFY(copyDatabase(template_.path(), folder.path()));
        const qint64 used = draws.bounded(20, 1500);
        const QString where = QStringLiteral("run %1 (seed %2), %3 s used").arg(run).arg(seed).arg(used);
        QString problem;

        QProcess first;
        QByteArray out = runUntil(first,
            {QStringLiteral("clock"), folder.path(), QStringLiteral("first"), QStringLiteral("0"),
                QString::number(used)},
            {"ticked\n"}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
        QCOMPARE(timeLeft(out), kAllowed);
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(30000));

        // Started again with the computer's clock set back from where it stood.
        QProcess again;
        out = runUntil(again,
            {QStringLiteral("clock"), folder.path(), QStringLiteral("continue"), QString::number(used - setBack),
                QStringLiteral("5")},
            {"ticked\n", "ended\n"}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(": ") + problem));
        const qint64 left = timeLeft(out);
        QVERIFY2(left >= kAllowed - used && left <= kAllowed - used + 15,
            qPrintable(where + QStringLiteral(": %1 s left").arg(left)));
        QCOMPARE(out.contains("ended\n"), ended);
        if (ended) {
            QVERIFY(again.waitForFinished(30000));
            QCOMPARE(again.exitCode(), 0);
        } else {
            ::kill(pid_t(again.processId()), SIGKILL);
            QVERIFY(again.waitForFinished(30000));
        }

        // Ended for the altered clock: kept so, unmarked.
        platform::Database db;
        QVERIFY2(db.open(QDir(folder.path()).filePath(kDbName), key_), qPrintable(where + db.lastError()));
        platform::RecordSet rs;
        QVERIFY(db.select(QStringLiteral("select p.Marked, c.ClockAltered from ExamProgress p join ExamClock c"
                                         " on c.Part = p.Part where p.Part = 1"),
            &rs));
        QVERIFY2(!rs.eof(), qPrintable(where));
        QCOMPARE(rs.integer(QStringLiteral("Marked")), qint64(0));
        QCOMPARE(rs.integer(QStringLiteral("ClockAltered")), qint64(ended ? 1 : 0));
    }
}

QTEST_GUILESS_MAIN(TestExamKill)
#include "tst_examkill.moc"
