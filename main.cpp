#include "app/App.h"
#include "app/Shell.h"
#include "app/SingleRun.h"
#include "platform/Platform.h"
#include "platform/widgets/WidgetDialogs.h"
#include "scoring/PartScoring.h"
#include "windows/app/MenuBar1.h"
#include "windows/app/WindowShell.h"
#include "windows/start/wnd_start.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VLQ Exam"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(ExamApp::MajorVersion).arg(ExamApp::MinorVersion).arg(ExamApp::BugVersion));
    // The program ends only when the quit request lets it: closing the last
    // window goes through the quit request like every other way out.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::WidgetDialogs dialogs;
    platform::setDialogs(&dialogs);
    // A second program on the same exam file says so and leaves the file alone.
    if (!SingleRun::startOnce()) {
        platform::setDialogs(nullptr);
        return 1;
    }
    WindowShell windows;
    setShell(&windows);
    PartScoring scoring;
    setScoring(&scoring);
    platform::setQuitHandler([](int exitCode) { App.ktQuitRequest(exitCode); });

    MenuBar1::instance();
    wnd_start::instance()->show();
    App.Event_Open();

    const int rc = app.exec();
    platform::setQuitHandler(nullptr);
    setScoring(nullptr);
    setShell(nullptr);
    platform::setDialogs(nullptr);
    return rc;
}
