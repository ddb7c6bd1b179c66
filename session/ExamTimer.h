#pragma once
// The exam timer's decisions, free of widgets: the time allowed by exam type,
// the remaining-time text, and one tick on a clock reading the caller gives.

#include <QString>

namespace ExamTimerRules {

// Seconds allowed for a part of the exam type.
qint64 timeAllowed(const QString& examType);

// H:MM:SS of the remaining seconds, rounded to whole seconds once and never
// below 0:00:00, so no field shows 60 or a minus sign.
QString remainingTimeText(double remaining);

} // namespace ExamTimerRules

class ExamTimer {
public:
    // What a tick does to the window.
    class View {
    public:
        virtual ~View() = default;
        virtual void showTime(const QString& text) = 0;
        // No further tick comes.
        virtual void switchOff() = 0;
    };

    // Start of the exam clock, whole seconds since 1970.
    qint64 ktDate = 0;
    // The previous tick's reading in whole seconds; 0 before the first tick.
    qint64 ktTime = 0;
    // "yes" once the five-minute warning has been shown.
    QString gaveEndOfExamWarning = QStringLiteral("no");

    // The window opened at now (the computer's clock, seconds since 1970)
    // and at boot (the clock since boot, seconds); usedBefore seconds of the
    // part's time went in earlier runs of the program, whose computer's clock
    // last read lastWallSeen (0 for none) and had by then moved driftBefore
    // seconds beyond the time that really passed (negative: set back).
    void open(double now, double boot, double usedBefore = 0, qint64 lastWallSeen = 0, double driftBefore = 0);
    // One tick: the computer's clock (now) only for the check that it was
    // not set back, the time used on the clock since boot, then the
    // five-minute warning and the end of time. The time used is kept on the
    // database at least every kKeepEvery seconds; a set-back is kept too.
    // The part ends for a set-back clock when the computer's clock reads more
    // than ExamProgress::kClockAllowance earlier than at the tick before (or
    // than the last reading of an earlier run) and is also more than that
    // behind the time that really passed, net of its earlier moves:
    // correcting a clock that ran ahead is no set-back.
    void tick(double now, double boot, const QString& examType, View& view);

    static constexpr double kKeepEvery = 14;

private:
    double bootAtOpen_ = 0;
    double wallAtOpen_ = 0;
    double usedBefore_ = 0;
    double driftBefore_ = 0;
    bool kept_ = false;
    double keptAt_ = 0; // the clock since boot at the last keep
};
