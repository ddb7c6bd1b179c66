// Control-chart limits on small worked data sets, and scripted control-chart
// questions: the subgroup-size and variant thresholds, the data table's
// layout and the limit each question asks for.

#include "ScriptedCheck.h"
#include "questions/SPC.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;

using Rows = QList<QList<double>>;

// Data-driven tests of the control-chart routines, the factor table and scripted questions; SPC
// state is shared and reset before each row.
class TestSpc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void limits_data();
    void limits();
    void factorTable_data();
    void factorTable();
    void questions_data();
    void questions();
};

namespace {

// Sentinel preset into every output limit, so a row can show that a rejected size wrote nothing,
// or that the individual-value routine leaves RU alone.
constexpr double kUnchanged = 777.0;

// Subgroups runs compute_Xbar(n, k); Individuals runs compute_Xbarn1(k) on column 0.
enum Routine { Subgroups, Individuals };

// The expected question texts must match exactly, including the two spaces before "Please".
const QString kRange = QStringLiteral("Given the data below, what is the upper control limit for the Range control "
                                      "chart?  Please enter your answer with at least 4 significant digits.");
const QString kXbarLower
    = QStringLiteral("Given the data below and using the average range, what is the lower control limit for the X-bar "
                     "control chart?  Please enter your answer with at least 4 significant digits.");
const QString kXbarUpper
    = QStringLiteral("Given the data below and using the average range, what is the upper control limit for the X-bar "
                     "control chart?  Please enter your answer with at least 4 significant digits.");
const QString kS = QStringLiteral("Given the data below, what is the upper control limit for the S control chart?  "
                                  "Please enter your answer with at least 4 significant digits.");
const QString kIndividualX
    = QStringLiteral("Given the data below and using the moving range, what is the upper control limit for the "
                     "Individual X control chart?  Please enter your answer with at least 4 significant digits.");
const QString kMovingRange
    = QStringLiteral("Given the data below, what is the upper control limit for the Moving Range control chart?  "
                     "Please enter your answer with at least 4 significant digits.");

// A draw of k from 1 to 999; the row names write it as k / 1000, so u(249) is "u 0.249".
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// The draws up to the data: subgroup size (none more for individual values),
// count, mean 100.0 and standard deviation 2.0.
Script head(qint64 v, qint64 n, qint64 k)
{
    // The size draw comes first. Per the rows below, 299 gives individual values and 300 gives
    // subgroups, and only subgroups take a further draw for n.
    Script s{u(v, "size")};
    if (n > 1)
        s << inRange(2, 5, n, "n");
    // Mean drawn as 1000 and spread as 20, which the heading comment reads as 100.0 and 2.0.
    s << inRange(30, 50, k, "k") << inRange(500, 2000, 1000, "mean") << inRange(20, 120, 20, "sd");
    return s;
}

// Deviate j of every subgroup is j (values 100, 102, ...), or for individual
// values 0 and 1 in turn (100, 102, 100, ...).
Script deviates(qint64 n, qint64 k)
{
    Script s;
    for (qint64 i = 0; i < k; ++i)
        for (qint64 j = 0; j < n; ++j)
            s << gaussian(n == 1 ? double(i % 2) : double(j));
    return s;
}

// The data table those deviates give.
QString table(qint64 n, qint64 k)
{
    // The table text is the column count, one heading per column, each column's length, then every
    // value column by column, each followed by '!'.
    QString t = QString::number(n) + QLatin1Char('!');
    for (qint64 j = 1; j <= n; ++j)
        t += QStringLiteral("Observation %1!").arg(j);
    for (qint64 j = 0; j < n; ++j)
        t += QString::number(k) + QLatin1Char('!');
    for (qint64 j = 0; j < n; ++j)
        for (qint64 i = 0; i < k; ++i)
            t += QString::number(n == 1 ? 100 + 2 * (i % 2) : 100 + 2 * j) + QLatin1Char('!');
    return t;
}

} // namespace

// Resets the shared SPC state so that no row sees another row's table or limits.
void TestSpc::init() { SPC::reset(); }

