#include "platform/DatabaseFile.h"

#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const QStringList& sidecars()
{
    static const QStringList names{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return names;
}

void removeWithSidecars(const QString& file)
{
    QFile::remove(file);
    for (const QString& suffix : sidecars())
        QFile::remove(file + suffix);
}

// Why a file was not read where it is no plain file (a FIFO would keep the
// read waiting for a writer), beside the system's reasons.
constexpr int kNotAFile = -1;

QString reason(int why)
{
    return why == kNotAFile ? QStringLiteral("not a file") : QString::fromLocal8Bit(std::strerror(why));
}

// The path made absolute as the system would take it: no ".." taken away
// by its letters, since after a link ".." leads to the folder above the
// link's target, not above the link.
QString absoluteAsGiven(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::currentPath() + QLatin1Char('/') + path;
}

// Root may change any folder; it is no other account.
bool anotherAccount(uid_t uid) { return uid != ::geteuid() && uid != 0; }

// What was asked once this start: the answers for groups, and the places.
std::mutex askedMutex;
std::map<gid_t, bool>& groupsAsked()
{
    static auto* asked = new std::map<gid_t, bool>; // outlives every global
    return *asked;
}
std::map<QString, Place>& placesAsked()
{
    static auto* asked = new std::map<QString, Place>;
    return *asked;
}

// Whether an account other than this one and root may be in the group. Only
// the account's own group can be known to hold none: a directory service
// need not list the accounts whose own group another one is, so any other
// group counts as others'; the own group does where a member other than
// this account and root is listed, or an account is met whose group it is.
bool othersInGroupUnasked(gid_t gid)
{
    if (gid != ::getegid())
        return true;
    std::vector<char> buffer(1 << 16);
    group gr = {};
    group* found = nullptr;
    while (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found) {
        std::vector<char> names(1 << 16);
        for (char** member = gr.gr_mem; member && *member; ++member) {
            passwd pw = {};
            passwd* account = nullptr;
            while (::getpwnam_r(*member, &pw, names.data(), names.size(), &account) == ERANGE)
                names.resize(names.size() * 2);
            if (!account || anotherAccount(account->pw_uid))
                return true;
        }
    }
    bool met = false;
    ::setpwent();
    for (;;) {
        passwd pw = {};
        passwd* account = nullptr;
        const int why = ::getpwent_r(&pw, buffer.data(), buffer.size(), &account);
        if (why == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (why != 0 || !account)
            break;
        if (account->pw_gid == gid && anotherAccount(account->pw_uid)) {
            met = true;
            break;
        }
    }
    ::endpwent();
    return met;
}

// Asked once per start: the account database is read whole. Under the
// mutex, as its listing is one for the process.
bool othersInGroup(gid_t gid)
{
    const std::lock_guard lock(askedMutex);
    const auto at = groupsAsked().find(gid);
    if (at != groupsAsked().end())
        return at->second;
    return groupsAsked()[gid] = othersInGroupUnasked(gid);
}

// Whether an account other than this one and root may write the file or
// folder.
bool othersMayWrite(const struct stat& st, const QByteArray& path)
{
    if (st.st_mode & S_IWOTH)
        return true;
    if (!(st.st_mode & S_IWGRP))
        return false;
    // Under an access list the group's bits are the most any account or
    // group it names may have.
    if (::getxattr(path.constData(), "system.posix_acl_access", nullptr, 0) > 0)
        return true;
    return othersInGroup(st.st_gid);
}

// Where another account may make, remove or rename a name in the folder (a
// resolved path), or may do so with the folder's own name, or have another
// folder take its name through a folder above it; empty where nowhere. Where
// not itself, only names already in the folder count: in a sticky folder only
// a name's owner (this account or root, as the folder below shows) may rename
// or remove it. Of several, the topmost.
QString changedAt(const QString& folder, bool itself)
{
    QString found;
    QString at = folder;
    for (;; itself = false) {
        const QByteArray name = QFile::encodeName(at);
        struct stat st = {};
        if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || anotherAccount(st.st_uid))
            found = at;
        else if (othersMayWrite(st, name) && (itself || !(st.st_mode & S_ISVTX)))
            found = at;
        const QString above = QFileInfo(at).path();
        if (above == at)
            return found;
        at = above;
    }
}

bool changeable(const QString& folder, bool itself) { return !changedAt(folder, itself).isEmpty(); }

// The way the system follows a path, a name at a time.
struct Way {
    struct Link {
        QString folder; // the folder it lies in, resolved
        QString path;
        bool anothers = false; // another account owns it, and may replace it
    };
    std::vector<Link> links; // each link on the way, in the order followed
    QString lastFolder; // the folder of the last name, resolved
    QString reached; // the path reached
};

// False where the way cannot be followed (a missing folder, a loop of
// links).
bool followed(const QString& path, Way* way)
{
    QStringList names = absoluteAsGiven(path).split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    const auto join = [](const QString& folder, const QString& name) {
        return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
    };
    for (int links = 0; !names.isEmpty();) {
        const QString name = names.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            at = QFileInfo(at).path();
            continue;
        }
        const QString next = join(at, name);
        const QByteArray encoded = QFile::encodeName(next);
        struct stat st = {};
        if (::lstat(encoded.constData(), &st) != 0) {
            if (errno != ENOENT || !names.isEmpty())
                return false;
            // Nothing there yet: the name the file will be made at.
            way->lastFolder = at;
            way->reached = next;
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > 40)
                return false;
            std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = ::readlink(encoded.constData(), target.data(), target.size());
            if (n < 0 || std::size_t(n) >= target.size())
                return false;
            way->links.push_back({at, next, anotherAccount(st.st_uid)});
            const QString to = QFile::decodeName(QByteArray(target.data(), n));
            if (to.startsWith(u'/'))
                at = QStringLiteral("/");
            names = to.split(u'/', Qt::SkipEmptyParts) + names;
            continue;
        }
        if (names.isEmpty()) {
            way->lastFolder = at;
            way->reached = next;
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return false;
        at = next;
    }
    // The path named the root folder itself.
    way->lastFolder = at;
    way->reached = at;
    return true;
}

