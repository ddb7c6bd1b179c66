// The start window as laid out, its groups and buttons, the logo, and the
// road from the system check through the exam code to "Begin Exam" on the
// real windows.

#include "app/Pictures.h"
#include "session/ExamCode.h"
#include "tests/session/StartTestSupport.h"
#include "windows/app/WindowShell.h"
#include "windows/app/wndDBlocation.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/StartFonts.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace starttest;
using platform::testing::Installed;

namespace {

// Delivers every pending deferred-delete event for all objects, so widgets scheduled with
// deleteLater are destroyed now; without a spinning event loop they would otherwise outlive the
// test that made them.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives the visible caption that the control table compares: a group's title, a button's text or a
// line edit's contents; any other widget yields an empty string, which is why label rows carry ""
// as caption.
QString caption(QWidget* w)
{
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* f = qobject_cast<QLineEdit*>(w))
        return f->text();
    return QString(); // labels: their texts are checked on their own
}

// The shared opening of the two exam-part labels; labelTexts appends each part's own paragraph to
// it after a blank line.
const QString kVerify = QStringLiteral(
    "Please Verify that your computer's date and time are accurate.  Changing this during your exam will invalidate "
    "the results.");

// Drops the picture accessors' memory so a test's logo file is read.
struct FreshPictures {
    // Resetting both on construction and on destruction keeps a logo written by one data row from
    // being used by the next row or test.
    FreshPictures() { Pictures::reset(); }
    ~FreshPictures() { Pictures::reset(); }
};

} // namespace

// Each private slot runs as a test function, each _data slot feeds rows to the slot of the same
// name, and cleanup runs after each test function.
class TestStartWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void controls_data();
    void controls();
    void window();
    void labelTexts();
    void logo_data();
    void logo();
    void disabledGroupTakesNoClick();
    void oneWindow();
    void locationDialogFromTheCheck();
    void locationDialogOffersEitherFolder_data();
    void locationDialogOffersEitherFolder();
    void fromCheckToExamWindow();
};

// Hides every top-level window, closes the exam window through its own closer, then flushes
// deferred deletes, so no window or dialog left by one test is still visible or alive when the
// next one looks for the active modal widget.
void TestStartWindow::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    wndDOEmain::closeInstance();
    flushDeletes();
}

// One row per control: expected class name, rectangle, caption, the control's own enabled flag,
// visibility and font. controls() looks each row up by name, so row order is not checked.
// "untitled" is the only row that is not visible, and BevelButton1 sits at x -337, left of the
// content area, while still counting as visible.
void TestStartWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("rect"); // content coordinates, also inside a group
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled"); // the control's own state
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("systemFont"); // else the small system font

    // In the order of creation.
    QTest::newRow("untitled") << "untitled"
                              << "QPushButton" << QRect(354, 221, 120, 22) << "All Modules" << true << false << true;
    QTest::newRow("BevelButton1") << "BevelButton1"
                                  << "QPushButton" << QRect(-337, 0, 60, 22) << "Untitled" << true << true << true;
    // gp_Part1 is disabled itself, while pb_Part1 inside it expects true: the enabled column
    // covers only a control's own flag, never disabling inherited from its group.
    QTest::newRow("gp_Part1") << "gp_Part1"
                              << "QGroupBox" << QRect(20, 278, 486, 163) << "Fundamentals" << false << true << false;
    QTest::newRow("Label2") << "Label2"
                            << "QLabel" << QRect(29, 301, 457, 96) << "" << true << true << false;
    QTest::newRow("pb_Part1") << "pb_Part1"
                              << "QPushButton" << QRect(343, 404, 150, 25) << "Begin Exam" << true << true << false;
    QTest::newRow("ImageWell1") << "ImageWell1"
                                << "QLabel" << QRect(580, 20, 272, 226) << "" << true << true << false;
    QTest::newRow("gp_Part2") << "gp_Part2"
                              << "QGroupBox" << QRect(20, 451, 486, 155) << "Applications" << false << true << false;
    QTest::newRow("Label3") << "Label3"
                            << "QLabel" << QRect(29, 474, 457, 93) << "" << true << true << false;
    QTest::newRow("pb_Part2") << "pb_Part2"
                              << "QPushButton" << QRect(343, 570, 150, 25) << "Begin Exam" << true << true << false;
    QTest::newRow("gb_Finished") << "gb_Finished"
                                 << "QGroupBox" << QRect(526, 278, 394, 328) << "Exam Results" << false << true
                                 << false;
    QTest::newRow("Label4") << "Label4"
                            << "QLabel" << QRect(534, 303, 366, 153) << "" << true << true << false;
    QTest::newRow("tf_Result") << "tf_Result"
                               << "QLineEdit" << QRect(537, 468, 374, 21) << "" << true << true << false;
    QTest::newRow("gbSystemCheck") << "gbSystemCheck"
                                   << "QGroupBox" << QRect(20, 20, 486, 100) << "System Check" << true << true << true;
    QTest::newRow("PushButton1") << "PushButton1"
                                 << "QPushButton" << QRect(330, 47, 167, 44) << "Perform System Check" << true << true
                                 << false;
    QTest::newRow("Label5") << "Label5"
                            << "QLabel" << QRect(40, 47, 280, 63) << "" << true << true << true;
    QTest::newRow("gp_ExamCode") << "gp_ExamCode"
                                 << "QGroupBox" << QRect(20, 132, 486, 130) << "Exam Code" << false << true << true;
    QTest::newRow("lbl_ExamCode") << "lbl_ExamCode"
                                  << "QLabel" << QRect(40, 159, 280, 63) << "" << true << true << true;
    QTest::newRow("pb_ExamCode") << "pb_ExamCode"
                                 << "QPushButton" << QRect(330, 159, 167, 44) << "Enter Exam Code" << true << true
                                 << false;
    QTest::newRow("tf_ExamCode") << "tf_ExamCode"
                                 << "QLineEdit" << QRect(40, 228, 457, 22) << "" << true << true << false;
}

