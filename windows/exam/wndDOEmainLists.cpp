// The exam window's four lists: the experiment sheets with their runs, the
// checks of their settings and "Clear Data", the data lists, every list's
// presses and context menus, and copying a list to the clipboard. The
// decisions live in session/ExperimentSimulator and session/ListCopy.
#include "app/App.h"
#include "app/ExamProgress.h"
#include "platform/Platform.h"
#include "questions/DOE.h"
#include "session/ExperimentSimulator.h"
#include "session/ListCopy.h"
#include "windows/exam/wndDOEmain.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Calls back on every mouse press that reaches the watched widget, and lets
// the press go on.
class PressWatch : public QObject {
public:
    PressWatch(QObject* parent, std::function<void(const QPoint&)> onPress)
        : QObject(parent)
        , onPress_(std::move(onPress))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            onPress_(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    }

private:
    std::function<void(const QPoint&)> onPress_;
};

// Keeps a data sheet on its last row while it shows it: the newest run stays
// in sight when a widened column brings a horizontal scroll bar, and runs
// filled in before the sheet is first laid out open at the last one.
class LastRowKept : public QObject {
public:
    explicit LastRowKept(QTableWidget* sheet)
        : QObject(sheet)
    {
        QScrollBar* bar = sheet->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
            if (atLast_)
                bar->setValue(max);
            else
                atLast_ = bar->value() >= max;
        });
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { atLast_ = value >= bar->maximum(); });
    }

private:
    bool atLast_ = true;
};

// Runs an action the next time the watched widget is shown, once.
class OnNextShow : public QObject {
public:
    OnNextShow(QWidget* watched, std::function<void()> action)
        : QObject(watched)
        , action_(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            deleteLater();
            action_();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// The newest run is the last row and its response the last column: the
// sheet scrolls to both ends, so the response shows however wide the
// settings made the columns. A sheet not on screen has no size to scroll
// by yet: it scrolls when next shown.
void showNewestRun(QTableWidget* sheet)
{
    static const char pending[] = "newestRunPending";
    if (!sheet->isVisible()) {
        if (!sheet->property(pending).toBool()) {
            sheet->setProperty(pending, true);
            new OnNextShow(sheet, [sheet] {
                sheet->setProperty(pending, false);
                showNewestRun(sheet);
            });
        }
        return;
    }
    // The scroll ranges follow a widened column only later: lay out now.
    sheet->doItemsLayout();
    sheet->scrollToBottom();
    sheet->horizontalScrollBar()->setValue(sheet->horizontalScrollBar()->maximum());
}

// A list of the window as the copy reads it.
class ListSource : public ListCopy::Source {
public:
    explicit ListSource(const QTableWidget* list)
        : list_(list)
    {
    }
    int columnCount() const override { return list_->columnCount(); }
    int rowCount() const override { return list_->rowCount(); }
    QString heading(int column) const override
    {
        const QTableWidgetItem* item = column >= 0 ? list_->horizontalHeaderItem(column) : nullptr;
        return item ? item->text() : QString();
    }
    QString cell(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= list_->rowCount() || column >= list_->columnCount())
            return {};
        const QTableWidgetItem* item = list_->item(row, column);
        return item ? item->text() : QString();
    }

private:
    const QTableWidget* list_;
};

void appendItem(QMenu* base, const QString& text)
{
    if (text == QLatin1String("-"))
        base->addSeparator();
    else
        base->addAction(text);
}

template <class Fields>
ExperimentSimulator::Settings textsOf(const Fields& fields)
{
    ExperimentSimulator::Settings texts;
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = fields[k]->text();
    return texts;
}

// Appends a run with the settings as typed in the columns "A" to "G" and
// answers its row.
int appendRun(QTableWidget* sheet, const ExperimentSimulator::Settings& typed)
{
    const int row = sheet->rowCount();
    sheet->insertRow(row);
    for (int j = 0; j <= sheet->columnCount() - 2 && j < int(typed.size()); ++j)
        sheet->setItem(row, j, new QTableWidgetItem(typed[std::size_t(j)]));
    return row;
}

void setResponse(QTableWidget* sheet, int row, const QString& text)
{
    sheet->setItem(row, sheet->columnCount() - 1, new QTableWidgetItem(text));
}

// A column widens to a new run's cell that it would cut; a width the
// candidate gave it stays otherwise.
void widenToRow(QTableWidget* sheet, int row)
{
    const int grid = sheet->showGrid() ? 1 : 0;
    for (int c = 0; c < sheet->columnCount(); ++c) {
        const int needed = sheet->sizeHintForIndex(sheet->model()->index(row, c)).width() + grid;
        if (sheet->columnWidth(c) < needed)
            sheet->setColumnWidth(c, needed);
    }
}

// An emptied sheet narrows back to its headings and shows its first
// column: the widths were grown for runs that are gone.
void narrowWhenEmpty(QTableWidget* sheet)
{
    if (sheet->rowCount() > 0)
        return;
    sheet->resizeColumnsToContents();
    sheet->horizontalScrollBar()->setValue(0);
}

ExamProgress::Run runAt(const QTableWidget* sheet, int row)
{
    ExamProgress::Run run;
    for (int c = 0; c < sheet->columnCount() && c < int(run.size()); ++c) {
        const QTableWidgetItem* item = sheet->item(row, c);
        run[std::size_t(c)] = item ? item->text() : QString();
    }
    return run;
}

} // namespace

