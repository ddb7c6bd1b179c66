/*
 * Builds the program's menus once and shares them. The constructor fills File, Edit and About
 * through addMenu and addItem, which keep every menu in menus_. installOn puts those same QMenu
 * objects into each window's own menu bar, so enabling or hiding an item shows in every window at
 * once. Items are found later by object name through item() and menu(). The Edit items call the
 * slot of the same name on the focused text control, and updateEditItems re-enables them whenever
 * the focus moves or the Edit menu opens.
 */
#include "windows/app/MenuBar1.h"

#include "app/App.h"
#include "app/Shell.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// These Edit items have an enabled state that follows the focus; EditRedo is not among them, so
// updateEditItems never touches it.
const char* const kEditItems[] = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};

bool readOnlyText(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->isReadOnly();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->isReadOnly();
    return false;
}

bool isText(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

} // namespace

MenuBar1::MenuBar1()
{
    Untitled0();
    Untitled1();
    Untitled2();
    // Re-evaluates the Edit items each time the focus moves anywhere in the application; the
    // widget that lost the focus is ignored.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { updateEditItems(now); });
    // Sets the first state at once, as no focus change may come before the menu is first opened;
    // with no focus widget every Edit item starts disabled.
    updateEditItems(QApplication::focusWidget());
}

// The menus were made without a parent and a QMenuBar does not own the menus added to it, so they
// are deleted here.
MenuBar1::~MenuBar1() { qDeleteAll(menus_); }

MenuBar1* MenuBar1::instance()
{
    static MenuBar1* single = new MenuBar1; // lives until the program ends
    return single;
}

QMenu* MenuBar1::addMenu(const QString& name, const QString& caption)
{
    auto* m = new QMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_ << m;
    return m;
}

QAction* MenuBar1::addItem(
    QMenu* menu, const QString& name, const QString& caption, const QString& shortcut, bool visible)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    // A caption of "-" makes a separator and its shortcut is ignored; other captions take a
    // shortcut in portable text such as "Ctrl+Q", and an empty one gives none.
    if (caption == QLatin1String("-"))
        a->setSeparator(true);
    else
        a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    a->setVisible(visible);
    menu->addAction(a);
    return a;
}

void MenuBar1::Untitled0()
{
    QMenu* file = addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    QAction* quit = addItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { platform::desktop().requestQuit(0); });
}

void MenuBar1::Untitled1()
{
    QMenu* e = addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(e, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"));
    addItem(e, QStringLiteral("UntitledMenu1"), QStringLiteral("-"), QString());
    addItem(e, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"));
    addItem(e, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"));
    addItem(e, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"));
    addItem(e, QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString());
    addItem(e, QStringLiteral("UntitledMenu0"), QStringLiteral("-"), QString());
    addItem(e, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"));
    addItem(e, QStringLiteral("EditRedo"), QStringLiteral("Redo"), QString(), false);

    // The items act on the focused text control, like its own keys.
    connect(item(QStringLiteral("EditUndo")), &QAction::triggered, this, [this] { edit("undo"); });
    connect(item(QStringLiteral("EditCut")), &QAction::triggered, this, [this] { edit("cut"); });
    connect(item(QStringLiteral("EditCopy")), &QAction::triggered, this, [this] { edit("copy"); });
    connect(item(QStringLiteral("EditPaste")), &QAction::triggered, this, [this] { edit("paste"); });
    connect(item(QStringLiteral("EditSelectAll")), &QAction::triggered, this, [this] { edit("selectAll"); });
    connect(item(QStringLiteral("EditRedo")), &QAction::triggered, this, [this] { edit("redo"); });
    // Delete works by sending a Delete key press to the focused widget as if typed, whatever kind
    // of widget has the focus.
    connect(item(QStringLiteral("EditClear")), &QAction::triggered, this, [] {
        if (QWidget* w = QApplication::focusWidget()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
        }
    });
    // Refreshed just before the menu opens, because a control's read-only state can change without
    // the focus moving.
    connect(e, &QMenu::aboutToShow, this, [this] { updateEditItems(QApplication::focusWidget()); });
}

void MenuBar1::Untitled2()
{
    QMenu* about = addMenu(QStringLiteral("mnuAbout1"), QStringLiteral("About"));
    QAction* a = addItem(about, QStringLiteral("mnuAbout"), QStringLiteral("About"), QString());
    // NoRole keeps Qt from moving this item by its "About" text into the macOS application menu.
    a->setMenuRole(QAction::NoRole);
    connect(a, &QAction::triggered, this, [] { programShell().showAbout(); });
}

void MenuBar1::edit(const char* method)
{
    // Calls the slot named by method only when the focused widget is a text control; with no
    // focus, or any other widget, nothing happens.
    if (QWidget* w = QApplication::focusWidget(); w && isText(w))
        QMetaObject::invokeMethod(w, method);
}

// Searches menus in creation order, a menu's own name before its items; the first match wins, so
// names must be unique across all menus.
QAction* MenuBar1::item(const QString& name) const
{
    for (QMenu* m : menus_) {
        if (m->objectName() == name)
            return m->menuAction();
        for (QAction* a : m->actions())
            if (a->objectName() == name)
                return a;
    }
    return nullptr;
}

QMenu* MenuBar1::menu(const QString& name) const
{
    for (QMenu* m : menus_)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

void MenuBar1::installOn(QMainWindow* window)
{
    auto* bar = new QMenuBar(window);
    for (QMenu* m : menus_)
        bar->addMenu(m);
    window->setMenuBar(bar);
}

void MenuBar1::updateEditItems(QWidget* focus)
{
    // Automatic enabling: the editing commands are offered while a text
    // control has the focus; a read-only one can only be copied from.
    const bool text = isText(focus);
    const bool writable = text && !readOnlyText(focus);
    for (const char* name : kEditItems) {
        QAction* a = item(QString::fromLatin1(name));
        // Copy and Select All only read, so they need just a text control; the rest also need it
        // writable. A focused read-only QLineEdit enables Copy and Select All and disables Undo,
        // Cut, Paste and Delete.
        const bool copyOnly = qstrcmp(name, "EditCopy") == 0 || qstrcmp(name, "EditSelectAll") == 0;
        a->setEnabled(copyOnly ? text : writable);
    }
}
