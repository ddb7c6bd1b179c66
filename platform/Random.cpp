#include "platform/Random.h"

namespace platform {

namespace {

RandomScript* script = nullptr;

std::mt19937_64 seeded()
{
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
}

double uniform01(std::mt19937_64& e) { return std::uniform_real_distribution<double>(0.0, 1.0)(e); }

} // namespace

RandomScript* setRandomScript(RandomScript* s)
{
    RandomScript* old = script;
    script = s;
    return old;
}

double Rnd()
{
    if (script)
        return script->nextRnd();
    static std::mt19937_64 shared = seeded();
    return uniform01(shared);
}

// While a script gives the draws the engine is never used: skip the seeding,
// which is most of the cost of a question in a long test run.
Random::Random()
{
    if (!script)
        engine_ = seeded();
}

void Random::RandomizeSeed()
{
    if (!script)
        engine_ = seeded();
}

qint64 Random::InRange(qint64 lo, qint64 hi)
{
    if (script)
        return script->nextInRange(lo, hi);
    if (hi < lo)
        std::swap(lo, hi);
    return std::uniform_int_distribution<qint64>(lo, hi)(engine_);
}

double Random::Gaussian()
{
    if (script)
        return script->nextGaussian();
    return std::normal_distribution<double>(0.0, 1.0)(engine_);
}

double Random::Number()
{
    if (script)
        return script->nextNumber();
    return uniform01(engine_);
}

Random& systemRandom()
{
    static Random shared;
    return shared;
}

} // namespace platform
