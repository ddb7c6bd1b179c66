// The exam window: its controls as laid out, its events, the question display
// by question type, the data-table reader, navigation, leaving the part and
// the timer on the window.

#include "ListCells.h"
#include "platform/widgets/FTEditField.h"
#include "scoring/MarkingPass.h"
#include "scoring/PartScoring.h"
#include "tests/app/AppTestSupport.h"
#include "windows/app/WindowShell.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>

#include <cmath>

using namespace apptest;
using platform::DialogAnswer;
using platform::testing::Installed;

// Drives the exam window wndDOEmain through its public members and records, as Qt Test cases, the
// layout, events, display by question type, data-table parsing, navigation, answer recording, exit
// and timer behaviour that the tests expect. A test either feeds one made-up row through showRow,
// which fills App.RS_Q and App.AnswerArray and then calls LoadQuestion, or builds a real part in a
// test database with Part. Part's rows are read back through the part's reader, and Part::begin
// then shows question 1. cleanup hides top-level windows and closes the window instance after each
// test. The metatype declaration lets DialogAnswer be a column of data-driven rows.
Q_DECLARE_METATYPE(platform::DialogAnswer)

namespace {

// Part sets App.examTypeTitle to this, and begin puts it in front of the window title, so
// navigation tests compare titles against kTitle followed by " - Question n".
const QString kTitle = QStringLiteral("Lean Six Sigma Black Belt");

// Runs pending deleteLater requests now, so a window closed in one test is really destroyed;
// closingStopsTheTimerAtOnce relies on it to see its QPointer go null.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Wraps plain text in a one-paragraph RTF document with a 12-point default font (fs counts
// half-points). The question view needs RTF: questionText shows that plain text leaves it empty.
QString rtf(const QString& text)
{
    return QStringLiteral("{\\rtf1\\ansi\\f0\\fs24 ") + text + QStringLiteral("\\par}");
}

// Builds the name the tests use for a control: an element of a control array carries its index, so
// element 3 of txtInputs is "txtInputs(3)", while a control with a negative index keeps its bare
// name.
QString nameOf(const wndDOEmain::Control& c)
{
    return c.index < 0 ? c.name : QStringLiteral("%1(%2)").arg(c.name).arg(c.index);
}

// Finds a control by that name in the window's list. An unknown name stops the whole run through
// qFatal instead of returning null, so callers never check the result; the cast gives null for
// non-widgets such as the timer.
QWidget* control(const wndDOEmain& w, const QString& name)
{
    for (const wndDOEmain::Control& c : w.controls())
        if (nameOf(c) == name)
            return qobject_cast<QWidget*>(c.object);
    qFatal("no control %s", qPrintable(name));
    return nullptr;
}

QString headings(const QTableWidget* list)
{
    QStringList h;
    for (int c = 0; c < list->columnCount(); ++c)
        h << (list->horizontalHeaderItem(c) ? list->horizontalHeaderItem(c)->text() : QStringLiteral("<none>"));
    return h.join(QLatin1Char('|'));
}

// What a control shows, as one text.
QString shown(const QWidget* w)
{
    // Types are tried in turn, and any widget matching none of them shows an empty text, which
    // controlsAsLaidOut expects for the question view and its scroll bar.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    // A check box shows its state before its caption, e.g. a ticked box captioned X1 gives "[x]
    // X1".
    if (auto* b = qobject_cast<const QCheckBox*>(w))
        return (b->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + b->text();
    if (auto* b = qobject_cast<const QPushButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // A table shows its headings and its row count, e.g. "X|Y;3" for two columns and three rows,
    // or ";0" for one empty heading and no rows.
    if (auto* t = qobject_cast<const QTableWidget*>(w))
        return headings(t) + QStringLiteral(";%1").arg(t->rowCount());
    return {};
}

// These are the controls whose visibility decides how a question is answered. seen reports them in
// this fixed order, so the expected lists in display_data follow it.
const QStringList kWatched{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB", "lblC", "tfAnswerC", "lblD",
    "tfAnswerD", "gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)", "cbAnswer(3)", "cbAnswer(4)", "cbAnswer(5)",
    "cbAnswer(6)", "gbDOE2", "lboxOutPut", "lboxDOE1", "iwVSM", "lbFile", "cmdCopyFile", "lbFile2", "cmdCopyFile2",
    "lblBS"};

// The watched controls the candidate would see.
QStringList seen(const wndDOEmain& w)
{
    QStringList out;
    // isVisibleTo is asked relative to the window itself, so tests need not show the window: a
    // control counts as seen when neither it nor any parent inside the window is hidden.
    for (const QString& name : kWatched)
        if (control(w, name)->isVisibleTo(&w))
            out << name;
    return out;
}

// The current row of the part as App.RS_Q holds it.
struct Row {
    // Only the type is required. A default QVariant stands for a NULL column, so File1 and File2
    // may be NULL, the string "none" or a data table. The question defaults to RTF text, so the
    // display can complete.
    Row(QString t, QVariant s = {}, QVariant f1 = {}, QVariant f2 = {}, QString q = rtf(QStringLiteral("Question")),
        QVariantMap m = {})
        : type(std::move(t))
        , subcat(std::move(s))
        , file1(std::move(f1))
        , file2(std::move(f2))
        , question(std::move(q))
        , more(std::move(m))
    {
    }
    // Compared with wndDOEmain::QuestionType exactly as given; display_data shows that the window
    // matches types whatever their letter case.
    QString type;
    QVariant subcat;
    QVariant file1;
    QVariant file2;
    QString question;
    QVariantMap more; // further columns
};

// Builds a one-row record set with recno 5, the fixed columns and then any extra columns from
// more, and puts it at RecNo 1. The answer array gets two entries so that index 1 matches RecNo 1;
// up to eight cells fill that question's answers before LoadQuestion runs, so tests can show
// stored answers.
void showRow(wndDOEmain& w, const Row& row, const QStringList& cells)
{
    QStringList columns{"recno", "QuestionType", "Subcat", "File1", "File2", "Question"};
    QVariantList values{qint64(5), row.type, row.subcat, row.file1, row.file2, row.question};
    for (auto it = row.more.cbegin(); it != row.more.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    // Replaces the record set outright, so a second call shows the new row only.
    App.RS_Q = platform::RecordSet(columns, {values});
    App.RecNo = 1;
    App.AnswerArray.assign(2, {});
    // A cells list longer than eight is cut to eight; a shorter one leaves the remaining entries
    // empty.
    for (int k = 0; k < 8 && k < cells.size(); ++k)
        App.AnswerArray[1][std::size_t(k)] = cells[k];
    w.LoadQuestion();
}

// The shell as the quit request sees the exam window.
class ExamShell : public FakeShell {
public:
    // Counts each call and passes it to the window's own recording when a window is attached; with
    // none attached it reports success.
    bool recordShownAnswer(QString* error) override
    {
        ++recordings;
        return !window || window->recordShownAnswer(error);
    }
    // Tests set this while their window lives and clear it before the window is destroyed, so the
    // shell never calls into a dead window.
    wndDOEmain* window = nullptr;
};

// Scoring that notes the answer array as the marking finds it.
class NotingScoring : public FakeScoring {
public:
    // Captures the first answer of question 1 at the moment the part is marked, so partEnds can
    // check that the answer on screen was recorded before marking.
    bool ScorePartTwo(QString* error) override
    {
        seen = App.AnswerArray[1][0];
        return FakeScoring::ScorePartTwo(error);
    }
    QString seen;
};

// A part of n questions in the working table, read back as a part begins.
struct Part {
    Env& env;
    // The table the rows go into; it also picks the reader used and is the table answerStored
    // reads.
    QString table;

    // Creates the shipped test database, opens it as App.db_Q and inserts n rows; any failure ends
    // the run through qFatal. navigation expects the read-back to set RecNoMax on a window that
    // was opened before the part was built.
    Part(Env& e, int n, const QString& t = QStringLiteral("Part1"))
        : env(e)
        , table(t)
    {
        if (!makeExamDb(shippedDbPath(env.platform)))
            qFatal("no test database");
        App.db_Q = std::make_shared<platform::Database>();
        if (!App.db_Q->open(shippedDbPath(env.platform), platform::testing::kTestKey))
            qFatal("cannot open");
        for (int i = 1; i <= n; ++i) {
            // Stored out of order: the part is shown by QuestionOrder.
            const platform::SqlRow row{{QStringLiteral("RecNo"), qint64(100 + n + 1 - i)},
                {QStringLiteral("QuestionOrder"), qint64(i)},
                {QStringLiteral("QuestionType"), QStringLiteral("Finance")},
                {QStringLiteral("File1"), QStringLiteral("none")},
                {QStringLiteral("Question"), rtf(QStringLiteral("Question %1").arg(i))}};
            if (!App.db_Q->insert(table, row))
                qFatal("insert: %s", qPrintable(App.db_Q->lastError()));
        }
        App.examTypeTitle = kTitle;
        App.ktQuit = QStringLiteral("no");
        // Only the table name Part1 uses the Part 1 reader; any other name, Part2 included, uses
        // the Part 2 reader.
        if (!(table == QLatin1String("Part1") ? App.RecordSet_For_Part1() : App.RecordSet_For_Part2()))
            qFatal("read-back failed");
    }

    // As "Begin Exam" does once the window is open.
    void begin(wndDOEmain& w) const
    {
        // The title is set here because tests compare it after each move; LoadQuestion then shows
        // the row at App.RecNo.
        w.setWindowTitle(kTitle + QStringLiteral(" - Question 1"));
        w.LoadQuestion();
    }

    // The recno of the question at a place in the part.
    static qint64 recnoAt(int place, int n) { return 100 + n + 1 - place; }

    // Reads the Answer column of one row straight from the database, so tests see what was written
    // rather than what App.AnswerArray holds; a failed select stops the run.
    QString answerStored(qint64 recno) const
    {
        platform::RecordSet rs;
        if (!App.db_Q->select(QStringLiteral("select Answer from %1 where recno=?").arg(table), &rs, {recno}))
            qFatal("select");
        return rs.text(QStringLiteral("Answer"));
    }
};

// A line edit's contents rectangle as its style gives it, in the edit's
// coordinates.
QRect contentsOf(const QLineEdit* box)
{
    // Fills a frame option from the edit's rectangle, frame width and sunken state, then asks the
    // style for the contents rectangle, the area the text may occupy inside the frame.
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->rect();
    // A frameless edit gets no frame width, so its contents reach its edge.
    panel.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &panel, box);
}

// Where the edit draws its cursor at a position, once painted: an edit
// whose text does not fit scrolls it to keep the cursor in sight.
int cursorX(QLineEdit* box, int position)
{
    box->setCursorPosition(position);
    // grab paints the edit off screen, so the cursor rectangle read next is the one painted at
    // this cursor position.
    box->grab();
    // The centre of the cursor rectangle gives its x in the edit's coordinates. Comparing it at
    // position 0 and at the end of the text tells whether the whole text lies in view.
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

} // namespace

// Qt Test runs each private slot as a test function, fills a test's rows from its _data slot
// before running it, and calls cleanup after every test function.
class TestExamWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void windowSettings_data();
    void windowSettings();
    void listsAndSheets();
    void tabOrderAndReturn();

    void display_data();
    void display();
    void displayKeepsTheDataSheetsAndTheModel();
    void displayTwiceIsTheSame();
    void questionText();
    void layoutOnTheWindow();
    void smeExamsShowTheQuestionFullHeight();
    void resizeLaysOutOnly();
    void typedAnswerShowsWhole_data();
    void typedAnswerShowsWhole();
    void settingShowsWhole_data();
    void settingShowsWhole();

    void dataTableReader_data();
    void dataTableReader();
    void dataTableRefill();

    void navigation_data();
    void navigation();
    void answersComeBack();
    void recordingOnTheWindow_data();
    void recordingOnTheWindow();
    void smeAnswerIsALetter_data();
    void smeAnswerIsALetter();
    void recordingFailureStillMoves();
    void refusedAnswerStoredBeforeTheMarking();
    void exitUnderALockKeepsThePart();
    void clicksBeforeTheFirstQuestionDoNothing();
    void partEnds_data();
    void partEnds();

    void timerOnTheWindow();
    void clockSetBackAddsNoTime();
    void continuedPartOpensWithTheTimeLeft();
    void closingStopsTheTimerAtOnce();
};

// Hides every top-level widget, closes the window instance and flushes deferred deletes, so no
// window left by one test, including one made by instance(), takes events or runs a timer in the
// next.
void TestExamWindow::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    wndDOEmain::closeInstance();
    flushDeletes();
}

// ---- controls and settings ---------------------------------------------------------

void TestExamWindow::controlsAsLaidOut_data()
{
    // Rows are numbered in table order, and that number is the control's expected place in
    // w.controls().
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");

    // The geometry is left, top, width and height in window coordinates; text is what shown()
    // gives for the control.
    struct R {
        const char* name;
        const char* kind;
        int l, t, w, h;
        const char* text;
    };
    const R rows[] = {
        {"gbDOE2", "QGroupBox", 5, 176, 730, 265, ""},
        {"txtInputs(0)", "QLineEdit", 65, 222, 53, 20, ""},
        {"txtInputs(1)", "QLineEdit", 65, 247, 53, 20, ""},
        {"txtInputs(2)", "QLineEdit", 65, 272, 53, 20, ""},
        {"txtInputs(3)", "QLineEdit", 65, 297, 53, 20, ""},
        {"txtInputs(4)", "QLineEdit", 65, 322, 53, 20, ""},
        {"txtInputs(5)", "QLineEdit", 65, 347, 53, 20, ""},
        {"txtInputs(6)", "QLineEdit", 65, 372, 53, 20, ""},
        {"cmdCompute", "QPushButton", 65, 404, 145, 25, "Compute Response"},
        {"cmdCopyDOE2", "QPushButton", 301, 404, 165, 25, "Copy Data to Clipboard"},
        {"Label1(0)", "QLabel", 40, 222, 15, 20, "A"},
        {"Label2(1)", "QLabel", 40, 247, 15, 20, "B"},
        {"Label3(2)", "QLabel", 40, 272, 15, 20, "C"},
        {"Label4", "QLabel", 14, 203, 44, 15, "Factor"},
        {"Label5", "QLabel", 200, 189, 80, 29, "Upper Constraint"},
        {"Label6", "QLabel", 65, 189, 52, 29, "Factor Setting"},
        {"Label7", "QLabel", 120, 189, 80, 29, "Lower Constraint"},
        {"txtLower(0)", "QLabel", 140, 222, 40, 20, "-50"},
        {"txtUpper(0)", "QLabel", 200, 222, 80, 20, "50"},
        {"txtUpper(1)", "QLabel", 200, 247, 80, 20, "50"},
        {"txtLower(1)", "QLabel", 140, 247, 40, 20, "-50"},
        {"txtUpper(2)", "QLabel", 200, 272, 80, 20, "50"},
        {"txtLower(2)", "QLabel", 140, 272, 40, 20, "-50"},
        {"Label14(3)", "QLabel", 40, 297, 15, 20, "D"},
        {"txtUpper(3)", "QLabel", 200, 297, 80, 20, "50"},
        {"txtLower(3)", "QLabel", 140, 297, 40, 20, "-50"},
        {"txtLower(4)", "QLabel", 140, 322, 40, 20, "-50"},
        {"txtUpper(4)", "QLabel", 200, 322, 80, 20, "50"},
        {"Label19(4)", "QLabel", 40, 322, 15, 20, "E"},
        {"txtLower(5)", "QLabel", 140, 347, 40, 20, "-50"},
        {"txtUpper(5)", "QLabel", 200, 347, 80, 20, "50"},
        {"Label22(5)", "QLabel", 40, 347, 15, 20, "F"},
        {"txtLower(6)", "QLabel", 140, 372, 40, 20, "-50"},
        {"txtUpper(6)", "QLabel", 200, 372, 80, 20, "50"},
        {"Label25(6)", "QLabel", 40, 372, 15, 20, "G"},
        {"cmdClear", "QPushButton", 567, 404, 144, 25, "Clear Data"},
        {"lboxOutPut", "QTableWidget", 301, 196, 410, 202, "A|B|C|D|E|F|G|Y;0"},
        {"lboxDOE1", "QTableWidget", 301, 196, 410, 202, "A|B|C|D|E|F|G|Y;0"},
        {"gbAnswer", "QGroupBox", 843, 174, 148, 145, "Place answer here"},
        {"tfAnswerA", "QLineEdit", 858, 195, 120, 22, ""},
        {"tfAnswerB", "QLineEdit", 938, 226, 40, 22, ""},
        {"lblA", "QLabel", 858, 197, 71, 20, "Takt Time"},
        {"lblB", "QLabel", 855, 228, 74, 20, "Value Add"},
        {"lblC", "QLabel", 863, 255, 66, 31, "Inventory Turns"},
        {"tfAnswerC", "QLineEdit", 938, 257, 40, 22, ""},
        {"lblD", "QLabel", 863, 290, 66, 17, "RTY"},
        {"tfAnswerD", "QLineEdit", 938, 287, 40, 22, ""},
        {"cmdCopyFile", "QPushButton", 5, 450, 165, 25, "Copy Data to Clipboard"},
        {"cmdCopyFile2", "QPushButton", 190, 450, 165, 25, "Copy Data to Clipboard"},
        {"gb_Navigate", "QGroupBox", 843, 5, 148, 161, ""},
        {"btnNext", "QPushButton", 851, 22, 132, 22, "Next Question"},
        {"btnPrevious", "QPushButton", 851, 47, 132, 22, "Previous Question"},
        {"btnStop", "QPushButton", 851, 135, 132, 22, "Exit Exam"},
        {"lblTtt", "QLabel", 856, 80, 124, 15, "Time remaining"},
        {"lblTime", "QLabel", 856, 103, 124, 15, "Time remaining"},
        {"ktTimer", "QTimer", 0, 0, 0, 0, ""},
        {"lbFile2", "QTableWidget", 5, 487, 504, 221, ";0"},
        {"gbCheckBox", "QGroupBox", 843, 174, 148, 203, ""},
        {"Label26", "QLabel", 854, 189, 100, 22, "Select factors"},
        {"cbAnswer(0)", "QCheckBox", 854, 222, 70, 20, "[ ] A"},
        {"cbAnswer(1)", "QCheckBox", 854, 242, 70, 20, "[ ] B"},
        {"cbAnswer(2)", "QCheckBox", 854, 262, 70, 20, "[ ] C"},
        {"cbAnswer(3)", "QCheckBox", 854, 282, 70, 20, "[ ] D"},
        {"cbAnswer(4)", "QCheckBox", 854, 302, 70, 20, "[ ] E"},
        {"cbAnswer(5)", "QCheckBox", 854, 322, 70, 20, "[ ] F"},
        {"cbAnswer(6)", "QCheckBox", 854, 342, 70, 20, "[ ] G"},
        {"iwVSM", "QLabel", 424, 467, 576, 364, ""},
        {"lblBS", "QLabel", 702, 183, 129, 38, "Enter the letter of the correct answer."},
        {"lbFile", "QTableWidget", 5, 467, 826, 221, ";0"},
        {"rtfTessel", "FTEditField", 0, 0, 826, 100, ""},
        {"VScrollbar", "FTScrollbar", 0, 213, 16, 100, ""},
    };
    int n = 0;
    for (const R& r : rows) {
        ++n;
        // Row names carry the place and the control name, e.g. "40 tfAnswerA", so a failure names
        // the control.
        QTest::addRow("%d %s", n, r.name) << n << r.name << r.kind << QRect(r.l, r.t, r.w, r.h) << r.text;
    }
}

void TestExamWindow::controlsAsLaidOut()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    Env env;
    App.exam_Part = 2;
    wndDOEmain w;
    // The window holds exactly 71 controls, one for each row of the table.
    QCOMPARE(w.controls().size(), 71);
    // Created in this order: later controls lie above earlier ones.
    QCOMPARE(nameOf(w.controls()[position - 1]), name);
    QObject* o = w.controls()[position - 1].object;
    QCOMPARE(QString(o->metaObject()->className()), kind);
    // The timer has no geometry. It must already be running from construction, repeating once a
    // second.
    if (auto* t = qobject_cast<QTimer*>(o)) {
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), 1000);
        QVERIFY(!t->isSingleShot());
        return;
    }
    auto* c = qobject_cast<QWidget*>(o);
    // windowRect gives every control in one frame, so controls inside groups, such as tfAnswerA in
    // gbAnswer, compare against window positions.
    QCOMPARE(w.windowRect(c), rect);
    QCOMPARE(shown(c), text);
    // Every control but the multiple-choice prompt starts visible.
    QCOMPARE(c->isHidden(), name == QLatin1String("lblBS"));
}