// ---- wiring ----------------------------------------------------------------------

void wndDOEmain::SetUpDataLists()
{
    popUpMenu = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };

    connect(cmdCompute, &QPushButton::clicked, this, &wndDOEmain::cmdCompute_Action);
    connect(cmdClear, &QPushButton::clicked, this, &wndDOEmain::cmdClear_Action);
    connect(cmdCopyDOE2, &QPushButton::clicked, this, &wndDOEmain::cmdCopyDOE2_Action);
    connect(cmdCopyFile, &QPushButton::clicked, this, &wndDOEmain::cmdCopyFile_Action);
    connect(cmdCopyFile2, &QPushButton::clicked, this, &wndDOEmain::cmdCopyFile2_Action);

    using MouseDown = bool (wndDOEmain::*)(QTableWidget*, int, int);
    using Construct = bool (wndDOEmain::*)(QTableWidget*, QMenu*, int, int);
    using Action = bool (wndDOEmain::*)(QTableWidget*, QAction*);
    struct Events {
        QTableWidget* list;
        MouseDown mouseDown;
        Construct construct;
        Action action;
    };
    const Events lists[] = {
        {lboxOutPut, &wndDOEmain::lboxOutPut_MouseDown, &wndDOEmain::lboxOutPut_ConstructContextualMenu,
            &wndDOEmain::lboxOutPut_ContextualMenuAction},
        {lboxDOE1, &wndDOEmain::lboxDOE1_MouseDown, &wndDOEmain::lboxDOE1_ConstructContextualMenu,
            &wndDOEmain::lboxDOE1_ContextualMenuAction},
        {lbFile, &wndDOEmain::lbFile_MouseDown, &wndDOEmain::lbFile_ConstructContextualMenu,
            &wndDOEmain::lbFile_ContextualMenuAction},
        {lbFile2, &wndDOEmain::lbFile2_MouseDown, &wndDOEmain::lbFile2_ConstructContextualMenu,
            &wndDOEmain::lbFile2_ContextualMenuAction},
    };
    for (QTableWidget* sheet : {lboxOutPut, lboxDOE1})
        new LastRowKept(sheet);
    for (const Events& e : lists) {
        QTableWidget* list = e.list;
        QHeaderView* header = list->horizontalHeader();
        // A heading click never sorts; every heading is the same light grey.
        list->setSortingEnabled(false);
        header->setSortIndicatorShown(false);
        header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(204, 204, 204); "
                                             "border: none; border-right: 1px solid rgb(160, 160, 160); "
                                             "border-bottom: 1px solid rgb(160, 160, 160); padding: 0 3px; }"));

        auto pressRows = [this, e](const QPoint& p) { (this->*e.mouseDown)(e.list, p.x(), p.y()); };
        // A press on a heading lies on no row.
        auto pressHeading = [this, e](const QPoint& p) {
            (this->*e.mouseDown)(e.list, p.x(), 0);
            ktRow = -1;
        };
        // The menu and its item act on the list and the cell where the menu
        // was asked for, also when it was asked from the keyboard.
        auto menu = [this, e](const QPoint& p, const QPoint& global) {
            QMenu base(this);
            (this->*e.construct)(e.list, &base, p.x(), p.y());
            if (base.actions().isEmpty())
                return;
            if (QAction* chosen = popUpMenu(base, global))
                (this->*e.action)(e.list, chosen);
        };
        list->viewport()->installEventFilter(new PressWatch(list, pressRows));
        header->viewport()->installEventFilter(new PressWatch(header, pressHeading));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [=](const QPoint& p) {
            pressRows(p);
            menu(p, list->viewport()->mapToGlobal(p));
        });
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [=](const QPoint& p) {
            pressHeading(p);
            menu(p, header->viewport()->mapToGlobal(p));
        });
    }
}

// ---- the experiments -----------------------------------------------------------------

bool wndDOEmain::checkInputs(const QString& mode)
{
    using namespace ExperimentSimulator;
    const Check check = checkSettings(textsOf(txtInputs), textsOf(txtLower), textsOf(txtUpper));
    if (check.passed())
        return true;
    if (!sameText(mode, "GetAnswer")) {
        platform::MsgBox(failureMessage(check.failure));
        txtInputs[std::size_t(check.field)]->setFocus();
    }
    return false;
}

