// Scripted draws of the process capability question: the four kinds at their
// boundaries, Ppk with either limit the nearer one, negative Ppk, the data
// list at its shortest and longest, and the tags left as they were.

#include "ScriptedCheck.h"
#include "questions/DataList.h"
#include "questions/GeneratorKit.h"
#include "questions/ProcessCapability.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>

using namespace platform::testing;

// A Qt Test class: each private slot runs as a test, and a slot ending in _data supplies the rows
// for the slot of the same name without it.
class TestProcessCapability : public QObject {
    Q_OBJECT
private slots:
    void capability_data();
    void capability();
    void sampleWithoutSpread_data();
    void sampleWithoutSpread();
    void dataDifferBetweenQuestions();
};

namespace {

// Standard normal draws spread from -1.5 to 1.5 in quarters about `centre`.
double pattern(int i, double centre) { return centre + double((i * 7) % 13 - 6) / 4.0; }

// Builds n normal draws from pattern. Since 7 and 13 share no factor, every 13 draws visit each
// quarter from -1.5 to 1.5 once. For example, i = 0 gives centre - 1.5 and i = 1 gives centre +
// 0.25.
Script gaussians(int n, double centre = 0.0)
{
    Script s;
    for (int i = 0; i < n; ++i)
        s << gaussian(pattern(i, centre), "g");
    return s;
}

// The data list those draws give when mean and spread are whole in float.
QString dataList(int n, double mu, double sigma, double centre = 0.0)
{
    // QString::number writes six significant digits by default, so this text matches the
    // generator's list only while every value fits in that many digits.
    QString text = QStringLiteral("1!Data!") + QString::number(n) + QLatin1Char('!');
    for (int i = 0; i < n; ++i)
        text += QString::number(mu + sigma * pattern(i, centre)) + QLatin1Char('!');
    return text;
}

// The script lists the kind, n, mean and spread draws, then one draw per entry in limits, then the
// data draws, all in that order. Rows with only an upper limit pass one limit.
Script ppk(double kind, double nR, double muR, double sigmaR, std::initializer_list<double> limits, const Script& data)
{
    Script s{rnd(kind, "kind"), rnd(nR, "n"), rnd(muR, "mean"), rnd(sigmaR, "spread")};
    for (double l : limits)
        s << rnd(l, "limit");
    return s + data;
}

const QString kEnd = QStringLiteral("  Please provide your answer to at least 3 significant digits.");

// The two-limit wording has three spaces before "Please", while the others have two, so it spells
// out its own ending rather than using kEnd.
QString bothLimits(const char* lower, const char* upper)
{
    return QStringLiteral("Given the data below, a lower specification of ") + QLatin1String(lower)
        + QStringLiteral(", and an upper specification of ") + QLatin1String(upper)
        + QStringLiteral(", what is the long term process performance (Ppk)?   Please provide your answer to at least "
                         "3 significant digits.");
}

QString upperOnly(const char* upper)
{
    return QStringLiteral("Given the data below, no lower specification, and an upper specification of ")
        + QLatin1String(upper) + QStringLiteral(", what is the long term process performance (Ppk)?") + kEnd;
}

QString maxSd(const char* mean, const char* upper)
{
    return QStringLiteral("Given an average of ") + QLatin1String(mean)
        + QStringLiteral(", no lower specification, and an upper specification of ") + QLatin1String(upper)
        + QStringLiteral(", what is the maximum standard deviation if a Cpk greater than 1.67 is required?") + kEnd;
}

QString beyond(const char* cpk)
{
    return QStringLiteral("A process with a one-sided specification has a Cpk of ") + QLatin1String(cpk)
        + QStringLiteral(".  What percentage of the production falls beyond the specification limit?  Do not enter "
                         "your answer as a percentage.  For example, enter 0.153 NOT 15.3%")
        + kEnd;
}

// Mean 75 and spread 7.5 (draws of 0.5), 30 values.
const QString kThirty = QStringLiteral("1!Data!30!63.75!76.875!65.625!78.75!67.5!80.625!69.375!82.5!71.25!84.375!"
                                       "73.125!86.25!75!63.75!76.875!65.625!78.75!67.5!80.625!69.375!82.5!71.25!"
                                       "84.375!73.125!86.25!75!63.75!76.875!65.625!78.75!");

// Besides the text, data list and answer, this checks that q_type, Subcat, AnswCorr1 and AnswCorr4
// still hold what setStaleFields put there before the run.
void check(const QString& question, const QString& file1, const QString& answer)
{
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.question, question);
    QCOMPARE(q.File1, file1);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.File2, QStringLiteral("none"));
    // The builder sets the type afterwards; the tag stays the last question's.
    QCOMPARE(q.q_type, stale.q_type);
    QCOMPARE(q.Subcat, stale.Subcat);
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
}

} // namespace

