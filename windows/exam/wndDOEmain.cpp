/*
 * The exam window for experimental-design questions. It builds one fixed set of controls at
 * absolute positions in content coordinates. For each question record it shows or hides groups by
 * the question's kind, fills the data lists and restores the candidate's stored entries. The
 * navigation buttons record the shown answer, move the shared record set with wrap-around at
 * either end, and reload the question. A one-second timer drives the exam clock, which reports
 * back through showTime and switchOff. Layout passes every control's rectangle to the shared
 * fixDisplay routine and places the results back, groups first.
 */
#include "windows/exam/wndDOEmain.h"

#include "app/App.h"
#include "app/ExamWindowView.h"
#include "app/Pictures.h"
#include "platform/Platform.h"
#include "platform/widgets/FTEditField.h"
#include "questions/DataList.h"
#include "session/AnswerRecording.h"
#include "session/QuestionKinds.h"
#include "windows/app/MenuBar1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Holds the one window; QPointer turns null when the window is deleted, so instance() then builds
// a new one.
QPointer<wndDOEmain>& single()
{
    static QPointer<wndDOEmain> w;
    return w;
}

// The framework's "System" and "SmallSystem" fonts.
QFont systemFont() { return QApplication::font(); }

QFont smallSystemFont()
{
    QFont f = QApplication::font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
    return f;
}

// The room a line edit lays its text out in: its style's contents rectangle
// less the text margins, the two pixels the edit keeps clear on either side
// and one for the cursor after the last character.
int textRoom(const QLineEdit* box)
{
    // The option is filled to match this edit's frame, so the style reports the contents rectangle
    // for the edit as it is; the frame width counts only when the edit has a frame.
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->rect();
    panel.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &panel, box);
    // Example: a 60-pixel contents rectangle with no text margins leaves 60 - 4 - 1 = 55 pixels
    // for text.
    return contents.marginsRemoved(box->textMargins()).width() - 2 * 2 - 1;
}

QString heading(const QTableWidget* list, int column)
{
    // A column without a header item yields an empty heading, so its check box gets no caption.
    const QTableWidgetItem* item = list->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

void setHeadings(QTableWidget* list, const QStringList& headings)
{
    // The column count follows the list given, so columns beyond it are dropped; the table owns
    // each new header item.
    list->setColumnCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        list->setHorizontalHeaderItem(c, new QTableWidgetItem(headings[c]));
}

// Settings shared by the two experiment data sheets and the two data lists.
void setUpList(QTableWidget* list, bool dataSheet)
{
    // Rows carry no numbers, columns can be widened by hand, and nothing sorts or edits in place;
    // a click selects whole rows.
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One line per row: the columns take the width of their contents.
    list->setWordWrap(false);
    // Data sheets have eight columns: the seven factors A to G and the response Y.
    if (dataSheet) {
        setHeadings(list,
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("Y")});
        list->setGridStyle(Qt::SolidLine);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // By the pixel: scrolled to its right end, the sheet shows the last
        // column whole also after that column widened.
        list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setFocusPolicy(Qt::ClickFocus); // not reached with Tab
    } else {
        // A data list starts with one empty heading; parseDataFile1 replaces it with the decoded
        // headings.
        setHeadings(list, {QString()});
        list->setGridStyle(Qt::DotLine);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFocusPolicy(Qt::StrongFocus);
    }
}

