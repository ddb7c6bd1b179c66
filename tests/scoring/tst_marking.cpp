// The marking rules of both parts as tables of cases: the mark of one row
// from its answer cells and its stored correct values. Run under an English
// and a decimal-comma locale: answers marked "local" are typed with the
// locale's decimal separator.

#include "app/App.h"
#include "scoring/Marking.h"

#include <QLocale>
#include <QtTest>

using Marking::AnswerRow;
using Marking::RowValues;

namespace {

// Decimal separator of the system locale, which the comma run sets through LC_ALL.
QString localSeparator() { return QLocale::system().decimalPoint(); }
bool commaLocale() { return localSeparator() == QLatin1String(","); }

// Answer cells from a list; with local, every '.' typed as the locale's
// decimal separator.
AnswerRow cellsOf(const QStringList& cells, bool local)
{
    // At most eight cells are copied. Unset cells keep their default, which the written-back lists
    // show as empty strings.
    AnswerRow row;
    for (int i = 0; i < cells.size() && i < 8; ++i) {
        QString c = cells[i];
        // Under the comma locale "12.5" becomes "12,5". Under English the text is unchanged.
        if (local)
            c.replace(QLatin1Char('.'), localSeparator());
        row[std::size_t(i)] = c;
    }
    return row;
}

// Builds the stored values of one row. At most four entries go to answCorr, and fctr and fctr2
// default to empty.
RowValues valuesOf(const QString& type, const QString& subcat, const QString& correct, const QStringList& corr,
    const QString& fctr = {}, const QString& fctr2 = {})
{
    RowValues v;
    v.questionType = type;
    v.subcat = subcat;
    v.correctAnswer = correct;
    for (int i = 0; i < corr.size() && i < 4; ++i)
        v.answCorr[std::size_t(i)] = corr[i];
    v.fctr = fctr;
    v.fctr2 = fctr2;
    return v;
}

// Lists all eight cells, so the written-back row is compared whole, empty ones included.
QStringList cellList(const AnswerRow& row)
{
    QStringList out;
    for (const QString& c : row)
        out << c;
    return out;
}

} // namespace

// Each table pairs stored row values and typed cells with the mark expected from
// Marking::markPartOne or Marking::markPartTwo. The locale-dependent slots read the run's locale
// through commaLocale.
class TestMarking : public QObject {
    Q_OBJECT
private slots:
    void runsUnderTheLocaleAsked();
    void answerStrip_data();
    void answerStrip();
    void alphabetize_data();
    void alphabetize();
    void partOne_data();
    void partOne();
    void partTwo_data();
    void partTwo();
    void cleanedCellsAreWrittenBack_data();
    void cleanedCellsAreWrittenBack();
    void separatorsOfTheLocale_data();
    void separatorsOfTheLocale();
};

// The second run must really read numbers with a decimal comma.
void TestMarking::runsUnderTheLocaleAsked()
{
    // In the English run both sides are false. An LC_ALL starting de_ that did not give a decimal
    // comma would fail here, rather than silently run every row under the wrong separator.
    QCOMPARE(commaLocale(), qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("de_")));
}

// The rows show that AnswerStrip keeps only ASCII digits, commas, points and hyphens, in their
// order. Signs, letters, blanks, percent signs and digits of other scripts are dropped.
void TestMarking::answerStrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank inside a number") << "12 345"
                                           << "12345";
    QTest::newRow("percent sign") << "5%"
                                  << "5";
    // Dropping the e leaves 1.5-3, which the first part's table shows is not read as 0.0015.
    QTest::newRow("exponent loses its e") << "1.5e-3"
                                          << "1.5-3";
    // U+2212 is not an ASCII hyphen, so the sign is lost and the value reads as positive.
    QTest::newRow("typographic minus dropped") << QStringLiteral("\u22125") << "5";
    QTest::newRow("plus sign dropped") << "+3"
                                       << "3";
    QTest::newRow("commas, points and hyphens kept in order") << "a,b.c-9 x"
                                                              << ",.-9";
    QTest::newRow("digits of other scripts dropped") << QStringLiteral("\u0661\u0662 \uff15") << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
}

void TestMarking::answerStrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(App.AnswerStrip(typed), kept);
}

// Sorting by character code puts '@' (64) before 'A' (65), and capitals (65 to 90) before small
// letters (97 to 122).
void TestMarking::alphabetize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sorted");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters") << "CAB"
                             << "ABC";
    QTest::newRow("by character code: capitals first") << "bBaA"
                                                       << "ABab";
    QTest::newRow("the @ sorts before letters") << "C@A"
                                                << "@AC";
}

