/*
 * Checks the text helpers against fixed expectations: CStr turns numbers into short text, Format
 * applies a digit pattern, Val, CDbl and IsNumeric read text back, and Replace swaps the first
 * match. Rows that read a comma look up the system locale's decimal point and expect different
 * results under a decimal comma. The round trip at the end ties CStr to CDbl, so that whatever one
 * writes the other reads back in either locale.
 */
#include "platform/Text.h"

#include <QLocale>
#include <QtTest>

using namespace platform;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void cstrDouble_data();
    void cstrDouble();
    void cstrFloatAndIntegers();
    void format_data();
    void format();
    void val_data();
    void val();
    void cdblAndIsNumeric();
    void replaceFirstOnly();
};

void TestText::cstrDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Doubles print with at most seven significant digits and no trailing zeros:
    // 34.699999999999996 gives 34.7, 1234567.8 gives 1234568 and 2/3 gives 0.6666667, while very
    // small values switch to exponent form, as 1.2345e-05 shows.
    QTest::newRow("binary noise dropped") << 34.699999999999996 << "34.7";
    // 0.95f widened to double times 100 is about 94.99999881, which rounds to 95 at seven digits.
    QTest::newRow("float 0.95 widened times 100") << double(0.95f) * 100 << "95";
    // Negative zero prints without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small value") << 0.000012345 << "1.2345e-05";
    QTest::newRow("seven digits kept") << 1234567.8 << "1234568";
    QTest::newRow("half value") << 422.5 << "422.5";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("whole double") << 95.0 << "95";
    QTest::newRow("long fraction cut") << 2.0 / 3.0 << "0.6666667";
}

void TestText::cstrDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CStr(value), text);
}

void TestText::cstrFloatAndIntegers()
{
    // A float also prints with seven significant digits: 1.3333334f gives 1.333333, and 0.95f
    // gives 0.95 rather than the digits of its widened value.
    QCOMPARE(CStr(1.3333334f), QStringLiteral("1.333333"));
    QCOMPARE(CStr(0.95f), QStringLiteral("0.95"));
    QCOMPARE(CStr(422.5f), QStringLiteral("422.5"));
    QCOMPARE(CStr(42), QStringLiteral("42"));
    // Integers print in full, including a 64-bit value beyond the 32-bit range.
    QCOMPARE(CStr(qint64(12345678901LL)), QStringLiteral("12345678901"));
    QCOMPARE(CStr(-7), QStringLiteral("-7"));
}

void TestText::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // A # digit is optional: a zero integer part is dropped (.95), trailing zeros vanish (0.90
    // gives .9) and 2.0 gives 2 with no point; a 0 in the pattern forces a digit, so 0.5 under
    // 0.00 gives 0.50.
    QTest::newRow("no leading zero") << 0.95 << "#.##"
                                     << ".95";
    QTest::newRow("one decimal") << 0.8 << "#.#"
                                 << ".8";
    QTest::newRow("rounded to two") << 0.956 << "#.##"
                                    << ".96";
    QTest::newRow("trailing zero dropped") << 0.90 << "#.##"
                                           << ".9";
    QTest::newRow("whole value") << 2.0 << "#.#"
                                 << "2";
    // Values round to the pattern's decimals with halves going away from zero: 1.25 gives 1.3,
    // 12.5 under # gives 13, and -3.6 under -# gives -4.
    QTest::newRow("with integer part") << 1.25 << "#.#"
                                       << "1.3";
    QTest::newRow("nearest whole") << 667.45 << "-#"
                                   << "667";
    QTest::newRow("negative whole") << -3.6 << "-#"
                                    << "-4";
    QTest::newRow("plain hash") << 12.5 << "#"
                                << "13";
    QTest::newRow("zero pattern digits") << 0.5 << "0.00"
                                         << "0.50";
}

void TestText::format()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(Format(value, pattern), text);
}

void TestText::val_data()
{
    const bool comma = QLocale::system().decimalPoint() == QLatin1String(",");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "3.5" << 3.5;
    // Val reads the leading number and ignores what follows, and text with no number at all yields
    // 0.
    QTest::newRow("number then letters") << "3.5abc" << 3.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("negative fraction") << "-0.5" << -0.5;
    QTest::newRow("leading blanks") << "  12" << 12.0;
    QTest::newRow("exponent") << "1.2345e-05" << 0.000012345;
    QTest::newRow("leading point") << ".95" << 0.95;
    // A grouping separator is never a decimal point; the locale's decimal comma is.
    QTest::newRow("comma") << "3,500" << (comma ? 3.5 : 3.0);
}

void TestText::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Val(text), value);
}

void TestText::cdblAndIsNumeric()
{
    const bool comma = QLocale::system().decimalPoint() == QLatin1String(",");
    // The decimal-comma run really runs under a decimal comma.
    QCOMPARE(comma, qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("de_")));
    bool ok = false;
    QCOMPARE(CDbl(QStringLiteral(" 12.25 "), &ok), 12.25);
    QVERIFY(ok);
    // Under a point locale, 1,5 is not a number at all: CDbl gives 0 and clears ok, unlike Val,
    // which reads 3,500 as 3.
    QCOMPARE(CDbl(QStringLiteral("1,5"), &ok), comma ? 1.5 : 0.0);
    QCOMPARE(ok, comma);
    QVERIFY(!IsNumeric(QStringLiteral("12a")));
    QVERIFY(!IsNumeric(QString()));
    QVERIFY(IsNumeric(QStringLiteral("-4")));
    QVERIFY(IsNumeric(QStringLiteral("1e3")));
    // Numbers written by CStr read back as themselves in every locale.
    for (double x : {34.7, -0.0001234, 1234568.0, 0.6666667})
        QCOMPARE(CDbl(CStr(x)), x);
}

void TestText::replaceFirstOnly()
{
    // Only the first <<X>> is replaced, and a search text that does not occur returns the input
    // unchanged.
    QCOMPARE(Replace(QStringLiteral("<<X>> and <<X>>"), QStringLiteral("<<X>>"), QStringLiteral("5")),
        QStringLiteral("5 and <<X>>"));
    QCOMPARE(Replace(QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("y")), QStringLiteral("abc"));
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
