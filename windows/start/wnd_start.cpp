/*
 * Builds the program's fixed-size start window as a single instance and routes its buttons to the
 * system check, the exam-code entry and the two exam parts. The constructor runs Layout,
 * CreateControls and Event_Open in that order: the content widget has to exist before controls are
 * placed in it, and the logo well has to exist before its picture is scaled. Each control is
 * placed through add, which records it in controls_, and windowRect reads a control's position
 * back in the same content coordinates. The database and exam-building methods only forward to
 * ExamConnection, ExamCode and ExamBuilder.
 */
#include "windows/start/wnd_start.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/Pictures.h"
#include "exam/ExamBuilder.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/BeginPart.h"
#include "session/ExamCode.h"
#include "session/SystemCheck.h"
#include "windows/app/MenuBar1.h"
#include "windows/start/StartFonts.h"
#ifdef VLQ_DEVELOPER
#include "questions/VSM.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_test.h"

#include <QTextEdit>
#endif

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

// Size of the content widget; with the fixed-size constraint set in Layout, it also fixes the
// window's size below the menu bar.
constexpr int kWidth = 932;
constexpr int kHeight = 626;

// Shared setup for every static text label: wrapped, top-left aligned, not selectable, with black
// text on a filled background.
void label(QLabel* l, const QString& text, const QFont& font)
{
    l->setText(text);
    l->setTextFormat(Qt::PlainText); // "<" and ">" in the results note are text
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setFont(font);
}

// Neither default nor auto-default, so no button of the window is drawn or triggered as the
// default button.
void pushButton(QPushButton* b, const QString& caption, const QFont& font)
{
    b->setText(caption);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFont(font);
}

// A bevel button as the window uses it: a plain button that takes no focus.
void bevelButton(QPushButton* b, const QString& caption)
{
    pushButton(b, caption, StartFonts::systemFont());
    b->setFocusPolicy(Qt::NoFocus);
}

void textField(QLineEdit* f, const QFont& font)
{
    f->setFont(font);
    f->setFrame(true);
}

// The common first sentences of the Fundamentals and Applications labels; each label appends its
// own instructions.
const QString kVerifyClock = QStringLiteral(
    "Please Verify that your computer's date and time are accurate.  Changing this during your exam will invalidate "
    "the results.");

} // namespace

// Layout must come first because it creates content_, which CreateControls uses as the parent and
// coordinate origin of every control.
wnd_start::wnd_start(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("wnd_start"));
    Layout();
    CreateControls();
    Event_Open();
}

// QPointer clears itself if the window is ever deleted, so the next call creates a new window
// instead of returning a dangling pointer.
wnd_start* wnd_start::instance()
{
    static QPointer<wnd_start> single;
    if (!single)
        single = new wnd_start;
    return single;
}

