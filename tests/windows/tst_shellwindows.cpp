// The small windows of the application shell, and the start and exam windows
// as the quit request sees them.

#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/Pictures.h"
#include "platform/DatabaseFile.h"
#include "tests/app/AppTestSupport.h"
#include "windows/app/WindowShell.h"
#include "windows/app/wndAbout.h"
#include "windows/app/wndDBlocation.h"
#include "windows/app/wndKDHdisclaimer.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;
using platform::testing::Installed;

namespace {

// Processes posted DeferredDelete events so that objects queued with deleteLater are destroyed
// now, before a test checks its QPointer for null.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Writes a solid 120x80 image under the file name the About window loads from the desktop
// resources folder.
void putLogo(const platform::testing::TestPlatform& env)
{
    QImage logo(120, 80, QImage::Format_ARGB32);
    logo.fill(Qt::darkGreen);
    // QVERIFY in a void helper returns only from the helper, so a failed save marks the test
    // failed but the caller keeps running.
    QVERIFY(logo.save(QDir(env.desktop.resources).filePath(QStringLiteral("VLQ logo with type.png"))));
}

} // namespace

// Checks the shell's small windows (About, database location, notice) and how the start and exam
// windows pass closing to the quit request. Most tests first build an Env and then work through
// App, the shared application state, so cleanup has to clear windows and pictures between test
// functions.
class TestShellWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void aboutShowsVersionAndTitle();
    void aboutTitleIsSetWhenItOpens();
    void aboutLogo_data();
    void aboutLogo();

    void locationDialogAsLaidOut();
    void locationDialogContinue_data();
    void locationDialogContinue();
    void locationDialogClosedWithoutContinue();
    void locationDialogOffersOnlyAnEarlierCopy_data();
    void locationDialogOffersOnlyAnEarlierCopy();
    void locationDialogContinueFails_data();
    void locationDialogContinueFails();
    void locationDialogWithNothingToOffer_data();
    void locationDialogWithNothingToOffer();
    void locationDialogOnlyLooks_data();
    void locationDialogOnlyLooks();

    void noticeText();
    void noticeWindow();

    void closeBoxesRaiseTheQuitRequest();
    void examWindowRecNoMax();
    void resultsShownInTheWindows();
};

// Runs after every test function: it hides every top-level window, closes the exam window's
// instance, destroys whatever was queued for deletion and resets Pictures, so a singleton or logo
// from one test does not carry into the next.
void TestShellWindows::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    wndDOEmain::closeInstance();
    flushDeletes();
    Pictures::reset();
}

// ---- About --------------------------------------------------------------------------

void TestShellWindows::aboutShowsVersionAndTitle()
{
    // A freshly built window with no exam type set: the version line, support text, button caption
    // and fixed 530x292 size come from construction alone.
    Env env;
    wndAbout w;
    QCOMPARE(w.stVersion->text(), QStringLiteral("Software Version: 5.1.9"));
    QCOMPARE(w.windowTitle(), QStringLiteral("About ")); // no exam type yet: the trailing blank stays
    QCOMPARE(w.StaticText2->text(), QStringLiteral("For technical support contact support@example.org"));
    QCOMPARE(w.PushButton1->text(), QStringLiteral("Close Window"));
    QCOMPARE(w.size(), QSize(530, 292));
    // Close Window is not a default button, so pressing Return in the window does not trigger it.
    QVERIFY(!w.PushButton1->isDefault());
}

// The title is read from App.examTypeTitle when the window is shown, not when instance() is called
// again.
void TestShellWindows::aboutTitleIsSetWhenItOpens()
{
    Env env;
    App.examTypeTitle = QStringLiteral("Lean Six Sigma Black Belt");
    QPointer<wndAbout> w = wndAbout::instance();
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("About Lean Six Sigma Black Belt"));
    // Changing the exam type while the window is open must leave the shown title as it is.
    App.examTypeTitle = QStringLiteral("Other");
    QCOMPARE(wndAbout::instance(), w.data()); // the open window, not a new one
    QCOMPARE(w->windowTitle(), QStringLiteral("About Lean Six Sigma Black Belt"));
    // Close Window deletes the window, so the next instance() builds a new one that reads "Other".
    // The final delete keeps that new singleton out of later tests.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    flushDeletes();
    QVERIFY(w.isNull());
    QCOMPARE(wndAbout::instance()->windowTitle(), QStringLiteral("About Other"));
    delete wndAbout::instance();
}

