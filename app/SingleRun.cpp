#include "app/SingleRun.h"

#include "app/App.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace SingleRun {

namespace {

std::unique_ptr<QLockFile> held;

// Beside the exam file; where that folder cannot be written (the location
// dialog then moves the exam elsewhere), in the temporary folder under a
// name made from the folder's path, so both copies still meet.
QStringList lockPaths()
{
    const QString folder = QFileInfo(platform::desktop().resourceFolder()).absoluteFilePath();
    const QByteArray id = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return {QDir(folder).filePath(App.DBname + QStringLiteral(".lock")),
        QDir(QDir::tempPath()).filePath(QStringLiteral("vlq-exam-%1.lock").arg(QString::fromLatin1(id)))};
}

} // namespace

bool startOnce()
{
    release();
    for (const QString& path : lockPaths()) {
        auto lock = std::make_unique<QLockFile>(path);
        // Only a lock whose program is gone is stale; a running program's
        // lock never becomes stale with age.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            held = std::move(lock);
            return true;
        }
        if (lock->error() == QLockFile::LockFailedError) {
            platform::MsgBox(kRunningMessage);
            return false;
        }
    }
    return true;
}

void release() { held.reset(); }

} // namespace SingleRun
