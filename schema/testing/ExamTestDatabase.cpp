/*
 * Test helpers for the exam database: one builds an empty encrypted database from the full schema
 * script, the other overwrites one page in the middle of an existing file.
 */
#include "schema/testing/ExamTestDatabase.h"

#include "platform/Database.h"
#include "schema/ExamSchema.h"

#include <QFile>

namespace platform::testing {

bool makeExamDatabase(const QString& path, const QByteArray& key, QString* error)
{
    // Any previous file is removed so the schema script starts from an empty database.
    QFile::remove(path);
    Database db;
    // The script runs only if the open succeeded; either failure leaves its reason in lastError.
    const bool ok = db.open(path, key, Database::Mode::CreateIfMissing) && db.executeScript(ExamSchema::createScript());
    if (!ok && error)
        *error = db.lastError();
    return ok;
}

bool damageAMiddlePage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Counts whole 1024-byte pages; needing at least four keeps the chosen page past the first,
    // e.g. 10 pages overwrite the bytes from offset 5120.
    const qint64 pages = f.size() / 1024;
    return pages >= 4 && f.seek(pages / 2 * 1024) && f.write(QByteArray(1024, '\x5a')) == 1024;
}

} // namespace platform::testing