void TestSpc::limits_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("XL2");
    QTest::addColumn<double>("XU2");
    QTest::addColumn<double>("SU");
    QTest::addColumn<double>("RU");

    // Means 12 and 12 give X-double-bar 12, and ranges 4 and 3 give R-bar 3.5. The X-bar limits
    // are 12 ± 1.023 * 3.5 = 8.4195 and 15.5805, and RU is 2.574 * 3.5 = 9.009. The spreads 2 and
    // sqrt 3 average 1.866, so SU is 2.568 * 1.866.
    QTest::newRow("subgroups of 3") << int(Subgroups) << 3 << 2 << Rows{{10, 12, 14}, {11, 11, 14}} << true << 8.4195
                                    << 15.5805 << 4.791953 << 9.009;
    // Means 2 and 4 and ranges 2 and 4 give 3 ± 1.88 * 3 = -2.64 and 8.64, and RU = 3.267 * 3 =
    // 9.801.
    QTest::newRow("subgroups of 2") << int(Subgroups) << 2 << 2 << Rows{{1, 3}, {2, 6}} << true << -2.64 << 8.64
                                    << 6.930354 << 9.801;
    QTest::newRow("a subgroup of equal values")
        << int(Subgroups) << 3 << 2 << Rows{{5, 5, 5}, {4, 6, 8}} << true << 3.454 << 7.546 << 2.568 << 5.148;
    // With all factors zero every limit collapses: both X-bar limits equal the grand mean (6 + 5)
    // / 2 = 5.5, and SU and RU become 0.
    QTest::newRow("subgroup size 11 has no factors")
        << int(Subgroups) << 11 << 2 << Rows{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 35}}
        << true << 5.5 << 5.5 << 0.0 << 0.0;
    // Only the first k rows and n columns are read; the 99s must not change the limits of the 2 by
    // 2 case above.
    QTest::newRow("first rows and columns of a larger table")
        << int(Subgroups) << 2 << 2 << Rows{{1, 3, 99}, {2, 6, 99}, {99, 99, 99}} << true << -2.64 << 8.64 << 6.930354
        << 9.801;
    // The running extremes start from the subgroup's own values.
    QTest::newRow("negative values") << int(Subgroups) << 2 << 2 << Rows{{-5, -3}, {-4, -1}} << true << -7.95 << 1.45
                                     << 5.775294 << 8.1675;
    QTest::newRow("values beyond 999999") << int(Subgroups) << 2 << 2 << Rows{{2e6, 2e6 + 4}, {2e6 + 1, 2e6 + 3}}
                                          << true << 2e6 - 3.64 << 2e6 + 7.64 << 6.930354 << 9.801;
    // Mean 12 and moving ranges 2, 1, 4 give MR-bar 7/3. The limits are 12 ± 2.65957 * 7/3, and SU
    // holds 3.267 * 7/3 = 7.623.
    QTest::newRow("individual values 10 12 11 15") << int(Individuals) << 1 << 4 << Rows{{10}, {12}, {11}, {15}} << true
                                                   << 5.794337 << 18.205663 << 7.623 << kUnchanged;
    // Mean 2 and MR-bar 1.5 give 2 ± 3.98936, and SU is 3.267 * 1.5 = 4.9005.
    QTest::newRow("individual values 1 3 2")
        << int(Individuals) << 1 << 3 << Rows{{1}, {3}, {2}} << true << -1.989355 << 5.989355 << 4.9005 << kUnchanged;
    QTest::newRow("individual values read from column 0")
        << int(Individuals) << 1 << 3 << Rows{{1, 50}, {3, -50}, {2, 0}} << true << -1.989355 << 5.989355 << 4.9005
        << kUnchanged;

    // Sizes the table cannot serve write nothing.
    const Rows twoByThree{{1, 2, 3}, {4, 5, 6}};
    QTest::newRow("more subgroups than rows")
        << int(Subgroups) << 3 << 3 << twoByThree << false << kUnchanged << kUnchanged << kUnchanged << kUnchanged;
    QTest::newRow("larger subgroups than columns")
        << int(Subgroups) << 4 << 2 << twoByThree << false << kUnchanged << kUnchanged << kUnchanged << kUnchanged;
    QTest::newRow("no subgroups") << int(Subgroups) << 3 << 0 << twoByThree << false << kUnchanged << kUnchanged
                                  << kUnchanged << kUnchanged;
    QTest::newRow("subgroup size 0") << int(Subgroups) << 0 << 2 << twoByThree << false << kUnchanged << kUnchanged
                                     << kUnchanged << kUnchanged;
    QTest::newRow("one individual value has no moving range")
        << int(Individuals) << 1 << 1 << twoByThree << false << kUnchanged << kUnchanged << kUnchanged << kUnchanged;
    QTest::newRow("more individual values than rows")
        << int(Individuals) << 1 << 3 << twoByThree << false << kUnchanged << kUnchanged << kUnchanged << kUnchanged;
    QTest::newRow("empty table") << int(Individuals) << 1 << 2 << Rows{} << false << kUnchanged << kUnchanged
                                 << kUnchanged << kUnchanged;
}