void TestMarking::alphabetize()
{
    QFETCH(QString, text);
    QFETCH(QString, sorted);
    QCOMPARE(App.alphabetize(text), sorted);
}

// ---- Part 1 ----------------------------------------------------------------------

void TestMarking::partOne_data()
{
    // Columns: question type, subcat, CorrectAnswer, the four box values, up to eight typed cells,
    // whether points become the locale separator, and the expected mark.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("corr"); // AnswCorr1 to AnswCorr4
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("mark");

    // Rows with one answer box pass no box values.
    const QStringList none;
    const QStringList boxes{"0.95", "250", "0.5", "12"};
    // A row named "... off" sits exactly on a bound (its difference is the
    // bound's own double), where only a strict comparison marks it wrong.
    // clang-format off
    // Empty answers.
    QTest::newRow("never answered")                       << "Normal" << "" << "12.5" << none << QStringList{""} << true << 0;
    // An empty cell earns nothing even where 0 would be right, unlike a cell of blanks.
    QTest::newRow("never answered, correct 0")            << "Normal" << "" << "0" << none << QStringList{""} << true << 0;
    // Blanks strip to nothing and are then read as 0, which is within 0.001 of 0.0005.
    QTest::newRow("blanks only count as 0: right near 0") << "Normal" << "" << "0.0005" << none << QStringList{"   "} << true << 1;
    QTest::newRow("blanks only count as 0: wrong at 0.5") << "Normal" << "" << "0.5" << none << QStringList{"   "} << true << 0;
    QTest::newRow("letters only count as 0")              << "SPC" << "" << "3.2" << none << QStringList{"n/a"} << true << 0;

    // Four boxes: magnitudes within 1/100 or 0.01; every box counts.
    QTest::newRow("four boxes right")                     << "LDPMO" << "" << "" << boxes << QStringList{"0.95", "252", "0.509", "12.1"} << true << 4;
    QTest::newRow("four boxes, box A empty, B-D right")   << "LDPMO" << "" << "" << boxes << QStringList{"", "250", "0.5", "12"} << true << 3;
    // 253 is 3 off 250, past both 2.5 and 0.01, so with box C empty only boxes A and D count.
    QTest::newRow("four boxes, box C empty")              << "LDPMO" << "" << "" << boxes << QStringList{"0.95", "253", "", "12"} << true << 2;
    QTest::newRow("four boxes, all empty")                << "LDPMO" << "" << "" << boxes << QStringList{"", "", "", ""} << true << 0;
    // Four-box rows compare absolute values, so negated answers still earn all four.
    QTest::newRow("four boxes compare magnitudes")        << "LDPMO" << "" << "" << boxes << QStringList{"-0.95", "-250", "0.5", "-12"} << true << 4;
    // A lower-case type still picks the four-box rule. The cell "x" strips to empty and earns
    // nothing, while "0.9x" strips to 0.9.
    QTest::newRow("four boxes cleaned one by one")        << "ldpmo" << "" << "" << QStringList{"0.25", "1", "1", "0.9"} << QStringList{"0.25 ", "x", "", "0.9x"} << true << 2;
    // Against 250 the bound is 2.5: 252 and 247.6 are inside, while 253 and 247 are outside.
    QTest::newRow("four boxes: 253 against 250 is wrong") << "LDPMO" << "" << "" << QStringList{"250", "250", "250", "250"} << QStringList{"252", "253", "247.6", "247"} << true << 2;
    // 0.01 against 0.02 is exactly 0.01 off, and 101 against 100 is exactly 1 % off, so both miss
    // and only boxes C and D count.
    QTest::newRow("four boxes: 0.01 and 1 % off")         << "LDPMO" << "" << "" << QStringList{"0.02", "100", "0.5", "12"} << QStringList{"0.01", "101", "0.5", "12"} << true << 2;
    QTest::newRow("four boxes: letters in a box")         << "LDPMO" << "" << "" << boxes << QStringList{"abc", "250", "0.5", "12"} << true << 3;

    // Multi-select answers.
    QTest::newRow("no box ticked, correct @ alone")       << "Regression" << "CheckBox" << "@" << none << QStringList{"@"} << true << 1;
    QTest::newRow("no box ticked, correct @AC")           << "Regression" << "CheckBox" << "@AC" << none << QStringList{"@"} << true << 0;
    QTest::newRow("@CA matches @AC")                      << "Regression" << "CheckBox" << "@AC" << none << QStringList{"@CA"} << true << 1;
    // This subcat takes the multi-select rule too.
    QTest::newRow("@ca matches @AC")                      << "Regression" << "Multiple_Regression_Co_Linear" << "@AC" << none << QStringList{"@ca"} << true << 1;
    QTest::newRow("@AB against @AC")                      << "Regression" << "CheckBox" << "@AC" << none << QStringList{"@AB"} << true << 0;
    QTest::newRow("one letter too many")                  << "Regression" << "CheckBox" << "@AC" << none << QStringList{"@ACD"} << true << 0;
    // Without the @, the same letters do not match.
    QTest::newRow("letters without the @")                << "Regression" << "CheckBox" << "@AC" << none << QStringList{"AC"} << true << 0;
    // An "@" typed where the answer is a letter or a number earns nothing by itself.
    QTest::newRow("@ typed in a multiple-choice row")     << "BS" << "" << "B" << none << QStringList{"@"} << true << 0;
    QTest::newRow("@ typed in an SME row")                << "Maintenance" << "" << "C" << none << QStringList{"@"} << true << 0;
    QTest::newRow("@ typed in a numeric row")             << "Normal" << "" << "12.5" << none << QStringList{"@"} << true << 0;
    // Stripping drops the @, leaving 12.5.
    QTest::newRow("@ before a right number")              << "Normal" << "" << "12.5" << none << QStringList{"@12.5"} << true << 1;

    // Letter answers.
    QTest::newRow("BS: b for B")                          << "BS" << "" << "B" << none << QStringList{"b"} << true << 1;
    QTest::newRow("BS: c for B")                          << "BS" << "" << "B" << none << QStringList{"c"} << true << 0;
    // A trailing blank is not trimmed in letter rows, so "B " misses.
    QTest::newRow("VisualManagement: B and a blank")      << "VisualManagement" << "" << "B" << none << QStringList{"B "} << true << 0;
    QTest::newRow("VisualManagement: b for B")            << "VisualManagement" << "" << "B" << none << QStringList{"b"} << true << 1;
    QTest::newRow("Maintenance: C for C")                 << "Maintenance" << "" << "C" << none << QStringList{"C"} << true << 1;
    QTest::newRow("Maintenance: C for D")                 << "Maintenance" << "" << "D" << none << QStringList{"C"} << true << 0;
    QTest::newRow("type compared without case")          << "wfmea" << "" << "A" << none << QStringList{"a"} << true << 1;
    // Five more types are each checked with a lower-case e for E.
    for (const char* t : {"LeanSPS", "DefinedWork", "ProblemSolving", "Resetting", "VSM"})
        QTest::newRow(qPrintable(QStringLiteral("%1: letter rule").arg(QLatin1String(t)))) << t << "" << "E" << none << QStringList{"e"} << true << 1;

    // Ratio of two variances: the value or its reciprocal.
    QTest::newRow("ratio 2.5 answered 2.5")               << "Hypothesis Testing" << "ht_2variances" << "2.5" << none << QStringList{"2.5"} << true << 1;
    QTest::newRow("ratio 2.5 answered 0.4")               << "Hypothesis Testing" << "ht_2variances" << "2.5" << none << QStringList{"0.4"} << true << 1;
    // 2.52 is within 1 % of 2.5 yet marked wrong, and 0 for 0.005 is marked right: the rows hold
    // ratios to 0.01 whatever their size.
    QTest::newRow("ratio 2.5 answered 2.52")              << "Hypothesis Testing" << "ht_2variances" << "2.5" << none << QStringList{"2.52"} << true << 0;
    QTest::newRow("ratio 2.5 answered 0")                 << "Hypothesis Testing" << "ht_2variances" << "2.5" << none << QStringList{"0"} << true << 0;
    QTest::newRow("ratio 0.005 answered 0")               << "Hypothesis Testing" << "ht_2variances" << "0.005" << none << QStringList{"0"} << true << 1;
    QTest::newRow("ratio 0.02 answered 0.01: 0.01 off")   << "Hypothesis Testing" << "ht_2variances" << "0.02" << none << QStringList{"0.01"} << true << 0;
    // 1 / 100 = 0.01, exactly 0.01 from 0.02.
    QTest::newRow("ratio 0.02 answered 100: 1/a 0.01 off") << "Hypothesis Testing" << "ht_2variances" << "0.02" << none << QStringList{"100"} << true << 0;
    // The subcat alone is not enough: the type must be a hypothesis test.
    QTest::newRow("ratio rule only for hypothesis tests") << "LeanMetrics" << "ht_2variances" << "2.5" << none << QStringList{"0.4"} << true << 0;
    QTest::newRow("ratio rule without case")              << "hypothesis testing" << "HT_2VARIANCES" << "2.5" << none << QStringList{"0.4"} << true << 1;

    // Below 0.01: within 0.001.
    QTest::newRow("0.005 answered 0.0055")                << "Continuous" << "" << "0.005" << none << QStringList{"0.0055"} << true << 1;
    QTest::newRow("0.005 answered 0.007")                 << "Continuous" << "" << "0.005" << none << QStringList{"0.007"} << true << 0;
    // 0.0099 answered 0.0195 is 0.0096 off and wrong, while 0.01 answered 0.0195 is 0.0095 off and
    // right: the stored value picks the bound.
    QTest::newRow("0.0099 answered 0.0195")               << "Continuous" << "" << "0.0099" << none << QStringList{"0.0195"} << true << 0;
    QTest::newRow("0.002 answered 0.001: 0.001 off")      << "Continuous" << "" << "0.002" << none << QStringList{"0.001"} << true << 0;
    // 0.00099 off, just inside the 0.001 bound.
    QTest::newRow("0.002 answered 0.00101")               << "Continuous" << "" << "0.002" << none << QStringList{"0.00101"} << true << 1;
    // From 0.01: within 1 % or 0.01.
    QTest::newRow("0.01 answered 0.0195")                 << "Continuous" << "" << "0.01" << none << QStringList{"0.0195"} << true << 1;
    QTest::newRow("0.01 answered 0: 0.01 off")            << "Continuous" << "" << "0.01" << none << QStringList{"0"} << true << 0;
    // 1 % of 100 is exactly 1, so 101 sits on the bound and misses, while 100.99 is inside.
    QTest::newRow("100 answered 101: 1 % off")            << "ANOVA" << "" << "100" << none << QStringList{"101"} << true << 0;
    QTest::newRow("100 answered 100.99")                  << "ANOVA" << "" << "100" << none << QStringList{"100.99"} << true << 1;
    QTest::newRow("250 answered 252")                     << "ANOVA" << "" << "250" << none << QStringList{"252"} << true << 1;
    QTest::newRow("250 answered 253")                     << "ANOVA" << "" << "250" << none << QStringList{"253"} << true << 0;
    // The larger of the two bounds applies: 1 % of 0.5 is only 0.005, but 0.009 off is within
    // 0.01.
    QTest::newRow("0.5 answered 0.509")                   << "BasicStat" << "" << "0.5" << none << QStringList{"0.509"} << true << 1;
    QTest::newRow("0.5 answered 0.52")                    << "BasicStat" << "" << "0.5" << none << QStringList{"0.52"} << true << 0;
    // Single boxes compare signed values, unlike the four-box rows.
    QTest::newRow("250 answered -250: signs count")       << "ANOVA" << "" << "250" << none << QStringList{"-250"} << true << 0;
    // In the first part COMRNvar takes the general rule, so 1.5 off 100 misses. The second part's
    // table gives it a wider bound.
    QTest::newRow("COMRNvar takes the same rule")         << "COMRNvar" << "" << "100" << none << QStringList{"101.5"} << true << 0;
    // Negative correct values take the rule of their size.
    QTest::newRow("-250 answered -252")                   << "Regression" << "" << "-250" << none << QStringList{"-252"} << true << 1;
    QTest::newRow("-250 answered 252")                    << "Regression" << "" << "-250" << none << QStringList{"252"} << true << 0;
    QTest::newRow("-0.5 answered -0.509")                 << "Regression" << "" << "-0.5" << none << QStringList{"-0.509"} << true << 1;
    QTest::newRow("-0.005 answered -0.0055")              << "Regression" << "" << "-0.005" << none << QStringList{"-0.0055"} << true << 1;
    QTest::newRow("-0.005 answered 0.005")                << "Regression" << "" << "-0.005" << none << QStringList{"0.005"} << true << 0;
    // Stored correct answers in exponent form.
    QTest::newRow("6.851039e-05 answered 0.0000685")      << "Continuous" << "" << "6.851039e-05" << none << QStringList{"0.0000685"} << true << 1;
    QTest::newRow("6.851039e-05 answered 0.0012")         << "Continuous" << "" << "6.851039e-05" << none << QStringList{"0.0012"} << true << 0;
    // 1 % of 12345680 is 123456.8, and 12345000 is only 680 off.
    QTest::newRow("1.234568e+07 answered 12345000")       << "Inventory" << "" << "1.234568e+07" << none << QStringList{"12345000"} << true << 1;
    QTest::newRow("1.234568e+07 answered 1.2")            << "Inventory" << "" << "1.234568e+07" << none << QStringList{"1.2"} << true << 0;
    // Cleaning.
    QTest::newRow("12 345 read as 12345")                 << "Discrete" << "" << "12345" << none << QStringList{"12 345"} << true << 1;
    QTest::newRow("5% read as 5")                         << "YellowDPO" << "" << "5" << none << QStringList{"5%"} << true << 1;
    // Stripping turns 1.5e-3 into 1.5-3, which is not read as 0.0015.
    QTest::newRow("1.5e-3 is not 0.0015")                 << "Continuous" << "" << "0.0015" << none << QStringList{"1.5e-3"} << true << 0;
    // The typographic minus is dropped, so the answer reads as 5: right for 5, wrong for −5.
    QTest::newRow("typographic minus: -5 read as 5")      << "Regression" << "" << "5" << none << QStringList{QStringLiteral("\u22125")} << true << 1;
    QTest::newRow("typographic minus: wrong for -5")      << "Regression" << "" << "-5" << none << QStringList{QStringLiteral("\u22125")} << true << 0;
    QTest::newRow("surrounding blanks")                   << "Normal" << "" << "12.5" << none << QStringList{"  12.5  "} << true << 1;
    // Two points leave no number, so the answer earns nothing.
    QTest::newRow("two points are not a number")          << "Normal" << "" << "1.2" << none << QStringList{"1.2.3"} << true << 0;
    // With local false the point stays even in the comma run, and it is still read.
    QTest::newRow("point typed under any locale")         << "Normal" << "" << "0.5" << none << QStringList{"0.5"} << false << 1;
    // clang-format on
}