void TestExamWindow::windowSettings_data()
{
    // The part decides only the opening height; 3 stands for any part other than 1.
    QTest::addColumn<qint64>("examPart");
    QTest::addColumn<int>("height");
    QTest::newRow("Part 1 opens 440 high") << qint64(1) << 440;
    QTest::newRow("Part 2 opens 545 high") << qint64(2) << 545;
    QTest::newRow("any other part 545") << qint64(3) << 545;
}

void TestExamWindow::windowSettings()
{
    QFETCH(qint64, examPart);
    QFETCH(int, height);
    Env env;
    // A fixed clock lets the test check that the Open event stores its start time in ktDate.
    env.platform.clock.utc = 1700000000;
    App.exam_Part = examPart;
    wndDOEmain w;
    w.show();
    QCOMPARE(w.Width(), 1000);
    QCOMPARE(w.Height(), height);
    QCOMPARE(w.windowTitle(), QStringLiteral("Experimental Design"));
    // The content may shrink to 500 by 440 but has no practical upper limit.
    QCOMPARE(w.content()->minimumSize(), QSize(500, 440));
    QCOMPARE(w.content()->maximumSize(), QSize(32000, 32000));
    // The window offers minimise but no close, maximise or full-screen button; leaving goes
    // through the quit request checked at the end.
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(!(f & Qt::WindowCloseButtonHint));
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(f & Qt::WindowFullscreenButtonHint));
    // The application's menus.
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->objectName();
    QCOMPARE(menus, (QStringList{"FileMenu", "EditMenu", "mnuAbout1"}));
    // The Open event: the clock starts, the question view's size, the state.
    QCOMPARE(w.ktDate, qint64(1700000000));
    QCOMPARE(w.ktTime, qint64(0));
    QCOMPARE(w.rtfTessel->DefaultFontSize(), 18);
    QVERIFY(w.rtfTessel->ReadOnly());
    QCOMPARE(w.Initialized, QStringLiteral("n"));
    // The question view starts 826 wide, as laid out, and no height is recorded until a question
    // is shown.
    QCOMPARE(w.QuestionWidth, qint64(826));
    QCOMPARE(w.QuestionHeight, qint64(0));
    QCOMPARE(w.gaveEndOfExamWarning, QStringLiteral("no"));
    QCOMPARE(w.RecNoMax, qint16(0));
    QCOMPARE(w.DOE2_response, 0.0);
    QVERIFY(w.doe2_f1.isEmpty());
    QVERIFY(!w.lbID);
    // Making it larger moves no control.
    w.setContentSize(1300, 700);
    QCoreApplication::processEvents();
    QCOMPARE(w.Width(), 1300);
    // Before any question is shown, the navigation group keeps its place; resizeLaysOutOnly covers
    // the case after a question.
    QCOMPARE(w.windowRect(w.gb_Navigate), QRect(843, 5, 148, 161));
    // Closing it asks the quit request and leaves it open.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // Exactly one quit request is made, with code 0.
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
}

