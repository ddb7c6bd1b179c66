#pragma once
// This account's own files about an exam file, kept in its data folder
// rather than beside the exam file, where another account may place names:
// the lock one program of the candidate holds on the exam, named from the
// exam file itself (so two paths to one file are one lock), and the record
// of where the exam last went on, named from the exam file's resolved path
// (so it outlives the file being replaced by a reinstall).

#include <QString>

namespace AccountFiles {

// The data folder, made (for this account alone) where missing; empty
// where the account has none of its own. Nothing is made or changed in a
// folder that is not this account's or that another account may change. An
// account started with another account's home (root by `sudo -E` or
// `su -m`) keeps its files under its own home from the account database
// instead.
QString folder();

// The folder that keeps this account from having its data folder: one on
// the way to it (or the data folder itself) that exists and is not this
// account's own, or that another account may change, or that cannot be
// looked at. Of several, the topmost: whoever may change a folder may
// replace what lies below it, so it is mended first. The data folder is
// named only where it is the one (a data folder of this account's is
// narrowed to it alone). Empty where the data folder is had, where there is
// no home folder at all, or where a level could not be made (a full or
// read-only disk).
QString foreignFolder();

// This account's lock on the exam, named from the file the path reaches
// (its device and inode; from its resolved path where it cannot be looked
// at); empty without a data folder.
QString lockFor(const QString& examFile);

// This account's file of a kind (a suffix such as ".record") about the exam
// file, named from the exam file's resolved path; empty without a data
// folder.
QString fileFor(const QString& examFile, const QString& kind);

// The running account's own home, as the account database gives it; a test
// gives one of its own (null gives the account database's back). Answers
// the one it replaces.
const QString* setAccountHome(const QString* home);

} // namespace AccountFiles
