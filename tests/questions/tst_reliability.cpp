// Scripted draws of the reliability question: the six kinds and five levels at
// their boundaries and the worked values of each kind.

#include "ScriptedCheck.h"
#include "questions/Reliability.h"

#include <QtTest>

using namespace platform::testing;

// Table-driven test of the reliability generator. Each row scripts the random draws by label and
// states the exact question text and answer string the draws must produce. reliability() plants
// stale values, runs the generator under the script, and compares the text, answer and tags. It
// also checks that File1, File2, AnswCorr1 and AnswCorr4 still hold the planted values. The rows
// sit at the edges of the kind draw (0.1499/0.15, 0.2999/0.3, 0.4499/0.45, 0.5999/0.6, 0.7999/0.8)
// and of the failure draw (0.4999/0.5).
class TestReliability : public QObject {
    Q_OBJECT
private slots:
    void reliability_data();
    void reliability();
};

namespace {

// Appended to every system question. The two leading spaces match the generator's sentence
// spacing.
const QString kAsDecimal
    = QStringLiteral("  Enter your answer as a decimal, not a percent (for example enter 0.98, not 98%).");

// The arguments are inserted verbatim, so values must be written as the generator prints them, for
// example ".95" and ".3".
QString system(const char* count, const char* how, const char* whose, const char* value, const char* asked)
{
    return QStringLiteral("A system consists of ") + QLatin1String(count) + QStringLiteral(" components in ")
        + QLatin1String(how) + QStringLiteral(".  The reliability of ") + QLatin1String(whose) + QStringLiteral(" is ")
        + QLatin1String(value) + QStringLiteral(".  What is the ") + QLatin1String(asked)
        + QStringLiteral(" reliability?") + kAsDecimal;
}

QString demonstrate(const char* reliability, const char* confidence)
{
    return QStringLiteral("A component must demonstrate ") + QLatin1String(reliability)
        + QStringLiteral("% reliability with ") + QLatin1String(confidence)
        + QStringLiteral("% confidence.  How many components must be tested with no failures meet these requirements?");
}

// The tail shared by the no-failure and one-failure Weibull texts; it starts right after the
// removal time.
QString weibullEnd(const char* shape, const char* confidence, const char* at)
{
    return QStringLiteral(" hours.  Given a Weibull time to fail distribution with a shape parameter of ")
        + QLatin1String(shape) + QStringLiteral(", what is the lower ") + QLatin1String(confidence)
        + QStringLiteral("% confidence limit for reliability at ") + QLatin1String(at) + QStringLiteral(" hours?");
}

QString noFailure(const char* n, const char* T, const char* shape, const char* confidence, const char* at)
{
    return QLatin1String(n)
        + QStringLiteral(
            " units are placed on a test stand; there are no failures and the units were removed from testing after ")
        + QLatin1String(T) + weibullEnd(shape, confidence, at);
}

QString oneFailure(
    const char* n, const char* f, const char* T, const char* shape, const char* confidence, const char* at)
{
    return QLatin1String(n) + QStringLiteral(" units are placed on a test stand; a unit fails after ")
        + QLatin1String(f)
        + QStringLiteral(" hours of testing, and the remaining units were removed from testing after ")
        + QLatin1String(T) + weibullEnd(shape, confidence, at);
}

Draw kind(double v) { return rnd(v, "kind"); }
Draw level(double a) { return rnd(a, "level"); }
// The component count is an inRange draw between 3 and 10, so the scripted value is stated
// directly.
Draw count(qint64 n) { return inRange(3, 10, n, "components"); }

} // namespace

