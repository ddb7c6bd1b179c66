#pragma once
// Where the exam on the database stands, kept in the working table
// ExamProgress: the exam type built and, per part, the moment it was first
// begun and whether it was marked. A part begun and not marked was left by a
// program that died, and is continued instead of built or begun again.
// Beside it, ExamClock keeps per part the time used and the last reading of
// the computer's clock, and whether the part was ended because that clock
// was set back; ExamRuns keeps the experiment runs of the part's data sheets.

#include "platform/Database.h"

#include <QString>

#include <array>
#include <vector>

namespace ExamProgress {

struct PartProgress {
    bool begun = false;
    qint64 firstBegun = 0; // seconds since 1970 (UTC)
    bool marked = false;
    double timeUsed = 0; // seconds of the part's time used, on the monotonic clock
    qint64 lastWall = 0; // the computer's clock when last kept (UTC seconds); 0 for none
    bool clockAltered = false; // ended because the computer's clock was set back
};

struct Progress {
    QString examType; // empty when no exam was recorded
    std::array<PartProgress, 2> parts{}; // Part 1, Part 2

    const PartProgress& part(int part) const { return parts[part == 2 ? 1 : 0]; }
    // Begun and not marked: the program was left during the part.
    bool unfinished(int part) const { return this->part(part).begun && !this->part(part).marked; }
    // The part a new exam would delete the answers of: the later one when
    // both were left unfinished; 0 for none.
    int unfinishedPart() const { return unfinished(2) ? 2 : unfinished(1) ? 1 : 0; }
    // A part ended because the computer's clock was set back; 0 for none.
    int clockAlteredPart() const { return part(2).clockAltered ? 2 : part(1).clockAltered ? 1 : 0; }
};

// Reads the progress; false with the database's message when it cannot.
bool read(platform::Database& db, Progress* out);

// A new exam of the type, neither part begun; inside the build's transaction.
bool recordBuilt(platform::Database& db, const QString& examType);

// The part begun afresh at utcSeconds (a part sat again after it was marked
// starts over: no time used, no experiment runs, and no answers left in its
// rows from the sitting before, as the window shows none). Without a row for
// the part, one is made with the exam type.
bool recordBegun(platform::Database& db, int part, qint64 utcSeconds, const QString& examType);

// The first start of a part begun afresh moved to utcSeconds, when its
// clock starts (the notice shown before it takes none of the part's time).
bool recordFirstBegun(platform::Database& db, int part, qint64 utcSeconds);

// ---- the clock of the part being sat in this run --------------------------------

// The part's clock starts now on the monotonic clock, with usedBefore seconds
// used in earlier runs. Keeps nothing yet.
void startClock(int part, double usedBefore);
// The part whose clock runs; 0 for none.
int clockPart();
// Seconds of the running part's time used: before this run and since its start.
double timeUsed();
// Keeps the running part's time used and the computer's clock now on
// App.db_Q. A database in use is not waited for: the next call tries again.
// False when nothing was kept.
bool keepTime();
// The running part was ended because the computer's clock was set back.
bool recordClockAltered();

// ---- the experiment runs of a part's data sheets -------------------------------

// The settings A to G and the response Y, as the sheet shows them.
using Run = std::array<QString, 8>;
// Named after the exam window's sheets: the DOE1 experiment's and the DOE2 one's.
enum Sheet { lboxDOE1Sheet = 1, lboxOutPutSheet = 2 };
bool readRuns(platform::Database& db, int part, Sheet sheet, std::vector<Run>* out);
bool recordRun(platform::Database& db, int part, Sheet sheet, const Run& run);
// The run at index (counted from 0, in the order shown) removed.
bool recordRunRemoved(platform::Database& db, int part, Sheet sheet, int index);
// The sheet's runs replaced by these (none: cleared), in one transaction.
bool recordRuns(platform::Database& db, int part, Sheet sheet, const std::vector<Run>& runs);

// The part marked; inside the marking's transaction, so marks and flag
// come together.
bool recordMarked(platform::Database& db, int part);

// Whether the part's rows hold a stored answer and no mark: that part was
// begun and not finished, whatever its progress row says. False with the
// database's message when the rows cannot be read.
bool answeredUnmarked(platform::Database& db, int part, bool* answered);

// Whether the part's progress row says it is not marked. A part without a
// row (an exam file of an earlier program holds none) is not. False with the
// database's message when the row cannot be read.
bool recordedUnmarked(platform::Database& db, int part, bool* unmarked);

} // namespace ExamProgress