void TestMarking::partOne()
{
    QFETCH(QString, type);
    QFETCH(QString, subcat);
    QFETCH(QString, correct);
    QFETCH(QStringList, corr);
    QFETCH(QStringList, cells);
    QFETCH(bool, local);
    QFETCH(int, mark);
    // Cells get the locale separator first, then markPartOne's result is compared with the
    // expected mark.
    AnswerRow row = cellsOf(cells, local);
    QCOMPARE(Marking::markPartOne(row, valuesOf(type, subcat, correct, corr)), mark);
}

// ---- Part 2 ----------------------------------------------------------------------

void TestMarking::partTwo_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("corr");
    QTest::addColumn<QString>("fctr");
    QTest::addColumn<QString>("fctr2");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("mark");

    const QStringList none;
    const QStringList boxes{"0.95", "250", "0.5", "2"};
    // Tolerance rows take these as their two box values.
    const QStringList tol{"10", "0.5"};
    // Best levels of the two factors in DOE2 rows. In these rows fctr C picks the third cell and
    // fctr2 E the fifth.
    const QStringList best{"12", "-30"};
    // "... off" rows sit exactly on a bound, as in the first part's table.
    // clang-format off
    QTest::newRow("Finance 100: 100.75")                  << "Finance" << "100" << none << "" << "" << QStringList{"100.75"} << true << 1;
    QTest::newRow("Finance 100: 101")                     << "Finance" << "100" << none << "" << "" << QStringList{"101"} << true << 0;
    QTest::newRow("Finance 100: -100.75")                 << "Finance" << "100" << none << "" << "" << QStringList{"-100.75"} << true << 1;
    // For 2 the bound is 0.05, larger than 1 % = 0.02. So 0.03125 off is inside and 0.0625 off is
    // outside.
    QTest::newRow("Finance 2: 2.03125 within 0.05")       << "Finance" << "2" << none << "" << "" << QStringList{"2.03125"} << true << 1;
    QTest::newRow("Finance 2: 2.0625")                    << "Finance" << "2" << none << "" << "" << QStringList{"2.0625"} << true << 0;
    // 0.05 off 0.1 sits exactly on the bound.
    QTest::newRow("Finance 0.1: 0.05 is 0.05 off")        << "Finance" << "0.1" << none << "" << "" << QStringList{"0.05"} << true << 0;
    QTest::newRow("Finance: empty")                       << "Finance" << "0" << none << "" << "" << QStringList{""} << true << 0;
    QTest::newRow("Finance: n/a")                         << "Finance" << "0.01" << none << "" << "" << QStringList{"n/a"} << true << 0;
    // Stripping drops the blank and the percent sign.
    QTest::newRow("Finance: 12 % read as 12")             << "Finance" << "12" << none << "" << "" << QStringList{"12 %"} << true << 1;
    // A lower-case type still picks Finance. The blanks go, and 12300000 is 45680 off, within 1 %
    // of 12345680.
    QTest::newRow("Finance: exponent correct value")      << "finance" << "1.234568e+07" << none << "" << "" << QStringList{"12 300 000"} << true << 1;
    // A right PM answer is worth 4. 37.6 is 0.1 off and right, while 38 is 0.5 off and wrong.
    QTest::newRow("PM right is 4")                        << "PM" << "37.5" << none << "" << "" << QStringList{"37.6"} << true << 4;
    QTest::newRow("PM wrong")                             << "PM" << "37.5" << none << "" << "" << QStringList{"38"} << true << 0;
    QTest::newRow("PM empty")                             << "PM" << "0" << none << "" << "" << QStringList{""} << true << 0;
    // COMRNvar in the second part allows 10 either way: 9.5 off is inside, and 10 off is on the
    // bound.
    QTest::newRow("COMRNvar 100: 109.5")                  << "COMRNvar" << "100" << none << "" << "" << QStringList{"109.5"} << true << 1;
    QTest::newRow("COMRNvar 100: 110")                    << "COMRNvar" << "100" << none << "" << "" << QStringList{"110"} << true << 0;
    QTest::newRow("COMRNvar 100: 90.5")                   << "COMRNvar" << "100" << none << "" << "" << QStringList{"90.5"} << true << 1;
    QTest::newRow("COMRNvar: empty")                      << "COMRNvar" << "0" << none << "" << "" << QStringList{""} << true << 0;
    // 2.1 is 0.1 off 2, past both 0.02 and 0.05, and the empty box earns nothing.
    QTest::newRow("LDPMO right, empty, right, wrong")     << "LDPMO" << "" << boxes << "" << "" << QStringList{"0.95", "", "0.5", "2.1"} << true << 2;
    // Lean boxes also compare magnitudes, so −0.5 is right. 2.04 is 0.04 off, within 0.05.
    QTest::newRow("Lean box A empty, others right")       << "Lean" << "" << boxes << "" << "" << QStringList{"", "252", "-0.5", "2.04"} << true << 3;
    QTest::newRow("Lean all empty")                       << "Lean" << "" << boxes << "" << "" << QStringList{"", "", "", ""} << true << 0;
    QTest::newRow("Lean 250: 253 is wrong")               << "Lean" << "" << boxes << "" << "" << QStringList{"0.95", "253", "0.5", "2"} << true << 3;
    // 0.05 against 0.1 and 101 against 100 each sit exactly on a bound.
    QTest::newRow("Lean: 0.05 and 1 % off")               << "Lean" << "" << QStringList{"0.1", "100", "0.5", "2"} << "" << "" << QStringList{"0.05", "101", "0.5", "2"} << true << 2;
    // 0.25 off 10 is inside, while 0.5 off is on the bound. The magnitude is compared.
    QTest::newRow("Tolerance 10 +-0.5: 10.25")            << "Tolerance" << "10" << tol << "" << "" << QStringList{"10.25"} << true << 1;
    QTest::newRow("Tolerance 10 +-0.5: 10.5")             << "Tolerance" << "10" << tol << "" << "" << QStringList{"10.5"} << true << 0;
    QTest::newRow("Tolerance 10 +-0.5: -10.25")           << "Tolerance" << "10" << tol << "" << "" << QStringList{"-10.25"} << true << 1;
    QTest::newRow("Tolerance: empty")                     << "Tolerance" << "0" << QStringList{"0", "0.5"} << "" << "" << QStringList{""} << true << 0;
    // Robust rows earn 1 only when both boxes are within 1 of their values. Empty boxes read as 0,
    // so 0.5 and −0.5 pass, while 1 fails on the bound.
    QTest::newRow("Robust both empty, correct within 1")  << "Robust" << "" << QStringList{"0.5", "-0.5"} << "" << "" << QStringList{"", ""} << true << 1;
    QTest::newRow("Robust both empty, correct 1 and 0")   << "Robust" << "" << QStringList{"1", "0"} << "" << "" << QStringList{"", ""} << true << 0;
    QTest::newRow("Robust both right")                    << "Robust" << "" << QStringList{"12.3", "-4.5"} << "" << "" << QStringList{"12.9", "-4.1"} << true << 1;
    // Signs count: 4.1 is 8.6 off −4.5.
    QTest::newRow("Robust: signs count")                  << "Robust" << "" << QStringList{"12.3", "-4.5"} << "" << "" << QStringList{"12.9", "4.1"} << true << 0;
    QTest::newRow("Robust: second box off by 1")          << "Robust" << "" << QStringList{"12.3", "-4.5"} << "" << "" << QStringList{"12.3", "-5.5"} << true << 0;
    // DOE1 marks only the eighth cell, by the multi-select rule. The other cells do not change the
    // mark.
    QTest::newRow("DOE1 @CA for @AC")                     << "DOE1" << "@AC" << none << "" << "" << QStringList{"1", "2", "3", "", "", "", "", "@CA"} << true << 1;
    QTest::newRow("DOE1 no box ticked")                   << "DOE1" << "@AC" << none << "" << "" << QStringList{"", "", "", "", "", "", "", "@"} << true << 0;
    // With only one cell given, the eighth is empty, so nothing is earned.
    QTest::newRow("DOE1 never answered")                  << "DOE1" << "@AC" << none << "" << "" << QStringList{""} << true << 0;
    QTest::newRow("DOE1 other factors")                   << "DOE1" << "@AC" << none << "" << "" << QStringList{"", "", "", "", "", "", "", "@AD"} << true << 0;
    // DOE2 earns 1 when the response in the eighth cell is within 500 of the stored value. 51600
    // is 400 off, so the zero levels do not matter.
    QTest::newRow("DOE2 response within 500")             << "DOE2" << "52000" << best << "C" << "E" << QStringList{"0", "0", "0", "0", "0", "0", "0", "51600"} << true << 1;
    // At 500 off the response alone misses, and the levels in the fctr and fctr2 cells decide:
    // 16.5 and −34.5 are each 4.5 from 12 and −30.
    QTest::newRow("DOE2 response 500 off, levels right")  << "DOE2" << "52000" << best << "C" << "E" << QStringList{"9", "9", "16.5", "9", "-34.5", "9", "9", "51500"} << true << 1;
    // 17 is 5 off 12, on the level bound, so the row earns nothing.
    QTest::newRow("DOE2 response 500 off, level 1 off")   << "DOE2" << "52000" << best << "C" << "E" << QStringList{"", "", "17", "", "-34.5", "", "", "51500"} << true << 0;
    QTest::newRow("DOE2 response 500 off, level 2 off")   << "DOE2" << "52000" << best << "C" << "E" << QStringList{"", "", "16.5", "", "-35", "", "", "51500"} << true << 0;
    // Factor letters are compared without case. A response of 0 is far off, so the exact levels
    // carry the mark.
    QTest::newRow("DOE2 response 0, levels right")        << "DOE2" << "52000" << best << "c" << "e" << QStringList{"40", "40", "12", "40", "-30", "40", "40", "0"} << true << 1;
    // With A and D named, the empty first and fourth cells read as 0, which is 12 and 30 off the
    // best levels.
    QTest::newRow("DOE2 levels of other factors")         << "DOE2" << "52000" << best << "A" << "D" << QStringList{"", "", "12", "", "-30", "", "", "0"} << true << 0;
    // An empty response earns nothing, even with right levels.
    QTest::newRow("DOE2 never answered")                  << "DOE2" << "52000" << best << "C" << "E" << QStringList{"", "", "12", "", "-30", "", "", ""} << true << 0;
    // Empty level cells read as 0. Here 4 and 4.9 off are inside 5, while the next row's 5 off is
    // on the bound.
    QTest::newRow("DOE2 levels empty, best near 0")       << "DOE2" << "52000" << QStringList{"4", "-4.9"} << "B" << "F" << QStringList{"", "", "", "", "", "", "", "0"} << true << 1;
    QTest::newRow("DOE2 levels empty, best level 5")      << "DOE2" << "52000" << QStringList{"5", "0"} << "B" << "F" << QStringList{"", "", "", "", "", "", "", "0"} << true << 0;
    // With fctr D and fctr2 A, the row expects both levels to be read as 0, within 3 of the best
    // levels, not as the 30 in the cells.
    QTest::newRow("DOE2 letter outside its group: 0")     << "DOE2" << "52000" << QStringList{"3", "3"} << "D" << "A" << QStringList{"30", "30", "30", "30", "30", "30", "30", "0"} << true << 1;
    // Types without a second-part rule earn 0 even when right.
    QTest::newRow("other types get no mark")              << "Normal" << "12" << none << "" << "" << QStringList{"12"} << true << 0;
    // clang-format on
}

