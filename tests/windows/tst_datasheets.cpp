// The exam window's experiment simulator and data lists on the widgets:
// "Compute Response" for both experiments, the settings' checks with their
// messages and focus, the row limit, "Clear Data", the lists' presses and
// context menus, the copy buttons, unsorted lists and grey headings.

#include "ListCells.h"
#include "app/ExamProgress.h"
#include "tests/app/AppTestSupport.h"
#include "windows/exam/wndDOEmain.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <cmath>

using namespace apptest;
using platform::DialogAnswer;
using platform::testing::number;
using platform::testing::rnd;

namespace {

// The exact text of the question "Clear Data" must ask; clearData compares it whole.
const QString kClearQuestion = QStringLiteral("Are you sure you want to clear all data in the spreadsheet?");
// Compared whole in rowLimit, so the double spaces after the periods are part of the expected
// text.
const QString kFull = QStringLiteral(
    "You have reached the maximum number of rows in the data spreadsheet.  Please clear the spreadsheet to continue.");

// Deletes the objects already scheduled with deleteLater now, instead of leaving them to a later
// event loop run inside the next test function.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString rtf(const QString& text)
{
    // A minimal RTF document with the text as one paragraph, used as the Question column of a
    // drawn question.
    return QStringLiteral("{\\rtf1\\ansi\\f0\\fs24 ") + text + QStringLiteral("\\par}");
}

// Shows a "DOE2" question with the worked example's model (active A and D),
// or a "DOE1" question whose active factors are A and B.
void showExperiment(wndDOEmain& w, const QString& type)
{
    // The columns of a one-row question record. The values below follow the same order, and only
    // AnswCorr1 and AnswCorr2 differ between the two question types.
    const QStringList columns{"recno", "QuestionType", "Question", "AnswCorr1", "AnswCorr2", "fctr", "fctr2", "cost1",
        "cost2", "cost3", "doe2_a", "doe2_b", "doe2_ab", "doe2_a2", "doe2_b2"};
    const QVariantList values{qint64(3), type, rtf(QStringLiteral("Run the experiment.")),
        type == QLatin1String("DOE1") ? "A" : "12.5", type == QLatin1String("DOE1") ? "B" : "-3.5", "A", "D", 10.0,
        -5.0, 500.0, 100.0, 200.0, 25.0, 15.0, 30.0};
    // The window reads the question at RecNo from App.RS_Q. AnswerArray is set to two empty
    // entries before LoadQuestion shows record 1.
    App.RS_Q = platform::RecordSet(columns, {values});
    App.RecNo = 1;
    App.AnswerArray.assign(2, {});
    w.LoadQuestion();
}

void type(wndDOEmain& w, const QStringList& settings)
{
    // QStringList::value gives an empty string past the list's end, so a list shorter than seven
    // blanks the remaining factor fields.
    for (int k = 0; k < 7; ++k)
        w.txtInputs[std::size_t(k)]->setText(settings.value(k));
}

void addRows(QTableWidget* list, const QStringList& rows)
{
    // Appends one row per string. Its '|'-separated parts fill the cells from column 0, and cells
    // past them get no item, which cellsOf shows as empty. For example, "first|1" in an
    // eight-column sheet reads back as "first|1||||||".
    for (const QString& r : rows) {
        const int at = list->rowCount();
        list->insertRow(at);
        const QStringList cells = r.split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c)
            list->setItem(at, c, new QTableWidgetItem(cells[c]));
    }
}

QPoint cellPoint(const QTableWidget* list, int row, int column)
{
    // The centre of the cell's rectangle in viewport coordinates, the point the mouse helpers
    // press at.
    return list->visualRect(list->model()->index(row, column)).center();
}

// A point in the rows area below the last row, in the first column.
QPoint belowTheRows(const QTableWidget* list)
{
    // 3 px above the viewport's bottom edge. This lies below the last row only while the rows do
    // not fill the viewport, which holds for the few rows these tests add.
    return QPoint(cellPoint(list, 0, 0).x(), list->viewport()->height() - 3);
}

// A right-click: the press, then the context menu, from which the item with
// the text given is chosen (none for an empty text). Answers the menu's items
// ("-" for a separator); no menu shown gives an empty list.
QStringList rightClick(wndDOEmain& w, QTableWidget* list, const QPoint& at, const QString& choose = {})
{
    QStringList items;
    // Stands in for showing the menu: the hook records every action (a separator as "-") and
    // returns the one to act on, or nullptr as if the menu were dismissed. It captures this call's
    // locals by reference, so it is used only while rightClick runs; the next rightClick replaces
    // it.
    w.popUpMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* a : menu.actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (!choose.isEmpty() && a->text() == choose)
                chosen = a;
        }
        return chosen;
    };
    // The press comes first so the window records the list, row and column pressed (lbID, ktRow,
    // ktCol). The context menu event is then sent straight to the viewport with local and global
    // positions, and the release follows.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    return items;
}

// A normal draw of 5 + 2 cos(6.2832 u1) sqrt(-2 ln u2): 7 for (0, e^-0.5).
void noise7(platform::testing::TestPlatform& p) { p.script() << number(0.0, "u1") << number(std::exp(-0.5), "u2"); }
// About 3 for (0.5, e^-0.5).
void noise3(platform::testing::TestPlatform& p) { p.script() << number(0.5, "u1") << number(std::exp(-0.5), "u2"); }

// The worked example's settings A to G. The leading blank in " 1" is kept: twoFactorRuns expects
// the sheet to show the text as typed.
const QStringList kWorked{"12", " 1", "2", "-3", "4", "5", "6"};
// The noise-free response to kWorked, compared to within 5e-8. With noise 7 the sheet shows 670,
// and with noise about 3 it shows 666.
const double kWorkedResponse = 663.1475389;

// The layout, as the copy tests read it back: the column count, the names, each column's value
// count, then the values column by column. Here X is 1.5, 3, 7 and Y is 2, 4.25, so Y's third cell
// stays empty.
const QString kTable = QStringLiteral("2!X!Y!3!2!1.5!3!7!2!4.25!"); // Y shorter than X

// The cells a list shows cut short ("..."), or wrapped onto a second line:
// the view draws a cell's text inside a margin on either side.
QStringList cutCells(const QTableWidget* list)
{
    QStringList cut;
    // One pixel beyond the style's focus-frame margin, on each side of the text.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const QFontMetrics fm(list->font());
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString text = list->item(r, c) ? list->item(r, c)->text() : QString();
            // A cell counts as cut when its text and both margins need more than the column's
            // width. For example, with margins of 8 px, a text 40 px wide needs a column of at
            // least 48 px.
            if (fm.horizontalAdvance(text) + margins > list->columnWidth(c))
                cut << QStringLiteral("%1 (%2 px in %3)")
                           .arg(text)
                           .arg(fm.horizontalAdvance(text))
                           .arg(list->columnWidth(c));
        }
    // Word wrap on is reported on its own, whatever the cells hold.
    if (list->wordWrap())
        cut << QStringLiteral("cells wrap onto a second line");
    return cut;
}

} // namespace