// Where another account may change a name on the way, the first met: a link
// of its own, or a folder holding a link (or one above it) that it may
// change; empty where nowhere.
QString wayChangedAt(const Way& way)
{
    for (const Way::Link& link : way.links) {
        if (const QString at = changedAt(link.folder, false); !at.isEmpty())
            return at;
        if (link.anothers)
            return link.path;
    }
    return {};
}

bool wayChangeable(const Way& way) { return !wayChangedAt(way).isEmpty(); }

Place decidePlace(const QString& path)
{
    Place place;
    Way way;
    if (!followed(path, &way)) {
        place.file = absoluteAsGiven(path);
        return place;
    }
    place.file = way.reached;
    // In the file's own folder any new name counts: SQLite and the program
    // make the files beside it there by name.
    if (wayChangeable(way) || changeable(way.lastFolder, true))
        return place;
    struct stat st = {};
    if (::lstat(QFile::encodeName(place.file).constData(), &st) != 0) {
        place.inPlace = errno == ENOENT;
        return place;
    }
    // Another account that may open the file for writing (its mode, its
    // group, its access list) could write the exam, and the log and index
    // SQLite then makes beside it are that account's to change.
    if (st.st_uid != ::geteuid() || othersMayWrite(st, QFile::encodeName(place.file)))
        return place;
    // A log, index or journal another account left there (when the folder
    // was open to it) is none of this file's: it is read without it, and
    // the candidate goes on in a copy of their own.
    for (const QString& suffix : sidecars()) {
        struct stat beside = {};
        if (::lstat(QFile::encodeName(place.file + suffix).constData(), &beside) == 0 && beside.st_uid != st.st_uid)
            return place;
    }
    place.inPlace = true;
    return place;
}