// The kind draws sit on either side of 0.25, 0.5 and 0.75. Below 0.25 the question has both
// limits, then upper limit only, then maximum sd, and from 0.75 the fraction beyond. Worked
// example for the 30-value rows: the last four draws (-1.5, 0.25, -1.25, 0.5) sum to -2, so the
// mean is 75 - 7.5 * 2/30 = 74.5. The sample sd is 7.2021. Upper: (88.3 - 74.5)/21.606 = 0.6387.
// Lower: (74.5 - 61.8)/21.606 = 0.5878, the smaller, and so the Ppk.
void TestProcessCapability::capability_data()
{
    harness::addScriptedColumns();
    QTest::newRow("kind 0 both limits, 30 values")
        << ppk(0.0, 0.0, 0.5, 0.5, {0.5, 0.5}, gaussians(30)) << bothLimits("61.8", "88.3") << kThirty
        << QStringLiteral("0.5877951");
    QTest::newRow("kind 0.2499 both limits") << ppk(0.2499, 0.0, 0.5, 0.5, {0.5, 0.5}, gaussians(30))
                                             << bothLimits("61.8", "88.3") << kThirty << QStringLiteral("0.5877951");
    // A centre of -2 moves the mean to 59.5. Then (59.5 - 73)/21.606 = -0.6248. With a centre of
    // +2 the mean is 89.5, and (77 - 89.5)/21.606 = -0.5785.
    QTest::newRow("mean below the lower limit: the lower ratio, negative")
        << ppk(0.1, 0.0, 0.5, 0.5, {0.0, 0.5}, gaussians(30, -2.0)) << bothLimits("73", "88.3")
        << dataList(30, 75, 7.5, -2.0) << QStringLiteral("-0.6248216");
    QTest::newRow("mean above the upper limit: the upper ratio, negative")
        << ppk(0.1, 0.0, 0.5, 0.5, {0.5, 0.0}, gaussians(30, 2.0)) << bothLimits("61.8", "77")
        << dataList(30, 75, 7.5, 2.0) << QStringLiteral("-0.5785385");
    // 130 draws make ten whole cycles, so the mean is exactly 100. The sd is 5 * sqrt(113.75/129)
    // = 4.6952, and (102 - 100)/14.0855 = 0.14199.
    QTest::newRow("n from 129.5 rounds up to 130, mean 100 and spread 5")
        << ppk(0.0, 0.995, 0.999, 0.0, {0.999, 0.0}, gaussians(130)) << bothLimits("83", "102") << dataList(130, 100, 5)
        << QStringLiteral("0.14199");
    QTest::newRow("kind 0.25 upper limit only") << ppk(0.25, 0.0, 0.5, 0.5, {0.5}, gaussians(30)) << upperOnly("88.3")
                                                << kThirty << QStringLiteral("0.6387066");
    QTest::newRow("kind 0.4999 upper limit only, 130 values, mean 50 and spread 10") << ppk(0.4999, 0.999999, 0.0,
        0.999, {0.999}, gaussians(130)) << upperOnly("82") << dataList(130, 50, 10) << QStringLiteral("1.13592");
    QTest::newRow("kind 0.5 maximum sd, a = 0: the limit on the average")
        << Script{rnd(0.5, "kind"), rnd(0.5, "mean"), rnd(0.0, "a"), rnd(0.7, "b")} << maxSd("75", "75")
        << QStringLiteral("none") << QStringLiteral("0");
    // The maximum sd is (upper - average)/(3 * 1.67): (156 - 100)/5.01 = 11.17764, and (74.8 -
    // 57.3)/5.01 = 3.493015.
    QTest::newRow("maximum sd at its largest")
        << Script{rnd(0.7499, "kind"), rnd(0.999999, "mean"), rnd(0.999999, "a"), rnd(0.999999, "b")}
        << maxSd("100", "156") << QStringLiteral("none") << QStringLiteral("11.17764");
    QTest::newRow("maximum sd, one-decimal limits")
        << Script{rnd(0.6, "kind"), rnd(0.146, "mean"), rnd(0.5, "a"), rnd(0.25, "b")} << maxSd("57.3", "74.8")
        << QStringLiteral("none") << QStringLiteral("3.493015");
    // The answer is the normal upper tail at 3 * Cpk. Here that is the tail beyond 0.6, which is
    // 0.2742531.
    QTest::newRow("kind 0.75 beyond the limit, Cpk 0.20") << Script{rnd(0.75, "kind"), rnd(0.0, "cpk")} << beyond("0.2")
                                                          << QStringLiteral("none") << QStringLiteral("0.2742531");
    QTest::newRow("Cpk 1.00, the tail approximation 9e-8 below 0.001349898") << Script{rnd(0.9, "kind"),
        rnd(0.8, "cpk")} << beyond("1") << QStringLiteral("none") << QStringLiteral("0.001349812");
    QTest::newRow("Cpk 1.20, the tail approximation 1.2e-7 above 0.0001591085") << Script{rnd(0.999, "kind"),
        rnd(0.999, "cpk")} << beyond("1.2") << QStringLiteral("none") << QStringLiteral("0.0001592236");
}

