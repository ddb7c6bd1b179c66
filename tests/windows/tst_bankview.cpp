// Every question of the bank as the exam window shows it: drawn into an exam
// other than an SME exam, it has the 166-pixel question view, and at the
// window's opening width its stem and all four choices must be visible
// without scrolling.

#include "platform/widgets/FTEditField.h"
#include "schema/BankSource.h"
#include "schema/ExamSchema.h"
#include "tests/app/AppTestSupport.h"
#include "windows/exam/wndDOEmain.h"

#include <QApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace apptest;

namespace {

std::vector<bank::Question> bankTable(const QString& table)
{
    QFile f(QStringLiteral(BANK_SOURCES "/%1.txt").arg(table));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    std::vector<bank::Question> questions;
    QString error;
    if (!bank::parse(QString::fromUtf8(f.readAll()), ExamSchema::bankHasGBonly(table), &questions, &error))
        qFatal("%s: %s", qPrintable(table), qPrintable(error));
    return questions;
}

// A drawn multiple-choice question on the current row, shown as a part shows it.
void show(wndDOEmain& w, const QString& rtf)
{
    App.RS_Q
        = platform::RecordSet({QStringLiteral("recno"), QStringLiteral("QuestionType"), QStringLiteral("Question")},
            {{qint64(1), QStringLiteral("BS"), rtf}});
    App.RecNo = 1;
    App.AnswerArray.assign(2, {});
    w.LoadQuestion();
}

} // namespace

class TestBankView : public QObject {
    Q_OBJECT
private slots:
    void everyQuestionFits_data();
    void everyQuestionFits();
    void aLongQuestionDoesNotFit();
};

void TestBankView::everyQuestionFits_data()
{
    QTest::addColumn<QString>("table");
    for (const QString& t : ExamSchema::bankTables())
        QTest::newRow(qPrintable(t)) << t;
}

void TestBankView::everyQuestionFits()
{
    QFETCH(QString, table);
    Env env;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    wndDOEmain w;
    w.show();
    QCOMPARE(w.Width(), 1000);

    QStringList tooTall;
    for (const bank::Question& q : bankTable(table)) {
        show(w, bank::toRtf(q));
        QCOMPARE(w.windowRect(w.rtfTessel), QRect(0, 0, 837, 166));
        const QTextDocument* doc = w.rtfTessel->document();
        QCOMPARE(doc->textWidth(), double(w.rtfTessel->viewport()->width()));
        QVERIFY(doc->toPlainText().contains(q.choices[3]));
        const double height = doc->size().height();
        if (height > w.rtfTessel->viewport()->height())
            tooTall << QStringLiteral("%1 (%2 px): %3").arg(q.recno).arg(height).arg(q.stem.left(60));
    }
    QVERIFY2(tooTall.isEmpty(),
        qPrintable(QStringLiteral("%1 of the questions need the scroll bar:\n").arg(tooTall.size())
            + tooTall.join(QLatin1Char('\n'))));
}

// The measure agrees with the scroll bar: a stem of two lines fits, one of
// three lines needs the scroll bar.
void TestBankView::aLongQuestionDoesNotFit()
{
    Env env;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    wndDOEmain w;
    w.show();
    bank::Question q;
    q.choices = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")};
    q.correct = QLatin1Char('A');
    for (int words : {4, 12}) {
        q.stem = QStringLiteral("Which of these statements is true? ").repeated(words);
        show(w, bank::toRtf(q));
        QCoreApplication::processEvents();
        const bool fits = w.rtfTessel->document()->size().height() <= w.rtfTessel->viewport()->height();
        QCOMPARE(fits, words == 4);
        QCOMPARE(w.VScrollbar->maximum() == 0, fits);
    }
}

QTEST_MAIN(TestBankView)
#include "tst_bankview.moc"
