#pragma once
// What every question generator shares: starting a question (a freshly
// reseeded generator and the tags), the named uniform draws whose precision is
// visible where they are taken, a bounded redraw, the single-precision running
// sum, and finishing the question with its answer text.

#include "platform/Random.h"
#include "questions/CurrentQuestion.h"

#include <QString>

namespace questions {

// Redraws allowed where a draw gives data without a defined answer (zero
// spread, a zero mean or shape). No real draw comes near it.
inline constexpr int kMaxRedraws = 100;

// A value held in single precision.
inline float single(double x) { return static_cast<float>(x); }

// One question being generated.
class Question {
public:
    // A fresh, reseeded generator; sets q_type and Subcat and empties both
    // data lists to "none". The other fields are the caller's.
    Question(const QString& qType, const QString& subcat);
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    // InRange(lo, hi), both bounds included.
    qint64 draw(qint64 lo, qint64 hi) { return gen.InRange(lo, hi); }
    // InRange(lo, hi) / scale held in single precision: 1..999 gives 0.001..0.999.
    float uniformSingle(qint64 lo = 1, qint64 hi = 999, double scale = 1000.0)
    {
        return single(double(gen.InRange(lo, hi)) / scale);
    }
    // The same draw kept in double precision.
    double uniformDouble(qint64 lo = 1, qint64 hi = 999, double scale = 1000.0)
    {
        return double(gen.InRange(lo, hi)) / scale;
    }

    // Sets the answer text by the number-text rule and answers true.
    bool finish(double answer);
    bool finish(const QString& answer);

    platform::Random gen;
    CurrentQuestion& q;
};

// Runs attempt() until it answers true, at most kMaxRedraws times; answers
// whether it did. The caller decides what a run that never succeeded gives.
template <class Attempt>
bool redraw(Attempt&& attempt)
{
    for (int i = 0; i < kMaxRedraws; ++i)
        if (attempt())
            return true;
    return false;
}

// A running sum kept in single precision: each term is added in double to the
// widened sum and the result stored back in single precision.
class SingleSum {
public:
    void add(double term) { sum_ = single(double(sum_) + term); }
    double value() const { return double(sum_); }

private:
    float sum_ = 0.0f;
};

} // namespace questions