// Each test function builds its own Env and wndDOEmain. The scripted random draws, dialog answers,
// clipboard and clock live on env.platform, and the tests check afterwards that every scripted
// draw was used.
class TestDataSheets : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void twoFactorRuns();
    void screeningRun();
    void checksOnCompute_data();
    void checksOnCompute();
    void getAnswerIsSilent();
    void rowLimit_data();
    void rowLimit();
    void clearData_data();
    void clearData();
    void deleteThisRow();
    void runsComeBackAfterAContinue();
    void clearedRunsStayCleared_data();
    void clearedRunsStayCleared();
    void cellsShowWhole_data();
    void cellsShowWhole();
    void wideSheetScrolls();
    void emptiedSheetNarrows_data();
    void emptiedSheetNarrows();
    void newestRunInView_data();
    void newestRunInView();
    void newestKeptRunInViewAfterAContinue_data();
    void newestKeptRunInViewAfterAContinue();
    void newestResponseInViewWithLongSettings_data();
    void newestResponseInViewWithLongSettings();

    void menus_data();
    void menus();
    void pressThenCopy_data();
    void pressThenCopy();
    void menuActsOnTheListPressed();
    void copyButtons();
    void refusedCopyKeepsTheClipboard();
    void headingClicksDoNotSort();
    void headingsAreGrey();
};

// Runs after each test function: hides every top-level window and deletes what is scheduled for
// deletion, so no window of one function stays shown during the next.
void TestDataSheets::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    flushDeletes();
}

// ---- the experiments ---------------------------------------------------------------

void TestDataSheets::twoFactorRuns()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    type(w, kWorked);

    // Each "Compute Response" on the two-factor sheet takes one normal draw made of the two
    // scripted uniforms u1 and u2. The empty script afterwards shows that exactly two draws were
    // taken.
    noise7(env.platform);
    w.cmdCompute->click();
    noise3(env.platform);
    w.cmdCompute->click();
    QVERIFY(env.platform.random.empty());
    // The settings as typed, blanks included; the noise only in "Y".
    QCOMPARE(cellsOf(w.lboxOutPut), (QStringList{"12| 1|2|-3|4|5|6|670", "12| 1|2|-3|4|5|6|666"}));
    // DOE2_response keeps the response without noise. The sheet shows it plus the noise, rounded:
    // 663.1475 + 7 reads "670".
    QVERIFY2(
        std::fabs(w.DOE2_response - kWorkedResponse) < 5e-8, qPrintable(QString::number(w.DOE2_response, 'g', 17)));
    // A two-factor run writes nothing to the screening sheet.
    QCOMPARE(w.lboxDOE1->rowCount(), 0);
    QVERIFY(env.platform.dialogs.shown.isEmpty());

    // Settings of factors that do not act change nothing but the noise.
    const double before = w.DOE2_response;
    // A and D keep 12 and -3. The other five factors change, yet the response stays the same, and
    // with noise 7 the row again shows 670.
    type(w, {"12", "-50", "50", "-3", "0", "-1", "49.5"});
    noise7(env.platform);
    w.cmdCompute->click();
    QCOMPARE(w.DOE2_response, before);
    QCOMPARE(cellsOf(w.lboxOutPut).last(), QStringLiteral("12|-50|50|-3|0|-1|49.5|670"));

    // At the centre the response is the constant; recording evaluates it
    // without a run.
    type(w, {"10", "1", "1", "-5", "1", "1", "1"});
    // The "GetAnswer" pair checks and evaluates the settings without making a run, so the sheet
    // keeps its three rows.
    QVERIFY(w.checkInputs("GetAnswer"));
    QVERIFY(w.computeResponse("GetAnswer"));
    QCOMPARE(w.DOE2_response, 500.0);
    QCOMPARE(w.lboxOutPut->rowCount(), 3);
}

void TestDataSheets::screeningRun()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE1");
    type(w, {"3", "2", "-50", "50", "0", "1", "2"});
    // 5*3*2 + 4*3 + 7*2 + 20*0.3728 = 63.456: one decimal place.
    env.platform.script() << rnd(0.3728, "u");
    w.cmdCompute->click();
    QVERIFY(env.platform.random.empty());
    // The response 63.456 shows rounded to one decimal place as 63.5, after the seven settings as
    // typed.
    QCOMPARE(cellsOf(w.lboxDOE1), QStringList{"3|2|-50|50|0|1|2|63.5"});
    // A screening run leaves the two-factor sheet and DOE2_response untouched.
    QCOMPARE(w.lboxOutPut->rowCount(), 0);
    QCOMPARE(w.DOE2_response, 0.0);
}

void TestDataSheets::checksOnCompute_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("message"); // empty: the run is made
    // The index of the factor field that must get the focus, or -1 when the run is made.
    QTest::addColumn<int>("focus");

    // The limits -50 and 50 are allowed themselves.
    QTest::newRow("50 and -50 pass") << QStringList{"50", "-50", "0", "-50", "50", "0", "0"} << "" << -1;
    QTest::newRow("C empty") << QStringList{"1", "1", "", "1", "1", "1", "1"} << "The factor level is not numeric."
                             << 2;
    QTest::newRow("C blanks only") << QStringList{"1", "1", "  ", "1", "1", "1", "1"}
                                   << "The factor level is not numeric." << 2;
    // A is checked before B, so only A's message shows and A gets the focus, although 99 in B is
    // out of range too.
    QTest::newRow("letters in A, 99 in B")
        << QStringList{"abc", "99", "1", "1", "1", "1", "1"} << "The factor level is not numeric." << 0;
    // The message texts are compared as written, "then" included.
    QTest::newRow("E 50.01") << QStringList{"1", "1", "1", "1", "50.01", "1", "1"}
                             << "The factor level is larger then the upper constraint." << 4;
    QTest::newRow("G -50.01") << QStringList{"1", "1", "1", "1", "1", "1", "-50.01"}
                              << "The factor level is lower then the lower constraint." << 6;
}

