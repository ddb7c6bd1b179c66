#pragma once
// What every question generator shares: starting a question (the tags and the
// data lists, and a freshly reseeded generator where the question has one),
// the named uniform draws whose precision is visible where they are taken, a
// bounded redraw, the single-precision running sum, and finishing the question
// with its answer text.

#include "platform/Random.h"
#include "questions/CurrentQuestion.h"

#include <QString>

#include <optional>

namespace questions {

// Redraws allowed where a draw gives data without a defined answer (zero
// spread, a zero mean or shape). No real draw comes near it.
inline constexpr int kMaxRedraws = 100;

// A value held in single precision.
inline float single(double x) { return static_cast<float>(x); }

// Marks a field the question never writes: it keeps what the builder set
// before the call, or what the question before left in it.
struct Kept { };
inline constexpr Kept kept{};
// Marks a data list the question starts as "none".
struct NoList { };
inline constexpr NoList noList{};

// What starting a question writes into one of its tags or data lists.
class Field {
public:
    Field(const QString& text)
        : text_(text)
    {
    }
    Field(Kept) { }
    Field(NoList)
        : text_(QStringLiteral("none"))
    {
    }
    void writeTo(QString& field) const
    {
        if (text_)
            field = *text_;
    }

private:
    std::optional<QString> text_;
};

// A question that draws only from the shared generators, Rnd and
// platform::systemRandom(): it has no generator of its own to draw from by
// mistake. The start writes q_type, Subcat, File1 and File2, each unless it is
// kept; every call names all four, so nothing becomes "none" unseen. The other
// fields are the caller's.
class SharedDrawQuestion {
public:
    SharedDrawQuestion(const Field& qType, const Field& subcat, const Field& file1, const Field& file2);
    SharedDrawQuestion(const SharedDrawQuestion&) = delete;
    SharedDrawQuestion& operator=(const SharedDrawQuestion&) = delete;

    // Sets the answer text by the number-text rule and answers true.
    bool finish(double answer);
    bool finish(const QString& answer);

    CurrentQuestion& q;
};

// A question with a fresh, reseeded generator of its own besides the shared
// ones. The start writes the tags and lists as above.
class Question : public SharedDrawQuestion {
public:
    Question(const Field& qType, const Field& subcat, const Field& file1, const Field& file2);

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

    platform::Random gen;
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
