// Scripted draws of the one-way ANOVA question: the data table, the ten
// question endings at the edges of the variant ladder, the largest and
// smallest tables, and the data that would leave an answer undefined. Real
// draws then show that the table reads back into the values the answer was
// computed from.

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/ANOVA.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"

#include <QtTest>

#include <cmath>

using namespace platform::testing;

class TestAnovaOneWay : public QObject {
    Q_OBJECT
private slots:
    void oneWay_data();
    void oneWay();
    void tableReadsBackIntoTheAnswer();
};

namespace {

// Scripts the draw k out of 1 to 999; the row names below write k as k/1000.
Draw u(qint64 k, const char* name) { return inRange(1, 999, k, name); }

// The first draw is the number of levels, 3 to 7, taken from the list's length; each level's size
// follows, 3 to 23.
Script sizes(std::initializer_list<qint64> n)
{
    Script s{inRange(3, 7, qint64(n.size()), "k")};
    for (qint64 v : n)
        s << inRange(3, 23, v, "n");
    return s;
}

// In the rows below, a shift draw of 500 or more leaves its level unshifted and takes no size
// draw, while 499 and below shift the level and are followed by a size draw.
Script noShift(int levels)
{
    Script s;
    for (int i = 0; i < levels; ++i)
        s << u(500, "no shift");
    return s;
}

// One draw per observation, in level order. With no shift, a draw k shows as (200 + k) / 10, so
// 101 gives 30.1; a level's shift is added on top, giving 30.1 + 6 = 36.1 in level 1 below.
Script values(std::initializer_list<qint64> draws)
{
    Script s;
    for (qint64 k : draws)
        s << u(k, "value");
    return s;
}

// The last draw of every script picks the ending of the question.
Script variant(qint64 k) { return {u(k, "variant")}; }

// Must equal the generator's opening exactly, including the blank before the ending.
QString question(const char* ending)
{
    return QStringLiteral("Given the results for each level of the factor below and using ANOVA, what is the value of ")
        + QLatin1String(ending);
}

} // namespace

