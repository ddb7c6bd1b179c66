// Every question of the bank as the exam window shows it: drawn into an exam
// other than an SME exam, it has the 166-pixel question view, and at the
// window's opening width its stem and all four choices must be visible
// without scrolling. And what the candidate sees must not give the answer
// away: in no table may the key stand out as the widest choice too often,
// and no key may reach far past every other choice.

#include "platform/testing/FromBinary.h"
#include "platform/widgets/FTEditField.h"
#include "schema/BankSource.h"
#include "schema/ExamSchema.h"
#include "tests/app/AppTestSupport.h"
#include "windows/exam/wndDOEmain.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace apptest;

namespace {

std::vector<bank::Question> bankTable(const QString& table)
{
    QFile f(platform::testing::fromBinary(BANK_SOURCES "/%1.txt").arg(table));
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

// The width each choice is laid out at in the view, in the font it is drawn
// in; the choices are the paragraphs after the stem.
std::array<double, 4> choiceWidths(const wndDOEmain& w, const bank::Question& q, QFont* drawnIn = nullptr)
{
    const QTextDocument* doc = w.rtfTessel->document();
    std::array<double, 4> widths{};
    QTextBlock block = doc->begin().next();
    for (std::size_t c = 0; c < 4; ++c, block = block.next()) {
        const QString& choice = q.choices[c];
        const int at = block.isValid() ? int(block.text().indexOf(choice)) : -1;
        if (at < 0)
            qFatal("choice %c of '%s' is not a paragraph of its own", char('A' + c), qPrintable(q.stem));
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + at + 1);
        const QFont font = cursor.charFormat().font().resolve(doc->defaultFont());
        widths[c] = QFontMetricsF(font, w.rtfTessel->viewport()).horizontalAdvance(choice);
        if (drawnIn)
            *drawnIn = font;
    }
    return widths;
}

// A candidate who always picks the choice that looks longest must not beat
// chance by much: the key is strictly wider than all three other choices.
bool keyIsWidest(const std::array<double, 4>& widths, QChar correct)
{
    const std::size_t key = std::size_t(correct.toLatin1() - 'A');
    for (std::size_t c = 0; c < 4; ++c)
        if (c != key && widths[c] >= widths[key])
            return false;
    return true;
}

// In each table at most 30 % of the keys may be the widest choice.
bool tooOften(int widest, int questions) { return widest * 100 > 30 * questions; }

// How far the key reaches past the widest other choice, in em of the font
// drawn (its size in pixels); below zero where another choice is wider.
double keyLeadInEm(const std::array<double, 4>& widths, QChar correct, double em)
{
    const std::size_t key = std::size_t(correct.toLatin1() - 'A');
    double widestOther = 0;
    for (std::size_t c = 0; c < 4; ++c)
        if (c != key)
            widestOther = std::max(widestOther, widths[c]);
    return (widths[key] - widestOther) / em;
}

// A key that long stands out even to a candidate who counts no widths.
bool farWider(double leadInEm) { return leadInEm >= 3.0; }

double emOf(const QFont& font, const QWidget* drawnOn)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() * drawnOn->logicalDpiY() / 72.0 : double(font.pixelSize());
}

// Every question of a table with the widths its choices are laid out at.
struct Measured {
    bank::Question q;
    std::array<double, 4> widths{};
};
struct MeasuredBank {
    std::vector<std::pair<QString, std::vector<Measured>>> tables;
    QFont font; // the font the choices are drawn in
    double em = 0; // its size in pixels on the view
};

// The whole bank shown question by question in the exam window of a part,
// each choice measured in the view.
MeasuredBank measureBank()
{
    Env env;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    wndDOEmain w;
    w.show();
    MeasuredBank bank;
    for (const QString& table : ExamSchema::bankTables()) {
        std::vector<Measured> measured;
        for (const bank::Question& q : bankTable(table)) {
            show(w, bank::toRtf(q));
            measured.push_back({q, choiceWidths(w, q, &bank.font)});
        }
        bank.tables.emplace_back(table, std::move(measured));
    }
    bank.em = emOf(bank.font, w.rtfTessel->viewport());
    return bank;
}

} // namespace

class TestBankView : public QObject {
    Q_OBJECT
private slots:
    void everyQuestionFits_data();
    void everyQuestionFits();
    void aLongQuestionDoesNotFit();
    void widestKeyByWidth_data();
    void widestKeyByWidth();
    void noTableGivesKeysAwayByWidth();
    void keyLead_data();
    void keyLead();
    void noKeyFarWiderThanTheRest();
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

// The measure is the width drawn, not the count of characters: a key of
// wide letters can stand out among choices with more characters.
void TestBankView::widestKeyByWidth_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<bool>("widest");
    QTest::newRow("wide letters, fewer characters") << QStringList{QStringLiteral("WOMB MAW"),
        QStringLiteral("illicit fill"), QStringLiteral("little lift"), QStringLiteral("tilt it if ill")}
                                                    << "A" << true;
    QTest::newRow("more characters, narrow letters") << QStringList{QStringLiteral("WOMB MAW"),
        QStringLiteral("illicit fill"), QStringLiteral("little lift"), QStringLiteral("tilt it if ill")}
                                                     << "B" << false;
    QTest::newRow("as wide as another choice") << QStringList{QStringLiteral("Measure the flow"),
        QStringLiteral("Map the stream"), QStringLiteral("Measure the flow"), QStringLiteral("Count")}
                                               << "C" << false;
    QTest::newRow("the last choice the widest") << QStringList{QStringLiteral("Count"),
        QStringLiteral("Map the stream"), QStringLiteral("Measure"), QStringLiteral("Measure the flow of value")}
                                                << "D" << true;
}

