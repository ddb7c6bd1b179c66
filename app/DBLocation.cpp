#include "app/DBLocation.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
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
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace DBLocation {

const std::vector<CopyFolder>& copyFolders()
{
    static const std::vector<CopyFolder> folders{
        {QStringLiteral("Desktop"), &platform::Desktop::desktopFolder, {}},
        {QStringLiteral("Documents"), &platform::Desktop::documentsFolder, {}},
    };
    return folders;
}

QString folderOf(Target target)
{
    if (target >= copyFolders().size())
        return {};
    const CopyFolder& folder = copyFolders()[target];
    const QString base = (platform::desktop().*folder.base)();
    return base.isEmpty() || folder.below.isEmpty() ? base : QDir(base).filePath(folder.below);
}

QString copyPath(Target target)
{
    const QString folder = folderOf(target);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(App.DBname);
}

bool ownedByAnother(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(platform::placeOf(path).file).constData(), &st) != 0 || st.st_uid != ::geteuid();
}

namespace {

// Every table of the exam; our own working tables aside: an earlier build
// made fewer of them, and they are added when the file is opened.
bool holdsTheExamTables(platform::Database& db, bool* holds)
{
    QStringList present;
    if (!ExamProgress::tablesIn(db, ExamProgress::Listed::Tables, &present))
        return false;
    *holds = true;
    for (const QStringList* list : {&ExamSchema::examTables(), &ExamSchema::bankTables()})
        for (const QString& t : *list)
            *holds = *holds && present.contains(t, Qt::CaseInsensitive);
    return true;
}

// One file by two names, each where this check found it leads.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa = {};
    struct stat sb = {};
    return !a.isEmpty() && !b.isEmpty() && ::lstat(QFile::encodeName(platform::placeOf(a).file).constData(), &sa) == 0
        && ::lstat(QFile::encodeName(platform::placeOf(b).file).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// The exam file in use or the installed one, by another name (a link): no
// copy of it.
bool isTheExamFile(const QString& path)
{
    return sameFile(path, App.cnnStr) || sameFile(path, ExamConnection::installedFile());
}

enum class Kind { Copy, ExamFile };

// No descriptor of the file is opened outside SQLite: closing one would drop
// the locks a connection of this process holds on it.
Look look(const QString& path, Kind kind)
{
    using Found = Look::Found;
    Look e;
    e.path = path;
    if (path.isEmpty())
        return e;
    // The file the name leads to as this check decided, asked of nothing
    // else: the state kept is that file's, so it is known again at its use.
    const QByteArray name = QFile::encodeName(platform::placeOf(path).file);
    e.state = platform::stateOf(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return e;
        // A folder that cannot be searched may hold a copy, or none.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        e.found = errno == EACCES && ::faccessat(AT_FDCWD, folder.constData(), X_OK, AT_EACCESS) != 0
            ? Found::FolderNotSearchable
            : Found::NotReadNow;
        return e;
    }
    if (kind == Kind::Copy && (st.st_uid != ::geteuid() || !S_ISREG(st.st_mode) || isTheExamFile(path))) {
        e.found = Found::NoCopy;
        return e;
    }
    if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0) {
        e.found = Found::NotReadNow;
        return e;
    }
    // The exam file's own connection checks it whole right after: its look
    // reads how far on it is. A copy is read whole before anything goes on
    // in it.
    platform::DatabaseReader reader;
    switch (reader.open(path, platform::settings().databaseKey,
        kind == Kind::Copy ? platform::Checked::Whole : platform::Checked::OnOpen)) {
    case platform::DatabaseReader::Outcome::Read:
        break;
    case platform::DatabaseReader::Outcome::InUse:
        e.found = Found::InUse;
        return e;
    case platform::DatabaseReader::Outcome::Damaged:
        e.found = Found::Damaged;
        return e;
    case platform::DatabaseReader::Outcome::NotReadable:
        e.found = Found::NotReadNow;
        return e;
    case platform::DatabaseReader::Outcome::NoRoom:
        e.found = Found::NoRoom;
        return e;
    }
    platform::Database& db = reader.db();
    bool exam = false;
    if (!holdsTheExamTables(db, &exam)
        || (exam && !ExamProgress::readSitting(db, &e.progress, &e.standings, &e.sitting))) {
        e.found = db.busy() ? Found::InUse : Found::Damaged;
        return e;
    }
    e.found = exam ? Found::Whole : Found::NoCopy;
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

Look lookAtCopy(const QString& path) { return look(path, Kind::Copy); }

Look lookAtExamFile(const QString& path) { return look(path, Kind::ExamFile); }

Offered lookAround(Offer offer)
{
    Offered offered;
    offered.offer = offer;
    // The state the candidate would go on from, looked at once.
    offered.inUse = offer == Offer::AnyFolder ? lookAtExamFile(App.cnnStr) : Look();
    const Look& inUse = offered.inUse;
    for (Target target = 0; target < copyFolders().size(); ++target)
        offered.looks.push_back(lookAtCopy(target));
    // Where the exam was last and how far, for a copy that is an older state
    // of it: the file in use does not read, so the record is all there is
    // beside the copies.
    const std::optional<ExamRecord::Record> record
        = offer == Offer::EarlierCopyOnly ? ExamRecord::read() : std::nullopt;
    const auto olderState = [&](const Look& there) {
        if (!there.whole())
            return false;
        if (record && there.sitting.sameAs(record->sitting) && there.sitting.behind(record->sitting))
            return true;
        return std::any_of(offered.looks.begin(), offered.looks.end(), [&](const Look& other) {
            return other.whole() && other.sitting.sameAs(there.sitting)
                && there.sitting.progress() < other.sitting.progress();
        });
    };
    for (Target target = 0; target < copyFolders().size(); ++target) {
        const Look& there = offered.looks[target];
        bool choosable = there.whole() && !olderState(there);
        if (offer == Offer::AnyFolder) {
            // The candidate goes on where the copy can be written: in a copy
            // of the file in use made there, or in a copy of their own that
            // is not an older state of the exam in use.
            const bool olderThanInUse = inUse.whole() && there.sitting.sameAs(inUse.sitting)
                && there.sitting.progress() < inUse.sitting.progress();
            choosable = writableHere(folderOf(target))
                && (there.found == Look::Found::Absent || (there.whole() && !olderThanInUse));
        }
        offered.choosable.push_back(choosable);
    }
    // The newest choice is checked: with AnyFolder the first offered, as any
    // is no older state of the exam in use; with EarlierCopyOnly the exam
    // the record names, else the one begun last, then the one further on.
    const auto newer = [&](const ExamProgress::Sitting& s, const ExamProgress::Sitting& best) {
        const bool recorded = record && s.sameAs(record->sitting);
        const bool bestRecorded = record && best.sameAs(record->sitting);
        if (recorded != bestRecorded)
            return recorded;
        return std::tuple(s.firstBegun, s.progress()) > std::tuple(best.firstBegun, best.progress());
    };
    bool picked = false;
    for (Target target = 0; target < offered.choosable.size(); ++target) {
        if (!offered.choosable[target])
            continue;
        if (!picked
            || (offer == Offer::EarlierCopyOnly
                && newer(offered.looks[target].sitting, offered.looks[offered.checked].sitting)))
            offered.checked = target;
        picked = true;
    }
    return offered;
}

QString nothingOfferedText(Offer offer)
{
    if (offer == Offer::EarlierCopyOnly)
        return ExamConnection::kNotOpenedMessage;
    QStringList captions;
    for (const CopyFolder& folder : copyFolders())
        captions << folder.caption;
    return kNoFolderMessage.arg(captions.join(QStringLiteral(", ")), platform::settings().supportEmail);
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

// Not what was looked at: said so, and the run stays on the file it was on,
// under its lock, so the candidate can perform the check again. False where
// another program took that file's lock meanwhile: this one ends.
bool stayAfter(const QString& message, const QString& path)
{
    platform::MsgBox(message.arg(QDir::toNativeSeparators(path)));
    return SingleRun::moveTo(ExamConnection::fileInUse()) || endAsRunning();
}

// The same where Continue goes on nowhere: it answers false either way.
bool notGoneOn(const QString& message, const QString& path)
{
    stayAfter(message, path);
    return false;
}

// The run goes on in the copy from now on.
void goOnInCopy(const QString& copy)
{
    // One left read-only would send the candidate to the location window again.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    App.cnnStr = copy;
    ExamConnection::useChosenCopy(copy);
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

bool useTarget(Target target, const Offered& offered)
{
    // Nothing is copied from a file that does not read; said as the
    // connection said it.
    if (!offered.offers(target))
        return fail(offered.offer == Offer::EarlierCopyOnly ? ExamConnection::kNotOpenedMessage : kCopyFailedMessage);
    const QString folder = folderOf(target);
    if (!QFileInfo(folder).isDir())
        return notGoneOn(kFolderGoneMessage, folder);
    const QString copy = copyPath(target);
    const Look& there = offered.looks[target];
    if (there.whole()) {
        // Under the copy's lock before anything is written to it: a program
        // running on that copy (another instance of this one, moved there
        // before) is left alone.
        if (!SingleRun::moveTo(copy))
            return endAsRunning();
        if (platform::stateOf(copy) != there.state)
            return notGoneOn(kCopyChangedMessage, copy);
        goOnInCopy(copy);
        return true;
    }
    // Nothing lay there when the window was shown.
    struct stat st = {};
    if (::lstat(QFile::encodeName(copy).constData(), &st) == 0)
        return notGoneOn(kCopyChangedMessage, copy);
    if (App.cnnStr.isEmpty())
        return fail();
    if (!SingleRun::moveTo(copy))
        return endAsRunning();
    // The state the window showed the choices for, read from the file this
    // check found, as a copy gone on in is.
    if (platform::stateOf(App.cnnStr) != offered.inUse.state)
        return notGoneOn(kSourceChangedMessage, App.cnnStr);
    // Every committed answer, also those still in the write-ahead log beside
    // the file, never the main file alone; but of another account's file
    // nothing of its exam.
    QString error;
    platform::CopyFailure failure = platform::CopyFailure::None;
    std::function<bool(platform::Database&)> prepare;
    if (ownedByAnother(App.cnnStr))
        prepare = clearExam;
    if (!platform::copyDatabase(App.cnnStr, copy, platform::settings().databaseKey, &error, &failure, prepare)) {
        // Told as the connection tells a file that does not read where it
        // lies.
        if (failure == platform::CopyFailure::Damaged)
            return fail(ExamConnection::kNotOpenedMessage);
        // Nothing is wrong with the file: the room to read it from is
        // missing, and the candidate can make some and try again.
        if (failure == platform::CopyFailure::NoRoom)
            return notGoneOn(kNoRoomMessage, QDir::tempPath());
        if (failure != platform::CopyFailure::InUse)
            return fail();
        // Another program holds the file: nothing is wrong with it, and the
        // candidate can run the check again once it is free, on the file the
        // run stays on, under its lock.
        if (!SingleRun::moveTo(ExamConnection::fileInUse()))
            return endAsRunning();
        ExamConnection::reportInUse();
        return false;
    }
    goOnInCopy(copy);
    return true;
}

GoneOn goOnIn(const Look& copy)
{
    if (!copy.whole()) {
        fail();
        return GoneOn::Ended;
    }
    if (!SingleRun::moveTo(copy.path)) {
        endAsRunning();
        return GoneOn::Ended;
    }
    if (platform::stateOf(copy.path) != copy.state)
        return stayAfter(kCopyChangedMessage, copy.path) ? GoneOn::Changed : GoneOn::Ended;
    goOnInCopy(copy.path);
    return GoneOn::InIt;
}

} // namespace DBLocation
