#include "app/AccountFiles.h"

#include "platform/DatabaseFile.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace AccountFiles {

namespace {

const QString* givenHome = nullptr;

// As the account database names it: HOME may name another account's.
QString accountHome()
{
    if (givenHome)
        return *givenHome;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry = {};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !found || !found->pw_dir)
        return {};
    const QString home = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}

// Closed on every way out of the walk.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

bool ownFolder(int fd)
{
    struct stat st = {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

struct Settled {
    QString folder; // the data folder, this account's alone
    QString foreign; // else the folder in the way, if any
};

Settled inTheWay(const QString& folder) { return {QString(), folder}; }

// The folder at path cannot be had: the topmost folder on the way to it
// that another account owns or may change is named, as the one to mend
// first, else the folder itself.
Settled inTheWayOf(const QString& path)
{
    const QString at = platform::folderOthersMayChange(path);
    return inTheWay(at.isEmpty() ? path : at);
}

// Made under the umask: nothing in it is any other account's business. Set
// through the descriptor, so the folder set is the one looked at, and only
// once the folder above is asked: narrowing a folder that another account
// may take away or replace guards nothing.
Settled narrowed(const Descriptor& data, const QString& path)
{
    struct stat st = {};
    if (::fstat(data.get(), &st) != 0)
        return {};
    if ((st.st_mode & 077) != 0) {
        if (const QString at = platform::folderOthersMayChange(QFileInfo(path).path()); !at.isEmpty())
            return inTheWay(at);
        if (::fchmod(data.get(), st.st_mode & 0700) != 0)
            return {};
    }
    // The data folder is this account's alone by now: a folder above it is in
    // the way.
    const QString at = platform::folderOthersMayChange(path);
    return at.isEmpty() ? Settled{path, {}} : inTheWay(at);
}

// The data folder at `data` as this account's own: found, or made a level
// at a time under the first folder that exists, which must be this
// account's and one no other account may change. Nothing is made above
// `home`, nor where it is missing.
Settled settle(const QString& data, const QString& home)
{
    QString existing = data;
    QStringList missing;
    struct stat st = {};
    while (::lstat(QFile::encodeName(existing).constData(), &st) != 0) {
        // A file where a folder on the way should be is found as the walk
        // comes to it.
        if (errno != ENOENT && errno != ENOTDIR)
            return inTheWayOf(existing);
        const QString above = QFileInfo(existing).path();
        if (existing == home || above == existing)
            return {};
        missing.prepend(QFileInfo(existing).fileName());
        existing = above;
    }
    if (missing.isEmpty()) {
        const Descriptor folder(
            ::open(QFile::encodeName(data).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return ownFolder(folder.get()) ? narrowed(folder, data) : inTheWayOf(data);
    }
    // A link at the first folder that exists (a home on a share) is
    // followed: no other account may change the way to it once asked.
    if (const QString changed = platform::folderOthersMayChange(existing); !changed.isEmpty())
        return inTheWay(changed);
    Descriptor at(::open(QFile::encodeName(existing).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!ownFolder(at.get()))
        return inTheWay(existing);
    QString path = existing;
    for (const QString& name : missing) {
        const QByteArray encoded = QFile::encodeName(name);
        if (::mkdirat(at.get(), encoded.constData(), 0700) != 0 && errno != EEXIST)
            return {};
        path = QDir(path).filePath(name);
        Descriptor next(::openat(at.get(), encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!ownFolder(next.get()))
            return inTheWayOf(path);
        at = std::move(next);
    }
    return narrowed(at, path);
}

Settled settled()
{
    const QString given = platform::desktop().dataFolder();
    if (given.isEmpty() || !QDir::isAbsolutePath(given))
        return {};
    const QString data = QDir::cleanPath(given);
    const QString homeNamed = platform::desktop().homeFolder();
    const QString home = homeNamed.isEmpty() ? QString() : QDir::cleanPath(homeNamed);
    const Settled asNamed = settle(data, home);
    if (!asNamed.folder.isEmpty() || asNamed.foreign.isEmpty() || home.isEmpty())
        return asNamed;
    // Started with another account's home (root by sudo -E or su -m): its
    // files go under its own home, the same way down, and that home's owner
    // finds nothing of another account's in theirs.
    struct stat st = {};
    if (::stat(QFile::encodeName(home).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return asNamed;
    const QString own = accountHome();
    const QString below = QDir(home).relativeFilePath(data);
    if (own.isEmpty() || own == home || below.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(below))
        return asNamed;
    const Settled instead = settle(QDir::cleanPath(QDir(own).filePath(below)), own);
    return instead.folder.isEmpty() && instead.foreign.isEmpty() ? asNamed : instead;
}

QString nameFor(const QString& data, const QByteArray& id, const QString& kind)
{
    const QByteArray hash = QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16);
    return QDir(data).filePath(QStringLiteral("exam-") + QString::fromLatin1(hash) + kind);
}

} // namespace

QString folder() { return settled().folder; }

QString foreignFolder()
{
    const Settled data = settled();
    return data.folder.isEmpty() ? data.foreign : QString();
}

QString lockFor(const QString& examFile)
{
    const QString data = folder();
    if (data.isEmpty())
        return {};
    // The file this check found the name leads to, as every use takes it.
    const QString reached = platform::placeOf(examFile).file;
    struct stat st = {};
    if (::lstat(QFile::encodeName(reached).constData(), &st) != 0)
        return nameFor(data, reached.toUtf8(), QStringLiteral(".lock"));
    return nameFor(data,
        "file " + QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino)),
        QStringLiteral(".lock"));
}

QString fileFor(const QString& examFile, const QString& kind)
{
    const QString data = folder();
    return data.isEmpty() ? QString() : nameFor(data, platform::placeOf(examFile).file.toUtf8(), kind);
}

const QString* setAccountHome(const QString* home) { return std::exchange(givenHome, home); }

} // namespace AccountFiles
