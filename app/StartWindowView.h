#pragma once
// What the core needs of the start window. The windows implement it; tests
// put a double in its place.

#include <QString>

class StartWindowView {
public:
    virtual ~StartWindowView() = default;
    // The exam-code group: usable from a successful system check until an
    // exam is built or a return for Part 2 is accepted.
    virtual void setExamCodeGroupEnabled(bool on) { Q_UNUSED(on); }
    // A part begins: the start window goes until the results are shown.
    virtual void hideStartWindow() { }
    virtual bool startWindowVisible() const = 0;
    virtual void showStartWindow() = 0;
    virtual void setResultsGroupEnabled(bool on) = 0; // gb_Finished
    virtual void setResultText(const QString& text) = 0; // tf_Result
    virtual QString resultText() const = 0;
    virtual void setPart1GroupEnabled(bool on) = 0; // gp_Part1
    virtual void setPart2GroupEnabled(bool on) = 0; // gp_Part2
    // The notice before the exam is built: a modal message dialog with the
    // note icon and an OK button; returns when it is closed. Without windows
    // nothing is shown.
    virtual void showNotice(const QString& title, const QString& text)
    {
        Q_UNUSED(title);
        Q_UNUSED(text);
    }
    // While the exam is built the window's controls take no input.
    virtual void setBuildRunning(bool running) { Q_UNUSED(running); }
};

// The installed start window; without windows one that shows nothing.
StartWindowView& startWindowView();
StartWindowView* setStartWindowView(StartWindowView* v);
