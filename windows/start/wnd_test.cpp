/*
 * Builds the developer test window as a single resizable instance that is deleted when it is
 * closed. It holds text fields for one question and a one-column list with copy commands. An event
 * filter on the list's viewport records the cell under each mouse press in ktRow and ktCol. The
 * context menu then passes the chosen item's text and that cell to ktCopy, which formats rows and
 * columns with tab and end-of-line separators and sends the text to the platform clipboard.
 */
#include "windows/start/wnd_test.h"

#include "app/App.h"
#include "platform/Platform.h"
#include "windows/start/StartFonts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

wnd_test::wnd_test(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wnd_test"));
    // Because the window is deleted when closed, the QPointer in instance() becomes null, and the
    // next call builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

wnd_test* wnd_test::instance()
{
    static QPointer<wnd_test> single;
    if (!single) {
        single = new wnd_test;
        single->show();
    }
    return single;
}

void wnd_test::Layout()
{
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1330, 619);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

template <class T>
T* wnd_test::add(T* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    // The tab order follows the order in which add is called: each new control comes right after
    // the previous one.
    if (!controls_.isEmpty())
        setTabOrder(controls_.last().widget, control);
    controls_ << Control{control->objectName(), control};
    return control;
}

void wnd_test::CreateControls()
{
    const QFont system = StartFonts::systemFont();
    const QFont small = StartFonts::smallFont();

    ta_question = add(new QTextEdit(this), "ta_question", 20, 14, 560, 50);
    ta_question->setFont(system);
    ta_question->setAcceptRichText(true);
    ta_question->setTabChangesFocus(true);
    ta_question->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ta_question->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    lbl_ans = add(new QLabel(QStringLiteral("Untitled"), this), "lbl_ans", 599, 14, 542, 31);
    lbl_ans->setTextFormat(Qt::PlainText);
    lbl_ans->setFont(system);
    lbl_ans->setAutoFillBackground(true);

    tf_file1 = add(new QLineEdit(this), "tf_file1", 20, 398, 560, 22);
    tf_file1->setFont(system);
    tf_file2 = add(new QLineEdit(this), "tf_file2", 20, 432, 560, 22);
    tf_file2->setFont(system);

    // Starts with no rows and one column with an empty heading, so the context menu offers nothing
    // until rows are added.
    lbFile = add(new QTableWidget(0, 1, this), "lbFile", 10, 57, 190, 144);
    lbFile->setFont(small);
    lbFile->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    lbFile->verticalHeader()->hide();
    lbFile->setShowGrid(true);
    lbFile->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lbFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbFile->setSelectionMode(QAbstractItemView::SingleSelection);
    lbFile->setDragEnabled(false);
    lbFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbFile->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbFile->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses on the viewport are watched so that the clicked cell is known before the
    // context menu request arrives.
    lbFile->viewport()->installEventFilter(this);
    connect(lbFile, &QWidget::customContextMenuRequested, this, &wnd_test::showContextMenu);
    lbFile_Open();

    cmdCopy = add(new QPushButton(QStringLiteral("Copy Data to Clipboard"), this), "cmdCopy", 20, 466, 135, 30);
    cmdCopy->setFont(small);
    cmdCopy->setFocusPolicy(Qt::NoFocus);
    cmdCopy->setAutoDefault(false);
    connect(cmdCopy, &QPushButton::clicked, this, &wnd_test::cmdCopy_Action);

    ImageWell1 = add(new QLabel(this), "ImageWell1", 599, 39, 718, 457);
}

// The headings do not sort the list.
void wnd_test::lbFile_Open()
{
    lbFile->setSortingEnabled(false);
    lbFile->horizontalHeader()->setSectionsClickable(false);
}

bool wnd_test::eventFilter(QObject* watched, QEvent* event)
{
    // rowAt and columnAt work in viewport coordinates, which is why the press position comes from
    // the viewport's own event.
    if (watched == lbFile->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        lbFile_MouseDown(at.x(), at.y());
    }
    // The press is passed on, so the table still selects the row as usual.
    return QWidget::eventFilter(watched, event);
}

bool wnd_test::lbFile_MouseDown(int x, int y)
{
    // Set to -1 when the press lies below the last row or right of the last column.
    ktRow = lbFile->rowAt(y);
    ktCol = lbFile->columnAt(x);
    return false;
}

bool wnd_test::lbFile_ConstructContextualMenu(QMenu* base)
{
    // With no rows there are no items, so showContextMenu sees an empty menu and shows nothing.
    if (lbFile->rowCount() > 0) {
        for (const char* text : {"Copy all data", "Copy this column", "Copy this row", "Copy this cell"})
            base->addAction(QString::fromLatin1(text));
    }
    return false;
}

bool wnd_test::lbFile_ContextualMenuAction(QAction* item)
{
    // The item text itself becomes the copy mode; "Copy all data" is mapped to "All" inside
    // ktCopy.
    ktCopy(item->text(), ktRow, ktCol);
    return false;
}

void wnd_test::showContextMenu(const QPoint& at)
{
    QMenu menu(this);
    lbFile_ConstructContextualMenu(&menu);
    if (menu.isEmpty())
        return;
    // exec returns null when the menu is dismissed, in which case nothing is copied.
    if (QAction* chosen = menu.exec(lbFile->viewport()->mapToGlobal(at)))
        lbFile_ContextualMenuAction(chosen);
}

// Always copies the whole list. The row and column passed are ignored in "All" mode.
void wnd_test::cmdCopy_Action() { ktCopy(QStringLiteral("All"), 0, 0); }

// A cell beyond the list reads as empty.
QString wnd_test::cell(qint32 row, qint32 col) const
{
    const QTableWidgetItem* item = lbFile->item(row, col);
    return item ? item->text() : QString();
}

// Example of "All" mode with one column headed H and rows a and b: the result is "H", tab, eol,
// "a", eol, "b", eol. Each heading is followed by a tab, including the last one, and the last cell
// of each row is followed by eol instead of a tab.
bool wnd_test::ktCopy(const QString& modeIn, qint32 row, qint32 col)
{
    const QString tab = QStringLiteral("\t");
    const QString eol = App.endOfLineCharacter();
    const QString mode = modeIn == QLatin1String("Copy all data") ? QStringLiteral("All") : modeIn;
    const qint32 lastCol = lbFile->columnCount() - 1;
    const qint32 lastRow = lbFile->rowCount() - 1;
    QString text;
    bool copy = false;

    if (mode == QLatin1String("All")) {
        for (qint32 c = 0; c <= lastCol; ++c) {
            const QTableWidgetItem* h = lbFile->horizontalHeaderItem(c);
            text += (h ? h->text() : QString()) + tab;
        }
        text += eol;
        for (qint32 r = 0; r <= lastRow; ++r)
            for (qint32 c = 0; c <= lastCol; ++c)
                text += cell(r, c) + (c == lastCol ? eol : tab);
        copy = true;
    } else if (mode == QLatin1String("Copy this cell")) {
        // An empty cell or a press outside the list copies nothing.
        if (row >= 0 && col >= 0 && !cell(row, col).isEmpty()) {
            text = cell(row, col);
            copy = true;
        }
    } else if (mode == QLatin1String("Copy this row")) {
        // The check uses the pressed cell. If the press lay right of every column, col is -1, the
        // cell reads as empty and the row is not copied.
        if (row >= 0 && !cell(row, col).isEmpty()) {
            QStringList cells;
            for (qint32 c = 0; c <= lastCol; ++c)
                cells << cell(row, c);
            text = cells.join(tab);
            copy = true;
        }
    } else if (mode == QLatin1String("Copy this column")) {
        if (col >= 0 && col <= lastCol && lastRow >= 0) {
            QStringList cells;
            for (qint32 r = 0; r <= lastRow; ++r)
                cells << cell(r, col);
            // Column cells are joined with no separator after the last one, unlike "All" mode.
            text = cells.join(eol);
            copy = true;
        }
    }
    if (copy)
        platform::desktop().setClipboardText(text);
    return true;
}