void TestShellWindows::aboutLogo_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("logo present") << true;
    QTest::newRow("logo missing") << false;
}

// Each row decides alone whether the logo file exists, because Pictures::reset drops anything
// loaded earlier. A missing file gives a null pixmap, not a failure, and the version label is
// unaffected.
void TestShellWindows::aboutLogo()
{
    QFETCH(bool, present);
    Env env;
    // Pictures::reset clears the Pictures state before the logo file is written or left out, so
    // the About window built below follows only this row.
    Pictures::reset();
    if (present)
        putLogo(env.platform);
    wndAbout w;
    QCOMPARE(w.ImageWell1->pixmap().isNull(), !present);
    if (present)
        QCOMPARE(w.ImageWell1->pixmap().size(), QSize(120, 80)); // shown as loaded, not scaled
    QCOMPARE(w.stVersion->text(), QStringLiteral("Software Version: 5.1.9"));
}

// ---- database location --------------------------------------------------------------------

void TestShellWindows::locationDialogAsLaidOut()
{
    // The message label sits at (20, 20), 383 wide, with a base height of 61; it may grow to fit
    // its wrapped 14-point text.
    wndDBlocation d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Database Locatiob"));
    // 430 x 182, taller by what the message needs beyond its 61 points.
    QCOMPARE(d.Label1->geometry().topLeft(), QPoint(20, 20));
    QCOMPARE(d.Label1->width(), 383);
    // Everything below the label moves down by grow. For example, a label 81 high gives grow 20, a
    // 430x202 window, and the first radio button at y 113.
    const int grow = d.Label1->height() - 61;
    QVERIFY(grow >= 0);
    // The window and the controls under the label are laid out from the same grow, so growing the
    // label cannot cover the choices.
    QCOMPARE(d.size(), QSize(430, 182 + grow));
    QCOMPARE(d.RB[0]->geometry(), QRect(20, 93 + grow, 383, 20));
    QCOMPARE(d.RB[1]->geometry(), QRect(20, 115 + grow, 383, 20));
    QCOMPARE(d.PushButton1->geometry(), QRect(20, 145 + grow, 132, 25));
    QVERIFY(d.isModal());
    QCOMPARE(d.RB[0]->text(), QStringLiteral("Desktop"));
    QCOMPARE(d.RB[1]->text(), QStringLiteral("Documents"));
    QVERIFY(d.RB[0]->isChecked());
    QVERIFY(!d.RB[1]->isChecked());
    d.RB[1]->setChecked(true);
    QVERIFY(!d.RB[0]->isChecked()); // one group
    QCOMPARE(d.PushButton1->text(), QStringLiteral("Continue"));
    QVERIFY(!d.PushButton1->isDefault());
    QCOMPARE(d.Label1->text(),
        QStringLiteral("The database cannot be written to in the default location. Please choose another location to "
                       "store your exam answers and results."));
    QCOMPARE(d.Label1->font().pointSize(), 14);
    // The whole message shows, above the choices.
    QVERIFY2(d.Label1->height() >= d.Label1->heightForWidth(383), qPrintable(QString::number(d.Label1->height())));
    QVERIFY(d.Label1->geometry().bottom() < d.RB[0]->y());
}

// One row per copy folder, named after its caption; the number of rows follows
// DBLocation::copyFolders().
void TestShellWindows::locationDialogContinue_data()
{
    QTest::addColumn<int>("choice");
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target)
        QTest::newRow(qPrintable(DBLocation::copyFolders()[target].caption)) << int(target);
}

