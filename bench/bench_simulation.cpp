// Time of one Monte Carlo question (500,000 simulated outcomes), run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_simulation [questions]
// Reported twice: yielding to the event loop on every pass as the program
// does, and with the yield a no-op, which leaves the simulation's own cost.

#include "platform/Platform.h"
#include "questions/CurrentQuestion.h"
#include "questions/Simulation.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class QuietDesktop : public platform::SystemDesktop {
public:
    void yield() override { }
};

void report(const char* label, int questions)
{
    std::vector<double> ms;
    int power = 0;
    for (int i = 0; i < questions; ++i) {
        QElapsedTimer timer;
        timer.start();
        Simulation::SimulationQuestion();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        power += questions::current().question.contains(QLatin1String("power")) ? 1 : 0;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %d questions (%d power, %d velocity): median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", label,
        questions, power, questions - power, ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int questions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    report("yield on every pass:", questions);
    QuietDesktop quiet;
    platform::Desktop* previous = platform::setDesktop(&quiet);
    report("yield a no-op:", questions);
    platform::setDesktop(previous);
    return 0;
}
