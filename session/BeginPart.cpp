#include "session/BeginPart.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/AnswerRecording.h"

#include <algorithm>
#include <cmath>

namespace BeginPart {

namespace {

// The answers stored in the part's rows, back in the cells of the answer
// array that the recording took them from.
void answersFromRows()
{
    using AnswerRecording::Rule;
    platform::RecordSet& rs = App.RS_Q;
    rs.moveFirst();
    for (std::size_t k = 1; !rs.eof() && k < App.AnswerArray.size(); ++k, rs.moveNext()) {
        std::array<QString, 8>& cells = App.AnswerArray[k];
        const auto answ = [&rs](int n) { return rs.text(QStringLiteral("Answ%1").arg(n)); };
        switch (AnswerRecording::ruleFor(rs.text(QStringLiteral("QuestionType")), false, false)) {
        case Rule::FourBoxes:
            for (int c = 0; c < 4; ++c)
                cells[std::size_t(c)] = answ(c + 1);
            break;
        case Rule::TwoBoxes:
            cells[0] = answ(1);
            cells[1] = answ(2);
            break;
        case Rule::Screening:
        case Rule::Response:
            for (int c = 0; c < 7; ++c)
                cells[std::size_t(c)] = answ(c + 1);
            cells[7] = rs.text(QStringLiteral("Answer"));
            break;
        default: // one answer box or the check boxes
            cells[0] = rs.text(QStringLiteral("Answer"));
            break;
        }
    }
    rs.moveFirst();
}

} // namespace

bool begin(int part)
{
    const QString support = platform::settings().supportEmail;
    // The system check, run after the build, leaves the database closed.
    if (!App.db_Q || !App.db_Q->isOpen()) {
        ExamConnection::Connect_To_DB();
        if (ExamConnection::inUse())
            return false; // said so; the candidate tries again
    }
    // A part the program was left in before it was marked goes on where it
    // was: its answers back, its first start kept, its time running since.
    ExamProgress::Progress progress;
    const bool continuing
        = App.db_Q && App.db_Q->isOpen() && ExamProgress::read(*App.db_Q, &progress) && progress.unfinished(part);

    const QString quitBefore = App.ktQuit;
    const qint64 partBefore = App.exam_Part;
    App.ktQuit = QStringLiteral("no");
    const qint64 now = platform::clock().utcSeconds();
    if (!continuing) {
        bool stamped = App.updateStartTime(
            part == 1 ? QStringLiteral("Time1") : QStringLiteral("Time2"), QStringLiteral("start"));
        if (stamped && (!App.db_Q || !ExamProgress::recordBegun(*App.db_Q, part, now, App.Exam_Type))) {
            if (stamped && App.db_Q)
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
    }
    platform::MsgBox(kDecimalNotice);
    if (part == 2)
        App.exam_Part = 2;

    // The window opens (and its clock starts) before the rows are read. The
    // part's time runs from here, after the notice: a first start is stamped
    // again now. A continued part has used what it kept on the monotonic
    // clock, and at least the time since its first start, so neither a
    // restart nor a clock set back between runs gives time.
    const qint64 clockStart = platform::clock().utcSeconds();
    if (!continuing && App.db_Q)
        ExamProgress::recordFirstBegun(*App.db_Q, part, clockStart);
    const ExamProgress::PartProgress& kept = progress.part(part);
    const double used = continuing ? std::max(kept.timeUsed, double(clockStart - kept.firstBegun)) : 0.0;
    examWindowState().usedBefore = qint64(std::ceil(used));
    examWindowState().lastWallSeen = continuing ? kept.lastWall : 0;
    ExamProgress::startClock(part, double(examWindowState().usedBefore));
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
    exam.loadQuestion();
    return true;
}

} // namespace BeginPart