// Continue with a chosen folder copies the installed exam file to copyPath for that folder and
// switches App.cnnStr to the copy. The dialog then deletes itself, and a fresh instance starts
// again with the first button checked.
void TestShellWindows::locationDialogContinue()
{
    QFETCH(int, choice);
    Env env;
    // A folder of the list inside one of the home's may not be there yet.
    QVERIFY(QDir().mkpath(DBLocation::folderOf(DBLocation::Target(choice))));
    const QString copy = DBLocation::copyPath(DBLocation::Target(choice));
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    App.cnnStr = shippedDbPath(env.platform);
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    d->show();
    QCOMPARE(d->RB.size(), DBLocation::copyFolders().size());
    d->RB[choice]->setChecked(true);
    // A click on Continue does the copy and the switch of App.cnnStr before the assertions below.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(App.cnnStr, copy);
    flushDeletes();
    QVERIFY(d.isNull()); // closed; the next showing starts from the layout again
    QVERIFY(wndDBlocation::instance()->RB[0]->isChecked());
    delete wndDBlocation::instance();
}

// A copy refused by the file system ends the program, as its message says:
// no exit question whose Cancel would keep it open without a database. What
// changed since the window looked (the exam file, the folder) is said as
// that, nothing is copied, and the run stays on its file.
void TestShellWindows::locationDialogContinueFails_data()
{
    // after names what changes between showing the window and clicking Continue; ends says whether
    // the program must end.
    QTest::addColumn<QString>("after"); // what happens once the window looked
    QTest::addColumn<QString>("message"); // {file}: the exam file, {folder}: the Desktop
    QTest::addColumn<bool>("ends");
    QTest::newRow("the copy cannot be named")
        << "naming refused"
        << "The database connection is not possible, the exam software will be closed." << true;
    QTest::newRow("the exam file removed")
        << "file removed"
        << "The exam file at {file} changed since the folders were offered, so it was not copied. Please perform "
           "the system check again."
        << false;
    QTest::newRow("the exam file written")
        << "file written"
        << "The exam file at {file} changed since the folders were offered, so it was not copied. Please perform "
           "the system check again."
        << false;
    QTest::newRow("the Desktop folder removed")
        << "folder removed"
        << "The folder {folder} is not there now. Please perform the system check again." << false;
}

// Each row changes one thing after the window is shown and before Continue is clicked. The
// expected message has its {file} and {folder} placeholders filled from this test's paths before
// it is compared.
void TestShellWindows::locationDialogContinueFails()
{
    QFETCH(QString, after);
    QFETCH(QString, message);
    QFETCH(bool, ends);
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    App.Event_Open();
    App.cnnStr = shippedDbPath(env.platform);
    // Refusing's renameNoReplace always fails, so no copy can be given its name; it is installed
    // through the optional only in the naming-refused row.
    struct Refusing : platform::Naming {
        // The comma operator sets errno to EIO and then returns -1, the failure value.
        int renameNoReplace(const char*, const char*) override { return errno = EIO, -1; }
    } refusing;
    std::optional<Installed<platform::setNaming>> naming;
    // The queued Cancel would answer an exit question if one came up; the test later checks that
    // none was asked.
    env.platform.dialogs.queue(platform::DialogAnswer::Cancel); // were the exit question asked
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    d->show();
    // Continue is enabled while the window is shown, so the click later is a real attempt and not
    // an ignored one.
    QVERIFY(d->PushButton1->isEnabled());
    if (after == QLatin1String("naming refused"))
        naming.emplace(&refusing);
    if (after == QLatin1String("file removed"))
        QVERIFY(QFile::remove(App.cnnStr));
    if (after == QLatin1String("file written"))
        QVERIFY(inspect(App.cnnStr)->execute(QStringLiteral("insert into time1 (RecNo, started) values (1, 'later')")));
    if (after == QLatin1String("folder removed"))
        QVERIFY(QDir(env.platform.desktop.desk).removeRecursively());
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{QString(message)
                        .replace(QLatin1String("{file}"), shippedDbPath(env.platform))
                        .replace(QLatin1String("{folder}"), env.platform.desktop.desk)});
    QVERIFY(env.platform.dialogs.questions.isEmpty());
    // Only the refused naming ends the program, recorded as one ended entry of 0; a changed file
    // or a missing folder keeps the program running.
    QCOMPARE(env.shell.ended, ends ? QList<int>{0} : QList<int>{});
    flushDeletes();
    QVERIFY(d.isNull());
    // In every row the run stays on the installed file, no chosen copy is recorded, and nothing
    // appears on the Desktop under the database name.
    QCOMPARE(App.cnnStr, shippedDbPath(env.platform));
    QVERIFY(!ExamConnection::hasChosenCopy());
    QVERIFY(!QFileInfo::exists(QDir(env.platform.desktop.desk).filePath(App.DBname)));
}

