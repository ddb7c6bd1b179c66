// Time of one Monte Carlo question (500,000 simulated outcomes), run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_simulation [pairs]
// Each pair times one question with the program's yield point and one with
// the yield a no-op (the loop's own cost), in alternating order so that a
// change of load on the machine falls on both. The two kinds of question cost
// differently, so each is reported on its own, with the ratio of the medians.
// A zero-interval timer counts the event loop's turns during the yielding runs.

#include "BenchStats.h"
#include "platform/Platform.h"
#include "questions/CurrentQuestion.h"
#include "questions/Simulation.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class QuietDesktop : public platform::SystemDesktop {
public:
    void yield() override { }
};

struct Times {
    std::vector<double> power, velocity;
};

double timeOne(Times& into)
{
    QElapsedTimer timer;
    timer.start();
    Simulation::SimulationQuestion();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool power = questions::current().question.contains(QLatin1String("The power in a circuit"));
    (power ? into.power : into.velocity).push_back(ms);
    return ms;
}

void report(const char* kind, const std::vector<double>& yielding, const std::vector<double>& bare)
{
    if (yielding.empty() || bare.empty()) {
        std::printf("%-9s too few questions of this kind for a ratio\n", kind);
        return;
    }
    const double y = bench::median(yielding);
    const double b = bench::median(bare);
    std::printf("%-9s yielding: %2zu questions, median %6.1f ms (%.1f-%.1f)   bare loop: %2zu questions, median "
                "%6.1f ms (%.1f-%.1f)   ratio %.2f\n",
        kind, yielding.size(), y, *std::min_element(yielding.begin(), yielding.end()),
        *std::max_element(yielding.begin(), yielding.end()), bare.size(), b,
        *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()), y / b);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    int turns = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start();

    QuietDesktop quiet;
    Times yielding, bare;
    double yieldingMs = 0;
    for (int i = 0; i < pairs; ++i) {
        for (int half = 0; half < 2; ++half) {
            if ((i + half) % 2 == 0) {
                yieldingMs += timeOne(yielding);
            } else {
                platform::Desktop* previous = platform::setDesktop(&quiet);
                timeOne(bare);
                platform::setDesktop(previous);
            }
        }
    }
    report("power", yielding.power, bare.power);
    report("velocity", yielding.velocity, bare.velocity);
    std::printf("event loop turns while yielding: %d in %.0f ms (one per %.1f ms)\n", turns, yieldingMs,
        turns ? yieldingMs / turns : 0.0);
    return 0;
}
