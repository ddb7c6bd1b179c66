#include "app/DBLocation.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "app/SingleRun.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "schema/ExamSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DBLocation {

namespace {
// Every table of the exam; our own working tables aside: an earlier build
// made fewer of them, and they are added when the file is opened.
bool holdsTheExamTables(platform::Database& db)
{
    QStringList present;
    if (!ExamProgress::tablesIn(db, ExamProgress::Listed::Tables, &present))
        return false;
    for (const QStringList* list : {&ExamSchema::examTables(), &ExamSchema::bankTables()})
        for (const QString& t : *list)
            if (!present.contains(t, Qt::CaseInsensitive))
                return false;
    return true;
}
} // namespace

bool isExamDatabase(const QString& path)
{
    platform::Database db;
    return db.open(path, platform::settings().databaseKey) && holdsTheExamTables(db);
}

namespace {
QString folderOf(Target target)
{
    return target == Target::Desktop ? platform::desktop().desktopFolder() : platform::desktop().documentsFolder();
}

// One file by two names, links followed.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa = {};
    struct stat sb = {};
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The exam file in use or the installed one, by another name (a link): no
// copy of it.
bool isTheExamFile(const QString& path)
{
    return sameFile(path, App.cnnStr) || sameFile(path, ExamConnection::installedFile());
}
} // namespace

bool ownedByAnother(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::geteuid();
}

QString copyPath(Target target)
{
    const QString folder = folderOf(target);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(App.DBname);
}

bool holdsOwnCopy(Target target)
{
    const QString copy = copyPath(target);
    return !copy.isEmpty() && QFileInfo::exists(copy) && !ownedByAnother(copy) && !isTheExamFile(copy)
        && isExamDatabase(copy);
}

namespace {

Sitting sittingOf(const ExamProgress::Progress& progress, const std::array<ExamProgress::Standing, 2>& standings)
{
    Sitting sitting;
    sitting.examType = progress.examType;
    for (int part : {2, 1}) {
        const ExamProgress::PartProgress& p = progress.part(part);
        const ExamProgress::Standing standing = standings[std::size_t(part - 1)];
        if (p.begun)
            sitting.firstBegun = p.firstBegun;
        sitting.begun = sitting.begun || p.begun || p.marked || standing == ExamProgress::Standing::Unfinished
            || standing == ExamProgress::Standing::Marked;
        sitting.partsMarked += p.marked ? 1 : 0;
        sitting.timeUsed += p.timeUsed;
    }
    return sitting;
}

enum class Reading { Copy, Installed };

// No descriptor of the file is opened outside SQLite: closing one would drop
// the locks a connection of this process holds on it.
Examined examine(const QString& path, Reading reading)
{
    using Found = Examined::Found;
    Examined e;
    e.path = path;
    if (path.isEmpty())
        return e;
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        // A folder that cannot be looked into may hold a copy.
        e.found = errno == ENOENT || errno == ENOTDIR ? Found::Absent : Found::NotReadNow;
        return e;
    }
    e.device = st.st_dev;
    e.inode = st.st_ino;
    if (reading == Reading::Copy && (st.st_uid != ::geteuid() || !S_ISREG(st.st_mode) || isTheExamFile(path))) {
        e.found = Found::NoCopy;
        return e;
    }
    if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0) {
        e.found = Found::NotReadNow;
        return e;
    }
    const QByteArray key = platform::settings().databaseKey;
    platform::Database db;
    // Beside a file in a folder another account may change nothing is made,
    // not even the log's index.
    const QString own = QFileInfo(path).canonicalFilePath();
    const bool shared = platform::othersMayChangeFolder(QFileInfo(path).absolutePath())
        || platform::othersMayChangeFolder(QFileInfo(own).absolutePath());
    bool opened = !shared && db.openToRead(path, key);
    // The installed file's log may be another account's: read as it lies.
    if (!opened && (shared || (reading == Reading::Installed && !db.busy() && db.logNotReadableHere())))
        opened = db.openReadOnly(path, key);
    const auto failed = [&e, &db] {
        e.found = db.busy() ? Found::InUse : db.logNotReadableHere() ? Found::NotReadNow : Found::NoCopy;
        return e;
    };
    if (!opened || !holdsTheExamTables(db))
        return failed();
    if (!db.quickCheck() || !ExamProgress::read(db, &e.progress) || !ExamProgress::standing(db, 1, &e.standings[0])
        || !ExamProgress::standing(db, 2, &e.standings[1]))
        return failed();
    e.found = Found::Read;
    e.sitting = sittingOf(e.progress, e.standings);
    return e;
}

// A folder where the copy is written in place: this account may write it,
// and no other account may change it.
bool writableHere(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir()
        && ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0
        && !platform::othersMayChangeFolder(folder);
}

} // namespace

Examined examineCopy(Target target) { return examine(copyPath(target), Reading::Copy); }

Examined examineInstalled(const QString& path) { return examine(path, Reading::Installed); }

