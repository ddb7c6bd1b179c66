#include "app/ExamConnection.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "platform/DatabaseFile.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ExamConnection {

namespace {
QString chosenCopy;
} // namespace

void useChosenCopy(const QString& path) { chosenCopy = path; }
bool hasChosenCopy() { return !chosenCopy.isEmpty(); }
void forgetChosenCopy() { chosenCopy.clear(); }
namespace {
const platform::ResetRegistration registration(&forgetChosenCopy);
}

QString installedFile() { return QDir(platform::desktop().resourceFolder()).filePath(App.DBname); }

QString fileInUse() { return chosenCopy.isEmpty() ? installedFile() : chosenCopy; }

Opened Connect_To_DB()
{
    App.cnnStr = fileInUse();
    // Results go beside the database in use, not into the folder that could
    // not be written.
    App.ktDirectory = QDir::toNativeSeparators(
        chosenCopy.isEmpty() ? platform::desktop().resourceFolder() : QFileInfo(chosenCopy).absolutePath());
    return Connect_To_DB2();
}

Opened Connect_To_DB2()
{
    App.db_Q = std::make_shared<platform::Database>();
    // Where this check found the name leads, as every use does.
    struct stat st = {};
    if (App.cnnStr.isEmpty() || ::lstat(QFile::encodeName(platform::placeOf(App.cnnStr).file).constData(), &st) != 0) {
        platform::MsgBox(kNotFoundMessage);
        platform::desktop().requestQuit(0);
        return Opened::NotFound;
    }
    // A file this account may only read (another account's install) is no
    // damaged file: it is read where it lies, or, where its log can be read
    // only from a snapshot, left closed. Either way the system check's first
    // write then offers the candidate a copy of their own, as for a
    // read-only folder.
    switch (platform::openAsAllowed(*App.db_Q, App.cnnStr, platform::settings().databaseKey)) {
    case platform::Access::Writable:
        break;
    case platform::Access::ReadOnly:
        return Opened::ReadOnly;
    case platform::Access::Snapshot:
        return Opened::Snapshot;
    case platform::Access::InUse:
        // A healthy file another program holds: nothing is wrong with it.
        reportInUse();
        return Opened::InUse;
    case platform::Access::Damaged:
        platform::MsgBox(kNotOpenedMessage);
        platform::desktop().requestQuit(0);
        return Opened::Damaged;
    }
    const auto inUse = [] {
        App.db_Q->close();
        reportInUse();
        return Opened::InUse;
    };
    // Keeps a recording to one disk sync. Where the log cannot be made (a
    // read-only folder) the connection goes on as it is, and the system
    // check's first write finds the folder read-only; a file another program
    // holds is in use, not read-only.
    if (!App.db_Q->useWriteAheadLog() && App.db_Q->busy())
        return inUse();
    // An exam file of an earlier build goes on with every answer and time it
    // holds once our working tables are there. Where it cannot be written
    // they stay missing, and the system check's first write offers another
    // place, whose copy gets them when it is opened.
    if (!ExamProgress::addMissingTables(*App.db_Q) && App.db_Q->busy())
        return inUse();
    return Opened::Writable;
}

bool isOpen(Opened opened)
{
    return (opened == Opened::Writable || opened == Opened::ReadOnly) && App.db_Q && App.db_Q->isOpen();
}

void reportInUse() { platform::MsgBox(kInUseMessage); }

} // namespace ExamConnection
