// Next-click to committed answer on the exam window: an exam of each type
// given is built into a copy of the shipped exam database, its parts are sat through
// the real windows (Part 2 in a second run, as the candidate returns for it),
// and before each click an answer is typed into what the question shows.
// Timed is the click on "Next Question" until its handler has returned: the
// answer is then recorded and committed and the next question is on the
// window. Beside it, the time until the events the click left behind (the
// repaint) have been handled too, and the time to show the next question
// again without recording anything, which leaves the recording's share. Run
// by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_nextclick [clicks per part] [exam type...]
// By default 100 clicks on each part of VLQdmaic and DfSSbb, which between
// them show every kind of answer the window records.

#include "BenchStats.h"
#include "ExamRoad.h"
#include "app/App.h"
#include "platform/testing/FromBinary.h"
#include "windows/exam/wndDOEmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <map>

namespace {

struct Times {
    std::vector<double> click;
    std::vector<double> painted;
    std::vector<double> shown; // the same question shown again, nothing recorded
};

void report(const char* what, const Times& t)
{
    std::printf("%-28s %6zu %9.2f %9.2f %9.2f %12.2f %9.2f %10.2f\n", what, t.click.size(), bench::median(t.click),
        bench::percentile(t.click, 90), bench::percentile(t.click, 100), bench::median(t.painted),
        bench::percentile(t.painted, 90), bench::median(t.shown));
}

bool sit(bench::ExamRoad& road, int part, int clicks, Times& all, std::map<QString, Times>& byType)
{
    wndDOEmain* w = road.begin(part);
    if (!w) {
        std::fprintf(stderr, "part %d did not open\n", part);
        return false;
    }
    std::printf("  part %d: %d questions\n", part, road.questions());
    for (int i = 0; i < clicks; ++i) {
        const QString type = App.RS_Q.text(QStringLiteral("QuestionType"));
        bench::ExamRoad::typeAnswer(*w, i);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        const double click = double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        const double painted = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        w->LoadQuestion();
        QCoreApplication::processEvents();
        const double shown = double(t.nsecsElapsed()) / 1e6;
        for (Times* times : {&all, &byType[QStringLiteral("P%1 ").arg(part) + type]}) {
            times->click.push_back(click);
            times->painted.push_back(painted);
            times->shown.push_back(shown);
        }
    }
    std::printf("  part %d: %d answers committed\n", part, road.committedAnswers(part));
    road.leave();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QStringList examTypes;
    for (int i = 2; i < argc; ++i)
        examTypes << QString::fromLocal8Bit(argv[i]);
    if (examTypes.isEmpty())
        examTypes = QStringList{"VLQdmaic", "DfSSbb"};

    Times all;
    std::map<QString, Times> byType;
    for (const QString& examType : examTypes) {
        std::printf("%s\n", qPrintable(examType));
        bench::ExamRoad road(platform::testing::fromBinary(VLQ_RESOURCE_DIR));
        road.open();
        if (!road.enterCode(examType, 1) || !sit(road, 1, clicks, all, byType))
            return 1;
        if (ExamApp::isOnePartExam(examType))
            continue;
        road.restart();
        road.open();
        if (!road.enterCode(examType, 2) || !sit(road, 2, clicks, all, byType))
            return 1;
    }

    std::printf("\n%-28s %6s %9s %9s %9s %12s %9s %10s\n", "question type", "clicks", "median", "p90", "worst",
        "painted med", "p90", "shown med");
    for (const auto& [type, times] : byType)
        report(qPrintable(type), times);
    report("all (ms)", all);
    return 0;
}
