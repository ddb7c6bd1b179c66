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
    // and at steady (the monotonic clock, seconds); usedBefore seconds of the
    // part's time went in earlier runs of the program, whose computer's clock
    // last read lastWallSeen (0 for none): the first tick checks against it.
    void open(double now, double steady, double usedBefore = 0, qint64 lastWallSeen = 0);
    // One tick: the computer's clock (now) only for the check that it was
    // not set back, the time used on the monotonic clock (steady), then the
    // five-minute warning and the end of time. The time used is kept on the
    // database at least every kKeepEvery seconds; a set-back is kept too.
    void tick(double now, double steady, const QString& examType, View& view);

    static constexpr double kKeepEvery = 14;

private:
    double steadyAtOpen_ = 0;
    double usedBefore_ = 0;
    bool kept_ = false;
    double keptAt_ = 0; // steady at the last keep
};