bool wndDOEmain::computeResponse(const QString& mode)
{
    using namespace ExperimentSimulator;
    const Settings typed = textsOf(txtInputs);
    const bool run = !sameText(mode, "GetAnswer");
    int row = -1;
    if (run) {
        if (sheetFull(LastIndex(lboxOutPut))) {
            platform::MsgBox(sheetFullMessage());
            return true;
        }
        row = appendRun(lboxOutPut, typed);
    }
    DOE2_response = twoFactorResponse(doe2Model, typed);
    if (run) {
        // The noise goes into the sheet only; the answer is the response without it.
        const double noise = App.RandomNormal(5.0, 2.0);
        setResponse(lboxOutPut, row, twoFactorResponseText(DOE2_response + noise));
        widenToRow(lboxOutPut, row);
        // The run just made is the one the candidate looks for, wherever the
        // sheet was scrolled.
        showNewestRun(lboxOutPut);
        keepRuns(lboxOutPut, RunChange::Added, row);
    }
    return true;
}

void wndDOEmain::screeningRun()
{
    using namespace ExperimentSimulator;
    const Settings typed = textsOf(txtInputs);
    // The screening response reads the active factors of the question shown.
    DOE::Factor1 = screeningFactor1;
    DOE::Factor2 = screeningFactor2;
    const float y = DOE::DOE1_Compute(typed);
    if (sheetFull(LastIndex(lboxDOE1))) {
        platform::MsgBox(sheetFullMessage());
        return;
    }
    const int row = appendRun(lboxDOE1, typed);
    setResponse(lboxDOE1, row, screeningResponseText(y));
    widenToRow(lboxDOE1, row);
    showNewestRun(lboxDOE1);
    keepRuns(lboxDOE1, RunChange::Added, row);
}

void wndDOEmain::cmdCompute_Action()
{
    if (!checkInputs(QStringLiteral("noPaste")))
        return;
    if (sameText(App.RS_Q.text(QStringLiteral("QuestionType")), "DOE2"))
        computeResponse(QStringLiteral("noPaste"));
    else
        screeningRun();
}

void wndDOEmain::cmdClear_Action()
{
    platform::DialogQuestion q;
    q.icon = platform::DialogIcon::Question;
    q.message = ExperimentSimulator::clearQuestion();
    q.actionCaption = QStringLiteral("Yes");
    q.cancelCaption = QStringLiteral("No");
    if (platform::dialogs().ask(q) != platform::DialogAnswer::Action)
        return;
    sheetInUse()->setRowCount(0);
    narrowWhenEmpty(sheetInUse());
    keepRuns(sheetInUse(), RunChange::Cleared, -1);
}

bool wndDOEmain::ktDeleteRow(qint32 row)
{
    QTableWidget* sheet = sheetInUse();
    // A press below the last row names no row: nothing goes.
    if (row >= 0 && row < sheet->rowCount()) {
        sheet->removeRow(row);
        narrowWhenEmpty(sheet);
        keepRuns(sheet, RunChange::Removed, row);
    }
    return true;
}

void wndDOEmain::keepRuns(QTableWidget* sheet, RunChange change, int row)
{
    platform::Database* db = App.db_Q.get();
    const int part = ExamProgress::clockPart();
    if (!db || !db->isOpen() || part == 0)
        return;
    const ExamProgress::Sheet kind = sheet == lboxOutPut ? ExamProgress::lboxOutPutSheet : ExamProgress::lboxDOE1Sheet;
    bool& whole = runsUnkept_[std::size_t(kind - 1)];
    // The runs are no answer: a database in use is not waited for, and the
    // sheet is kept whole at its next change instead.
    const platform::NoWait now(*db);
    bool kept = false;
    if (whole || change == RunChange::Cleared) {
        std::vector<ExamProgress::Run> runs;
        for (int r = 0; r < sheet->rowCount(); ++r)
            runs.push_back(runAt(sheet, r));
        kept = ExamProgress::recordRuns(*db, part, kind, runs);
    } else if (change == RunChange::Added) {
        kept = ExamProgress::recordRun(*db, part, kind, runAt(sheet, row));
    } else {
        kept = ExamProgress::recordRunRemoved(*db, part, kind, row);
    }
    whole = !kept;
}

