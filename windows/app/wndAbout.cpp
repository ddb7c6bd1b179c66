/*
 * Builds the About window at fixed positions on a white background: the logo, the support address
 * from the settings, the version and a Close button. Event_Open fills in the version and the title
 * once for each window built, and showEvent centres the window the first time it is shown.
 */
#include "windows/app/wndAbout.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "platform/Settings.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

wndAbout::wndAbout(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("wndAbout"));
    // Deleted on close, so the QPointer in instance() goes null and the next call builds a fresh
    // window with the current title and placement.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(530, 292);
    setWindowTitle(QStringLiteral("About"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Needed for the white Window colour to be painted behind the children.
    setAutoFillBackground(true);

    QFont small = font();
    small.setPointSize(12);

    StaticText2
        = new QLabel(QStringLiteral("For technical support contact ") + platform::settings().supportEmail, this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(292, 17, 226, 59);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2->setTextInteractionFlags(Qt::NoTextInteraction);
    StaticText2->setFont(small);

    Separator2 = new QFrame(this);
    Separator2->setObjectName(QStringLiteral("Separator2"));
    Separator2->setFrameShape(QFrame::HLine);
    Separator2->setGeometry(12, 246, 506, 2);

    PushButton1 = new QPushButton(QStringLiteral("Close Window"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(289, 259, 229, 22);
    PushButton1->setAutoDefault(false);
    PushButton1->setFont(small);
    connect(PushButton1, &QPushButton::clicked, this, &wndAbout::PushButton1_Action);

    stVersion = new QLabel(this);
    stVersion->setObjectName(QStringLiteral("stVersion"));
    stVersion->setGeometry(292, 99, 226, 15);
    stVersion->setFont(small);

    ImageWell1 = new QLabel(this);
    ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
    ImageWell1->setGeometry(12, 17, 265, 220);
    ImageWell1->setAlignment(Qt::AlignCenter);
    const QImage logo = VLQlogowithtype();
    // Without a logo the label stays empty.
    if (!logo.isNull())
        ImageWell1->setPixmap(QPixmap::fromImage(logo));

    Event_Open();
}

wndAbout* wndAbout::instance()
{
    static QPointer<wndAbout> single;
    if (!single)
        single = new wndAbout;
    return single;
}

void wndAbout::Event_Open()
{
    // With versions 3, 1 and 4 this reads "Software Version: 3.1.4".
    stVersion->setText(QStringLiteral("Software Version: %1.%2.%3")
                           .arg(ExamApp::MajorVersion)
                           .arg(ExamApp::MinorVersion)
                           .arg(ExamApp::BugVersion));
    setWindowTitle(QStringLiteral("About ") + App.examTypeTitle);
}

void wndAbout::PushButton1_Action() { close(); }

void wndAbout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred only on the first showing; later showings keep wherever the user moved it.
    if (placed_)
        return;
    placed_ = true;
    // The top-left becomes the screen centre minus the window's own centre: on a 1920x1040
    // available area (centre 959,519), the 530x292 window (centre 264,145) moves to 695,374.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
