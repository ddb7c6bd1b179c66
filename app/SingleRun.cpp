#include "app/SingleRun.h"

#include "app/AccountFiles.h"
#include "app/App.h"
#include "app/ExamConnection.h"
#include "platform/DatabaseFile.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace SingleRun {

namespace {

int held = -1;
QString heldFor; // the exam file whose lock is held
// This account's own lock on the installed exam: kept for the life of the
// program, whichever file the run goes on in.
int accountHeld = -1;

// The exam file as its lock sees it: one path however it is reached, and the
// accounts that may write it.
struct ExamFile {
    // False for a name that is no exam file's (none, a folder, anything but
    // a plain file): nothing is locked or made for it.
    bool named = true;
    QString path;
    bool writable = true;
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    // Read and write for each of owner, group and others that may write the
    // exam file, and nothing for the rest: an account that may not write it
    // can neither open its lock nor hold it.
    mode_t lockMode = S_IRUSR | S_IWUSR;
};

ExamFile examFileAt(const QString& given)
{
    ExamFile exam;
    // An empty name would be taken for the working folder, and its lock
    // made beside that (/.lock from the root).
    if (given.isEmpty() || given.endsWith(QLatin1Char('/'))) {
        exam.named = false;
        return exam;
    }
    const platform::Place place = platform::placeOf(given);
    exam.path = place.file;
    const QByteArray name = QFile::encodeName(exam.path);
    struct stat st = {};
    // A file not made yet (the location dialog's copy) will be this
    // account's own.
    if (::lstat(name.constData(), &st) != 0)
        return exam;
    if (!S_ISREG(st.st_mode)) {
        exam.named = false;
        return exam;
    }
    // Nor is a file written that is not written in place: the run goes on in
    // a copy of its own, and nothing is made beside it or its name.
    exam.writable = place.inPlace && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
    exam.owner = st.st_uid;
    exam.group = st.st_gid;
    exam.lockMode = ((st.st_mode & S_IWUSR) ? S_IRUSR | S_IWUSR : 0) | ((st.st_mode & S_IWGRP) ? S_IRGRP | S_IWGRP : 0)
        | ((st.st_mode & S_IWOTH) ? S_IROTH | S_IWOTH : 0);
    return exam;
}

const QString* givenTemporaryFolder = nullptr;

Locking systemLocking;
Locking* locking = &systemLocking;

// Taken without waiting; an interrupted call is made again.
int lockNow(int f)
{
    int rc = 0;
    do
        rc = locking->flock(f, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc;
}

QString temporaryName(const QString& resolvedPath)
{
    const QByteArray id = QCryptographicHash::hash(resolvedPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(givenTemporaryFolder ? *givenTemporaryFolder : QStringLiteral(P_tmpdir))
        .filePath(QStringLiteral("vlq-examfile-%1.lock").arg(QString::fromLatin1(id)));
}

// Beside the exam file; where none can be opened there, in the system's
// temporary folder (not $TMPDIR, which each account may set for itself)
// under a name made from the exam file's resolved path. Programs on
// different exam files never meet; programs on one meet where they lock in
// the same place by the same resolved path, so not an account that cannot
// open the lock beside it (one left narrower, or the exam file's mode
// widened since) with one that can, nor programs through two hard links.
QStringList lockPaths(const QString& examFile) { return {examFile + QStringLiteral(".lock"), temporaryName(examFile)}; }

// Set after the file is made, as the umask narrows a new file's mode; a
// file of this account's left with other owners or another mode (an earlier
// build made them under the umask) is set right too. Another account's file
// stays as it is: the system refuses.
void setForWriters(int f, const ExamFile& exam)
{
    struct stat st = {};
    if (::fstat(f, &st) != 0)
        return;
    if ((st.st_mode & 07777) != exam.lockMode)
        ::fchmod(f, exam.lockMode);
    // The exam file's owner where allowed (root), else at least its group.
    if ((st.st_uid != exam.owner || st.st_gid != exam.group) && ::fchown(f, exam.owner, exam.group) != 0) {
        [[maybe_unused]] const int notAMember = ::fchown(f, uid_t(-1), exam.group);
    }
}

// Close-on-exec: a program started from this one (the browser with the
// results page) would otherwise keep the lock after this one ends.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;

// The file gets its name only once its mode is set: another account never
// finds it with the mode the umask gave it, and falls back elsewhere. Where
// the folder's file system has no unnamed files, it is made the plain way.
int createLock(const QString& path, const ExamFile& exam)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int f = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, exam.lockMode);
    if (f >= 0) {
        setForWriters(f, exam);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(f);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return f;
        const int error = errno;
        ::close(f);
        errno = error;
        if (error == EEXIST || error == EACCES || error == EPERM)
            return -1;
    }
    return ::open(name.constData(), kOpenFlags | O_CREAT | O_EXCL, exam.lockMode);
}

// A link at the name is no program's lock, as none opens one. Beside the
// exam file it sends the programs on to the temporary folder; there, the last
// place, it would leave the exam file unguarded, so it is removed where this
// account may (its own link, or as root). Programs that find it at once take
// turns on the exam folder's lock, so none removes the file another made
// after it; a turn not had within a second (any account may lock a folder
// it reads) leaves the link.
bool removeLink(const QByteArray& name, const ExamFile& exam)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(exam.path).absolutePath());
    const int turns = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (turns < 0)
        return false;
    bool mine = false;
    for (int tries = 0; tries < 100 && !mine; ++tries) {
        mine = ::flock(turns, LOCK_EX | LOCK_NB) == 0;
        if (!mine)
            ::usleep(10000);
    }
    struct stat st = {};
    const bool gone = mine
        && (::lstat(name.constData(), &st) != 0 ? errno == ENOENT
                                                : !S_ISLNK(st.st_mode) || ::unlink(name.constData()) == 0);
    ::close(turns);
    return gone;
}

