// The menu bar: its items, captions, shortcuts and enabled states, and where
// Quit and About lead.

#include "tests/app/AppTestSupport.h"
#include "windows/app/MenuBar1.h"
#include "windows/app/WindowShell.h"
#include "windows/app/wndAbout.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace apptest;
using platform::testing::Installed;

// Checks the shared menu bar returned by MenuBar1::instance(): the order and captions of its
// menus, each item's text, shortcut and separator flag, how the edit items follow the widget
// handed to them, and what Quit and About lead to. Each slot ending in _data fills the QTest rows
// that the slot of the same name reads with QFETCH.
class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    void menusInOrder_data();
    void menusInOrder();
    void items_data();
    void items();
    void redoHiddenAfterOpen();
    void editItemsFollowTheFocus_data();
    void editItemsFollowTheFocus();
    void editItemsActOnTheFocusedField();
    void quitRaisesTheQuitRequest();
    void aboutShowsOneWindow();
    void startAndExamWindowsShowTheSameMenus();
};

// One row per top-level menu: the menu's object name, its title with the & mnemonic marker, and
// the object names of its actions in display order, separators included as the UntitledMenu
// entries.
void TestMenuBar::menusInOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "FileMenu"
                          << "&File" << QStringList{"FileQuit"};
    // Redo is expected last, after Select All, not beside Undo; the row fixes that exact order.
    QTest::newRow("Edit") << "EditMenu"
                          << "&Edit"
                          << QStringList{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                 "UntitledMenu0", "EditSelectAll", "EditRedo"};
    QTest::newRow("About") << "mnuAbout1"
                           << "About" << QStringList{"mnuAbout"};
}

// Collects the objectName of every action, separators included, so comparing the two lists fails
// on any reordered, missing or extra entry.
void TestMenuBar::menusInOrder()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    // menu() looks the menu up by object name; QVERIFY ends the row before a null pointer would be
    // dereferenced.
    QMenu* m = MenuBar1::instance()->menu(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), caption);
    QStringList names;
    for (QAction* a : m->actions())
        names << a->objectName();
    QCOMPARE(names, items);
}

// An empty shortcut string means the action has no key sequence, because an empty QKeySequence
// converts to an empty string; separator rows expect the caption "-".
void TestMenuBar::items_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("separator");
    QTest::newRow("Quit") << "FileQuit"
                          << "&Quit"
                          << "Ctrl+Q" << false;
    QTest::newRow("Undo") << "EditUndo"
                          << "&Undo"
                          << "Ctrl+Z" << false;
    QTest::newRow("separator after Undo") << "UntitledMenu1"
                                          << "-"
                                          << "" << true;
    QTest::newRow("Cut") << "EditCut"
                         << "Cu&t"
                         << "Ctrl+X" << false;
    QTest::newRow("Copy") << "EditCopy"
                          << "&Copy"
                          << "Ctrl+C" << false;
    QTest::newRow("Paste") << "EditPaste"
                           << "&Paste"
                           << "Ctrl+V" << false;
    QTest::newRow("Delete has no shortcut") << "EditClear"
                                            << "&Delete"
                                            << "" << false;
    QTest::newRow("separator after Delete") << "UntitledMenu0"
                                            << "-"
                                            << "" << true;
    QTest::newRow("Select All") << "EditSelectAll"
                                << "Select &All"
                                << "Ctrl+A" << false;
    QTest::newRow("Redo") << "EditRedo"
                          << "Redo"
                          << "" << false;
    QTest::newRow("About") << "mnuAbout"
                           << "About"
                           << "" << false;
}

void TestMenuBar::items()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, separator);
    QAction* a = MenuBar1::instance()->item(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    // PortableText gives the form written in the rows, like "Ctrl+Q", whatever the host's native
    // modifier names are.
    QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(a->isSeparator(), separator);
}

// Env prepares the test environment, and Installed<setShell> puts the WindowShell in place for
// this scope, so App.Event_Open runs with a shell.
void TestMenuBar::redoHiddenAfterOpen()
{
    Env env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    QAction* redo = MenuBar1::instance()->item(QStringLiteral("EditRedo"));
    QVERIFY(!redo->isVisible()); // hidden as built
    // Redo is forced visible and enabled first, so the checks after Event_Open show that opening
    // hides and disables it, not merely that it was built that way.
    redo->setVisible(true);
    redo->setEnabled(true);
    App.Event_Open();
    QVERIFY(!redo->isVisible());
    QVERIFY(!redo->isEnabled());
}

