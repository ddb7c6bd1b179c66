/*
 * Shows a fixed data-protection notice in a dialog. noticeText builds it line by line, joined by
 * carriage returns, and the constructor turns those into newlines before showing it as plain text.
 * The window is then made just wide enough that no line of the notice wraps, at a fixed height of
 * 400 with a vertical scroll bar. instance() hands out the open dialog or builds a new one, since
 * closing deletes it.
 */
#include "windows/app/wndKDHdisclaimer.h"

#include "platform/Settings.h"
#include "windows/start/StartFonts.h"

#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

QString wndKDHdisclaimer::noticeText()
{
    // The middle dot U+00B7, followed by a tab, is the bullet of the two list entries.
    const QChar dot(0x00B7);
    // Each entry is one line as shown: the empty strings become blank lines, and trailing spaces
    // stay in the text.
    const QStringList lines{
        QStringLiteral("KDH Learning Portal Data Protection disclaimer"),
        QString(),
        QStringLiteral(
            "KDH treats the privacy and security of your personal information as a serious matter. We want you to "),
        QStringLiteral("be able to trust at all times that your privacy is respected and that your information is "
                       "handled with due care."),
        QString(),
        QStringLiteral("KDH complies with the national data protection laws that apply to it. The principles that KDH "
                       "follows are laid "),
        QStringLiteral("down in its handbook on the protection of personal data, issued by a KDH group function. You "
                       "can ask for the "),
        QStringLiteral("full handbook by e-mail at the address given further down."),
        QString(),
        QStringLiteral("By joining KDH Learning Portal (\"KDH LP\") you agree to the terms below. If you do not agree, "
                       "the system "),
        QStringLiteral("will not use your personal information."),
        QString(),
        QString(),
        QStringLiteral("What information is collected?"),
        QStringLiteral("KDH LP collects personal information such as:"),
        dot + QStringLiteral("\tcorporate contact information (name, phone, e-mail address, organisation)"),
        dot + QStringLiteral("\tthe status and scores of the courses you take"),
        QString(),
        QStringLiteral("What is the information used for?"),
        QStringLiteral(
            "Course owners process the information to see who has taken their courses and with what results. "),
        QStringLiteral(
            "Where a course starts with a pre-course, its results show the level of knowledge of the participants "),
        QStringLiteral("before the classroom course."),
        QString(),
        QStringLiteral("Who will have access to the data??"),
        QStringLiteral("You, the course owners and the central support persons of KDH LP."),
        QString(),
        QStringLiteral(
            "Your manager and the persons responsible for a course can only see whether you took part in the course "),
        QStringLiteral("and whether you passed its examination, as yes or no. They do not see your results or scores."),
        QString(),
        QStringLiteral("Other parties receive the information only with your consent."),
        QString(),
        QStringLiteral("The information is available in every country, inside and outside the European Union, where "
                       "KDH LP has users."),
        QString(),
        QStringLiteral("How long will the information be kept?"),
        QStringLiteral("Twice a year a manual process removes the accounts of persons who have left the company."),
        QStringLiteral("Revision of terms"),
        QStringLiteral("If KDH revises these terms, you will be told and asked to agree to the revised terms."),
        QString(),
        QStringLiteral("How can I review my own information?"),
        QStringLiteral(
            "You can review and change your corporate contact information at any time. As you are the only "),
        QStringLiteral("person who can change it, you are responsible for keeping it up to date."),
        QStringLiteral("The scores of the courses you have finished are calculated by the system "),
        QStringLiteral("and cannot be changed."),
        QStringLiteral(" "),
        QStringLiteral("System ownership and contact information"),
        QStringLiteral("Support and contact: KDH LP central support."),
        QStringLiteral("E-mail: ") + platform::settings().supportEmail,
        QStringLiteral("The data controller of KDH LP is KDH. The system owner is a director of the KDH group "),
        QStringLiteral("knowledge management function."),
        QString(),
        QString(),
        QStringLiteral(
            "When the Applications section of the exam is completed you will be given a code that can be used to "
            "view your exam results by entering the code at a "),
        QStringLiteral(
            "designated web site.  The code contains your scores in an encrypted format.  The web site nor any "
            "other computer system stores your exam results.  "),
        QStringLiteral("Please save this code as evidence of your exam status."),
    };
    // Callers of noticeText get '\r' between the lines; only the constructor turns them into '\n'.
    return lines.join(QLatin1Char('\r'));
}

wndKDHdisclaimer::wndKDHdisclaimer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("wndKDHdisclaimer"));
    // With delete on close, the QPointer in instance() goes null and the next call builds the
    // dialog anew.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Disclaimer"));

    TextArea1 = new QTextEdit(this);
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setFont(StartFonts::smallFont());
    TextArea1->setReadOnly(false);
    TextArea1->setAcceptRichText(true);
    // Tab moves the focus out of the text area instead of being typed into it.
    TextArea1->setTabChangesFocus(true);
    TextArea1->setLineWrapMode(QTextEdit::WidgetWidth);
    // The scroll bar is always there, so its width can be counted once in the window width below.
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = TextArea1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    TextArea1->setPalette(pal);
    QString shown = noticeText();
    // setPlainText starts a new paragraph at each '\n', one for each entry of the notice.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TextArea1->setPlainText(shown);

    // The notice breaks its own lines: the window is wide enough for the
    // longest of them, so that wrapping never breaks one a second time.
    const std::unique_ptr<QTextDocument> unwrapped(TextArea1->document()->clone());
    // A width of -1 turns wrapping off, so the clone's width is that of its widest line plus the
    // document margins.
    unwrapped->setTextWidth(-1);
    // Rounded up, because a width cut down by a fraction of a pixel would wrap the widest line.
    const int lines = int(std::ceil(unwrapped->size().width()));
    const int chrome
        = 2 * TextArea1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TextArea1);
    // At least 600 wide: a widest line of 720.3 rounds to 721, and with a 1-pixel frame on each
    // side and a 15-pixel scroll bar the window is 738 by 400.
    setFixedSize(std::max(600, lines + chrome), 400);
    // The text area fills the whole window, so its viewport gets exactly the measured width.
    TextArea1->setGeometry(0, 0, width(), 400);
}

// Hands back the dialog while it is open, or builds a new one once closing has deleted it.
wndKDHdisclaimer* wndKDHdisclaimer::instance()
{
    static QPointer<wndKDHdisclaimer> single;
    if (!single)
        single = new wndKDHdisclaimer;
    return single;
}