void TestMarking::partTwo()
{
    QFETCH(QString, type);
    QFETCH(QString, correct);
    QFETCH(QStringList, corr);
    QFETCH(QString, fctr);
    QFETCH(QString, fctr2);
    QFETCH(QStringList, cells);
    QFETCH(bool, local);
    QFETCH(int, mark);
    AnswerRow row = cellsOf(cells, local);
    // Subcat is always empty here; the type and the fctr letters pick the rule.
    QCOMPARE(Marking::markPartTwo(row, valuesOf(type, QString(), correct, corr, fctr, fctr2)), mark);
}

// ---- what the rules leave in the answer array --------------------------------

void TestMarking::cleanedCellsAreWrittenBack_data()
{
    // Columns: which part marks the row, the type, CorrectAnswer, the typed cells, and the eight
    // cells expected after marking.
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("after");

    // clang-format off
    QTest::newRow("Part 1 one box")       << 1 << "Normal" << "5" << QStringList{" 5 % ", "x", "y"} << QStringList{"5", "x", "y", "", "", "", "", ""};
    // Letter and multi-select answers stay exactly as typed.
    QTest::newRow("Part 1 letter answer") << 1 << "BS" << "B" << QStringList{"b) blue"} << QStringList{"b) blue", "", "", "", "", "", "", ""};
    QTest::newRow("Part 1 multi-select")  << 1 << "Regression" << "@AC" << QStringList{"@C A"} << QStringList{"@C A", "", "", "", "", "", "", ""};
    // All four boxes are stripped, "x" to empty, while the fifth cell is kept.
    QTest::newRow("Part 1 four boxes")    << 1 << "LDPMO" << "" << QStringList{"0.25 ", "", "x", "0.9x", "keep"} << QStringList{"0.25", "", "", "0.9", "keep", "", "", ""};
    // Robust strips its two boxes only.
    QTest::newRow("Part 2 Robust")        << 2 << "Robust" << "" << QStringList{"T=1 ", "P: 2", "keep"} << QStringList{"1", "2", "keep", "", "", "", "", ""};
    // DOE1 leaves every cell as typed, even the blank before 1.
    QTest::newRow("Part 2 DOE1")          << 2 << "DOE1" << "@AC" << QStringList{" 1", "", "", "", "", "", "", "@C A"} << QStringList{" 1", "", "", "", "", "", "", "@C A"};
    // DOE2 strips only the response cell; the level cells keep their blanks.
    QTest::newRow("Part 2 DOE2")          << 2 << "DOE2" << "52000" << QStringList{" 1 ", "x", "", "", "", "", "", " 51 600 "} << QStringList{" 1 ", "x", "", "", "", "", "", "51600"};
    // Lean strips four boxes, and "e5" in the fifth cell stays.
    QTest::newRow("Part 2 Lean")          << 2 << "Lean" << "" << QStringList{"a1", "b2", "c3", "d4", "e5"} << QStringList{"1", "2", "3", "4", "e5", "", "", ""};
    // Finance strips its one box, dropping the dollar sign and the blank.
    QTest::newRow("Part 2 Finance")       << 2 << "Finance" << "12" << QStringList{"$12 ", "x"} << QStringList{"12", "x", "", "", "", "", "", ""};
    // clang-format on
}