// No folder can hold the candidate's copy (none there, or each one another
// account may change): the window says so, with whom to ask, and offers no
// Continue that could only fail.
void TestShellWindows::locationDialogWithNothingToOffer_data()
{
    // folders chooses how no folder is left: "none" clears the Desktop and Documents paths,
    // "shared" makes both writable by every account.
    QTest::addColumn<QString>("folders");
    QTest::newRow("no home folder") << "none";
    QTest::newRow("folders every account may write") << "shared";
}

// With no usable folder, every radio button and Continue are disabled. Qt ignores a click on a
// disabled button, so no message appears and nothing ends.
void TestShellWindows::locationDialogWithNothingToOffer()
{
    QFETCH(QString, folders);
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    App.cnnStr = shippedDbPath(env.platform);
    if (folders == QLatin1String("none")) {
        // Clearing both paths leaves the dialog no home folder to offer.
        env.platform.desktop.desk.clear();
        env.platform.desktop.documents.clear();
    } else {
        // chmod returns 0 on success; mode 0777 lets every account write to each folder.
        for (const QString& folder : {env.platform.desktop.desk, env.platform.desktop.documents})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    d->show();
    for (QRadioButton* choice : d->RB)
        QVERIFY(!choice->isEnabled());
    // Continue is disabled as well, since it could only fail.
    QVERIFY(!d->PushButton1->isEnabled());
    QCOMPARE(d->Label1->text(),
        QStringLiteral("The exam cannot be written where it is installed, and no folder offered here (Desktop, "
                       "Documents) can hold your copy of it now. Please contact VLQ at support@example.org."));
    // The whole message shows, above the choices.
    QVERIFY(d->Label1->height() >= d->Label1->heightForWidth(383));
    QVERIFY(d->Label1->geometry().bottom() < d->RB[0]->y());
    // Continue still lies inside the window although the longer message pushes it down.
    QVERIFY(d->PushButton1->geometry().bottom() < d->height());
    // This click on the disabled button must do nothing: no message, no end, no change of cnnStr.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QVERIFY(env.platform.dialogs.messages.isEmpty());
    QVERIFY(env.shell.ended.isEmpty());
    // The window is closed by hand because Continue cannot close it here.
    d->close();
    flushDeletes();
    QVERIFY(d.isNull());
    QCOMPARE(App.cnnStr, shippedDbPath(env.platform));
}

// Closing the window without Continue deletes the dialog, keeps App.cnnStr on the installed file
// and leaves every copy folder without a copy.
void TestShellWindows::locationDialogClosedWithoutContinue()
{
    Env env;
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    App.cnnStr = shippedDbPath(env.platform);
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    d->show();
    d->close();
    flushDeletes();
    QVERIFY(d.isNull());
    QCOMPARE(App.cnnStr, shippedDbPath(env.platform));
    // Each folder in copyFolders() is checked, so a copy written to any of them would fail the
    // test.
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target)
        QVERIFY(QDir(DBLocation::folderOf(target)).isEmpty());
}

