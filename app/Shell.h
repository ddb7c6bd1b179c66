#pragma once
// What the application object needs of the windows and of scoring. The core
// holds no widgets: each window has its own view interface (StartWindowView,
// ExamWindowView, ProgramShell for the menu bar, the small windows and the
// event loop), scoring implements Scoring, and tests put doubles in their
// place.

#include "app/DBLocation.h"
#include "app/ExamWindowView.h"
#include "app/StartWindowView.h"

#include <QString>

// The menu bar, the small windows and the end of the program.
class ProgramShell {
public:
    virtual ~ProgramShell() = default;
    // The menu bar's Redo item: disabled and hidden.
    virtual void hideRedoItem() = 0;
    // The About window, without blocking; the notice window, blocking.
    virtual void showAbout() = 0;
    virtual void showKDHdisclaimer() = 0;
    // The database-location dialog, blocking until it closes, offering what
    // offer says at this showing.
    virtual void showDBlocation(DBLocation::Offer offer) { static_cast<void>(offer); }
    // The quit has gone ahead and the program is closed: end the event loop.
    virtual void endProgram(int exitCode) = 0;
};

ProgramShell& programShell();
ProgramShell* setProgramShell(ProgramShell* s);

// One object serving every window view: the real windows, a test's fake.
class Shell : public StartWindowView, public ExamWindowView, public ProgramShell { };

// Installs s as every view (nullptr puts the windowless defaults back) and
// answers the views installed before, when they were one Shell.
Shell* setShell(Shell* s);

// Marking a part and building the results code. Each answers false, with
// the database's message in *error and nothing shown, when it could not be
// done: the part stays unmarked, or no results code is made. The results
// code is not made either while a part of the exam is not marked: false
// with *error empty, the candidate told.
class Scoring {
public:
    virtual ~Scoring() = default;
    virtual bool scorePartOne(QString* error) = 0;
    virtual bool ScorePartTwo(QString* error) = 0;
    virtual bool generateFinalCode(QString* error) = 0;
};

// The program installs scoring/PartScoring; without it nothing is marked.
Scoring& scoring();
Scoring* setScoring(Scoring* s);