void wndDOEmain::restoreRuns()
{
    platform::Database* db = App.db_Q.get();
    const int part = ExamProgress::clockPart();
    if (!db || !db->isOpen() || part == 0)
        return;
    for (QTableWidget* sheet : {lboxDOE1, lboxOutPut}) {
        const ExamProgress::Sheet kind
            = sheet == lboxOutPut ? ExamProgress::lboxOutPutSheet : ExamProgress::lboxDOE1Sheet;
        std::vector<ExamProgress::Run> runs;
        if (!ExamProgress::readRuns(*db, part, kind, &runs))
            continue; // a sheet that starts empty; the candidate can compute the runs again
        for (const ExamProgress::Run& run : runs) {
            const int r = sheet->rowCount();
            sheet->insertRow(r);
            for (int c = 0; c < sheet->columnCount() && c < int(run.size()); ++c)
                sheet->setItem(r, c, new QTableWidgetItem(run[std::size_t(c)]));
            widenToRow(sheet, r);
        }
        if (!runs.empty())
            showNewestRun(sheet);
    }
}

QTableWidget* wndDOEmain::sheetInUse() const { return lboxOutPut->isHidden() ? lboxDOE1 : lboxOutPut; }

int wndDOEmain::LastIndex(const QTableWidget* list) { return list->rowCount() - 1; }

// ---- copying -----------------------------------------------------------------------

bool wndDOEmain::ktCopy(const QString& mode, qint32 row, qint32 column)
{
    if (!lbID)
        return true;
    if (const std::optional<QString> text = ListCopy::clipboardText(ListSource(lbID), mode, row, column))
        platform::desktop().setClipboardText(*text);
    return true;
}

void wndDOEmain::cmdCopyDOE2_Action()
{
    lbID = sheetInUse();
    ktCopy(QStringLiteral("All"), 0, 0);
}

void wndDOEmain::cmdCopyFile_Action()
{
    lbID = lbFile;
    ktCopy(QStringLiteral("All"), 0, 0);
}

void wndDOEmain::cmdCopyFile2_Action()
{
    lbID = lbFile2;
    ktCopy(QStringLiteral("All"), 0, 0);
}

// ---- the lists' events ---------------------------------------------------------------

bool wndDOEmain::listMouseDown(QTableWidget* list, int x, int y)
{
    lbID = list;
    ktRow = list->rowAt(y);
    ktCol = list->columnAt(x);
    return false;
}

bool wndDOEmain::sheetMenu(QTableWidget* list, QMenu* base)
{
    if (LastIndex(list) >= 0)
        for (const char* item :
            {"Copy this cell", "Copy this column", "Copy this row", "Copy all data", "-", "Delete this row"})
            appendItem(base, QLatin1String(item));
    return false;
}

bool wndDOEmain::dataListMenu(QTableWidget* list, QMenu* base)
{
    if (LastIndex(list) >= 0)
        for (const char* item : {"Copy all data", "Copy this column", "Copy this row", "Copy this cell"})
            appendItem(base, QLatin1String(item));
    return false;
}

bool wndDOEmain::sheetAction(QAction* hitItem)
{
    if (hitItem->text() == QLatin1String("Delete this row"))
        ktDeleteRow(ktRow);
    else
        ktCopy(hitItem->text(), ktRow, ktCol);
    return false;
}

bool wndDOEmain::copyAction(QAction* hitItem)
{
    ktCopy(hitItem->text(), ktRow, ktCol);
    return false;
}

bool wndDOEmain::lboxOutPut_MouseDown(QTableWidget*, int x, int y) { return listMouseDown(lboxOutPut, x, y); }
bool wndDOEmain::lboxDOE1_MouseDown(QTableWidget*, int x, int y) { return listMouseDown(lboxDOE1, x, y); }
bool wndDOEmain::lbFile_MouseDown(QTableWidget*, int x, int y) { return listMouseDown(lbFile, x, y); }
bool wndDOEmain::lbFile2_MouseDown(QTableWidget*, int x, int y) { return listMouseDown(lbFile2, x, y); }

bool wndDOEmain::lboxOutPut_ConstructContextualMenu(QTableWidget*, QMenu* base, int, int)
{
    return sheetMenu(lboxOutPut, base);
}
bool wndDOEmain::lboxDOE1_ConstructContextualMenu(QTableWidget*, QMenu* base, int, int)
{
    return sheetMenu(lboxDOE1, base);
}
bool wndDOEmain::lbFile_ConstructContextualMenu(QTableWidget*, QMenu* base, int, int)
{
    return dataListMenu(lbFile, base);
}
bool wndDOEmain::lbFile2_ConstructContextualMenu(QTableWidget*, QMenu* base, int, int)
{
    return dataListMenu(lbFile2, base);
}

bool wndDOEmain::lboxOutPut_ContextualMenuAction(QTableWidget*, QAction* hitItem) { return sheetAction(hitItem); }
bool wndDOEmain::lboxDOE1_ContextualMenuAction(QTableWidget*, QAction* hitItem) { return sheetAction(hitItem); }
bool wndDOEmain::lbFile_ContextualMenuAction(QTableWidget*, QAction* hitItem) { return copyAction(hitItem); }
bool wndDOEmain::lbFile2_ContextualMenuAction(QTableWidget*, QAction* hitItem) { return copyAction(hitItem); }