// One row per folder holding the only copy, picked there; then rows with a copy in every folder,
// where either the first is picked or the last folder's exam is begun latest and is picked. picked
// also decides the start times the test writes.
void TestShellWindows::locationDialogOffersOnlyAnEarlierCopy_data()
{
    QTest::addColumn<QList<int>>("copies"); // the folders holding the candidate's earlier copy
    QTest::addColumn<int>("picked");
    QList<int> every;
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target) {
        QTest::newRow(qPrintable(QStringLiteral("in %1").arg(DBLocation::copyFolders()[target].caption)))
            << QList<int>{int(target)} << int(target);
        every << int(target);
    }
    QTest::newRow("in every folder") << every << 0;
    // Of exams of different sittings, the one begun last is checked.
    const int last = int(DBLocation::copyFolders().size()) - 1;
    // last is the index of the final folder; with Desktop and Documents it is 1.
    QTest::newRow("in every folder, the last folder's exam begun latest") << every << last;
}

// The exam file in use does not read: only a folder holding the candidate's
// own copy can be picked, and Continue goes on in that copy.
void TestShellWindows::locationDialogOffersOnlyAnEarlierCopy()
{
    // copies lists the folder indexes that get an earlier copy; picked is the index whose button
    // must start checked and whose copy Continue must switch to.
    QFETCH(QList<int>, copies);
    QFETCH(int, picked);
    Env env;
    App.cnnStr = shippedDbPath(env.platform);
    QFile installed(App.cnnStr);
    QVERIFY(installed.open(QIODevice::WriteOnly));
    // The installed file is overwritten with 4096 'x' bytes, so it cannot be read as a database
    // and only an earlier copy can be offered.
    QVERIFY(installed.write(QByteArray(4096, 'x')) == 4096);
    installed.close();
    for (int target : copies) {
        QVERIFY(QDir().mkpath(DBLocation::folderOf(DBLocation::Target(target))));
        const QString copy = DBLocation::copyPath(DBLocation::Target(target));
        QVERIFY(makeExamDb(copy));
        // Each an exam begun, the later the further down the list where the
        // row picks another than the first.
        platform::Database db;
        QVERIFY(db.open(copy, platform::testing::kTestKey));
        QVERIFY(db.execute(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', ?, 0)"),
            {qint64(1773480413) + (picked == 0 ? 0 : target)}));
    }
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    // showFor(EarlierCopyOnly) shows the window for an unreadable exam file, enabling only folders
    // that hold a copy.
    d->showFor(DBLocation::Offer::EarlierCopyOnly);
    // The window says why it is shown: the exam file does not read, and the
    // candidate's own copy is offered, not that the file cannot be written.
    QCOMPARE(d->Label1->text(),
        QStringLiteral("The exam file cannot be read. Your own copy of the exam, made when the exam file could not be "
                       "written, is offered here: please choose it to go on with your exam."));
    QVERIFY(d->Label1->geometry().bottom() < d->RB[0]->geometry().top());
    QCOMPARE(d->RB.size(), DBLocation::copyFolders().size());
    // A button is enabled exactly when its folder holds a copy, and only the picked one is
    // checked.
    for (std::size_t i = 0; i < d->RB.size(); ++i) {
        QCOMPARE(d->RB[i]->isEnabled(), copies.contains(int(i)));
        QCOMPARE(d->RB[i]->isChecked(), int(i) == picked);
    }
    // Continue goes on in the picked copy without showing any dialog.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QCOMPARE(App.cnnStr, DBLocation::copyPath(DBLocation::Target(picked)));
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    flushDeletes();
    QVERIFY(d.isNull());
    // Copies exist exactly where the test made them, so Continue wrote no new copy into another
    // folder.
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target)
        QCOMPARE(QFileInfo::exists(DBLocation::copyPath(target)), copies.contains(int(target)));
}

