/*
 * Declares the Shell that acts on the real windows. Every method overrides one of Shell and the
 * class holds no state of its own, so the application object can be given this Shell or another
 * one without depending on the windows themselves.
 */
#pragma once
// The application object's view of the windows, on the real windows.

#include "app/Shell.h"

class WindowShell : public Shell {
public:
    bool startWindowVisible() const override;
    void showStartWindow() override;
    void setResultsGroupEnabled(bool on) override;
    void setResultText(const QString& text) override;
    QString resultText() const override;
    void setPart1GroupEnabled(bool on) override;
    void setPart2GroupEnabled(bool on) override;
    void showNotice(const QString& title, const QString& text) override;
    void setBuildRunning(bool running) override;
    void setExamCodeGroupEnabled(bool on) override;
    void hideStartWindow() override;
    void showExamWindow() override;
    void setExamWindowTitle(const QString& title) override;
    void loadQuestion() override;
    void closeExamWindow() override;
    void showDBlocation(DBLocation::Offer offer) override;
    bool recordShownAnswer(QString* error) override;
    void hideRedoItem() override;
    void showAbout() override;
    void showKDHdisclaimer() override;
    void endProgram(int exitCode) override;
};