void wnd_start::Layout()
{
    MenuBar1::instance()->installOn(this);
    setWindowTitle(QStringLiteral("VLQ Certification Exam"));
    // Close and minimise, no maximise; the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    // The fixed content size, together with the layout's SetFixedSize constraint below, stops the
    // user from resizing the window.
    content_->setFixedSize(kWidth, kHeight);
    setCentralWidget(content_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Every position is given relative to content_. For a control inside a group, the group's offset
// is subtracted. For example, gp_Part1 lies at (20, 278) and Label2 at (29, 301), so Label2 ends
// up at (9, 23) inside the group. This only works if the group's geometry was set by an earlier
// add call.
template <class T>
T* wnd_start::add(T* control, const char* name, QWidget* group, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    // Positions are given in content coordinates, also inside a group.
    const QPoint origin = group ? group->mapTo(content_, QPoint(0, 0)) : QPoint(0, 0);
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
    // The name recorded is the object name that was just set, so controls() and findChild both see
    // the same name.
    controls_ << Control{control->objectName(), control};
    return control;
}

void wnd_start::CreateControls()
{
    const QFont system = StartFonts::systemFont();
    const QFont small = StartFonts::smallFont();
    QWidget* c = content_;

    // Created but hidden. In developer builds its click opens the developer test window.
    untitled = add(new QPushButton(c), "untitled", nullptr, 354, 221, 120, 22);
    bevelButton(untitled, QStringLiteral("All Modules"));
    untitled->setVisible(false);
#ifdef VLQ_DEVELOPER
    connect(untitled, &QPushButton::clicked, this, &wnd_start::untitled_Action);
#endif
    BevelButton1 = add(new QPushButton(c), "BevelButton1", nullptr, -337, 0, 60, 22);
    bevelButton(BevelButton1, QStringLiteral("Untitled"));

    // The two exam-part groups and the results group start disabled, and their buttons stay
    // enabled inside them. Enabling a group is therefore what makes its controls usable.
    gp_Part1 = add(new QGroupBox(QStringLiteral("Fundamentals"), c), "gp_Part1", nullptr, 20, 278, 486, 163);
    gp_Part1->setFont(small);
    gp_Part1->setEnabled(false);
    Label2 = add(new QLabel(gp_Part1), "Label2", gp_Part1, 29, 301, 457, 96);
    label(Label2,
        kVerifyClock
            + QStringLiteral("\n\nClick the button below to begin the Fundamentals portion of the exam. Four hours "
                             "are allowed to complete the exam."),
        small);
    pb_Part1 = add(new QPushButton(gp_Part1), "pb_Part1", gp_Part1, 343, 404, 150, 25);
    pushButton(pb_Part1, QStringLiteral("Begin Exam"), small);
    connect(pb_Part1, &QPushButton::clicked, this, &wnd_start::pb_Part1_Action);

    ImageWell1 = add(new QLabel(c), "ImageWell1", nullptr, 580, 20, 272, 226);
    // A first logo is set here. Event_Open replaces it with a scaled image once the well has its
    // final size.
    ImageWell1->setPixmap(QPixmap::fromImage(VLQlogowithtype()));
    ImageWell1->setAlignment(Qt::AlignCenter);
    ImageWell1->setFont(small);

    gp_Part2 = add(new QGroupBox(QStringLiteral("Applications"), c), "gp_Part2", nullptr, 20, 451, 486, 155);
    gp_Part2->setFont(small);
    gp_Part2->setEnabled(false);
    Label3 = add(new QLabel(gp_Part2), "Label3", gp_Part2, 29, 474, 457, 93);
    label(Label3,
        kVerifyClock
            + QStringLiteral("\n\nClick the button below to begin the Applications portion of the exam. Four hours "
                             "are allowed to complete the exam."),
        small);
    pb_Part2 = add(new QPushButton(gp_Part2), "pb_Part2", gp_Part2, 343, 570, 150, 25);
    pushButton(pb_Part2, QStringLiteral("Begin Exam"), small);
    connect(pb_Part2, &QPushButton::clicked, this, &wnd_start::pb_Part2_Action);

    gb_Finished = add(new QGroupBox(QStringLiteral("Exam Results"), c), "gb_Finished", nullptr, 526, 278, 394, 328);
    gb_Finished->setFont(small);
    gb_Finished->setEnabled(false);
    Label4 = add(new QLabel(gb_Finished), "Label4", gb_Finished, 534, 303, 366, 153);
    // The results host comes from the platform settings when this window is built. A later change
    // to the setting does not update this label.
    label(Label4,
        QStringLiteral("Enter the code below at ") + platform::settings().resultsHost
            + QStringLiteral(
                "/ScoreExam.asp to obtain your exam results. Note: All characters are uppercase letters, except "
                "for the numbers at the end of the string.  Copy and Paste into your browser to ensure complete "
                "accuracy. The first letter of the code may not be a letter or a number. It may be an unusual "
                "character such as @, < or >."),
        small);
    tf_Result = add(new QLineEdit(gb_Finished), "tf_Result", gb_Finished, 537, 468, 374, 21);
    textField(tf_Result, small);

    gbSystemCheck = add(new QGroupBox(QStringLiteral("System Check"), c), "gbSystemCheck", nullptr, 20, 20, 486, 100);
    gbSystemCheck->setFont(system);
    PushButton1 = add(new QPushButton(gbSystemCheck), "PushButton1", gbSystemCheck, 330, 47, 167, 44);
    pushButton(PushButton1, QStringLiteral("Perform System Check"), small);
    connect(PushButton1, &QPushButton::clicked, this, &wnd_start::PushButton1_Action);
    Label5 = add(new QLabel(gbSystemCheck), "Label5", gbSystemCheck, 40, 47, 280, 63);
    label(Label5,
        QStringLiteral("Click the button to the right to confirm that your computer system is compatible with the "
                       "VLQ certification exam."),
        system);

    // Created after the System Check group, so this group comes later in controls() and in the tab
    // order of creation, even though it lies between that group and Fundamentals on screen.
    gp_ExamCode = add(new QGroupBox(QStringLiteral("Exam Code"), c), "gp_ExamCode", nullptr, 20, 132, 486, 130);
    gp_ExamCode->setFont(system);
    gp_ExamCode->setEnabled(false);
    lbl_ExamCode = add(new QLabel(gp_ExamCode), "lbl_ExamCode", gp_ExamCode, 40, 159, 280, 63);
    label(lbl_ExamCode,
        QStringLiteral("Paste the exam code you were given into the field below, then click the button."), system);
    pb_ExamCode = add(new QPushButton(gp_ExamCode), "pb_ExamCode", gp_ExamCode, 330, 159, 167, 44);
    pushButton(pb_ExamCode, QStringLiteral("Enter Exam Code"), small);
    connect(pb_ExamCode, &QPushButton::clicked, this, &wnd_start::pb_ExamCode_Action);
    tf_ExamCode = add(new QLineEdit(gp_ExamCode), "tf_ExamCode", gp_ExamCode, 40, 228, 457, 22);
    textField(tf_ExamCode, small);
}

// The inverse of add: maps the control's own origin through any enclosing group back to content_.
// Label2, for example, gives (29, 301, 457, 96).
QRect wnd_start::windowRect(const QWidget* control) const
{
    return QRect(control->mapTo(content_, QPoint(0, 0)), control->size());
}

// Needs ImageWell1 to exist, which is why the constructor calls it last. The logo is scaled to the
// well's 272 x 226 pixels and replaces the pixmap set in CreateControls.
void wnd_start::Event_Open()
{
    menuBar()->setVisible(true);
    const QImage logo = VLQ_logo96();
    const QImage scaled = App.ScaleImage(logo, ImageWell1->width(), ImageWell1->height());
    ImageWell1->setPixmap(QPixmap::fromImage(scaled));
}

// ---- handlers ----------------------------------------------------------------------

void wnd_start::PushButton1_Action() { SystemCheck::run(); }
// Passes the text exactly as typed or pasted; any trimming or validation is left to
// ExamCode::enter.
void wnd_start::pb_ExamCode_Action() { ExamCode::enter(tf_ExamCode->text()); }
// The part number tells BeginPart which portion to start: 1 for Fundamentals, 2 for Applications.
void wnd_start::pb_Part1_Action() { BeginPart::begin(1); }
void wnd_start::pb_Part2_Action() { BeginPart::begin(2); }

#ifdef VLQ_DEVELOPER
// Looks at none of the answers: a developer reads the raw fields.
void wnd_start::untitled_Action()
{
    // Opened or not, the raw fields are shown: the code below connects again
    // and says what it cannot read.
    static_cast<void>(Connect_To_DB());
    // Runs after the connection attempt, whatever its result. These calls fill the App fields that
    // are copied into the test window below.
    App.generateFinalCode();
    VSM::VSMquestion();
    wndDOEmain::instance()->show();
    // instance() shows a newly created window. show and raise below also bring an already open one
    // to the front.
    wnd_test* t = wnd_test::instance();
    t->ta_question->setPlainText(App.question);
    t->lbl_ans->setText(App.answerSt);
    t->tf_file1->setText(App.File1);
    t->tf_file2->setText(App.File2);
    t->show();
    t->raise();
}
#endif

// ---- the exam builder and the database -----------------------------------------------

bool wnd_start::Exam_Type() { return ExamCode::Exam_Type(); }
// Returns only whether the connection that ExamConnection handed back is open; the connection
// object itself is not kept.
bool wnd_start::Connect_To_DB() { return ExamConnection::isOpen(ExamConnection::Connect_To_DB()); }
bool wnd_start::Connect_To_DB2() { return ExamConnection::isOpen(ExamConnection::Connect_To_DB2()); }

bool wnd_start::CreateQuestions(bool returningForPart2) { return ExamBuilder::CreateQuestions(returningForPart2); }
bool wnd_start::newCodeEntered() { return ExamBuilder::newCodeEntered(); }
bool wnd_start::Create_Part1() { return ExamBuilder::Create_Part1(); }
bool wnd_start::Create_Part2() { return ExamBuilder::Create_Part2(); }
bool wnd_start::MultipleChoiceQuestions(qint32 count) { return ExamBuilder::MultipleChoiceQuestions(count); }
bool wnd_start::MultipleChoiceSME(qint32 count, const QString& table)
{
    return ExamBuilder::MultipleChoiceSME(count, table);
}

void wnd_start::closeEvent(QCloseEvent* event)
{
    // The close is refused first, so the window stays open unless requestQuit actually ends the
    // program.
    event->ignore();
    platform::desktop().requestQuit(0);
}
