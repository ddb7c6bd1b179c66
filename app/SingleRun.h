#pragma once
// One program per exam file: a second program on the same exam file would build
// a new exam over the answers the first is recording.

#include <QString>

namespace SingleRun {

inline const QString kRunningMessage
    = QStringLiteral("The exam program is already running on this computer. Please go on in the exam program that "
                     "is open; this copy will now close.");

// At start, before the exam file is touched: takes the lock of the resource
// folder's exam file for the life of this process. When another running
// program holds it, shows the message and answers false, and the program
// quits without touching the database. The lock goes with its program
// however that ends, so a lock file left behind, whatever it holds, never
// blocks. An account that cannot write the exam file, or may not write it
// where it lies (another account may change its folder), takes no lock on
// it (it goes on in a copy of its own). At every start, whether or not a
// lock is taken for the exam file, a lock of this account's own on that
// exam, named from the file itself rather than a path to it, is then held
// for the life of the program, so a second program of the candidate is
// refused before it makes or opens any copy, by whatever path (a link, a
// bind mount, another hard link) it reached the exam file; where no lock
// can be opened at all, the program runs unguarded.
bool startOnce();

// The run goes on in another exam file (the database-location dialog's
// copy): takes that file's lock before the program writes to it and gives
// up the one held before. When another running program holds it, shows the
// message and answers false, still holding the old lock; the caller then
// ends the program without touching the file. A name that is no exam
// file's (empty, a folder, anything but a plain file) changes nothing: no
// lock is taken or made for it, the one held stays, and the answer is true.
bool moveTo(const QString& examFile);

// Gives the locks up (tests; the process's end does it in the program).
void release();

// Where the exam file's programs lock when none can open a lock file beside
// it: a name in the system's temporary folder made from the exam file's path
// resolved as the program resolves it (symbolic links and relative parts).
QString temporaryLockPath(const QString& examFile);

// The folder of those locks: the system's /tmp, never $TMPDIR; a test gives
// one of its own (null gives /tmp back). Answers the one it replaces.
const QString* setTemporaryFolder(const QString* folder);

// The system's flock(), through which each lock of a program is taken,
// answering 0, or -1 with errno. Tests stand in for a file system that
// refuses locks.
class Locking {
public:
    virtual ~Locking() = default;
    virtual int flock(int fd, int operation);
};
// Null puts the system's call back; answers the one replaced.
Locking* setLocking(Locking* locking);

} // namespace SingleRun
