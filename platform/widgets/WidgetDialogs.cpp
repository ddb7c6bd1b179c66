#include "platform/widgets/WidgetDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

void WidgetDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QApplication::activeWindow());
    box.exec();
}

DialogAnswer WidgetDialogs::ask(const DialogQuestion& q)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(q.message);
    box.setInformativeText(q.explanation);
    QPushButton* action = box.addButton(q.actionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (!q.alternateCaption.isEmpty())
        alternate = box.addButton(q.alternateCaption, QMessageBox::DestructiveRole);
    if (!q.cancelCaption.isEmpty())
        cancel = box.addButton(q.cancelCaption, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    // Escape and the close box answer Cancel (or the only button there is).
    box.setEscapeButton(cancel ? cancel : action);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == action)
        return DialogAnswer::Action;
    if (alternate && clicked == alternate)
        return DialogAnswer::Alternate;
    return DialogAnswer::Cancel;
}

} // namespace platform