void TestDataSheets::checksOnCompute()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    type(w, settings);
    // The focus is put on the button first, so the move to the faulty field is the check's doing.
    w.cmdCompute->setFocus();
    // A draw is scripted only when a run is expected; a refused run must not take one.
    if (message.isEmpty())
        noise7(env.platform);
    w.cmdCompute->click();
    if (message.isEmpty()) {
        QVERIFY(env.platform.dialogs.shown.isEmpty());
        QCOMPARE(w.lboxOutPut->rowCount(), 1);
        return;
    }
    // Exactly one message is shown, the focus lands on the first faulty field, no row is added and
    // every field keeps what was typed.
    QCOMPARE(env.platform.dialogs.messages, QStringList{message});
    QCOMPARE(w.focusWidget(), w.txtInputs[std::size_t(focus)]);
    QCOMPARE(w.lboxOutPut->rowCount(), 0);
    for (int k = 0; k < 7; ++k)
        QCOMPARE(w.txtInputs[std::size_t(k)]->text(), settings[k]);
}

void TestDataSheets::getAnswerIsSilent()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    // D at 99 is above the upper limit.
    type(w, {"1", "1", "1", "99", "1", "1", "1"});
    w.cmdCompute->setFocus();
    // Checked for "GetAnswer", the fault shows no message and leaves the focus where it was.
    QVERIFY(!w.checkInputs("GetAnswer"));
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(w.focusWidget(), w.cmdCompute);

    // A full sheet does not stop the evaluation for the answer.
    w.lboxOutPut->setRowCount(32002);
    type(w, kWorked);
    QVERIFY(w.computeResponse("GetAnswer"));
    QVERIFY(std::fabs(w.DOE2_response - kWorkedResponse) < 5e-8);
    // The evaluation for the answer adds no row and shows no message.
    QCOMPARE(w.lboxOutPut->rowCount(), 32002);
    QVERIFY(env.platform.dialogs.shown.isEmpty());
}

void TestDataSheets::rowLimit_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("two-factor sheet") << "DOE2";
    QTest::newRow("screening sheet") << "DOE1";
}

void TestDataSheets::rowLimit()
{
    QFETCH(QString, type);
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, type);
    // DOE2 runs go to lboxOutPut and DOE1 runs to lboxDOE1.
    QTableWidget* sheet = type == QLatin1String("DOE2") ? w.lboxOutPut : w.lboxDOE1;
    // Scripts the draws one run takes: two normal uniforms for the two-factor sheet, one uniform
    // for the screening sheet.
    auto draws = [&] {
        if (type == QLatin1String("DOE2"))
            noise7(env.platform);
        else
            env.platform.script() << rnd(0.5);
    };
    ::type(w, kWorked);
    sheet->setRowCount(32001); // the last index is 32,000

    draws();
    w.cmdCompute->click();
    // The run at index 32,001 is still allowed and makes 32,002 rows.
    QCOMPARE(sheet->rowCount(), 32002);
    QCOMPARE(sheet->item(32001, 0)->text(), QStringLiteral("12"));
    QVERIFY(env.platform.dialogs.shown.isEmpty());

    // Past the index 32,001 a run is refused and evaluates nothing.
    const double response = w.DOE2_response;
    ::type(w, {"10", "1", "1", "-5", "1", "1", "1"});
    if (type == QLatin1String("DOE1"))
        env.platform.script() << rnd(0.5); // the screening response is drawn before the limit
    w.cmdCompute->click();
    // The empty script shows that the refused screening run took its draw, while the refused
    // two-factor run took none.
    QVERIFY(env.platform.random.empty());
    QCOMPARE(env.platform.dialogs.messages, QStringList{kFull});
    QCOMPARE(sheet->rowCount(), 32002);
    // DOE2_response is unchanged, so the refused run evaluated nothing.
    QCOMPARE(w.DOE2_response, response);

    // Cleared, the next run is the row 0.
    env.platform.dialogs.queue(DialogAnswer::Action);
    w.cmdClear->click();
    QCOMPARE(sheet->rowCount(), 0);
    draws();
    w.cmdCompute->click();
    QCOMPARE(sheet->rowCount(), 1);
    // Column 3 is D, so -5 shows that the centre settings typed before the refusal made this run.
    QCOMPARE(sheet->item(0, 3)->text(), QStringLiteral("-5"));
    // The message count stays at one, because the clear question is counted among questions, not
    // messages.
    QCOMPARE(env.platform.dialogs.messages.size(), 1);
}

void TestDataSheets::clearData_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<int>("screeningRows");
    QTest::addColumn<int>("twoFactorRows");
    // "No" keeps both sheets. "Yes" empties only the sheet of the question shown: lboxOutPut (3
    // rows) for DOE2, lboxDOE1 (2 rows) for DOE1.
    QTest::newRow("No, two-factor question") << "DOE2" << DialogAnswer::Cancel << 2 << 3;
    QTest::newRow("Yes, two-factor question") << "DOE2" << DialogAnswer::Action << 2 << 0;
    QTest::newRow("No, screening question") << "DOE1" << DialogAnswer::Cancel << 2 << 3;
    QTest::newRow("Yes, screening question") << "DOE1" << DialogAnswer::Action << 0 << 3;
}

void TestDataSheets::clearData()
{
    QFETCH(QString, type);
    QFETCH(DialogAnswer, answer);
    QFETCH(int, screeningRows);
    QFETCH(int, twoFactorRows);
    Env env;
    wndDOEmain w;
    w.show();
    // Both sheets get rows before the question is shown, so the kept sheet is the one not in use.
    addRows(w.lboxDOE1, {"1", "2"});
    addRows(w.lboxOutPut, {"3", "4", "5"});
    showExperiment(w, type);
    env.platform.dialogs.queue(answer);
    w.cmdClear->click();
    // Exactly one question, with the question icon and Yes and No captions.
    QCOMPARE(env.platform.dialogs.questions.size(), 1);
    const platform::DialogQuestion q = env.platform.dialogs.questions.first();
    QCOMPARE(q.message, kClearQuestion);
    QCOMPARE(q.icon, platform::DialogIcon::Question);
    QCOMPARE(q.actionCaption, QStringLiteral("Yes"));
    QCOMPARE(q.cancelCaption, QStringLiteral("No"));
    QCOMPARE(w.lboxDOE1->rowCount(), screeningRows);
    QCOMPARE(w.lboxOutPut->rowCount(), twoFactorRows);
    // The other sheet's rows show again with its question.
    showExperiment(w, type == QLatin1String("DOE1") ? "DOE2" : "DOE1");
    // sheetInUse is now the other sheet, and its row count must be as left.
    QCOMPARE(w.sheetInUse()->rowCount(), type == QLatin1String("DOE1") ? twoFactorRows : screeningRows);
}

void TestDataSheets::cellsShowWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("two-factor runs, a four-digit response")
        << "DOE2" << QStringList{"-49.5", "7.382004", "2", "-48.25", "4", "5", "6"};
    QTest::newRow("screening runs, long settings")
        << "DOE1" << QStringList{"7.382004", "-12.5", "1.0625", "50", "0", "-49.75", "2"};
    // The data list needs no settings.
    QTest::newRow("data list") << "list" << QStringList{};
}

