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
// quits without touching the database. A lock left by a program that was
// killed does not count. Where no lock can be made at all (a folder that
// cannot be written and no temporary folder), the program runs unguarded.
bool startOnce();

// Gives the lock up (tests; the process's end does it in the program).
void release();

} // namespace SingleRun