// Builds and shows a fresh window for each row, finds the control by name in w.controls() and
// compares class name, object name, rectangle, caption, own disabled flag, visibility relative to
// the window and font size; buttons and line edits get extra checks.
void TestStartWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, systemFont);

    StartEnv env;
    wnd_start w;
    w.show();
    const auto& list = w.controls();
    const auto at = std::find_if(list.begin(), list.end(), [&](const wnd_start::Control& c) { return c.name == name; });
    // A name missing from the controls list fails here, before any widget is dereferenced.
    QVERIFY(at != list.end());
    QWidget* c = at->widget;
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()), kind);
    QCOMPARE(c->objectName(), name);
    QCOMPARE(w.windowRect(c), rect);
    QCOMPARE(::caption(c), caption);
    // WA_ForceDisabled is set only by setEnabled(false) on the widget itself, so a button whose
    // group is disabled still passes as enabled.
    QCOMPARE(!c->testAttribute(Qt::WA_ForceDisabled), enabled);
    QCOMPARE(c->isVisibleTo(&w), visible);
    const QFont expected = systemFont ? StartFonts::systemFont() : StartFonts::smallFont();
    // Only point sizes are compared, so the two fonts are told apart by size alone.
    QCOMPARE(c->font().pointSizeF(), expected.pointSizeF());
    if (auto* b = qobject_cast<QPushButton*>(c)) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        // The bevel buttons take no focus.
        QCOMPARE(b->focusPolicy() == Qt::NoFocus,
            name == QLatin1String("untitled") || name == QLatin1String("BevelButton1"));
    }
    if (auto* f = qobject_cast<QLineEdit*>(c)) {
        QVERIFY(!f->isReadOnly());
        // 32767 is QLineEdit's default maximum length, so this asserts that no smaller limit was
        // set.
        QCOMPARE(f->maxLength(), 32767); // no limit of our own
        QCOMPARE(f->echoMode(), QLineEdit::Normal);
        QVERIFY(f->placeholderText().isEmpty());
    }
}