void TestExamWindow::listsAndSheets()
{
    Env env;
    wndDOEmain w;
    // After the Open event both sheets lie in the experiment group, at the
    // same place, independent of each other.
    QCOMPARE(w.lboxDOE1->parentWidget(), w.gbDOE2);
    QCOMPARE(w.windowRect(w.lboxDOE1), w.windowRect(w.lboxOutPut));
    // Hiding one sheet must leave the other visible, which would fail if one sheet were a child of
    // the other.
    w.lboxOutPut->hide();
    QVERIFY(w.lboxDOE1->isVisibleTo(&w));
    w.lboxOutPut->show();
    w.lboxDOE1->hide();
    QVERIFY(w.lboxOutPut->isVisibleTo(&w));
    for (QTableWidget* sheet : {w.lboxOutPut, w.lboxDOE1}) {
        QCOMPARE(sheet->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(sheet->gridStyle(), Qt::SolidLine);
        QVERIFY(!(sheet->focusPolicy() & Qt::TabFocus));
        QVERIFY(!sheet->isSortingEnabled());
        QCOMPARE(sheet->rowCount(), 0);
    }
    for (QTableWidget* list : {w.lbFile, w.lbFile2}) {
        // One column with an empty heading is the state before any data table is read;
        // dataTableRefill shows parseDataFile1 replacing such contents.
        QCOMPARE(list->columnCount(), 1);
        QCOMPARE(headings(list), QString());
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->gridStyle(), Qt::DotLine);
        QVERIFY(list->focusPolicy() & Qt::TabFocus);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // The limits are labels the candidate cannot edit.
    QVERIFY(qobject_cast<QLabel*>(w.txtLower[6]));
    QVERIFY(!w.VScrollbar->isHidden());
}

void TestExamWindow::tabOrderAndReturn()
{
    Env env;
    wndDOEmain w;
    QStringList chain;
    // The walk starts at the question view and must come back to it. It keeps only widgets inside
    // this window that accept Tab, naming array elements by their index property as nameOf does.
    QWidget* at = w.rtfTessel;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && w.isAncestorOf(at))
            chain << at->objectName()
                    + (at->property("index").isValid() ? QStringLiteral("(%1)").arg(at->property("index").toInt())
                                                       : QString());
        at = at->nextInFocusChain();
    } while (at != w.rtfTessel && chain.size() < 100);
    QCOMPARE(chain,
        (QStringList{"rtfTessel", "txtInputs(0)", "txtInputs(1)", "txtInputs(2)", "txtInputs(3)", "txtInputs(4)",
            "txtInputs(5)", "txtInputs(6)", "cmdCompute", "cmdCopyDOE2", "cmdClear", "tfAnswerA", "tfAnswerB",
            "tfAnswerC", "tfAnswerD", "cmdCopyFile", "cmdCopyFile2", "btnNext", "btnPrevious", "btnStop", "lbFile2",
            "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)", "cbAnswer(3)", "cbAnswer(4)", "cbAnswer(5)", "cbAnswer(6)",
            "lbFile"}));
    // btnNext is the default button, which is why Return below moves on whichever control has
    // focus.
    QVERIFY(w.btnNext->isDefault());

    // Return in an answer box, or anywhere in the window, is "Next Question".
    Part part(env, 3);
    w.show();
    part.begin(w);
    w.tfAnswerA->setFocus();
    QTest::keyClicks(w.tfAnswerA, QStringLiteral("12"));
    // Return in tfAnswerA records "12" for question 1 and moves to question 2.
    QTest::keyClick(w.tfAnswerA, Qt::Key_Return);
    QCOMPARE(App.RecNo, qint64(2));
    QCOMPARE(App.AnswerArray[1][0], QStringLiteral("12"));
    // Even with focus on btnPrevious, Enter fires the default button, so the part moves forward
    // from 2 to 3, not back.
    QTest::keyClick(w.btnPrevious, Qt::Key_Enter);
    QCOMPARE(App.RecNo, qint64(3));
    QCOMPARE(w.windowTitle(), kTitle + QStringLiteral(" - Question 3"));
}

// ---- question display ------------------------------------------------------------------

void TestExamWindow::display_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("subcat");
    QTest::addColumn<QVariant>("file1");
    QTest::addColumn<QVariant>("file2");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("texts"); // "control=what it shows"

    // A null QVariant stands for a NULL column; the string "none" marks a question without a data
    // table.
    const QVariant null;
    const QVariant none(QStringLiteral("none"));
    const QStringList box{"gbAnswer", "tfAnswerA"};
    const QStringList list1{"lbFile", "cmdCopyFile"};
    const QStringList list2{"lbFile2", "cmdCopyFile2"};
    const QStringList answer{"12.5"};
    // Data tables in the form parseDataFile1 reads: the column count, the headings, a row count
    // for each column, then each column's values in turn. data is one column, Data, with three
    // values; xy has columns X and Y with three and two values, so it gives three rows.
    const QString data = QStringLiteral("1!Data!3!4.1!3.9!4.4!");
    const QString xy = QStringLiteral("2!X!Y!3!2!1.5!2.5!3.5!10!20!");
    const QStringList boxText{"tfAnswerA=12.5"};

    // Part 1: the multiple-choice rows and every generated question type.
    QTest::newRow("BS") << "BS" << null << null << null << QStringList{"b"} << box + QStringList{"lblBS"}
                        << QStringList{"tfAnswerA=b", "lblBS=Enter the letter of the correct answer."};
    // A row named after an SME bank table, here LeanSPS, shows as multiple choice just as BS does.
    QTest::newRow("SME bank table") << "LeanSPS" << null << null << null << QStringList{"c"}
                                    << box + QStringList{"lblBS"}
                                    << QStringList{"tfAnswerA=c", "lblBS=Enter the letter of the correct answer."};
    QTest::newRow("Normal") << "Normal" << QVariant("Inv") << none << none << answer << box << boxText;
    // A File1 table fills lbFile and shows its copy button; lbFile=Data;3 means one column, Data,
    // with three rows.
    QTest::newRow("BasicStat with a list") << "BasicStat" << QVariant("BasicStat") << QVariant(data) << none << answer
                                           << box + list1 << QStringList{"lbFile=Data;3", "tfAnswerA=12.5"};
    QTest::newRow("Basic Statistics") << "Basic Statistics" << QVariant("none") << QVariant(data) << none << answer
                                      << box + list1 << boxText;
    // Row counts of 3 and 2 give three rows, since the longest column decides.
    QTest::newRow("ANOVA") << "ANOVA" << QVariant("One way ANOVA") << QVariant(xy) << none << answer << box + list1
                           << QStringList{"lbFile=X|Y;3"};
    QTest::newRow("Continuous") << "Continuous" << QVariant("Weibull") << none << none << answer << box << boxText;
    QTest::newRow("Distributions") << "Distributions" << QVariant("Poisson") << none << none << answer << box
                                   << boxText;
    QTest::newRow("Discrete") << "Discrete" << QVariant("Binomial") << none << none << answer << box << boxText;
    QTest::newRow("YellowDPO") << "YellowDPO" << QVariant("") << none << none << answer << box << boxText;
    QTest::newRow("YellowDPU") << "YellowDPU" << null << none << none << answer << box << boxText;
    // With both files given, File1 fills lbFile and File2 fills lbFile2, here with two rows.
    QTest::newRow("Hypothesis Testing, two lists")
        << "Hypothesis Testing" << QVariant("ht_t2mean") << QVariant(data) << QVariant("1!Data!2!5!6!") << answer
        << box + list1 + list2 << QStringList{"lbFile=Data;3", "lbFile2=Data;2"};
    QTest::newRow("Inventory") << "Inventory" << QVariant("Inventory") << none << none << answer << box << boxText;
    QTest::newRow("LeanMetrics") << "LeanMetrics" << QVariant("Inventory") << none << none << answer << box << boxText;
    // Four columns of one value each give a single row.
    QTest::newRow("Measurement_Assurance")
        << "Measurement_Assurance" << QVariant("MSA_RR")
        << QVariant("4!Part!Appraiser!Trial!Measurement!1!1!1!1!1!A!1!2.5!") << none << answer << box + list1
        << QStringList{"lbFile=Part|Appraiser|Trial|Measurement;1"};
    QTest::newRow("ProcessCap") << "ProcessCap" << QVariant("MSA_RR") << QVariant(data) << none << answer << box + list1
                                << boxText;
    // File1 has four columns, and the last, Y, is the response, so three boxes show, captioned
    // with the factor names. The stored cell @AC ticks the first and third; the hidden fourth box
    // keeps its letter caption D.
    QTest::newRow("Regression, CheckBox: a box per factor, none for the response")
        << "Regression" << QVariant("CheckBox") << QVariant("4!X1!X2!X3!Y!1!1!1!1!1!2!3!4!") << null
        << QStringList{"@AC"} << QStringList{"gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)"} + list1
        << QStringList{"cbAnswer(0)=[x] X1", "cbAnswer(1)=[ ] X2", "cbAnswer(2)=[x] X3", "cbAnswer(3)=[ ] D"};
    QTest::newRow("Regression, NotCheckBox")
        << "Regression" << QVariant("NotCheckBox") << QVariant("4!X1!X2!X3!Y!1!1!1!1!1!2!3!4!") << null << answer
        << box + list1 << boxText;
    QTest::newRow("Regression, simple") << "Regression" << QVariant("simple_regression_linear_basics") << QVariant(xy)
                                        << null << answer << box + list1 << boxText;
    // Co-linear questions get a box for every column, so three columns give three boxes, and @B
    // ticks the second.
    QTest::newRow("Regression, co-linear: a box per column")
        << "Regression" << QVariant("Multiple_Regression_Co_Linear") << QVariant("3!X1!X2!X3!1!1!1!1!2!3!") << null
        << QStringList{"@B"} << QStringList{"gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)"} + list1
        << QStringList{"cbAnswer(0)=[ ] X1", "cbAnswer(1)=[x] X2", "cbAnswer(2)=[ ] X3"};
    // Nine columns still give only the seven boxes there are; @ABCDEFG ticks them all, and the
    // seventh is captioned g. The lower-case subcategory matches too.
    QTest::newRow("co-linear with nine columns: seven boxes")
        << "Regression" << QVariant("multiple_regression_co_linear")
        << QVariant("9!a!b!c!d!e!f!g!h!i!0!0!0!0!0!0!0!0!0!") << null << QStringList{"@ABCDEFG"}
        << QStringList{"gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)", "cbAnswer(3)", "cbAnswer(4)",
               "cbAnswer(5)", "cbAnswer(6)"}
            + list1
        << QStringList{"cbAnswer(6)=[x] g"};
    QTest::newRow("Reliability") << "Reliability" << QVariant("Reliability") << none << none << answer << box
                                 << boxText;
    QTest::newRow("YellowSIGlevel") << "YellowSIGlevel" << QVariant("") << none << none << answer << box << boxText;
    QTest::newRow("SPC") << "SPC" << QVariant("SPC_questions") << QVariant(data) << none << answer << box + list1
                         << boxText;
    QTest::newRow("YellowBasic") << "YellowBasic" << null << none << none << answer << box << boxText;
    QTest::newRow("COMRNvar") << "COMRNvar" << QVariant("COMRNvar") << none << none << answer << box << boxText;
    // Part 2.
    QTest::newRow("Finance with cash flows")
        << "Finance" << QVariant("Finance") << QVariant("2!Year!Cash Flow!2!2!0!1!-100!60!") << none << answer
        << box + list1 << QStringList{"lbFile=Year|Cash Flow;2"};
    QTest::newRow("Finance, annuity") << "Finance" << QVariant("Finance") << none << none << answer << box << boxText;
    QTest::newRow("PM") << "PM" << QVariant("PM1")
                        << QVariant("5!Activity!Preceded By!Optimistic Time!Most Likely Time!Pessimistic Time!"
                                    "1!1!1!1!1!A!None!1!2!3!")
                        << none << answer << box + list1
                        << QStringList{"lbFile=Activity|Preceded By|Optimistic "
                                       "Time|Most Likely Time|Pessimistic Time;1"};
    // LDPMO shows four labelled boxes, A to D, filled from the first four cells in turn; an empty
    // cell leaves its box empty.
    QTest::newRow("LDPMO") << "LDPMO" << null << QVariant(data) << none << QStringList{"1", "2", "", "4"}
                           << QStringList{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB", "lblC", "tfAnswerC",
                                  "lblD", "tfAnswerD"}
            + list1
                           << QStringList{"lblA=A = ", "lblB=B = ", "lblC=C = ", "lblD=D = ", "tfAnswerA=1",
                                  "tfAnswerB=2", "tfAnswerC=", "tfAnswerD=4", "lbFile=Data;3"};
    // For LDPMO a File2 table is ignored: lbFile2 stays hidden.
    QTest::newRow("LDPMO with a second table: only the first list")
        << "LDPMO" << null << QVariant(data) << QVariant(xy) << QStringList{"1", "2", "3", "4"}
        << QStringList{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB", "lblC", "tfAnswerC", "lblD", "tfAnswerD"}
            + list1
        << QStringList{"lbFile=Data;3"};
    // Lean labels the four boxes with its metrics and shows the iwVSM picture; with File1 none, no
    // list shows.
    QTest::newRow("Lean") << "Lean" << QVariant("Lean1") << none << none << QStringList{"5", "6", "7", "0.9"}
                          << QStringList{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB", "lblC", "tfAnswerC",
                                 "lblD", "tfAnswerD", "iwVSM"}
                          << QStringList{"lblA=Takt time", "lblB=Value add", "lblC=Inventory turns", "lblD=RTY",
                                 "tfAnswerA=5", "tfAnswerD=0.9"};
    // Cells 0 to 6 are the seven factor settings and cell 7 holds the ticks, so @BE ticks B and E
    // while the settings fill txtInputs. Both the check-box group and the experiment group show,
    // with the screening sheet lboxDOE1.
    QTest::newRow("DOE1: settings and the ticks of B and E")
        << "DOE1" << QVariant("DOE1") << none << none << QStringList{"1", "2", "3", "4", "5", "6", "7", "@BE"}
        << QStringList{"gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)", "cbAnswer(3)", "cbAnswer(4)",
               "cbAnswer(5)", "cbAnswer(6)", "gbDOE2", "lboxDOE1"}
        << QStringList{"cbAnswer(0)=[ ] A", "cbAnswer(1)=[x] B", "cbAnswer(4)=[x] E", "cbAnswer(6)=[ ] G",
               "txtInputs(0)=1", "txtInputs(6)=7"};
    // With subcategory CheckBox the ticks come from cell 0 instead, so @AC ticks A and C and cell
    // 7 is ignored, while cell 0 also fills the first setting. The boxes keep their letter
    // captions, and the xy table in File1 shows no list.
    QTest::newRow("DOE1, CheckBox: boxes from the screening sheet, ticks from cell 0")
        << "DOE1" << QVariant("CheckBox") << QVariant(xy) << none
        << QStringList{"@AC", "2", "3", "4", "5", "6", "7", "@BE"}
        << QStringList{"gbCheckBox", "cbAnswer(0)", "cbAnswer(1)", "cbAnswer(2)", "cbAnswer(3)", "cbAnswer(4)",
               "cbAnswer(5)", "cbAnswer(6)", "gbDOE2", "lboxDOE1"}
        << QStringList{"cbAnswer(0)=[x] A", "cbAnswer(1)=[ ] B", "cbAnswer(2)=[x] C", "cbAnswer(4)=[ ] E",
               "cbAnswer(6)=[ ] G", "txtInputs(0)=@AC"};
    // DOE2 shows the settings as stored, including an empty one and the non-number x, with the
    // output sheet in place of any check boxes.
    QTest::newRow("DOE2") << "DOE2" << QVariant("DOE2") << none << none
                          << QStringList{"-1", "0", "1", "", "x", "50", "-50"} << QStringList{"gbDOE2", "lboxOutPut"}
                          << QStringList{"txtInputs(0)=-1", "txtInputs(4)=x", "txtInputs(6)=-50"};
    // Robust uses two labelled boxes, and Tolerance below uses one.
    QTest::newRow("Robust") << "Robust" << QVariant("Robust") << none << none << QStringList{"3", "4"}
                            << QStringList{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB"}
                            << QStringList{"lblA=T = ", "lblB=P = ", "tfAnswerA=3", "tfAnswerB=4"};
    QTest::newRow("Tolerance") << "Tolerance" << QVariant("Tolerance") << none << none << answer
                               << QStringList{"gbAnswer", "lblA", "tfAnswerA"}
                               << QStringList{"lblA=Response = ", "tfAnswerA=12.5"};
    // Edge cases.
    QTest::newRow("types in any case: robust")
        << "rOBUST" << null << none << none << QStringList{"3", "4"}
        << QStringList{"gbAnswer", "lblA", "tfAnswerA", "lblB", "tfAnswerB"} << QStringList{"lblA=T = "};
    // Subcategory checkbox on a type without factors shows the check-box group with no boxes at
    // all.
    QTest::newRow("CheckBox on another type: an empty check-box group")
        << "Finance" << QVariant("checkbox") << QVariant(data) << none << QStringList{"@A"}
        << QStringList{"gbCheckBox"} + list1 << QStringList{};
    // An empty File1 is treated like none, so no list shows.
    QTest::newRow("File1 empty") << "Finance" << null << QVariant("") << none << answer << box << boxText;
    // With File1 NULL, only lbFile2 is filled, from File2.
    QTest::newRow("File1 NULL, only File2")
        << "Finance" << null << null << QVariant(data) << answer << box + list2 << QStringList{"lbFile2=Data;3"};
    // With no stored answers the box stays empty.
    QTest::newRow("no answer yet") << "Finance" << null << none << none << QStringList{} << box
                                   << QStringList{"tfAnswerA="};
}

void TestExamWindow::display()
{
    QFETCH(QString, type);
    QFETCH(QVariant, subcat);
    QFETCH(QVariant, file1);
    QFETCH(QVariant, file2);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, texts);
    Env env;
    wndDOEmain w;

    showRow(w, {type, subcat, file1, file2}, cells);

    // QuestionType holds the row's type exactly as stored.
    QCOMPARE(w.QuestionType, type);
    QCOMPARE(seen(w), visible);
    // Each expectation of the form "name=text" is rebuilt from the name and what shown() gives, so
    // a failure prints both full strings.
    for (const QString& t : texts)
        QCOMPARE(t.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + shown(control(w, t.section('=', 0, 0))), t);
    // Exactly one way of answering.
    const int ways = int(w.gbAnswer->isVisibleTo(&w)) + int(w.gbCheckBox->isVisibleTo(&w) && !w.gbDOE2->isVisibleTo(&w))
        + int(w.gbDOE2->isVisibleTo(&w));
    QCOMPARE(ways, 1);
    QCOMPARE(w.Initialized, QStringLiteral("y"));
    // A second LoadQuestion on the row already shown is expected to return false.
    QCOMPARE(w.LoadQuestion(), false);
}

