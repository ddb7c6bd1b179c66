// Peak memory while a part is sat: the start window as the program opens it,
// the exam built (by default KDHDMAIC, the type with the most questions), then Part 1
// begun on the exam window, every question answered through it with "Next
// Question", and the part left and marked. Prints the peak resident set of
// the process (getrusage) after each stage. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_partmemory [exam type]

#include "BenchStats.h"
#include "ExamRoad.h"
#include "app/App.h"
#include "platform/testing/FromBinary.h"
#include "windows/exam/wndDOEmain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString examType = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("KDHDMAIC");
    bench::ExamRoad road(platform::testing::fromBinary(VLQ_RESOURCE_DIR));
    road.open();
    std::printf("%-34s %8.1f MiB\n", "start window shown", bench::peakRssMiB());
    if (!road.enterCode(examType, 1))
        return 1;
    std::printf("%-34s %8.1f MiB\n", qPrintable(examType + QStringLiteral(" built")), bench::peakRssMiB());
    wndDOEmain* w = road.begin(1);
    if (!w)
        return 1;
    const int n = road.questions();
    for (int i = 0; i < n; ++i) {
        bench::ExamRoad::typeAnswer(*w, i);
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    std::printf(
        "%-34s %8.1f MiB\n", qPrintable(QStringLiteral("Part 1: %1 questions answered").arg(n)), bench::peakRssMiB());
    const int committed = road.committedAnswers(1);
    road.leave();
    std::printf("%-34s %8.1f MiB\n", "Part 1 left and marked", bench::peakRssMiB());
    std::printf("(%d answers committed; results code %s)\n", committed,
        App.finalCode.isEmpty() ? "none" : qPrintable(App.finalCode));
    return 0;
}
