#include "schema/testing/ExamTestDatabase.h"

#include "platform/Database.h"
#include "schema/ExamSchema.h"

#include <QFile>

namespace platform::testing {

bool makeExamDatabase(const QString& path, const QByteArray& key, QString* error)
{
    QFile::remove(path);
    Database db;
    const bool ok = db.open(path, key, Database::Mode::CreateIfMissing) && db.executeScript(ExamSchema::createScript());
    if (!ok && error)
        *error = db.lastError();
    return ok;
}

} // namespace platform::testing
