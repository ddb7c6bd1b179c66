// An exam file another account owns (an installed one), as this account
// opens and copies it: read where it lies while a program holds it, from a
// private snapshot when none does (its -shm file may be stale then), in use
// while a program holds its lock, damaged only when it reads damaged. The
// owner's files are never written, and every copy holds every commit.
// Permissions bind root only as another user: the reading account is nobody.

#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/testing/FromBinary.h"
#include "schema/testing/ExamTestDatabase.h"
#include "tests/OtherAccount.h"
#include "tests/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <list>
#include <new>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/fanotify.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

QString child() { return platform::testing::fromBinary(OTHERACCOUNT_CHILD); }

using otheraccount::nobody;

// Runs the child as nobody to its end, with TMPDIR as given (unset for
// none) and in the working folder given: its first line of output.
QString runAsNobody(const QStringList& args, const QString& tmpdir = {}, const QString& workingFolder = {})
{
    const uid_t uid = nobody()->pw_uid;
    const gid_t gid = nobody()->pw_gid;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!tmpdir.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.setChildProcessModifier([uid, gid] { otheraccount::become(uid, gid); });
    p.start(child(), args);
    if (!p.waitForFinished(-1))
        return QStringLiteral("<did not end>");
    const QByteArray out = p.readAllStandardOutput();
    return QString::fromUtf8(out.left(out.indexOf('\n')) + p.readAllStandardError());
}

// Sends the owning program a command; the rows it then holds, -1 on failure.
qint64 tell(QProcess& owner, const QByteArray& command)
{
    if (!command.isEmpty()) {
        owner.write(command + '\n');
        owner.waitForBytesWritten(10000);
    }
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!owner.canReadLine() && !owner.waitForReadyRead(-1))
            return -1;
        line += owner.readLine();
    }
    return line.startsWith("ready ") ? line.mid(6).trimmed().toLongLong() : -1;
}

// Rounds of copies at once: 10, or the share VLQ_KILL_FRACTION gives (the
// sanitizer's leg runs a share of the kill tests' kills too), never below 5.
// Each copy derives its keys some five times; a room taken or replaced
// while it is made is shown without chance by the room row.
int roundsAtOnce()
{
    constexpr int kRounds = 10;
    bool ok = false;
    const double fraction = qEnvironmentVariable("VLQ_KILL_FRACTION").toDouble(&ok);
    if (!ok || !(fraction > 0.0) || fraction >= 1.0)
        return kRounds;
    return std::max(5, int(kRounds * fraction));
}

QByteArray bytesOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return "<not a file>"; // a FIFO would keep the read waiting
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

ino_t inodeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A tmpfs of its own on a folder for as long as it lives: a file system
// whose inode numbers start afresh.
class OwnFileSystem {
public:
    explicit OwnFileSystem(const QString& folder)
        : folder_(QFile::encodeName(folder))
        , mounted_(::mount("tmpfs", folder_.constData(), "tmpfs", 0, "mode=0755") == 0)
    {
    }
    ~OwnFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    OwnFileSystem(const OwnFileSystem&) = delete;
    OwnFileSystem& operator=(const OwnFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_;
};

// A btrfs file system of its own, loop-mounted in folder for as long as it
// lives, with two subvolumes: inode numbers start afresh in each subvolume,
// while the system lists the locks of both under one device.
class TwoSubvolumes {
public:
    explicit TwoSubvolumes(const QString& folder)
        : mount_(QDir(folder).filePath(QStringLiteral("mnt")))
    {
        const QString image = QDir(folder).filePath(QStringLiteral("btrfs.img"));
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(128) << 20)
            || !QDir(folder).mkdir(QStringLiteral("mnt"))) {
            why_ = QStringLiteral("no image for a btrfs file system");
            return;
        }
        f.close();
        why_ = ranToItsEnd(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), QStringLiteral("-f"), image});
        if (why_.isEmpty())
            why_ = ranToItsEnd(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mount_});
        mounted_ = why_.isEmpty();
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")})
            if (why_.isEmpty())
                why_ = ranToItsEnd(
                    QStringLiteral("btrfs"), {QStringLiteral("subvolume"), QStringLiteral("create"), path(name)});
    }
    ~TwoSubvolumes()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(mount_).constData(), MNT_DETACH);
    }
    TwoSubvolumes(const TwoSubvolumes&) = delete;
    TwoSubvolumes& operator=(const TwoSubvolumes&) = delete;
    // Why there are no subvolumes; empty when there are.
    QString why() const { return why_; }
    QString path(const QString& subvolume) const { return QDir(mount_).filePath(subvolume); }

private:
    QString mount_;
    QString why_;
    bool mounted_ = false;
};

