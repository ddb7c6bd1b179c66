#pragma once
// The exam window. For now it holds what the application shell uses of it:
// the number of questions of the running part and the "Exit Exam" button.

#include <QMainWindow>

class QPushButton;

class wndDOEmain : public QMainWindow {
    Q_OBJECT
public:
    explicit wndDOEmain(QWidget* parent = nullptr);
    // The single instance, created on first use.
    static wndDOEmain* instance();
    // Closes the single instance, if there is one; the next use creates a new one.
    static void closeInstance();

    // The number of questions of the running part (kept where the core reads it).
    qint16& RecNoMax;

    QPushButton* btnStop = nullptr; // "Exit Exam"
    void btnStop_Action();

protected:
    // The close box asks the quit request; it decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;
};
