#pragma once
// The exam timer's view as a test reads it: the last time shown, and whether
// the clock was switched off.

#include "session/ExamTimer.h"

#include <QString>

class ShownTime : public ExamTimer::View {
public:
    void showTime(const QString& text) override { shown = text; }
    void switchOff() override { off = true; }
    QString shown;
    bool off = false;
};