// focus chooses the widget given to updateEditItems: a button, an editable field or a read-only
// field. A read-only field leaves only Copy and Select All enabled, since its text cannot change.
void TestMenuBar::editItemsFollowTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("enabled");
    const QStringList all{"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    QTest::newRow("no text control") << "button" << QStringList{};
    QTest::newRow("text field") << "field" << all;
    QTest::newRow("read-only text field") << "read-only" << QStringList{"EditCopy", "EditSelectAll"};
}

void TestMenuBar::editItemsFollowTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QStringList, enabled);
    QPushButton button;
    QLineEdit field;
    field.setReadOnly(focus == QLatin1String("read-only"));
    MenuBar1* bar = MenuBar1::instance();
    // The static_cast gives both branches of the conditional the common type QWidget*; the widget
    // is passed directly and needs no focus.
    bar->updateEditItems(focus == QLatin1String("button") ? static_cast<QWidget*>(&button) : &field);
    // Every edit item is checked both ways, enabled exactly when the row lists it; QVERIFY2 prints
    // the item name on failure.
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        QVERIFY2(
            bar->item(QString::fromLatin1(name))->isEnabled() == enabled.contains(QString::fromLatin1(name)), name);
    // Quit and About are never switched off.
    QVERIFY(bar->item(QStringLiteral("FileQuit"))->isEnabled());
    QVERIFY(bar->item(QStringLiteral("mnuAbout"))->isEnabled());
}

// Triggered edit actions work on QApplication::focusWidget(), so the window must really be active;
// qWaitForWindowActive and QTRY_COMPARE wait for the window system before any action is triggered.
void TestMenuBar::editItemsActOnTheFocusedField()
{
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("alpha beta"), &window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    MenuBar1* bar = MenuBar1::instance();
    // Trace: Select All selects "alpha beta", Cut empties the field, Undo brings back all ten
    // characters, and the selection 0..6 covers "alpha " so Delete leaves "beta".
    bar->item(QStringLiteral("EditSelectAll"))->trigger();
    QCOMPARE(field->selectedText(), QStringLiteral("alpha beta"));
    bar->item(QStringLiteral("EditCut"))->trigger();
    QVERIFY(field->text().isEmpty());
    bar->item(QStringLiteral("EditUndo"))->trigger();
    QCOMPARE(field->text(), QStringLiteral("alpha beta"));
    field->setSelection(0, 6);
    bar->item(QStringLiteral("EditClear"))->trigger();
    QCOMPARE(field->text(), QStringLiteral("beta"));
}

// Env records quit requests from the desktop; one trigger must add exactly one entry, 0.
void TestMenuBar::quitRaisesTheQuitRequest()
{
    Env env;
    MenuBar1::instance()->item(QStringLiteral("FileQuit"))->trigger();
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    // QuitRole lets Qt place the item in the application menu on macOS.
    QCOMPARE(MenuBar1::instance()->item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
}

// The About window must be a singleton: a second trigger reuses it, and exactly one visible
// wndAbout is among the top-level widgets.
void TestMenuBar::aboutShowsOneWindow()
{
    Env env;
    WindowShell windows;
    Installed<setShell> shellInstalled(&windows);
    QAction* about = MenuBar1::instance()->item(QStringLiteral("mnuAbout"));
    about->trigger();
    QPointer<wndAbout> first = wndAbout::instance();
    QVERIFY(first->isVisible());
    // The second trigger must return the window already open rather than build another one.
    about->trigger();
    QCOMPARE(wndAbout::instance(), first.data());
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += qobject_cast<wndAbout*>(w) && w->isVisible();
    QCOMPARE(open, 1);
    // QPointer becomes null once its window is destroyed, so after DeferredDelete events are
    // processed the check shows that closing deleted the window.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
}

// Both windows must hold the very same menuAction pointers of the shared menus, in File, Edit,
// About order, not copies of them.
void TestMenuBar::startAndExamWindowsShowTheSameMenus()
{
    Env env;
    wnd_start start;
    wndDOEmain exam;
    QList<QAction*> expected;
    for (const char* m : {"FileMenu", "EditMenu", "mnuAbout1"})
        expected << MenuBar1::instance()->menu(QString::fromLatin1(m))->menuAction();
    QCOMPARE(start.menuBar()->actions(), expected);
    QCOMPARE(exam.menuBar()->actions(), expected);
}

// QTEST_MAIN creates the QApplication the widgets need; the moc include provides the Q_OBJECT code
// for a class declared in a .cpp file.
QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
