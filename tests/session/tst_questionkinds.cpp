// The question kinds: what the exam window shows for each question type. The
// window's tests show the rows and record their answers.

#include "session/QuestionKinds.h"

#include <QtTest>

using QuestionKinds::CheckBoxColumns;
using QuestionKinds::DataLists;
using QuestionKinds::Experiment;
using QuestionKinds::Kind;

// These registrations let the three enums serve as data columns in display_data and be read back
// with QFETCH.
Q_DECLARE_METATYPE(QuestionKinds::CheckBoxColumns)
Q_DECLARE_METATYPE(QuestionKinds::DataLists)
Q_DECLARE_METATYPE(QuestionKinds::Experiment)

namespace {

// The label captions as shown; an empty text for a hidden label.
QStringList captionsOf(const Kind& k)
{
    // Each of the four fixed caption slots holds a C string, or null for a hidden label. A null
    // becomes an empty text so that rows can compare against kNoLabels.
    QStringList shown;
    for (const char* c : k.captions)
        shown << (c ? QString::fromLatin1(c) : QString());
    return shown;
}

// Four empty captions describe a kind that shows no label.
const QStringList kNoLabels{"", "", "", ""};

} // namespace

class TestQuestionKinds : public QObject {
    Q_OBJECT
private slots:
    void display_data();
    void display();
    void oneWayOfAnswering();
};

// Each row names a type and everything kindOf must return for it. The lookup ignores letter case
// but not blanks. Types the table does not name fall to one answer field with both data lists.
void TestQuestionKinds::display_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("answerFields");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<Experiment>("experiment");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<DataLists>("lists");
    QTest::addColumn<bool>("bankLabel");
    QTest::addColumn<CheckBoxColumns>("checkBoxColumns");

    // The two experiment types answer through an experiment list, so they show no answer fields.
    QTest::newRow("DOE1: the screening sheet and its boxes")
        << "DOE1" << 0 << kNoLabels << Experiment::lboxDOE1 << false << DataLists::None << false
        << CheckBoxColumns::lboxDOE1;
    QTest::newRow("DOE2: the two-factor sheet") << "DOE2" << 0 << kNoLabels << Experiment::lboxOutPut << false
                                                << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("Robust: T and P") << "Robust" << 2 << QStringList{"T = ", "P = ", "", ""} << Experiment::None
                                     << false << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("Tolerance: the response")
        << "Tolerance" << 1 << QStringList{"Response = ", "", "", ""} << Experiment::None << false << DataLists::None
        << false << CheckBoxColumns::None;
    QTest::newRow("COMRNvar: one box, no label") << "COMRNvar" << 1 << kNoLabels << Experiment::None << false
                                                 << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("Lean: four boxes and the map")
        << "Lean" << 4 << QStringList{"Takt time", "Value add", "Inventory turns", "RTY"} << Experiment::None << true
        << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("LDPMO: four boxes and File1")
        << "LDPMO" << 4 << QStringList{"A = ", "B = ", "C = ", "D = "} << Experiment::None << false << DataLists::lbFile
        << false << CheckBoxColumns::None;
    QTest::newRow("BS: the bank label") << "BS" << 1 << kNoLabels << Experiment::None << false
                                        << DataLists::lbFileAndlbFile2 << true << CheckBoxColumns::None;
    QTest::newRow("Regression: boxes for the factor columns")
        << "Regression" << 1 << kNoLabels << Experiment::None << false << DataLists::lbFileAndlbFile2 << false
        << CheckBoxColumns::lbFile;
    QTest::newRow("Finance: any other type") << "Finance" << 1 << kNoLabels << Experiment::None << false
                                             << DataLists::lbFileAndlbFile2 << false << CheckBoxColumns::None;
    // This type gets the fallback's layout, but with the bank label shown as for BS.
    QTest::newRow("an SME bank table: as BS") << "VisualManagement" << 1 << kNoLabels << Experiment::None << false
                                              << DataLists::lbFileAndlbFile2 << true << CheckBoxColumns::None;
    QTest::newRow("the bank table Lean: its own type")
        << "Lean" << 4 << QStringList{"Takt time", "Value add", "Inventory turns", "RTY"} << Experiment::None << true
        << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("no type at all") << "" << 1 << kNoLabels << Experiment::None << false << DataLists::lbFileAndlbFile2
                                    << false << CheckBoxColumns::None;
    // The trailing blank is not trimmed, so "Lean " is an unknown type.
    QTest::newRow("a type with a blank: not Lean") << "Lean " << 1 << kNoLabels << Experiment::None << false
                                                   << DataLists::lbFileAndlbFile2 << false << CheckBoxColumns::None;
    QTest::newRow("any case: lean") << "lean" << 4 << QStringList{"Takt time", "Value add", "Inventory turns", "RTY"}
                                    << Experiment::None << true << DataLists::None << false << CheckBoxColumns::None;
    QTest::newRow("any case: doe2") << "doe2" << 0 << kNoLabels << Experiment::lboxOutPut << false << DataLists::None
                                    << false << CheckBoxColumns::None;
    QTest::newRow("any case: bs") << "bs" << 1 << kNoLabels << Experiment::None << false << DataLists::lbFileAndlbFile2
                                  << true << CheckBoxColumns::None;
}

