// The experiment simulator without widgets: the two-factor response at the
// settings typed, the texts of a run's response, the checks of the seven
// settings and the data sheets' row limit.

#include "session/ExperimentSimulator.h"

#include <QtTest>

#include <cmath>

using namespace ExperimentSimulator;

namespace {

// Builds the seven settings from a list of texts; QStringList::value gives an empty string past
// the list's end, so a shorter list leaves the later settings empty.
Settings settings(const QStringList& texts)
{
    Settings s;
    for (int k = 0; k < 7; ++k)
        s[std::size_t(k)] = texts.value(k);
    return s;
}

// The worked example's model; the active letters come from the row.
DOE::Doe2Model model(const QString& f1, const QString& f2)
{
    // Fills every coefficient, so the expected response below and the simulator read the same
    // numbers; only the two letters vary from row to row.
    DOE::Doe2Model m;
    m.f1 = f1;
    m.f2 = f2;
    m.Constant = 500;
    m.a = 100;
    m.b = 200;
    m.ab = 25;
    m.a2 = 15;
    m.b2 = 30;
    m.aOffset = 10;
    m.bOffset = -5;
    return m;
}

// The response recomputed here: shifted to the centre, turned by -45 degrees
// with pi taken as 3.14, then the quadratic surface.
double expectedResponse(const DOE::Doe2Model& m, double s1, double s2)
{
    // With 3.14 in place of pi the turn is slightly short of -45 degrees. This is the reason u2 is
    // not exactly zero when d1 equals d2.
    const double angle = -45.0 * 3.14 / 180.0;
    // Shifting by the offsets maps the point (aOffset, bOffset) to (0, 0), where every term but
    // Constant vanishes. For example, s1 = 12 and s2 = -3 give d1 = 2 and d2 = 2.
    const double d1 = s1 - m.aOffset;
    const double d2 = s2 - m.bOffset;
    // With d1 = d2 = 2 this turn gives u1 of about 2.828427 and u2 of about 0.00112618.
    const double u1 = d1 * std::cos(angle) - d2 * std::sin(angle);
    const double u2 = d1 * std::sin(angle) + d2 * std::cos(angle);
    // The two square terms are subtracted. Traced with the numbers above: 500 + 282.84 + 0.23 +
    // 0.08 - 120 comes to about 663.1475.
    return u1 * m.a + m.Constant + u2 * m.b + (u2 * u1) * m.ab - u1 * u1 * m.a2 - u2 * u2 * m.b2;
}

// The limit labels as texts. These are inclusive bounds of -50 and 50 for each of the seven
// fields.
const QStringList kLimitsLow{"-50", "-50", "-50", "-50", "-50", "-50", "-50"};
const QStringList kLimitsHigh{"50", "50", "50", "50", "50", "50", "50"};

} // namespace

// Registering Failure lets checks_data use it as a column type and lets checks read it with
// QFETCH.
Q_DECLARE_METATYPE(ExperimentSimulator::Failure)

class TestExperimentSimulator : public QObject {
    Q_OBJECT
private slots:
    void response_data();
    void response();
    void workedExample();

    void responseTexts_data();
    void responseTexts();

    void checks_data();
    void checks();
    void checksReadTheLimitLabels();

    void rowLimit_data();
    void rowLimit();
};

// Each row gives the two active letters, the seven typed texts and the pair (s1, s2) the response
// must read. A and D select the first and fourth fields, B and E the second and fifth, and C and F
// the third and sixth.
void TestExperimentSimulator::response_data()
{
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<double>("s1"); // the settings the response must use
    QTest::addColumn<double>("s2");

    QTest::newRow("worked example, A and D") << "A"
                                             << "D" << QStringList{"12", "x", "99", "-3", "", "", "50"} << 12.0 << -3.0;
    // Junk or out-of-range texts in the five inactive fields must not change the result.
    QTest::newRow("inactive settings changed")
        << "A"
        << "D" << QStringList{"12", "-50", "", "-3", "7", "y", "-1"} << 12.0 << -3.0;
    QTest::newRow("B and E") << "B"
                             << "E" << QStringList{"1", "12", "3", "4", "-3", "6", "7"} << 12.0 << -3.0;
    QTest::newRow("letters in lower case") << "b"
                                           << "e" << QStringList{"1", "20", "3", "4", "7", "6", "7"} << 20.0 << 7.0;
    QTest::newRow("C and F: third and sixth fields only")
        << "C"
        << "F" << QStringList{"40", "41", "-8", "42", "43", "2.5", "44"} << -8.0 << 2.5;
    // G, with an empty second letter, is expected to read the same fields as C and F.
    QTest::newRow("other letters read the third and sixth fields")
        << "G"
        << "" << QStringList{"40", "41", "-8", "42", "43", "2.5", "44"} << -8.0 << 2.5;
    // "abc" must act as 0. It must not fail or stop the calculation.
    QTest::newRow("a setting that is not a number counts as 0")
        << "A"
        << "D" << QStringList{"abc", "1", "1", "-3", "1", "1", "1"} << 0.0 << -3.0;
    QTest::newRow("blanks around a setting") << "A"
                                             << "D" << QStringList{" 12 ", "", "", "\t-3", "", "", ""} << 12.0 << -3.0;
    QTest::newRow("exponent notation") << "A"
                                       << "F" << QStringList{"1.5e1", "", "", "", "", "-2E0", ""} << 15.0 << -2.0;
}

