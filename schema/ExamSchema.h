#pragma once
// The tables of the exam database. The database builder and the tests make
// them all; the program only adds our own working tables (and their later
// columns) to an exam file made by an earlier build.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ExamSchema {

// The question-bank tables, in the order the builder fills them.
const QStringList& bankTables();
// Bank tables that carry the GBonly column.
bool bankHasGBonly(const QString& table);
// The working tables, ExamProgress among them.
const QStringList& workingTables();
// The working tables every exam file has had, ours left out.
const QStringList& examTables();
// True for any table name of the exam database (exact spelling, any case).
bool isKnownTable(const QString& name);

// Our own working tables, beside the exam's: how each is made, and the
// columns added to it since the first build that made it, each with its
// type, for a file made before them.
struct OwnTable {
    QString name;
    QString create; // CREATE TABLE IF NOT EXISTS ...
    QList<QPair<QString, QString>> addedColumns;
};
const QList<OwnTable>& ownTables();

// CREATE TABLE statements for every table.
QString createScript();

} // namespace ExamSchema
