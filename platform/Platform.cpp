#include "platform/Platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtDebug>

#include <chrono>
#include <time.h>

namespace platform {

namespace {

// Without a window toolkit there is nobody to ask: log the text and cancel.
class LoggingDialogs : public Dialogs {
public:
    void message(const QString& text) override { qWarning().noquote() << text; }
    DialogAnswer ask(const DialogQuestion& q) override
    {
        qWarning().noquote() << q.message;
        return DialogAnswer::Cancel;
    }
};

LoggingDialogs defaultDialogs;
SystemClock defaultClock;
SystemDesktop defaultDesktop;

Dialogs* currentDialogs = &defaultDialogs;
Clock* currentClock = &defaultClock;
Desktop* currentDesktop = &defaultDesktop;

template <class T, class D>
T* swapIn(T*& slot, T* with, D& fallback)
{
    T* old = slot;
    slot = with ? with : &fallback;
    return old;
}

} // namespace

Dialogs& dialogs() { return *currentDialogs; }
Clock& clock() { return *currentClock; }
Desktop& desktop() { return *currentDesktop; }

Dialogs* setDialogs(Dialogs* d) { return swapIn(currentDialogs, d, defaultDialogs); }
Clock* setClock(Clock* c) { return swapIn(currentClock, c, defaultClock); }
Desktop* setDesktop(Desktop* d) { return swapIn(currentDesktop, d, defaultDesktop); }

QDateTime SystemClock::localNow() const { return QDateTime::currentDateTime(); }
qint64 SystemClock::utcSeconds() const { return QDateTime::currentSecsSinceEpoch(); }
namespace {

constexpr qint64 kNsPerSecond = 1'000'000'000;

// Any account can start a program in a time namespace of its own, whose
// clock since boot reads an offset of its choosing while the boot stays the
// same. The offset is fixed before the namespace's first process runs, so it
// is read once; without the file there is none.
qint64 bootOffsetNs()
{
    static const qint64 offset = [] {
        QFile file(QStringLiteral("/proc/self/timens_offsets"));
        if (!file.open(QIODevice::ReadOnly))
            return qint64(0);
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() == 3 && f[0] == "boottime")
                return f[1].toLongLong() * kNsPerSecond + f[2].toLongLong();
        }
        return qint64(0);
    }();
    return offset;
}

} // namespace

qint64 SystemClock::bootMs() const
{
    // CLOCK_MONOTONIC (steady_clock) stands still while the computer sleeps,
    // and an exam's time runs on through a closed lid.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const qint64 ns = qint64(ts.tv_sec) * kNsPerSecond + qint64(ts.tv_nsec) - bootOffsetNs();
    return ns / 1'000'000;
}

QString SystemClock::bootId() const
{
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }();
    return id;
}

QString SystemDesktop::resourceFolder() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

QString SystemDesktop::documentsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SystemDesktop::desktopFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString SystemDesktop::homeFolder() const
{
    // Qt would answer the root folder for an unset HOME.
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}

QString SystemDesktop::dataFolder() const
{
    return homeFolder().isEmpty() ? QString() : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool SystemDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void SystemDesktop::setClipboardText(const QString& text)
{
    if (auto* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString SystemDesktop::clipboardText() const
{
    auto* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void SystemDesktop::setWaitCursor(bool on)
{
    if (on == waitCursor_)
        return;
    waitCursor_ = on;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

qint64 monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool YieldThrottle::look()
{
    points_ = 0;
    const qint64 now = now_();
    if (turned_ && now - lastTurn_ < kTurnInterval)
        return false;
    turned_ = true;
    lastTurn_ = now;
    return true;
}

void SystemDesktop::yield()
{
    if (throttle_.due())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {
QuitHandler quitHandler = nullptr;
}

void setQuitHandler(QuitHandler handler) { quitHandler = handler; }

void SystemDesktop::requestQuit(int exitCode)
{
    if (quitHandler)
        quitHandler(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

} // namespace platform