void TestAnovaOneWay::oneWay_data()
{
    harness::addScriptedColumns();

    // Three levels of three; level 1 shifted by 2 + 8 * 0.5 = 6.
    const Script data = sizes({3, 3, 3})
        + Script{u(499, "shift level 1"), u(500, "shift size"), u(500, "no shift"), u(999, "no shift")}
        + values({101, 202, 303, 155, 250, 378, 412, 523, 699});
    // The data list is the number of levels, their headings, their sizes, then every value in
    // level order, each item closed by '!'.
    const QString file = QStringLiteral("3!Level 1!Level 2!Level 3!3!3!3!36.1!46.2!56.3!35.5!45!57.8!61.2!72.3!89.9!");

    struct Row {
        const char* name;
        qint64 k;
        const char* ending;
        const char* answer;
    };
    // Ten endings in bands of k: 1-76, 77-153, 154-230, 231-307, 308-384, 385-461, 462-538 and
    // 539-615, then F for 616-769 and significance for 770-999. Each band is checked at both ends,
    // and F also at 693. The answers agree with each other: 1603.682 / 2 = 801.8412, 873.3667 / 6
    // = 145.5611, their ratio is 5.508623, and 1603.682 + 873.3667 = 2477.049.
    const Row ladder[] = {
        {"u=0.001 main-effect sum of squares", 1, "the sum of squares for the main effect?", "1603.682"},
        {"u=0.076 main-effect sum of squares", 76, "the sum of squares for the main effect?", "1603.682"},
        {"u=0.077 residual sum of squares", 77, "the sum of squares for the residual?", "873.3667"},
        {"u=0.153 residual sum of squares", 153, "the sum of squares for the residual?", "873.3667"},
        {"u=0.154 total sum of squares", 154, "the total sum of squares?", "2477.049"},
        {"u=0.230 total sum of squares", 230, "the total sum of squares?", "2477.049"},
        {"u=0.231 main-effect degrees of freedom", 231, "the degrees of freedom for the main effect?", "2"},
        {"u=0.307 main-effect degrees of freedom", 307, "the degrees of freedom for the main effect?", "2"},
        {"u=0.308 residual degrees of freedom", 308, "the degrees of freedom for the residual?", "6"},
        {"u=0.384 residual degrees of freedom", 384, "the degrees of freedom for the residual?", "6"},
        {"u=0.385 total degrees of freedom", 385, "the total degrees of freedom?", "8"},
        {"u=0.461 total degrees of freedom", 461, "the total degrees of freedom?", "8"},
        {"u=0.462 main-effect mean square", 462, "the mean square for the main effect?", "801.8412"},
        {"u=0.538 main-effect mean square", 538, "the mean square for the main effect?", "801.8412"},
        {"u=0.539 residual mean square", 539, "the mean square for the residual?", "145.5611"},
        {"u=0.615 residual mean square", 615, "the mean square for the residual?", "145.5611"},
        {"u=0.616 F value", 616, "the computed F-value for the main effect?", "5.508623"},
        {"u=0.693 F value: no step there", 693, "the computed F-value for the main effect?", "5.508623"},
        {"u=0.769 F value", 769, "the computed F-value for the main effect?", "5.508623"},
        {"u=0.770 significance", 770, "the significance of the main effect?", "0.04383146"},
        {"u=0.999 significance", 999, "the significance of the main effect?", "0.04383146"},
    };
    // Each row is the shared data script followed by its own ending draw.
    for (const Row& r : ladder)
        QTest::newRow(r.name) << (data + variant(r.k)) << question(r.ending) << file << QString::fromLatin1(r.answer);

    // Levels of 3, 4 and 3 values, shifted by 2, 10 and nothing: the extremes
    // of both shifts and of the values.
    const Script uneven = sizes({3, 4, 3})
        + Script{u(1, "shift level 1"), u(1, "shift size"), u(498, "shift level 2"), u(999, "shift size"),
            u(500, "no shift")}
        + values({1, 999, 500, 1, 2, 998, 999, 333, 334, 666});
    // Level 1 is shifted by 2 (20.1 + 2 = 22.1), level 2 by 10 (20.1 + 10 = 30.1) and level 3 not
    // at all; 129.9 is the largest value a level can show.
    const QString unevenFile
        = QStringLiteral("3!Level 1!Level 2!Level 3!3!4!3!22.1!121.9!72!30.1!30.2!129.8!129.9!53.3!53.4!86.6!");
    QTest::newRow("levels of 3, 4, 3: main-effect sum of squares")
        << (uneven + variant(1)) << question("the sum of squares for the main effect?") << unevenFile
        << QStringLiteral("419.1143");
    // 10 values in 3 levels leave 10 - 3 = 7.
    QTest::newRow("levels of 3, 4, 3: residual degrees of freedom")
        << (uneven + variant(308)) << question("the degrees of freedom for the residual?") << unevenFile
        << QStringLiteral("7");
    QTest::newRow("levels of 3, 4, 3: significance")
        << (uneven + variant(999)) << question("the significance of the main effect?") << unevenFile
        << QStringLiteral("0.9116887");

    // Seven levels of 23 values, none shifted: values 20.1 to 119.9.
    Script largest = sizes({23, 23, 23, 23, 23, 23, 23}) + noShift(7);
    QString largestFile
        = QStringLiteral("7!Level 1!Level 2!Level 3!Level 4!Level 5!Level 6!Level 7!23!23!23!23!23!23!23!");
    // 161 = 7 * 23 values. 1 + (m * 41) % 999 stays within 1 to 999 and spreads the draws over
    // that range.
    for (int m = 0; m < 161; ++m) {
        const qint64 k = 1 + (m * 41) % 999;
        largest << u(k, "value");
        // Written the way an unshifted draw is listed, (200 + k) / 10, so k = 1 shows as 20.1.
        largestFile += QString::number((200 + k) / 10.0) + QLatin1Char('!');
    }
    // 7 - 1 = 6 here, 161 - 7 = 154 and 161 - 1 = 160 in the next two rows.
    QTest::newRow("7 levels of 23: main-effect degrees of freedom")
        << (largest + variant(231)) << question("the degrees of freedom for the main effect?") << largestFile
        << QStringLiteral("6");
    QTest::newRow("7 levels of 23: residual degrees of freedom")
        << (largest + variant(308)) << question("the degrees of freedom for the residual?") << largestFile
        << QStringLiteral("154");
    QTest::newRow("7 levels of 23: total degrees of freedom")
        << (largest + variant(385)) << question("the total degrees of freedom?") << largestFile
        << QStringLiteral("160");

    // Equal level means: the main-effect sum of squares comes out a rounding
    // residue below 0, and with odd degrees of freedom the significance of
    // that negative F value had no value at all. It is 0, F is 0, P is 1.
    const Script equalMeans = sizes({3, 3, 3, 6}) + noShift(4)
        + values({179, 899, 875, 875, 899, 179, 875, 899, 179, 899, 179, 875, 875, 179, 899});
    // Each level holds 37.9, 107.5 and 109.9 equally often (level 4 twice each), so all four means
    // equal the grand mean.
    const QString equalFile = QStringLiteral(
        "4!Level 1!Level 2!Level 3!Level "
        "4!3!3!3!6!37.9!109.9!107.5!107.5!109.9!37.9!107.5!109.9!37.9!109.9!37.9!107.5!107.5!37.9!109.9!");
    QTest::newRow("equal level means: main-effect sum of squares 0")
        << (equalMeans + variant(1)) << question("the sum of squares for the main effect?") << equalFile
        << QStringLiteral("0");
    QTest::newRow("equal level means: F value 0")
        << (equalMeans + variant(616)) << question("the computed F-value for the main effect?") << equalFile
        << QStringLiteral("0");
    QTest::newRow("equal level means: significance 1")
        << (equalMeans + variant(770)) << question("the significance of the main effect?") << equalFile
        << QStringLiteral("1");
    // With no spread between levels, the residual carries all of it.
    QTest::newRow("equal level means: residual sum of squares")
        << (equalMeans + variant(77)) << question("the sum of squares for the residual?") << equalFile
        << QStringLiteral("16723.2");

    // Every level constant: no residual spread and no F value, so the values
    // are drawn again (the shifts stay).
    const Script shifted = sizes({3, 3, 3})
        + Script{u(499, "shift level 1"), u(500, "shift size"), u(500, "no shift"), u(999, "no shift")};
    // Nine draws of 500 make every level constant, and the next nine repeat the ladder's values,
    // so the file and F match the ladder rows. The four shift draws appear once only, so the
    // redraw takes new value draws alone.
    QTest::newRow("constant levels drawn again")
        << (shifted + values({500, 500, 500, 500, 500, 500, 500, 500, 500})
               + values({101, 202, 303, 155, 250, 378, 412, 523, 699}) + variant(616))
        << question("the computed F-value for the main effect?") << file << QStringLiteral("5.508623");

    // One constant set per allowed redraw, kMaxRedraws in all; after them the list shows the last
    // value 0.1 higher.
    Script constant = sizes({3, 3, 3}) + noShift(3);
    for (int i = 0; i < questions::kMaxRedraws; ++i)
        constant << values({500, 500, 500, 500, 500, 500, 500, 500, 500});
    const QString nudgedFile = QStringLiteral("3!Level 1!Level 2!Level 3!3!3!3!70!70!70!70!70!70!70!70!70.1!");
    // Means 70, 70 and 70.0333 around 70.0111 give a main sum of squares of 0.002222 over 2 df and
    // a residual of 0.006667 over 6 df. Both mean squares are 0.001111, so F = 1.
    QTest::newRow("constant past the redraw limit: F value")
        << (constant + variant(616)) << question("the computed F-value for the main effect?") << nudgedFile
        << QStringLiteral("1");
    // With 2 and 6 degrees of freedom the upper tail is (1 + 2F / 6)^-3; at F = 1 that is (3/4)^3
    // = 27/64 = 0.421875.
    QTest::newRow("constant past the redraw limit: significance")
        << (constant + variant(770)) << question("the significance of the main effect?") << nudgedFile
        << QStringLiteral("0.421875");
}