// setStaleFields must run before the generator, so that check can tell tags the generator left
// alone. A false result from runScripted ends the row before any comparison.
void TestProcessCapability::capability()
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, file1);
    QFETCH(QString, answer);
    harness::setStaleFields();
    if (!harness::runScripted(script, ProcessCapability::generateProcessCapabilityQuestion))
        return;
    check(question, file1, answer);
}

// Values that all read the same have no standard deviation: the sample is
// drawn again, and one that never spreads still gives a finite answer.
void TestProcessCapability::sampleWithoutSpread_data()
{
    QTest::addColumn<Script>("flat");
    // Thirty draws of 0 put every value on the mean, giving a sample sd of zero.
    QTest::newRow("every value on the mean") << Script(30, gaussian(0.0, "g on the mean"));
    // 75 + 2 and 75 + 3 steps of single precision: both read 75.00002.
    Script alike;
    for (int i = 0; i < 15; ++i)
        alike << gaussian(2e-6, "g two steps up") << gaussian(3e-6, "g three steps up");
    QTest::newRow("neighbouring floats that read alike") << alike;
}

// The first run puts one flat sample ahead of the 30 pattern draws. The expected text and answer
// are those of the pattern alone, so the flat draws must be spent and thrown away.
void TestProcessCapability::sampleWithoutSpread()
{
    QFETCH(Script, flat);
    harness::setStaleFields();
    QVERIFY(harness::runScripted(ppk(0.0, 0.0, 0.5, 0.5, {0.5, 0.5}, flat + gaussians(30)),
        ProcessCapability::generateProcessCapabilityQuestion));
    check(bothLimits("61.8", "88.3"), kThirty, QStringLiteral("0.5877951"));

    // kMaxRedraws copies of the flat sample. No answer is fixed here, only that it parses as a
    // finite number.
    Script never;
    for (int i = 0; i < questions::kMaxRedraws; ++i)
        never << flat;
    harness::setStaleFields();
    QVERIFY(harness::runScripted(
        ppk(0.0, 0.0, 0.5, 0.5, {0.5, 0.5}, never), ProcessCapability::generateProcessCapabilityQuestion));
    bool ok = false;
    const double answer = questions::current().answerSt.toDouble(&ok);
    QVERIFY2(ok && std::isfinite(answer), qPrintable(questions::current().answerSt));
}

// The data generator is never reseeded, yet each question gets new normal
// draws. The first five values, shifted to the first and scaled by their
// range, do not depend on the mean and the spread: two questions on the same
// draws would share them.
void TestProcessCapability::dataDifferBetweenQuestions()
{
    // Up to 400 questions are generated, stopping once 40 carry a data list. Questions whose File1
    // is "none" have no data and are skipped.
    QList<std::array<double, 4>> seen;
    for (int i = 0; i < 400 && seen.size() < 40; ++i) {
        harness::setStaleFields();
        QVERIFY(ProcessCapability::generateProcessCapabilityQuestion());
        if (questions::current().File1 == QLatin1String("none"))
            continue;
        const DataList::Table t = DataList::decode(questions::current().File1);
        double x[5];
        for (int k = 0; k < 5; ++k)
            x[k] = t[0].values[k].toDouble();
        // Subtracting the first value and dividing by the range cancels any mean and spread, since
        // both are a shift and a scale.
        const double range = *std::max_element(x, x + 5) - *std::min_element(x, x + 5);
        const std::array<double, 4> shape{
            (x[1] - x[0]) / range, (x[2] - x[0]) / range, (x[3] - x[0]) / range, (x[4] - x[0]) / range};
        // Two shapes count as the same draws when no coordinate differs by more than 1e-3.
        for (const auto& other : seen) {
            double diff = 0;
            for (int k = 0; k < 4; ++k)
                diff = std::max(diff, std::fabs(shape[k] - other[k]));
            QVERIFY2(diff > 1e-3, "two questions share their normal draws");
        }
        seen << shape;
    }
    // Fails if fewer than 40 of the 400 questions had data.
    QVERIFY(seen.size() >= 40);
}

QTEST_GUILESS_MAIN(TestProcessCapability)
#include "tst_processcapability.moc"