// Each number shows whole on one line, in the experiment sheets as in the
// data lists, without the candidate widening a column.
void TestDataSheets::cellsShowWhole()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, settings);
    Env env;
    wndDOEmain w;
    w.show();
    QTableWidget* list = w.lbFile;
    if (kind == QLatin1String("list")) {
        // Two columns, "Response time" and X, with three values each: 1306.25, -123.4567 and
        // 7.382004, then 1, 2 and 3.
        w.parseDataFile1(QStringLiteral("2!Response time!X!3!3!1306.25!-123.4567!7.382004!1!2!3!"), list);
    } else {
        showExperiment(w, kind);
        list = w.sheetInUse();
        type(w, settings);
        for (int run = 0; run < 2; ++run) {
            if (kind == QLatin1String("DOE2"))
                noise7(env.platform);
            else
                env.platform.script() << rnd(0.3728, "u");
            w.cmdCompute->click();
            // A narrower run keeps the widths the first one needed.
            settings.replaceInStrings(QRegularExpression(QStringLiteral("\\..*")), QString());
            type(w, settings);
        }
        QCOMPARE(list->rowCount(), 2);
    }
    // Lets pending layout run before widths are measured.
    QCoreApplication::processEvents();
    const QStringList cut = cutCells(list);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    // The experiment sheets must not need a horizontal scroll bar for these settings; for the data
    // list this is not checked.
    QVERIFY(!list->horizontalScrollBar()->isVisible() || kind == QLatin1String("list"));
}

// Columns wider together than the sheet give it a horizontal scroll bar.
void TestDataSheets::wideSheetScrolls()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    QCoreApplication::processEvents();
    // The fresh sheet fits without a bar.
    QVERIFY(!w.lboxOutPut->horizontalScrollBar()->isVisible());
    // Fifteen-character settings in all seven fields.
    type(w, QStringList(7, QStringLiteral("-49.99999999999")));
    noise7(env.platform);
    w.cmdCompute->click();
    QCoreApplication::processEvents();
    QVERIFY(cutCells(w.lboxOutPut).isEmpty());
    // The columns grew to show the cells whole and are now wider together than the viewport.
    QVERIFY(w.lboxOutPut->horizontalHeader()->length() > w.lboxOutPut->viewport()->width());
    QVERIFY(w.lboxOutPut->horizontalScrollBar()->isVisible());
}

void TestDataSheets::emptiedSheetNarrows_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("how");
    QTest::newRow("Clear Data, two-factor sheet") << "DOE2"
                                                  << "clear";
    QTest::newRow("Clear Data, screening sheet") << "DOE1"
                                                 << "clear";
    QTest::newRow("the last row deleted") << "DOE2"
                                          << "delete";
}

// Wide runs widen the columns and the candidate scrolls right; once the
// runs are gone the sheet is as new: no scroll bar, column A in view.
void TestDataSheets::emptiedSheetNarrows()
{
    QFETCH(QString, type);
    QFETCH(QString, how);
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, type);
    QTableWidget* sheet = w.sheetInUse();
    QCoreApplication::processEvents();
    // The widths of the empty sheet are the ones it must return to.
    QList<int> headingWidths;
    for (int c = 0; c < sheet->columnCount(); ++c)
        headingWidths << sheet->columnWidth(c);
    ::type(w, QStringList(7, QStringLiteral("-49.99999999999")));
    if (type == QLatin1String("DOE2"))
        noise7(env.platform);
    else
        env.platform.script() << rnd(0.3728, "u");
    w.cmdCompute->click();
    QCOMPARE(sheet->rowCount(), 1);
    QCoreApplication::processEvents();
    QVERIFY(sheet->horizontalScrollBar()->isVisible());
    // Scrolled fully right, column A starts left of the viewport.
    sheet->horizontalScrollBar()->setValue(sheet->horizontalScrollBar()->maximum());
    QVERIFY(sheet->horizontalHeader()->sectionViewportPosition(0) < 0);

    if (how == QLatin1String("clear")) {
        env.platform.dialogs.queue(DialogAnswer::Action);
        w.cmdClear->click();
    } else {
        const int last = sheet->columnCount() - 1;
        // The press on the last column of the only row, followed by "Delete this row", removes the
        // single run.
        rightClick(w, sheet, cellPoint(sheet, 0, last), QStringLiteral("Delete this row"));
    }
    QCoreApplication::processEvents();

    QCOMPARE(sheet->rowCount(), 0);
    QList<int> widths;
    for (int c = 0; c < sheet->columnCount(); ++c)
        widths << sheet->columnWidth(c);
    // The columns are back to the widths of the empty sheet, with no bar and column A at the left
    // edge.
    QCOMPARE(widths, headingWidths);
    QVERIFY(!sheet->horizontalScrollBar()->isVisible());
    QCOMPARE(sheet->horizontalHeader()->sectionViewportPosition(0), 0);
    // Short runs afterwards keep the sheet without a bar.
    ::type(w, QStringList(7, QStringLiteral("1")));
    if (type == QLatin1String("DOE2"))
        noise7(env.platform);
    else
        env.platform.script() << rnd(0.3728, "u");
    w.cmdCompute->click();
    QCoreApplication::processEvents();
    QVERIFY(!sheet->horizontalScrollBar()->isVisible());
}

void TestDataSheets::deleteThisRow()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE1");
    // Three rows in the screening sheet and one in the other sheet show what a delete touches.
    addRows(w.lboxDOE1, {"first|1", "second|2", "third|3"});
    addRows(w.lboxOutPut, {"kept"});
    // A known clipboard text shows that deleting copies nothing.
    env.platform.desktop.clipboard = QStringLiteral("before");

    // The press on the second row removes "second".
    rightClick(w, w.lboxDOE1, cellPoint(w.lboxDOE1, 1, 1), QStringLiteral("Delete this row"));
    QCOMPARE(cellsOf(w.lboxDOE1).join('/'), QStringLiteral("first|1||||||/third|3||||||"));
    // Below the last row the press names no row: nothing goes.
    rightClick(w, w.lboxDOE1, belowTheRows(w.lboxDOE1), QStringLiteral("Delete this row"));
    // No row is remembered, and both row counts stay.
    QCOMPARE(w.ktRow, -1);
    QCOMPARE(w.lboxDOE1->rowCount(), 2);
    QCOMPARE(cellsOf(w.lboxOutPut), QStringList{"kept|||||||"});
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("before"));
}