// offer is the DBLocation::Offer the window is shown for, stored as int so it fits a QTest column.
void TestShellWindows::locationDialogOnlyLooks_data()
{
    QTest::addColumn<int>("offer");
    QTest::addColumn<bool>("rewritten"); // the copy rewritten in place after the window looked, then Continue
    QTest::newRow("any folder, shown and closed") << int(DBLocation::Offer::AnyFolder) << false;
    QTest::newRow("only an earlier copy, shown and closed") << int(DBLocation::Offer::EarlierCopyOnly) << false;
    QTest::newRow("any folder, the copy rewritten before Continue") << int(DBLocation::Offer::AnyFolder) << true;
    QTest::newRow("only an earlier copy, the copy rewritten before Continue")
        << int(DBLocation::Offer::EarlierCopyOnly) << true;
}

// The candidate's copy on the Desktop, with the log a killed program left
// beside it: showing the window looks at it and writes nothing in it or
// beside it. Continue goes on in it only while it is the file looked at.
void TestShellWindows::locationDialogOnlyLooks()
{
    // For EarlierCopyOnly the installed file is filled with unreadable bytes; for AnyFolder it is
    // a real exam database. Either way the Desktop holds a copy that must be offered first and
    // checked.
    QFETCH(int, offer);
    QFETCH(bool, rewritten);
    Env env;
    App.cnnStr = shippedDbPath(env.platform);
    // The installed file is made unreadable only when the window is shown for EarlierCopyOnly.
    if (DBLocation::Offer(offer) == DBLocation::Offer::EarlierCopyOnly) {
        QFile installed(App.cnnStr);
        QVERIFY(installed.open(QIODevice::WriteOnly));
        QVERIFY(installed.write(QByteArray(4096, 'x')) == 4096);
    } else {
        QVERIFY(makeExamDb(App.cnnStr));
    }
    const QString copy = QDir(env.platform.desktop.desk).filePath(App.DBname);
    QVERIFY(makeExamDb(copy));
    // older keeps the copy's bytes from before the child process writes, so a rewrite can later
    // bring back that state.
    const QByteArray older = [&copy] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The child opens the copy in write-ahead-log mode, writes progress and an answer, then leaves
    // through _exit without closing the database, so -wal and -shm files stay behind. _exit also
    // skips the atexit handlers and Qt teardown the child inherited from the parent. Its exit
    // status tells whether every step succeeded.
    const pid_t killed = ::fork();
    if (killed == 0) {
        platform::Database db;
        const bool written = db.open(copy, platform::testing::kTestKey) && db.useWriteAheadLog()
            && db.executeScript(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0);"
                                               "insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 1, 'B');"));
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(killed, &status, 0), killed);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto besideTheCopy = [&copy] {
        QList<QByteArray> files;
        for (const QString& suffix :
            {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            QFile f(copy + suffix);
            files << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>"));
        }
        return files;
    };
    const QList<QByteArray> before = besideTheCopy();
    // Index 1 is -wal and must hold data, index 2 is -shm and must exist: the killed writer's
    // state is really there.
    QVERIFY(before[1].size() > 0 && before[2] != "<none>");

    const QString inUse = App.cnnStr;
    QPointer<wndDBlocation> d = wndDBlocation::instance();
    d->showFor(DBLocation::Offer(offer));
    QVERIFY(d->RB[0]->isEnabled());
    QVERIFY(d->RB[0]->isChecked());
    // Showing the window must leave all four files byte for byte as they were.
    QVERIFY(besideTheCopy() == before);
    if (!rewritten) {
        d->close();
        flushDeletes();
        QVERIFY(d.isNull());
        QVERIFY(besideTheCopy() == before);
        return;
    }
    // An older state of it, at the same name and inode.
    {
        // Truncating and writing keeps the same file, so its name and inode stay while its content
        // goes back to older; removing -wal and -shm then drops the child's writes.
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(older), older.size());
    }
    // Both files left by the child are removed, so the copy now holds only the older bytes.
    QVERIFY(QFile::remove(copy + QStringLiteral("-wal")) && QFile::remove(copy + QStringLiteral("-shm")));
    // Continue finds the copy differs from what the window looked at: one message, App.cnnStr
    // unchanged, and the program is not ended.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{QStringLiteral(
            "Your copy of the exam at %1 changed while it was being read. Please perform the system check again.")
                        .arg(copy)});
    QCOMPARE(App.cnnStr, inUse);
    QVERIFY(env.shell.ended.isEmpty());
}

