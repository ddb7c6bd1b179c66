#pragma once
// Asks where to keep the exam database when it cannot be written where it
// ships: on the desktop or in the documents folder.

#include <QDialog>

#include <array>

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
    std::array<QRadioButton*, 2> RB{}; // "Desktop", "Documents"
    QPushButton* PushButton1 = nullptr; // "Continue"

    void PushButton1_Action();

protected:
    // Only the folders Continue may choose can be picked, the first of them
    // picked.
    void showEvent(QShowEvent* event) override;
};