void TestExamWindow::displayKeepsTheDataSheetsAndTheModel()
{
    Env env;
    wndDOEmain w;
    // These rows are set before the question to show that the display does not clear the sheets.
    w.lboxOutPut->setRowCount(2);
    w.lboxDOE1->setRowCount(3);
    // The extra columns of the DOE2 row and the fields they fill: the doe2_ columns keep their
    // names; cost1, cost2 and cost3 fill the a-offset, the b-offset and the constant; fctr and
    // fctr2 fill the two factors; AnswCorr1 and AnswCorr2 fill the screening factors.
    QVariantMap model{{"doe2_a", 1.5}, {"doe2_b", 2.5}, {"doe2_ab", -0.5}, {"doe2_a2", 0.25}, {"doe2_b2", 0.125},
        {"cost1", 10.0}, {"cost2", -20.0}, {"cost3", 600.0}, {"fctr", "B"}, {"fctr2", "E"}, {"AnswCorr1", "C"},
        {"AnswCorr2", "F"}};
    showRow(w, {"DOE2", {}, {}, {}, rtf("x"), model}, {});
    QCOMPARE(w.doe2_a, 1.5);
    QCOMPARE(w.doe2_b, 2.5);
    QCOMPARE(w.doe2_ab, -0.5);
    QCOMPARE(w.doe2_a2, 0.25);
    QCOMPARE(w.doe2_b2, 0.125);
    QCOMPARE(w.doe2_aOffset, 10.0);
    QCOMPARE(w.doe2_bOffset, -20.0);
    QCOMPARE(w.doe2_Constant, 600.0);
    QCOMPARE(w.doe2_f1, QStringLiteral("B"));
    QCOMPARE(w.doe2_f2, QStringLiteral("E"));
    QCOMPARE(w.screeningFactor1, QStringLiteral("C"));
    QCOMPARE(w.screeningFactor2, QStringLiteral("F"));
    // Other questions leave the model and the sheets' rows alone.
    showRow(w, {"Finance", {}, QStringLiteral("none"), {}}, {});
    // DOE1 still takes AnswCorr1 and AnswCorr2 into the screening factors, as screeningFactor2 G
    // shows, yet leaves the DOE2 constant at 600.
    showRow(w, {"DOE1", {}, {}, {}, rtf("y"), {{"AnswCorr1", "A"}, {"AnswCorr2", "G"}}}, {});
    QCOMPARE(w.doe2_Constant, 600.0);
    QCOMPARE(w.screeningFactor2, QStringLiteral("G"));
    QCOMPARE(w.lboxOutPut->rowCount(), 2);
    QCOMPARE(w.lboxDOE1->rowCount(), 3);
}

void TestExamWindow::displayTwiceIsTheSame()
{
    Env env;
    wndDOEmain w;
    // File1 is one column of two rows and File2 is two columns of one value each, so both lists
    // show.
    const Row row{"Hypothesis Testing", "ht_t2mean", "1!A!2!1!2!", "2!B!C!1!1!3!4!"};
    showRow(w, row, {"7"});
    const QStringList first = seen(w);
    const QStringList lists{cellsOf(w.lbFile).join('/'), cellsOf(w.lbFile2).join('/')};
    // The positions of both lists and the answer group before the repeat display; a second
    // LoadQuestion must neither move them nor change the lists' contents.
    QRect rects[] = {w.windowRect(w.lbFile), w.windowRect(w.lbFile2), w.windowRect(w.gbAnswer)};
    w.LoadQuestion();
    QCOMPARE(seen(w), first);
    QCOMPARE((QStringList{cellsOf(w.lbFile).join('/'), cellsOf(w.lbFile2).join('/')}), lists);
    QCOMPARE(w.windowRect(w.lbFile), rects[0]);
    QCOMPARE(w.windowRect(w.lbFile2), rects[1]);
    QCOMPARE(w.windowRect(w.gbAnswer), rects[2]);
}

void TestExamWindow::questionText()
{
    Env env;
    wndDOEmain w;
    // The inner group asks for fs38 (19 pt) and the body for fs24 (12 pt), yet every fragment must
    // show at 16 pt, so sizes in the text do not carry through.
    const QString text = QStringLiteral("{\\rtf1\\ansi\\f0\\fs24 Small {\\fs38 large}\\par Second\\par}");
    showRow(w, {"Finance", {}, {}, {}, text}, {});
    // The par after "large" ends the first paragraph, so the plain text has two lines.
    QCOMPARE(w.rtfTessel->toPlainText(), QStringLiteral("Small large\nSecond"));
    for (QTextBlock b = w.rtfTessel->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontPointSize(), 16.0);
    // Loading leaves no text selected, and the view stays read-only.
    QVERIFY(!w.rtfTessel->textCursor().hasSelection());
    QVERIFY(w.rtfTessel->ReadOnly());
    QVERIFY(!w.VScrollbar->isHidden());
    QCOMPARE(w.Initialized, QStringLiteral("y"));

    // A text that is not RTF leaves the view empty; the display is not complete.
    wndDOEmain other;
    showRow(other, {"Finance", {}, {}, {}, QStringLiteral("plain text")}, {});
    QVERIFY(other.rtfTessel->toPlainText().isEmpty());
    // Initialized stays n when the text fails to load, which marks the display as incomplete.
    QCOMPARE(other.Initialized, QStringLiteral("n"));
    QVERIFY(other.rtfTessel->ReadOnly());
}