// ---- notice -------------------------------------------------------------------------------

void TestShellWindows::noticeText()
{
    // Lines are separated by single carriage returns, with no newline and no trailing CR, so
    // splitting yields exactly 54 lines.
    Env env;
    const QString text = wndKDHdisclaimer::noticeText();
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QVERIFY(!text.endsWith(QLatin1Char('\r')));
    const QStringList lines = text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 54);
    // Each pair gives a 1-based line number and its exact text, hence the - 1 when indexing lines.
    const QList<QPair<int, QString>> fixed{
        {1, "KDH Learning Portal Data Protection disclaimer"},
        {14, "What information is collected?"},
        {19, "What is the information used for?"},
        {24, "Who will have access to the data??"},
        {34, "How long will the information be kept?"},
        {36, "Revision of terms"},
        {39, "How can I review my own information?"},
        {44, " "},
        {45, "System ownership and contact information"},
        {47, "E-mail: support@example.org"},
        {52,
            "When the Applications section of the exam is completed you will be given a code that can be used to "
            "view your exam results by entering the code at a "},
        {53,
            "designated web site.  The code contains your scores in an encrypted format.  The web site nor any "
            "other computer system stores your exam results.  "},
        {54, "Please save this code as evidence of your exam status."},
    };
    // Structured bindings unpack each pair into its line number and expected content.
    for (const auto& [line, content] : fixed)
        QCOMPARE(lines[line - 1], content);
    // Line numbers here are 1-based as well; the failure message names the line that is not empty.
    for (int empty : {2, 5, 9, 12, 13, 18, 23, 26, 29, 31, 33, 38, 50, 51})
        QVERIFY2(lines[empty - 1].isEmpty(), qPrintable(QString::number(empty)));
    QVERIFY(!lines[35 - 1].isEmpty()); // "Revision of terms" follows without an empty line
    QVERIFY(lines[16 - 1].startsWith(QString(QChar(0x00B7)) + QLatin1Char('\t')));
    QVERIFY(lines[17 - 1].startsWith(QString(QChar(0x00B7)) + QLatin1Char('\t')));
}

