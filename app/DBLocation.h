#pragma once
// The database-location dialog's work: when the database cannot be written
// where it ships, the candidate picks the desktop or the documents folder and
// the run goes on in a copy there.

#include "app/ExamProgress.h"

#include <QString>

#include <array>
#include <sys/types.h>
#include <tuple>

namespace DBLocation {

enum class Target { Desktop, Documents };

// What one showing of the dialog offers.
enum class Offer {
    // The file in use cannot be written: each folder where the candidate can
    // go on in its state, where Continue copies it unless a usable copy lies
    // there already (never the file in use itself, nor an older state of
    // its exam).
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

// Whether Continue may choose the folder. With AnyFolder: a folder this
// account may write and no other account may change, holding either no file
// at the exam file's name or an earlier copy of the candidate's that is
// neither the file in use nor an older state of the exam in it.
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

// The exam a file holds, as far as choosing the file to go on in needs.
struct Sitting {
    QString examType;
    qint64 firstBegun = 0; // of its first part begun: names the sitting
    bool begun = false; // a part begun, answered or marked
    int partsMarked = 0;
    double timeUsed = 0; // both parts'
    // How far on the sitting is: a part marked, then time used, which every
    // answer's commit and every keep of the clock moves on (and a later run
    // by the time it was closed), so two files tie only where neither
    // changed since they parted.
    auto progress() const { return std::tuple(partsMarked, timeUsed); }
    bool sameAs(const Sitting& other) const
    {
        return begun && other.begun && firstBegun != 0 && firstBegun == other.firstBegun
            && examType.compare(other.examType, Qt::CaseInsensitive) == 0;
    }
};

// What one look at a file found before the run goes on in it. The file is
// opened once with the key, for reading only, and checked whole; nothing in
// it or beside it is written or folded back.
struct Examined {
    enum class Found {
        Absent, // nothing at that name, or no folder to look in
        NoCopy, // something that is no exam database of this account's, or the exam file by another name
        NotReadNow, // this account cannot read it now (its mode, its folder's mode, its log)
        InUse, // another program holds it past the busy timeout
        Read,
    };
    Found found = Found::Absent;
    QString path;
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    Sitting sitting;
    dev_t device = 0; // the file read, to know it again when it is used
    ino_t inode = 0;
};
// The candidate's own copy in the folder.
Examined examineCopy(Target target);
// The installed file: read where it lies as this account may, never written.
Examined examineInstalled(const QString& path);

// Goes on in a copy examined at this start, as Continue opens an earlier
// copy (under its lock; a copy another running program uses ends this one,
// said so), while it is still the file that was read. Nothing is copied.
// False, with the program ended, otherwise.
bool goOnIn(Target target, const Examined& copy);

// True when the file opens with the key and holds every table of the exam
// (our own working tables aside: an earlier build made fewer of them, and
// they are added when the file is opened).
bool isExamDatabase(const QString& path);

} // namespace DBLocation