// Recomputes the response at the expected settings and compares it with what the simulator got
// from the typed texts.
void TestExperimentSimulator::response()
{
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(QStringList, typed);
    QFETCH(double, s1);
    QFETCH(double, s2);
    const DOE::Doe2Model m = model(f1, f2);
    const double y = twoFactorResponse(m, settings(typed));
    const double want = expectedResponse(m, s1, s2);
    // The tolerance is relative, at 1e-12 of the expected value. Both numbers are printed to 17
    // significant digits so that a near miss shows in the failure message.
    QVERIFY2(std::fabs(y - want) <= 1e-12 * std::fabs(want),
        qPrintable(QStringLiteral("%1 vs %2").arg(y, 0, 'g', 17).arg(want, 0, 'g', 17)));
}

void TestExperimentSimulator::workedExample()
{
    const DOE::Doe2Model m = model(QStringLiteral("A"), QStringLiteral("D"));
    const double y = twoFactorResponse(m, settings({"12", "1", "2", "-3", "4", "5", "6"}));
    // This is the trace from expectedResponse: settings 12 and -3 are two steps from the centre on
    // each axis and give 663.1475389.
    QVERIFY2(std::fabs(y - 663.1475389) < 5e-8, qPrintable(QString::number(y, 'g', 17)));
    // The 3.14 in the turn leaves u2 at 0.00112618, not 0: the response is
    // not the surface at (2.828427, 0).
    QVERIFY(std::fabs(y - (500 + 100 * 2 * std::sqrt(2.0) - 15 * 8)) > 0.2);
    // At the centre the response is the constant, exactly.
    QCOMPARE(twoFactorResponse(m, settings({"10", "-50", "50", "-5", "x", "", "3"})), 500.0);
    // The model's letters are the generator's, whatever the window read.
    QCOMPARE(m.f1, QStringLiteral("A"));
}

// The two-factor text is the value rounded to a whole number, with halves rounded away from zero,
// no sign on a zero result and no digit grouping. The screening text has one decimal place, which
// is dropped when it would be zero.
void TestExperimentSimulator::responseTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("screening"); // else a two-factor run
    QTest::addColumn<QString>("text");

    QTest::newRow("two-factor: 667.45") << 667.45 << false << "667";
    QTest::newRow("two-factor: half away from zero") << 667.5 << false << "668";
    QTest::newRow("two-factor: negative half") << -3.5 << false << "-4";
    QTest::newRow("two-factor: below zero") << -12.6 << false << "-13";
    QTest::newRow("two-factor: near zero") << 0.4 << false << "0";
    QTest::newRow("two-factor: near zero, negative") << -0.4 << false << "0";
    QTest::newRow("two-factor: no grouping") << 1234567.4 << false << "1234567";
    QTest::newRow("screening: one decimal") << 123.456 << true << "123.5";
    QTest::newRow("screening: whole") << 38.0 << true << "38";
    // The value is made a float first, and the nearest float to 12.35 lies just above it, so it
    // rounds up.
    QTest::newRow("screening: the single-precision value rounds") << 12.35 << true << "12.4";
    QTest::newRow("screening: negative near zero") << -0.04 << true << "0";
    // -7.25 is exact in binary, so this row checks that a negative half rounds away from zero.
    QTest::newRow("screening: negative") << -7.25 << true << "-7.3";
}

void TestExperimentSimulator::responseTexts()
{
    QFETCH(double, value);
    QFETCH(bool, screening);
    QFETCH(QString, text);
    QCOMPARE(screening ? screeningResponseText(float(value)) : twoFactorResponseText(value), text);
}

