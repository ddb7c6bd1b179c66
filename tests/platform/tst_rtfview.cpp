/*
 * Drives the exam window's question field through the steps the window uses to show a question,
 * then checks the resulting document. A Window bundles the field, its scrollbar and handler
 * lambdas that count opens and mouse-ups and clear any selection, and load() runs the loading
 * steps in order. Each test builds a fresh Window, so no counter or document carries over between
 * tests. Questions come either from wrap(), which puts text between a fixed RTF header and
 * trailer, or from fixture files. sizes() flattens every point size in a document so one loop can
 * check them all.
 */
#include "platform/testing/FromBinary.h"
#include "platform/widgets/FTEditField.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QtTest>

#include <memory>

namespace {

// Reads a fixture as UTF-8 from the folder given by RTF_FIXTURES; a missing file aborts the whole
// run with qFatal rather than failing one row.
QString fixture(const char* name)
{
    QFile f(platform::testing::fromBinary(RTF_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(f.readAll());
}

// In RTF, \fs counts half-points, so the header's \fs24 starts the text at 12 pt. Together with
// the trailer's \fs38 (19 pt), a wrapped question holds two sizes that load() must both bring to
// 16.
const QString kPrefix = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
    "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}{\\f2\\froman\\fcharset2\\fprq2 Symbol;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}{\\*\\generator TX_RTF32 9.0.311.500;}"
    "\\deftab720\\pard\\plain\\f0\\fs24 ");
// The trailer makes the blocks after the text: an empty text wraps to 4 blocks, and each \par
// inside the text adds one, so a text with one \par gives 5.
const QString kSuffix = QStringLiteral(
    "\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474"
    "\\tx13608\\tx14742\\tx15876\\plain\\f1\\fs38\\par\\tab\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670"
    "\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474\\tx13608\\tx14742\\tx15876\\par }");

QString wrap(const QString& text) { return kPrefix + text + kSuffix; }

// The exam window's question view: its field, scrollbar and five handlers.
struct Window {
    QWidget window;
    // Default member initializers run in declaration order, so window exists before rtfTessel
    // takes it as parent, and rtfTessel exists before VScrollbar does; the window owns the field
    // and the field owns the scrollbar.
    FTEditField* rtfTessel = new FTEditField(&window);
    FTScrollbar* VScrollbar = new FTScrollbar(rtfTessel);
    // Counted by the Open and MouseUp handlers, so tests can see how often the field called each
    // one.
    int opens = 0;
    int mouseUps = 0;

    Window()
    {
        rtfTessel->setGeometry(0, 0, 826, 166);
        // Hands the field this window's scrollbar, which opensWithTheWindowsScrollbar expects to
        // find as the field's verticalScrollBar().
        rtfTessel->GetVerticalScrollbar = [this](FTEditField*) { return VScrollbar; };
        rtfTessel->XmlObjectCreate = [](FTEditField*, const QString&) -> QObject* { return nullptr; };
        rtfTessel->Open = [this](FTEditField*) { ++opens; };
        // Answering true is what lets MouseUp run, and MouseUp then collapses any selection to
        // position 0, so a drag or double-click leaves nothing selected.
        rtfTessel->MouseDown = [](FTEditField*, int, int) { return true; };
        rtfTessel->MouseUp = [this](FTEditField* f, int, int) {
            ++mouseUps;
            f->selectSegment(0, 0, 0, 0);
        };
        // The default of 18 differs from the 16 that load() applies to the text, so
        // sizeUnchangedWhileReadOnly can tell the two apart.
        rtfTessel->setDefaultFontSize(18);
    }

    // The loading steps of a question.
    bool load(const QString& rtf)
    {
        // The field must be writable while the size changes, because changeSize leaves a read-only
        // field untouched, as sizeUnchangedWhileReadOnly shows.
        rtfTessel->setReadOnly(false);
        VScrollbar->setVisible(true);
        // On unreadable RTF the steps stop here and return false, with the field still writable
        // and the scrollbar still shown.
        if (!rtfTessel->setRTF(rtf))
            return false;
        rtfTessel->setMargins(0.06, 0.06, 0.06, 0.06);
        // Selecting everything before changeSize(16) makes the size reach every character; the
        // empty selection afterwards puts the cursor back at 0 before the field goes read-only.
        rtfTessel->selectAll();
        rtfTessel->changeSize(16);
        rtfTessel->selectSegment(0, 0, 0, 0);
        rtfTessel->setReadOnly(true);
        rtfTessel->Refresh(true);
        return true;
    }
};

// Every character's size, paragraph marks included.
QList<double> sizes(const QTextDocument* doc)
{
    QList<double> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        out << b.charFormat().fontPointSize();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << it.fragment().charFormat().fontPointSize();
    }
    return out;
}

} // namespace