// A folder seen at a second place for as long as it lives.
class BindMount {
public:
    BindMount(const QString& folder, const QString& at)
        : at_(QFile::encodeName(at))
        , mounted_(::mount(QFile::encodeName(folder).constData(), at_.constData(), nullptr, MS_BIND, nullptr) == 0)
    {
    }
    ~BindMount()
    {
        if (mounted_)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray at_;
    bool mounted_;
};

// A new file in folder (another file system or subvolume) with the inode
// number of file, made by making files until the numbers meet; empty where
// they cannot.
QString fileOfTheSameInode(const QString& file, const QString& folder)
{
    const ino_t wanted = inodeOf(file);
    for (int n = 0; n < 10000; ++n) {
        const QString made = QDir(folder).filePath(QStringLiteral("f%1").arg(n));
        QFile f(made);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.close();
        const ino_t got = inodeOf(made);
        if (got == wanted)
            return made;
        if (got > wanted)
            return {};
    }
    return {};
}

// Runs a step at every open of a file (or, for a folder, of a folder in it)
// by another process, before the open returns: the opener waits for the
// step (a permission event), so what the step does falls between the
// opener's look before and its open, however loaded the machine.
class AtEveryOpen {
public:
    // The step gets what was opened.
    AtEveryOpen(const QString& path, bool foldersIn, std::function<void(const QString& opened)> step)
        : step_(std::move(step))
    {
        const auto mask = FAN_OPEN_PERM | (foldersIn ? FAN_ONDIR | FAN_EVENT_ON_CHILD : 0);
        fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        if (fan_ < 0 || ::fanotify_mark(fan_, FAN_MARK_ADD, mask, AT_FDCWD, QFile::encodeName(path).constData()) != 0
            || ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        serving_ = std::thread([this] { serve(); });
    }
    ~AtEveryOpen()
    {
        if (serving_.joinable()) {
            (void)!::write(stop_[1], "x", 1);
            serving_.join();
        }
        for (int fd : {fan_, stop_[0], stop_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    AtEveryOpen(const AtEveryOpen&) = delete;
    AtEveryOpen& operator=(const AtEveryOpen&) = delete;
    bool serving() const { return serving_.joinable(); }

private:
    void serve()
    {
        for (;;) {
            pollfd waiting[2] = {{fan_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0 && errno != EINTR)
                return;
            if (waiting[1].revents)
                return;
            if (!(waiting[0].revents & POLLIN))
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            ssize_t got = ::read(fan_, buffer, sizeof buffer);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); got > 0 && FAN_EVENT_OK(event, got);
                 event = FAN_EVENT_NEXT(event, got)) {
                if (event->mask & FAN_OPEN_PERM) {
                    step_(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(event->fd)).symLinkTarget());
                    const fanotify_response allowed{event->fd, FAN_ALLOW};
                    (void)!::write(fan_, &allowed, sizeof allowed);
                }
                if (event->fd >= 0)
                    ::close(event->fd);
            }
        }
    }

    std::function<void(const QString&)> step_;
    int fan_ = -1;
    int stop_[2] = {-1, -1};
    std::thread serving_;
};

// Another account's process beside the exam file, forked, making system
// calls alone (a child of a threaded process may make no others): at each
// word from the test it places a link at each name given, or removes them;
// or it places and removes them again and again until the test speaks, at
// most kMostPlacings times.
class LinksBeside {
public:
    struct Link {
        QByteArray at;
        QByteArray to;
        bool hard = false;
    };
    static constexpr long kMostPlacings = 2000000;

    LinksBeside(const std::vector<Link>& links, uid_t uid, gid_t gid)
        : links_(links)
    {
        for (const Link& link : links_)
            placing_.push_back(link.at + ".placing");
        int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            otheraccount::become(uid, gid);
            serve(toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
    }
    ~LinksBeside()
    {
        for (int fd : {to_, from_})
            if (fd >= 0)
                ::close(fd);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LinksBeside(const LinksBeside&) = delete;
    LinksBeside& operator=(const LinksBeside&) = delete;

    bool running() const { return pid_ > 0 && to_ >= 0; }
    // Each answers once done: true, or false where the process is gone.
    bool place() { return ask('p') >= 0; }
    bool remove() { return ask('r') >= 0; }
    bool startLoop() { return ::write(to_, "l", 1) == 1; }
    // The placings the loop made; -1 where the process is gone.
    long stopLoop() { return ask('s'); }

private:
    long ask(char word)
    {
        long answer = -1;
        if (::write(to_, &word, 1) != 1 || ::read(from_, &answer, sizeof answer) != sizeof answer)
            return -1;
        return answer;
    }
    void placeAll()
    {
        for (std::size_t i = 0; i < links_.size(); ++i) {
            const char* placing = placing_[i].constData();
            ::unlink(placing);
            const int made = links_[i].hard ? ::link(links_[i].to.constData(), placing)
                                            : ::symlink(links_[i].to.constData(), placing);
            if (made == 0)
                ::rename(placing, links_[i].at.constData());
        }
    }
    void removeAll()
    {
        for (const Link& link : links_)
            ::unlink(link.at.constData());
    }
    [[noreturn]] void serve(int in, int out)
    {
        char word = 0;
        long done = 0;
        while (::read(in, &word, 1) == 1) {
            if (word == 'p')
                placeAll();
            else if (word == 'r')
                removeAll();
            else if (word == 'l') {
                // Each link lies there some 100 µs, then none for some 50 µs.
                pollfd stop = {in, POLLIN, 0};
                for (done = 0; done < kMostPlacings && ::poll(&stop, 1, 0) == 0; ++done) {
                    placeAll();
                    const timespec lying = {0, 100000}, gone = {0, 50000};
                    ::nanosleep(&lying, nullptr);
                    removeAll();
                    ::nanosleep(&gone, nullptr);
                }
                continue; // answered at the word that stops it
            }
            if (::write(out, &done, sizeof done) != sizeof done)
                break;
            done = 0;
        }
        ::_exit(0);
    }

    std::vector<Link> links_;
    std::vector<QByteArray> placing_;
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// Another account's process beside the exam file, forked, making system
// calls alone, round after round until it is ended: at each name given it
// places a name of one kind a round (a link to a file, a plain file with
// bytes in it, a FIFO, a folder, a link to no file), which lies there some
// 50 µs, then none for some 100 µs.
class NamesComeAndGo {
public:
    NamesComeAndGo(const std::vector<QByteArray>& at, const QByteArray& linkTo, uid_t uid, gid_t gid)
    {
        void* shared
            = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        rounds_ = new (shared) std::atomic<long>(0);
        std::vector<QByteArray> placing;
        for (const QByteArray& name : at)
            placing.push_back(name + ".placing");
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        otheraccount::become(uid, gid);
        // Ended with the test however it ends (set once the account is
        // taken, which clears it).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char* bytes = "another account's bytes, as many as a log's header";
        for (long round = 0;; ++round) {
            for (std::size_t i = 0; i < at.size(); ++i) {
                const char* name = placing[i].constData();
                bool made = false;
                switch (round % 5) {
                case 0:
                    made = ::symlink(linkTo.constData(), name) == 0;
                    break;
                case 1: {
                    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                    made = fd >= 0 && ::write(fd, bytes, std::strlen(bytes)) > 0;
                    if (fd >= 0)
                        ::close(fd);
                    break;
                }
                case 2:
                    made = ::mkfifo(name, 0644) == 0;
                    break;
                case 3:
                    made = ::mkdir(name, 0755) == 0;
                    break;
                default:
                    made = ::symlink("/nowhere/at/all", name) == 0;
                    break;
                }
                if (made)
                    ::rename(name, at[i].constData());
            }
            const timespec lying = {0, 50000}, gone = {0, 100000};
            ::nanosleep(&lying, nullptr);
            for (const QByteArray& name : at)
                if (::unlink(name.constData()) != 0)
                    ::rmdir(name.constData());
            ::nanosleep(&gone, nullptr);
            ++*rounds_;
        }
    }
    ~NamesComeAndGo()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (rounds_)
            ::munmap(rounds_, sizeof(std::atomic<long>));
    }
    NamesComeAndGo(const NamesComeAndGo&) = delete;
    NamesComeAndGo& operator=(const NamesComeAndGo&) = delete;
    bool running() const { return pid_ > 0 && rounds_; }
    long rounds() const { return *rounds_; }
    // Still at work (it ends only where it could not become that account).
    bool alive()
    {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }

private:
    std::atomic<long>* rounds_ = nullptr;
    pid_t pid_ = -1;
};

// Runs the child as this account to its end: its output, a line an item.
QStringList runHere(const QStringList& args)
{
    QProcess p;
    p.start(child(), args);
    if (!p.waitForFinished(-1))
        return {QStringLiteral("<did not end>")};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The group of an account that is neither this one, root nor nobody.
std::optional<gid_t> groupOfAnotherAccount()
{
    std::optional<gid_t> found;
    ::setpwent();
    while (const passwd* account = ::getpwent()) {
        if (account->pw_uid != 0 && account->pw_uid != ::geteuid() && account->pw_uid != nobody()->pw_uid
            && account->pw_gid != nobody()->pw_gid && account->pw_gid != 0) {
            found = account->pw_gid;
            break;
        }
    }
    ::endpwent();
    return found;
}

// One way the owner's file can be found.
struct Situation {
    QString owner = QStringLiteral("closed"); // its program: closed, runs, killed or holds (the write lock)
    QString shm = {}; // what became of the -shm file
    QString folder = QStringLiteral("exam"); // the name of the exam file's folder
    bool everyone = false; // the file and its folder writable by every account
    // The file writable by every account, its folder by a group with
    // another account in it (not this one).
    bool group = false;
    bool damaged = false;
    // What another program holds, as SQLite holds it: a reader's lock on
    // the "exam" file or on its "-shm" file, or a "database" open.
    QString lock = {};
    // Where: on the file itself (empty), reached "through a bind mount", or
    // on a file with the inode number of that file on "another tmpfs" or
    // "another subvolume" of a btrfs file system (a database there: a
    // database of that inode number).
    QString lockWhere = {};
    bool unreadable = false; // the file readable by its owner alone
    bool link = false; // this account is given a symbolic link to the exam file
    QString fifo = {}; // "-wal", "-shm" or "-journal": a FIFO lies in that file's place
    QString folderAt = {}; // "-wal": a folder lies in that file's place
    bool hotJournal = false; // the owner's program killed inside a write, its rollback journal left
    // TMPDIR: "missing" (no such folder), "relative" or "long" (and
    // missing), "relative, there" (a folder in the working folder, by its
    // relative name), "not writable" here, or "away" (a folder of its own, where
    // the room the copy makes first is taken before the copy holds it, and
    // another folder made at its name meanwhile). The copy then runs in a
    // working folder this account may write.
    QString tmpdir = {};
    // The -wal changes while the copy reads it: at "every" open of it, or at
    // the "first" alone.
    QString changing = {};
    // Another account's file comes and goes at the -journal's place at every
    // open while the copy reads it.
    bool othersNameComesAndGoes = false;
    int atOnce = 1; // copies this account makes at once, round after round
    QString opened = {}; // how this account opens it: Writable, ReadOnly, Snapshot, InUse, Damaged
    QString copied = {}; // how its copy ends: copied, busy, damaged, failed
};

} // namespace

Q_DECLARE_METATYPE(Situation)

class TestOtherAccount : public QObject {
    Q_OBJECT
private slots:
    void openedAndCopiedAsThisAccountMay_data();
    void openedAndCopiedAsThisAccountMay();
    void linksBesideTheFileReachNothing_data();
    void linksBesideTheFileReachNothing();
    void namesAnotherAccountPlacesAreNoDamage();
    void noRoomForASnapshot_data();
    void noRoomForASnapshot();
};

void TestOtherAccount::openedAndCopiedAsThisAccountMay_data()
{
    QTest::addColumn<Situation>("situation");
    const auto row = [](const char* name, const Situation& s) { QTest::newRow(name) << s; };
    row("closed: read where it lies", {.opened = "ReadOnly", .copied = "copied"});
    // Another account may place names beside it that SQLite would follow:
    // read where it lies, never written there.
    row("writable by every account, in a folder every account may write",
        {.everyone = true, .opened = "ReadOnly", .copied = "copied"});
    row("writable by every account, in a folder a group with another account may write",
        {.group = true, .opened = "ReadOnly", .copied = "copied"});
    row("owner runs: read where it lies", {.owner = "runs", .opened = "ReadOnly", .copied = "copied"});
    row("owner runs, a folder named with ? # %",
        {.owner = "runs", .folder = "exam ?x=1#top 100%", .opened = "ReadOnly", .copied = "copied"});
    row("owner runs, its -shm unreadable here",
        {.owner = "runs", .shm = "unreadable", .opened = "Snapshot", .copied = "copied"});
    row("owner killed", {.owner = "killed", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, -shm zeroed", {.owner = "killed", .shm = "zeroed", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, -shm from before a log restart",
        {.owner = "killed", .shm = "before a restart", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, -shm 300 commits behind",
        {.owner = "killed", .shm = "behind", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, -shm removed", {.owner = "killed", .shm = "removed", .opened = "Snapshot", .copied = "copied"});
    // Whatever holds a lock on the file or its -shm file keeps the log's
    // index as it goes: read where it lies.
    row("owner killed, a program locks the exam file",
        {.owner = "killed", .lock = "exam", .opened = "ReadOnly", .copied = "copied"});
    row("owner killed, a program locks its -shm file",
        {.owner = "killed", .lock = "-shm", .opened = "ReadOnly", .copied = "copied"});
    row("owner killed, a program locks the exam file through a bind mount",
        {.owner = "killed",
            .lock = "exam",
            .lockWhere = "through a bind mount",
            .opened = "ReadOnly",
            .copied = "copied"});
    // A held file whose log's index needs recovery, which this account may
    // not make where it lies.
    row("owner killed, -shm zeroed, a program locks the exam file",
        {.owner = "killed", .shm = "zeroed", .lock = "exam", .opened = "Snapshot", .copied = "copied"});
    // Inode numbers repeat across file systems, and across the subvolumes of
    // one btrfs file system: a lock there is no program on this file, whose
    // stale index is then not trusted.
    row("owner killed, -shm behind, a lock elsewhere on the exam file's inode number",
        {.owner = "killed",
            .shm = "behind",
            .lock = "exam",
            .lockWhere = "another tmpfs",
            .opened = "Snapshot",
            .copied = "copied"});
    row("owner killed, -shm behind, a lock elsewhere on the -shm file's inode number",
        {.owner = "killed",
            .shm = "behind",
            .lock = "-shm",
            .lockWhere = "another tmpfs",
            .opened = "Snapshot",
            .copied = "copied"});
    row("owner killed, -shm behind, a lock on another subvolume on the exam file's inode number",
        {.owner = "killed",
            .shm = "behind",
            .lock = "exam",
            .lockWhere = "another subvolume",
            .opened = "Snapshot",
            .copied = "copied"});
    row("owner killed, -shm behind, a lock on another subvolume on the -shm file's inode number",
        {.owner = "killed",
            .shm = "behind",
            .lock = "-shm",
            .lockWhere = "another subvolume",
            .opened = "Snapshot",
            .copied = "copied"});
    row("owner killed, -shm behind, a database of the exam file's inode number open on another subvolume",
        {.owner = "killed",
            .shm = "behind",
            .lock = "database",
            .lockWhere = "another subvolume",
            .opened = "Snapshot",
            .copied = "copied"});
    // The log and its index lie beside the file a link names.
    row("owner killed, reached through a symbolic link",
        {.owner = "killed", .link = true, .opened = "Snapshot", .copied = "copied"});
    row("owner killed, a program locks its -shm file, reached through a symbolic link",
        {.owner = "killed", .lock = "-shm", .link = true, .opened = "ReadOnly", .copied = "copied"});
    // Opened or read, a FIFO would keep the program waiting for a writer,
    // and SQLite could never read a log in a folder: a name beside the file
    // that is not its owner's plain file is left alone, and the file read
    // without it. Nobody is refused for it.
    row("owner killed, a FIFO in its -wal's place",
        {.owner = "killed", .fifo = "-wal", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, a FIFO in its -shm's place",
        {.owner = "killed", .fifo = "-shm", .opened = "Snapshot", .copied = "copied"});
    row("closed, a FIFO in its -journal's place", {.fifo = "-journal", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, a FIFO in its -wal's place, reached through a symbolic link",
        {.owner = "killed", .link = true, .fifo = "-wal", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, a folder in its -wal's place",
        {.owner = "killed", .folderAt = "-wal", .opened = "Snapshot", .copied = "copied"});
    // The owner's journal is read as its log is: from a snapshot, where a
    // write cut short is rolled back.
    row("closed, a hot journal of its owner's", {.hotJournal = true, .opened = "Snapshot", .copied = "copied"});
    // Not opened where it lies, nor read for a snapshot: the copy fails.
    row("closed, readable by its owner alone", {.unreadable = true, .opened = "Snapshot", .copied = "failed"});
    // The snapshot goes into the system's /tmp instead, never into the
    // working folder.
    row("owner killed, TMPDIR names a missing folder",
        {.owner = "killed", .tmpdir = "missing", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, TMPDIR names a missing folder by a relative name",
        {.owner = "killed", .tmpdir = "relative", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, TMPDIR names a folder by a relative name",
        {.owner = "killed", .tmpdir = "relative, there", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, TMPDIR names a missing folder by a name too long",
        {.owner = "killed", .tmpdir = "long", .opened = "Snapshot", .copied = "copied"});
    row("owner killed, TMPDIR names a folder this account may not write",
        {.owner = "killed", .tmpdir = "not writable", .opened = "Snapshot", .copied = "copied"});
    // A room another copy of this account takes for one a kill left, while
    // it is being made, is not used, nor is what then lies at its name
    // removed: another room is made in the same folder.
    row("owner killed, the copy's room taken while it is made",
        {.owner = "killed", .tmpdir = "away", .opened = "Snapshot", .copied = "copied"});
    // Nor is a room in use ever taken.
    row("owner killed, four copies at once",
        {.owner = "killed", .atOnce = 4, .opened = "Snapshot", .copied = "copied"});
    row("owner killed, its -wal changing while read",
        {.owner = "killed", .changing = "every", .opened = "Snapshot", .copied = "busy"});
    // Read again: the state the second read finds holds to its end.
    row("owner killed, its -wal changed once while read",
        {.owner = "killed", .changing = "first", .opened = "Snapshot", .copied = "copied"});
    // None of the owner's: nothing of the file changes.
    row("owner killed, another account's file coming and going beside it while read",
        {.owner = "killed", .othersNameComesAndGoes = true, .opened = "Snapshot", .copied = "copied"});
    row("owner holds the write lock", {.owner = "holds", .opened = "InUse", .copied = "busy"});
    row("damaged, closed", {.damaged = true, .opened = "Damaged", .copied = "damaged"});
    row("damaged, owner runs", {.owner = "runs", .damaged = true, .opened = "Damaged", .copied = "damaged"});
    // Read damaged from the snapshot, as it would be where it lies.
    row("damaged, owner killed", {.owner = "killed", .damaged = true, .opened = "Snapshot", .copied = "damaged"});
}

void TestOtherAccount::openedAndCopiedAsThisAccountMay()
{
    if (!nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QFETCH(Situation, situation);
    const Situation& s = situation;

    QTemporaryDir topDir, otherDir, desk, tmp, work, loop;
    QString top = topDir.path(), other = otherDir.path();
    std::optional<OwnFileSystem> topFs, otherFs;
    std::optional<TwoSubvolumes> btrfs;
    if (s.lockWhere == QLatin1String("another tmpfs")) {
        // Both on file systems of their own, so that their inode numbers meet.
        topFs.emplace(top);
        otherFs.emplace(other);
        if (!topFs->mounted() || !otherFs->mounted())
            QSKIP("two file systems need a tmpfs mounted, which this process may not");
    } else if (s.lockWhere == QLatin1String("another subvolume")
        || s.lockWhere == QLatin1String("through a bind mount")) {
        btrfs.emplace(loop.path());
        if (!btrfs->why().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no loop-mounted btrfs here (btrfs-progs, loop devices and root are "
                                            "needed): ")
                + btrfs->why()));
        top = btrfs->path(QStringLiteral("a"));
        other = btrfs->path(QStringLiteral("b"));
    }
    QVERIFY(QDir(top).mkdir(s.folder));
    const QString dir = QDir(top).filePath(s.folder);
    const QString file = QDir(dir).filePath(QStringLiteral("exam.cfg"));
    QVERIFY(testing::makeExamDatabase(file));
    {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("create table Notes (n integer)")));
    }
    if (s.damaged)
        QVERIFY(testing::damageAMiddlePage(file));
    for (const QString& reached : {loop.path(), top, other})
        QCOMPARE(::chmod(QFile::encodeName(reached).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), s.everyone ? 0777 : s.group ? 0775 : 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(),
                 s.everyone || s.group ? 0666
                     : s.unreadable    ? 0600
                                       : 0644),
        0);
    if (s.group) {
        const std::optional<gid_t> another = groupOfAnotherAccount();
        if (!another)
            QSKIP("no account here but root and nobody");
        QCOMPARE(::chown(QFile::encodeName(dir).constData(), 0, *another), 0);
    }
    QCOMPARE(::chown(QFile::encodeName(desk.path()).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    QString tmpdir, workingFolder;
    if (s.tmpdir == QLatin1String("missing") || s.tmpdir == QLatin1String("long")) {
        // In a folder this account may look into, so that it is seen missing.
        QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
        tmpdir = tmp.filePath(QStringLiteral("gone"));
        // Longer than a path may be.
        for (int i = 0; s.tmpdir == QLatin1String("long") && i < 20; ++i)
            tmpdir += QLatin1Char('/') + QString(250, QLatin1Char('x'));
    } else if (s.tmpdir == QLatin1String("relative")) {
        tmpdir = QStringLiteral("gone/too");
    } else if (s.tmpdir == QLatin1String("relative, there")) {
        tmpdir = QStringLiteral("here");
    } else if (s.tmpdir == QLatin1String("not writable")) {
        tmpdir = tmp.path();
        QCOMPARE(::chmod(QFile::encodeName(tmpdir).constData(), 0755), 0);
    } else if (s.tmpdir == QLatin1String("away")) {
        tmpdir = tmp.path();
        QCOMPARE(::chown(QFile::encodeName(tmpdir).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }
    // Where a room would be astray: the working folder, and the folder a
    // relative TMPDIR names there.
    QStringList astrayFolders;
    if (!s.tmpdir.isEmpty()) {
        workingFolder = work.path();
        astrayFolders << workingFolder;
        if (s.tmpdir == QLatin1String("relative, there")) {
            QVERIFY(QDir(workingFolder).mkdir(tmpdir));
            astrayFolders << QDir(workingFolder).filePath(tmpdir);
        }
        for (const QString& folder : astrayFolders)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }

    QProcess program, locker;
    const auto ended = qScopeGuard([&program, &locker] {
        for (QProcess* p : {&program, &locker}) {
            if (p->state() != QProcess::NotRunning)
                ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished(30000);
        }
    });
    qint64 rows = 0;
    if (s.owner == QLatin1String("closed")) {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        for (qint64 i = 0; i < 40 && !s.damaged; ++i)
            QVERIFY(db.execute(QStringLiteral("insert into Notes (n) values (?)"), {i}));
        rows = s.damaged ? 0 : 40;
    } else if (s.owner == QLatin1String("holds")) {
        program.start(child(), {QStringLiteral("hold"), file});
        QVERIFY(program.waitForReadyRead(-1));
        QCOMPARE(program.readLine(), QByteArray("held\n"));
    } else {
        program.start(child(), {QStringLiteral("own"), file});
        QCOMPARE(tell(program, {}), qint64(0));
        QByteArray saved;
        const QString shmFile = file + QStringLiteral("-shm");
        if (s.shm == QLatin1String("before a restart") || s.shm == QLatin1String("behind")) {
            QVERIFY(tell(program, s.shm == QLatin1String("behind") ? "commit 10" : "commit 50") > 0);
            saved = bytesOf(shmFile);
            if (s.shm == QLatin1String("before a restart"))
                QVERIFY(tell(program, "restart") > 0);
            rows = tell(program, s.shm == QLatin1String("behind") ? "commit 300" : "commit 20");
        } else {
            rows = tell(program, "commit 40");
        }
        QVERIFY(rows > 0);
        if (s.owner == QLatin1String("killed")) {
            ::kill(pid_t(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(30000));
        }
        // What a power cut can leave of the -shm file the program had mapped.
        if (s.shm == QLatin1String("zeroed") || !saved.isEmpty()) {
            QFile f(shmFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray over = saved.isEmpty() ? QByteArray(int(f.size()), '\0') : saved;
            QCOMPARE(f.write(over), qint64(over.size()));
        } else if (s.shm == QLatin1String("removed")) {
            QVERIFY(QFile::remove(shmFile));
        } else if (s.shm == QLatin1String("unreadable")) {
            QCOMPARE(::chmod(QFile::encodeName(shmFile).constData(), 0600), 0);
        }
    }
    if (s.hotJournal) {
        // A write that spills its pages into the file, then a kill.
        const pid_t writer = ::fork();
        if (writer == 0) {
            Database db;
            const QString big = QString(4000, QLatin1Char('w'));
            bool written
                = db.open(file, testing::kTestKey) && db.execute(QStringLiteral("PRAGMA cache_size=1")) && db.begin();
            for (int i = 0; i < 200 && written; ++i)
                written = db.execute(QStringLiteral("insert into Notes (n) values (?)"), {big});
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(writer, &status, 0), writer);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo(file + QStringLiteral("-journal")).size() > 0);
    }
    if (!s.fifo.isEmpty()) {
        const QByteArray fifo = QFile::encodeName(file + s.fifo);
        QVERIFY(QFile::remove(file + s.fifo) || s.fifo == QLatin1String("-journal"));
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    }
    if (!s.folderAt.isEmpty()) {
        QVERIFY(QFile::remove(file + s.folderAt));
        QVERIFY(QDir().mkdir(file + s.folderAt));
    }
    // The killed program's commits went with its log: the file holds none.
    if (s.fifo == QLatin1String("-wal") || s.folderAt == QLatin1String("-wal"))
        rows = 0;
    std::optional<BindMount> bound;
    if (!s.lock.isEmpty()) {
        QString locked = s.lock == QLatin1String("-shm") ? file + QStringLiteral("-shm") : file;
        if (s.lockWhere == QLatin1String("through a bind mount")) {
            const QString at = QDir(other).filePath(QStringLiteral("bound"));
            QVERIFY(QDir(other).mkdir(QStringLiteral("bound")));
            bound.emplace(dir, at);
            QVERIFY2(bound->mounted(), "the exam folder is not bound elsewhere");
            locked = QDir(at).filePath(QFileInfo(locked).fileName());
        } else if (!s.lockWhere.isEmpty()) {
            locked = fileOfTheSameInode(locked, other);
            QVERIFY2(!locked.isEmpty(), "no file of that inode number on the other file system");
        }
        if (s.lock == QLatin1String("database")) {
            // A database of its own there, which a program keeps open.
            QFile made(locked);
            QVERIFY(made.open(QIODevice::WriteOnly));
            QVERIFY(made.write(bytesOf(file)) > 0);
            made.close();
            locker.start(child(), {QStringLiteral("own"), locked});
            QVERIFY(tell(locker, {}) >= 0);
        } else {
            locker.start(child(),
                {QStringLiteral("lock"), locked,
                    s.lock == QLatin1String("-shm") ? QStringLiteral("index") : QStringLiteral("database")});
            QVERIFY(locker.waitForReadyRead(-1));
            QCOMPARE(locker.readLine(), QByteArray("locked\n"));
        }
    }
    const auto owners = [&file] {
        return QList<QByteArray>{bytesOf(file), bytesOf(file + QStringLiteral("-wal")),
            bytesOf(file + QStringLiteral("-shm")), bytesOf(file + QStringLiteral("-journal"))};
    };
    const QList<QByteArray> before = owners();
    QString given = file;
    if (s.link) {
        given = QDir(other).filePath(QStringLiteral("link.cfg"));
        QVERIFY(QFile::link(file, given));
    }

    const QString shown = runAsNobody({QStringLiteral("open"), given}, tmpdir, workingFolder);
    const bool open = s.opened == QLatin1String("Writable") || s.opened == QLatin1String("ReadOnly");
    QCOMPARE(shown, open ? s.opened + QStringLiteral(" %1").arg(rows) : s.opened);

    const QString target = QDir(desk.path()).filePath(QStringLiteral("exam.cfg"));
    QString result;
    {
        // The -wal's time changed as it is opened: not a byte of it.
        std::atomic<int> changes = 0;
        const QByteArray wal = QFile::encodeName(file + QStringLiteral("-wal"));
        // The first room made in the folder away taken as a sweep of another
        // copy of this account would take a room nobody holds yet, and a
        // folder made at its name, as another copy could by chance.
        std::atomic<int> taken = 0;
        QString madeAtItsName;
        QSet<QString> rooms; // the rooms opened in the folder away
        // Rooms made in the working folder.
        std::atomic<int> astray = 0;
        std::optional<AtEveryOpen> meanwhile;
        std::list<AtEveryOpen> inWorkingFolder;
        std::atomic<int> cameOrWent = 0;
        const QString journal = file + QStringLiteral("-journal");
        if (s.othersNameComesAndGoes) {
            meanwhile.emplace(file, false, [&](const QString&) {
                ++cameOrWent;
                if (QFile::remove(journal))
                    return;
                QFile f(journal);
                if (f.open(QIODevice::WriteOnly) && f.write("another account's") > 0)
                    ::chown(QFile::encodeName(journal).constData(), nobody()->pw_uid, nobody()->pw_gid);
            });
        } else if (!s.changing.isEmpty()) {
            meanwhile.emplace(file + QStringLiteral("-wal"), false, [&](const QString&) {
                if (s.changing == QLatin1String("first") && changes > 0)
                    return;
                const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++changes, 0}};
                ::utimensat(AT_FDCWD, wal.constData(), times, 0);
            });
        } else if (s.tmpdir == QLatin1String("away")) {
            meanwhile.emplace(tmpdir, true, [&](const QString& opened) {
                if (!QFileInfo(opened).fileName().startsWith(QLatin1String("vlq-snapshot-")))
                    return;
                rooms << opened;
                const QByteArray name = QFile::encodeName(opened);
                if (taken == 0 && ::rmdir(name.constData()) == 0) {
                    ++taken;
                    if (::mkdir(name.constData(), 0700) == 0
                        && ::chown(name.constData(), nobody()->pw_uid, nobody()->pw_gid) == 0)
                        madeAtItsName = opened;
                }
            });
        }
        for (const QString& folder : astrayFolders) {
            inWorkingFolder.emplace_back(folder, true, [&](const QString& opened) {
                if (QFileInfo(opened).fileName().startsWith(QLatin1String("vlq-snapshot-")))
                    ++astray;
            });
        }
        if ((meanwhile && !meanwhile->serving())
            || std::any_of(inWorkingFolder.begin(), inWorkingFolder.end(),
                [](const AtEveryOpen& watch) { return !watch.serving(); }))
            QSKIP("a step at every open needs fanotify, which this process may not use");
        result = s.atOnce > 1 ? runAsNobody({QStringLiteral("copies"), given, target, QString::number(s.atOnce),
                                                QString::number(roundsAtOnce())},
                     tmpdir, workingFolder)
                              : runAsNobody({QStringLiteral("copy"), given, target}, tmpdir, workingFolder);
        meanwhile.reset();
        inWorkingFolder.clear();
        QCOMPARE(int(astray), 0);
        if (s.tmpdir == QLatin1String("away")) {
            QCOMPARE(int(taken), 1);
            // Left as it was made, and the copy's room made beside it.
            QVERIFY2(!madeAtItsName.isEmpty(), "no folder made at the taken room's name");
            QVERIFY(QFileInfo(madeAtItsName).isDir());
            QVERIFY(rooms.size() >= 2);
        }
        // The snapshot's three tries among them, each reading a -wal changed
        // since its look before.
        if (s.changing == QLatin1String("every"))
            QVERIFY(changes >= 3);
        // Under the first read, and none after it.
        if (s.changing == QLatin1String("first"))
            QCOMPARE(int(changes), 1);
        if (s.othersNameComesAndGoes) {
            QVERIFY(cameOrWent > 0);
            QFile::remove(journal);
        }
    }
    QVERIFY2(result.startsWith(s.copied + QLatin1Char(' ')), qPrintable(result));
    if (s.copied == QLatin1String("copied"))
        QCOMPARE(result, QStringLiteral("copied %1").arg(rows));
    else
        QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-copying")));

    // Not a byte of the owner's was written, beside the file either.
    QVERIFY(owners() == before);
}

void TestOtherAccount::linksBesideTheFileReachNothing_data()
{
    QTest::addColumn<QString>("folder"); // who may change it: "every account" or "a group with nobody in it"
    QTest::addColumn<bool>("hardLink"); // the -wal a second name of nobody's own file, else a link to ours
    QTest::addColumn<bool>("atEveryOpen"); // the links placed at every open of the exam file, else in a loop
    QTest::newRow("every account, links placed at every open") << "every account" << false << true;
    QTest::newRow("every account, a hard link placed at every open") << "every account" << true << true;
    QTest::newRow("a group with nobody in it, links placed at every open")
        << "a group with nobody in it" << false << true;
    QTest::newRow("every account, links placed in a loop") << "every account" << false << false;
    QTest::newRow("a group with nobody in it, a hard link placed in a loop")
        << "a group with nobody in it" << true << false;
}

// The exam file is this account's, in a folder another account (nobody) may
// change: there it places links at the names SQLite opens beside the file,
// to a file of this account's, to a name where none is, and a second name
// of its own file, while this account's program opens the file, reads it
// and writes it as the program does. The file is never opened for writing
// there, so nothing the links lead to is written, made or read by that
// account, and the exam file is as it was. At every open the links fall
// between every look before and SQLite's own opens; in the loop, at times
// nobody chooses.
void TestOtherAccount::linksBesideTheFileReachNothing()
{
    if (!nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QFETCH(QString, folder);
    QFETCH(bool, hardLink);
    QFETCH(bool, atEveryOpen);
    QTemporaryDir top, ours, theirs;
    QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("exam")));
    const QString dir = top.filePath(QStringLiteral("exam"));
    const QString file = QDir(dir).filePath(QStringLiteral("exam.cfg"));
    QVERIFY(testing::makeExamDatabase(file));
    {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("create table Notes (n integer)")));
        for (qint64 i = 0; i < 40; ++i)
            QVERIFY(db.execute(QStringLiteral("insert into Notes (n) values (?)"), {i}));
    }
    const QByteArray name = QFile::encodeName(dir);
    if (folder == QLatin1String("every account")) {
        QCOMPARE(::chmod(name.constData(), 0777), 0);
    } else {
        QCOMPARE(::chown(name.constData(), 0, nobody()->pw_gid), 0);
        QCOMPARE(::chmod(name.constData(), 0770), 0);
    }
    // Ours: notes the link leads to, and a name where none is; theirs: a
    // file of nobody's own, which would get the log.
    const QString notes = ours.filePath(QStringLiteral("notes.txt"));
    const QString nowhere = ours.filePath(QStringLiteral("made"));
    const QString trap = QDir(theirs.path()).filePath(QStringLiteral("trap"));
    const QByteArray text = "the candidate's notes\n";
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        QFile t(trap);
        QVERIFY(t.open(QIODevice::WriteOnly));
    }
    for (const QString& path : {theirs.path(), trap})
        QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(theirs.path()).constData(), 0755), 0);
    const QByteArray exam = QFile::encodeName(file);
    LinksBeside links(
        {{exam + "-wal", QFile::encodeName(hardLink ? trap : notes), hardLink},
            {exam + "-journal", QFile::encodeName(nowhere), false}, {exam + "-shm", QFile::encodeName(nowhere), false}},
        nobody()->pw_uid, nobody()->pw_gid);
    QVERIFY(links.running());
    const QByteArray before = bytesOf(file);

    QStringList opened;
    if (atEveryOpen) {
        for (int run = 0; run < 3; ++run) {
            std::atomic<int> placed = 0;
            {
                const AtEveryOpen meanwhile(file, false, [&](const QString&) { placed += links.place() ? 1 : 0; });
                if (!meanwhile.serving())
                    QSKIP("a step at every open needs fanotify, which this process may not use");
                opened << runHere({QStringLiteral("rounds"), file, QStringLiteral("1")});
            }
            QVERIFY(placed > 0);
            QVERIFY(links.remove());
        }
    } else {
        QVERIFY(links.startLoop());
        opened = runHere({QStringLiteral("rounds"), file, QStringLiteral("100")});
        const long placings = links.stopLoop();
        QVERIFY(placings > 0);
        QVERIFY(links.remove());
        qInfo("%ld placings while the program opened the file 100 times", placings);
    }
    // Read where it could be, never written: another account may place
    // names there.
    QCOMPARE(opened.size(), atEveryOpen ? 3 : 100);
    // (A read cut short by a link placed meanwhile shows -1 rows.) Never
    // damaged: the links are none of the file's.
    for (const QString& outcome : std::as_const(opened))
        QVERIFY2(outcome.startsWith(QLatin1String("ReadOnly ")) || outcome == QLatin1String("Snapshot"),
            qPrintable(opened.join(u'|')));
    // Nothing the links led to written, emptied or made; the exam file as
    // it was, and nothing left beside it.
    QCOMPARE(bytesOf(notes), text);
    QCOMPARE(bytesOf(trap), QByteArray());
    QVERIFY(!QFileInfo::exists(nowhere));
    QVERIFY(bytesOf(file) == before);
    for (const char* suffix : {"-wal", "-journal", "-shm"})
        QVERIFY2(
            !QFileInfo::exists(file + QLatin1String(suffix)) && !QFileInfo(file + QLatin1String(suffix)).isSymLink(),
            suffix);
}

// A sound exam file of this account's in a folder another account (nobody)
// may change, while that account places names where SQLite keeps a log, its
// index and a journal beside it (links, plain files, FIFOs, folders) and
// removes them, again and again, at times it chooses: each open of the file
// is read where it lies or from a snapshot, never damaged, and each look
// reads it whole, never waiting on a name. The rows above place each name
// at each moment of the read; this is the other account at work.
void TestOtherAccount::namesAnotherAccountPlacesAreNoDamage()
{
    if (!nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QTemporaryDir top;
    QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("exam")));
    const QString dir = top.filePath(QStringLiteral("exam"));
    const QString file = QDir(dir).filePath(QStringLiteral("exam.cfg"));
    QVERIFY(testing::makeExamDatabase(file));
    {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("create table Notes (n integer)")));
        for (qint64 i = 0; i < 40; ++i)
            QVERIFY(db.execute(QStringLiteral("insert into Notes (n) values (?)"), {i}));
    }
    QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    const QString notes = top.filePath(QStringLiteral("notes.txt"));
    const QByteArray text = "the candidate's notes\n";
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    const QByteArray before = bytesOf(file);
    const QByteArray exam = QFile::encodeName(file);
    NamesComeAndGo names({exam + "-wal", exam + "-shm", exam + "-journal"}, QFile::encodeName(notes), nobody()->pw_uid,
        nobody()->pw_gid);
    if (!names.running())
        QSKIP("no process of another account could be started");
    // Once it is at work.
    while (names.rounds() == 0) {
        if (!names.alive())
            QSKIP("the process of another account ended before it began");
        QThread::yieldCurrentThread();
    }

    constexpr int kOpens = 2000;
    int snapshots = 0;
    for (int i = 0; i < kOpens; ++i) {
        Database db;
        const Access access = openAsAllowed(db, file, testing::kTestKey);
        QVERIFY2(access == Access::ReadOnly || access == Access::Snapshot, qPrintable(db.lastError()));
        snapshots += access == Access::Snapshot ? 1 : 0;
        if (i % 10 != 0)
            continue;
        DatabaseReader reader;
        const DatabaseReader::Outcome read = reader.open(file, testing::kTestKey);
        QVERIFY2(read == DatabaseReader::Outcome::Read, qPrintable(reader.error()));
        RecordSet rs;
        QVERIFY2(reader.db().select(QStringLiteral("select count(*) as n from Notes"), &rs),
            qPrintable(reader.db().lastError()));
        QCOMPARE(rs.integer(QStringLiteral("n")), qint64(40));
    }
    const long rounds = names.rounds();
    qInfo(
        "%ld rounds of names while the file was opened %d times (%d read from a snapshot)", rounds, kOpens, snapshots);
    QVERIFY(rounds > 1);
    QCOMPARE(bytesOf(notes), text);
    QVERIFY(bytesOf(file) == before);
}

void TestOtherAccount::noRoomForASnapshot_data()
{
    // TMPDIR: "unset", a "read-only" folder, or a "full" one (a file system
    // too small for the snapshot).
    QTest::addColumn<QString>("tmpdir");
    QTest::addColumn<QString>("why"); // what the look and the copy say after their outcome
    QTest::newRow("TMPDIR unset, /tmp read-only")
        << "unset"
        << "no private folder for a snapshot of the database: Read-only file system";
    QTest::newRow("TMPDIR a read-only folder, /tmp read-only")
        << "read-only"
        << "no private folder for a snapshot of the database: Read-only file system";
    QTest::newRow("TMPDIR a full folder, /tmp read-only")
        << "full"
        << "no room for a snapshot of the database: No space left on device";
}

// Another account's file is read only from a snapshot (its owner was killed
// with commits in its log); where no room for one can be had, in the
// temporary folder nor in /tmp, a look and a copy say so, apart from a file
// this account may not read now. The reading account runs in a mount
// namespace of its own, where those folders are read-only or full.
void TestOtherAccount::noRoomForASnapshot()
{
    if (!nobody())
        QSKIP("another account needs the tests run as root, with a user nobody");
    QFETCH(QString, tmpdir);
    QFETCH(QString, why);
    QTemporaryDir top, desk, room;
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("exam")));
    const QString file = top.filePath(QStringLiteral("exam/exam.cfg"));
    QVERIFY(testing::makeExamDatabase(file));
    {
        Database db;
        QVERIFY(db.open(file, testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("create table Notes (n integer)")));
    }
    for (const QString& folder : {top.path(), top.filePath(QStringLiteral("exam"))})
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    QCOMPARE(::chown(QFile::encodeName(desk.path()).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(room.path()).constData(), 01777), 0);
    QProcess owner;
    const auto ended = qScopeGuard([&owner] {
        if (owner.state() != QProcess::NotRunning)
            ::kill(pid_t(owner.processId()), SIGKILL);
        owner.waitForFinished(30000);
    });
    owner.start(child(), {QStringLiteral("own"), file});
    QCOMPARE(tell(owner, {}), qint64(0));
    QCOMPARE(tell(owner, "commit 40"), qint64(40));
    ::kill(pid_t(owner.processId()), SIGKILL);
    QVERIFY(owner.waitForFinished(30000));
    QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
    QCOMPARE(runAsNobody({QStringLiteral("read"), file}), QStringLiteral("Read 40"));

    // Made read-only in the namespace: /tmp and the room named; the full one
    // a file system of 16 KiB there.
    const QByteArray roomPath = QFile::encodeName(room.path());
    const bool full = tmpdir == QLatin1String("full");
    const uid_t uid = nobody()->pw_uid;
    const gid_t gid = nobody()->pw_gid;
    const auto inANamespace = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TMPDIR"));
        if (tmpdir != QLatin1String("unset"))
            env.insert(QStringLiteral("TMPDIR"), room.path());
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([roomPath, full, uid, gid] {
            const auto readOnly = [](const char* folder) {
                return ::mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) == 0
                    && ::mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            };
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || !readOnly("/tmp")
                || !(full ? ::mount("tmpfs", roomPath.constData(), "tmpfs", 0, "size=16k,mode=1777") == 0
                          : readOnly(roomPath.constData())))
                ::_exit(96);
            otheraccount::become(uid, gid);
        });
        p.start(child(), args);
        if (!p.waitForFinished(-1))
            return QStringLiteral("<did not end>");
        if (p.exitCode() == 96)
            return QStringLiteral("<no namespace>");
        const QByteArray out = p.readAllStandardOutput();
        return QString::fromUtf8(out.left(out.indexOf('\n')) + p.readAllStandardError());
    };
    const QString read = inANamespace({QStringLiteral("read"), file});
    if (read == QLatin1String("<no namespace>"))
        QSKIP("a mount namespace of its own needs root, and a system that allows one");
    QCOMPARE(read, QStringLiteral("NoRoom ") + why);
    const QString target = QDir(desk.path()).filePath(QStringLiteral("exam.cfg"));
    QCOMPARE(inANamespace({QStringLiteral("copy"), file, target}), QStringLiteral("noroom ") + why);
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(TestOtherAccount)
#include "tst_otheraccount.moc"
