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

#include <sys/stat.h>
#include <unistd.h>

namespace DBLocation {

bool isExamDatabase(const QString& path)
{
    platform::Database db;
    QStringList present;
    if (!db.open(path, platform::settings().databaseKey)
        || !ExamProgress::tablesIn(db, ExamProgress::Listed::Tables, &present))
        return false;
    for (const QStringList* list : {&ExamSchema::examTables(), &ExamSchema::bankTables()})
        for (const QString& t : *list)
            if (!present.contains(t, Qt::CaseInsensitive))
                return false;
    return true;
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

bool offered(Target target, Offer offer) { return offer == Offer::AnyFolder || holdsOwnCopy(target); }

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
        return fail(ExamConnection::kNotOpenedMessage);
    const QString copy = QDir(folder).filePath(App.DBname);
    const bool earlier = QFileInfo::exists(copy);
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

} // namespace DBLocation
