#include "session/BeginPart.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "scoring/MarkingPass.h"
#include "session/AnswerRecording.h"

#include <algorithm>

namespace BeginPart {

namespace {

// The answers stored in the part's rows, back in the cells of the answer
// array that the recording took them from.
void answersFromRows()
{
    platform::RecordSet& rs = App.RS_Q;
    rs.moveFirst();
    for (std::size_t k = 1; !rs.eof() && k < App.AnswerArray.size(); ++k, rs.moveNext())
        App.AnswerArray[k] = Marking::storedCells(rs);
    rs.moveFirst();
}

} // namespace

bool begin(int part)
{
    const QString support = platform::settings().supportEmail;
    // The system check, run after the build, leaves the database closed.
    if (!App.db_Q || !App.db_Q->isOpen()) {
        // The part does not begin on a file left closed: in use (said so, and
        // the candidate tries again), missing or damaged (said, and the quit
        // requested), or readable only from a snapshot (nothing said).
        if (!ExamConnection::isOpen(ExamConnection::Connect_To_DB()))
            return false;
    }
    // A part the program was left in before it was marked goes on where it
    // was: its answers back, its first start kept, its time running since.
    // What cannot be read is not taken for a part never begun: that would
    // start its time afresh and hide its answers.
    ExamProgress::Progress progress;
    if (!ExamProgress::read(*App.db_Q, &progress)) {
        platform::showDbError(App.db_Q->lastError());
        return false;
    }
    const bool continuing = progress.continuable(part);

    const QString quitBefore = App.ktQuit;
    const qint64 partBefore = App.exam_Part;
    App.ktQuit = QStringLiteral("no");
    const qint64 now = platform::clock().utcSeconds();
    if (!continuing) {
        bool stamped = App.updateStartTime(
            part == 1 ? QStringLiteral("Time1") : QStringLiteral("Time2"), QStringLiteral("start"));
        if (stamped && !ExamProgress::recordBegun(*App.db_Q, part, now, App.Exam_Type)) {
            platform::showDbError(App.db_Q->lastError());
            stamped = false;
        }
        if (!stamped) {
            // A part whose start is not recorded would not be known as begun
            // after a crash: it does not open, and Begin can be pressed again.
            platform::MsgBox(kStartTimeText + support + kAssistanceText + kNotBegunText);
            App.ktQuit = quitBefore;
            return false;
        }
        // A new exam: what an earlier one left waiting is not its own.
        if (part == 1)
            AnswerRecording::forgetWaiting();
        // The sitting begun is the one chosen, also for a run that ends at
        // the notice.
        ExamRecord::keep(*App.db_Q, App.cnnStr);
    }
    platform::MsgBox(kDecimalNotice);
    if (part == 2)
        App.exam_Part = 2;

    // The window opens (and its clock starts) before the rows are read. The
    // part's time runs from here, after the notice: a first start is stamped
    // again now. A continued part goes on from what was kept: within the
    // same boot the time the program was closed counts on the clock since
    // boot, so neither a restart nor a clock moved between runs gives or
    // takes time.
    const platform::Clock& clock = platform::clock();
    const qint64 clockStart = clock.utcSeconds();
    const ExamProgress::PartProgress& kept = progress.part(part);
    qint64 firstBegun = kept.firstBegun;
    if (!continuing)
        firstBegun = ExamProgress::recordFirstBegun(*App.db_Q, part, clockStart) ? clockStart : now;
    const ExamProgress::Resume resumed
        = continuing ? ExamProgress::resume(kept, clockStart, clock.bootMs(), clock.bootId()) : ExamProgress::Resume();
    // The time used goes on as measured: rounded up at each continue, it
    // would charge time that did not pass, again and again.
    examWindowState().usedBefore = resumed.usedBefore;
    examWindowState().lastWallSeen = continuing ? kept.lastWall : 0;
    examWindowState().driftBefore = resumed.driftBefore;
    ExamProgress::startClock(part, resumed.usedBefore, resumed.driftBefore, firstBegun);
    ExamWindowView& exam = examWindowView();
    exam.showExamWindow();
    exam.setExamWindowTitle(App.examTypeTitle + QStringLiteral(" - Question 1"));
    const bool read = part == 1 ? App.RecordSet_For_Part1() : App.RecordSet_For_Part2();
    if (!read || examWindowState().RecNoMax <= 0) {
        // No exam window on nothing: the candidate stays on the start window.
        platform::MsgBox(kRowsText + support + kAssistanceText);
        exam.closeExamWindow();
        App.ktQuit = quitBefore;
        App.exam_Part = partBefore;
        return false;
    }
    if (continuing)
        answersFromRows();
    if (continuing)
        AnswerRecording::restoreWaiting(part);

    startWindowView().hideStartWindow();
    if (part == 1)
        App.exam_Part = 1;
    // Where the exam goes on, and how far on it was as the part opened (its
    // first start moved to the clock's start).
    ExamRecord::keep(*App.db_Q, App.cnnStr);
    exam.loadQuestion();
    return true;
}

} // namespace BeginPart
