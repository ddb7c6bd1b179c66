#pragma once
// Asks where to keep the exam database when it cannot be written where it
// ships: on the desktop or in the documents folder.

#include "app/DBLocation.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

class wndDBlocation : public QDialog {
    Q_OBJECT
public:
    explicit wndDBlocation(QWidget* parent = nullptr);
    // The open dialog, or a new one.
    static wndDBlocation* instance();

    QLabel* Label1 = nullptr;
    std::vector<QRadioButton*> RB; // one for each folder of DBLocation::copyFolders(): "Desktop", "Documents"
    QPushButton* PushButton1 = nullptr; // "Continue"

    // Modal until it closes, offering what offer says; the next showing
    // offers only what it is given.
    void ask(DBLocation::Offer offer);
    // The same without waiting.
    void showFor(DBLocation::Offer offer);
    void PushButton1_Action();

protected:
    // Each folder is looked at once as the window is shown; only those
    // Continue may choose can be picked, the first of them picked.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Places the choices and Continue below the label's text.
    void layOut();

    DBLocation::Offer offer_ = DBLocation::Offer::AnyFolder;
    DBLocation::Offered offered_; // what this showing looked at
};