void TestBankView::widestKeyByWidth()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, correct);
    QFETCH(bool, widest);
    Env env;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    wndDOEmain w;
    w.show();
    bank::Question q;
    q.stem = QStringLiteral("Which one?");
    for (std::size_t c = 0; c < 4; ++c)
        q.choices[c] = choices[int(c)];
    q.correct = correct[0];
    show(w, bank::toRtf(q));
    QCOMPARE(keyIsWidest(choiceWidths(w, q), q.correct), widest);
}

void TestBankView::noTableGivesKeysAwayByWidth()
{
    QVERIFY(!tooOften(3, 10)); // three of ten is the limit
    QVERIFY(tooOften(4, 10));
    const MeasuredBank bank = measureBank();
    QStringList faults;
    int allWidest = 0;
    int all = 0;
    for (const auto& [table, questions] : bank.tables) {
        QStringList widestKeys;
        for (const Measured& m : questions)
            if (keyIsWidest(m.widths, m.q.correct))
                widestKeys << QString::number(m.q.recno);
        const int n = int(questions.size());
        qInfo("%s: the key is the widest choice in %d of %d questions (%.1f %%): %s", qPrintable(table),
            int(widestKeys.size()), n, 100.0 * double(widestKeys.size()) / n, qPrintable(widestKeys.join(u' ')));
        if (tooOften(int(widestKeys.size()), n))
            faults << table;
        allWidest += int(widestKeys.size());
        all += n;
    }
    const QFontInfo drawn(bank.font);
    qInfo("bank: the key is the widest choice in %d of %d questions (%.1f %%), measured in %s %g pt", allWidest, all,
        100.0 * allWidest / all, qPrintable(drawn.family()), bank.font.pointSizeF());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("above 30 %: ") + faults.join(QStringLiteral(", "))));
}

void TestBankView::keyLead_data()
{
    QTest::addColumn<QList<double>>("widthsInEm");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<double>("lead");
    QTest::addColumn<bool>("far");
    QTest::newRow("3 em past the widest other") << QList<double>{7, 10, 6.5, 4} << "B" << 3.0 << true;
    QTest::newRow("just under 3 em") << QList<double>{7, 9.99, 6.5, 4} << "B" << 2.99 << false;
    QTest::newRow("wider than two choices, not the third") << QList<double>{9, 10.5, 7.5, 4} << "A" << -1.5 << false;
    QTest::newRow("another choice far wider") << QList<double>{12, 9, 3, 4} << "D" << -8.0 << false;
    QTest::newRow("the last choice far wider") << QList<double>{5, 6, 7, 11.5} << "D" << 4.5 << true;
}

// Widths are given in em of a 20-pixel font: the lead is measured in em.
void TestBankView::keyLead()
{
    QFETCH(QList<double>, widthsInEm);
    QFETCH(QString, correct);
    QFETCH(double, lead);
    QFETCH(bool, far);
    std::array<double, 4> widths{};
    for (std::size_t c = 0; c < 4; ++c)
        widths[c] = 20 * widthsInEm[qsizetype(c)];
    const double measured = keyLeadInEm(widths, correct[0], 20);
    QVERIFY2(std::abs(measured - lead) < 1e-9, qPrintable(QString::number(measured)));
    QCOMPARE(farWider(measured), far);
}

// No key is 3 em or more wider than every other choice, measured as the
// widest-key share is.
void TestBankView::noKeyFarWiderThanTheRest()
{
    const MeasuredBank bank = measureBank();
    QStringList faults;
    for (const auto& [table, questions] : bank.tables) {
        double largest = -1e9;
        int at = 0;
        for (const Measured& m : questions) {
            const double lead = keyLeadInEm(m.widths, m.q.correct, bank.em);
            if (farWider(lead))
                faults << QStringLiteral("%1 %2 (key %3, %4 em)")
                              .arg(table)
                              .arg(m.q.recno)
                              .arg(m.q.correct)
                              .arg(lead, 0, 'f', 2);
            if (lead > largest) {
                largest = lead;
                at = m.q.recno;
            }
        }
        qInfo("%s: the key leads the widest other choice by at most %.2f em (question %d)", qPrintable(table), largest,
            at);
    }
    QVERIFY2(faults.isEmpty(),
        qPrintable(
            QStringLiteral("keys 3 em or more wider than every other choice:\n") + faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestBankView)
#include "tst_bankview.moc"