void TestExamWindow::layoutOnTheWindow()
{
    Env env;
    // In Part 2 the window opens 1000 by 545, the size for which the positions below hold.
    App.exam_Part = 2;
    wndDOEmain w;
    w.show();
    // With two data tables the lists split the 837-pixel question width, 416 each with a 5-pixel
    // gap (0 to 415 and 421 to 836), below a question view 166 pixels high.
    showRow(w, {"Hypothesis Testing", "ht_t2mean", "1!A!2!1!2!", "1!B!1!3!"}, {});
    QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 837, 166));
    // With a single box the answer group is 65 pixels high, not the 145 it is laid out with.
    QCOMPARE(w.windowRect(w.gbAnswer), QRect(843, 176, 148, 65));
    QCOMPARE(w.windowRect(w.tfAnswerA), QRect(858, 197, 120, 22));
    QCOMPARE(w.windowRect(w.lbFile), QRect(0, 176, 416, 221));
    QCOMPARE(w.windowRect(w.lbFile2), QRect(421, 176, 416, 221));
    QCOMPARE(w.windowRect(w.cmdCopyFile2), QRect(421, 405, 165, 25));
    QCOMPARE(w.windowRect(w.gbDOE2).top(), 544);
    // The fields inside the group moved with it; a narrow one reaches to
    // the group's contents, so that a long answer shows whole.
    QCOMPARE(w.windowRect(w.tfAnswerD), QRect(938, 289, 50, 22));
    // QuestionWidth and QuestionHeight record the view's size after layout.
    QCOMPARE(w.QuestionWidth, qint64(837));
    QCOMPARE(w.QuestionHeight, qint64(166));

    // A check-box question hides the answer group and gives the check-box group its laid-out size,
    // at the same top as the answer group.
    showRow(w, {"Regression", "CheckBox", "3!X1!X2!Y!1!1!1!1!2!3!", {}}, {});
    QVERIFY(w.gbAnswer->isHidden());
    QCOMPARE(w.windowRect(w.gbCheckBox), QRect(843, 176, 148, 203));

    // Without data tables the question view takes the full height of 535 pixels, and the second
    // Robust box is 55 wide.
    showRow(w, {"Robust", {}, {}, {}}, {});
    QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 837, 535));
    QCOMPARE(w.windowRect(w.tfAnswerB), QRect(933, 228, 55, 22));
}

void TestExamWindow::typedAnswerShowsWhole_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("left"); // the boxes' left edge from the answer group's
    QTest::addColumn<QSize>("window");
    // On types with labelled boxes the boxes start 90 or 95 pixels into the group, while a single
    // unlabelled box starts 15 pixels in.
    const QStringList four{"tfAnswerA", "tfAnswerB", "tfAnswerC", "tfAnswerD"};
    // The opening size, and the window as large as each of three screens
    // (1366x768, 1600x1000, 1920x1080) leaves it.
    for (const QSize& size : {QSize(1000, 545), QSize(1366, 700), QSize(1600, 930), QSize(1920, 1010)}) {
        // Row names end in the size, e.g. "Lean 1366x700".
        const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow("Tolerance " + at) << "Tolerance" << QStringList{"tfAnswerA"} << 90 << size;
        QTest::newRow("Robust " + at) << "Robust" << QStringList{"tfAnswerA", "tfAnswerB"} << 90 << size;
        QTest::newRow("Lean " + at) << "Lean" << four << 95 << size;
        QTest::newRow("LDPMO " + at) << "LDPMO" << four << 95 << size;
        QTest::newRow("COMRNvar " + at) << "COMRNvar" << QStringList{"tfAnswerA"} << 15 << size;
        QTest::newRow("one answer box " + at) << "Finance" << QStringList{"tfAnswerA"} << 15 << size;
    }
}

// A nine-character answer typed into any answer box shows whole, so the
// candidate can read back what was typed: the edit need not scroll it, and
// the text lies within the box's contents. The boxes keep their places, in
// their group.
void TestExamWindow::typedAnswerShowsWhole()
{
    QFETCH(QString, type);
    QFETCH(QStringList, boxes);
    QFETCH(int, left);
    QFETCH(QSize, window);
    Env env;
    App.exam_Part = 2;
    wndDOEmain w;
    w.show();
    // The size is set before the question is shown, so the layout measured is the one made for
    // that size.
    w.setContentSize(window.width(), window.height());
    // File1 gives the row a one-value table, so a list shows beside the answer group.
    showRow(w, {type, {}, QStringLiteral("1!X!1!1!"), {}}, {});
    QCoreApplication::processEvents();
    const QRect group = w.windowRect(w.gbAnswer);
    // The answer group stays 157 pixels from the right edge, e.g. left 1209 at width 1366.
    QCOMPARE(group.left(), window.width() - 157);
    const QString typed = QStringLiteral("-1372.564");
    for (const QString& name : boxes) {
        auto* box = qobject_cast<QLineEdit*>(control(w, name));
        QVERIFY2(box->isVisibleTo(&w), qPrintable(name));
        QCOMPARE(w.windowRect(box).left(), group.left() + left);
        QVERIFY2(group.contains(w.windowRect(box)), qPrintable(name));
        // Clearing first means keyClicks types into an empty box, so the text must equal typed.
        box->clear();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);

        // cursorX at the end and then at 0 gives the painted extent of the text. The difference
        // must match the font's width to within a pixel, which fails if the edit has scrolled part
        // of the text out, and both ends must lie in the contents rectangle.
        const int end = cursorX(box, int(typed.size()));
        const int start = cursorX(box, 0);
        const double width = QFontMetricsF(box->font()).horizontalAdvance(typed);
        const QRect contents = contentsOf(box);
        QVERIFY2(std::abs(end - start - width) <= 1 && contents.left() <= start && end <= contents.right(),
            qPrintable(QStringLiteral("%1: %2 px of text shown from %3 to %4 in a box %5 wide, contents %6 to %7")
                           .arg(name)
                           .arg(width)
                           .arg(start)
                           .arg(end)
                           .arg(box->width())
                           .arg(contents.left())
                           .arg(contents.right())));
    }
}

void TestExamWindow::settingShowsWhole_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QSize>("window");
    // The opening size, the window as large as each of three screens
    // (1366x768, 1600x1000, 1920x1080) leaves it, and 1920x1080 at a scale
    // of 1.25 (1536x864).
    for (const QSize& size :
        {QSize(1000, 545), QSize(1366, 700), QSize(1600, 930), QSize(1920, 1010), QSize(1536, 794)}) {
        const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        // The two experiments share the boxes: each factor in one of them.
        for (int k = 0; k < 7; ++k) {
            // Even factors A, C, E and G run under DOE2 and odd ones B, D and F under DOE1, so the
            // seven rows for each size cover every box once.
            const char* type = k % 2 == 0 ? "DOE2" : "DOE1";
            QTest::newRow(QByteArray(type) + " factor " + char('A' + k) + " " + at) << type << k << size;
        }
    }
}

// A nine-character setting shows whole in its box, sign first, as it is
// typed and when the question is shown again with the setting stored; a
// stored setting too long for the box shows from its start. The boxes keep
// their places and stay clear of the lower limits beside them.
void TestExamWindow::settingShowsWhole()
{
    QFETCH(QString, type);
    QFETCH(int, factor);
    QFETCH(QSize, window);
    Env env;
    App.exam_Part = 2;
    wndDOEmain w;
    w.show();
    w.setContentSize(window.width(), window.height());
    // The row is kept so the test can come back to the same question later; AnswCorr1 and
    // AnswCorr2 give it screening factors.
    const Row experiment{
        type, {}, {}, {}, rtf(QStringLiteral("Run the experiment.")), {{"AnswCorr1", "A"}, {"AnswCorr2", "D"}}};
    showRow(w, experiment, {});
    QCoreApplication::processEvents();
    QLineEdit* box = w.txtInputs[std::size_t(factor)];
    QVERIFY(box->isVisibleTo(&w));
    const QRect at = w.windowRect(box);
    // Boxes sit 25 pixels apart from 222, e.g. factor 6 at 372, whatever the window size.
    QCOMPARE(at.topLeft(), QPoint(65, 222 + 25 * factor));
    QVERIFY(w.windowRect(w.gbDOE2).contains(at));
    // The box's right edge must lie left of the lower-limit label, so the box never covers the
    // limit.
    QVERIFY2(at.right() < w.windowRect(w.txtLower[std::size_t(factor)]).left(),
        qPrintable(QStringLiteral("the box reaches %1").arg(at.right())));

    const QRect contents = contentsOf(box);
    // Returns an empty text when the whole text is drawn inside the contents rectangle; otherwise
    // it returns a description of where the text was drawn, for the failure message.
    auto shownWhole = [&](const QString& text) {
        const int end = cursorX(box, int(text.size()));
        const int start = cursorX(box, 0);
        const double width = QFontMetricsF(box->font()).horizontalAdvance(text);
        if (std::abs(end - start - width) <= 1 && contents.left() <= start && end <= contents.right())
            return QString();
        return QStringLiteral("%1 px of text shown from %2 to %3 in a box %4 wide, contents %5 to %6")
            .arg(width)
            .arg(start)
            .arg(end)
            .arg(box->width())
            .arg(contents.left())
            .arg(contents.right());
    };
    // Factor D gets a different setting; both settings are nine characters long with the minus
    // sign first.
    const QString typed = factor == 3 ? QStringLiteral("-49.87654") : QStringLiteral("-12.34567");
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), typed);
    QString fault = shownWhole(typed);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Where the start of the text is drawn after typing; coming back must draw it at the same
    // place.
    const int startX = cursorX(box, 0);

    // Another question, then this one again with the setting as stored.
    auto comeBack = [&](const QString& stored) {
        // Showing another question first makes the window load the experiment afresh from its
        // cells rather than keep the typed text.
        showRow(w, {"Finance", {}, QStringLiteral("none"), {}}, {});
        // All seven settings are 1 except the one for the factor under test.
        QStringList cells(7, QStringLiteral("1"));
        cells[factor] = stored;
        showRow(w, experiment, cells);
        QCoreApplication::processEvents();
        // The box is painted without moving the cursor, so the x read is where position 0 stands
        // as loaded.
        box->grab();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    QCOMPARE(comeBack(typed), startX);
    QCOMPARE(box->text(), typed);
    // With the cursor at 0 the sign stays in view even when the text is longer than the box.
    QCOMPARE(box->cursorPosition(), 0);
    fault = shownWhole(typed);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Longer than the nine-character case: the box must still show the text from its first
    // character, not from its end.
    const QString longer = QStringLiteral("-49.99999999999");
    QCOMPARE(comeBack(longer), startX);
    QCOMPARE(box->text(), longer);
    QCOMPARE(box->cursorPosition(), 0);
}

void TestExamWindow::smeExamsShowTheQuestionFullHeight()
{
    Env env;
    // Under Exam_Type KDH_SME3 a multiple-choice row gets a question view 430 pixels high, tall
    // enough that its scroll bar has nothing to scroll.
    App.Exam_Type = QStringLiteral("KDH_SME3");
    wndDOEmain w;
    w.show();
    const QString question = QStringLiteral("{\\rtf1\\ansi\\f0\\fs24 Which board shows the state of the line at a "
                                            "glance to anyone who walks past it?\\par A.\\tab One\\par B.\\tab "
                                            "Two\\par C.\\tab Three\\par D.\\tab Four\\par}");
    showRow(w, {"VisualManagement", {}, QStringLiteral("none"), {}, question}, {});
    QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 837, 430));
    QCOMPARE(w.windowRect(w.gbAnswer), QRect(843, 176, 148, 65));
    QCOMPARE(w.QuestionHeight, qint64(430));
    QCOMPARE(seen(w), (QStringList{"gbAnswer", "tfAnswerA", "lblBS"}));
    // The letter label lies below the answer group, clear of the question.
    QVERIFY(!w.windowRect(w.lblBS).intersects(w.windowRect(w.rtfTessel)));
    // QRect::bottom is the last row, so with the group at 176 and 65 high, its bottom is 240 and
    // the label starts at 246.
    QCOMPARE(w.windowRect(w.lblBS).top(), w.windowRect(w.gbAnswer).bottom() + 6);
    QCoreApplication::processEvents();
    // Once events are processed the scroll range is empty, because the whole question fits.
    QCOMPARE(w.VScrollbar->maximum(), 0);

    // The same question in another exam keeps the 166-pixel view.
    App.Exam_Type = QStringLiteral("KDHDMAIC");
    showRow(w, {"BS", {}, QStringLiteral("none"), {}, question}, {});
    QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 837, 166));
}

