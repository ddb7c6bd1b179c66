/*
 * Carries out the Shell calls of the application object on the real windows. Each method forwards
 * to the start window, the exam window, the menu bar or one of the dialogs, reached through their
 * instance accessors. The exam window is shown, titled, loaded with its question and closed
 * through here.
 */
#include "windows/app/WindowShell.h"

#include "windows/app/MenuBar1.h"
#include "windows/app/wndAbout.h"
#include "windows/app/wndDBlocation.h"
#include "windows/app/wndKDHdisclaimer.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>

bool WindowShell::startWindowVisible() const { return wnd_start::instance()->isVisible(); }
void WindowShell::showStartWindow() { wnd_start::instance()->show(); }
void WindowShell::setResultsGroupEnabled(bool on) { wnd_start::instance()->gb_Finished->setEnabled(on); }
void WindowShell::setResultText(const QString& text) { wnd_start::instance()->tf_Result->setText(text); }
QString WindowShell::resultText() const { return wnd_start::instance()->tf_Result->text(); }
void WindowShell::setPart1GroupEnabled(bool on) { wnd_start::instance()->gp_Part1->setEnabled(on); }
void WindowShell::setPart2GroupEnabled(bool on) { wnd_start::instance()->gp_Part2->setEnabled(on); }

void WindowShell::showNotice(const QString& title, const QString& text)
{
    // Blocks until the box is closed, with the start window as its parent.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, wnd_start::instance());
    box.exec();
}

// Disabling the central widget keeps each group's own enabled state for later.
void WindowShell::setBuildRunning(bool running) { wnd_start::instance()->centralWidget()->setEnabled(!running); }

void WindowShell::setExamCodeGroupEnabled(bool on) { wnd_start::instance()->gp_ExamCode->setEnabled(on); }
void WindowShell::hideStartWindow() { wnd_start::instance()->hide(); }

void WindowShell::showExamWindow()
{
    wndDOEmain* w = wndDOEmain::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowShell::setExamWindowTitle(const QString& title) { wndDOEmain::instance()->setWindowTitle(title); }
void WindowShell::loadQuestion() { wndDOEmain::instance()->LoadQuestion(); }
void WindowShell::closeExamWindow() { wndDOEmain::closeInstance(); }

void WindowShell::showDBlocation(DBLocation::Offer offer) { wndDBlocation::instance()->ask(offer); }

bool WindowShell::recordShownAnswer(QString* error)
{
    // With no exam window there is no shown answer to record, which counts as success.
    if (wndDOEmain* w = wndDOEmain::existing())
        return w->recordShownAnswer(error);
    return true;
}

void WindowShell::hideRedoItem()
{
    QAction* redo = MenuBar1::instance()->item(QStringLiteral("EditRedo"));
    // Both disabled and hidden; updateEditItems never re-enables Redo, so it stays off.
    redo->setEnabled(false);
    redo->setVisible(false);
}

void WindowShell::showAbout()
{
    wndAbout* w = wndAbout::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowShell::showKDHdisclaimer()
{
    wndKDHdisclaimer* w = wndKDHdisclaimer::instance();
    // Application-modal and run by exec, so this call returns only once the disclaimer is closed.
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
}

// Ends the event loop with this code once control goes back to it; the call itself returns first.
void WindowShell::endProgram(int exitCode) { QCoreApplication::exit(exitCode); }
