#pragma once
// The database-location dialog's work: when the database cannot be written
// where it ships, the candidate picks the desktop or the documents folder and
// the run goes on in a copy there.

#include <QString>

namespace DBLocation {

enum class Target { Desktop, Documents };

// What one showing of the dialog offers.
enum class Offer {
    // The file in use cannot be written: either folder, where Continue
    // copies it unless a usable copy lies there already.
    AnyFolder,
    // The file in use does not read, so nothing can be copied from it: only
    // the folders holding an exam database of this account's (a copy an
    // earlier run made), and Continue only opens that copy.
    EarlierCopyOnly,
};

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
// ends. With EarlierCopyOnly nothing is copied.
bool useTarget(Target target, Offer offer = Offer::AnyFolder);

// Whether Continue may choose the folder.
bool offered(Target target, Offer offer);
// The exam file's place in the folder; empty where the folder is unknown.
QString copyPath(Target target);
// Whether the folder holds an exam database this account owns that is
// neither the exam file in use nor the installed one (a link on the Desktop
// to either is no copy).
bool holdsOwnCopy(Target target);

// An exam file of another account's holds that candidate's exam, not ours:
// a copy of it holds none. One that cannot be looked at counts as another's.
bool ownedByAnother(const QString& path);

// True when the file opens with the key and holds every table of the exam
// (our own working tables aside: an earlier build made fewer of them, and
// they are added when the file is opened).
bool isExamDatabase(const QString& path);

} // namespace DBLocation
