#pragma once
// Random sources: the shared uniform generator Rnd and per-call generator
// objects. Both seed from std::random_device, never from the clock.

#include <QtGlobal>

#include <cstdint>
#include <random>
#include <vector>

namespace platform {

// Shared uniform generator: 0 <= Rnd() < 1. One generator for the whole process.
double Rnd();

class Random {
public:
    Random();
    void RandomizeSeed();
    // Both bounds included.
    qint64 InRange(qint64 lo, qint64 hi);
    // Standard normal deviate.
    double Gaussian();
    // Uniform 0 <= x < 1.
    double Number();

    template <class T>
    void Shuffle(std::vector<T>& v)
    {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[std::size_t(InRange(0, qint64(i) - 1))]);
    }

private:
    std::mt19937_64 engine_;
};

// The shared generator object the program draws from where no per-call
// generator is made.
Random& systemRandom();

// Tests script the draws: while a script is installed every Rnd(),
// Random::InRange, Random::Gaussian and Random::Number asks it for the value.
// A script that cannot answer (no draw left, a draw of another kind or range)
// throws std::logic_error: a test fault.
class RandomScript {
public:
    virtual ~RandomScript() = default;
    virtual double nextRnd() = 0;
    virtual qint64 nextInRange(qint64 lo, qint64 hi) = 0;
    virtual double nextGaussian() = 0;
    virtual double nextNumber() = 0;
};
RandomScript* setRandomScript(RandomScript* script);

} // namespace platform
