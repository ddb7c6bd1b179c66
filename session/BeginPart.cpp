#include "session/BeginPart.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace BeginPart {

bool begin(int part)
{
    const QString support = platform::settings().supportEmail;
    // The system check, run after the build, leaves the database closed.
    if (!App.db_Q || !App.db_Q->isOpen())
        ExamConnection::Connect_To_DB();

    const QString quitBefore = App.ktQuit;
    const qint64 partBefore = App.exam_Part;
    App.ktQuit = QStringLiteral("no");
    if (!App.updateStartTime(part == 1 ? QStringLiteral("Time1") : QStringLiteral("Time2"), QStringLiteral("start")))
        platform::MsgBox(kStartTimeText + support + kAssistanceText);
    platform::MsgBox(kDecimalNotice);
    if (part == 2)
        App.exam_Part = 2;

    // The window opens (and its clock starts) before the rows are read.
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

    startWindowView().hideStartWindow();
    if (part == 1)
        App.exam_Part = 1;
    exam.loadQuestion();
    return true;
}

} // namespace BeginPart
