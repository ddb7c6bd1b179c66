#pragma once
// What the application object needs of the windows and of scoring. The core
// holds no widgets: the windows implement Shell, scoring implements Scoring,
// and tests put doubles in their place.

#include <QString>
#include <QtGlobal>

// State of the exam window that the core writes and reads: the number of
// questions of the running part. The exam window exposes it as its RecNoMax
// and sets it to 0 when it is created.
struct ExamWindowState {
    qint16 RecNoMax = 0;
};
ExamWindowState& examWindowState();

class Shell {
public:
    virtual ~Shell() = default;

    // The start window.
    virtual bool startWindowVisible() const = 0;
    virtual void showStartWindow() = 0;
    virtual void setResultsGroupEnabled(bool on) = 0; // gb_Finished
    virtual void setResultText(const QString& text) = 0; // tf_Result
    virtual QString resultText() const = 0;
    virtual void setPart1GroupEnabled(bool on) = 0; // gp_Part1
    virtual void setPart2GroupEnabled(bool on) = 0; // gp_Part2

    // The exam window: closed by the program, not through its close box.
    virtual void closeExamWindow() = 0;

    // The menu bar's Redo item: disabled and hidden.
    virtual void hideRedoItem() = 0;

    // The About window, without blocking; the notice window, blocking.
    virtual void showAbout() = 0;
    virtual void showKDHdisclaimer() = 0;

    // The quit has gone ahead and the program is closed: end the event loop.
    virtual void endProgram(int exitCode) = 0;
};

// The installed shell; without windows a shell with no windows serves.
Shell& shell();
// Installs a shell (not owned; nullptr restores the default) and answers the old one.
Shell* setShell(Shell* s);

// Marking a part and building the results code.
class Scoring {
public:
    virtual ~Scoring() = default;
    virtual void scorePartOne() = 0;
    virtual void ScorePartTwo() = 0;
    virtual void generateFinalCode() = 0;
};

// By default the application object's own scoring operations.
Scoring& scoring();
Scoring* setScoring(Scoring* s);