void TestMarking::cleanedCellsAreWrittenBack()
{
    QFETCH(int, part);
    QFETCH(QString, type);
    QFETCH(QString, correct);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, after);
    // Points stay as typed, so the expected texts hold in both locale runs.
    AnswerRow row = cellsOf(cells, false);
    // One set of stored values serves every row. The mark is discarded, and only the row's cells
    // are compared.
    const RowValues v = valuesOf(
        type, QStringLiteral("CheckBox"), correct, {"1", "2", "3", "4"}, QStringLiteral("A"), QStringLiteral("D"));
    part == 1 ? Marking::markPartOne(row, v) : Marking::markPartTwo(row, v);
    QCOMPARE(cellList(row), after);
}

// A separator the locale does not use for decimals is never read as one.
void TestMarking::separatorsOfTheLocale_data()
{
    // Columns: type, CorrectAnswer, the typed answer, and the mark expected in the English run and
    // in the comma run.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("english");
    QTest::addColumn<int>("comma");

    // clang-format off
    QTest::newRow("0,5 for 0.5")          << "Normal" << "0.5" << "0,5" << 0 << 1;
    // A comma is never taken as a group separator: 1,5 is not 15 in either run.
    QTest::newRow("1,5 is never 15")      << "Normal" << "15" << "1,5" << 0 << 0;
    // Numbers written with group separators earn nothing in either run.
    QTest::newRow("1,234.5 for 1234.5")   << "Normal" << "1234.5" << "1,234.5" << 0 << 0;
    QTest::newRow("1.234,5 for 1234.5")   << "Normal" << "1234.5" << "1.234,5" << 0 << 0;
    // Finance also reads the decimal comma under the comma locale.
    QTest::newRow("Finance 1,5 for 1.5")  << "Finance" << "1.5" << "1,5" << 0 << 1;
    // A point is read in both runs, as in the first part's table.
    QTest::newRow("Finance 0.5 for 0.5")  << "Finance" << "0.5" << "0.5" << 1 << 1;
    // clang-format on
}

void TestMarking::separatorsOfTheLocale()
{
    QFETCH(QString, type);
    QFETCH(QString, correct);
    QFETCH(QString, typed);
    QFETCH(int, english);
    QFETCH(int, comma);
    AnswerRow row;
    row[0] = typed;
    const RowValues v = valuesOf(type, QString(), correct, {});
    // Finance rows go through the second part's rules, all others through the first.
    const int mark = type == QLatin1String("Finance") ? Marking::markPartTwo(row, v) : Marking::markPartOne(row, v);
    QCOMPARE(mark, commaLocale() ? comma : english);
}

QTEST_GUILESS_MAIN(TestMarking)
#include "tst_marking.moc"