// Checks the window frame: title, content size 932 x 626, 19 controls (one per row of the control
// table), a visible menu bar with three actions, no maximize button, a fixed size and the start-up
// enabled states.
void TestStartWindow::window()
{
    StartEnv env;
    wnd_start w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("VLQ Certification Exam"));
    QCOMPARE(w.content()->size(), QSize(932, 626));
    QCOMPARE(w.controls().size(), 19);
    QVERIFY(w.menuBar()->isVisible());
    QCOMPARE(w.menuBar()->actions().size(), 3); // File, Edit, About
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    // Not resizable: the size holds and the controls keep their places.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const QSize size = w.size();
    const QRect result = w.windowRect(w.tf_Result);
    // Because minimum and maximum size are equal, a request for 1400 x 1000 must leave the size
    // unchanged; tf_Result's rectangle is compared again to show the layout did not move either.
    w.resize(1400, 1000);
    QCOMPARE(w.size(), size);
    QCOMPARE(w.windowRect(w.tf_Result), result);
    // Right after start-up only the System Check group can be used.
    QVERIFY(w.gbSystemCheck->isEnabled());
    for (QGroupBox* g : {w.gp_ExamCode, w.gp_Part1, w.gp_Part2, w.gb_Finished})
        QVERIFY(!g->isEnabled());
    // pb_Part1 is disabled only through its group: isEnabledTo(gp_Part1) is true, so enabling the
    // group alone enables the button, as disabledGroupTakesNoClick relies on.
    QVERIFY(!w.pb_Part1->isEnabled() && w.pb_Part1->isEnabledTo(w.gp_Part1));
    QVERIFY(w.tf_Result->text().isEmpty());
}

// The window is never shown here, so all label texts must already be set once construction
// finishes.
void TestStartWindow::labelTexts()
{
    StartEnv env;
    wnd_start w;
    QCOMPARE(w.Label5->text(),
        QStringLiteral("Click the button to the right to confirm that your computer system is "
                       "compatible with the VLQ certification exam."));
    QCOMPARE(w.Label2->text(),
        kVerify
            + QStringLiteral("\n\nClick the button below to begin the Fundamentals portion "
                             "of the exam. Four hours are allowed to complete the exam."));
    QCOMPARE(w.Label3->text(),
        kVerify
            + QStringLiteral("\n\nClick the button below to begin the Applications portion "
                             "of the exam. Four hours are allowed to complete the exam."));
    QCOMPARE(w.Label4->text(),
        QStringLiteral("Enter the code below at results.example.org/ScoreExam.asp to obtain your exam results. "
                       "Note: All characters are uppercase letters, except for the numbers at the end of the "
                       "string.  Copy and Paste into your browser to ensure complete accuracy. The first letter "
                       "of the code may not be a letter or a number. It may be an unusual character such as @, "
                       "< or >."));
    for (QLabel* l : {w.Label2, w.Label3, w.Label4, w.Label5, w.lbl_ExamCode}) {
        // Plain text format keeps characters such as "<" and ">" in Label4 literal instead of
        // being read as markup.
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(l->wordWrap());
        QVERIFY(l->autoFillBackground());
        QCOMPARE(l->textInteractionFlags(), Qt::NoTextInteraction);
    }
}

// Each row gives the logo file's size and the pixmap size expected in the 272 x 226 well, scaled
// to fit with its aspect kept: 96 x 96 is limited by height to 226 x 226; 300 x 200 is limited by
// width, 272 x 200 / 300 = 181.33, truncated to 181.
void TestStartWindow::logo_data()
{
    QTest::addColumn<QSize>("picture"); // empty: no logo file
    QTest::addColumn<QSize>("shown");
    QTest::newRow("square, as shipped") << QSize(96, 96) << QSize(226, 226);
    QTest::newRow("300 x 200: 181.33 truncated") << QSize(300, 200) << QSize(272, 181);
    QTest::newRow("no logo") << QSize() << QSize();
}

// Writes a solid blue ARGB image of the row's size as the logo file in the environment's resources
// folder before the window exists; ImageWell1 must then hold a pixmap of the expected size, or
// none when no file is written, while the label itself stays 272 x 226.
void TestStartWindow::logo()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    StartEnv env;
    // Declared after env, so it is destroyed first and its reset runs while the environment still
    // exists.
    FreshPictures pictures;
    if (picture.isValid()) {
        QImage logo(picture, QImage::Format_ARGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(QDir(env.resources()).filePath(QStringLiteral("VLQ_logo96.png"))));
    }
    wnd_start w;
    QCOMPARE(w.ImageWell1->pixmap().isNull(), !shown.isValid());
    if (shown.isValid())
        QCOMPARE(w.ImageWell1->pixmap().size(), shown);
    QCOMPARE(w.ImageWell1->size(), QSize(272, 226));
}