class TestRtfView : public QObject {
    Q_OBJECT
private slots:
    void loadsAtSixteenPoints_data();
    void loadsAtSixteenPoints();
    void opensWithTheWindowsScrollbar();
    void mouseSelectsNothing();
    void typingChangesNothing();
    void secondQuestionReplacesFirst();
    void unreadableTextLeavesFieldEmpty();
    void sizeUnchangedWhileReadOnly();
};

void TestRtfView::loadsAtSixteenPoints_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<int>("blocks");
    QTest::newRow("wrapper, 12 and 19 pt") << wrap(QStringLiteral("Mean {\\f2 m} = 5.\\par Find the range.")) << 5;
    QTest::newRow("wrapper around an empty text") << wrap(QString()) << 4;
    QTest::newRow("question template") << fixture("template_question.rtf") << 3;
    QTest::newRow("bank question") << fixture("bank_question.rtf") << 5;
}

void TestRtfView::loadsAtSixteenPoints()
{
    QFETCH(QString, rtf);
    QFETCH(int, blocks);
    Window w;
    w.window.show();
    QVERIFY(w.load(rtf));
    const QTextDocument* doc = w.rtfTessel->document();
    QCOMPARE(doc->blockCount(), blocks);
    // Every character and paragraph mark must be 16 pt, including the 12 and 19 pt ones that came
    // from the wrapper.
    for (double s : sizes(doc))
        QCOMPARE(s, 16.0);
    const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    const double dpi = w.rtfTessel->logicalDpiX();
    // The margins were set as 0.06 inch and are checked in pixels at the field's logical DPI: at
    // 96 DPI each one is 5.76.
    QCOMPARE(frame.leftMargin(), 0.06 * dpi);
    QCOMPARE(frame.rightMargin(), 0.06 * dpi);
    QCOMPARE(frame.topMargin(), 0.06 * w.rtfTessel->logicalDpiY());
    QCOMPARE(frame.bottomMargin(), 0.06 * w.rtfTessel->logicalDpiY());
    QVERIFY(!w.rtfTessel->textCursor().hasSelection());
    QCOMPARE(w.rtfTessel->textCursor().position(), 0);
    QVERIFY(w.rtfTessel->ReadOnly());

    // Reloading the same question shows the same again.
    const QString html = doc->toHtml();
    // Loading into a field that already holds this question must give identical HTML, so nothing
    // from the first load accumulates.
    QVERIFY(w.load(rtf));
    QCOMPARE(doc->toHtml(), html);
}

void TestRtfView::opensWithTheWindowsScrollbar()
{
    Window w;
    QCOMPARE(w.opens, 0);
    w.window.show();
    // Open fires on the first show only; hiding and showing again below must leave the count at 1.
    QCOMPARE(w.opens, 1);
    QCOMPARE(static_cast<QScrollBar*>(w.VScrollbar), w.rtfTessel->verticalScrollBar());
    QString lines;
    // Sixty lines are far more than the 166-pixel-high field can hold, so the scrollbar gets a
    // positive maximum.
    for (int i = 0; i < 60; ++i)
        lines += QStringLiteral("Line %1 of a long question\\par ").arg(i);
    QVERIFY(w.load(wrap(lines)));
    // Layout and the scrollbar's range update through the event loop, so events are processed
    // before maximum() is read.
    QApplication::processEvents();
    QVERIFY(w.VScrollbar->maximum() > 0);
    w.VScrollbar->setValue(w.VScrollbar->maximum());
    QVERIFY(w.VScrollbar->isVisible());
    w.window.hide();
    w.window.show();
    QCOMPARE(w.opens, 1);
}