// The runs of both sheets are kept with the part: a later run of the program
// that continues the part shows them as they were, a removed run and a
// cleared sheet included, also when the database refused a change at first.
void TestDataSheets::runsComeBackAfterAContinue()
{
    Env env;
    // A fresh exam database at the path the program uses, opened through connect. connect makes a
    // new Database in App.db_Q each time, so it works again after App.reset.
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    const auto connect = [&path] {
        App.db_Q = std::make_shared<platform::Database>();
        return App.db_Q->open(path, platform::testing::kTestKey);
    };
    // Part 2 begun: the clock starts as the window opens.
    QVERIFY(connect());
    // Part 2 is recorded as begun at the platform clock's time, which the kept runs are stored
    // under.
    QVERIFY(ExamProgress::recordBegun(*App.db_Q, 2, env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
    ExamProgress::startClock(2, 0);
    App.exam_Part = 2;
    QStringList twoFactor, screening;
    {
        // The window lives only in this block, so it is gone before App.reset.
        wndDOEmain w;
        w.show();
        showExperiment(w, "DOE2");
        type(w, kWorked);
        noise7(env.platform);
        w.cmdCompute->click();
        type(w, {"12", "-50", "50", "-3", "0", "-1", "49.5"});
        noise3(env.platform);
        w.cmdCompute->click();
        type(w, {"10", "1", "1", "-5", "1", "1", "1"});
        noise7(env.platform);
        w.cmdCompute->click();
        // Removes the second of the three two-factor runs, leaving two.
        rightClick(w, w.lboxOutPut, cellPoint(w.lboxOutPut, 1, 1), QStringLiteral("Delete this row"));

        showExperiment(w, "DOE1");
        type(w, {"3", "2", "-50", "50", "0", "1", "2"});
        env.platform.script() << rnd(0.3728, "u");
        w.cmdCompute->click();
        env.platform.dialogs.queue(DialogAnswer::Action);
        // The screening sheet is cleared, so only runs after this count.
        w.cmdClear->click();
        // Refused, then kept whole with the next run.
        auto other = inspect(path);
        QVERIFY(other->execute(QStringLiteral(
            "create trigger refuse before insert on ExamRuns begin select raise(abort, 'no runs'); end;")));
        env.platform.script() << rnd(0.5, "u");
        // The run still shows in the sheet while the database refuses it. After the trigger is
        // dropped, the next run saves the sheet with both rows.
        w.cmdCompute->click();
        QVERIFY(other->execute(QStringLiteral("drop trigger refuse")));
        type(w, {"-3", "2", "0", "0", "0", "0", "0"});
        env.platform.script() << rnd(0.25, "u");
        w.cmdCompute->click();
        QVERIFY(env.platform.random.empty());
        QCOMPARE(w.lboxOutPut->rowCount(), 2);
        QCOMPARE(w.lboxDOE1->rowCount(), 2);
        twoFactor = cellsOf(w.lboxOutPut);
        screening = cellsOf(w.lboxDOE1);
    }

    // The program ended unmarked; a later run continues Part 2.
    App.reset();
    QVERIFY(connect());
    ExamProgress::startClock(2, 0);
    App.exam_Part = 2;
    // The window is neither shown nor given a question; construction alone fills both sheets from
    // the kept runs.
    wndDOEmain w;
    QCOMPARE(cellsOf(w.lboxOutPut), twoFactor);
    QCOMPARE(cellsOf(w.lboxDOE1), screening);
    // No message was shown during the whole test, also while the database refused the run.
    QVERIFY(env.platform.dialogs.messages.isEmpty());
}

void TestDataSheets::newestRunInView_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("wideFrom"); // the run from which settings widen the sheet; 0 for none
    QTest::newRow("two-factor sheet") << "DOE2" << 0;
    QTest::newRow("screening sheet") << "DOE1" << 0;
    QTest::newRow("two-factor sheet, a scroll bar from the 7th run") << "DOE2" << 7;
    QTest::newRow("screening sheet, a scroll bar from the 7th run") << "DOE1" << 7;
}

// "Compute Response" always shows the run it added: past the rows the sheet
// has room for, the sheet scrolls to its last row, also when a widened
// column brings a horizontal scroll bar, and when the candidate had
// scrolled back up to an earlier run.
void TestDataSheets::newestRunInView()
{
    QFETCH(QString, type);
    QFETCH(int, wideFrom);
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, type);
    QTableWidget* sheet = w.sheetInUse();
    for (int run = 1; run <= 12; ++run) {
        // Single digits keep the columns narrow; from run wideFrom on, the long setting widens
        // them.
        const QString setting
            = wideFrom > 0 && run >= wideFrom ? QStringLiteral("-49.99999999999") : QString::number(run % 5);
        ::type(w, QStringList(7, setting));
        if (type == QLatin1String("DOE2"))
            noise7(env.platform);
        else
            env.platform.script() << rnd(0.3728, "u");
        // Scrolling back to the top before run 10 stands for a candidate looking at an earlier
        // run.
        if (run == 10)
            sheet->scrollToTop();
        w.cmdCompute->click();
        QCoreApplication::processEvents();
        QCOMPARE(sheet->rowCount(), run);
        // The response always; the whole row while the columns fit.
        const bool fits = sheet->horizontalHeader()->length() <= sheet->viewport()->width();
        // Column 7 is the response Y and is always checked; column 0 is checked only while the
        // whole row fits in the viewport.
        for (int column : {7, 0}) {
            if (column == 0 && !fits)
                continue;
            const QRect last = sheet->visualRect(sheet->model()->index(run - 1, column));
            QVERIFY2(sheet->viewport()->rect().contains(last),
                qPrintable(QStringLiteral("run %1, column %2 at %3,%4..%5,%6 in a viewport %7x%8")
                               .arg(run)
                               .arg(column)
                               .arg(last.left())
                               .arg(last.top())
                               .arg(last.right())
                               .arg(last.bottom())
                               .arg(sheet->viewport()->width())
                               .arg(sheet->viewport()->height())));
        }
    }
    // The sheet did have to scroll, and a wide run kept the columns it widened.
    QVERIFY(sheet->verticalScrollBar()->value() > 0);
    // The bar shows exactly when wide settings were used.
    QCOMPARE(sheet->horizontalScrollBar()->isVisible(), wideFrom > 0);
}

void TestDataSheets::newestKeptRunInViewAfterAContinue_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("two-factor sheet") << "DOE2";
    QTest::newRow("screening sheet") << "DOE1";
}

