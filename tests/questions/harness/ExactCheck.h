#pragma once
// The exact check of a question generator: real random questions from seeds
// the test owns, the answer recomputed independently by the test, and the
// stored answer judged by the marking rules.
//
//   harness::ExactRun run("Binomial", 10000);
//   while (run.next()) {
//       Discrete_dst::Binomial();
//       ... recompute from the text and the data list ...
//       run.check(kind, stored, exact);
//   }
//   run.verify();
//
// Every question has its own seed. A failure prints it; running the test with
// VLQ_SEED=<seed> makes that one question again (VLQ_QUESTIONS=<n> makes n
// questions from it). VLQ_EXACT_FRACTION=<f> makes that share of the
// questions (the sanitizer build uses it). A seed that once failed can be
// kept as a test row: ExactRun(name, 1, seed) makes its question on every run.

#include "platform/testing/TestPlatform.h"
#include "questions/CurrentQuestion.h"
#include "questions/DataList.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

namespace harness {

// How far off a stored answer may be: the marking rule a candidate's exact
// answer meets. `share` is the part of the allowance used (1 = at the edge).
struct Judgement {
    bool right = false;
    double share = 0;
};
using Judge = std::function<Judgement(double correct, double answer)>;

// One answer box of Part 1: within 0.001 below 0.01, else 1 % or 0.01. A
// negative correct value is judged by its size.
Judgement oneBox(double correct, double answer);
// The two-variance question: within 0.01 of the value or of its reciprocal.
Judgement twoVariances(double correct, double answer);
// Sizes within |correct| / n or t, signs playing no part (four-box answers,
// Part 2 answers).
Judge closeWithin(double n, double t);

class ExactRun {
public:
    ExactRun(const char* name, int questions);
    // The questions from `seed` on, whatever the environment says.
    ExactRun(const char* name, int questions, quint64 seed);
    ExactRun(const ExactRun&) = delete;
    ExactRun& operator=(const ExactRun&) = delete;

    // Starts the next question from its own seed, the current question's
    // fields stale (setStaleFields); false when all are made.
    bool next();
    quint64 seed() const { return seed_; }

    // Judges one stored answer against the exact one, tallied under `kind`.
    // `context` (by default the current question's text, data list and answer)
    // is printed with the first failure.
    void check(const QString& kind, double stored, double exact, const Judge& judge = oneBox);
    void check(const QString& kind, const QString& storedText, double exact, const Judge& judge = oneBox);
    // An answer that must match exactly (letters, texts).
    void checkText(const QString& kind, const QString& stored, const QString& expected);
    // A question the test could not recompute: counted as a failure.
    void fail(const QString& why);
    // Counts a question left out on purpose (for example a p-value at the
    // level's edge), reported with the tally.
    void skip(const QString& kind);

    // Prints the tally per kind and fails when any answer was judged wrong.
    void verify();

private:
    void record(const QString& kind, bool right, double share, const QString& detail);

    struct Kind {
        int count = 0, wrong = 0, skipped = 0;
        double worstShare = 0;
    };
    const char* name_;
    int questions_;
    int made_ = 0;
    quint64 base_;
    quint64 seed_ = 0;
    platform::testing::SeededRandom random_;
    platform::testing::Installed<platform::setRandomScript> installed_{&random_};
    QMap<QString, Kind> kinds_;
    int failures_ = 0;
    QString firstFailure_;
};

// The stored answer or a number of the text; a text that is not a number or
// not finite fails the test run through qFatal with the text.
double number(const QString& text);
// Matches the current question's text; qFatal with the text when it does not.
QRegularExpressionMatch parse(const QRegularExpression& re);
// A data-table text read as the exam window reads it. A data list left stale
// (setStaleFields), or one without a column, fails the test run through
// qFatal with the text.
DataList::Table table(const QString& dataTable);
// Column `index` of a data-table text, as numbers.
std::vector<double> column(const QString& dataTable, int index = 0);
// The current question's text, data lists and answer, for messages.
QString context();

// The question the generator under test has just made, and its stored answer
// as a number.
inline const CurrentQuestion& Q() { return questions::current(); }
inline double storedAnswer() { return number(Q().answerSt); }

// A number as the question texts write it.
inline const QString kNum = QStringLiteral("(-?[0-9.]+(?:e[-+][0-9]+)?)");

// Sum, mean and sample standard deviation, the plain two-pass way.
double sum(const std::vector<double>& x);
double mean(const std::vector<double>& x);
double sampleSd(const std::vector<double>& x);

// The tags every question of a generator carries, and the answer boxes it
// leaves stale (AnswCorr1, AnswCorr4), each tallied as a kind of its own.
void checkTagsAndStaleBoxes(ExactRun& run, const QString& qType, const QString& subcat);

// A filled document's text as the candidate reads it: the picture's data,
// control words and braces taken out, one line per paragraph.
QString plainText(const QString& rtf);
// The number of `text` right after `before`; a full stop after it ends it.
// qFatal with the text when there is none.
double numberAfter(const QString& text, const QString& before);

} // namespace harness