// A button in a disabled group cannot be used; enabling the group alone
// makes it work.
void TestStartWindow::disabledGroupTakesNoClick()
{
    StartEnv env;
    // The database gets one Part1 row before App.Event_Open, which is what the shell log later
    // reports as "1 rows".
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(), QStringLiteral("insert into Part1 (RecNo, QuestionOrder) values (1, 1);"));
    App.Event_Open();
    wnd_start w;
    w.show();

    // Clicks on buttons inside disabled groups are not delivered, so no dialog appears and ktQuit
    // keeps "noStart".
    QTest::mouseClick(w.pb_Part1, Qt::LeftButton);
    QTest::mouseClick(w.pb_ExamCode, Qt::LeftButton);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(App.ktQuit, QStringLiteral("noStart"));

    w.gp_Part1->setEnabled(true);
    QTest::mouseClick(w.pb_Part1, Qt::LeftButton);
    QCOMPARE(App.ktQuit, QStringLiteral("no"));
    QVERIFY(env.shell.log.contains(QStringLiteral("hideStart, 1 rows")));

    w.gp_ExamCode->setEnabled(true);
    QTest::mouseClick(w.pb_ExamCode, Qt::LeftButton); // an empty field
    // Once the group is enabled the click reaches the exam-code handler, which rejects the empty
    // field with this message.
    QCOMPARE(
        env.platform.dialogs.shown.last(), QStringLiteral("Please paste the exam code you were given into the field."));
}

// wnd_start::instance() returns the same window on repeated calls; deleting it leaves no start
// window behind for later tests.
void TestStartWindow::oneWindow()
{
    StartEnv env;
    QPointer<wnd_start> w = wnd_start::instance();
    QCOMPARE(wnd_start::instance(), w.data());
    delete w.data();
}

// An insert the database refuses opens the real location dialog, modally.
void TestStartWindow::locationDialogFromTheCheck()
{
    StartEnv env;
    WindowShell windows;
    // The WindowShell is installed only for this scope, and it is what makes the check open the
    // real location dialog.
    Installed<setShell> shellInstalled(&windows);
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    // The trigger aborts every insert into time1, which is how the check's insert is made to fail.
    run(env.dbPath(), QStringLiteral("create trigger t before insert on time1 begin select raise(abort, 'no'); end;"));
    bool seen = false;
    // The zero timer fires inside the modal loop the click starts, finds the dialog as the active
    // modal widget and closes it; mouseClick returns only after that, so seen is set by the time
    // it is checked.
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<wndDBlocation*>(QApplication::activeModalWidget());
        seen = d != nullptr;
        if (d)
            d->close();
    });
    QTest::mouseClick(wnd_start::instance()->PushButton1, Qt::LeftButton);
    QVERIFY(seen);
    // The refused insert shows no message box and leaves the Exam Code group disabled.
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QVERIFY(!wnd_start::instance()->gp_ExamCode->isEnabled());
    delete wnd_start::instance();
}

void TestStartWindow::locationDialogOffersEitherFolder_data()
{
    QTest::addColumn<bool>("earlierCopyFirst");
    QTest::newRow("the exam file cannot be written") << false;
    // The dialog offered only the candidate's earlier copy once in this run.
    QTest::newRow("the same, after a showing for an earlier copy") << true;
}

