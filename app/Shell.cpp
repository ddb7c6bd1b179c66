/*
 * Keeps the installed start view, exam view, program shell and scoring in file-scope pointers that
 * start at windowless defaults. Each setter installs its argument, puts the default back for
 * nullptr and answers the one it replaced, so the accessors always have an object to return.
 * setShell installs one object as all three views.
 */
#include "app/Shell.h"

#include "app/App.h"

#include <QCoreApplication>

ExamWindowState& examWindowState()
{
    // Created on the first call. Benchmarks reset it by assigning a fresh ExamWindowState.
    static ExamWindowState state;
    return state;
}

namespace {

// Without windows: nothing is visible, the result text is only kept.
class NoWindows : public Shell {
public:
    bool startWindowVisible() const override { return false; }
    void showStartWindow() override { }
    void setResultsGroupEnabled(bool) override { }
    void setResultText(const QString& text) override { result_ = text; }
    QString resultText() const override { return result_; }
    void setPart1GroupEnabled(bool) override { }
    void setPart2GroupEnabled(bool) override { }
    void closeExamWindow() override { }
    // No answer is ever shown here, so the part counts as stored.
    bool recordShownAnswer(QString*) override { return true; }
    void hideRedoItem() override { }
    void showAbout() override { }
    void showKDHdisclaimer() override { }
    void endProgram(int exitCode) override { QCoreApplication::exit(exitCode); }

private:
    QString result_;
};

// Until the program installs its scoring nothing is marked.
class NoScoring : public Scoring {
public:
    bool scorePartOne(QString*) override { return true; }
    bool ScorePartTwo(QString*) override { return true; }
    bool generateFinalCode(QString*) override { return true; }
};

NoWindows noWindows;
NoScoring noScoring;
// The one NoWindows object is the default for every view.
StartWindowView* currentStart = &noWindows;
ExamWindowView* currentExam = &noWindows;
ProgramShell* currentProgram = &noWindows;
Shell* currentShell = &noWindows;
Scoring* currentScoring = &noScoring;

template <class T>
T* install(T*& slot, T* v, T* fallback)
{
    // For example, install(currentExam, nullptr, &noWindows) answers the old view and leaves
    // currentExam at noWindows.
    T* old = slot;
    slot = v ? v : fallback;
    return old;
}

} // namespace

StartWindowView& startWindowView() { return *currentStart; }
StartWindowView* setStartWindowView(StartWindowView* v)
{
    // The cast gives the fallback the type StartWindowView*, so T is deduced the same from every
    // argument.
    return install(currentStart, v, static_cast<StartWindowView*>(&noWindows));
}

ExamWindowView& examWindowView() { return *currentExam; }
ExamWindowView* setExamWindowView(ExamWindowView* v)
{
    return install(currentExam, v, static_cast<ExamWindowView*>(&noWindows));
}

ProgramShell& programShell() { return *currentProgram; }
ProgramShell* setProgramShell(ProgramShell* s)
{
    return install(currentProgram, s, static_cast<ProgramShell*>(&noWindows));
}

Shell* setShell(Shell* s)
{
    // Answers the Shell last given to setShell, which may differ from views installed one at a
    // time since then.
    Shell* old = currentShell;
    currentShell = s ? s : &noWindows;
    setStartWindowView(currentShell);
    setExamWindowView(currentShell);
    setProgramShell(currentShell);
    return old;
}

Scoring& scoring() { return *currentScoring; }

Scoring* setScoring(Scoring* s) { return install(currentScoring, s, static_cast<Scoring*>(&noScoring)); }