void TestSpc::limits()
{
    QFETCH(int, routine);
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(Rows, rows);
    QFETCH(bool, ok);
    QFETCH(double, XL2);
    QFETCH(double, XU2);
    QFETCH(double, SU);
    QFETCH(double, RU);

    // The table takes its column count from the first row, and an empty list gives a 0 by 0 table.
    SPC::data.redim(qint32(rows.size()), rows.isEmpty() ? 0 : qint32(rows[0].size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j)
            SPC::data(i, j) = rows[i][j];
    SPC::XL2 = SPC::XU2 = SPC::SU = SPC::RU = kUnchanged;

    // The routine's return value must say whether it could serve the requested size.
    QCOMPARE(routine == Subgroups ? SPC::compute_Xbar(n, k) : SPC::compute_Xbarn1(k), ok);
    auto near = [](double actual, double expected) { return std::fabs(actual - expected) < 1e-6; };
    QVERIFY2(near(SPC::XL2, XL2), qPrintable(QString::number(SPC::XL2, 'g', 12)));
    QVERIFY2(near(SPC::XU2, XU2), qPrintable(QString::number(SPC::XU2, 'g', 12)));
    QVERIFY2(near(SPC::SU, SU), qPrintable(QString::number(SPC::SU, 'g', 12)));
    QVERIFY2(near(SPC::RU, RU), qPrintable(QString::number(SPC::RU, 'g', 12)));
}

void TestSpc::factorTable_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("A2");
    QTest::addColumn<double>("D4");
    QTest::addColumn<double>("B4");
    // Only sizes 2 to 10 have factors; any size outside that range reads as all zeros.
    QTest::newRow("1") << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("2") << 2 << 1.88 << 3.267 << 3.267;
    QTest::newRow("3") << 3 << 1.023 << 2.574 << 2.568;
    QTest::newRow("4") << 4 << 0.729 << 2.282 << 2.266;
    QTest::newRow("5") << 5 << 0.577 << 2.115 << 2.089;
    QTest::newRow("6") << 6 << 0.483 << 2.004 << 1.97;
    QTest::newRow("7") << 7 << 0.419 << 1.924 << 1.882;
    QTest::newRow("8") << 8 << 0.373 << 1.864 << 1.815;
    QTest::newRow("9") << 9 << 0.337 << 1.816 << 1.761;
    QTest::newRow("10") << 10 << 0.308 << 1.777 << 1.716;
    QTest::newRow("11") << 11 << 0.0 << 0.0 << 0.0;
    QTest::newRow("-3") << -3 << 0.0 << 0.0 << 0.0;
}

void TestSpc::factorTable()
{
    QFETCH(int, n);
    QFETCH(double, A2);
    QFETCH(double, D4);
    QFETCH(double, B4);
    const SPC::Factors f = SPC::factors(n);
    QCOMPARE(f.A2, A2);
    QCOMPARE(f.D4, D4);
    QCOMPARE(f.B4, B4);
}