// Each row gives the typed texts, the failure expected, the field it is reported for (-1 when
// none) and the message shown.
void TestExperimentSimulator::checks_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");

    const QStringList valid{"1", "-2", "3.5", "0", "49", "-49", "12"};
    // Copies the all-valid list and replaces one field, so each row tests a single bad text.
    auto with = [&](int k, const QString& text) {
        QStringList t = valid;
        t[k] = text;
        return t;
    };
    QTest::newRow("all valid") << valid << Failure::None << -1 << "";
    // The bounds are inclusive and compared as numbers, so "5e1", "+50" and "-50.00" all reach
    // them.
    QTest::newRow("the limits pass") << QStringList{"50", "-50", "50.0", "-50.00", "5e1", "-5E1", "+50"}
                                     << Failure::None << -1 << "";
    QTest::newRow("leading blank passes") << with(3, " 12") << Failure::None << -1 << "";
    QTest::newRow("C empty") << with(2, "") << Failure::NotNumeric << 2 << "The factor level is not numeric.";
    QTest::newRow("C blanks only") << with(2, "   ") << Failure::NotNumeric << 2 << "The factor level is not numeric.";
    QTest::newRow("letters") << with(6, "ten") << Failure::NotNumeric << 6 << "The factor level is not numeric.";
    // A number followed by other characters counts as not numeric; a partial read is not enough.
    QTest::newRow("a number and more") << with(1, "12abc") << Failure::NotNumeric << 1
                                       << "The factor level is not numeric.";
    QTest::newRow("above the upper limit")
        << with(4, "50.01") << Failure::AboveUpper << 4 << "The factor level is larger then the upper constraint.";
    QTest::newRow("below the lower limit")
        << with(0, "-50.01") << Failure::BelowLower << 0 << "The factor level is lower then the lower constraint.";
    // Field 0 is not numeric and field 1 is above the limit. Only the lower field is reported.
    QStringList two = with(0, "abc");
    two[1] = "99";
    QTest::newRow("only the first failure") << two << Failure::NotNumeric << 0 << "The factor level is not numeric.";
    // Field 1 fails a limit and field 5 is empty, and the limit is reported. The fields are
    // checked in order rather than by kind of failure.
    QStringList later = with(1, "-51");
    later[5] = "";
    QTest::newRow("a limit before an empty field")
        << later << Failure::BelowLower << 1 << "The factor level is lower then the lower constraint.";
}

void TestExperimentSimulator::checks()
{
    QFETCH(QStringList, typed);
    QFETCH(Failure, failure);
    QFETCH(int, field);
    QFETCH(QString, message);
    // The limits go in as texts, exactly like the typed settings.
    const Check c = checkSettings(settings(typed), settings(kLimitsLow), settings(kLimitsHigh));
    QCOMPARE(c.failure, failure);
    QCOMPARE(c.field, field);
    QCOMPARE(c.passed(), failure == Failure::None);
    // The message comes from the failure alone, and no failure gives an empty message.
    QCOMPARE(failureMessage(c.failure), message);
}

void TestExperimentSimulator::checksReadTheLimitLabels()
{
    // The limits are whatever the labels say, read every time.
    QStringList low = kLimitsLow, high = kLimitsHigh;
    // Raising one lower label and lowering one upper label must move the checks for those two
    // fields only.
    low[3] = "0";
    high[5] = "10";
    const Settings lower = settings(low), upper = settings(high);
    QCOMPARE(checkSettings(settings({"1", "1", "1", "-1", "1", "1", "1"}), lower, upper).field, 3);
    QCOMPARE(checkSettings(settings({"1", "1", "1", "0", "1", "11", "1"}), lower, upper).field, 5);
    // Values equal to the changed labels pass, and the unchanged fields still accept -50 and 50.
    QVERIFY(checkSettings(settings({"-50", "1", "1", "0", "1", "10", "50"}), lower, upper).passed());
}

void TestExperimentSimulator::rowLimit_data()
{
    // lastIndex is the index of the last filled row, with -1 for an empty sheet. The sheet is full
    // from index 32,001 on, which is 32,002 rows; index 32,000 still has room.
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<bool>("full");
    QTest::newRow("no row") << -1 << false;
    QTest::newRow("one row") << 0 << false;
    QTest::newRow("index 32,000") << 32000 << false;
    QTest::newRow("index 32,001: 32,002 rows") << 32001 << true;
}

void TestExperimentSimulator::rowLimit()
{
    QFETCH(int, lastIndex);
    QFETCH(bool, full);
    QCOMPARE(sheetFull(lastIndex), full);
    // The texts are compared word for word, including the double space between the sentences.
    QCOMPARE(sheetFullMessage(),
        QStringLiteral("You have reached the maximum number of rows in the data "
                       "spreadsheet.  Please clear the spreadsheet to continue."));
    QCOMPARE(clearQuestion(), QStringLiteral("Are you sure you want to clear all data in the spreadsheet?"));
}

QTEST_GUILESS_MAIN(TestExperimentSimulator)
#include "tst_experimentsimulator.moc"
