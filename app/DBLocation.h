#pragma once
// The candidate's own copies of the exam file, and the database-location
// window's work: when the exam file cannot be written where it ships, the
// candidate picks a folder of their own and the run goes on in a copy there.

#include "app/ExamProgress.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace DBLocation {

// The folders a candidate's own copy of the exam file may lie in. Every
// look for a copy walks this list, the location window shows a choice for
// each, and of two copies equally far on, the one whose folder comes first
// here is gone on in.
struct CopyFolder {
    QString caption; // in the location window
    QString (platform::Desktop::*base)() const;
    QString below; // a folder inside base's, or empty for base's itself
};
const std::vector<CopyFolder>& copyFolders();

// A folder of that list, by its place in it.
using Target = std::size_t;
inline constexpr Target kDesktop = 0;
inline constexpr Target kDocuments = 1;

// What one showing of the window offers.
enum class Offer {
    // The file in use cannot be written: each folder where the candidate can
    // go on in its state, where Continue copies it unless a copy of the
    // candidate's lies there already (never the file in use itself, nor an
    // older state of its exam).
    AnyFolder,
    // The file in use does not read, so nothing can be copied from it: only
    // the folders holding an exam database of this account's (a copy an
    // earlier run made), and Continue only opens that copy.
    EarlierCopyOnly,
};

inline const QString kCopyFailedMessage
    = QStringLiteral("The database connection is not possible, the exam software will be closed.");
// %1: the copy.
inline const QString kCopyChangedMessage = QStringLiteral(
    "Your copy of the exam at %1 changed while it was being read. Please perform the system check again.");
// %1: the exam file the run is on, which Continue would copy.
inline const QString kSourceChangedMessage = QStringLiteral(
    "The exam file at %1 changed since the folders were offered, so it was not copied. Please perform the system "
    "check again.");
// %1: the temporary folder.
inline const QString kNoRoomMessage = QStringLiteral(
    "The exam file can only be read through a private copy in the temporary folder %1, which has no room for it "
    "now (it is full or cannot be written). Please make room there, then perform the system check again.");
// %1: the folder chosen.
inline const QString kFolderGoneMessage
    = QStringLiteral("The folder %1 is not there now. Please perform the system check again.");
// Shown in the window above the choices where the exam file does not read
// and the candidate's own copies are offered.
inline const QString kEarlierCopyText
    = QStringLiteral("The exam file cannot be read. Your own copy of the exam, made when the exam file could not be "
                     "written, is offered here: please choose it to go on with your exam.");
// Shown in the window in place of the choices where it has none to offer.
// %1: the folders' captions, %2: the support address.
inline const QString kNoFolderMessage
    = QStringLiteral("The exam cannot be written where it is installed, and no folder offered here (%1) can hold "
                     "your copy of it now. Please contact VLQ at %2.");

// The folder, or where it is not known (or not in the list) empty.
QString folderOf(Target target);
// The exam file's place in the folder; empty where the folder is unknown.
QString copyPath(Target target);

// An exam file of another account's holds that candidate's exam, not ours:
// a copy of it holds none. One that cannot be looked at counts as another's.
bool ownedByAnother(const QString& path);

// One look at a file before the run goes on in it. It is read with the key
// as this account may read it, writing nothing in it or beside it: where
// it lies for reading only, or, where its log needs an index made afresh,
// from a private snapshot; then checked whole.
struct Look {
    enum class Found {
        Absent, // nothing at that name, or no folder to look in
        FolderNotSearchable, // the folder cannot be searched: a copy may lie there
        // Another account's file, no plain file, the exam file itself by
        // another name (a link), or a database that holds no exam.
        NoCopy,
        NotReadNow, // this account cannot read it now (its mode, its log)
        InUse, // another program holds it past the busy timeout
        Damaged, // it does not read with the key, or fails the quick check
        // It can be read only from a private snapshot, and the temporary
        // folder has no room for one (full, or not writable).
        NoRoom,
        Whole,
    };
    Found found = Found::Absent;
    QString path;
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    ExamProgress::Sitting sitting;
    // The file and its log as read, to know them again when they are used.
    QByteArray state;

    // The one way to tell an own copy lies there: an exam of this account's
    // that reads whole.
    bool whole() const { return found == Found::Whole; }
};
// A file at path that would be the candidate's own copy: this account's
// plain file, neither the installed exam file nor the one in use.
Look lookAtCopy(const QString& path);
inline Look lookAtCopy(Target target) { return lookAtCopy(copyPath(target)); }
// The installed exam file or the one in use, whoever's it is.
Look lookAtExamFile(const QString& path);

// What one showing of the window offers, looked at once as it is shown and
// kept with it; Continue then asks only that a copy chosen is still the
// file looked at.
struct Offered {
    Offer offer = Offer::AnyFolder;
    Look inUse; // with AnyFolder, at the file in use: the state a copy made of it holds
    std::vector<Look> looks; // at the exam file's name in each folder of the list
    std::vector<bool> choosable;
    // The choice checked as the window shows: with EarlierCopyOnly the
    // newest copy offered (the record's exam, else the sitting begun last;
    // then further on), else the first offered.
    Target checked = 0;
    bool offers(Target target) const { return target < choosable.size() && choosable[target]; }
    bool offersAny() const { return std::find(choosable.begin(), choosable.end(), true) != choosable.end(); }
};
// What the window says where it offers no folder: with AnyFolder, that no
// folder can hold the candidate's copy, with the support address.
QString nothingOfferedText(Offer offer);
// With AnyFolder a folder is offered where this account may write it and
// no other account may change it, holding either no file at the exam file's
// name or a copy of the candidate's that is not an older state of the exam
// in use; with EarlierCopyOnly, where a copy of the candidate's lies that
// is no older state: no other copy, nor the record, holds its sitting
// further on.
Offered lookAround(Offer offer);

// "Continue": goes on in the copy the showing found in the folder, or
// copies the file in use (App.cnnStr) there, under the copy's lock, where
// that file is still in the state the showing looked at (else said so, and
// nothing is copied). A folder gone since the showing is said so, and the
// run stays where it was. A copy
// of a file another account owns holds the question bank and no exam: that
// candidate's exam is theirs. A copy that changed since it was looked at,
// or a file that came where none lay, is not gone on in: said so, and the
// candidate can perform the system check again. On failure shows the
// message, ends the program (as the message says) and answers false;
// App.cnnStr is then unchanged. A database another program holds is
// reported as in use instead, and the program goes on; a copy another
// running program uses is left alone, and the program says so and ends.
bool useTarget(Target target, const Offered& offered);
// The same after a look of its own (tests, and callers that show nothing).
inline bool useTarget(Target target, Offer offer = Offer::AnyFolder) { return useTarget(target, lookAround(offer)); }

enum class GoneOn {
    InIt,
    Changed, // the copy changed since it was looked at: said so
    Ended, // another program runs on it, or it cannot be used: said so, the program ended
};
// Goes on in a copy looked at this start, as Continue opens an earlier copy:
// under its lock, while it is still the file that was read.
GoneOn goOnIn(const Look& copy);

} // namespace DBLocation
