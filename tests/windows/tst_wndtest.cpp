// The developer test window (developer builds): its layout, the hidden
// button that fills it, and the copy commands of its list.

#include "tests/session/StartTestSupport.h"
#include "windows/app/WindowShell.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"
#include "windows/start/wnd_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace starttest;
using platform::testing::Installed;

namespace {

// Sends the posted DeferredDelete events now, so objects queued with deleteLater are destroyed
// before the next step rather than at some later event loop pass.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Headings X and Y, rows (1, 2) and (3, 4); an empty cell where given.
void fill(wnd_test& w, bool emptyCell = false)
{
    QTableWidget* l = w.lbFile;
    l->setColumnCount(2);
    l->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
    l->setRowCount(2);
    // Row-major, so item(1, 0) holds "3"; that is the cell the emptyCell case blanks.
    const char* cells[2][2] = {{"1", "2"}, {"3", "4"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            l->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
    // Only the text is cleared and the item stays, so the window sees a present cell whose text is
    // empty, not a missing item.
    if (emptyCell)
        l->item(1, 0)->setText(QString());
}

void click(wnd_test& w, int row, int col)
{
    QTableWidget* l = w.lbFile;
    // For a real row, the click lands in the centre of that cell. For row -1 it lands 5 px into
    // column col and 3 px above the viewport's bottom edge, which is below both filled rows;
    // copy() then expects ktRow to read -1.
    const QPoint at = row >= 0 ? l->visualRect(l->model()->index(row, col)).center()
                               : QPoint(l->columnViewportPosition(col) + 5, l->viewport()->height() - 3);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// QtTest runs each private slot as a test, and runs cleanup after every one of them, including
// each data row of copy.
class TestWndTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void layout();
    void emptyList();
    void copy_data();
    void copy();
    void contextMenu();
    void developerButton();
};

// Hides every top-level window, closes the exam window and flushes pending deletes, so windows
// opened by one test do not carry over into the next.
void TestWndTest::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    wndDOEmain::closeInstance();
    flushDeletes();
}

void TestWndTest::layout()
{
    StartEnv env;
    wnd_test w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled"));
    QCOMPARE(w.size(), QSize(1330, 619));
    QCOMPARE(w.minimumSize(), QSize(64, 64));
    QCOMPARE(w.maximumSize(), QSize(32000, 32000));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Listed in the order controls() returns them; the loop compares by index, so both the order
    // and each geometry must match.
    const QList<std::pair<QString, QRect>> expected{{"ta_question", QRect(20, 14, 560, 50)},
        {"lbl_ans", QRect(599, 14, 542, 31)}, {"tf_file1", QRect(20, 398, 560, 22)},
        {"tf_file2", QRect(20, 432, 560, 22)}, {"lbFile", QRect(10, 57, 190, 144)},
        {"cmdCopy", QRect(20, 466, 135, 30)}, {"ImageWell1", QRect(599, 39, 718, 457)}};
    // The count is checked first so the loop below never indexes past either list.
    QCOMPARE(w.controls().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(w.controls()[i].name, expected[i].first);
        QCOMPARE(w.controls()[i].widget->geometry(), expected[i].second);
    }
    QCOMPARE(w.lbl_ans->text(), QStringLiteral("Untitled"));
    QCOMPARE(w.cmdCopy->text(), QStringLiteral("Copy Data to Clipboard"));
    QCOMPARE(w.cmdCopy->focusPolicy(), Qt::NoFocus);
    QVERIFY(w.ta_question->tabChangesFocus());
    QCOMPARE(w.lbFile->columnCount(), 1);
    QCOMPARE(w.lbFile->rowCount(), 0);
    QVERIFY(w.ImageWell1->pixmap().isNull());
    QCOMPARE(w.ktRow, 0);
    QCOMPARE(w.ktCol, 0);
    // Resizing moves and stretches nothing.
    w.resize(700, 300);
    QCOMPARE(w.lbFile->geometry(), QRect(10, 57, 190, 144));
}

// As the developer button leaves it: one column, an empty heading, no rows.
void TestWndTest::emptyList()
{
    StartEnv env;
    wnd_test w;
    QTest::mouseClick(w.cmdCopy, Qt::LeftButton);
    // The copy writes each heading followed by a tab, then CR, then the rows. One empty heading
    // and no rows give "" + "\t" + "\r", which is "\t\r".
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("\t\r"));
}

void TestWndTest::copy_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("row"); // the cell clicked; row -1: below the last row
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("emptyCell"); // cell (1, 0) empty
    QTest::addColumn<QString>("clipboard");

