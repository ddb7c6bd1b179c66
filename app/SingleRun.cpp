#include "app/SingleRun.h"

#include "app/App.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SingleRun {

namespace {

int held = -1;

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

enum class Outcome { Taken, HeldByAnother, NoLock };

// The lock is the system's advisory lock on the open file, not the file: it
// ends with the process that holds it, however the process ends, so nothing
// written in the file, nor its age, counts. The file is never removed: a
// copy that had opened it just before could then lock the removed file
// while the next copy locks a new one.
Outcome lockFile(const QString& path, int* fd)
{
    const QByteArray name = QFile::encodeName(path);
    // Close-on-exec: a program started from this one (the browser with the
    // results page) would otherwise keep the lock after this one ends.
    int f = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A file this user cannot write (another user's) locks just as well.
    if (f < 0)
        f = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return Outcome::NoLock;
    int rc = 0;
    do
        rc = ::flock(f, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        *fd = f;
        return Outcome::Taken;
    }
    const bool taken = errno == EWOULDBLOCK;
    ::close(f);
    return taken ? Outcome::HeldByAnother : Outcome::NoLock;
}

} // namespace

bool startOnce()
{
    release();
    for (const QString& path : lockPaths()) {
        switch (lockFile(path, &held)) {
        case Outcome::Taken:
            return true;
        case Outcome::HeldByAnother:
            platform::MsgBox(kRunningMessage);
            return false;
        case Outcome::NoLock:
            break;
        }
    }
    return true;
}

void release()
{
    if (held >= 0)
        ::close(held);
    held = -1;
}

} // namespace SingleRun
