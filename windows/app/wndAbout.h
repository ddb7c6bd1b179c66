#pragma once
// The About window: the logo, where to get support, the program's version.

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class wndAbout : public QWidget {
    Q_OBJECT
public:
    explicit wndAbout(QWidget* parent = nullptr);
    // The open About window, or a new one.
    static wndAbout* instance();

    QLabel* StaticText2 = nullptr;
    QFrame* Separator2 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Close Window"
    QLabel* stVersion = nullptr;
    QLabel* ImageWell1 = nullptr;

    void PushButton1_Action();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();
    bool placed_ = false;
};
