#pragma once
// Where the exam on the database stands, kept in the working table
// ExamProgress: the exam type built and, per part, the moment it was first
// begun and whether it was marked. A part begun and not marked was left by a
// program that died, and is continued instead of built or begun again.
// Beside it, ExamClock keeps per part the time used, measured on the clock
// since boot (which counts a suspend and which nobody can set), with the
// readings of that clock and of the computer's clock when it was kept, and
// whether the part was ended because the computer's clock was set back;
// ExamRuns keeps the experiment runs of the part's data sheets.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <tuple>
#include <vector>

namespace ExamProgress {

// Seconds the computer's clock may move against the time that really passed
// before it counts: a set-back beyond it ends the part, and a move forward
// is credited no more than this across a restart.
inline constexpr double kClockAllowance = 120;

struct PartProgress {
    bool begun = false;
    qint64 firstBegun = 0; // seconds since 1970 (UTC)
    bool marked = false;
    double timeUsed = 0; // seconds of the part's time used
    qint64 lastWall = 0; // the computer's clock when last kept (UTC seconds); 0 for none
    QString bootId; // the boot the time was last kept in; empty for none
    double bootAt = 0; // the clock since boot then (seconds)
    // Seconds the computer's clock has moved beyond the time that really
    // passed since the part began (negative: set back), as last kept.
    double wallDrift = 0;
    bool clockAltered = false; // ended because the computer's clock was set back
};

struct Progress {
    QString examType; // empty when no exam was recorded
    std::array<PartProgress, 2> parts{}; // Part 1, Part 2

    const PartProgress& part(int part) const { return parts[part == 2 ? 1 : 0]; }
    // Begun and not marked: the program was left during the part, and its
    // code continues it (unless the part was ended for a set-back clock,
    // which nothing continues).
    bool continuable(int part) const { return this->part(part).begun && !this->part(part).marked; }
    // A part ended because the computer's clock was set back; 0 for none.
    int clockAlteredPart() const { return part(2).clockAltered ? 2 : part(1).clockAltered ? 1 : 0; }
};

// Reads the progress; false with the database's message when it cannot.
// An end for a set-back clock that the database could not take is read from
// the file kept beside it, and written to the database when it now can.
bool read(platform::Database& db, Progress* out);

// The names of the file's tables, and with TablesAndViews of its views, in
// lower case; false with the database's message.
enum class Listed { Tables, TablesAndViews };
bool tablesIn(platform::Database& db, Listed listed, QStringList* out);

// Adds our working tables, and the columns added to them since, to an exam
// file made by an earlier build, in one transaction; writes nothing when
// none is missing. False with the database's message.
bool addMissingTables(platform::Database& db);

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

// Where a part continued now stands: the seconds it has used (as measured,
// never rounded) and how far the computer's clock has moved beyond the time
// that really passed. In the boot its time was last kept in, the time the
// program was closed counts on the clock since boot, whatever the computer's
// clock did. After a restart of the computer only the computer's clock is
// left: the larger of the time kept and that clock's time since the part was
// first begun, net of its moves already kept, a move forward counting at
// most kClockAllowance.
struct Resume {
    double usedBefore = 0;
    double driftBefore = 0;
};
Resume resume(const PartProgress& kept, qint64 wallNow, qint64 bootNowMs, const QString& bootId);

// The part's clock starts now on the clock since boot, with usedBefore
// seconds used and the computer's clock driftBefore seconds off the time
// that really passed, in earlier runs; firstBegun names the sitting. Keeps
// nothing yet.
void startClock(int part, double usedBefore, double driftBefore = 0, qint64 firstBegun = 0);
// The part whose clock runs; 0 for none.
int clockPart();
// Seconds of the running part's time used: before this run and since its start.
double timeUsed();
// Keeps the running part's time used with the readings of both clocks on
// App.db_Q, in a commit of its own. A database in use is not waited for: the
// next call tries again. False when nothing was kept.
bool keepTime();
// The same inside the caller's transaction on db (an answer's own, so each
// answer is one commit). True when no part's clock runs.
bool keepTimeIn(platform::Database& db);
// The running part was ended because the computer's clock was set back:
// kept first in a file beside the database, which no lock can refuse, then
// on the database; the file goes once the database holds it. False when
// neither could keep it.
bool recordClockAltered();
// Whether that end is kept only in the file beside the database, which
// refused it.
bool endWaitsBeside();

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

// Where a part stands, read one way for a new exam, a return for Part 2 and
// the results code alike.
enum class Standing {
    Unrecorded, // no progress row (an earlier program's file) and nothing says unfinished
    NotSat, // a progress row, not begun and not marked, no answers stored
    Unfinished, // begun and not marked, or answers stored and no marks, with or without a row
    Marked, // its progress row says marked, and no stored answer is without marks
};
// False with the database's message when the rows cannot be read.
bool standing(platform::Database& db, int part, Standing* out);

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
    // Less far on than the record says the sitting was: a part marked there
    // not marked here, or less time used.
    bool behind(const Sitting& recorded) const
    {
        return partsMarked < recorded.partsMarked || timeUsed < recorded.timeUsed;
    }
    bool sameAs(const Sitting& other) const
    {
        return begun && other.begun && firstBegun != 0 && firstBegun == other.firstBegun
            && examType.compare(other.examType, Qt::CaseInsensitive) == 0;
    }
};
Sitting sittingOf(const Progress& progress, const std::array<Standing, 2>& standings);
// The progress, both parts' standings and the sitting db holds; false with
// the database's message.
bool readSitting(platform::Database& db, Progress* progress, std::array<Standing, 2>* standings, Sitting* sitting);

} // namespace ExamProgress