void TestSpc::questions_data()
{
    harness::addScriptedColumns();

    // Subgroups of two: 100 and 102 each, R-bar 2, X-double-bar 101, S-bar sqrt 2.
    const Script pairs = head(300, 2, 30) + deviates(2, 30);
    // Each subgroup is 100, 102, so R-bar is 2 and the Range limit is 3.267 * 2 = 6.534. Variants
    // split at 0.25, 0.5 and 0.75 into Range, X-bar lower, X-bar upper and S.
    QTest::newRow("size draw 0.3 gives subgroups; u 0.249 Range")
        << (pairs + Script{u(249, "variant")}) << kRange << table(2, 30) << "6.534";
    // 101 - 1.88 * 2 = 97.24, identical at both edges of the band.
    QTest::newRow("u 0.25 X-bar lower") << (pairs + Script{u(250, "variant")}) << kXbarLower << table(2, 30) << "97.24";
    QTest::newRow("u 0.499 X-bar lower") << (pairs + Script{u(499, "variant")}) << kXbarLower << table(2, 30)
                                         << "97.24";
    QTest::newRow("u 0.5 X-bar upper") << (pairs + Script{u(500, "variant")}) << kXbarUpper << table(2, 30) << "104.76";
    QTest::newRow("u 0.749 X-bar upper") << (pairs + Script{u(749, "variant")}) << kXbarUpper << table(2, 30)
                                         << "104.76";
    // Each subgroup spread is sqrt 2, so the limit is 3.267 * 1.41421 = 4.620236.
    QTest::newRow("u 0.75 S") << (pairs + Script{u(750, "variant")}) << kS << table(2, 30) << "4.620236";
    QTest::newRow("u 0.999 S, 50 subgroups")
        << (head(999, 2, 50) + deviates(2, 50) + Script{u(999, "variant")}) << kS << table(2, 50) << "4.620236";
    // Values 100 to 106 give range 6, and 2.282 * 6 = 13.692.
    QTest::newRow("subgroups of 4, Range")
        << (head(500, 4, 31) + deviates(4, 31) + Script{u(1, "variant")}) << kRange << table(4, 31) << "13.692";
    // Values 100 to 108 give spread sqrt(40 / 4), and 2.089 * 3.1623 = 6.605998.
    QTest::newRow("subgroups of 5, S") << (head(500, 5, 40) + deviates(5, 40) + Script{u(800, "variant")}) << kS
                                       << table(5, 40) << "6.605998";

    // Individual values 100, 102, 100, ...: mean 101, MR-bar 2.
    const Script singles = head(299, 1, 30) + deviates(1, 30);
    // Mean 101 and MR-bar 2 give 101 + 2.65957 * 2 = 106.3191. Every variant below 0.75 asks for
    // Individual X.
    QTest::newRow("size draw 0.299 gives individual values; u 0.001 Individual X")
        << (singles + Script{u(1, "variant")}) << kIndividualX << table(1, 30) << "106.3191";
    QTest::newRow("individual u 0.249 never Range")
        << (singles + Script{u(249, "variant")}) << kIndividualX << table(1, 30) << "106.3191";
    QTest::newRow("individual u 0.5") << (singles + Script{u(500, "variant")}) << kIndividualX << table(1, 30)
                                      << "106.3191";
    QTest::newRow("individual u 0.749") << (singles + Script{u(749, "variant")}) << kIndividualX << table(1, 30)
                                        << "106.3191";
    // At 0.75 and above, individual values ask for the Moving Range limit, 3.267 * 2 = 6.534.
    QTest::newRow("individual u 0.75 Moving Range")
        << (singles + Script{u(750, "variant")}) << kMovingRange << table(1, 30) << "6.534";
    QTest::newRow("individual u 0.999, 50 values")
        << (head(1, 1, 50) + deviates(1, 50) + Script{u(999, "variant")}) << kMovingRange << table(1, 50) << "6.534";

    // n = 3, k = 30: value j of subgroup i is 100 + 20 j + i, so each shown row
    // is one subgroup and each column one position within it. R-bar 40,
    // X-double-bar 134.5.
    Script layout = head(700, 3, 30);
    QString file1 = QStringLiteral("3!Observation 1!Observation 2!Observation 3!30!30!30!");
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 3; ++j)
            layout << gaussian(10.0 * j + 0.5 * i);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 30; ++i)
            file1 += QString::number(100 + 20 * j + i) + QLatin1Char('!');
    QTest::newRow("n 3, k 30 table layout") << (layout + Script{u(250, "variant")}) << kXbarLower << file1 << "93.58";
}

void TestSpc::questions()
{
    // Each scripted row is replayed through SPCquestions and must carry the SPC / SPC_questions
    // tags.
    harness::checkScripted(SPC::SPCquestions, QStringLiteral("SPC"), QStringLiteral("SPC_questions"));
}

QTEST_GUILESS_MAIN(TestSpc)
#include "tst_spc.moc"
