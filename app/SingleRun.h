#pragma once
// One program per exam file: a second copy started on the same resource
// folder would build a new exam over the answers the first is recording.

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
// blocks. Where no lock file can be opened at all (none in a folder that
// cannot be written, and no temporary folder), the program runs unguarded.
bool startOnce();

// Gives the lock up (tests; the process's end does it in the program).
void release();

} // namespace SingleRun