    // Every heading is followed by a tab, including the last one. Data cells are only separated by
    // tabs, and each line ends with CR.
    const QString all = QStringLiteral("X\tY\t\r1\t2\r3\t4\r");
    QTest::newRow("all data") << "Copy all data" << 1 << 0 << false << all;
    QTest::newRow("All") << "All" << 0 << 1 << false << all;
    // A single row is joined by tabs and a column by CR, and neither gets a trailing terminator.
    QTest::newRow("row") << "Copy this row" << 1 << 0 << false << "3\t4";
    QTest::newRow("column") << "Copy this column" << 1 << 0 << false << "1\r3";
    QTest::newRow("cell") << "Copy this cell" << 1 << 0 << false << "3";
    // "before" is the value copy() puts on the clipboard first, so these rows expect that nothing
    // is written.
    QTest::newRow("row from an empty cell") << "Copy this row" << 1 << 0 << true << "before";
    QTest::newRow("cell empty") << "Copy this cell" << 1 << 0 << true << "before";
    QTest::newRow("cell below the rows") << "Copy this cell" << -1 << 1 << false << "before";
    QTest::newRow("row below the rows") << "Copy this row" << -1 << 1 << false << "before";
    // Clicking below the rows still records column 1, so a column copy yields "2\r4" while row and
    // cell copies write nothing.
    QTest::newRow("column below the rows") << "Copy this column" << -1 << 1 << false << "2\r4";
    QTest::newRow("all below the rows") << "Copy all data" << -1 << 1 << false << all;
    QTest::newRow("unknown mode") << "Copy" << 1 << 0 << false << "before";
}

void TestWndTest::copy()
{
    QFETCH(QString, mode);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, emptyCell);
    QFETCH(QString, clipboard);
    StartEnv env;
    // Gives the cases that must not copy a visible value to compare against.
    env.platform.desktop.clipboard = QStringLiteral("before");
    wnd_test w;
    w.show();
    fill(w, emptyCell);
    // Clears any selection left over from filling, so the click alone decides what ktRow and ktCol
    // record.
    w.lbFile->clearSelection();
    click(w, row, col);
    QCOMPARE(w.ktRow, row);
    QCOMPARE(w.ktCol, col);
    QMenu menu;
    // The menu is built before the action runs, as it would be when the user opens it. Building it
    // runs the same code the window uses for a real right-click.
    w.lbFile_ConstructContextualMenu(&menu);
    // A bare action that carries only its text. The "All" row shows that text also works for a
    // label that is not in the menu.
    QAction item(mode);
    // The handler is expected to return false for every mode, the unknown one included.
    QVERIFY(!w.lbFile_ContextualMenuAction(&item));
    QCOMPARE(env.platform.desktop.clipboard, clipboard);
}

void TestWndTest::contextMenu()
{
    StartEnv env;
    wnd_test w;
    QMenu empty;
    // On a fresh window the list has no rows, so building the menu reports false and adds no
    // actions.
    QVERIFY(!w.lbFile_ConstructContextualMenu(&empty));
    QVERIFY(empty.actions().isEmpty());
    fill(w);
    QMenu menu;
    w.lbFile_ConstructContextualMenu(&menu);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << a->text();
    // These are the four entries, in this order. The handler also accepts "All", which is not
    // among them.
    QCOMPARE(texts, (QStringList{"Copy all data", "Copy this column", "Copy this row", "Copy this cell"}));
}

// The hidden button: the results code, one value-stream-map question shown
// raw, the exam window shown without a part.
void TestWndTest::developerButton()
{
    StartEnv env;
    WindowShell windows;
    // Makes the WindowShell the installed shell until the end of this test.
    Installed<setShell> shellInstalled(&windows);
    // The start window and the developer button read the exam database at env.dbPath(), so it must
    // exist before the start window is created.
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    wnd_start* start = wnd_start::instance();
    // The button is not visible to the user, so the test calls its action directly instead of
    // clicking it.
    QVERIFY(!start->untitled->isVisibleTo(start));
    start->untitled_Action();

    wnd_test* t = wnd_test::instance();
    QVERIFY(t->isVisible());
    QVERIFY(t->ta_question->toPlainText().startsWith(QStringLiteral(
        "There are 400 working minutes available in a shift, 3 shifts per day, and 20 working days per month.")));
    // A literal "\par" in the plain text shows that the question's RTF is placed in the field
    // without being rendered.
    QVERIFY(t->ta_question->toPlainText().contains(QStringLiteral("\\par")));
    QCOMPARE(t->lbl_ans->text(), QStringLiteral("AnswCorr1_4"));
    QCOMPARE(t->tf_file1->text(), QStringLiteral("none"));
    QCOMPARE(t->tf_file2->text(), QStringLiteral("none"));
    QCOMPARE(t->lbFile->rowCount(), 0);
    QCOMPARE(t->windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(wndDOEmain::existing() && wndDOEmain::existing()->isVisible());
    QVERIFY(App.db_Q && App.db_Q->isOpen());
    // The test window is closed and its deferred deletion flushed before the start window is
    // deleted. The exam window is left to cleanup().
    t->close();
    flushDeletes();
    delete start;
}

QTEST_MAIN(TestWndTest)
#include "tst_wndtest.moc"