// Runs each row of oneWay_data through checkScripted with type "ANOVA" and subcategory "One way
// ANOVA".
void TestAnovaOneWay::oneWay()
{
    harness::checkScripted(ANOVA::anova_One_way, QStringLiteral("ANOVA"), QStringLiteral("One way ANOVA"));
}

// Real draws: the data list decodes into Level 1 to Level k with 3 to 23
// values each, every value with at most one decimal from 20.1 to 129.9; the
// values read back, held in single precision as the generator holds them,
// give the stored answer again (two-pass sums of squares, written here).
void TestAnovaOneWay::tableReadsBackIntoTheAnswer()
{
    const QString opening
        = QStringLiteral("Given the results for each level of the factor below and using ANOVA, what is the value of ");
    // Pins the length that mid() uses below to cut the ending off the question.
    QCOMPARE(opening.size(), 91);
    static const QRegularExpression oneDecimal(QStringLiteral("^[0-9]+(\\.[0-9])?$"));
    const CurrentQuestion& q = questions::current();
    // Snapshot of the values setStaleFields writes; after each draw, equal four-box fields show
    // the generator left them alone.
    const CurrentQuestion stale = harness::staleFields();
    for (int round = 0; round < 2000; ++round) {
        harness::setStaleFields();
        QVERIFY(ANOVA::anova_One_way());
        QCOMPARE(q.q_type, QStringLiteral("ANOVA"));
        QCOMPARE(q.Subcat, QStringLiteral("One way ANOVA"));
        QCOMPARE(q.File2, QStringLiteral("none"));
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        QVERIFY2(q.question.startsWith(opening), qPrintable(q.question));

        const DataList::Table t = DataList::decode(q.File1);
        QVERIFY(t.size() >= 3 && t.size() <= 7);
        // Re-encoding must give the list back character for character, so nothing in it escaped
        // the decoded table.
        QCOMPARE(DataList::encode(t), q.File1);
        std::vector<std::vector<double>> levels;
        double N = 0, grand = 0;
        for (int i = 0; i < t.size(); ++i) {
            QCOMPARE(t[i].heading, QStringLiteral("Level %1").arg(i + 1));
            QVERIFY(t[i].values.size() >= 3 && t[i].values.size() <= 23);
            levels.emplace_back();
            for (const QString& text : t[i].values) {
                QVERIFY2(oneDecimal.match(text).hasMatch(), qPrintable(text));
                const double shown = platform::CDbl(text);
                QVERIFY2(shown >= 20.1 && shown <= 129.9, qPrintable(text));
                levels.back().push_back(double(float(shown)));
                grand += levels.back().back();
                N += 1;
            }
        }
        grand /= N;
        double ssMain = 0, ssRes = 0;
        for (const auto& level : levels) {
            double m = 0;
            for (double v : level)
                m += v;
            m /= double(level.size());
            // Two passes: level means first, then squared deviations from them and from the grand
            // mean.
            ssMain += double(level.size()) * (m - grand) * (m - grand);
            for (double v : level)
                ssRes += (v - m) * (v - m);
        }
        const double k = double(levels.size());
        const double msMain = ssMain / (k - 1), msRes = ssRes / (N - k);

        const QString ending = q.question.mid(opening.size());
        const QMap<QString, double> expected{
            {QStringLiteral("the sum of squares for the main effect?"), ssMain},
            {QStringLiteral("the sum of squares for the residual?"), ssRes},
            {QStringLiteral("the total sum of squares?"), ssMain + ssRes},
            {QStringLiteral("the degrees of freedom for the main effect?"), k - 1},
            {QStringLiteral("the degrees of freedom for the residual?"), N - k},
            {QStringLiteral("the total degrees of freedom?"), N - 1},
            {QStringLiteral("the mean square for the main effect?"), msMain},
            {QStringLiteral("the mean square for the residual?"), msRes},
            {QStringLiteral("the computed F-value for the main effect?"), msMain / msRes},
        };
        bool ok = false;
        const double answer = platform::CDbl(q.answerSt, &ok);
        QVERIFY2(ok && std::isfinite(answer), qPrintable(q.answerSt));
        // The significance is not recomputed here; only its range is checked.
        if (ending == QLatin1String("the significance of the main effect?")) {
            QVERIFY2(answer >= 0 && answer <= 1, qPrintable(q.answerSt));
            continue;
        }
        QVERIFY2(expected.contains(ending), qPrintable(ending));
        // Seven digits of the answer; one value read wrong would move a sum
        // of squares by far more.
        const double want = expected.value(ending);
        // A relative tolerance of 1e-6, with the scale floored at 1, so answers below 1 are held
        // to 1e-6 absolute.
        QVERIFY2(std::fabs(answer - want) <= 1e-6 * std::max(1.0, std::fabs(want)),
            qPrintable(QStringLiteral("%1: stored %2, from the table %3 | %4")
                           .arg(ending, q.answerSt)
                           .arg(want, 0, 'g', 12)
                           .arg(q.File1)));
    }
}

QTEST_GUILESS_MAIN(TestAnovaOneWay)
#include "tst_anova_one_way.moc"
