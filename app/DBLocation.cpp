#include "app/DBLocation.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "platform/Database.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "schema/ExamSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DBLocation {

bool isExamDatabase(const QString& path)
{
    platform::Database db;
    if (!db.open(path, platform::settings().databaseKey))
        return false;
    platform::RecordSet tables;
    if (!db.select(QStringLiteral("select name from sqlite_master where type = 'table'"), &tables))
        return false;
    QStringList present;
    for (tables.moveFirst(); !tables.eof(); tables.moveNext())
        present << tables.text(QStringLiteral("name"));
    for (const QStringList* list : {&ExamSchema::workingTables(), &ExamSchema::bankTables()})
        for (const QString& t : *list)
            if (!present.contains(t, Qt::CaseInsensitive))
                return false;
    return true;
}

namespace {
bool fail()
{
    platform::MsgBox(kCopyFailedMessage);
    platform::desktop().requestQuit(0);
    return false;
}
} // namespace

bool useTarget(Target target)
{
    const QString folder
        = target == Target::Desktop ? platform::desktop().desktopFolder() : platform::desktop().documentsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail();
    const QString copy = QDir(folder).filePath(App.DBname);
    if (QFileInfo::exists(copy)) {
        // A file found there is the candidate's earlier copy only if it is an
        // exam database; anything else is left alone.
        if (!isExamDatabase(copy))
            return fail();
    } else if (App.cnnStr.isEmpty() || !QFile::copy(App.cnnStr, copy)) {
        return fail();
    }
    App.cnnStr = copy;
    ExamConnection::useChosenCopy(copy);
    return true;
}

} // namespace DBLocation
