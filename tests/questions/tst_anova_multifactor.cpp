// The multifactor ANOVA question under scripted draws: the design and its data
// list, the question ladder, the factor choice, and the error degrees of
// freedom of both models, on data whose analysis is known by hand.

#include "ScriptedCheck.h"
#include "numeric/Utility.h"
#include "questions/ANOVA_Multifactor.h"
#include "questions/DataList.h"

#include <QtTest>

using namespace platform::testing;

class TestAnovaMultifactor : public QObject {
    Q_OBJECT
private slots:
    void design_data();
    void design();
    void answers_data();
    void answers();
};

namespace {

// A uniform draw of 1 to 999.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// Draws u0 (0.1), then the number of factors, then the flag: 500 with interactions and 499
// without, one each side of the point where the question switches to ignoring only interactions of
// more than 2 factors.
Script frame(int k, bool interactions)
{
    return {u(100, "u0"), inRange(4, 7, k, "k"), u(interactions ? 500 : 499, "flag")};
}
// An active factor takes two draws, its switch and its effect size; an inactive one only its
// switch.
Script active() { return {u(1, "active"), u(1, "effect size")}; }
Script inactive() { return {u(500, "inactive")}; }
Script allActive(int k)
{
    Script s;
    for (int j = 0; j < k; ++j)
        s += active();
    return s;
}

// With u0 = 0.1 an active factor adds 10 * 2 * level, an inactive one
// 0.02 * 2 * level, cut away; every noise draw of 0.1 adds 1 and the constant
// 5. The first factor's noise is 0.2 in the second replicate, so the two
// replicates differ by exactly 1 and nothing else is error: SSE = N / 4, the
// sum of squares of an active factor 100 N, of an inactive one 0.
Script noise(int k)
{
    // Two replicates of the 2^k runs: k = 4 gives N = 32.
    const int N = 2 << k;
    Script s;
    // Runs outer, factors inner: k draws per run, k × N in all, and only the first factor's draws
    // in the second half are 200.
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= k; ++j)
            s << u(j == 1 && i > N / 2 ? 200 : 100, "e");
    return s;
}

// The row names read the draws as a thousandth of k, and place the kind and factor draws on both
// sides of where the question kind or factor changes.
Script ask(qint64 kind, qint64 factor) { return {u(kind, "kind"), u(factor, "factor")}; }

const QString kNoInteractions
    = QStringLiteral("Given the data below, using ANOVA and ignoring all interactions, what is the value of ");
const QString kTwoFactor = QStringLiteral("Given the data below, using ANOVA and ignoring all interactions involving "
                                          "more than 2 factors, what is the value of ");

// Fields of a data-table text, "!"-ended.
QString fields(const QStringList& values) { return values.join(QLatin1Char('!')) + QLatin1Char('!'); }
// repeat concatenates the block `times` times; run gives `times` copies of one value.
QStringList repeat(const QStringList& block, int times)
{
    QStringList r;
    for (int i = 0; i < times; ++i)
        r += block;
    return r;
}
QStringList run(const QString& v, int times) { return repeat({v}, times); }

} // namespace

void TestAnovaMultifactor::design_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("interactions");
    QTest::addColumn<QString>("head");
    for (int k = 4; k <= 7; ++k) {
        // The header: column count, factor names, "Result", then N once per column; k = 4 gives
        // "5!Factor A!…!Factor D!Result!32!32!32!32!32!".
        QStringList head{QString::number(k + 1)};
        for (int j = 0; j < k; ++j)
            head << QStringLiteral("Factor ") + QChar(char16_t('A' + j));
        head << QStringLiteral("Result");
        head += run(QString::number(2 << k), k + 1);
        for (bool yes : {false, true})
            QTest::addRow("k=%d %s", k, yes ? "with interactions" : "without") << k << yes << fields(head);
    }
}

