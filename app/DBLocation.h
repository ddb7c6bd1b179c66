#pragma once
// The database-location dialog's work: when the database cannot be written
// where it ships, the candidate picks the desktop or the documents folder and
// the run goes on in a copy there.

#include <QString>

namespace DBLocation {

enum class Target { Desktop, Documents };

inline const QString kCopyFailedMessage
    = QStringLiteral("The database connection is not possible, the exam software will be closed.");

// "Continue": copies the database in use (App.cnnStr) into the target folder
// unless a usable copy is there already, and makes that copy the database of
// the run, under the copy's lock. A copy of a file another account owns
// holds the question bank and no exam: that candidate's exam is theirs. On
// failure shows the message, ends the program (as the message says) and
// answers false; App.cnnStr is then unchanged. A database another program
// holds is reported as in use instead, and the program goes on; a copy
// another running program uses is left alone, and the program says so and
// ends.
bool useTarget(Target target);

// Where the exam file in use does not read, nothing can be copied from it:
// the dialog then offers only the folders holding an exam database of this
// account's (a copy an earlier run made), and Continue only opens that copy.
// Set by whoever shows the dialog, for that showing.
void setEarlierCopyOnly(bool only);
// Whether Continue may choose the folder.
bool offered(Target target);
// Whether the folder holds an exam database this account owns.
bool holdsOwnCopy(Target target);

// True when the file opens with the key and holds every table of the exam
// (our own working tables aside: an earlier build made fewer of them, and
// they are added when the file is opened).
bool isExamDatabase(const QString& path);

} // namespace DBLocation
