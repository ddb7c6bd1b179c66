/*
 * Drives the real start and exam windows by simulated clicks and keys over a test platform, for
 * benchmarks. The constructor resets the application, installs a routing desktop, a RoadShell and
 * PartScoring while keeping the ones they replace, and copies the shipped exam database into the
 * test resources. A run goes open, enterCode, begin, typeAnswer for each question, then leave.
 * restart tears windows and state down between runs.
 */
#include "ExamRoad.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/ModuleState.h"
#include "platform/Settings.h"
#include "platform/testing/TestPlatform.h"
#include "scoring/PartScoring.h"
#include "tests/app/AppTestSupport.h"
#include "windows/app/MenuBar1.h"
#include "windows/app/WindowShell.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace bench {

namespace {

// The real windows, with the build's modal notices answered at once.
class RoadShell : public WindowShell {
public:
    // Answered at once, so the build goes on without waiting on a modal dialog.
    void showNotice(const QString&, const QString&) override { }
    void showKDHdisclaimer() override { }
    // No event loop runs here for the end of the program to stop.
    void endProgram(int) override { }
};

void settle() { QCoreApplication::processEvents(); }

} // namespace

struct ExamRoad::Private {
    platform::testing::TestPlatform env;
    // Declared after env, so env and its root folder exist before the desktop is built from them.
    apptest::RoutingDesktop desktop{env.root.path()};
    RoadShell shell;
    Shell* oldShell = nullptr;
    PartScoring scoring;
    Scoring* oldScoring = nullptr;
    platform::Desktop* oldDesktop = nullptr;
};

ExamRoad::ExamRoad(const QString& resources)
    : d(new Private)
{
    App.reset();
    examWindowState() = ExamWindowState();
    d->oldDesktop = platform::setDesktop(&d->desktop);
    d->oldShell = setShell(&d->shell);
    d->oldScoring = setScoring(&d->scoring);

    platform::Settings shipped;
    if (!platform::loadSettings(resources, &shipped))
        qFatal("no settings in %s", qPrintable(resources));
    // Only the database key is taken from the shipped settings. The other settings stay as the
    // test platform set them.
    platform::Settings s = platform::settings();
    s.databaseKey = shipped.databaseKey;
    platform::setSettings(s);
    const QString db = QDir(d->desktop.resources).filePath(App.DBname);
    // QFile::copy does not overwrite, so a database already left in the resource folder also ends
    // the run here.
    if (!QFile::copy(QDir(resources).filePath(App.DBname), db))
        qFatal("cannot copy the shipped exam database");
    // The copy keeps the permissions of the build's file.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

ExamRoad::~ExamRoad()
{
    // Windows and the database go first. The earlier scoring, shell and desktop are then put back
    // in the reverse order of installing.
    restart();
    setScoring(d->oldScoring);
    setShell(d->oldShell);
    platform::setDesktop(d->oldDesktop);
    delete d;
}

wnd_start* ExamRoad::open()
{
    MenuBar1::instance();
    wnd_start* w = wnd_start::instance();
    w->show();
    App.Event_Open();
    settle();
    return w;
}

bool ExamRoad::enterCode(const QString& examType, int part)
{
    wnd_start* w = wnd_start::instance();
    // Runs the system check. The exam-code group is enabled only when the check passes.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    if (!w->gp_ExamCode->isEnabled()) {
        std::fprintf(stderr, "the system check failed: %s\n", qPrintable(d->env.dialogs.shown.join(" / ")));
        return false;
    }
    // For example, examType "A" and part 2 give the code type=A;part=2;st=S1;e1=E1;m=M1;web=no.
    w->tf_ExamCode->setText(QStringLiteral("type=%1;part=%2;st=S1;e1=E1;m=M1;web=no").arg(examType).arg(part));
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    settle();
    QGroupBox* group = part == 1 ? w->gp_Part1 : w->gp_Part2;
    if (!group->isEnabled()) {
        std::fprintf(stderr, "%s part %d not offered: %s\n", qPrintable(examType), part,
            qPrintable(d->env.dialogs.shown.join(" / ")));
        return false;
    }
    return true;
}

wndDOEmain* ExamRoad::begin(int part)
{
    wnd_start* w = wnd_start::instance();
    QTest::mouseClick(part == 1 ? w->pb_Part1 : w->pb_Part2, Qt::LeftButton);
    settle();
    // Null when no exam window exists or it did not become visible.
    wndDOEmain* exam = wndDOEmain::existing();
    return exam && exam->isVisible() ? exam : nullptr;
}

int ExamRoad::questions() const { return examWindowState().RecNoMax; }

int ExamRoad::committedAnswers(int part) const
{
    platform::Database db;
    platform::RecordSet rs;
    // Opens a connection of its own with the settings' key. Answers -1 when no exam database is
    // open or the open or the query fails. coalesce takes Answer unless it is null, so a row
    // counts only when that value is non-empty.
    if (!App.db_Q || !db.open(App.db_Q->path(), platform::settings().databaseKey)
        || !db.select(QStringLiteral("select count(*) as n from %1 where coalesce(Answer, Answ1, '') <> ''")
                          .arg(part == 1 ? QStringLiteral("Part1") : QStringLiteral("Part2")),
            &rs))
        return -1;
    return int(rs.integer(QStringLiteral("n")));
}

void ExamRoad::typeAnswer(wndDOEmain& w, int n)
{
    // Values run from 1.5 to 17.5. For example, n = 20 gives 1.5 + 3, typed as 4.5.
    const QString number = QString::number(1.5 + n % 17);
    for (QLineEdit* box : {w.tfAnswerA, w.tfAnswerB, w.tfAnswerC, w.tfAnswerD})
        if (box->isVisibleTo(&w)) {
            box->clear();
            QTest::keyClicks(box, number);
        }
    if (w.gbDOE2->isVisibleTo(&w))
        for (QLineEdit* setting : w.txtInputs)
            if (setting->isVisibleTo(&w)) {
                setting->clear();
                QTest::keyClicks(setting, QString::number(n % 50));
            }
    if (w.gbCheckBox->isVisibleTo(&w)) {
        // An even n clicks the first box and an odd n the second. Each click toggles the box.
        QCheckBox* box = w.cbAnswer[std::size_t(n % 2)];
        if (box->isVisibleTo(&w))
            QTest::mouseClick(box, Qt::LeftButton);
    }
}

void ExamRoad::leave()
{
    wndDOEmain* exam = wndDOEmain::existing();
    if (!exam)
        return;
    // Queued before the click, so a dialog raised by the stop button is answered with Action.
    d->env.dialogs.queue(platform::DialogAnswer::Action);
    QTest::mouseClick(exam->btnStop, Qt::LeftButton);
    settle();
}

void ExamRoad::restart()
{
    wndDOEmain::closeInstance();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    delete wnd_start::instance();
    // Runs the deferred deletions, so the windows are gone before the application state is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (App.db_Q)
        App.db_Q->close();
    App.reset();
    platform::resetModules();
    examWindowState() = ExamWindowState();
    // Recorded dialogs and queued answers are cleared, so the next run starts with none.
    d->env.dialogs.shown.clear();
    d->env.dialogs.messages.clear();
    d->env.dialogs.answers.clear();
}

} // namespace bench
