#pragma once
// The system check of the start window: the exam database is written,
// committed, reopened and read back through the probe row of time1, and the
// answers backup file is written. Every connection goes through
// ExamConnection::Connect_To_DB, so a copy chosen in the database-location
// dialog is used from then on.

#include <QString>

namespace SystemCheck {

inline const QString kOkText = QStringLiteral("System check OK");
// Both followed by the support address and a full stop.
inline const QString kNotWrittenText
    = QStringLiteral("Could not write to the database for storing your results. Please contact VLQ at ");
inline const QString kNotReadText = QStringLiteral("Unable to read configuration file. Please contact VLQ at ");
inline const QString kBackupText = QStringLiteral("Unable to write to MyDocuments");
// %1: the candidate's own copy of the exam file that this account cannot read now.
inline const QString kCopyNotReadText
    = QStringLiteral("Your copy of the exam at %1 cannot be read now. Please make it readable again, then perform "
                     "the system check again.");
// %1: the copy, %2: the support address.
inline const QString kCopyDamagedText = QStringLiteral(
    "Your copy of the exam at %1 cannot be read whole. Please leave it where it is and contact VLQ at %2.");
// %1: the copy, %2: the temporary folder.
inline const QString kCopyNoRoomText
    = QStringLiteral("Your copy of the exam at %1 can only be read through a private copy in the temporary folder %2, "
                     "which has no room for it now (it is full or cannot be written). Please make room there, then "
                     "perform the system check again.");
// %1: a folder a copy of the exam may lie in.
inline const QString kFolderNotSearchedText
    = QStringLiteral("The folder %1 cannot be opened, so it cannot be seen whether your copy of the exam lies there. "
                     "Please make the folder readable again, then perform the system check again.");
// %1: the file the exam last went on in, %2: the support address.
inline const QString kLastFileAwayText
    = QStringLiteral("Your exam was last continued in %1, which is not there now. Please put it back, then perform "
                     "the system check again. If you cannot, please contact VLQ at %2.");
// The same, where that name holds the exam less far on.
inline const QString kLastStateAwayText
    = QStringLiteral("Your exam was last continued in %1, further on than in any file of it found now. Please put "
                     "that file back as it was, then perform the system check again. If you cannot, please "
                     "contact VLQ at %2.");
// The same, where that name holds another exam of the candidate's.
inline const QString kLastFileOtherExamText
    = QStringLiteral("Your exam was last continued in %1, which holds another exam now. Please put the file of your "
                     "exam back there, then perform the system check again. If you cannot, please contact VLQ at %2.");
// The same, where that name holds no exam of the candidate's (a file as
// shipped, a folder, a file that is no exam database).
inline const QString kLastFileNoExamText
    = QStringLiteral("Your exam was last continued in %1, which does not hold your exam now. Please put the file of "
                     "your exam back there, then perform the system check again. If you cannot, please contact VLQ "
                     "at %2.");
// The same, where another account's file lies at that name.
inline const QString kLastFileOtherAccountText
    = QStringLiteral("Your exam was last continued in %1, which is another account's file now. Please put the file "
                     "of your exam back there as your own, then perform the system check again. If you cannot, "
                     "please contact VLQ at %2.");

// %1: the folder in the way of the program's own files, %2: the support
// address.
inline const QString kDataFolderForeignText = QStringLiteral(
    "The exam program cannot keep its own files in %1, which is not your account's alone. You can go on, but the "
    "program cannot tell you about an older copy of your exam or a second start of the program. Please contact VLQ "
    "at %2.");

// %1: the data folder, %2: the support address. Said where the record of
// where the exam goes on cannot be written there (told at the check, not
// during a part, which the candidate could not mend then).
inline const QString kDataFolderNotWrittenText = QStringLiteral(
    "The exam program cannot write its own files in %1 now (the disk may be full, or the folder read-only). You can "
    "go on, but the program cannot tell you about an older copy of your exam. Please contact VLQ at %2.");

enum class Outcome {
    Ok, // "System check OK" and the backup file written
    BackupFailed, // "System check OK", then the backup file could not be written
    LocationOffered, // the probe row could not be inserted: the location dialog was shown
    NotWritten, // the probe row could not be changed
    NotRead, // the probe row did not read back as changed
    InUse, // another program holds the database: said so, nothing written
    NotOpened, // the database does not read (damage, another key): said so, the quit requested, nothing offered
    // The database does not read, and the candidate, who stayed, was offered
    // their own copy an earlier run made in a folder of the location dialog.
    EarlierCopyOffered,
    ProgressNotRead, // whether Part 1 has begun could not be read: the database's message, nothing written
    // The candidate's own copy, or a folder it may lie in, cannot be read
    // now or does not read whole, or the copy changed while it was looked
    // at: said which, nothing written.
    CopyNotRead,
    // No file found holds every answer the record says was stored (the file
    // the exam last went on in is not there now, or something else lies at
    // its name): said what lies there, nothing written.
    LastStateAway,
};

// The check behind "Perform System Check". From "System check OK" on, the
// exam-code group is usable unless this run already has its exam. Once
// Part 1 of the exam on the database has begun, its start and finish times
// are put back in time1 after the probe.
Outcome run();

} // namespace SystemCheck