void TestExamWindow::resizeLaysOutOnly()
{
    Env env;
    App.exam_Part = 2;
    wndDOEmain w;
    w.show();
    // Before the first question a resize only resizes.
    w.setContentSize(1200, 600);
    QCoreApplication::processEvents();
    QCOMPARE(w.windowRect(w.gb_Navigate), QRect(843, 5, 148, 161));
    // A change of screen lays the window out, question or not.
    w.Event_ScaleFactorChanged();
    // 1043 is the 1200-pixel width less 157.
    QCOMPARE(w.windowRect(w.gb_Navigate), QRect(1043, 5, 148, 161));

    // A one-value table and a stored answer "recorded"; the box is then overwritten with text that
    // has not yet been recorded.
    showRow(w, {"Finance", {}, QStringLiteral("1!Data!1!5!"), {}}, {"recorded"});
    w.tfAnswerA->setText(QStringLiteral("typed, not yet recorded"));
    // After a question has been shown, a resize lays out again, e.g. navigation at 1100 - 157 =
    // 943 and the view 1100 - 163 = 937 wide, but must not reload the question: the typed text
    // survives and Initialized stays y.
    w.setContentSize(1100, 500);
    QCoreApplication::processEvents();
    QCOMPARE(w.Width(), 1100);
    QCOMPARE(w.windowRect(w.gb_Navigate), QRect(943, 5, 148, 161));
    QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 937, 166));
    QCOMPARE(w.windowRect(w.lbFile), QRect(0, 176, 937, 221));
    QCOMPARE(w.tfAnswerA->text(), QStringLiteral("typed, not yet recorded"));
    QCOMPARE(w.Initialized, QStringLiteral("y"));
}

// ---- the data-table reader ----------------------------------------------------------------

void TestExamWindow::dataTableReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("headings");
    QTest::addColumn<QStringList>("rows");

    // Counts 3 and 2 for X and Y, then X's three values and Y's two; the rows pair the values up,
    // and the shorter column leaves its third cell empty.
    QTest::newRow("the X/Y example") << "2!X!Y!3!2!1.5!2.5!3.5!10!20!"
                                     << "X|Y" << QStringList{"1.5|10", "2.5|20", "3.5|"};
    QTest::newRow("one column, no rows") << "1!Data!0!"
                                         << "Data" << QStringList{};
    // Counts are cut toward zero, so 2.9 takes two values and c is left over.
    QTest::newRow("a count of 2.9 places 2") << "1!Data!2.9!a!b!c!"
                                             << "Data" << QStringList{"a", "b"};
    // A negative count takes no values, but the next column's count still applies, so x lands in
    // column B.
    QTest::newRow("a count of -0.5 places none") << "2!A!B!-0.5!1!x!"
                                                 << "A|B" << QStringList{"|x"};
    // abc takes no values either, and B's count of 2 gives it both x and y.
    QTest::newRow("a count of abc places none") << "2!A!B!abc!2!x!y!"
                                                << "A|B" << QStringList{"|x", "|y"};
    // With an empty count and -3, the headings show but no rows do.
    QTest::newRow("no count above 0: no rows") << "2!A!B!!-3!"
                                               << "A|B" << QStringList{};
    QTest::newRow("extra fields are ignored") << "1!Data!1!5!7!"
                                              << "Data" << QStringList{"5"};
    // Without a final ! the last text, c, is still read as a value, and it fills Y's one row.
    QTest::newRow("a missing !: the rest is one field") << "2!X!Y!2!1!a!b!c"
                                                        << "X|Y" << QStringList{"a|c", "b|"};
    // Three rows are promised for each column but only one value follows; cells with no text stay
    // empty, and the rows still appear.
    QTest::newRow("text that runs out: empty cells") << "2!X!Y!3!3!1!"
                                                     << "X|Y" << QStringList{"1|", "|", "|"};
    // Spaces, commas and the word None are kept as stored, not trimmed or converted, and the empty
    // last field becomes an empty cell.
    QTest::newRow("values as stored") << "1!  Val !3! 1,5 !None!!"
                                      << "  Val " << QStringList{" 1,5 ", "None", ""};
    // An empty heading stays empty, next to one row of p and q.
    QTest::newRow("an empty heading") << "2!!B!1!1!p!q!"
                                      << "|B" << QStringList{"p|q"};
    // "none" gives no headings and no rows.
    QTest::newRow("none") << "none"
                          << "" << QStringList{};
}

void TestExamWindow::dataTableReader()
{
    QFETCH(QString, text);
    QFETCH(QString, headings);
    QFETCH(QStringList, rows);
    Env env;
    wndDOEmain w;
    w.lbFile->hide();
    // The reader is expected to return false for every one of these inputs and to show the list
    // even though it was hidden before.
    QCOMPARE(w.parseDataFile1(text, w.lbFile), false);
    QCOMPARE(::headings(w.lbFile), headings);
    QCOMPARE(cellsOf(w.lbFile), rows);
    QVERIFY(!w.lbFile->isHidden());
}

void TestExamWindow::dataTableRefill()
{
    Env env;
    wndDOEmain w;
    // Three columns of four rows first. The second read must replace the headings and rows,
    // leaving nothing of columns B and C or of the extra rows.
    w.parseDataFile1(QStringLiteral("3!A!B!C!4!4!4!1!2!3!4!5!6!7!8!9!10!11!12!"), w.lbFile2);
    QCOMPARE(w.lbFile2->rowCount(), 4);
    w.parseDataFile1(QStringLiteral("1!Z!2!y!z!"), w.lbFile2);
    QCOMPARE(::headings(w.lbFile2), QStringLiteral("Z"));
    QCOMPARE(cellsOf(w.lbFile2), (QStringList{"y", "z"}));
}

// ---- navigation ------------------------------------------------------------------------------

void TestExamWindow::navigation_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("presses"); // N next, P previous
    QTest::addColumn<QList<int>>("places");
    // With three questions, Next from 3 wraps to 1 and Previous from 1 wraps to 3.
    QTest::newRow("three: Next wraps to the first") << 3 << "NNNN" << QList<int>{2, 3, 1, 2};
    QTest::newRow("three: Previous wraps to the last") << 3 << "PPPN" << QList<int>{3, 2, 1, 2};
    QTest::newRow("one: both load the same question") << 1 << "NPN" << QList<int>{1, 1, 1};
    // The title reads Question 10, without a leading zero.
    QTest::newRow("twelve: question 10 without padding") << 12 << "PPP" << QList<int>{12, 11, 10};
}

void TestExamWindow::navigation()
{
    QFETCH(int, questions);
    QFETCH(QString, presses);
    QFETCH(QList<int>, places);
    Env env;
    wndDOEmain w; // as "Begin Exam": the window first, then the part's rows
    Part part(env, questions);
    // Building the part after the window sets RecNoMax on the window already open.
    QCOMPARE(w.RecNoMax, qint16(questions));
    part.begin(w);

    for (int i = 0; i < presses.size(); ++i) {
        // The place being left; the answer typed there must be stored under this place after the
        // click.
        const qint64 leaving = App.RecNo;
        const QString typed = QStringLiteral("answer %1").arg(i);
        w.tfAnswerA->setText(typed);
        QTest::mouseClick(presses[i] == QLatin1Char('N') ? w.btnNext : w.btnPrevious, Qt::LeftButton);

        // The answer went to the question left, never to the one moved to.
        QCOMPARE(App.AnswerArray[std::size_t(leaving)][0], typed);
        // Part::recnoAt maps the place to its recno, since the rows are stored in reverse order.
        QCOMPARE(part.answerStored(Part::recnoAt(int(leaving), questions)), typed);
        QCOMPARE(App.RecNo, qint64(places[i]));
        QCOMPARE(w.windowTitle(), kTitle + QStringLiteral(" - Question ") + QString::number(places[i]));
        QCOMPARE(w.rtfTessel->toPlainText().trimmed(), QStringLiteral("Question %1").arg(places[i]));
        // The box shows whatever is stored for the question moved to: empty on a first visit, the
        // earlier answer on a return.
        QCOMPARE(w.tfAnswerA->text(), App.AnswerArray[std::size_t(places[i])][0]);
    }
    // No move raises any dialog.
    QVERIFY(env.platform.dialogs.shown.isEmpty());
}

void TestExamWindow::answersComeBack()
{
    Env env;
    App.exam_Part = 2;
    wndDOEmain w;
    Part part(env, 2, QStringLiteral("Part2"));
    // The two questions become Lean and Robust, then the part is read again so RS_Q has the new
    // types.
    QVERIFY(App.db_Q->execute(QStringLiteral("update Part2 set QuestionType='Lean' where QuestionOrder=1")));
    QVERIFY(App.db_Q->execute(QStringLiteral("update Part2 set QuestionType='Robust' where QuestionOrder=2")));
    QVERIFY(App.RecordSet_For_Part2());
    part.begin(w);
    const QStringList lean{"40", "12", "3", "0.9"};
    QLineEdit* fields[] = {w.tfAnswerA, w.tfAnswerB, w.tfAnswerC, w.tfAnswerD};
    for (int k = 0; k < 4; ++k)
        fields[k]->setText(lean[k]);
    // Next records the four Lean values and moves on; Next from the last question then wraps back
    // to question 1.
    w.btnNext_Action();
    w.tfAnswerA->setText(QStringLiteral("T1"));
    w.tfAnswerB->setText(QStringLiteral("P1"));
    w.btnNext_Action();
    QCOMPARE(App.RecNo, qint64(1));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(fields[k]->text(), lean[k]);
    // Back on the Lean question, its picture and labels return along with its four values;
    // Previous then wraps to the Robust question with its two values and labels.
    QVERIFY(w.iwVSM->isVisibleTo(&w));
    QCOMPARE(w.lblA->text(), QStringLiteral("Takt time"));
    w.btnPrevious_Action();
    QCOMPARE(w.tfAnswerA->text(), QStringLiteral("T1"));
    QCOMPARE(w.tfAnswerB->text(), QStringLiteral("P1"));
    QCOMPARE(w.lblB->text(), QStringLiteral("P = "));
}

void TestExamWindow::recordingOnTheWindow_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("subcat");
    QTest::addColumn<QVariant>("file2");
    QTest::addColumn<QStringList>("boxes"); // typed into tfAnswerA onwards
    QTest::addColumn<QStringList>("settings"); // typed into txtInputs
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("answer"); // column Answer as stored
    QTest::addColumn<QStringList>("answ"); // Answ1 to Answ4 as stored

    const QVariant null;
    const QStringList none{"", "", "", ""};
    // Seven settings, including an empty one and a non-number; only the first four reach Answ1 to
    // Answ4.
    const QStringList settings{"1", "-2", "3.5", "", "x", "6", "7"};
    QTest::newRow("Tolerance: its one box into Answer")
        << "Tolerance" << QVariant("Tolerance") << null << QStringList{"12.5"} << QStringList{} << ""
        << "12.5" << none;
    // Typed text is stored unchanged, spaces and comma included.
    QTest::newRow("COMRNvar: its one box into Answer, as typed")
        << "COMRNvar" << QVariant("COMRNvar") << null << QStringList{" 7,5 "} << QStringList{} << ""
        << " 7,5 " << none;
    // Ticks made in the order E then B are stored as @BE, in letter order, and the settings go to
    // Answ1 to Answ4.
    QTest::newRow("DOE1, CheckBox: the settings and the ticks")
        << "DOE1" << QVariant("CheckBox") << null << QStringList{} << settings << "EB"
        << "@BE" << settings.mid(0, 4);
    // LDPMO stores its four boxes in Answ1 to Answ4 and leaves Answer empty.
    QTest::newRow("LDPMO with a second table: four boxes")
        << "LDPMO" << null << QVariant("1!P!2!1!2!") << QStringList{"1", "", "3,5", "x"} << QStringList{} << ""
        << "" << QStringList{"1", "", "3,5", "x"};
    // The typed 99 is not stored; only the ticks are, as @AC.
    QTest::newRow("Regression, CheckBox: the ticks")
        << "Regression" << QVariant("CheckBox") << null << QStringList{"99"} << QStringList{} << "CA"
        << "@AC" << none;
    // Subcategory CheckBox does not change BS: the tick on A is ignored, and only the first letter
    // of cb is stored.
    QTest::newRow("BS, CheckBox: still its letter")
        << "BS" << QVariant("CheckBox") << null << QStringList{"cb"} << QStringList{} << "A"
        << "c" << none;
}