void TestQuestionKinds::display()
{
    QFETCH(QString, type);
    QFETCH(int, answerFields);
    QFETCH(QStringList, captions);
    QFETCH(Experiment, experiment);
    QFETCH(bool, picture);
    QFETCH(DataLists, lists);
    QFETCH(bool, bankLabel);
    QFETCH(CheckBoxColumns, checkBoxColumns);

    // kindOf returns a reference into the table, so this compares the stored row directly.
    const Kind& k = QuestionKinds::kindOf(type);
    QCOMPARE(k.answerFields, answerFields);
    QCOMPARE(captionsOf(k), captions);
    QCOMPARE(k.experiment, experiment);
    QCOMPARE(k.picture, picture);
    QCOMPARE(k.lists, lists);
    QCOMPARE(k.bankLabel, bankLabel);
    QCOMPARE(k.checkBoxColumns, checkBoxColumns);
}

// Walks every row of the table and checks its internal rules. The rules are that each type is
// named in one row, that only the last row is unnamed, that each row has one way of answering and
// that no caption stands beside a hidden field.
void TestQuestionKinds::oneWayOfAnswering()
{
    const auto all = QuestionKinds::all();
    QVERIFY(!all.empty());
    QStringList types;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Kind& k = all[i];
        QStringList names;
        // Unused type slots are null and are skipped.
        for (const char* type : k.types)
            if (type)
                names << QString::fromLatin1(type);
        // The unnamed row is labelled for the failure messages only.
        const QString name = names.isEmpty() ? QStringLiteral("(any other)") : names.join(QLatin1Char('/'));
        // Only the last row stands for the types the table does not name.
        QVERIFY2(names.isEmpty() == (i + 1 == all.size()), qPrintable(name));
        for (const QString& n : names) {
            // Uniqueness is checked ignoring case because kindOf ignores case; a duplicate name
            // would make the lookup ambiguous.
            QVERIFY2(!types.contains(n, Qt::CaseInsensitive), qPrintable(n));
            // Comparing addresses proves that the lookup returns this very row of the table.
            QCOMPARE(&QuestionKinds::kindOf(n), &k);
            // Shown with the letter label exactly where recorded as a letter.
            QCOMPARE(QuestionKinds::isMultipleChoice(n), k.bankLabel);
        }
        types << names;
        // Either the answer group or the experiment group answers.
        QVERIFY2((k.answerFields > 0) != (k.experiment != Experiment::None), qPrintable(name));
        QVERIFY2(k.answerFields >= 0 && k.answerFields <= 4, qPrintable(name));
        // A caption only beside a field on show.
        for (int f = 0; f < 4; ++f)
            QVERIFY2(!k.captions[std::size_t(f)] || f < k.answerFields, qPrintable(name));
        // A text that no row names must give the unnamed last row.
        if (names.isEmpty())
            QCOMPARE(&QuestionKinds::kindOf(QStringLiteral("(any other)")), &k);
    }
}

QTEST_MAIN(TestQuestionKinds)
#include "tst_questionkinds.moc"
