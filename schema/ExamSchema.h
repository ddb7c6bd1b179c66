#pragma once
// The tables of the exam database. The program never creates them; the
// database builder and the tests do.

#include <QString>
#include <QStringList>

namespace ExamSchema {

// The question-bank tables, in the order the builder fills them.
const QStringList& bankTables();
// Bank tables that carry the GBonly column.
bool bankHasGBonly(const QString& table);
// The working tables, ExamProgress among them.
const QStringList& workingTables();
// True for any table name of the exam database (exact spelling, any case).
bool isKnownTable(const QString& name);

// CREATE TABLE statements for every table.
QString createScript();

} // namespace ExamSchema