void TestRtfView::mouseSelectsNothing()
{
    Window w;
    w.window.show();
    // Simulated mouse events need a window that is really on screen, so the test waits for it to
    // be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(w.load(wrap(QStringLiteral("Select me if you can, a rather long line of text.\\par and more"))));
    QWidget* view = w.rtfTessel->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(300, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 40));
    QCOMPARE(w.mouseUps, 1);
    QVERIFY(!w.rtfTessel->textCursor().hasSelection());
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!w.rtfTessel->textCursor().hasSelection());

    // The field itself would select: the handlers are what stop it.
    w.rtfTessel->MouseDown = nullptr;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(300, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 10));
    QVERIFY(w.rtfTessel->textCursor().hasSelection());
    QCOMPARE(w.mouseUps, 1); // MouseUp only follows a MouseDown that answered true
}

void TestRtfView::typingChangesNothing()
{
    Window w;
    w.window.show();
    QVERIFY(w.load(wrap(QStringLiteral("Fixed text"))));
    const QString before = w.rtfTessel->toPlainText();
    w.rtfTessel->setFocus();
    // The field is read-only after load(), so typed letters, Backspace and Delete all leave the
    // plain text as it was.
    QTest::keyClicks(w.rtfTessel, QStringLiteral("xyz"));
    QTest::keyClick(w.rtfTessel, Qt::Key_Backspace);
    QTest::keyClick(w.rtfTessel, Qt::Key_Delete);
    QCOMPARE(w.rtfTessel->toPlainText(), before);
}

void TestRtfView::secondQuestionReplacesFirst()
{
    Window w;
    w.window.show();
    QVERIFY(w.load(fixture("template_question.rtf")));
    QVERIFY(!w.rtfTessel->toPlainText().isEmpty());
    QVERIFY(w.load(fixture("bank_question.rtf")));
    QCOMPARE(w.rtfTessel->document()->blockCount(), 5);
    QVERIFY(w.rtfTessel->toPlainText().startsWith(QStringLiteral("Which chart")));
    // The word is expected only in the first question's text, so its absence shows the first
    // document was replaced rather than appended to.
    QVERIFY(!w.rtfTessel->toPlainText().contains(QStringLiteral("response")));
    QVERIFY(!w.rtfTessel->toPlainText().contains(QChar::ObjectReplacementCharacter)); // the picture went too
    // Undo cannot bring the first question back.
    QTextDocument* doc = w.rtfTessel->document();
    // Capped at ten steps so that an undo stack which never empties cannot loop forever.
    for (int i = 0; i < 10 && doc->isUndoAvailable(); ++i)
        doc->undo();
    QVERIFY(doc->toPlainText().startsWith(QStringLiteral("Which chart")));
}

void TestRtfView::unreadableTextLeavesFieldEmpty()
{
    Window w;
    w.window.show();
    QVERIFY(w.load(wrap(QStringLiteral("Earlier question"))));
    // Text without RTF markup makes setRTF fail: load() returns false, the earlier question is
    // gone, and lastRead() reports the failure.
    QVERIFY(!w.load(QStringLiteral("not a document")));
    QVERIFY(w.rtfTessel->document()->isEmpty());
    QVERIFY(!w.rtfTessel->lastRead().ok);
}

void TestRtfView::sizeUnchangedWhileReadOnly()
{
    Window w;
    // No window is shown and load() is not used, so the field is already read-only when changeSize
    // runs.
    QVERIFY(w.rtfTessel->setRTF(wrap(QStringLiteral("abc"))));
    w.rtfTessel->setReadOnly(true);
    w.rtfTessel->selectAll();
    w.rtfTessel->changeSize(16);
    const QList<double> s = sizes(w.rtfTessel->document());
    QVERIFY(!s.contains(16.0));
    // The 12 and 19 pt sizes come from the wrapper's \fs24 and \fs38; finding both shows that no
    // size was applied.
    QVERIFY(s.contains(12.0));
    QVERIFY(s.contains(19.0));
    // Neither the field's default size nor the document's default font moves from the 18 set in
    // the Window constructor.
    QCOMPARE(w.rtfTessel->DefaultFontSize(), 18);
    QCOMPARE(w.rtfTessel->document()->defaultFont().pointSize(), 18);
}

QTEST_MAIN(TestRtfView)
#include "tst_rtfview.moc"