void TestShellWindows::noticeWindow()
{
    // The text area fills the whole window, stays editable, wraps at the widget width and never
    // shows a horizontal scrollbar.
    Env env;
    wndKDHdisclaimer w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Disclaimer"));
    // 400 high, and at least 600 wide: as wide as the notice's longest line.
    QCOMPARE(w.height(), 400);
    QVERIFY(w.width() >= 600);
    // geometry() equal to rect() means the text area covers the window from (0, 0) with no margin.
    QCOMPARE(w.TextArea1->geometry(), w.rect());
    QVERIFY(!w.TextArea1->isReadOnly());
    QCOMPARE(w.TextArea1->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(w.TextArea1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QString expected = wndKDHdisclaimer::noticeText();
    // The widget's plain text separates lines with newlines where noticeText uses CR, so the
    // expected text is converted before comparing.
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(w.TextArea1->toPlainText(), expected);

    // Every line of the notice shows whole, as the text breaks it.
    w.show();
    // processEvents lets the shown window lay out its document, so each block reports its real
    // line count; a block of more than one line means a notice line wrapped, and its text goes
    // into the failure message.
    QCoreApplication::processEvents();
    QStringList broken;
    for (QTextBlock b = w.TextArea1->document()->begin(); b.isValid(); b = b.next())
        if (b.layout()->lineCount() > 1)
            broken << b.text();
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// ---- start and exam windows ------------------------------------------------------------------

void TestShellWindows::closeBoxesRaiseTheQuitRequest()
{
    // close() returns false because closing is refused and a quit request is raised instead. Three
    // requests are expected: closing the start window, closing the exam window, and clicking Stop.
    Env env;
    wnd_start start;
    start.show();
    QVERIFY(!start.close()); // the quit request decides, not the close box
    QVERIFY(start.isVisible());
    wndDOEmain exam;
    exam.show();
    QVERIFY(!exam.close());
    // The Stop button raises the third quit request, and its caption reads Exit Exam.
    QTest::mouseClick(exam.btnStop, Qt::LeftButton);
    QCOMPARE(exam.btnStop->text(), QStringLiteral("Exit Exam"));
    QCOMPARE(env.platform.desktop.quitRequests, (QList<int>{0, 0, 0}));
}

void TestShellWindows::examWindowRecNoMax()
{
    Env env;
    // The shared examWindowState value 7 must not carry into a new window.
    examWindowState().RecNoMax = 7;
    wndDOEmain exam;
    QCOMPARE(exam.RecNoMax, qint16(0)); // 0 when the window is created
    QVERIFY(makeExamDb(shippedDbPath(env.platform)));
    QVERIFY(wnd_start::instance()->Connect_To_DB());
    for (int r = 1; r <= 3; ++r)
        QVERIFY(App.db_Q->insert(
            QStringLiteral("Part1"), {{QStringLiteral("RecNo"), r}, {QStringLiteral("QuestionOrder"), r}}));
    QVERIFY(App.RecordSet_For_Part1());
    // RecordSet_For_Part1 sets the open window's RecNoMax to 3, matching the three Part1 rows just
    // inserted.
    QCOMPARE(exam.RecNoMax, qint16(3));
}

void TestShellWindows::resultsShownInTheWindows()
{
    // At first the start window shows the part groups and an empty, disabled results group. Both
    // parts are enabled and the start window hidden while the exam window is shown.
    Env env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    wnd_start* start = wnd_start::instance();
    QCOMPARE(start->gp_Part1->title(), QStringLiteral("Fundamentals"));
    QCOMPARE(start->gp_Part2->title(), QStringLiteral("Applications"));
    QCOMPARE(start->gb_Finished->title(), QStringLiteral("Exam Results"));
    QVERIFY(!start->gb_Finished->isEnabled());
    QVERIFY(start->tf_Result->text().isEmpty());
    start->gp_Part1->setEnabled(true);
    start->gp_Part2->setEnabled(true);
    start->hide(); // a part is being sat
    QPointer<wndDOEmain> exam = wndDOEmain::instance();
    exam->show();
    // With ktQuit "no", part 2 under way, a scoring code set and an Action answer queued,
    // Event_CancelClose finishes the exam.
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 2;
    env.scoring.code = QStringLiteral("R3SULT");
    env.platform.dialogs.queue(platform::DialogAnswer::Action);

    // After the exam ends, the start window returns with the code and results enabled, both parts
    // disabled, the exam window deleted and ktQuit set to "yes".
    QVERIFY(App.Event_CancelClose());

    QVERIFY(start->isVisible());
    QVERIFY(start->gb_Finished->isEnabled());
    QCOMPARE(start->tf_Result->text(), QStringLiteral("R3SULT"));
    QVERIFY(!start->gp_Part1->isEnabled());
    QVERIFY(!start->gp_Part2->isEnabled());
    flushDeletes();
    QVERIFY(exam.isNull());
    QCOMPARE(App.ktQuit, QStringLiteral("yes"));

    // Quit again from the start window: the question again, Cancel keeps the code on screen.
    env.platform.dialogs.queue(platform::DialogAnswer::Cancel);
    // A second quit asks again, two questions in total, and the queued Cancel leaves the code on
    // screen.
    QVERIFY(App.Event_CancelClose());
    QCOMPARE(env.platform.dialogs.questions.size(), 2);
    QCOMPARE(start->tf_Result->text(), QStringLiteral("R3SULT"));
    // start is the singleton from wnd_start::instance(); deleting it keeps it out of later tests.
    delete start;
}

// QTEST_MAIN creates the QApplication and runs every private slot, calling cleanup after each one.
QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