// A continued part fills the sheets again from the runs kept: the last of
// them is in view when the experiment question is shown, and after the
// next run it is that run.
void TestDataSheets::newestKeptRunInViewAfterAContinue()
{
    QFETCH(QString, type);
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    App.db_Q = std::make_shared<platform::Database>();
    QVERIFY(App.db_Q->open(path, platform::testing::kTestKey));
    QVERIFY(ExamProgress::recordBegun(*App.db_Q, 2, env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
    std::vector<ExamProgress::Run> runs;
    // Fifteen runs with Y from 0.5 to 14.5, kept for both sheets, which is more than the sheet
    // shows at once.
    for (int r = 0; r < 15; ++r)
        runs.push_back({QString::number(r), "1", "2", "3", "4", "5", "6", QStringLiteral("%1.5").arg(r)});
    for (ExamProgress::Sheet kept : {ExamProgress::lboxDOE1Sheet, ExamProgress::lboxOutPutSheet})
        QVERIFY(ExamProgress::recordRuns(*App.db_Q, 2, kept, runs));
    ExamProgress::startClock(2, 0);
    App.exam_Part = 2;

    // Built after the runs are kept, the window fills both sheets from them.
    wndDOEmain w;
    w.show();
    showExperiment(w, type);
    QTableWidget* sheet = w.sheetInUse();
    QCoreApplication::processEvents();
    QCOMPARE(sheet->rowCount(), 15);
    // The last row's first cell must lie wholly inside the viewport.
    auto lastInView = [sheet] {
        return sheet->viewport()->rect().contains(sheet->visualRect(sheet->model()->index(sheet->rowCount() - 1, 0)));
    };
    QVERIFY(lastInView());
    // The value above zero shows the sheet scrolled down to reach it.
    QVERIFY(sheet->verticalScrollBar()->value() > 0);

    ::type(w, QStringList(7, QStringLiteral("1")));
    if (type == QLatin1String("DOE2"))
        noise7(env.platform);
    else
        env.platform.script() << rnd(0.3728, "u");
    w.cmdCompute->click();
    QCoreApplication::processEvents();
    QCOMPARE(sheet->rowCount(), 16);
    QVERIFY(lastInView());
}

void TestDataSheets::newestResponseInViewWithLongSettings_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("continued"); // the runs kept from before, filled in again
    QTest::addColumn<QSize>("window");
    // The opening size, the window as large as each of three screens
    // (1366x768, 1600x1000, 1920x1080) leaves it, and 1920x1080 at a scale
    // of 1.25 (1536x864).
    for (const QSize& size :
        {QSize(1000, 545), QSize(1366, 700), QSize(1600, 930), QSize(1920, 1010), QSize(1536, 794)}) {
        // The row name ends in the size, such as "1366x700"; each size gives four rows: two
        // sheets, each fresh and continued.
        const QByteArray at = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        for (const char* type : {"DOE2", "DOE1"}) {
            const QByteArray sheet = type == QByteArray("DOE2") ? "two-factor sheet " : "screening sheet ";
            QTest::newRow(sheet + at) << type << false << size;
            QTest::newRow(sheet + "continued " + at) << type << true << size;
        }
    }
}

// Nine-character settings widen the columns past the sheet's width; after
// each "Compute Response" the run's response is in view all the same, and
// so is the last run kept when a continued part fills the sheet again.
void TestDataSheets::newestResponseInViewWithLongSettings()
{
    QFETCH(QString, type);
    QFETCH(bool, continued);
    QFETCH(QSize, window);
    Env env;
    // Nine characters each, enough to widen the columns past the sheet.
    const QStringList settings{
        "-12.34567", "33.333333", "-0.123456", "-49.87654", "7.6543210", "-1.000001", "49.999999"};
    int runs = 0;
    if (continued) {
        const QString path = shippedDbPath(env.platform);
        QVERIFY(makeExamDb(path));
        App.db_Q = std::make_shared<platform::Database>();
        QVERIFY(App.db_Q->open(path, platform::testing::kTestKey));
        QVERIFY(ExamProgress::recordBegun(*App.db_Q, 2, env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
        std::vector<ExamProgress::Run> kept;
        // A continued part starts from twelve kept runs with the same settings, so runs is 12
        // there and 0 otherwise.
        for (runs = 0; runs < 12; ++runs)
            kept.push_back({settings[0], settings[1], settings[2], settings[3], settings[4], settings[5], settings[6],
                QStringLiteral("%1.5").arg(runs)});
        for (ExamProgress::Sheet sheet : {ExamProgress::lboxDOE1Sheet, ExamProgress::lboxOutPutSheet})
            QVERIFY(ExamProgress::recordRuns(*App.db_Q, 2, sheet, kept));
        ExamProgress::startClock(2, 0);
    }
    App.exam_Part = 2;
    wndDOEmain w;
    w.show();
    // The window's content takes the size of the row under test before the question is shown.
    w.setContentSize(window.width(), window.height());
    showExperiment(w, type);
    QTableWidget* sheet = w.sheetInUse();
    QCoreApplication::processEvents();
    // Gives an empty text when the last row's Y cell lies wholly inside the viewport, and
    // otherwise a description for the failure message.
    auto responseInView = [sheet]() -> QString {
        const QRect y = sheet->visualRect(sheet->model()->index(sheet->rowCount() - 1, 7));
        if (sheet->viewport()->rect().contains(y))
            return {};
        return QStringLiteral("run %1: Y at %2,%3..%4,%5 in a viewport %6x%7")
            .arg(sheet->rowCount())
            .arg(y.left())
            .arg(y.top())
            .arg(y.right())
            .arg(y.bottom())
            .arg(sheet->viewport()->width())
            .arg(sheet->viewport()->height());
    };
    QCOMPARE(sheet->rowCount(), runs);
    // Only a continued part has a last run before the first click.
    if (continued) {
        const QString fault = responseInView();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // last is fixed at the start, so fourteen more runs are made: from 0 to 14, or from 12 to 26.
    for (const int last = runs + 14; runs < last;) {
        ::type(w, settings);
        if (type == QLatin1String("DOE2"))
            noise7(env.platform);
        else
            env.platform.script() << rnd(0.3728, "u");
        w.cmdCompute->click();
        QCoreApplication::processEvents();
        // ++runs counts the run just made before the comparison.
        QCOMPARE(sheet->rowCount(), ++runs);
        const QString fault = responseInView();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // The settings did widen the columns past the sheet.
    QVERIFY(sheet->horizontalHeader()->length() > sheet->viewport()->width());
}

void TestDataSheets::clearedRunsStayCleared_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("runAfter");
    QTest::newRow("two-factor sheet") << "DOE2" << false;
    QTest::newRow("screening sheet") << "DOE1" << false;
    QTest::newRow("two-factor sheet, then a run") << "DOE2" << true;
    QTest::newRow("screening sheet, then a run") << "DOE1" << true;
}

// "Clear Data" empties the sheet's kept runs too: a later run of the program
// that continues the part shows the cleared sheet as it was left, and the
// other sheet whole.
void TestDataSheets::clearedRunsStayCleared()
{
    QFETCH(QString, kind);
    QFETCH(bool, runAfter);
    Env env;
    const QString path = shippedDbPath(env.platform);
    QVERIFY(makeExamDb(path));
    const auto connect = [&path] {
        App.db_Q = std::make_shared<platform::Database>();
        return App.db_Q->open(path, platform::testing::kTestKey);
    };
    QVERIFY(connect());
    QVERIFY(ExamProgress::recordBegun(*App.db_Q, 2, env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
    ExamProgress::startClock(2, 0);
    App.exam_Part = 2;
    const bool twoFactorCleared = kind == QLatin1String("DOE2");
    QStringList twoFactor, screening;
    {
        wndDOEmain w;
        w.show();
        // Two two-factor runs and one screening run, so each sheet holds runs before one of them
        // is cleared.
        showExperiment(w, "DOE2");
        type(w, kWorked);
        noise7(env.platform);
        w.cmdCompute->click();
        noise3(env.platform);
        w.cmdCompute->click();
        showExperiment(w, "DOE1");
        type(w, {"3", "2", "-50", "50", "0", "1", "2"});
        env.platform.script() << rnd(0.3728, "u");
        w.cmdCompute->click();

        // The sheet to clear is the one in use, so the question of that kind is shown again first.
        showExperiment(w, kind);
        env.platform.dialogs.queue(DialogAnswer::Action);
        w.cmdClear->click();
        if (runAfter && twoFactorCleared) {
            type(w, {"10", "1", "1", "-5", "1", "1", "1"});
            noise7(env.platform);
            w.cmdCompute->click();
        } else if (runAfter) {
            type(w, {"-3", "2", "0", "0", "0", "0", "0"});
            env.platform.script() << rnd(0.25, "u");
            w.cmdCompute->click();
        }
        QVERIFY(env.platform.random.empty());
        // For example, the two-factor sheet cleared and then run once holds one row, while the
        // screening sheet keeps its one.
        QCOMPARE(w.lboxOutPut->rowCount(), twoFactorCleared ? (runAfter ? 1 : 0) : 2);
        QCOMPARE(w.lboxDOE1->rowCount(), twoFactorCleared ? 1 : (runAfter ? 1 : 0));
        twoFactor = cellsOf(w.lboxOutPut);
        screening = cellsOf(w.lboxDOE1);
    }

    // A new program run must show both sheets exactly as they were left.
    App.reset();
    QVERIFY(connect());
    ExamProgress::startClock(2, 0);
    App.exam_Part = 2;
    wndDOEmain w;
    QCOMPARE(cellsOf(w.lboxOutPut), twoFactor);
    QCOMPARE(cellsOf(w.lboxDOE1), screening);
    QVERIFY(env.platform.dialogs.messages.isEmpty());
}

// ---- the lists' menus and copying ---------------------------------------------------

void TestDataSheets::menus_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QStringList>("items");
    // The experiment sheets offer the copies, a separator ("-") and "Delete this row"; the data
    // lists offer the copies in the reverse order and no delete. A list without rows shows no
    // menu, so the expected items are empty.
    const QStringList sheetMenu{
        "Copy this cell", "Copy this column", "Copy this row", "Copy all data", "-", "Delete this row"};
    const QStringList dataListMenu{"Copy all data", "Copy this column", "Copy this row", "Copy this cell"};
    QTest::newRow("two-factor sheet") << "lboxOutPut" << true << sheetMenu;
    QTest::newRow("screening sheet") << "lboxDOE1" << true << sheetMenu;
    QTest::newRow("first data list") << "lbFile" << true << dataListMenu;
    QTest::newRow("second data list") << "lbFile2" << true << dataListMenu;
    QTest::newRow("two-factor sheet without rows") << "lboxOutPut" << false << QStringList{};
    QTest::newRow("screening sheet without rows") << "lboxDOE1" << false << QStringList{};
    QTest::newRow("data list without rows") << "lbFile" << false << QStringList{};
}

void TestDataSheets::menus()
{
    QFETCH(QString, list);
    QFETCH(bool, rows);
    QFETCH(QStringList, items);
    Env env;
    wndDOEmain w;
    w.show();
    // The lists are found by object name, so each row's name must match a list's object name.
    QTableWidget* l = w.findChild<QTableWidget*>(list);
    QVERIFY(l);
    if (list.startsWith(QLatin1String("lbox")))
        showExperiment(w, list == QLatin1String("lboxDOE1") ? "DOE1" : "DOE2");
    else
        w.parseDataFile1(rows ? kTable : QStringLiteral("2!X!Y!0!0!"), l);
    if (rows && list.startsWith(QLatin1String("lbox")))
        addRows(l, {"1|2"});
    // The menu does not depend on where the press fell.
    QCOMPARE(rightClick(w, l, belowTheRows(l)), items);
    QCOMPARE(w.lbID, l);
    if (rows)
        QCOMPARE(rightClick(w, l, cellPoint(l, 0, 1)), items);
}

void TestDataSheets::pressThenCopy_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clipboard");
    // The press on the second row, second column of X/Y; Y's third cell is empty.
    QTest::newRow("cell") << "Copy this cell"
                          << "4.25";
    // A column copy lists the column's cells, each followed by '\r'; Y's empty third cell adds
    // nothing.
    QTest::newRow("column ends in the empty cell") << "Copy this column"
                                                   << "2\r4.25\r";
    // A row copy joins the cells with tabs and adds no line end.
    QTest::newRow("row") << "Copy this row"
                         << "3\t4.25";
    // All data starts with the headings; X's third row ends in an empty cell for Y.
    QTest::newRow("all") << "Copy all data"
                         << "X\tY\r1.5\t2\r3\t4.25\r7\t\r";
}

void TestDataSheets::pressThenCopy()
{
    QFETCH(QString, item);
    QFETCH(QString, clipboard);
    Env env;
    wndDOEmain w;
    w.show();
    w.parseDataFile1(kTable, w.lbFile);
    // The press on the second row, second column is the cell 4.25, and the chosen item acts on it.
    rightClick(w, w.lbFile, cellPoint(w.lbFile, 1, 1), item);
    QCOMPARE(w.lbID, w.lbFile);
    QCOMPARE(w.ktRow, 1);
    QCOMPARE(w.ktCol, 1);
    QCOMPARE(env.platform.desktop.clipboard, clipboard);
    // On the third row, second column: the empty cell copies no cell and no
    // row, the column all the same.
    env.platform.desktop.clipboard = QStringLiteral("before");
    rightClick(w, w.lbFile, cellPoint(w.lbFile, 2, 1), item);
    QCOMPARE(w.ktRow, 2);
    QCOMPARE(w.ktCol, 1);
    // Whatever "Copy all data" copies is not checked here.
    if (item == QLatin1String("Copy this column"))
        QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("2\r4.25\r"));
    else if (item != QLatin1String("Copy all data"))
        QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("before"));
}

void TestDataSheets::menuActsOnTheListPressed()
{
    Env env;
    wndDOEmain w;
    w.show();
    w.parseDataFile1(kTable, w.lbFile);
    w.parseDataFile1(QStringLiteral("1!Z!2!8!9!"), w.lbFile2);
    // A left press on the first list makes it the list pressed.
    QTest::mouseClick(w.lbFile->viewport(), Qt::LeftButton, {}, cellPoint(w.lbFile, 0, 0));
    QCOMPARE(w.lbID, w.lbFile);
    // The right press moves lbID to the second list, and its cell on the second row is 9.
    rightClick(w, w.lbFile2, cellPoint(w.lbFile2, 1, 0), QStringLiteral("Copy this cell"));
    QCOMPARE(w.lbID, w.lbFile2);
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("9"));

    // The screening sheet's menu and items act on it, whatever the other holds.
    showExperiment(w, "DOE1");
    addRows(w.lboxDOE1, {"1|2|3|4|5|6|7|8.5"});
    addRows(w.lboxOutPut, {"x", "y"});
    // The press falls on the Y cell, and the row copy gives all eight cells joined by tabs.
    rightClick(w, w.lboxDOE1, cellPoint(w.lboxDOE1, 0, 7), QStringLiteral("Copy this row"));
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8.5"));
}

void TestDataSheets::copyButtons()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    // A remembered cell outside the sheet; the copy buttons must leave it as it is.
    w.ktRow = 5;
    w.ktCol = 9;
    w.cmdCopyDOE2->click();
    // The empty sheet copies its heading row alone, and lbID becomes the sheet copied.
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("A\tB\tC\tD\tE\tF\tG\tY\r"));
    QCOMPARE(w.lbID, w.lboxOutPut);

    // With the two-factor sheet hidden the button copies the screening
    // sheet, shown or not.
    addRows(w.lboxDOE1, {"1|2|3|4|5|6|7|38"});
    // With both sheets hidden the button copies the screening sheet's heading and its one row.
    w.lboxOutPut->hide();
    w.lboxDOE1->hide();
    w.cmdCopyDOE2->click();
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("A\tB\tC\tD\tE\tF\tG\tY\r1\t2\t3\t4\t5\t6\t7\t38\r"));
    QCOMPARE(w.lbID, w.lboxDOE1);

    w.parseDataFile1(kTable, w.lbFile);
    w.parseDataFile1(QStringLiteral("1!Z!2!8!9!"), w.lbFile2);
    // The file buttons copy their whole list, as "Copy all data" does, and make it the list
    // pressed.
    w.cmdCopyFile->click();
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("X\tY\r1.5\t2\r3\t4.25\r7\t\r"));
    QCOMPARE(w.lbID, w.lbFile);
    w.cmdCopyFile2->click();
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("Z\r8\r9\r"));
    QCOMPARE(w.lbID, w.lbFile2);
    // The buttons leave the remembered cell alone.
    QCOMPARE(w.ktRow, 5);
    QCOMPARE(w.ktCol, 9);
}