// Where the exam file cannot be written, the real dialog from the check
// offers both folders, whatever an earlier showing offered: the candidate
// picks Documents with the mouse, and the copy is made there.
void TestStartWindow::locationDialogOffersEitherFolder()
{
    QFETCH(bool, earlierCopyFirst);
    StartEnv env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    App.Event_Open();
    // The path the exam file must end up at once the candidate picks Documents.
    const QString documents = QDir(env.platform.desktop.documents).filePath(App.DBname);
    struct Seen {
        QList<bool> offered;
        bool documentsPicked = false;
    };
    // Notes what the dialog offers, then picks Documents and continues, or
    // closes it.
    const auto inTheDialog = [](Seen* seen, bool pick) {
        QTimer::singleShot(0, [seen, pick] {
            auto* d = qobject_cast<wndDBlocation*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Records whether each of the two choices is enabled, in order; RB[1] is the Documents
            // choice.
            seen->offered = {d->RB[0]->isEnabled(), d->RB[1]->isEnabled()};
            if (!pick) {
                d->close();
                return;
            }
            // Clicks near the left edge at half height, which lands on the radio button itself, so
            // it becomes checked as a mouse user would check it.
            QTest::mouseClick(d->RB[1], Qt::LeftButton, {}, QPoint(8, d->RB[1]->height() / 2));
            seen->documentsPicked = d->RB[1]->isChecked();
            QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        });
    };
    if (earlierCopyFirst) {
        // The exam file does not read: only the Desktop, with the
        // candidate's copy, is offered; the candidate closes the dialog.
        QVERIFY(apptest::makeExamDb(QDir(env.platform.desktop.desk).filePath(App.DBname)));
        // Overwriting the exam file with 4096 bytes of 'x' leaves it not readable as a database,
        // while a valid copy waits on the Desktop.
        QFile f(env.dbPath());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        Seen earlier;
        inTheDialog(&earlier, false);
        QTest::mouseClick(wnd_start::instance()->PushButton1, Qt::LeftButton);
        QCOMPARE(earlier.offered, (QList<bool>{true, false}));
        // Removing the broken file lets a fresh exam database be made in its place below.
        QVERIFY(QFile::remove(env.dbPath()));
    }
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(), QStringLiteral("create trigger t before insert on time1 begin select raise(abort, 'no'); end;"));
    Seen seen;
    inTheDialog(&seen, true);
    QTest::mouseClick(wnd_start::instance()->PushButton1, Qt::LeftButton);
    // Both choices are enabled, so the Desktop-only state of an earlier showing did not carry
    // over.
    QCOMPARE(seen.offered, (QList<bool>{true, true}));
    QVERIFY(seen.documentsPicked);
    // After Documents is picked and the dialog continued, the connection string points at the copy
    // in Documents and that file exists.
    QCOMPARE(App.cnnStr, documents);
    QVERIFY(QFile::exists(documents));
    delete wnd_start::instance();
}

// On the real windows: the check opens the exam code; a return for Part 2
// opens the Applications group; "Begin Exam" shows the exam window on the
// first question and hides the start window.
void TestStartWindow::fromCheckToExamWindow()
{
    StartEnv env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    {
        // Two Part2 rows with question orders 9 and 8 and an RTF question body; the exam window
        // later reports RecNoMax 2 from them.
        auto db = apptest::inspect(env.dbPath());
        for (int i = 1; i <= 2; ++i)
            QVERIFY(db->insert(QStringLiteral("Part2"),
                {{QStringLiteral("RecNo"), qint64(i)}, {QStringLiteral("QuestionOrder"), qint64(10 - i)},
                    {QStringLiteral("QuestionType"), QStringLiteral("Finance")},
                    {QStringLiteral("File1"), QStringLiteral("none")},
                    {QStringLiteral("Question"), QByteArray("{\\rtf1 Question}")}}));
    }
    App.Event_Open();
    wnd_start* w = wnd_start::instance();
    w->show();

    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // The check must have shown exactly one message, and only then is the Exam Code group enabled.
    QCOMPARE(env.platform.dialogs.shown, QStringList{"System check OK"});
    QVERIFY(w->gp_ExamCode->isEnabled());

    // The code selects part 2; submitting it disables the code group and enables only the
    // Applications group.
    w->tf_ExamCode->setText(QStringLiteral("type=VLQdmaic;part=2;st=S;e1=E;m=M;web=no"));
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    QVERIFY(!w->gp_ExamCode->isEnabled());
    QVERIFY(w->gp_Part2->isEnabled());
    QVERIFY(!w->gp_Part1->isEnabled());

    QTest::mouseClick(w->pb_Part2, Qt::LeftButton);
    // A second message, the decimal-separator notice, appears when the exam starts.
    QCOMPARE(env.platform.dialogs.shown.size(), 2); // the decimal-separator notice
    wndDOEmain* exam = wndDOEmain::existing();
    QVERIFY(exam);
    QVERIFY(exam->isVisible());
    QCOMPARE(exam->windowTitle(), QStringLiteral("VLQ Six Sigma Exam - Question 1"));
    QCOMPARE(exam->RecNoMax, qint16(2));
    QCOMPARE(exam->Height(), 545);
    // Starting the exam hides the start window, and the exam window opens on question 1 with
    // App.exam_Part set to 2.
    QVERIFY(!w->isVisible());
    QCOMPARE(App.exam_Part, qint64(2));
    QCOMPARE(App.ktQuit, QStringLiteral("no"));
    delete w;
}

// QTEST_MAIN creates the QApplication and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
