// The computer's clocks as the program reads them: the exam's time runs on
// the clock since boot, which goes on while the computer sleeps.

#include "platform/Platform.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <time.h>

namespace {

qint64 readMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return qint64(ts.tv_sec) * 1000 + qint64(ts.tv_nsec) / 1000000;
}

} // namespace

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void sleepCounts();
    void bootId();
};

// A computer that slept an hour since it started: the clock since boot is an
// hour ahead of the monotonic clock, which stands still in a suspend. A time
// namespace gives a process exactly that; the program's reading follows the
// clock that counted the sleep.
void TestClock::sleepCounts()
{
    if (qEnvironmentVariableIsSet("VLQ_CLOCK_CHILD")) {
        const qint64 monotonic = readMs(CLOCK_MONOTONIC);
        const qint64 program = platform::SystemClock().bootMs();
        const qint64 boot = readMs(CLOCK_BOOTTIME);
        std::printf("clocks %lld %lld %lld\n", monotonic, program, boot);
        std::fflush(stdout);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VLQ_CLOCK_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("unshare"),
        {QStringLiteral("--time"), QStringLiteral("--boottime"), QStringLiteral("3600"), QStringLiteral("--fork"),
            QCoreApplication::applicationFilePath(), QStringLiteral("sleepCounts")});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        QSKIP("no time namespace here (unshare --time needs a kernel of 5.6 or later and the right to make one)");
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("clocks ");
    QVERIFY2(at >= 0, out.constData());
    const QList<QByteArray> f = out.mid(at + 7).split('\n').first().split(' ');
    QCOMPARE(f.size(), 3);
    const qint64 monotonic = f[0].toLongLong();
    const qint64 program = f[1].toLongLong();
    const qint64 boot = f[2].toLongLong();
    QVERIFY2(program >= monotonic + 3600 * 1000 && program <= boot, out.constData());
}

void TestClock::bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("this system does not tell its boot id");
    const QString id = QString::fromLatin1(file.readAll()).trimmed();
    QVERIFY(!id.isEmpty());
    QCOMPARE(platform::SystemClock().bootId(), id);
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
