#pragma once
// What the core needs of the exam window, and the state of it that the core
// writes and reads.

#include <QString>
#include <QtGlobal>

// The number of questions of the running part. The exam window exposes it as
// its RecNoMax and sets it to 0 when it is created.
struct ExamWindowState {
    qint16 RecNoMax = 0;
    // Seconds of the part's time used in earlier runs of the program: set
    // when a part is continued, read as the window opens its clock.
    double usedBefore = 0;
    // The computer's clock when the part was last kept in an earlier run
    // (UTC seconds), 0 for none: read by the clock check's first tick.
    qint64 lastWallSeen = 0;
    // Seconds the computer's clock had moved beyond the time that really
    // passed, by then (negative: set back).
    double driftBefore = 0;
};
ExamWindowState& examWindowState();

class ExamWindowView {
public:
    virtual ~ExamWindowView() = default;
    // Beginning a part: the window shown (created and opened on first use),
    // its title, then the current row of App.RS_Q shown in it.
    virtual void showExamWindow() { }
    virtual void setExamWindowTitle(const QString& title) { Q_UNUSED(title); }
    virtual void loadQuestion() { }
    // Closed by the program, not through its close box.
    virtual void closeExamWindow() = 0;
    // The answer on screen, recorded before the part is marked; nothing when
    // no question is shown. Answers still waiting to be stored are written.
    // True once every answer of the part is stored; otherwise false with the
    // database's message in *error, nothing shown.
    virtual bool recordShownAnswer(QString* error) = 0;
};

ExamWindowView& examWindowView();
ExamWindowView* setExamWindowView(ExamWindowView* v);
