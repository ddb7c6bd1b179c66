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

// What a connection came to; App.db_Q is open for the first two only.
enum class Opened {
    // Opened for reading and writing, the log switched on and our working
    // tables added unless something other than another program's lock
    // stopped them (a read-only folder, which the system check's first write
    // finds).
    Writable,
    // This account may only read the file (another account's install): the
    // system check's first write offers the location window.
    ReadOnly,
    // Left closed, nothing said: this account may read the file only from a
    // private snapshot of it and its log, which the location window's copy
    // makes, so the system check's first write offers that window.
    Snapshot,
    // Another program holds the file: said, and the candidate can try again.
    InUse,
    // Said, and the quit requested: the file is not there, or does not read
    // (another key, damage).
    NotFound,
    Damaged,
};

// The exam file where the program is installed, in the resource folder.
QString installedFile();
// The exam file the run is on: the copy chosen, or else the installed one.
QString fileInUse();
// Points App.cnnStr at the database file and App.ktDirectory at the folder
// where results are written, then connects.
[[nodiscard]] Opened Connect_To_DB();
// A new connection in App.db_Q, opened on App.cnnStr with the key; our
// working tables are added to an exam file made by an earlier build.
[[nodiscard]] Opened Connect_To_DB2();
// Whether App.db_Q is open after the outcome: after Writable and ReadOnly,
// unless the file, opened again when its log could not be switched on, did
// not open.
[[nodiscard]] bool isOpen(Opened opened);
// A write refused because another program holds the file: the candidate is
// told the file is in use and can try again.
void reportInUse();

// The database-location dialog's choice: every later connection of the run
// opens this copy, and results are written beside it.
void useChosenCopy(const QString& path);
bool hasChosenCopy();
void forgetChosenCopy();

} // namespace ExamConnection