void TestReliability::reliability_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");

    // 0.95^5 = 0.7737809 to seven decimals.
    QTest::newRow("series, level .95, 5 components")
        << Script{kind(0.0), level(0.0), count(5)} << system("5", "series", "each component", ".95", "system")
        << QStringLiteral("0.7737809");
    // 0.95^3 = 0.857375, which needs no rounding.
    QTest::newRow("kind 0.1499 series, level draw 0.1999 still .95")
        << Script{kind(0.1499), level(0.1999), count(3)} << system("3", "series", "each component", ".95", "system")
        << QStringLiteral("0.857375");
    // 0.8^10 = 0.1073741824, shown as 0.1073742.
    QTest::newRow("series, level draw 0.7999 gives .8, 10 components")
        << Script{kind(0.1), level(0.7999), count(10)} << system("10", "series", "each component", ".8", "system")
        << QStringLiteral("0.1073742");
    // A component of a series system takes the n-th root of the system value: 0.3^(1/10) =
    // 0.8865682.
    QTest::newRow("kind 0.15 series component, system .30, 10 components")
        << Script{kind(0.15), level(0.2), count(10), rnd(0.0, "system")}
        << system("10", "series", "the system", ".3", "component") << QStringLiteral("0.8865682");
    QTest::newRow("series component, system .80 from 0.7995")
        << Script{kind(0.2999), level(0.5), count(3), rnd(0.999, "system")}
        << system("3", "series", "the system", ".8", "component") << QStringLiteral("0.9283178");
    // 1 - 0.01^10 = 1 - 1e-20, which prints as "1".
    QTest::newRow("kind 0.3 parallel, level draw 0.8 gives .99, 10 components: exactly 1")
        << Script{kind(0.3), level(0.8), count(10)} << system("10", "parallel", "each component", ".99", "system")
        << QStringLiteral("1");
    // 1 - 0.15^3 = 1 - 0.003375 = 0.996625.
    QTest::newRow("parallel, level draw 0.4 gives .85")
        << Script{kind(0.4499), level(0.4), count(3)} << system("3", "parallel", "each component", ".85", "system")
        << QStringLiteral("0.996625");
    // A component of a parallel system: 1 - 0.5^(1/4) = 1 - 0.8408964 = 0.1591036.
    QTest::newRow("kind 0.45 parallel component, system .50, 4 components")
        << Script{kind(0.45), level(0.6), count(4), rnd(0.0, "system")}
        << system("4", "parallel", "the system", ".5", "component") << QStringLiteral("0.1591036");
    QTest::newRow("parallel component, system .99 at the top")
        << Script{kind(0.5999), level(0.7999), count(10), rnd(0.999999, "system")}
        << system("10", "parallel", "the system", ".99", "component") << QStringLiteral("0.3690427");
    // ln(1 - 0.99) / ln 0.98 = 227.9, rounded up to 228 units.
    QTest::newRow("kind 0.6 demonstration, 98% with 99%: 228 units")
        << Script{kind(0.6), level(0.9), inRange(80, 98, 98, "reliability")} << demonstrate("98", "99")
        << QStringLiteral("228");
    // ln 0.2 / ln 0.8 = 7.21, rounded up to 8.
    QTest::newRow("demonstration, 80% with 80%: 8 units, rounded up from 7.2") << Script{kind(0.7999), level(0.6),
        inRange(80, 98, 80, "reliability")} << demonstrate("80", "80") << QStringLiteral("8");
    QTest::newRow("demonstration, 85% with 85%: 12 units, rounded up from 11.7") << Script{kind(0.7), level(0.4),
        inRange(80, 98, 85, "reliability")} << demonstrate("85", "85") << QStringLiteral("12");
    // W = 10 × 200² = 400000. The 90% chi-square quantile with 2 df is 4.605. theta = sqrt(800000
    // / 4.605) = 416.8, and exp(-(150/416.8)²) = 0.8785167.
    QTest::newRow("kind 0.8 Weibull, no failure: the worked example")
        << Script{kind(0.8), level(0.2), inRange(3, 12, 10, "units"), inRange(100, 300, 200, "T"), rnd(0.4, "t"),
               rnd(0.18, "shape"), rnd(0.4999, "failure")}
        << noFailure("10", "200", "2", "90", "150") << QStringLiteral("0.8785167");
    // W = 9 × 200² + 170² = 388900, with 4 df the 90% quantile is 7.779, theta² = 99987,
    // exp(-22500/99987) = 0.7984823.
    QTest::newRow("Weibull, one failure at 170 hours")
        << Script{kind(0.9), level(0.2), inRange(3, 12, 10, "units"), inRange(100, 300, 200, "T"), rnd(0.4, "t"),
               rnd(0.18, "shape"), rnd(0.5, "failure"), rnd(0.2, "f")}
        << oneFailure("10", "170", "200", "2", "90", "150") << QStringLiteral("0.7984823");
    // The lowest unit, time and level draws with the highest t and shape draws.
    QTest::newRow("Weibull, 3 units, 100 hours, shape 6.1")
        << Script{kind(0.999), level(0.0), inRange(3, 12, 3, "units"), inRange(100, 300, 100, "T"), rnd(0.999, "t"),
               rnd(0.999, "shape"), rnd(0.7, "failure"), rnd(0.0, "f")}
        << oneFailure("3", "90", "100", "6.1", "95", "40") << QStringLiteral("0.9930054");
    // The highest unit, time and level draws with the lowest t and shape draws.
    QTest::newRow("Weibull, 12 units, 300 hours, shape 1.1, 99%")
        << Script{kind(0.85), level(0.999), inRange(3, 12, 12, "units"), inRange(100, 300, 300, "T"), rnd(0.0, "t"),
               rnd(0.0, "shape"), rnd(0.1, "failure")}
        << noFailure("12", "300", "1.1", "99", "290") << QStringLiteral("0.6909289");
}

void TestReliability::reliability()
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, answer);

    // Plants known values before the call, so the comparisons below show the generator left these
    // fields alone.
    harness::setStaleFields();
    // When the scripted run returns false, the row ends here without the comparisons.
    if (!harness::runScripted(script, Reliability::Reliability_questions))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.question, question);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.q_type, QStringLiteral("Reliability"));
    QCOMPARE(q.Subcat, QStringLiteral("Reliability"));
    // The data lists are the builder's: never touched.
    QCOMPARE(q.File1, stale.File1);
    QCOMPARE(q.File2, stale.File2);
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
}

QTEST_GUILESS_MAIN(TestReliability)
#include "tst_reliability.moc"