// Every label is centred vertically and set in SmallSystem, bold on request. Because the font is
// set here, add() leaves it as it is.
QLabel* label(const QString& text, QWidget* parent, Qt::Alignment align, bool wraps = false, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(wraps);
    QFont f = smallSystemFont();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

// ---- the single instance ---------------------------------------------------------

wndDOEmain::wndDOEmain(QWidget* parent)
    : QMainWindow(parent)
    , RecNoMax(examWindowState().RecNoMax)
{
    // Order matters: Layout makes content_, which place() and windowRect() measure against, so it
    // precedes CreateControls. Event_Open then moves the screening sheet and restores earlier
    // runs.
    setObjectName(QStringLiteral("wndDOEmain"));
    RecNoMax = 0;
    Layout();
    CreateControls();
    SetUpDataLists();
    Event_Open();
}

wndDOEmain::~wndDOEmain()
{
    // The timer is a child of this window, but stopping it first keeps a tick from firing during
    // destruction.
    if (ktTimer)
        ktTimer->stop();
}

wndDOEmain* wndDOEmain::instance()
{
    // Creates and shows the window when none exists yet or the last one was deleted; later calls
    // return the same window.
    if (!single()) {
        single() = new wndDOEmain;
        single()->show();
    }
    return single();
}

// Never creates a window: it returns null when none is open.
wndDOEmain* wndDOEmain::existing() { return single(); }

void wndDOEmain::closeInstance()
{
    // The pointer is cleared first, so an instance() call from here on builds a fresh window and
    // never returns this one. deleteLater defers the deletion to the event loop, so handlers still
    // running on the window can finish.
    if (wndDOEmain* w = single()) {
        single() = nullptr;
        // No tick may run between the end of the part and the window's deletion.
        w->ktTimer->stop();
        w->hide();
        w->deleteLater();
    }
}

// ---- layout and controls ---------------------------------------------------------

void wndDOEmain::Layout()
{
    // content_ is the reference for all coordinates in place() and windowRect(). The event filter
    // sends its resizes to Event_Resized.
    MenuBar1::instance()->installOn(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    setCentralWidget(content_);
    content_->installEventFilter(this);

    // No close box (closing goes through the quit request all the same), a
    // minimise box, no maximise or full-screen box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Experimental Design"));
    content_->setMinimumSize(500, 440);
    content_->setMaximumSize(32000, 32000);
    // Sizes the content area beneath the menu bar to 1000 by 545; the window itself comes out
    // taller.
    setContentSize(1000, 545);
}

// Names the control and registers it in controls_ under its index. It works for non-widgets too,
// such as the timer, for which the font step is compiled out.
template <class T>
T* wndDOEmain::add(T* control, const char* name, int index)
{
    control->setObjectName(QLatin1String(name));
    // "SmallSystem" unless the control says otherwise.
    if constexpr (std::is_base_of_v<QWidget, T>) {
        // Qt sets WA_SetFont once a font is set explicitly, so a control given a font before add()
        // keeps it.
        if (!control->testAttribute(Qt::WA_SetFont))
            control->setFont(smallSystemFont());
    }
    // Only indexed controls, such as the seven setting boxes, get the "index" property.
    if (index >= 0)
        control->setProperty("index", index);
    controls_.push_back({QLatin1String(name), index, control});
    return control;
}

// Gives the control's rectangle in content coordinates, whatever groups it sits in.
QRect wndDOEmain::windowRect(const QWidget* control) const
{
    return QRect(control->mapTo(content_, QPoint(0, 0)), control->size());
}

// Takes content coordinates and turns them into the parent's. A box at content (65, 222) inside
// gbDOE2 at (5, 176) gets the local position (60, 46). The parent must be content_ or a widget
// inside it.
void wndDOEmain::place(QWidget* control, int left, int top, int width, int height)
{
    QWidget* parent = control->parentWidget();
    const QPoint origin = parent == content_ ? QPoint(0, 0) : parent->mapTo(content_, QPoint(0, 0));
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

void wndDOEmain::moveTo(QWidget* control, int left, int top)
{
    place(control, left, top, control->width(), control->height());
}

// Each control is placed after its group, because place() converts through the group's current
// position; moving a group later moves everything inside it.
void wndDOEmain::CreateControls()
{
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment centre = Qt::AlignHCenter;
    QWidget* c = content_;

    // The experiment group.
    gbDOE2 = add(new QGroupBox(c), "gbDOE2");
    gbDOE2->setFont(systemFont());
    place(gbDOE2, 5, 176, 730, 265);
    // The setting rows lie 25 pixels apart from top 222, so row G (k = 6) sits at 372.
    for (int k = 0; k < 7; ++k) {
        txtInputs[std::size_t(k)] = add(new QLineEdit(gbDOE2), "txtInputs", k);
        txtInputs[std::size_t(k)]->setFont(systemFont());
        place(txtInputs[std::size_t(k)], 65, 222 + 25 * k, 53, 20);
    }
    cmdCompute = add(new QPushButton(QStringLiteral("Compute Response"), gbDOE2), "cmdCompute");
    place(cmdCompute, 65, 404, 145, 25);
    cmdCopyDOE2 = add(new QPushButton(QStringLiteral("Copy Data to Clipboard"), gbDOE2), "cmdCopyDOE2");
    place(cmdCopyDOE2, 301, 404, 165, 25);
    Label1 = add(label(QStringLiteral("A"), gbDOE2, right), "Label1", 0);
    place(Label1, 40, 222, 15, 20);
    Label2 = add(label(QStringLiteral("B"), gbDOE2, right), "Label2", 1);
    place(Label2, 40, 247, 15, 20);
    Label3 = add(label(QStringLiteral("C"), gbDOE2, right), "Label3", 2);
    place(Label3, 40, 272, 15, 20);
    Label4 = add(label(QStringLiteral("Factor"), gbDOE2, right, true, true), "Label4");
    place(Label4, 14, 203, 44, 15);
    Label5 = add(label(QStringLiteral("Upper Constraint"), gbDOE2, centre, true, true), "Label5");
    place(Label5, 200, 189, 80, 29);
    Label6 = add(label(QStringLiteral("Factor Setting"), gbDOE2, centre, true, true), "Label6");
    place(Label6, 65, 189, 52, 29);
    Label7 = add(label(QStringLiteral("Lower Constraint"), gbDOE2, centre, true, true), "Label7");
    place(Label7, 120, 189, 80, 29);
    // The limit labels for row k share that row's top. The order of the calls below only sets the
    // order of the entries in controls_.
    auto lower = [&](int k) {
        txtLower[std::size_t(k)] = add(label(QStringLiteral("-50"), gbDOE2, centre), "txtLower", k);
        place(txtLower[std::size_t(k)], 140, 222 + 25 * k, 40, 20);
    };
    auto upper = [&](int k) {
        txtUpper[std::size_t(k)] = add(label(QStringLiteral("50"), gbDOE2, centre), "txtUpper", k);
        place(txtUpper[std::size_t(k)], 200, 222 + 25 * k, 80, 20);
    };
    lower(0);
    upper(0);
    upper(1);
    lower(1);
    upper(2);
    lower(2);
    Label14 = add(label(QStringLiteral("D"), gbDOE2, right), "Label14", 3);
    place(Label14, 40, 297, 15, 20);
    upper(3);
    lower(3);
    lower(4);
    upper(4);
    Label19 = add(label(QStringLiteral("E"), gbDOE2, right), "Label19", 4);
    place(Label19, 40, 322, 15, 20);
    lower(5);
    upper(5);
    Label22 = add(label(QStringLiteral("F"), gbDOE2, right), "Label22", 5);
    place(Label22, 40, 347, 15, 20);
    lower(6);
    upper(6);
    Label25 = add(label(QStringLiteral("G"), gbDOE2, right), "Label25", 6);
    place(Label25, 40, 372, 15, 20);
    cmdClear = add(new QPushButton(QStringLiteral("Clear Data"), gbDOE2), "cmdClear");
    place(cmdClear, 567, 404, 144, 25);
    lboxOutPut = add(new QTableWidget(gbDOE2), "lboxOutPut");
    setUpList(lboxOutPut, true);
    place(lboxOutPut, 301, 196, 410, 202);
    // Made inside the other sheet, exactly over it; the Open event moves it
    // into the group beside it.
    lboxDOE1 = add(new QTableWidget(lboxOutPut), "lboxDOE1");
    setUpList(lboxDOE1, true);
    // Inside lboxOutPut, which sits at content (301, 196), this placement comes out at the local
    // position (0, 0).
    place(lboxDOE1, 301, 196, 410, 202);

    // The answer group.
    gbAnswer = add(new QGroupBox(QStringLiteral("Place answer here"), c), "gbAnswer");
    // The answer group and the check-box group share the corner at (843, 174); a question shows
    // one of them in place of the other.
    place(gbAnswer, 843, 174, 148, 145);
    tfAnswerA = add(new QLineEdit(gbAnswer), "tfAnswerA");
    place(tfAnswerA, 858, 195, 120, 22);
    tfAnswerB = add(new QLineEdit(gbAnswer), "tfAnswerB");
    place(tfAnswerB, 938, 226, 40, 22);
    lblA = add(label(QStringLiteral("Takt Time"), gbAnswer, right, true), "lblA");
    place(lblA, 858, 197, 71, 20);
    lblB = add(label(QStringLiteral("Value Add"), gbAnswer, right, true), "lblB");
    place(lblB, 855, 228, 74, 20);
    lblC = add(label(QStringLiteral("Inventory Turns"), gbAnswer, right, true), "lblC");
    place(lblC, 863, 255, 66, 31);
    tfAnswerC = add(new QLineEdit(gbAnswer), "tfAnswerC");
    place(tfAnswerC, 938, 257, 40, 22);
    lblD = add(label(QStringLiteral("RTY"), gbAnswer, right, true), "lblD");
    place(lblD, 863, 290, 66, 17);
    tfAnswerD = add(new QLineEdit(gbAnswer), "tfAnswerD");
    place(tfAnswerD, 938, 287, 40, 22);

    // The data lists' copy buttons.
    cmdCopyFile = add(new QPushButton(QStringLiteral("Copy Data to Clipboard"), c), "cmdCopyFile");
    place(cmdCopyFile, 5, 450, 165, 25);
    cmdCopyFile2 = add(new QPushButton(QStringLiteral("Copy Data to Clipboard"), c), "cmdCopyFile2");
    place(cmdCopyFile2, 190, 450, 165, 25);

    // Navigation and the remaining time.
    gb_Navigate = add(new QGroupBox(c), "gb_Navigate");
    gb_Navigate->setFont(systemFont());
    place(gb_Navigate, 843, 5, 148, 161);
    btnNext = add(new QPushButton(QStringLiteral("Next Question"), gb_Navigate), "btnNext");
    place(btnNext, 851, 22, 132, 22);
    // Return and Enter also click this button through keyPressEvent.
    btnNext->setDefault(true);
    btnPrevious = add(new QPushButton(QStringLiteral("Previous Question"), gb_Navigate), "btnPrevious");
    place(btnPrevious, 851, 47, 132, 22);
    btnStop = add(new QPushButton(QStringLiteral("Exit Exam"), gb_Navigate), "btnStop");
    place(btnStop, 851, 135, 132, 22);
    lblTtt = add(label(QStringLiteral("Time remaining"), gb_Navigate, centre), "lblTtt");
    place(lblTtt, 856, 80, 124, 15);
    lblTime = add(label(QStringLiteral("Time remaining"), gb_Navigate, centre), "lblTime");
    place(lblTime, 856, 103, 124, 15);

    // The exam timer runs from the window's creation.
    ktTimer = add(new QTimer(this), "ktTimer");
    // Ticks once a second and keeps repeating until switchOff or closeInstance stops it.
    ktTimer->setInterval(1000);
    ktTimer->setSingleShot(false);
    connect(ktTimer, &QTimer::timeout, this, &wndDOEmain::ktTimer_Action);
    ktTimer->start();

    lbFile2 = add(new QTableWidget(c), "lbFile2");
    setUpList(lbFile2, false);
    place(lbFile2, 5, 487, 504, 221);

    // The answer check boxes.
    gbCheckBox = add(new QGroupBox(c), "gbCheckBox");
    place(gbCheckBox, 843, 174, 148, 203);
    Label26 = add(label(QStringLiteral("Select factors"), gbCheckBox, centre, true), "Label26");
    place(Label26, 854, 189, 100, 22);
    for (int k = 0; k < 7; ++k) {
        // Box k is captioned with letter k: k = 2 gives "C". The boxes sit 20 pixels apart.
        QCheckBox* box = add(new QCheckBox(QString(QChar(u'A' + k)), gbCheckBox), "cbAnswer", k);
        place(box, 854, 222 + 20 * k, 70, 20);
        cbAnswer[std::size_t(k)] = box;
    }

    iwVSM = add(new QLabel(c), "iwVSM");
    iwVSM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iwVSM->setPixmap(QPixmap::fromImage(VSM3()));
    place(iwVSM, 424, 467, 576, 364);
    lblBS = add(label(QStringLiteral("Enter the letter of the correct answer."), c, right, true), "lblBS");
    place(lblBS, 702, 183, 129, 38);
    // Hidden until a question kind asks for the bank label.
    lblBS->hide();
    lbFile = add(new QTableWidget(c), "lbFile");
    setUpList(lbFile, false);
    place(lbFile, 5, 467, 826, 221);

    // The question view is read-only; loadQuestionText opens it for writing only while it loads
    // the text.
    rtfTessel = add(new FTEditField(c), "rtfTessel");
    QFont arial = rtfTessel->font();
    arial.setFamily(QStringLiteral("Arial"));
    rtfTessel->setFont(arial);
    rtfTessel->setDefaultFontSize(12);
    rtfTessel->setReadOnly(true);
    place(rtfTessel, 0, 0, 826, 100);
    // The scroll bar is a child of the question view and is handed back to the view by the
    // GetVerticalScrollbar handler.
    VScrollbar = add(new FTScrollbar(rtfTessel), "VScrollbar");
    VScrollbar->setRange(0, 100);
    VScrollbar->setValue(0);
    VScrollbar->setSingleStep(8);
    VScrollbar->setPageStep(20);
    VScrollbar->setTracking(true);
    VScrollbar->setFocusPolicy(Qt::NoFocus);
    place(VScrollbar, 0, 213, 16, 100);
    // The handlers are set before any text is loaded. XmlObjectCreate returns no object, and Open
    // does nothing.
    rtfTessel->GetVerticalScrollbar = [this](FTEditField* f) { return rtfTessel_GetVerticalScrollbar(f); };
    rtfTessel->XmlObjectCreate = [](FTEditField*, const QString&) -> QObject* { return nullptr; };
    rtfTessel->Open = [](FTEditField*) {};
    rtfTessel->MouseDown = [this](FTEditField* f, int x, int y) { return rtfTessel_MouseDown(f, x, y); };
    rtfTessel->MouseUp = [this](FTEditField* f, int x, int y) { rtfTessel_MouseUp(f, x, y); };

    // Until data arrives, each list's columns fit their headings.
    for (QTableWidget* list : {lboxOutPut, lboxDOE1, lbFile2, lbFile})
        list->resizeColumnsToContents();

    connect(btnNext, &QPushButton::clicked, this, &wndDOEmain::btnNext_Action);
    connect(btnPrevious, &QPushButton::clicked, this, &wndDOEmain::btnPrevious_Action);
    connect(btnStop, &QPushButton::clicked, this, &wndDOEmain::btnStop_Action);

    // Tab order: the question, the experiment group, the answer group, the
    // copy buttons, navigation, the second list, the check boxes, the first list.
    QList<QWidget*> order{rtfTessel};
    for (QLineEdit* t : txtInputs)
        order << t;
    order << cmdCompute << cmdCopyDOE2 << cmdClear << tfAnswerA << tfAnswerB << tfAnswerC << tfAnswerD << cmdCopyFile
          << cmdCopyFile2 << btnNext << btnPrevious << btnStop << lbFile2;
    for (QCheckBox* b : cbAnswer)
        order << b;
    order << lbFile;
    // setTabOrder chains each pair of neighbours, so the chain follows the list from the question
    // view to lbFile.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- geometry of the content area ------------------------------------------------

int wndDOEmain::Width() const { return content_->width(); }
int wndDOEmain::Height() const { return content_->height(); }

// The menu bar and frame make the window larger than its content area. Example: a window of 1000
// by 570 with content of 1000 by 545 has a frame of 0 by 25, so a target of 1000 by 545 is resized
// to 1000 by 570.
void wndDOEmain::setContentSize(int width, int height)
{
    // The menu bar sits above the content area: the window is that much taller.
    if (QLayout* l = layout()) {
        // Activating the layout first gives content_ its real size before the frame is measured
        // from it.
        l->invalidate();
        l->activate();
    }
    const QSize frame = size() - content_->size();
    resize(QSize(width, height) + frame);
    if (QLayout* l = layout())
        l->activate();
}

// ---- window events ---------------------------------------------------------------

void wndDOEmain::Event_Open()
{
    // The exam clock picks up the wall clock and the boot clock together with the time used, the
    // last wall time seen and the drift stored by earlier exam windows.
    const platform::Clock& clock = platform::clock();
    examClock.open(double(clock.utcSeconds()), double(clock.bootMs()) / 1000.0, examWindowState().usedBefore,
        examWindowState().lastWallSeen, examWindowState().driftBefore);
    // The screening sheet leaves the other sheet for the group, where either
    // can be shown while the other is hidden.
    const QRect at = windowRect(lboxDOE1);
    lboxDOE1->setParent(gbDOE2);
    place(lboxDOE1, at.left(), at.top(), at.width(), at.height());
    // A widget given a new parent is hidden, so it has to be shown again.
    lboxDOE1->show();
    rtfTessel->setDefaultFontSize(18);
    // Part 1 gets a content area 440 high and the other parts 545; the width stays as it is.
    setContentSize(Width(), App.exam_Part == 1 ? 440 : 545);
    restoreRuns();
}

void wndDOEmain::Event_Resized()
{
    // Only the layout follows the size: reloading the question would put
    // back the recorded answer over one typed and not yet recorded.
    if (Initialized == QLatin1String("y"))
        fixDisplay();
}

void wndDOEmain::Event_ScaleFactorChanged() { fixDisplay(); }

bool wndDOEmain::eventFilter(QObject* watched, QEvent* event)
{
    // The event always passes on, so content_ still handles its own resize.
    if (event->type() == QEvent::Resize && watched == content_)
        Event_Resized();
    return QMainWindow::eventFilter(watched, event);
}

void wndDOEmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The native window exists only once the window is shown; the flag makes sure screenChanged is
    // connected just once.
    if (!screenWatched_ && windowHandle()) {
        screenWatched_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { Event_ScaleFactorChanged(); });
    }
}

void wndDOEmain::closeEvent(QCloseEvent* event)
{
    // Closing itself is refused; the quit request decides, and closeInstance later removes the
    // window.
    event->ignore();
    platform::desktop().requestQuit(0);
}

void wndDOEmain::keyPressEvent(QKeyEvent* event)
{
    // With Next disabled, Return and Enter get the default handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnNext->isEnabled()) {
        event->accept();
        btnNext->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- the question view's events ----------------------------------------------------

FTScrollbar* wndDOEmain::rtfTessel_GetVerticalScrollbar(FTEditField*) { return VScrollbar; }

bool wndDOEmain::rtfTessel_MouseDown(FTEditField*, int, int) { return true; }

// Collapses any selection to the start, so a click leaves nothing highlighted in the read-only
// text.
void wndDOEmain::rtfTessel_MouseUp(FTEditField*, int, int) { rtfTessel->selectSegment(0, 0, 0, 0); }

// ---- navigation ------------------------------------------------------------------

bool wndDOEmain::questionOnScreen() const
{
    const platform::RecordSet& rs = App.RS_Q;
    // RecNo indexes AnswerArray directly, so valid numbers run from 1 to one below its size; slot
    // 0 is never read here.
    return questionShown_ && rs.isOpen() && !rs.eof() && !rs.bof() && App.RecNo >= 1
        && App.RecNo < qint64(App.AnswerArray.size());
}

void wndDOEmain::btnNext_Action()
{
    if (!questionOnScreen())
        return;
    // Recording comes before the move so the entries go to the record they were typed for. Moving
    // past the last record wraps to the first, with RecNo 1.
    recordAnswer();
    App.RS_Q.moveNext();
    if (App.RS_Q.eof()) {
        App.RS_Q.moveFirst();
        App.RecNo = 1;
    } else {
        App.RecNo = App.RecNo + 1;
    }
    LoadQuestion();
    // The title shows the new number, for example "<exam type> - Question 3".
    setWindowTitle(App.examTypeTitle + QStringLiteral(" - Question ") + QString::number(App.RecNo));
}

void wndDOEmain::btnPrevious_Action()
{
    if (!questionOnScreen())
        return;
    recordAnswer();
    App.RS_Q.movePrevious();
    // Moving before the first record wraps to the last, numbered RecNoMax.
    if (App.RS_Q.bof()) {
        App.RS_Q.moveLast();
        App.RecNo = qint64(RecNoMax);
    } else {
        App.RecNo = App.RecNo - 1;
    }
    LoadQuestion();
    setWindowTitle(App.examTypeTitle + QStringLiteral(" - Question ") + QString::number(App.RecNo));
}

void wndDOEmain::btnStop_Action()
{
    // The quit request would record the same answer again before marking.
    QScopedValueRollback<bool> exiting(exitingByButton_, true);
    if (questionOnScreen())
        recordAnswer();
    // The candidate can always leave, even when no question could be shown.
    platform::desktop().requestQuit(0);
}

bool wndDOEmain::recordShownAnswer(QString* error)
{
    // The quit request tells a refusal, with what it could not finish.
    AnswerRecording::Quiet quiet;
    // One try at the database: a refused recording is not tried again at once.
    if (!exitingByButton_ && questionOnScreen()) {
        // Returns true only when every answer is stored; otherwise AnswerRecording fills error.
        recordAnswer();
        return AnswerRecording::allStored(error);
    }
    // Answers the database refused earlier are stored before the marking.
    return AnswerRecording::writePending(error);
}

// ---- the exam timer --------------------------------------------------------------

void wndDOEmain::ktTimer_Action()
{
    const platform::Clock& clock = platform::clock();
    // Both clocks go in as seconds, so a bootMs of 12500 becomes 12.5. The clock calls back into
    // this window through showTime and switchOff.
    examClock.tick(double(clock.utcSeconds()), double(clock.bootMs()) / 1000.0, App.Exam_Type, *this);
}

void wndDOEmain::showTime(const QString& text) { lblTime->setText(text); }

// Only the ticking stops; the window and its controls stay as they are.
void wndDOEmain::switchOff() { ktTimer->stop(); }

// ---- question display --------------------------------------------------------------

bool wndDOEmain::LoadQuestion()
{
    const platform::RecordSet& rs = App.RS_Q;
    // Without a current record nothing changes on screen and questionShown_ keeps its value.
    if (!rs.isOpen() || rs.eof() || rs.bof())
        return false;
    questionShown_ = true;
    QuestionType = rs.text(QStringLiteral("QuestionType"));
    const QuestionKinds::Kind& kind = QuestionKinds::kindOf(QuestionType);

    // The stored row holds eight strings. Cells 0 to 3 fill the answer boxes, cells 0 to 6 fill
    // the setting boxes, and cell 7 (screening) or cell 0 (subcategory) holds the ticked letters.
    // A RecNo out of range leaves all eight empty.
    std::array<QString, 8> cells;
    if (App.RecNo >= 1 && App.RecNo < qint64(App.AnswerArray.size()))
        cells = App.AnswerArray[std::size_t(App.RecNo)];

    lbFile->hide();
    lbFile2->hide();
    // The groups in the order of the type step, then the subcategory's.
    showAnswerGroup(kind, cells);
    // This must run before showSubcategoryCheckBoxes, since it hides the check-box group for every
    // kind but screening.
    showExperimentGroup(kind, cells);
    iwVSM->setVisible(kind.picture);
    showDataLists(kind);
    showSubcategoryCheckBoxes(kind, cells);
    lblBS->setVisible(kind.bankLabel);
    // The layout comes before the text so the text fills the view at its final size. If the text
    // fails to load, Initialized stays as it was.
    fixDisplay();
    if (!loadQuestionText())
        return false;

    Initialized = QStringLiteral("y");
    // Always False, also when the question was shown: no caller looks at
    // it, so none can come to rely on a meaning it never had.
    return false;
}

void wndDOEmain::showAnswerGroup(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells)
{
    // answerFields runs from 0 to 4. Captions are separate from fields, so a label can show beside
    // a hidden box.
    gbAnswer->setVisible(kind.answerFields > 0);
    // Fields the kind does not use keep their texts, out of sight.
    if (kind.answerFields == 0)
        return;
    const std::array<QLineEdit*, 4> fields{tfAnswerA, tfAnswerB, tfAnswerC, tfAnswerD};
    const std::array<QLabel*, 4> labels{lblA, lblB, lblC, lblD};
    for (std::size_t k = 0; k < 4; ++k) {
        fields[k]->setVisible(int(k) < kind.answerFields);
        labels[k]->setVisible(kind.captions[k] != nullptr);
        if (kind.captions[k])
            labels[k]->setText(QString::fromLatin1(kind.captions[k]));
        if (int(k) < kind.answerFields)
            fields[k]->setText(cells[k]);
    }
}

void wndDOEmain::showExperimentGroup(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells)
{
    using QuestionKinds::Experiment;
    // The check-box group shows here only for the screening sheet; for other kinds
    // showSubcategoryCheckBoxes may show it again.
    gbDOE2->setVisible(kind.experiment != Experiment::None);
    // The screening sheet's boxes; a subcategory may show the group again.
    gbCheckBox->setVisible(kind.experiment == Experiment::lboxDOE1);
    if (kind.experiment == Experiment::None)
        return;
    const platform::RecordSet& rs = App.RS_Q;
    // The screening response reads these letters.
    screeningFactor1 = rs.text(QStringLiteral("AnswCorr1"));
    screeningFactor2 = rs.text(QStringLiteral("AnswCorr2"));
    for (int k = 0; k < 7; ++k) {
        txtInputs[std::size_t(k)]->setText(cells[std::size_t(k)]);
        // From the sign on, also where a long setting does not fit.
        txtInputs[std::size_t(k)]->setCursorPosition(0);
    }
    // Neither sheet is emptied: the runs stay while the candidate moves on.
    lboxDOE1->setVisible(kind.experiment == Experiment::lboxDOE1);
    lboxOutPut->setVisible(kind.experiment == Experiment::lboxOutPut);
    if (kind.experiment == Experiment::lboxOutPut)
        doe2Model = DOE::Doe2Model::fromRow(rs);
    if (kind.experiment == Experiment::lboxDOE1) {
        // The factors that matter are ticked beside the sheet; cell 7 holds them.
        moveTo(gbCheckBox, windowRect(gb_Navigate).left(), windowRect(lboxDOE1).top());
        showCheckBoxes(cells[7], QuestionKinds::ofExperiment(kind));
    }
}

void wndDOEmain::showDataLists(const QuestionKinds::Kind& kind)
{
    using QuestionKinds::DataLists;
    const platform::RecordSet& rs = App.RS_Q;
    // A column holds a table only when it is not null, not empty and not the text "none".
    auto holdsTable = [&rs](const char* column) {
        const QString text = rs.text(QLatin1String(column));
        return !rs.field(QLatin1String(column)).isNull() && !text.isEmpty() && text != QLatin1String("none");
    };
    // A type with lbFile alone always carries its table.
    const bool first
        = kind.lists == DataLists::lbFile || (kind.lists == DataLists::lbFileAndlbFile2 && holdsTable("File1"));
    const bool second = kind.lists == DataLists::lbFileAndlbFile2 && holdsTable("File2");
    lbFile->setVisible(first);
    cmdCopyFile->setVisible(first);
    if (first)
        parseDataFile1(rs.text(QStringLiteral("File1")), lbFile);
    lbFile2->setVisible(second);
    cmdCopyFile2->setVisible(second);
    if (second) {
        // The second list moves up to top 176 and keeps its left edge; its copy button lines up
        // with the first copy button's row.
        moveTo(lbFile2, windowRect(lbFile2).left(), 176);
        moveTo(cmdCopyFile2, windowRect(lbFile2).left(), windowRect(cmdCopyFile).top());
        parseDataFile1(rs.text(QStringLiteral("File2")), lbFile2);
    }
}

void wndDOEmain::showSubcategoryCheckBoxes(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells)
{
    const std::optional<QuestionKinds::CheckBoxes> boxes
        = QuestionKinds::ofSubcategory(kind, App.RS_Q.text(QStringLiteral("Subcat")));
    // Subcategories without boxes leave the groups as the earlier steps set them.
    if (!boxes)
        return;
    // Multi-select questions answer with the boxes in place of the answer box.
    gbCheckBox->show();
    gbAnswer->hide();
    // The columns counted are those of the lists this question just filled.
    showCheckBoxes(cells[0], *boxes);
}

void wndDOEmain::showCheckBoxes(const QString& ticks, const QuestionKinds::CheckBoxes& boxes)
{
    using QuestionKinds::CheckBoxColumns;
    // Maps a column choice to its sheet or list, and to null for any other choice.
    auto list = [this](CheckBoxColumns c) -> const QTableWidget* {
        return c == CheckBoxColumns::lboxDOE1 ? lboxDOE1 : c == CheckBoxColumns::lbFile ? lbFile : nullptr;
    };
    for (int k = 0; k < 7; ++k) {
        cbAnswer[std::size_t(k)]->hide();
        // A box is ticked when its letter occurs in the string: "ACE" ticks A, C and E. Every box
        // is hidden first, and only the counted ones are shown again.
        cbAnswer[std::size_t(k)]->setChecked(ticks.contains(QChar(u'A' + k)));
    }
    const QTableWidget* counted = list(boxes.counted);
    const QTableWidget* captions = list(boxes.captions);
    // Example: the screening sheet's eight columns with the last one a response give 7 boxes; a
    // list of three data columns gives 3. Without a counted list no box shows.
    int n = counted ? counted->columnCount() - (boxes.lastIsResponse ? 1 : 0) : 0;
    // More data columns than boxes show seven boxes.
    n = std::min(n, 7);
    for (int i = 0; i < n; ++i) {
        cbAnswer[std::size_t(i)]->show();
        cbAnswer[std::size_t(i)]->setText(heading(captions, i));
    }
}

bool wndDOEmain::loadQuestionText()
{
    // setRTF needs a writable view. On failure the view goes back to read-only and LoadQuestion
    // stops before marking the window initialized.
    rtfTessel->setReadOnly(false);
    VScrollbar->setVisible(true);
    if (!rtfTessel->setRTF(App.RS_Q.text(QStringLiteral("Question")))) {
        rtfTessel->setReadOnly(true);
        return false;
    }
    rtfTessel->setMargins(0.06, 0.06, 0.06, 0.06);
    // changeSize(16) applies to all the text, and the selection then collapses to the start before
    // the view is locked again.
    rtfTessel->selectAll();
    rtfTessel->changeSize(16);
    rtfTessel->selectSegment(0, 0, 0, 0);
    rtfTessel->setReadOnly(true);
    rtfTessel->Refresh(true);
    return true;
}

bool wndDOEmain::parseDataFile1(const QString& text, QTableWidget* list)
{
    // Hidden while it is filled, so the table is drawn once.
    list->hide();
    // Old rows go first, so nothing from the last question stays in the list.
    list->setRowCount(0);
    const DataList::Table table = DataList::decode(text);
    QStringList headings;
    for (const DataList::Column& c : table)
        headings << c.heading;
    setHeadings(list, headings);
    // Columns shorter than the row count leave their lower cells empty.
    list->setRowCount(DataList::rowCount(table));
    for (int col = 0; col < table.size(); ++col) {
        const QStringList& values = table[col].values;
        for (int row = 0; row < values.size(); ++row)
            list->setItem(row, col, new QTableWidgetItem(values[row]));
    }
    list->resizeColumnsToContents();
    list->show();
    // The result is false whether or not decoding found any columns.
    return false;
}

// ---- answer recording --------------------------------------------------------------

bool wndDOEmain::recordAnswer()
{
    if (!questionOnScreen())
        return false;
    using namespace AnswerRecording;
    // The rule follows the question type and which of the answer and check-box groups is showing.
    // Every entry is gathered whatever the rule, and the rule decides which ones count.
    const Rule rule
        = ruleFor(App.RS_Q.text(QStringLiteral("QuestionType")), !gbAnswer->isHidden(), !gbCheckBox->isHidden());
    Entries e;
    e.boxes = {tfAnswerA->text(), tfAnswerB->text(), tfAnswerC->text(), tfAnswerD->text()};
    for (int k = 0; k < 7; ++k) {
        e.settings[std::size_t(k)] = txtInputs[std::size_t(k)]->text();
        e.ticked[std::size_t(k)] = cbAnswer[std::size_t(k)]->isChecked();
    }
    if (rule == Rule::Response) {
        // The noise-free response at the settings typed, or 0 when they fail their check.
        if (!checkInputs(QStringLiteral("GetAnswer")) || !computeResponse(QStringLiteral("GetAnswer")))
            DOE2_response = 0;
        e.response = DOE2_response;
    }
    // The entries are stored under both the window's question number and the record's own recno.
    return record(rule, e, App.RecNo, App.RS_Q.integer(QStringLiteral("recno")));
}

// ---- layout ------------------------------------------------------------------------

bool wndDOEmain::fixDisplay()
{
    // Snapshots the controls' content rectangles and visibility for the shared layout routine.
    // QuestionWidth and QuestionHeight carry over, so each call sees what the last one computed.
    ExamLayout g;
    g.rtfTessel = windowRect(rtfTessel);
    g.gb_Navigate = windowRect(gb_Navigate);
    g.gbAnswer = windowRect(gbAnswer);
    g.tfAnswerA = windowRect(tfAnswerA);
    g.tfAnswerB = windowRect(tfAnswerB);
    g.tfAnswerD = windowRect(tfAnswerD);
    g.gbCheckBox = windowRect(gbCheckBox);
    g.gbDOE2 = windowRect(gbDOE2);
    g.lbFile = windowRect(lbFile);
    g.lbFile2 = windowRect(lbFile2);
    g.cmdCopyFile = windowRect(cmdCopyFile);
    g.cmdCopyFile2 = windowRect(cmdCopyFile2);
    g.lblBS = windowRect(lblBS);
    g.iwVSM = windowRect(iwVSM);
    g.lbFileVisible = !lbFile->isHidden();
    g.lbFile2Visible = !lbFile2->isHidden();
    g.gbCheckBoxVisible = !gbCheckBox->isHidden();
    g.gbAnswerVisible = !gbAnswer->isHidden();
    g.QuestionWidth = QuestionWidth;
    g.QuestionHeight = QuestionHeight;

    ::fixDisplay(g, Width(), Height(), QuestionType, App.Exam_Type);

    // Groups first: the fields inside move with their group.
    auto put = [this](QWidget* w, const QRect& r) { place(w, r.left(), r.top(), r.width(), r.height()); };
    put(gbAnswer, g.gbAnswer);
    put(gb_Navigate, g.gb_Navigate);
    put(gbCheckBox, g.gbCheckBox);
    put(gbDOE2, g.gbDOE2);
    put(tfAnswerA, g.tfAnswerA);
    put(tfAnswerB, g.tfAnswerB);
    put(tfAnswerD, g.tfAnswerD);
    put(rtfTessel, g.rtfTessel);
    put(lbFile, g.lbFile);
    put(lbFile2, g.lbFile2);
    put(cmdCopyFile, g.cmdCopyFile);
    put(cmdCopyFile2, g.cmdCopyFile2);
    put(lblBS, g.lblBS);
    put(iwVSM, g.iwVSM);
    // The boxes are fitted after placing, so their widths start from the final positions.
    fitEntryBoxes();
    // The layout can hide the answer group but never shows it here.
    if (!g.gbAnswerVisible)
        gbAnswer->hide();
    QuestionWidth = g.QuestionWidth;
    QuestionHeight = g.QuestionHeight;
    // Repaints at once, not at the next update, when the layout asks for it.
    if (g.repaint)
        content_->repaint();
    return false;
}

void wndDOEmain::fitEntryBoxes()
{
    // The boxes may grow up to the right edge of the answer group's contents, in content
    // coordinates.
    const int groupRight = windowRect(gbAnswer).left() + gbAnswer->contentsRect().right();
    for (QLineEdit* box : {tfAnswerA, tfAnswerB, tfAnswerC, tfAnswerD})
        fitNineCharacters(box, smallSystemFont(), groupRight);
    // A setting box may reach its row's lower limit: the limit's text is
    // centred in its label, so a gap stays.
    for (std::size_t k = 0; k < txtInputs.size(); ++k)
        fitNineCharacters(txtInputs[k], systemFont(), windowRect(txtLower[k]).left() - 1);
}

void wndDOEmain::fitNineCharacters(QLineEdit* box, QFont font, int right)
{
    // As wide as a nine-character number gets: a sign, a point, seven digits.
    const QString longest = QStringLiteral("-1372.564");
    box->setFont(font);
    auto needed = [&] { return int(std::ceil(QFontMetricsF(box->font()).horizontalAdvance(longest))); };
    const QRect at = windowRect(box);
    // chrome is the width the box spends on anything but text. The box never narrows, and it grows
    // only up to right. Example: left 65, width 53, needed 60, chrome 10 asks for 70; with right
    // at 139 the cap is 75, so the width becomes 70.
    const int chrome = at.width() - textRoom(box);
    if (needed() + chrome > at.width())
        place(box, at.left(), at.top(), std::max(at.width(), std::min(needed() + chrome, right - at.left() + 1)),
            at.height());
    // Narrower before smaller: a semi-condensed face keeps the digits' height.
    for (int pixels = QFontInfo(font).pixelSize(); needed() > textRoom(box) && pixels > 1;) {
        if (font.stretch() == QFont::SemiCondensed) {
            font.setStretch(QFont::Unstretched);
            font.setPixelSize(--pixels);
        } else {
            font.setStretch(QFont::SemiCondensed);
        }
        box->setFont(font);
    }
}
