#include "app/ExamConnection.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace ExamConnection {

namespace {
QString chosenCopy;
bool lockedOut = false;
} // namespace

void useChosenCopy(const QString& path) { chosenCopy = path; }
bool hasChosenCopy() { return !chosenCopy.isEmpty(); }
void forgetChosenCopy()
{
    chosenCopy.clear();
    lockedOut = false;
}
bool inUse() { return lockedOut; }
namespace {
const platform::ResetRegistration registration(&forgetChosenCopy);
}

bool Connect_To_DB()
{
    const QString resources = platform::desktop().resourceFolder();
    if (chosenCopy.isEmpty()) {
        App.cnnStr = QDir(resources).filePath(App.DBname);
        App.ktDirectory = QDir::toNativeSeparators(resources);
    } else {
        // Results go beside the database in use, not into the folder that
        // could not be written.
        App.cnnStr = chosenCopy;
        App.ktDirectory = QDir::toNativeSeparators(QFileInfo(chosenCopy).absolutePath());
    }
    Connect_To_DB2();
    return true;
}

namespace {

enum class Opened { ReadWrite, ReadOnly, NotHere, Busy, Damaged };

// A damaged page passes the probe and would show only when its table is read
// mid-exam; the quick check reads them all now.
Opened checked(platform::Database& db, Opened opened)
{
    if (db.quickCheck())
        return opened;
    return db.busy() ? Opened::Busy : Opened::Damaged;
}

// A file this account may only read (another account's install, its log's
// files beside it that account's) is no damaged file: it is read as it is,
// or, where its log cannot be read in place, left closed. Either way the
// system check's first write then offers the candidate a copy of their own,
// as for a read-only folder.
Opened openExamFile(platform::Database& db)
{
    const QByteArray& key = platform::settings().databaseKey;
    if (db.open(App.cnnStr, key))
        return checked(db, Opened::ReadWrite);
    if (db.busy())
        return Opened::Busy;
    if (db.openReadOnly(App.cnnStr, key))
        return checked(db, Opened::ReadOnly);
    if (db.busy())
        return Opened::Busy;
    return db.logNotReadableHere() ? Opened::NotHere : Opened::Damaged;
}

} // namespace

bool Connect_To_DB2()
{
    App.db_Q = std::make_shared<platform::Database>();
    lockedOut = false;
    if (!QFileInfo::exists(App.cnnStr)) {
        platform::MsgBox(kNotFoundMessage);
        platform::desktop().requestQuit(0);
        return true;
    }
    switch (openExamFile(*App.db_Q)) {
    case Opened::ReadWrite:
        break;
    case Opened::ReadOnly:
    case Opened::NotHere: // left closed by the failed open
        return true;
    case Opened::Busy:
        // A healthy file another program holds: nothing is wrong with it.
        App.db_Q->close();
        reportInUse();
        return true;
    case Opened::Damaged:
        App.db_Q->close();
        platform::MsgBox(kNotOpenedMessage);
        platform::desktop().requestQuit(0);
        return true;
    }
    if (!App.db_Q->useWriteAheadLog() && App.db_Q->busy()) {
        // Keeps a recording to one disk sync. Where the log cannot be made
        // (a read-only folder) the connection goes on as it is, and the
        // system check's first write finds the folder read-only; a file
        // another program holds is in use, not read-only.
        App.db_Q->close();
        reportInUse();
    } else if (!ExamProgress::addMissingTables(*App.db_Q) && App.db_Q->busy()) {
        // An exam file of an earlier build goes on with every answer and time
        // it holds once our working tables are there. Where it cannot be
        // written they stay missing, and the system check's first write
        // offers another place, whose copy gets them when it is opened.
        App.db_Q->close();
        reportInUse();
    }
    return true;
}

void reportInUse()
{
    lockedOut = true;
    platform::MsgBox(kInUseMessage);
}

} // namespace ExamConnection