bool offered(Target target, Offer offer)
{
    if (offer == Offer::EarlierCopyOnly)
        return holdsOwnCopy(target);
    // The candidate goes on where the copy can be written.
    if (!writableHere(folderOf(target)))
        return false;
    const QString copy = copyPath(target);
    struct stat st = {};
    if (::lstat(QFile::encodeName(copy).constData(), &st) != 0)
        return errno == ENOENT; // a copy of the file in use is made there
    // An earlier copy is gone on in as it is: never the file in use, nor an
    // older state of the exam in it.
    if (!holdsOwnCopy(target))
        return false;
    const Examined inUse = examine(App.cnnStr, Reading::Installed);
    const Examined earlier = examineCopy(target);
    return inUse.found != Examined::Found::Read || earlier.found != Examined::Found::Read
        || !earlier.sitting.sameAs(inUse.sitting) || earlier.sitting.progress() >= inUse.sitting.progress();
}

namespace {
// The message says the program will be closed, and it is: no exit question
// that could keep it open without a database to write to.
bool fail(const QString& message = kCopyFailedMessage)
{
    platform::MsgBox(message);
    App.Event_Close();
    programShell().endProgram(0);
    return false;
}

// Another program runs on the file (it said so): this one ends without
// touching it, as at its start.
bool endAsRunning()
{
    programShell().endProgram(1);
    return false;
}

// The copy starts as the file was shipped: the bank, and no exam in it. The
// rows go in one transaction; VACUUM then rewrites the file, since its free
// pages may still hold what the owner's program deleted or replaced (SQLite
// wipes it only where built to), readable with the key every account has.
bool clearExam(platform::Database& copy)
{
    QStringList present;
    if (!ExamProgress::tablesIn(copy, ExamProgress::Listed::Tables, &present))
        return false;
    {
        platform::Transaction clearing(copy);
        if (!clearing.active())
            return false;
        // An earlier build's file lacks some of our tables.
        for (const QString& table : ExamSchema::workingTables())
            if (present.contains(table, Qt::CaseInsensitive)
                && !copy.execute(QStringLiteral("delete from \"%1\"").arg(table)))
                return false;
        if (!clearing.commit())
            return false;
    }
    return copy.execute(QStringLiteral("VACUUM"));
}
} // namespace

bool useTarget(Target target, Offer offer)
{
    const QString folder = folderOf(target);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail();
    // Nothing is copied from a file that does not read; said as the
    // connection said it.
    if (!offered(target, offer))
        return fail(offer == Offer::EarlierCopyOnly ? ExamConnection::kNotOpenedMessage : kCopyFailedMessage);
    const QString copy = QDir(folder).filePath(App.DBname);
    // Only an earlier copy is opened where the file in use does not read:
    // one gone since it was offered is no reason to copy that file.
    const bool earlier = offer == Offer::EarlierCopyOnly || QFileInfo::exists(copy);
    if (earlier) {
        // A file found there is the candidate's earlier copy only if it is an
        // exam database, and not the exam file itself by another name;
        // anything else is left alone. An earlier copy that kept a read-only
        // permission would send the candidate here again.
        if (isTheExamFile(copy) || !isExamDatabase(copy))
            return fail();
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // The copy's lock before anything is written to it: a program running on
    // that copy (another instance of this one, moved there before) is left alone.
    if (!SingleRun::moveTo(copy))
        return endAsRunning();
    if (!earlier) {
        // Every committed answer, also those still in the write-ahead log
        // beside the file, never the main file alone; but of another
        // account's file nothing of its exam.
        QString error;
        platform::CopyFailure failure = platform::CopyFailure::None;
        std::function<bool(platform::Database&)> prepare;
        if (ownedByAnother(App.cnnStr))
            prepare = clearExam;
        if (App.cnnStr.isEmpty()
            || !platform::copyDatabase(App.cnnStr, copy, platform::settings().databaseKey, &error, &failure, prepare)) {
            // Told as the connection tells a file that does not read where
            // it lies.
            if (failure == platform::CopyFailure::Damaged)
                return fail(ExamConnection::kNotOpenedMessage);
            if (failure != platform::CopyFailure::InUse)
                return fail();
            // Another program holds the file: nothing is wrong with it, and
            // the candidate can run the check again once it is free, on the
            // file the run stays on, under its lock.
            if (!SingleRun::moveTo(App.cnnStr))
                return endAsRunning();
            ExamConnection::reportInUse();
            return false;
        }
    }
    App.cnnStr = copy;
    ExamConnection::useChosenCopy(copy);
    return true;
}

bool goOnIn(Target target, const Examined& copy)
{
    const QString path = copyPath(target);
    if (path.isEmpty() || path != copy.path)
        return fail();
    if (!SingleRun::moveTo(path))
        return endAsRunning();
    // Under its lock, still the file that was read.
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_dev != copy.device || st.st_ino != copy.inode)
        return fail();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    App.cnnStr = path;
    ExamConnection::useChosenCopy(path);
    return true;
}

} // namespace DBLocation
