#pragma once
// The experiment simulator's decisions that need no widgets: the value of a
// typed setting, the two-factor response, the checks of the seven settings,
// the texts of a run's response and the data sheets' row limit. The exam
// window reads its fields, calls these and shows the result.

#include "questions/DOE.h"

#include <QString>

namespace ExperimentSimulator {

// The texts of the seven setting fields (or of their limit labels), A to G.
using Settings = DOE::LevelTexts;

// A setting enters the response as the number typed; a text that is not a
// number counts as 0.
double settingValue(const QString& text);

// The noise-free response of the two-factor experiment at the settings typed.
// The first active factor is "A" or "B" (any letter case), otherwise "C"; the
// second "D" or "E", otherwise "F"; the other five settings play no part.
double twoFactorResponse(const DOE::Doe2Model& model, const Settings& settings);

// Column "Y" of a two-factor run: the response with its noise to the nearest
// whole number, halves away from zero, no grouping, "0" near zero.
QString twoFactorResponseText(double responseWithNoise);

// Column "Y" of a screening run: the response to one decimal place.
QString screeningResponseText(float response);

// The check of the settings: the first failing field and why.
enum class Failure { None, NotNumeric, BelowLower, AboveUpper };
struct Check {
    Failure failure = Failure::None;
    int field = -1; // 0 for "A" .. 6 for "G"; -1 when every setting passes
    bool passed() const { return failure == Failure::None; }
};
// Every setting must be a number between its lower and upper limit (read
// from the labels' texts), both included; the fields are examined from "A"
// on and the first failure ends the check.
Check checkSettings(const Settings& settings, const Settings& lower, const Settings& upper);
QString failureMessage(Failure failure);

// A data sheet takes rows up to the last added index 32,001; the next run is
// refused until the sheet is cleared.
inline constexpr int kLastIndexBeforeFull = 32000;
inline bool sheetFull(int lastIndex) { return lastIndex > kLastIndexBeforeFull; }
QString sheetFullMessage();

// The "Clear Data" question.
QString clearQuestion();

} // namespace ExperimentSimulator
