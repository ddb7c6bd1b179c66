// The computer's clocks as the program reads them: the exam's time runs on
// the clock since boot of the system, whatever namespace the program runs in.

#include "platform/Platform.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace {

qint64 readMs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return qint64(ts.tv_sec) * 1000 + qint64(ts.tv_nsec) / 1000000;
}

// Set in the child this test starts in a time namespace.
const char* const kChild = "VLQ_CLOCK_CHILD";

} // namespace

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void sameInATimeNamespace_data();
    void sameInATimeNamespace();
    void bootId();
};

// Any account can run the program in a time namespace whose clocks read an
// offset of its choosing (unshare -Ur -T --boottime N) while the boot id
// stays: the program reads the system's clock since boot there, between two
// readings of it taken outside. A reading of the monotonic clock, which
// stands still in a suspend, fails too.
void TestClock::sameInATimeNamespace_data()
{
    QTest::addColumn<QStringList>("offsets");
    QTest::newRow("boot clock a day ahead") << QStringList{"--boottime", "86400"};
    QTest::newRow("boot clock 8 s back") << QStringList{"--boottime", "-8"};
    QTest::newRow("monotonic clock ten days ahead") << QStringList{"--monotonic", "864000"};
}

void TestClock::sameInATimeNamespace()
{
    QFETCH(QStringList, offsets);
    QFile own(QStringLiteral("/proc/self/timens_offsets"));
    if (own.open(QIODevice::ReadOnly) && own.readAll().simplified() != "monotonic 0 0 boottime 0 0")
        QSKIP("this test runs in a time namespace with offsets of its own");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    QStringList args;
    if (::geteuid() != 0)
        args << QStringLiteral("--map-root-user");
    args << QStringLiteral("--time") << offsets << QStringLiteral("--fork") << QCoreApplication::applicationFilePath();
    const qint64 before = readMs(CLOCK_BOOTTIME);
    child.start(QStringLiteral("unshare"), args);
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QSKIP("no time namespace here (unshare --time needs a kernel of 5.6 or later and the right to make one)");
    const qint64 after = readMs(CLOCK_BOOTTIME);
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("boot ");
    QVERIFY2(at >= 0, out.constData());
    const qint64 program = out.mid(at + 5).split('\n').first().toLongLong();
    QVERIFY2(program >= before && program <= after,
        qPrintable(
            QStringLiteral("read %1 ms in the namespace, %2 to %3 ms outside").arg(program).arg(before).arg(after)));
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

int main(int argc, char** argv)
{
    // The child in its time namespace: the clock since boot as the program
    // reads it.
    if (qEnvironmentVariableIsSet(kChild)) {
        std::printf("boot %lld\n", static_cast<long long>(platform::SystemClock().bootMs()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestClock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clock.moc"
