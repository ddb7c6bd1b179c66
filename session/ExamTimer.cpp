#include "session/ExamTimer.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace ExamTimerRules {

qint64 timeAllowed(const QString& examType)
{
    if (examType == QLatin1String("KDHleanGB") || examType == QLatin1String("KDHDMAIC"))
        return 10800;
    if (examType.left(6) == QLatin1String("KDH_SM"))
        return 5400;
    return 14400;
}

QString remainingTimeText(double remaining)
{
    const double rounded = std::round(remaining);
    const qint64 total = rounded > 0 ? qint64(rounded) : 0;
    const qint64 h = total / 3600;
    const qint64 m = total % 3600 / 60;
    const qint64 s = total % 60;
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace ExamTimerRules

void ExamTimer::open(double now, double boot, double usedBefore, qint64 lastWallSeen, double driftBefore)
{
    ktDate = qint64(std::trunc(now));
    bootAtOpen_ = boot;
    wallAtOpen_ = now;
    usedBefore_ = std::max(0.0, usedBefore);
    driftBefore_ = driftBefore;
    // A clock set back while the program was closed is caught as one set
    // back between two ticks.
    ktTime = std::max<qint64>(0, lastWallSeen);
    kept_ = false;
}

void ExamTimer::tick(double now, double boot, const QString& examType, View& view)
{
    // A clock set back by more than the allowance, and as far behind the
    // time that really passed, ends the exam unmarked. The
    // timer goes off and the flag is set before the message, so neither can
    // come twice. The program is ending: nothing more of this tick runs.
    const double drift = driftBefore_ + (now - wallAtOpen_) - (boot - bootAtOpen_);
    if (now < double(ktTime) - ExamProgress::kClockAllowance && drift < -ExamProgress::kClockAllowance) {
        App.Cheated = true;
        // Kept, so the part is not continued in a later run either.
        ExamProgress::recordClockAltered();
        view.switchOff();
        platform::MsgBox(QStringLiteral("Your computer's time has been altered, so your exam is being terminated."));
        platform::desktop().requestQuit(0);
        return;
    }
    ktTime = qint64(std::trunc(now));
    // The time used on the database lags by under this much, more only
    // while a lock refuses the keep.
    if (!kept_ || boot - keptAt_ >= kKeepEvery) {
        kept_ = true;
        keptAt_ = boot;
        if (ExamProgress::keepTime() && App.db_Q)
            ExamRecord::keep(*App.db_Q, App.cnnStr);
    }

    // A clock set back by less than the check's two minutes, again and
    // again, must not add time, and a suspended computer's time runs on: the
    // time used is measured on the clock since boot.
    const double used = usedBefore_ + (boot - bootAtOpen_);
    const double remaining = double(ExamTimerRules::timeAllowed(examType)) - used;
    view.showTime(ExamTimerRules::remainingTimeText(remaining));

    if (remaining < 300 && gaveEndOfExamWarning != QLatin1String("yes")) {
        gaveEndOfExamWarning = QStringLiteral("yes");
        platform::MsgBox(QStringLiteral("You have 5 minutes left to complete the exam. The exam will end in 5 "
                                        "minutes without further warnings."));
    }
    // Asked again on every tick while the candidate stays past the end.
    if (remaining <= 0)
        platform::desktop().requestQuit(0);
}
