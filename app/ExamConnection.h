#pragma once
// Opening the exam database. The start window's Connect_To_DB and
// Connect_To_DB2 forward here.

#include <QString>

namespace ExamConnection {

inline const QString kNotFoundMessage
    = QStringLiteral("There was an error locating the Exam configuration file. Please contact VLQ.");
inline const QString kNotOpenedMessage
    = QStringLiteral("There was an error with the Exam configuration file. Please contact VLQ.");
inline const QString kInUseMessage
    = QStringLiteral("The exam file is in use by another program. Please close that program, then try again.");

// Points App.cnnStr at the database file and App.ktDirectory at the folder
// where results are written, then connects. Always true; a failure shows its
// message and requests the quit, except a file another program holds locked
// past the busy timeout: that is said, and the candidate can try again.
bool Connect_To_DB();
// A new connection in App.db_Q, opened on App.cnnStr with the key; our
// working tables are added to an exam file made by an earlier build.
bool Connect_To_DB2();
// The last connection did not open because another program held the file.
bool inUse();
// A write refused because another program holds the file: the candidate is
// told the file is in use and can try again; inUse() holds until the next
// connection.
void reportInUse();

// The database-location dialog's choice: every later connection of the run
// opens this copy, and results are written beside it.
void useChosenCopy(const QString& path);
bool hasChosenCopy();
void forgetChosenCopy();

} // namespace ExamConnection
