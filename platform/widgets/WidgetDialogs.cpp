/*
 * Shows platform messages and questions as modal QMessageBox dialogs parented to the active
 * window. messageBox and questionBox only build the boxes, so a caller can set one up without
 * running it. In a question, the action button always appears; the alternate and cancel buttons
 * appear only when their captions are non-empty. ask runs the box and maps the clicked button's
 * role back to a DialogAnswer.
 */
#include "platform/widgets/WidgetDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

QMessageBox::Icon boxIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::None:
        // None falls through to NoIcon, as does any value outside the enum.
        break;
    case DialogIcon::Note:
        return QMessageBox::Information;
    case DialogIcon::Caution:
        return QMessageBox::Warning;
    case DialogIcon::Stop:
        return QMessageBox::Critical;
    case DialogIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The caller owns the box; with a null parent the box is a top-level window.
std::unique_ptr<QMessageBox> untitledBox(QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    // The boxes have no title; with an empty one the platform would put the
    // program's name in its place.
    box->setWindowTitle(QStringLiteral(" "));
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> WidgetDialogs::messageBox(const QString& text, QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = untitledBox(parent);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> WidgetDialogs::questionBox(const DialogQuestion& q, QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = untitledBox(parent);
    box->setIcon(boxIcon(q.icon));
    box->setText(q.message);
    box->setInformativeText(q.explanation);
    // The action button is added even when its caption is empty, so every question has at least
    // one button.
    QPushButton* action = box->addButton(q.actionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (!q.alternateCaption.isEmpty())
        box->addButton(q.alternateCaption, QMessageBox::DestructiveRole);
    if (!q.cancelCaption.isEmpty())
        cancel = box->addButton(q.cancelCaption, QMessageBox::RejectRole);
    // Enter presses the action button.
    box->setDefaultButton(action);
    // Escape and the close box answer Cancel (or the only button there is).
    box->setEscapeButton(cancel ? cancel : action);
    return box;
}

// exec blocks until the box closes, and the temporary unique_ptr then deletes it.
void WidgetDialogs::message(const QString& text) { messageBox(text, QApplication::activeWindow())->exec(); }

DialogAnswer WidgetDialogs::ask(const DialogQuestion& q)
{
    std::unique_ptr<QMessageBox> box = questionBox(q, QApplication::activeWindow());
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // With no cancel caption, Escape presses the action button and answers Action. No clicked
    // button, or any role other than the two checked, answers Cancel.
    switch (clicked ? box->buttonRole(clicked) : QMessageBox::InvalidRole) {
    case QMessageBox::AcceptRole:
        return DialogAnswer::Action;
    case QMessageBox::DestructiveRole:
        return DialogAnswer::Alternate;
    default:
        return DialogAnswer::Cancel;
    }
}

} // namespace platform
