#pragma once
// This account's own files about an exam file, kept in its data folder
// rather than beside the exam file, where another account may place names:
// the lock one program of the candidate holds on the exam, and the record
// of where the exam last went on.

#include <QString>

namespace AccountFiles {

// The data folder, made (for this account alone) where missing; empty
// where the account has none of its own: no home folder, or one that is
// not this account's or that another account may change.
QString folder();

// This account's file of a kind (a suffix such as ".lock") about the exam
// file, named from the exam file's path; empty without a data folder.
QString fileFor(const QString& examFile, const QString& kind);

} // namespace AccountFiles
