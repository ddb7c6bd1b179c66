// The message boxes and questions as the program shows them, set up but
// never run: their icon, title, texts and buttons.

#include "platform/widgets/WidgetDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using platform::DialogIcon;
using platform::WidgetDialogs;

// Lets the data rows of questionIcon hold a DialogIcon, which QTest::addColumn and QFETCH need.
Q_DECLARE_METATYPE(platform::DialogIcon)

namespace {

// Lists each button as "text:role", with the role as its number, so one string comparison checks
// both the caption and the role of every button.
QStringList buttonsOf(const QMessageBox& box)
{
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        out << QStringLiteral("%1:%2").arg(b->text()).arg(int(box.buttonRole(b)));
    // Sorting makes the list independent of the order the box lays its buttons out in, so "Go:…"
    // comes before "Other:…" and "Stay:…", the order the expected lists here are written in.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestWidgetDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionIcon_data();
    void questionIcon();
    void noTitle();
    void questionButtons();
};

void TestWidgetDialogs::initTestCase()
{
    // With the program's name set, a box that fell back to it for a title would show "VLQ Exam",
    // which noTitle would catch.
    QApplication::setApplicationName(QStringLiteral("VLQ Exam"));
    QApplication::setApplicationDisplayName(QStringLiteral("VLQ Exam"));
}

void TestWidgetDialogs::questionIcon_data()
{
    // The expected QMessageBox icon is kept as an int, so QCOMPARE works on plain numbers and
    // QMessageBox::Icon needs no metatype of its own.
    QTest::addColumn<DialogIcon>("icon");
    QTest::addColumn<int>("shown");
    QTest::newRow("none") << DialogIcon::None << int(QMessageBox::NoIcon);
    QTest::newRow("note") << DialogIcon::Note << int(QMessageBox::Information);
    QTest::newRow("caution: the exit question") << DialogIcon::Caution << int(QMessageBox::Warning);
    QTest::newRow("stop") << DialogIcon::Stop << int(QMessageBox::Critical);
    QTest::newRow("question: Clear Data") << DialogIcon::Question << int(QMessageBox::Question);
}

void TestWidgetDialogs::questionIcon()
{
    QFETCH(DialogIcon, icon);
    QFETCH(int, shown);
    platform::DialogQuestion q;
    q.icon = icon;
    q.message = QStringLiteral("Do you want to exit the exam?");
    q.actionCaption = QStringLiteral("Exit Exam");
    q.cancelCaption = QStringLiteral("Cancel");
    // The box is built but never shown or executed; the test reads only its settings.
    const auto box = WidgetDialogs::questionBox(q);
    QCOMPARE(int(box->icon()), shown);
    // DialogIcon::None must leave the pixmap empty, and every other icon must set one.
    QCOMPARE(box->iconPixmap().isNull(), icon == DialogIcon::None);
}

// Neither kind of box carries a title, the program's name included.
void TestWidgetDialogs::noTitle()
{
    platform::DialogQuestion q;
    q.message = QStringLiteral("Are you sure you want to clear all data in the spreadsheet?");
    q.actionCaption = QStringLiteral("Yes");
    q.cancelCaption = QStringLiteral("No");
    const auto question = WidgetDialogs::questionBox(q);
    const auto message = WidgetDialogs::messageBox(QStringLiteral("The factor level is not numeric."));
    for (QMessageBox* box : {question.get(), message.get()}) {
        // windowHandle() is null until the native window exists, so this call has to come before
        // the title is read from the handle below.
        box->winId(); // the platform window, whose title the window manager shows
        // A title of spaces counts as no title; the actual title is printed when the check fails.
        QVERIFY2(box->windowTitle().trimmed().isEmpty(), qPrintable(box->windowTitle()));
        // An empty title would be filled in with the program's name.
        QVERIFY(!box->windowHandle()->title().isEmpty());
        // Together with the check above, the platform title must be non-empty yet blank, so it is
        // neither empty nor filled with the program's name.
        QVERIFY2(box->windowHandle()->title().trimmed().isEmpty(), qPrintable(box->windowHandle()->title()));
    }
    // messageBox puts its one text in the main text, sets no icon and gives a single OK button in
    // the accept role.
    QCOMPARE(message->text(), QStringLiteral("The factor level is not numeric."));
    QCOMPARE(int(message->icon()), int(QMessageBox::NoIcon));
    QCOMPARE(buttonsOf(*message), QStringList{QStringLiteral("OK:%1").arg(int(QMessageBox::AcceptRole))});
}

void TestWidgetDialogs::questionButtons()
{
    platform::DialogQuestion q;
    q.message = QStringLiteral("Continue?");
    q.explanation = QStringLiteral("More words.");
    q.actionCaption = QStringLiteral("Go");
    q.cancelCaption = QStringLiteral("Stay");
    q.alternateCaption = QStringLiteral("Other");
    const auto box = WidgetDialogs::questionBox(q);
    QCOMPARE(box->text(), QStringLiteral("Continue?"));
    QCOMPARE(box->informativeText(), QStringLiteral("More words."));
    // The alternate caption becomes a button in the destructive role, beside the action in the
    // accept role and the cancel caption in the reject role.
    QCOMPARE(buttonsOf(*box),
        (QStringList{QStringLiteral("Go:%1").arg(int(QMessageBox::AcceptRole)),
            QStringLiteral("Other:%1").arg(int(QMessageBox::DestructiveRole)),
            QStringLiteral("Stay:%1").arg(int(QMessageBox::RejectRole))}));
    // The action is the default button, taken by Enter, and the cancel caption the escape button,
    // taken by Escape.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Go"));
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("Stay"));
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
