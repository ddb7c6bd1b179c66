// Start-up to the start window: the time from starting the program's process
// until the start window is shown and painted. The benchmark starts itself
// again as a child per run; the child takes the program's own steps (those of
// main.cpp) and, once the start window's first paint has been handled,
// reports the time since its parent started it, then ends. The child sits
// beside the program so that it finds the same resource folder. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench_startup [runs]

#include "BenchStats.h"
#include "app/App.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/widgets/WidgetDialogs.h"
#include "scoring/PartScoring.h"
#include "windows/app/MenuBar1.h"
#include "windows/app/WindowShell.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Ends the child once the start window's first paint is over: the zero timer
// runs after the paint of the whole window and its flush.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, qint64 spawned, qint64 entered)
        : window_(window)
        , spawned_(spawned)
        , entered_(entered)
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!seen_ && e->type() == QEvent::Paint && o->isWidgetType()
            && static_cast<QWidget*>(o)->window() == window_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                const qint64 now = monotonicNs();
                std::printf("%.3f %.3f\n", double(entered_ - spawned_) / 1e6, double(now - spawned_) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget* window_;
    qint64 spawned_;
    qint64 entered_;
    bool seen_ = false;
};

// main.cpp's steps, with the watch on the start window's first paint.
int child(int argc, char** argv, qint64 spawned)
{
    const qint64 entered = monotonicNs();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VLQ Exam"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(ExamApp::MajorVersion).arg(ExamApp::MinorVersion).arg(ExamApp::BugVersion));
    QApplication::setQuitOnLastWindowClosed(false);

    platform::WidgetDialogs dialogs;
    platform::setDialogs(&dialogs);
    WindowShell windows;
    setShell(&windows);
    PartScoring scoring;
    setScoring(&scoring);
    platform::setQuitHandler([](int exitCode) { App.ktQuitRequest(exitCode); });

    MenuBar1::instance();
    wnd_start* start = wnd_start::instance();
    FirstPaint watch(start, spawned, entered);
    app.installEventFilter(&watch);
    // Should the window never be painted, the run fails instead of hanging.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    start->show();
    App.Event_Open();

    const int rc = app.exec();
    platform::setQuitHandler(nullptr);
    setShell(nullptr);
    platform::setDialogs(nullptr);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, std::atoll(argv[2]));

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::vector<double> toMain, toPainted;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 spawned = monotonicNs();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(spawned)});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed (exit code %d)\n", r + 1, p.exitCode());
            return 1;
        }
        double a = 0, b = 0;
        if (std::sscanf(p.readAllStandardOutput().constData(), "%lf %lf", &a, &b) != 2) {
            std::fprintf(stderr, "run %d reported nothing\n", r + 1);
            return 1;
        }
        toMain.push_back(a);
        toPainted.push_back(b);
    }
    std::printf("%d runs, ms since the process was started:\n", runs);
    std::printf("  main entered          median %7.1f  min %7.1f  max %7.1f\n", bench::median(toMain),
        bench::percentile(toMain, 0), bench::percentile(toMain, 100));
    std::printf("  start window painted  median %7.1f  min %7.1f  max %7.1f\n", bench::median(toPainted),
        bench::percentile(toPainted, 0), bench::percentile(toPainted, 100));
    return 0;
}
