// The runtime folders of the test binaries (tests/Watchdog.cpp): a binary's
// start removes the folder a binary gone before its end left, with all it
// holds, the kill test's own folders among it; never the folder of a binary
// that runs, stopped or not.

#include "platform/testing/FromBinary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// tests/Watchdog.cpp: the binary's runtime folder, locked for its life, or
// empty where the environment named one.
const std::string& testRuntimeFolder();

namespace {

const QElapsedTimer binaryStarted = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

// A wait lasts what the test's limit leaves, less a twentieth: a hang fails
// in its function, named, before CTest ends the binary.
int waitMs()
{
    const qint64 limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
    return int(std::max<qint64>(0, limit - limit / 20 - binaryStarted.elapsed()));
}

// What a binary named name (a test binary's, or "vlq-test-runtime-<binary>")
// has in tmp: its folders there, and the kill test's own folders in them.
QStringList foldersOf(const QString& tmp, const QString& name)
{
    QStringList found;
    const QDir dir(tmp);
    for (const QString& top : dir.entryList({name + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        found << dir.filePath(top);
        const QDir in(dir.filePath(top));
        for (const QString& inner : in.entryList({QStringLiteral("tst_examkill-*")}, QDir::Dirs))
            found << in.filePath(inner);
    }
    return found;
}

} // namespace

class TestRuntimeFolders : public QObject {
    Q_OBJECT
private slots:
    void sweptOnceItsBinaryIsGone_data();
    void sweptOnceItsBinaryIsGone();
};

void TestRuntimeFolders::sweptOnceItsBinaryIsGone_data()
{
    QTest::addColumn<bool>("killTest"); // the binary: the kill test, or this one holding its folder
    QTest::addColumn<bool>("killed"); // SIGKILL before the next binary starts, or stopped (SIGSTOP)
    QTest::newRow("a held binary's folder stays") << false << false;
    QTest::newRow("a killed binary's folder goes") << false << true;
    QTest::newRow("a stopped kill test's folders stay") << true << false;
    QTest::newRow("a killed kill test's folders go") << true << true;
}

// A binary runs, or is killed as CI's stop kills a test: the next binary to
// start leaves its folders while it runs, and removes them once it is gone.
void TestRuntimeFolders::sweptOnceItsBinaryIsGone()
{
    QFETCH(bool, killTest);
    QFETCH(bool, killed);
    const std::string& own = testRuntimeFolder();
    QTemporaryDir scratch(
        QDir(own.empty() ? QDir::tempPath() : QString::fromStdString(own)).filePath(QStringLiteral("tmp-XXXXXX")));
    QVERIFY(scratch.isValid());
    const QString tmp = scratch.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(tmp));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp);

    // The binary in a process group of its own, with the children it starts.
    QProcess binary;
    binary.setProcessEnvironment(env);
    binary.setChildProcessModifier([] { ::setpgid(0, 0); });
    const auto ended = qScopeGuard([&binary] {
        if (binary.state() != QProcess::NotRunning && binary.processId() > 0)
            ::kill(-pid_t(binary.processId()), SIGKILL);
        binary.waitForFinished(waitMs());
    });
    QStringList folders;
    if (killTest) {
        // Its runtime folder, with its own two folders in it, or beside it.
        binary.start(platform::testing::fromBinary(EXAMKILL));
        QVERIFY(binary.waitForStarted(waitMs()));
        while ((folders = foldersOf(tmp, QStringLiteral("vlq-test-runtime-tst_examkill"))
                       + foldersOf(tmp, QStringLiteral("tst_examkill")))
                   .size()
            < 3) {
            QVERIFY2(binary.state() == QProcess::Running && waitMs() > 0,
                qPrintable(QStringLiteral("the kill test made ") + folders.join(u' ')));
            QThread::msleep(5);
        }
    } else {
        binary.start(QCoreApplication::applicationFilePath(), {QStringLiteral("hold")});
        QVERIFY(binary.waitForReadyRead(waitMs()));
        const QString folder = QString::fromLocal8Bit(binary.readLine().trimmed());
        QCOMPARE(QFileInfo(folder).absolutePath(), tmp);
        QFile left(QDir(folder).filePath(QStringLiteral("left")));
        QVERIFY(left.open(QIODevice::WriteOnly) && left.write("what the binary keeps\n") > 0);
        left.close();
        folders = QStringList{folder, left.fileName()};
    }
    ::kill(-pid_t(binary.processId()), killed ? SIGKILL : SIGSTOP);
    if (killed)
        QVERIFY(binary.waitForFinished(waitMs()));

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(QCoreApplication::applicationFilePath(), {QStringLiteral("hold")});
    next.closeWriteChannel();
    QVERIFY(next.waitForFinished(waitMs()));
    QCOMPARE(next.exitCode(), 0);
    for (const QString& folder : folders)
        QVERIFY2(QFileInfo::exists(folder) != killed, qPrintable(folder + (killed ? " is left" : " is gone")));
}

// Started with "hold", the binary says its runtime folder and holds it
// until its input ends.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
        std::printf("%s\n", testRuntimeFolder().c_str());
        std::fflush(stdout);
        while (std::getchar() != EOF) { }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestRuntimeFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtimefolders.moc"
