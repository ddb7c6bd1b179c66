#include "app/Shell.h"

#include "app/App.h"

#include <QCoreApplication>

ExamWindowState& examWindowState()
{
    static ExamWindowState state;
    return state;
}

namespace {

// Without windows: nothing is visible, the result text is only kept.
class NoWindows : public Shell {
public:
    bool startWindowVisible() const override { return false; }
    void showStartWindow() override {}
    void setResultsGroupEnabled(bool) override {}
    void setResultText(const QString& text) override { result_ = text; }
    QString resultText() const override { return result_; }
    void setPart1GroupEnabled(bool) override {}
    void setPart2GroupEnabled(bool) override {}
    void closeExamWindow() override {}
    void hideRedoItem() override {}
    void showAbout() override {}
    void showKDHdisclaimer() override {}
    void endProgram(int exitCode) override { QCoreApplication::exit(exitCode); }

private:
    QString result_;
};

class AppScoring : public Scoring {
public:
    void scorePartOne() override { App.scorePartOne(); }
    void ScorePartTwo() override { App.ScorePartTwo(); }
    void generateFinalCode() override { App.generateFinalCode(); }
};

NoWindows noWindows;
AppScoring appScoring;
Shell* currentShell = &noWindows;
Scoring* currentScoring = &appScoring;

} // namespace

Shell& shell() { return *currentShell; }

Shell* setShell(Shell* s)
{
    Shell* old = currentShell;
    currentShell = s ? s : &noWindows;
    return old;
}

Scoring& scoring() { return *currentScoring; }

Scoring* setScoring(Scoring* s)
{
    Scoring* old = currentScoring;
    currentScoring = s ? s : &appScoring;
    return old;
}
