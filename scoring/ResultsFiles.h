#pragma once
// The results-code file and the answers backup file, written into the
// folder of the exam database in use (App.ktDirectory).

#include <QDate>
#include <QString>

namespace ResultsFiles {

// prefix, then year, month and day without leading zeros, then ".txt".
QString fileName(const QString& prefix, const QDate& date);
// "VLQexam0" for "Part0", "VLQexamF" for "Part1", "VLQexamA" for any other part.
QString backupPrefix(const QString& part);

// "ExamCodes" file: the code, then App.CodeST. False when there is no
// Documents folder or the file cannot be written.
bool writeFinalCode(const QString& code);
// The answers backup file of a part: "check" for "Part0", otherwise one line
// per row of App.AnswerArray. False when there is no Documents folder (after
// "Unable to save results.") or the file cannot be written. A part's file
// that cannot be written (a full disk, a folder made read-only) is told once
// with kBackupNotWrittenText, again only after a write has succeeded.
bool fileSave(const QString& part);
// fileSave without the message about a part's file that could not be
// written: *tell is set when it is due, for the caller to say together with
// what else holds at that moment.
bool saveAnswers(const QString& part, bool* tell);

inline const QString kBackupNotWrittenText
    = QStringLiteral("Your answers could not be written to the backup file. You can go on with the exam: your "
                     "answers are still saved in the exam database.");
// When the exam database did not take the answers either.
inline const QString kBackupNotWrittenEitherText
    = QStringLiteral("The answers backup file could not be written either. Keep the program open: it keeps your "
                     "answers and stores them as soon as the exam database takes them.");

} // namespace ResultsFiles