// Opened for writing only: a lock held through a descriptor for reading is
// how an account that may not write the exam file, or any process of
// another account, would keep every program out. Never through a link.
int openLock(const QString& path, const ExamFile& exam, bool last)
{
    const QByteArray name = QFile::encodeName(path);
    for (int tries = 0; tries < 3; ++tries) {
        // An existing file without O_CREAT: in a sticky folder (/tmp) the
        // system may refuse O_CREAT on another account's file.
        int f = ::open(name.constData(), kOpenFlags);
        if (f < 0 && errno == ELOOP && last) {
            if (!removeLink(name, exam))
                return -1;
            f = ::open(name.constData(), kOpenFlags);
        }
        if (f < 0 && errno == ENOENT)
            f = createLock(path, exam);
        if (f >= 0) {
            setForWriters(f, exam);
            return f;
        }
        // Made by another program between the two opens: open it again.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

enum class Outcome { Taken, HeldByAnother, NoLock };

// The lock is the system's advisory lock on the open file, not the file: it
// ends with the process that holds it, however the process ends, so nothing
// written in the file, nor its age, counts. The file is never removed: a
// program that had opened it just before could then lock the removed file
// while the next program locks a new one.
Outcome lockFile(const QString& path, const ExamFile& exam, bool last, int* fd)
{
    const int f = openLock(path, exam, last);
    if (f < 0)
        return Outcome::NoLock;
    if (lockNow(f) == 0) {
        *fd = f;
        return Outcome::Taken;
    }
    const bool taken = errno == EWOULDBLOCK;
    ::close(f);
    return taken ? Outcome::HeldByAnother : Outcome::NoLock;
}

void releaseFileLock()
{
    if (held >= 0)
        ::close(held);
    held = -1;
    heldFor.clear();
}

// A lock of this account's own, in its data folder, keyed by the exam file
// itself: where none is taken beside the exam file, two programs of the
// candidate would otherwise each go on in a copy of their own; where one
// is, that one is keyed by a name, which a second path to the file (a link,
// a bind mount, another hard link) does not share. No other account can
// open it, so it refuses none. False where another program of this account
// holds it; true where it is held, or none can be (no data folder).
bool lockForTheAccount(const QString& examFile)
{
    const QString path = AccountFiles::lockFor(examFile);
    if (path.isEmpty())
        return true;
    const int f = ::open(QFile::encodeName(path).constData(), kOpenFlags | O_CREAT, S_IRUSR | S_IWUSR);
    if (f < 0)
        return true;
    if (lockNow(f) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(f);
        return !taken;
    }
    accountHeld = f;
    return true;
}

} // namespace

bool startOnce()
{
    release();
    const QString installed = ExamConnection::installedFile();
    if (!moveTo(installed))
        return false;
    if (lockForTheAccount(installed))
        return true;
    platform::MsgBox(kRunningMessage);
    return false;
}

bool moveTo(const QString& examFile)
{
    const ExamFile exam = examFileAt(examFile);
    if (!exam.named || (held >= 0 && exam.path == heldFor))
        return true;
    // An account that cannot write the exam file has nothing to guard there.
    const QStringList paths = exam.writable ? lockPaths(exam.path) : QStringList();
    for (const QString& path : paths) {
        int fd = -1;
        switch (lockFile(path, exam, path == paths.last(), &fd)) {
        case Outcome::Taken:
            releaseFileLock();
            held = fd;
            heldFor = exam.path;
            return true;
        case Outcome::HeldByAnother:
            platform::MsgBox(kRunningMessage);
            return false;
        case Outcome::NoLock:
            break;
        }
    }
    // No lock guards this file; one held for another file goes.
    releaseFileLock();
    return true;
}

QString temporaryLockPath(const QString& examFile) { return temporaryName(examFileAt(examFile).path); }

const QString* setTemporaryFolder(const QString* folder) { return std::exchange(givenTemporaryFolder, folder); }

int Locking::flock(int fd, int operation) { return ::flock(fd, operation); }

Locking* setLocking(Locking* with)
{
    Locking* previous = locking == &systemLocking ? nullptr : locking;
    locking = with ? with : &systemLocking;
    return previous;
}

void release()
{
    releaseFileLock();
    if (accountHeld >= 0)
        ::close(accountHeld);
    accountHeld = -1;
}

} // namespace SingleRun