// What the candidate enters on the window for a row is what its row stores.
void TestExamWindow::recordingOnTheWindow()
{
    QFETCH(QString, type);
    QFETCH(QVariant, subcat);
    QFETCH(QVariant, file2);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, settings);
    QFETCH(QString, ticks);
    QFETCH(QString, answer);
    QFETCH(QStringList, answ);
    Env env;
    App.exam_Part = 2; // the experiments' part, whose rows keep all seven settings
    wndDOEmain w;
    Part part(env, 1, QStringLiteral("Part2"));
    // Every row gets the same four-column File1, so check-box questions have three factors to
    // tick.
    QVERIFY(App.db_Q->execute(QStringLiteral("update Part2 set QuestionType=?, Subcat=?, File1=?, File2=?"),
        {type, subcat, QStringLiteral("4!X1!X2!X3!Y!1!1!1!1!1!2!3!4!"), file2}));
    QVERIFY(App.RecordSet_For_Part2());
    part.begin(w);
    QLineEdit* fields[] = {w.tfAnswerA, w.tfAnswerB, w.tfAnswerC, w.tfAnswerD};
    for (int k = 0; k < boxes.size(); ++k)
        fields[k]->setText(boxes[k]);
    for (int k = 0; k < settings.size(); ++k)
        w.txtInputs[std::size_t(k)]->setText(settings[k]);
    // Subtracting 'A' picks the box, so A gives box 0 and E gives box 4.
    for (QChar letter : ticks)
        w.cbAnswer[std::size_t(letter.unicode() - u'A')]->setChecked(true);

    // Recording must succeed without any message.
    w.btnNext_Action();
    QCOMPARE(env.platform.dialogs.messages, QStringList{});

    platform::RecordSet rs;
    // The part has one row, so the select reads it without a filter.
    QVERIFY(App.db_Q->select(QStringLiteral("select Answer, Answ1, Answ2, Answ3, Answ4 from Part2"), &rs));
    QCOMPARE(rs.text(QStringLiteral("Answer")), answer);
    QStringList stored;
    for (int n = 1; n <= 4; ++n)
        stored << rs.text(QStringLiteral("Answ%1").arg(n));
    QCOMPARE(stored, answ);
}

void TestExamWindow::smeAnswerIsALetter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<int>("mark");
    // A trailing blank is dropped, and only the first letter is kept.
    QTest::newRow("VisualManagement: B and a blank") << "VisualManagement"
                                                     << "B "
                                                     << "B" << 1;
    // A lower-case b is recorded as typed and still marked correct against B.
    QTest::newRow("Maintenance: b) and the choice") << "Maintenance"
                                                    << "b) the pump"
                                                    << "b" << 1;
    QTest::newRow("DefinedWork") << "DefinedWork"
                                 << "B "
                                 << "B" << 1;
    QTest::newRow("ProblemSolving") << "ProblemSolving"
                                    << "B "
                                    << "B" << 1;
    QTest::newRow("Resetting") << "Resetting"
                               << "B "
                               << "B" << 1;
    QTest::newRow("VSM") << "VSM"
                         << "B "
                         << "B" << 1;
    QTest::newRow("wFMEA") << "wFMEA"
                           << "B "
                           << "B" << 1;
    QTest::newRow("LeanSPS") << "LeanSPS"
                             << "B "
                             << "B" << 1;
    // Only the first letter counts, so "C B" is recorded as C and marked wrong.
    QTest::newRow("a wrong letter") << "VSM"
                                    << "C B"
                                    << "C" << 0;
    QTest::newRow("BS") << "BS"
                        << "B "
                        << "B" << 1;
}

// A row drawn for an SME exam is named after its bank table; the candidate
// reads and answers it as any multiple-choice question.
void TestExamWindow::smeAnswerIsALetter()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, recorded);
    QFETCH(int, mark);
    Env env;
    wndDOEmain w;
    Part part(env, 1);
    // The one row gets the correct answer B and a NULL File1, so no list shows.
    QVERIFY(
        App.db_Q->execute(QStringLiteral("update Part1 set QuestionType=?, Correct_Answer='B', File1=NULL"), {type}));
    QVERIFY(App.RecordSet_For_Part1());
    part.begin(w);
    QVERIFY(w.lblBS->isVisibleTo(&w));
    QCOMPARE(w.lblBS->text(), QStringLiteral("Enter the letter of the correct answer."));
    w.tfAnswerA->setText(typed);

    w.btnNext_Action();

    QCOMPARE(App.AnswerArray[1][0], recorded);
    QCOMPARE(part.answerStored(Part::recnoAt(1, 1)), recorded);
    // Marks part 1 for real, then reads back whether the row was judged correct.
    Marking::scorePartOne();
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select Correct, QuestionType from Part1"), &rs));
    QCOMPARE(rs.integer(QStringLiteral("Correct")), qint64(mark));
    QCOMPARE(rs.text(QStringLiteral("QuestionType")), type); // the results group by it
}

void TestExamWindow::recordingFailureStillMoves()
{
    Env env;
    wndDOEmain w;
    Part part(env, 2);
    // The trigger aborts every update of Part1, so recording fails with the trigger's text.
    QVERIFY(App.db_Q->execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Part1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END")));
    part.begin(w);
    w.tfAnswerA->setText(QStringLiteral("5"));
    w.btnNext_Action();
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{"DB Error: disk says no\n\nYour answer could not be saved yet. The program keeps it and tries "
                    "again each time you move to another question and before your exam is marked."});
    // The move still happens, and the answer stays in AnswerArray so it can be written again
    // later.
    QCOMPARE(App.RecNo, qint64(2));
    QCOMPARE(w.windowTitle(), kTitle + QStringLiteral(" - Question 2"));
    QCOMPARE(App.AnswerArray[1][0], QStringLiteral("5"));
    // The failed write leaves no open transaction that could block later writes.
    QVERIFY(!App.db_Q->inTransaction());
}

namespace {

// Notes what the database holds for the first question when the part is marked.
class StoredAtMarking : public FakeScoring {
public:
    // Reads the database, not AnswerArray, for question 1 of a two-question part (recno 102) at
    // the moment of marking.
    bool ScorePartTwo(QString* error) override
    {
        seen = part->answerStored(Part::recnoAt(1, 2));
        return FakeScoring::ScorePartTwo(error);
    }
    const Part* part = nullptr;
    // Stays "<not marked>" if the part is never marked, so a skipped marking shows in the failure.
    QString seen = QStringLiteral("<not marked>");
};

} // namespace