void TestAnovaMultifactor::design()
{
    QFETCH(int, k);
    QFETCH(bool, interactions);
    QFETCH(QString, head);

    const Script script = frame(k, interactions) + allActive(k) + noise(k) + ask(1, 1);
    harness::setStaleFields();
    // Called directly instead of through checkScripted, since this test compares the decoded data
    // list and Utility::FF with computed values instead of one fixed text.
    QVERIFY(harness::runScripted(script, ANOVA::anova_questions));
    const CurrentQuestion& q = questions::current();
    QCOMPARE(q.q_type, QStringLiteral("ANOVA"));
    QCOMPARE(q.Subcat, QStringLiteral("Multifactor ANOVA"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.AnswCorr1, harness::staleFields().AnswCorr1);
    // Only the header is compared as text; the columns are checked after decoding.
    QVERIFY(q.File1.startsWith(head));

    const int N = 2 << k;
    // P is the number of factor pairs: 6 for k = 4.
    const int P = k * (k - 1) / 2;
    const DataList::Table table = DataList::decode(q.File1);
    QCOMPARE(table.size(), k + 1);
    if (k == 4) {
        // For k = 4 factor A is eight 1s then eight 2s, factor D alternates 1 and 2, both twice
        // over for the two replicates.
        QCOMPARE(fields(table[0].values), fields(repeat(run(QStringLiteral("1"), 8) + run(QStringLiteral("2"), 8), 2)));
        QCOMPARE(fields(table[3].values), fields(repeat({QStringLiteral("1"), QStringLiteral("2")}, 16)));
    }
    // Design table: rows 0..k+1+P, runs 1..N; row 0 the results.
    QCOMPARE(int(Utility::FF.size()), k + 2 + P);
    QCOMPARE(int(Utility::FF[0].size()), N + 1);
    for (int j = 0; j < k; ++j) {
        QCOMPARE(table[j].values.size(), N);
        QCOMPARE(table[j].values.count(QStringLiteral("1")), N / 2);
        // Factor j is the (k - j)-th binary digit of the run counted from 0;
        // the second replicate repeats the first.
        for (int i = 0; i < N; ++i) {
            // For k = 4, run i = 20: 20 mod 16 = 4, binary 0100, so factor A (shift 3) is at level
            // 1 and factor B (shift 2) at level 2.
            const int level = (((i % (N / 2)) >> (k - 1 - j)) & 1) + 1;
            QCOMPARE(table[j].values[i], QString::number(level));
            QCOMPARE(Utility::FF[j + 1][i + 1], level);
        }
    }
    for (int i = 0; i < N; ++i) {
        // The second replicate is 1 higher; each factor adds 26 at level 1 and 46 at level 2, the
        // same values the data lambda writes as 26 + 20 × (level − 1).
        int expected = (i >= N / 2) ? 1 : 0;
        for (int j = 0; j < k; ++j)
            expected += table[j].values[i] == QLatin1String("1") ? 26 : 46;
        QCOMPARE(table[k].values[i], QString::number(expected));
        QCOMPARE(Utility::FF[0][i + 1], expected);
        QVERIFY(expected >= 5 * k);
    }
}

void TestAnovaMultifactor::answers_data()
{
    harness::addScriptedColumns();
    // The File1 expected when every factor is active, built by the same rule the design test
    // checks.
    const auto data = [](int k) {
        QStringList t{QString::number(k + 1)};
        const int N = 2 << k;
        for (int j = 0; j < k; ++j)
            t << QStringLiteral("Factor ") + QChar(char16_t('A' + j));
        t << QStringLiteral("Result");
        t += run(QString::number(N), k + 1);
        QList<QStringList> columns(k + 1);
        for (int i = 0; i < N; ++i) {
            int y = i >= N / 2 ? 1 : 0;
            for (int j = 0; j < k; ++j) {
                const int level = (((i % (N / 2)) >> (k - 1 - j)) & 1) + 1;
                columns[j] << QString::number(level);
                y += 26 + 20 * (level - 1);
            }
            columns[k] << QString::number(y);
        }
        for (const QStringList& c : columns)
            t += c;
        return fields(t);
    };
    const QString four = data(4);

    // SS for an active factor is 100 N: 3200 for k = 4. With one degree of freedom its mean square
    // is the same, and F = 3200 / (8 / 27) = 10800.
    QTest::newRow("u=0.001 sum of squares, v=0.001 factor A")
        << (frame(4, false) + allActive(4) + noise(4) + ask(1, 1))
        << kNoInteractions + QStringLiteral("the sum of squares for factor A?") << four << QStringLiteral("3200");
    QTest::newRow("u=0.299 sum of squares, v=0.25 asks B")
        << (frame(4, false) + allActive(4) + noise(4) + ask(299, 250))
        << kNoInteractions + QStringLiteral("the sum of squares for factor B?") << four << QStringLiteral("3200");
    QTest::newRow("u=0.3 mean square, v=0.249 asks A")
        << (frame(4, false) + allActive(4) + noise(4) + ask(300, 249))
        << kNoInteractions + QStringLiteral("the mean square for factor A?") << four << QStringLiteral("3200");
    QTest::newRow("u=0.599 mean square, v=0.999 asks D")
        << (frame(4, true) + allActive(4) + noise(4) + ask(599, 999))
        << kTwoFactor + QStringLiteral("the mean square for factor D?") << four << QStringLiteral("3200");
    QTest::newRow("u=0.6 F statistic") << (frame(4, false) + allActive(4) + noise(4) + ask(600, 750))
                                       << kNoInteractions + QStringLiteral("the computed F statistic for factor D?")
                                       << four << QStringLiteral("10800");
    // k = 5 doubles N to 64, so the sum of squares is 6400.
    QTest::newRow("k=5, v=0.6 asks C") << (frame(5, false) + allActive(5) + noise(5) + ask(1, 600))
                                       << kNoInteractions + QStringLiteral("the sum of squares for factor C?")
                                       << data(5) << QStringLiteral("6400");
    QTest::newRow("k=5, v=0.601 asks D") << (frame(5, false) + allActive(5) + noise(5) + ask(1, 601))
                                         << kNoInteractions + QStringLiteral("the sum of squares for factor D?")
                                         << data(5) << QStringLiteral("6400");

    // Inactive factors draw no effect size and add a constant: no sum of
    // squares, F of 0.
    const Script halfActive = frame(4, false) + active() + active() + inactive() + inactive() + noise(4);
    // Factors C and D are inactive: each adds 6 to every result whatever its level, so the results
    // vary only with A, B and the replicate.
    QStringList mixed{QStringLiteral("5"), QStringLiteral("Factor A"), QStringLiteral("Factor B"),
        QStringLiteral("Factor C"), QStringLiteral("Factor D"), QStringLiteral("Result")};
    mixed += run(QStringLiteral("32"), 5);
    {
        QList<QStringList> columns(5);
        for (int i = 0; i < 32; ++i) {
            int y = i >= 16 ? 1 : 0;
            for (int j = 0; j < 4; ++j) {
                const int level = (((i % 16) >> (3 - j)) & 1) + 1;
                columns[j] << QString::number(level);
                y += j < 2 ? 26 + 20 * (level - 1) : 6;
            }
            columns[4] << QString::number(y);
        }
        for (const QStringList& c : columns)
            mixed += c;
    }
    QTest::newRow("inactive factor C: sum of squares 0")
        << (halfActive + ask(1, 500)) << kNoInteractions + QStringLiteral("the sum of squares for factor C?")
        << fields(mixed) << QStringLiteral("0");
    QTest::newRow("inactive factor D: F 0")
        << (halfActive + ask(999, 999)) << kNoInteractions + QStringLiteral("the computed F statistic for factor D?")
        << fields(mixed) << QStringLiteral("0");
    // The inactive factors add only constants and leave SSE at N / 4, so B's F equals the
    // all-active 10800.
    QTest::newRow("active factor B beside inactive ones: F")
        << (halfActive + ask(999, 251)) << kNoInteractions + QStringLiteral("the computed F statistic for factor B?")
        << fields(mixed) << QStringLiteral("10800");

    // F = 100 N / (N / 4 / df_E) = 400 df_E: the error degrees of freedom of
    // both models for every k.
    const int dfE[4][2] = {{27, 21}, {58, 48}, {121, 106}, {248, 227}};
    // df_E is N − 1 − k without interactions and P less with them: k = 4 gives 27 and 21, so F =
    // 400 × 27 = 10800 and 400 × 21 = 8400.
    for (int k = 4; k <= 7; ++k)
        for (int yes = 0; yes <= 1; ++yes)
            QTest::addRow(
                "F with k=%d %s: df_E %d", k, yes ? "and interactions" : "without interactions", dfE[k - 4][yes])
                << (frame(k, yes) + allActive(k) + noise(k) + ask(999, 1))
                << (yes ? kTwoFactor : kNoInteractions) + QStringLiteral("the computed F statistic for factor A?")
                << data(k) << QString::number(400 * dfE[k - 4][yes]);
}

void TestAnovaMultifactor::answers()
{
    // File2 is left at its default, "none".
    harness::checkScripted(ANOVA::anova_questions, QStringLiteral("ANOVA"), QStringLiteral("Multifactor ANOVA"));
}

// No GUI application is needed, the generator touching only data.
QTEST_GUILESS_MAIN(TestAnovaMultifactor)
#include "tst_anova_multifactor.moc"