void TestDataSheets::refusedCopyKeepsTheClipboard()
{
    Env env;
    wndDOEmain w;
    env.platform.desktop.clipboard = QStringLiteral("before");
    // No list pressed yet.
    QVERIFY(w.ktCopy(QStringLiteral("All"), 0, 0));
    w.parseDataFile1(kTable, w.lbFile);
    w.lbID = w.lbFile;
    QVERIFY(w.ktCopy(QStringLiteral("Copy this cell"), -1, 0));
    QVERIFY(w.ktCopy(QStringLiteral("Copy this column"), 0, -1));
    QVERIFY(w.ktCopy(QStringLiteral("Copy this row"), 2, 1));
    QVERIFY(w.ktCopy(QString(), 0, 0));
    QCOMPARE(env.platform.desktop.clipboard, QStringLiteral("before"));
}

void TestDataSheets::headingClicksDoNotSort()
{
    Env env;
    wndDOEmain w;
    w.show();
    showExperiment(w, "DOE2");
    w.lboxOutPut->show();
    w.lboxDOE1->show();
    w.parseDataFile1(QStringLiteral("1!X!3!3!1!2!"), w.lbFile);
    w.parseDataFile1(QStringLiteral("1!X!3!3!1!2!"), w.lbFile2);
    addRows(w.lboxOutPut, {"3", "1", "2"});
    addRows(w.lboxDOE1, {"3", "1", "2"});
    for (QTableWidget* list : {w.lboxOutPut, w.lboxDOE1, w.lbFile, w.lbFile2}) {
        QHeaderView* header = list->horizontalHeader();
        // 5 px into the first heading, at half the header's height.
        const QPoint heading(header->sectionViewportPosition(0) + 5, header->height() / 2);
        // Two clicks: any sort would turn 3, 1, 2 into 1, 2, 3 or 3, 2, 1, so the order must stay
        // as added.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        QStringList first;
        for (int r = 0; r < 3; ++r)
            first << list->item(r, 0)->text();
        QCOMPARE(first, (QStringList{"3", "1", "2"}));
        // A press on a heading lies on no row.
        QCOMPARE(w.lbID, list);
        // A heading press remembers row -1 and column 0.
        QCOMPARE(w.ktRow, -1);
        QCOMPARE(w.ktCol, 0);
    }
}

void TestDataSheets::headingsAreGrey()
{
    Env env;
    wndDOEmain w;
    w.show();
    w.lboxOutPut->show();
    w.parseDataFile1(kTable, w.lbFile);
    for (QTableWidget* list : {w.lboxOutPut, w.lboxDOE1, w.lbFile, w.lbFile2}) {
        QHeaderView* header = list->horizontalHeader();
        // The header is widened by 400 px so every section lies inside the grabbed image.
        header->resize(header->sizeHint().width() + 400, header->height());
        const QImage image = header->grab().toImage();
        for (int c = 0; c < list->columnCount(); ++c) {
            const int x = header->sectionViewportPosition(c) + 2;
            // Sampled 2 px into each section at half height, every heading must be RGB 204, 204,
            // 204.
            QCOMPARE(QColor(image.pixel(x, image.height() / 2)), QColor(204, 204, 204));
        }
    }
}

QTEST_MAIN(TestDataSheets)
#include "tst_datasheets.moc"