// "Exit Exam" meets a database that refuses the answer; while the candidate
// reads the exit question it takes writes again: the answer is stored
// before the part is marked.
void TestExamWindow::refusedAnswerStoredBeforeTheMarking()
{
    Env env;
    // The routing desktop and hooked dialogs are put in place for this test through Installed,
    // alongside the shell and scoring below.
    RoutingDesktop desktop(env.platform.root.path());
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    HookedDialogs dialogs;
    Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    ExamShell shell;
    StoredAtMarking scoring;
    Installed<setShell> shellInstalled(&shell);
    Installed<setScoring> scoringInstalled(&scoring);
    App.exam_Part = 2;
    Part part(env, 2, QStringLiteral("Part2"));
    scoring.part = &part;
    // Part2 refuses every update, so the first recording on Exit Exam fails.
    QVERIFY(App.db_Q->execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Part2 BEGIN SELECT RAISE(ABORT, 'disk says no'); END")));
    {
        wndDOEmain w;
        QVERIFY(App.RecordSet_For_Part2());
        shell.window = &w;
        part.begin(w);
        w.tfAnswerA->setText(QStringLiteral("kept"));
        // While the exit question is open, the trigger is dropped, so a retry after the candidate
        // confirms can store the answer.
        dialogs.during = [] { QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER refuse"))); };
        // The queued answer confirms the exit question.
        dialogs.queue(DialogAnswer::Action);

        QTest::mouseClick(w.btnStop, Qt::LeftButton);

        QCOMPARE(dialogs.messages.size(), 1); // the refusal, once
        QVERIFY(dialogs.messages[0].startsWith(QLatin1String("DB Error: disk says no")));
        // The marking found "kept" in the database, so the answer was written between the refusal
        // and the marking.
        QCOMPARE(scoring.seen, QStringLiteral("kept"));
        shell.window = nullptr;
    }
}

// "Exit Exam" while another program holds the exam file past the busy
// timeout: no results code, the part unmarked and still on screen; once the
// file is free, "Exit Exam" again stores every answer, then marks and codes.
void TestExamWindow::exitUnderALockKeepsThePart()
{
    Env env;
    RoutingDesktop desktop(env.platform.root.path());
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    ExamShell shell;
    PartScoring scoring;
    Installed<setShell> shellInstalled(&shell);
    Installed<setScoring> scoringInstalled(&scoring);
    App.exam_Part = 2;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    // CodeST and the web setting prepare a part that produces a results code once it is finished.
    App.CodeST = QStringLiteral("4711");
    App.noWebResult = QStringLiteral("no");
    Part part(env, 3, QStringLiteral("Part2"));
    App.ktDirectory = QDir::toNativeSeparators(QFileInfo(App.db_Q->path()).absolutePath());
    // A progress row for part 2, not yet marked; the successful exit is expected to set Marked to
    // 1.
    QVERIFY(App.db_Q->execute(QStringLiteral(
        "insert into ExamProgress (Part, ExamType, FirstBegun, Marked) values (2, 'VLQdmaic', 1773480413, 0)")));
    // A short busy timeout keeps each wait on the held file brief within the test.
    QVERIFY(App.db_Q->setBusyTimeout(50)); // the program waits 5 s
    // A second connection to the same file plays the other program.
    auto other = inspect(App.db_Q->path());
    // Lists the results code files in the exam directory.
    const auto codes = [] { return QDir(App.ktDirectory).entryList({QStringLiteral("ExamCodes*")}); };
    // Marks and the progress row as the other connection sees them.
    const auto marks = [&other] {
        platform::RecordSet rs;
        QStringList out;
        if (other->select(QStringLiteral("select Correct from Part2 order by QuestionOrder"), &rs))
            for (; !rs.eof(); rs.moveNext())
                out << rs.text(QStringLiteral("Correct"));
        if (other->select(QStringLiteral("select Marked from ExamProgress where Part = 2"), &rs))
            out << QStringLiteral("marked ") + rs.text(QStringLiteral("Marked"));
        return out;
    };
    const QString notSaved = QStringLiteral(
        "DB Error: database is locked\n\nYour answer could not be saved yet. The program keeps it and tries again "
        "each time you move to another question and before your exam is marked.");
    const QString notFinished
        = QStringLiteral("DB Error: database is locked\n\nYour exam could not be finished yet. Your answers are kept "
                         "and the exam stays open: choose Exit Exam again in a moment.");
    {
        wndDOEmain w;
        QVERIFY(App.RecordSet_For_Part2());
        shell.window = &w;
        part.begin(w);
        w.tfAnswerA->setText(QStringLiteral("0")); // right: no correct answer is stored
        w.btnNext_Action();
        // While the other connection's transaction is open, writes from the window are refused
        // once the busy timeout passes.
        QVERIFY(other->begin()); // another program takes the file
        w.tfAnswerA->setText(QStringLiteral("0"));
        w.btnNext_Action();
        w.tfAnswerA->setText(QStringLiteral("7"));
        env.platform.dialogs.queue(DialogAnswer::Action);

        QTest::mouseClick(w.btnStop, Qt::LeftButton);

        // One message that an answer could not be saved and one that the exam could not be
        // finished; nothing is marked, no code is written and the part is not closed.
        QCOMPARE(env.platform.dialogs.messages, (QStringList{notSaved, notFinished}));
        QVERIFY(App.finalCode.isEmpty());
        QVERIFY(codes().isEmpty());
        QCOMPARE(App.ktQuit, QStringLiteral("no"));
        QVERIFY(!shell.log.contains(QStringLiteral("closeExam")));
        // All three Correct cells are still empty, and the progress row is unmarked.
        QCOMPARE(marks(), (QStringList{"", "", "", "marked 0"}));
        // The part goes on where it was.
        QCOMPARE(App.RS_Q.integer(QStringLiteral("recno")), Part::recnoAt(3, 3));
        // The window stays on question 3, with the unsaved 7 kept.
        QCOMPARE(App.AnswerArray[3][0], QStringLiteral("7"));

        // The other program lets go, and the second Exit Exam must need no further message.
        QVERIFY(other->rollback());
        env.platform.dialogs.queue(DialogAnswer::Action);
        QTest::mouseClick(w.btnStop, Qt::LeftButton);

        QCOMPARE(env.platform.dialogs.messages.size(), 2);
        QCOMPARE(part.answerStored(Part::recnoAt(1, 3)), QStringLiteral("0"));
        QCOMPARE(part.answerStored(Part::recnoAt(2, 3)), QStringLiteral("0"));
        QCOMPARE(part.answerStored(Part::recnoAt(3, 3)), QStringLiteral("7"));
        // Both 0 answers are right, since no correct answer is stored, and 7 is wrong; the
        // progress row is now marked.
        QCOMPARE(marks(), (QStringList{"1", "1", "0", "marked 1"}));
        QVERIFY(!App.finalCode.isEmpty());
        // The shell receives the same code the part produced, and exactly one code file is
        // written.
        QCOMPARE(shell.result, App.finalCode);
        QCOMPARE(codes().size(), 1);
        QVERIFY(shell.log.contains(QStringLiteral("closeExam")));
        shell.window = nullptr;
    }
}

void TestExamWindow::clicksBeforeTheFirstQuestionDoNothing()
{
    {
        Env env;
        wndDOEmain w;
        Part part(env, 2);
        // The title is set, but LoadQuestion never runs, so the window has shown no question.
        w.setWindowTitle(kTitle + QStringLiteral(" - Question 1"));
        w.tfAnswerA->setText(QStringLiteral("stray"));
        // Neither button moves, records the stray text or changes the title.
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        QTest::mouseClick(w.btnPrevious, Qt::LeftButton);
        QCOMPARE(App.RecNo, qint64(1));
        QCOMPARE(w.windowTitle(), kTitle + QStringLiteral(" - Question 1"));
        QVERIFY(App.AnswerArray[1][0].isEmpty());
        QVERIFY(part.answerStored(Part::recnoAt(1, 2)).isEmpty());
        // Exit Exam records nothing but still lets the candidate leave.
        QTest::mouseClick(w.btnStop, Qt::LeftButton);
        QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
        QVERIFY(part.answerStored(Part::recnoAt(1, 2)).isEmpty());
    }
    {
        // A part without rows: nothing is shown and the buttons do nothing.
        Env env;
        wndDOEmain w;
        // A part of zero rows: RecNoMax stays 0 and LoadQuestion displays nothing.
        Part part(env, 0);
        QCOMPARE(w.RecNoMax, qint16(0));
        part.begin(w);
        QCOMPARE(w.Initialized, QStringLiteral("n"));
        w.btnNext_Action();
        w.btnPrevious_Action();
        QCOMPARE(App.RecNo, qint64(1));
        // The answer array stays at one entry, so neither button grew it.
        QCOMPARE(App.AnswerArray.size(), std::size_t(1));
        QVERIFY(env.platform.dialogs.shown.isEmpty());
    }
}

void TestExamWindow::partEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("recorded");
    // Exit Exam records before it asks, so Cancel still leaves the answer stored; the quit command
    // asks first and records only once the exit is confirmed.
    QTest::newRow("Exit Exam") << "button" << DialogAnswer::Action << true << true;
    QTest::newRow("the quit command") << "menu" << DialogAnswer::Action << true << true;
    QTest::newRow("time up") << "timer" << DialogAnswer::Action << true << true;
    QTest::newRow("Exit Exam, then Cancel") << "button" << DialogAnswer::Cancel << false << true;
    QTest::newRow("the quit command, then Cancel") << "menu" << DialogAnswer::Cancel << false << false;
}

void TestExamWindow::partEnds()
{
    QFETCH(QString, how);
    QFETCH(DialogAnswer, answer);
    QFETCH(bool, marked);
    QFETCH(bool, recorded);
    Env env;
    RoutingDesktop desktop(env.platform.root.path());
    Installed<platform::setDesktop> desktopInstalled(&desktop);
    ExamShell shell;
    NotingScoring scoring;
    Installed<setShell> shellInstalled(&shell);
    Installed<setScoring> scoringInstalled(&scoring);
    App.exam_Part = 2;
    Part part(env, 2, QStringLiteral("Part2"));
    // Each update of Part2 adds a tally row, counting how often recording wrote.
    QVERIFY(App.db_Q->execute(QStringLiteral("CREATE TABLE tally(n INTEGER)")));
    QVERIFY(App.db_Q->execute(
        QStringLiteral("CREATE TRIGGER count AFTER UPDATE ON Part2 BEGIN INSERT INTO tally VALUES(1); END")));
    {
        wndDOEmain w;
        QVERIFY(App.RecordSet_For_Part2()); // read once the window is open
        shell.window = &w;
        part.begin(w);
        w.tfAnswerA->setText(QStringLiteral("on screen"));
        // The one queued answer replies to the single exit question.
        env.platform.dialogs.queue(answer);

        if (how == QLatin1String("button")) {
            QTest::mouseClick(w.btnStop, Qt::LeftButton);
        } else if (how == QLatin1String("menu")) {
            platform::desktop().requestQuit(0);
        } else {
            // Marking the warning as given means no end-of-exam warning is raised on this tick.
            w.gaveEndOfExamWarning = QStringLiteral("yes");
            // Four hours on, the part's time is used up when the timer fires.
            env.platform.clock.advance(14400);
            w.ktTimer_Action();
        }

        QCOMPARE(env.platform.dialogs.questions.size(), 1);
        // Recorded once, before any marking, however the part ends.
        const QString expected = recorded ? QStringLiteral("on screen") : QString();
        QCOMPARE(App.AnswerArray[1][0], expected);
        QCOMPARE(part.answerStored(Part::recnoAt(1, 2)), expected);
        platform::RecordSet tally;
        QVERIFY(App.db_Q->select(QStringLiteral("select count(*) as n from tally"), &tally));
        // Exactly one write when recorded and none otherwise, so recording is never repeated.
        QCOMPARE(tally.integer(QStringLiteral("n")), qint64(recorded ? 1 : 0));
        QCOMPARE(scoring.calls.contains(QStringLiteral("ScorePartTwo")), marked);
        if (marked)
            QCOMPARE(scoring.seen, QStringLiteral("on screen"));
        else
            QCOMPARE(w.windowTitle(), kTitle + QStringLiteral(" - Question 1"));
        QCOMPARE(App.RecNo, qint64(1));
        // The timer is still running at the end of every case here while the window exists.
        QVERIFY(w.ktTimer->isActive());
        shell.window = nullptr;
    }
}

// ---- the timer -------------------------------------------------------------------------------

void TestExamWindow::timerOnTheWindow()
{
    Env env;
    App.Exam_Type = QStringLiteral("KDHDMAIC");
    wndDOEmain w;
    // The Open event takes its start time from the platform clock.
    QCOMPARE(w.ktDate, env.platform.clock.utcSeconds());
    QCOMPARE(w.lblTime->text(), QStringLiteral("Time remaining"));
    // The first tick shows the full three hours for this exam type and stores the tick's time in
    // ktTime.
    w.ktTimer_Action();
    QCOMPARE(w.lblTime->text(), QStringLiteral("3:00:00"));
    QCOMPARE(w.ktTime, env.platform.clock.utcSeconds());
    // 10800 - 299 seconds used leaves 299, shown as 0:04:59; at this point one warning appears and
    // is marked as given.
    env.platform.clock.advance(10800 - 299);
    w.ktTimer_Action();
    QCOMPARE(w.lblTime->text(), QStringLiteral("0:04:59"));
    QCOMPARE(env.platform.dialogs.messages.size(), 1);
    QCOMPARE(w.gaveEndOfExamWarning, QStringLiteral("yes"));
    // The clock set back by more than two minutes.
    env.platform.clock.setBack(121);
    // Setting the clock back 121 seconds, past the two minutes allowed, ends the exam: Cheated is
    // set, the timer stops, a message and a quit request with code 0 follow, and the display stays
    // at 0:04:59.
    w.ktTimer_Action();
    QVERIFY(App.Cheated);
    QVERIFY(!w.ktTimer->isActive());
    QCOMPARE(env.platform.dialogs.messages.last(),
        QStringLiteral("Your computer's time has been altered, so your exam is being terminated."));
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    QCOMPARE(w.lblTime->text(), QStringLiteral("0:04:59"));
}

// Setting the computer's clock back by less than the check's two minutes,
// again and again, adds no time; only the time used shows.
void TestExamWindow::clockSetBackAddsNoTime()
{
    Env env;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    wndDOEmain w;
    w.ktTimer_Action();
    QCOMPARE(w.lblTime->text(), QStringLiteral("4:00:00"));
    // Each round moves the clock 10 seconds on and 100 back, a net 90 back that stays under the
    // check. Only the 10 seconds count, 50 in all, leaving 3:59:10 of the four hours.
    for (int k = 0; k < 5; ++k) {
        env.platform.clock.advance(10);
        env.platform.clock.setBack(100);
        w.ktTimer_Action();
    }
    QCOMPARE(w.lblTime->text(), QStringLiteral("3:59:10"));
    QVERIFY(!App.Cheated);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
}

// A part continued in a later run opens with the time used before gone.
void TestExamWindow::continuedPartOpensWithTheTimeLeft()
{
    Env env;
    App.Exam_Type = QStringLiteral("KDHDMAIC");
    // 3725 seconds, that is 1:02:05, used in an earlier run; three hours less that leaves 1:57:55
    // at the first tick.
    examWindowState().usedBefore = 3725;
    wndDOEmain w;
    w.ktTimer_Action();
    QCOMPARE(w.lblTime->text(), QStringLiteral("1:57:55"));
    // 55 more seconds bring it to 1:57:00.
    env.platform.clock.advance(55);
    w.ktTimer_Action();
    QCOMPARE(w.lblTime->text(), QStringLiteral("1:57:00"));
}

void TestExamWindow::closingStopsTheTimerAtOnce()
{
    Env env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    wnd_start::instance()->hide(); // a part is being sat
    // The QPointer turns null once the window is deleted, which the test waits for below.
    QPointer<wndDOEmain> w = wndDOEmain::instance();
    QVERIFY(w->isVisible());
    // A second call to instance() returns the same window, and existing() sees it too.
    QCOMPARE(wndDOEmain::instance(), w.data());
    QCOMPARE(wndDOEmain::existing(), w.data());
    QVERIFY(w->ktTimer->isActive());
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 2;
    // Confirms the exit question that closing raises.
    env.platform.dialogs.queue(DialogAnswer::Action);

    // The application's close event, which the test expects to return true here.
    QVERIFY(App.Event_CancelClose());

    // The results are shown: the timer is off at once, the window goes.
    QVERIFY(!w.isNull());
    QVERIFY(!w->ktTimer->isActive());
    QVERIFY(!w->isVisible());
    QVERIFY(!wndDOEmain::existing());
    flushDeletes();
    QVERIFY(w.isNull());
    // Part 2 is scored once and then the final code is generated, in that order.
    QCOMPARE(env.scoring.calls, (QStringList{"ScorePartTwo", "generateFinalCode"}));
    // The start window made by instance() is deleted here, since cleanup only hides it.
    delete wnd_start::instance();
}

QTEST_MAIN(TestExamWindow)
#include "tst_examwindow.moc"
