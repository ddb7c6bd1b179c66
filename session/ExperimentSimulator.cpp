/*
 * Turns the texts of the simulator's seven setting fields into numbers, a response and its display
 * text, and checks them against their limits before a run. twoFactorResponse normalises the
 * model's two factor letters through the local helpers before DOE::doe2Response sees them, and the
 * message functions give the texts the window shows.
 */
#include "session/ExperimentSimulator.h"

#include "numeric/Utility.h"
#include "platform/Text.h"

namespace ExperimentSimulator {

namespace {

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The letter the exam window reads for an active factor: the stored letter
// decides only between the first two choices, anything else is the third.
QString firstFactor(const QString& letter)
{
    if (sameText(letter, "A"))
        return QStringLiteral("A");
    if (sameText(letter, "B"))
        return QStringLiteral("B");
    return QStringLiteral("C");
}

QString secondFactor(const QString& letter)
{
    if (sameText(letter, "D"))
        return QStringLiteral("D");
    if (sameText(letter, "E"))
        return QStringLiteral("E");
    return QStringLiteral("F");
}

} // namespace

double settingValue(const QString& text)
{
    // Only the trimmed text is tested for being a number, so "abc" and an empty field both give 0.
    return platform::IsNumeric(platform::Trim(text)) ? platform::CDbl(text) : 0.0;
}

double twoFactorResponse(const DOE::Doe2Model& model, const Settings& settings)
{
    // The model is copied, so the caller's letters stay as stored; with f1 "b" and f2 "x" the
    // response is computed for "B" and "F".
    DOE::Doe2Model m = model;
    m.f1 = firstFactor(model.f1);
    m.f2 = secondFactor(model.f2);
    DOE::Levels levels{};
    for (std::size_t k = 0; k < levels.size(); ++k)
        levels[k] = settingValue(settings[k]);
    return DOE::doe2Response(m, levels);
}

QString twoFactorResponseText(double responseWithNoise)
{
    return platform::Format(responseWithNoise, QStringLiteral("-#"));
}

QString screeningResponseText(float response) { return platform::CStr(Utility::RX_Round(double(response), 1)); }

Check checkSettings(const Settings& settings, const Settings& lower, const Settings& upper)
{
    for (int i = 0; i < int(settings.size()); ++i) {
        const QString& text = settings[std::size_t(i)];
        // Empty is tested before numeric, and each field passes number, lower and upper before the
        // next is read: with "5" first and "abc" second the result is NotNumeric at field 1.
        if (text.isEmpty() || !platform::IsNumeric(platform::Trim(text)))
            return {Failure::NotNumeric, i};
        const double value = platform::CDbl(text);
        if (value < platform::CDbl(lower[std::size_t(i)]))
            return {Failure::BelowLower, i};
        if (value > platform::CDbl(upper[std::size_t(i)]))
            return {Failure::AboveUpper, i};
    }
    return {};
}

QString failureMessage(Failure failure)
{
    switch (failure) {
    case Failure::NotNumeric:
        return QStringLiteral("The factor level is not numeric.");
    case Failure::BelowLower:
        return QStringLiteral("The factor level is lower then the lower constraint.");
    case Failure::AboveUpper:
        return QStringLiteral("The factor level is larger then the upper constraint.");
    // None has no message, so it falls through to the empty text.
    case Failure::None:
        break;
    }
    return {};
}

QString sheetFullMessage()
{
    return QStringLiteral("You have reached the maximum number of rows in the data spreadsheet.  Please clear the "
                          "spreadsheet to continue.");
}

QString clearQuestion() { return QStringLiteral("Are you sure you want to clear all data in the spreadsheet?"); }

} // namespace ExperimentSimulator
