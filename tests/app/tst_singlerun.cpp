// The lock of one program per exam file as another account finds it: a new
// lock file gets its name only with the mode the exam file's writers need.

#include "app/SingleRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>

class TestSingleRun : public QObject {
    Q_OBJECT
private slots:
    void newLockNamedWithItsMode_data();
    void newLockNamedWithItsMode();
};

void TestSingleRun::newLockNamedWithItsMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("examMode");
    QTest::addColumn<bool>("beside"); // else a folder stands where the lock beside the exam file would be
    QTest::newRow("umask 077, all write, beside") << 077 << 0666 << true;
    QTest::newRow("umask 022, owner and group write, beside") << 022 << 0660 << true;
    QTest::newRow("umask 077, all write, temporary folder") << 077 << 0666 << false;
}

// Lock after lock made while a thread watches its name: the first mode seen
// there is the one the exam file's writers need, never the umask's, which
// would send another account's copy elsewhere. A name given before the mode
// is set shows in nearly every round here; the rounds stop after 3 s.
void TestSingleRun::newLockNamedWithItsMode()
{
    QFETCH(int, umask);
    QFETCH(int, examMode);
    QFETCH(bool, beside);
    const mode_t before = ::umask(mode_t(umask));
    const auto umaskBack = qScopeGuard([before] {
        ::umask(before);
        SingleRun::release();
    });
    QTemporaryDir folder;
    const QString canonical = QDir(folder.path()).canonicalPath();
    QStringList temporaries;
    const auto noTemporaries = qScopeGuard([&temporaries] {
        for (const QString& t : temporaries)
            QFile::remove(t);
    });
    QElapsedTimer watch;
    watch.start();
    int rounds = 0;
    for (; rounds < 300 && watch.elapsed() < 3000; ++rounds) {
        const QString exam = QDir(canonical).filePath(QStringLiteral("exam-%1.cfg").arg(rounds));
        QFile f(exam);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(exam).constData(), mode_t(examMode)), 0);
        QString lock = exam + QStringLiteral(".lock");
        if (!beside) {
            QVERIFY(QDir(canonical).mkdir(QFileInfo(lock).fileName()));
            lock = SingleRun::temporaryLockPath(exam);
            QFile::remove(lock);
            temporaries << lock;
        }
        const QByteArray name = QFile::encodeName(lock);
        std::atomic<bool> watching = false;
        mode_t seen = 0;
        std::thread watcher([&name, &watching, &seen] {
            struct stat st = {};
            QElapsedTimer waited;
            waited.start();
            watching = true;
            while (::stat(name.constData(), &st) != 0)
                if (waited.elapsed() > 2000)
                    return;
            seen = st.st_mode & 07777;
        });
        while (!watching)
            std::this_thread::yield();
        const bool taken = SingleRun::moveTo(exam);
        watcher.join();
        QVERIFY(taken);
        QVERIFY2(seen == mode_t(examMode),
            qPrintable(QStringLiteral("round %1: the lock's name first showed mode %2").arg(rounds).arg(seen, 0, 8)));
    }
    qInfo("%d locks made", rounds);
}

QTEST_GUILESS_MAIN(TestSingleRun)
#include "tst_singlerun.moc"
