#pragma once
// The client firm's data-protection notice, shown before a KDH exam is built.
// It only informs: closing it is the only way on.

#include <QDialog>

class QTextEdit;

class wndKDHdisclaimer : public QDialog {
    Q_OBJECT
public:
    explicit wndKDHdisclaimer(QWidget* parent = nullptr);
    // The open notice window, or a new one.
    static wndKDHdisclaimer* instance();

    QTextEdit* TextArea1 = nullptr;

    // The notice: lines separated by carriage returns, the last without one.
    static QString noticeText();
};
