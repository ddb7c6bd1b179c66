#pragma once
// The program's one menu bar: File (Quit), Edit (the standard editing
// commands) and About. One instance holds the menus and their items; every
// window that shows the menu bar shows these same menus.

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    ~MenuBar1() override;
    // The single instance, built on the first call.
    static MenuBar1* instance();

    // A menu or item by its name ("FileQuit", "EditRedo", "mnuAbout1", ...);
    // a menu answers its menu action. nullptr when there is none.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // Gives the window a menu bar showing these menus.
    void installOn(QMainWindow* window);

    // Enables the Edit items for the control that has the focus.
    void updateEditItems(QWidget* focus);

private:
    MenuBar1();
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // About
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addItem(
        QMenu* menu, const QString& name, const QString& caption, const QString& shortcut, bool visible = true);
    void edit(const char* method);

    QList<QMenu*> menus_;
};