// Whether a running program holds the file: a lock on the bytes SQLite locks
// in it (the pending byte at 1 GiB, the reserved byte and the 510 shared
// bytes after it) or in its -shm file (the log's 8 locks from byte 120, and
// byte 128, which each connection holds while it is open), asked of the
// files themselves: no lock on another file can count, whatever numbers it
// shares with this one.
// Asked in a child process: closing a descriptor of a file drops every lock
// this process holds on it, a connection's of this process among them, while
// the child holds none. A file that cannot be asked counts as not held: it is
// then read from a snapshot, which needs no program to keep its index.
bool heldByAProgram(const QString& path)
{
    struct Asked {
        QByteArray file;
        off_t start;
        off_t length;
    };
    const Asked asked[] = {
        {QFile::encodeName(path), 0x40000000, 512},
        {QFile::encodeName(path + QStringLiteral("-shm")), 120, 9},
    };
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls a child of a threaded process may make.
        for (const Asked& a : asked) {
            const int fd = ::open(a.file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct flock lock = {};
            lock.l_type = F_WRLCK; // met by a lock of either kind
            lock.l_whence = SEEK_SET;
            lock.l_start = a.start;
            lock.l_len = a.length;
            if (::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
                ::_exit(1);
        }
        ::_exit(0);
    }
    if (child < 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A file the quick check reads whole, or why not; left closed then, with the
// finding as its last error.
Access checked(Database& db, Access opened, Checked check)
{
    if (check == Checked::OnOpen || db.quickCheck())
        return opened;
    // A name placed beside the file since it was opened can leave its log
    // unreadable here: the file is whole for all that.
    const Access refused = db.busy() ? Access::InUse : db.logNotReadableHere() ? Access::Snapshot : Access::Damaged;
    db.close();
    return refused;
}

// Whether the log beside the file holds commits the file itself lacks, or
// a journal holds what a write cut short must give back: a reader that may
// not write there cannot use either.
bool logHoldsCommits(const QString& file)
{
    for (const char* suffix : {"-wal", "-journal"}) {
        struct stat st = {};
        if (::lstat(QFile::encodeName(file + QLatin1String(suffix)).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_size > 0)
            return true;
    }
    return false;
}

} // namespace

Place placeOf(const QString& path)
{
    // No name leads nowhere, not to the root folder.
    if (path.isEmpty())
        return {};
    const QString key = absoluteAsGiven(path);
    {
        const std::lock_guard lock(askedMutex);
        const auto at = placesAsked().find(key);
        if (at != placesAsked().end())
            return at->second;
    }
    const Place place = decidePlace(key);
    const std::lock_guard lock(askedMutex);
    return placesAsked().emplace(key, place).first->second;
}

void forgetPlaces()
{
    const std::lock_guard lock(askedMutex);
    placesAsked().clear();
    groupsAsked().clear();
}

namespace {
const ResetRegistration forgetting(&forgetPlaces);

// Whether each name SQLite keeps beside the file is missing or a plain file
// of the file's owner with no other name: only then is it that owner's log,
// index or journal.
bool besideAreOwners(const QString& file)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return true;
    for (const QString& suffix : sidecars()) {
        struct stat beside = {};
        if (::lstat(QFile::encodeName(file + suffix).constData(), &beside) != 0)
            continue;
        if (!S_ISREG(beside.st_mode) || beside.st_nlink != 1 || beside.st_uid != st.st_uid)
            return false;
    }
    return true;
}
} // namespace

QString folderOthersMayChange(const QString& folder)
{
    Way way;
    if (!followed(folder, &way)) {
        // Asked a level at a time as it stands: the one that cannot be looked
        // at, or one above that is another account's.
        const QString given = absoluteAsGiven(folder);
        const QString at = changedAt(given, true);
        return at.isEmpty() ? given : at;
    }
    const QString onTheWay = wayChangedAt(way);
    return onTheWay.isEmpty() ? changedAt(way.reached, true) : onTheWay;
}

bool othersMayChangeFolder(const QString& folder) { return !folderOthersMayChange(folder).isEmpty(); }

Access openAsAllowed(Database& db, const QString& path, const QByteArray& key, Use use, Checked check)
{
    const Place place = placeOf(path);
    const QString& own = place.file;
    if (place.inPlace && use == Use::Write) {
        if (db.open(own, key))
            return checked(db, db.readOnly() ? Access::ReadOnly : Access::Writable, check);
        if (db.busy())
            return Access::InUse;
        // Read with every right there, the file itself failed. Read only, a
        // file left in the log's mode would fail on its log's index first,
        // which the read-write connection removed as it closed.
        if (db.damaged())
            return Access::Damaged;
    }
    // Not written here: a name beside it that is not its owner's plain file
    // (a link, a FIFO, another account's file) is left alone, and the file is
    // read without it. Written here, such a name is refused below.
    if (!place.inPlace && !besideAreOwners(own))
        return Access::Snapshot;
    // This account may not recover the log, nor roll back a journal, where
    // it lies. With no program holding the file, the -shm file may be one a
    // power cut left stale.
    const bool logNotHere = place.inPlace && use == Use::Write
        ? db.logNotReadableHere() || db.besideRefused() == Database::Beside::OwnersLog
        : logHoldsCommits(own);
    if (logNotHere && !heldByAProgram(own))
        return Access::Snapshot;
    if (db.openReadingOnly(own, key))
        return checked(db, Access::ReadOnly, check);
    if (db.busy())
        return Access::InUse;
    // Not written here, a name the open refused beside it came since the
    // look above: another account's too.
    const bool placedMeanwhile = !place.inPlace && db.besideRefused() == Database::Beside::NotPlain;
    return db.logNotReadableHere() || db.besideRefused() == Database::Beside::OwnersLog || placedMeanwhile
        ? Access::Snapshot
        : Access::Damaged;
}

namespace {

class SystemNaming : public Naming { };
SystemNaming systemNaming;
Naming* naming = &systemNaming;

// The file's identity, size and times; its ctime moves with any write,
// rename, mode or time set on it.
QByteArray oneState(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("none;");
    const auto n = [](auto v) { return QByteArray::number(qlonglong(v)); };
    return n(st.st_dev) + ':' + n(st.st_ino) + ':' + n(st.st_mode) + ':' + n(st.st_size) + ':' + n(st.st_mtim.tv_sec)
        + '.' + n(st.st_mtim.tv_nsec) + ':' + n(st.st_ctim.tv_sec) + '.' + n(st.st_ctim.tv_nsec) + ';';
}

// The state of the file at a resolved path and of the log and journal
// beside it.
QByteArray stateAt(const QString& file)
{
    QByteArray state = oneState(file);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")})
        state += oneState(file + suffix);
    return state;
}

// A new file at to, byte for byte the one at from: 0, or the system's reason
// (kNotAFile for a source that is no plain file), with *writing set where
// writing the new file failed. A file beside a database (its log), given
// the database's owner, is read only where it is that owner's: never
// through a link, nor a file of more names or of another account; one that
// cannot be opened and is not that owner's now is no plain file of it.
int copyBytes(const QString& from, const QString& to, bool* writing, std::optional<uid_t> besideFileOf = std::nullopt)
{
    *writing = false;
    const QByteArray source = QFile::encodeName(from);
    const auto plain = [&besideFileOf](const struct stat& st) {
        return S_ISREG(st.st_mode) && (!besideFileOf || (st.st_nlink == 1 && st.st_uid == *besideFileOf));
    };
    const int in
        = ::open(source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (besideFileOf ? O_NOFOLLOW : 0));
    if (in < 0) {
        const int why = errno;
        if (!besideFileOf || why == ENOENT)
            return why;
        struct stat st = {};
        if (::lstat(source.constData(), &st) != 0)
            return errno;
        return plain(st) ? why : kNotAFile;
    }
    struct stat st = {};
    const int unread = ::fstat(in, &st) != 0 ? errno : plain(st) ? 0 : kNotAFile;
    if (unread != 0) {
        ::close(in);
        return unread;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int why = errno;
        ::close(in);
        *writing = true;
        return why;
    }
    int why = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t put = 0; put < got && why == 0;) {
            const ssize_t n = ::write(out, buffer + put, std::size_t(got - put));
            if (n >= 0)
                put += n;
            else if (errno != EINTR)
                why = errno;
        }
        if (why != 0) {
            *writing = true;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && why == 0) {
        why = errno;
        *writing = true;
    }
    return why;
}

// Private folders of this account's for a snapshot, each locked for as long
// as it is used: the next copy removes one a kill left (no lock on it), never
// one in use. They go into the temporary folder, or into the system's /tmp
// where that cannot serve (TMPDIR naming no folder, or a folder by a
// relative name, which would move with the working folder, or one that is
// not this account's to write): only in these two places, where the sweep
// looks.
const QString kRoomPrefix = QStringLiteral("vlq-snapshot-");

QStringList roomFolders()
{
    QStringList folders;
    // Qt makes a relative TMPDIR absolute against the working folder.
    const QString named = qEnvironmentVariable("TMPDIR");
    const QString temporary = QDir::tempPath();
    if ((named.isEmpty() || QDir::isAbsolutePath(named)) && QDir::isAbsolutePath(temporary)
        && QFileInfo(temporary).isDir())
        folders << temporary;
    if (!folders.contains(QLatin1String("/tmp")))
        folders << QStringLiteral("/tmp");
    return folders;
}

class SnapshotRoom {
public:
    SnapshotRoom()
    {
        // A room is locked only once made, and another copy of this account
        // may take it for a left one meanwhile and remove it: held, it still
        // counts only while it lies at its name, else another is made.
        constexpr int kTries = 8;
        for (const QString& folder : roomFolders()) {
            for (int tries = 0; tries < kTries; ++tries) {
                dir_.emplace(QDir(folder).filePath(kRoomPrefix + QStringLiteral("XXXXXX")));
                if (!dir_->isValid()) {
                    why_ = dir_->errorString();
                    break; // not here: the next folder
                }
                const int why = lockedAtItsName(QFile::encodeName(dir_->path()));
                if (why == 0)
                    return;
                why_ = reason(why);
                // Whatever lies at that name now is not this room's to remove.
                dir_->setAutoRemove(false);
            }
        }
    }
    ~SnapshotRoom()
    {
        if (fd_ < 0)
            return;
        // Removed while still held: the sweep of another copy takes only a
        // room nobody holds.
        dir_->remove();
        ::close(fd_);
    }
    SnapshotRoom(const SnapshotRoom&) = delete;
    SnapshotRoom& operator=(const SnapshotRoom&) = delete;
    bool isValid() const { return fd_ >= 0; }
    // Why no room could be made.
    QString why() const { return why_; }
    QString filePath(const QString& name) const { return dir_->filePath(name); }

private:
    // 0 once the room at path is held, or the system's reason it is not.
    int lockedAtItsName(const QByteArray& path)
    {
        fd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        struct stat held = {}, named = {};
        int why = 0;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &held) != 0 || ::lstat(path.constData(), &named) != 0)
            why = errno;
        else if (held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            why = ENOENT;
        if (why != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return why;
    }

    std::optional<QTemporaryDir> dir_;
    int fd_ = -1;
    QString why_;
};

void removeLeftSnapshots()
{
    for (const QString& folder : roomFolders()) {
        const QDir temporary(folder);
        const QStringList rooms
            = temporary.entryList({kRoomPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        for (const QString& name : rooms) {
            const QString path = temporary.filePath(name);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st = {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                QDir(path).removeRecursively();
            ::close(fd);
        }
    }
}

enum class Taken { Whole, Changing, Failed, NoRoom };

// What a snapshot reads of the file and of its owner's log and journal: a
// name there of anyone else's is none of them, however it comes and goes.
QByteArray ownersState(const QString& source, uid_t owner)
{
    QByteArray state;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        struct stat st = {};
        const bool owners = ::lstat(QFile::encodeName(source + QLatin1String(suffix)).constData(), &st) == 0
            && (!*suffix || (S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == owner));
        if (!owners) {
            state += "none;";
            continue;
        }
        const auto n = [](auto v) { return QByteArray::number(qlonglong(v)); };
        state += n(st.st_dev) + ':' + n(st.st_ino) + ':' + n(st.st_mode) + ':' + n(st.st_size) + ':'
            + n(st.st_mtim.tv_sec) + '.' + n(st.st_mtim.tv_nsec) + ':' + n(st.st_ctim.tv_sec) + '.'
            + n(st.st_ctim.tv_nsec) + ';';
    }
    return state;
}

// The file and its owner's -wal and -journal copied byte for byte, taken
// again when any of them changed while it was read (a program started on
// it meanwhile): one state of them, whose log the copy recovers afresh.
// *why holds the reason a read, or a write into the room, failed.
Taken snapshot(const QString& source, const QString& copy, int* why)
{
    for (int tries = 0; tries < 3; ++tries) {
        struct stat file = {};
        if (::stat(QFile::encodeName(source).constData(), &file) != 0) {
            *why = errno;
            return Taken::Failed;
        }
        const QByteArray before = ownersState(source, file.st_uid);
        removeWithSidecars(copy);
        bool writing = false;
        *why = copyBytes(source, copy, &writing);
        // The owner's log and journal go with it, each recovered or rolled
        // back in the snapshot; a name there that is no plain file of the
        // owner's, or none by now, is none of its own, and the file is read
        // without it.
        for (const char* suffix : {"-wal", "-journal"}) {
            if (*why != 0)
                break;
            *why = copyBytes(source + QLatin1String(suffix), copy + QLatin1String(suffix), &writing, file.st_uid);
            if (*why == kNotAFile || (*why == ENOENT && !writing)) {
                QFile::remove(copy + QLatin1String(suffix));
                *why = 0;
            }
        }
        if (*why != 0)
            return writing ? Taken::NoRoom : Taken::Failed;
        if (ownersState(source, file.st_uid) == before)
            return Taken::Whole;
    }
    return Taken::Changing;
}

// The source read from a private snapshot of it, which lives in room. False
// with the reason, and with *failure for a file in use or damaged, or no
// room for the snapshot.
bool openSnapshot(Database& from, std::optional<SnapshotRoom>& room, const QString& source, const QByteArray& key,
    Checked check, QString* error, CopyFailure* failure)
{
    room.emplace();
    if (!room->isValid()) {
        *failure = CopyFailure::NoRoom;
        *error = QStringLiteral("no private folder for a snapshot of the database: ") + room->why();
        return false;
    }
    const QString copy = room->filePath(QStringLiteral("snapshot"));
    int why = 0;
    switch (snapshot(source, copy, &why)) {
    case Taken::Whole:
        break;
    case Taken::Changing:
        // As for a lock: a program is at work on it, and a later try can do.
        *failure = CopyFailure::InUse;
        *error = QStringLiteral("the database kept changing while it was read");
        return false;
    case Taken::Failed:
        *error = QStringLiteral("the database cannot be read: ") + reason(why);
        return false;
    case Taken::NoRoom:
        *failure = CopyFailure::NoRoom;
        *error = QStringLiteral("no room for a snapshot of the database: ") + reason(why);
        return false;
    }
    // The snapshot is this account's own, in a room of its own.
    switch (openAsAllowed(from, copy, key, Use::Write, check)) {
    case Access::Writable:
        return true;
    case Access::Damaged:
        // The file as its last commit left it, read damaged as it would be
        // where it lies.
        *failure = CopyFailure::Damaged;
        break;
    default:
        break;
    }
    *error = from.lastError();
    return false;
}

// The source as this account may read it; the snapshot it is read from, if
// any, lives in room. False as openSnapshot() says.
bool openSource(Database& from, std::optional<SnapshotRoom>& room, const QString& source, const QByteArray& key,
    Use use, Checked check, QString* error, CopyFailure* failure)
{
    switch (openAsAllowed(from, source, key, use, check)) {
    case Access::Writable:
    case Access::ReadOnly:
        return true;
    case Access::InUse:
        *failure = CopyFailure::InUse;
        *error = from.lastError();
        return false;
    case Access::Damaged:
        *failure = CopyFailure::Damaged;
        *error = from.lastError();
        return false;
    case Access::Snapshot:
        break;
    }
    // The file this check found the name leads to, and its log beside it.
    return openSnapshot(from, room, placeOf(source).file, key, check, error, failure);
}

// 0, or the system's reason the file could not be synced.
int syncFile(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int why = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return why;
}

// The source's pages in a new file at copying, with the rollback journal of
// a file on its own, prepared, read back through its own cipher and on the
// disk. False with the reason, and with *failure for a lock on the source.
bool makeCopy(Database& from, const QString& copying, const QByteArray& key,
    const std::function<bool(Database& copy)>& prepare, QString* error, CopyFailure* failure)
{
    {
        Database to;
        const bool made = to.open(copying, key, Database::Mode::CreateIfMissing) && from.backUpInto(to)
            && to.execute(QStringLiteral("PRAGMA journal_mode=DELETE")) && (!prepare || prepare(to)) && to.quickCheck();
        if (!made) {
            if (to.busy())
                *failure = CopyFailure::InUse;
            *error = to.lastError();
            return false;
        }
    }
    if (const int why = syncFile(copying, O_RDONLY)) {
        *error = QStringLiteral("the copy cannot be synced: ") + reason(why);
        return false;
    }
    return true;
}

// The name is given only where none is: a file that came there meanwhile
// stays. 0, or the system's reason.
int nameOnce(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (naming->renameNoReplace(a.constData(), b.constData()) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a link fails on an existing name too.
    if (naming->link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData()); // left behind, it goes with the next copy
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Nor links (some network and FAT file systems): a program of ours makes
    // copies only beside the exam file it runs on, or as the one it moves
    // to, under that file's lock wherever it lies, so where the lock keeps
    // programs apart none of ours names one here between the look and the
    // rename.
    struct stat st = {};
    if (::lstat(b.constData(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

} // namespace

int Naming::renameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Naming::link(const char* from, const char* to) { return ::link(from, to); }

Naming* setNaming(Naming* with)
{
    Naming* previous = naming == &systemNaming ? nullptr : naming;
    naming = with ? with : &systemNaming;
    return previous;
}

namespace {

bool copyWhole(const QString& named, const QString& target, const QByteArray& key, QString* error, CopyFailure& why,
    const std::function<bool(Database& copy)>& prepare)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        *error = QStringLiteral("the target exists");
        return false;
    }
    removeLeftSnapshots();
    // Gone is not damaged. The source is the file its name led to when this
    // check decided (placeOf), and is written only where it is written in
    // place.
    struct stat st = {};
    if (::lstat(QFile::encodeName(placeOf(named).file).constData(), &st) != 0) {
        *error = QStringLiteral("file not found");
        return false;
    }
    std::optional<SnapshotRoom> room; // outlives the connection to a snapshot in it
    Database from;
    if (!openSource(from, room, named, key, Use::Write, Checked::Whole, error, &why))
        return false;
    // Made under this name beside the target until it is whole; one left by
    // a copy cut short is never an exam, and goes now.
    const QString copying = target + QStringLiteral("-copying");
    removeWithSidecars(copying);
    if (!makeCopy(from, copying, key, prepare, error, &why)) {
        removeWithSidecars(copying);
        return false;
    }
    if (const int refused = nameOnce(copying, target)) {
        removeWithSidecars(copying);
        *error = refused == EEXIST ? QStringLiteral("the target exists") : reason(refused);
        return false;
    }
    // The name on the disk.
    syncFile(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

bool copyDatabase(const QString& source, const QString& target, const QByteArray& key, QString* error,
    CopyFailure* failure, const std::function<bool(Database& copy)>& prepare)
{
    CopyFailure unasked = CopyFailure::None;
    CopyFailure& why = failure ? *failure : unasked;
    why = CopyFailure::None;
    if (copyWhole(source, target, key, error, why, prepare))
        return true;
    if (why == CopyFailure::None)
        why = CopyFailure::Other;
    return false;
}

QByteArray stateOf(const QString& path) { return stateAt(placeOf(path).file); }

struct DatabaseReader::Room {
    std::optional<SnapshotRoom> room;
};

DatabaseReader::DatabaseReader()
    : room_(std::make_unique<Room>())
{
}

DatabaseReader::~DatabaseReader() { db_.close(); }

namespace {

// The check begins a read that every later one of the look is part of:
// SQLite looks beside the file as each read begins, and another account
// may have placed a name there since.
bool readHeld(Database& db, Checked check)
{
    return db.execute(QStringLiteral("BEGIN"))
        && (check == Checked::Whole ? db.quickCheck()
                                    : db.execute(QStringLiteral("SELECT count(*) FROM sqlite_master")));
}

DatabaseReader::Outcome outcomeOf(CopyFailure failure)
{
    switch (failure) {
    case CopyFailure::InUse:
        return DatabaseReader::Outcome::InUse;
    case CopyFailure::Damaged:
        return DatabaseReader::Outcome::Damaged;
    case CopyFailure::NoRoom:
        return DatabaseReader::Outcome::NoRoom;
    default:
        return DatabaseReader::Outcome::NotReadable;
    }
}

} // namespace

DatabaseReader::Outcome DatabaseReader::open(const QString& path, const QByteArray& key, Checked check)
{
    db_.close();
    room_->room.reset();
    error_.clear();
    CopyFailure failure = CopyFailure::None;
    if (!openSource(db_, room_->room, path, key, Use::Read, Checked::OnOpen, &error_, &failure))
        return outcomeOf(failure);
    if (readHeld(db_, check))
        return Outcome::Read;
    // Where it lies, a name placed beside it since it was opened can leave
    // its log unreadable here: the file is whole for all that.
    if (!room_->room && db_.logNotReadableHere()) {
        db_.close();
        if (!openSnapshot(db_, room_->room, placeOf(path).file, key, Checked::OnOpen, &error_, &failure))
            return outcomeOf(failure);
        if (readHeld(db_, check))
            return Outcome::Read;
    }
    error_ = db_.lastError();
    const Outcome outcome = db_.busy() ? Outcome::InUse : Outcome::Damaged;
    db_.close();
    return outcome;
}

} // namespace platform
