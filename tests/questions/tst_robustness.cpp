// Scripted robust-design questions: the worked quadratic and cosine cases,
// the model choice made on the single-precision draw, the cosine search with
// an even and an odd extreme, and the model drawn again when its first
// extreme lies beyond the rounded bound.

#include "ScriptedCheck.h"
#include "questions/Robustness.h"
#include "questions/Templates.h"

#include <QtTest>

using namespace platform::testing;
using Templates::Template;

Q_DECLARE_METATYPE(Templates::Template)
Q_DECLARE_METATYPE(QList<Templates::Value>)

class TestRobustness : public QObject {
    Q_OBJECT
private slots:
    void question_data();
    void question();

private:
    TestPlatform platform_;
};

namespace {

// sP, sT, a, b, c, d, Y.
Script quadratic(double sP, double sT, double a, double b, double c, double d, double Y)
{
    return {rnd(sP, "sP"), rnd(sT, "sT"), rnd(a, "a"), rnd(b, "b"), rnd(c, "c"), rnd(d, "d"), rnd(Y, "Y")};
}

// a, b, c, d, sP, sT, Y.
Script cosine(double a, double b, double c, double d, double sP, double sT, double Y)
{
    return {rnd(a, "a"), rnd(b, "b"), rnd(c, "c"), rnd(d, "d"), rnd(sP, "sP"), rnd(sT, "sT"), rnd(Y, "Y")};
}

// a = 300.0, b = 3.0, c = 5.0, d = 100.0, sP = 1.00, sT = 1.50, Y = 2000.
const Script kWorkedCosine = cosine(0.5, 0.5, 0.375, 0.5, 0.3, 0.5, 0.5);
const QList<Templates::Value> kWorkedCosineText{{"<<TARGET>>", "2000"}, {"<<upper>>", "29.6"}, {"<<a>>", "300"},
    {"<<b>>", "3"}, {"<<c>>", "5"}, {"<<d>>", "100"}, {"<<STDp>>", "1"}, {"<<STDt>>", "1.5"}};

} // namespace

void TestRobustness::question_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<Template>("which");
    QTest::addColumn<QList<Templates::Value>>("values");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("T");
    QTest::addColumn<QString>("P");
    QTest::addColumn<int>("yields");

    QTest::newRow("quadratic worked case: P = 50, T = 998.1")
        << (Script{rnd(0.2, "model")} + quadratic(0.3, 0.5, 0.5, 0.5, 0.75, 0.5, 0.5)) << Template::RobustQuadratic
        << QList<Templates::Value>{{"<<TARGET>>", "25000"}, {"<<a>>", "40"}, {"<<b>>", "200"}, {"<<c>>", "-2"},
               {"<<d>>", "20"}, {"<<STDp>>", "1"}, {"<<STDt>>", "2.3"}}
        << QString() << QStringLiteral("998.1") << QStringLiteral("50") << 0;
    // Y - c sP^2 = 30001.89 held in single precision (30001.890625).
    QTest::newRow("quadratic, every draw at its top: T still positive")
        << (Script{rnd(0.0, "model")} + quadratic(0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999, 0.9999))
        << Template::RobustQuadratic
        << QList<Templates::Value>{{"<<TARGET>>", "29999"}, {"<<a>>", "65"}, {"<<b>>", "250"}, {"<<c>>", "-1"},
               {"<<d>>", "35"}, {"<<STDp>>", "1.7"}, {"<<STDt>>", "2.8"}}
        << QString() << QStringLiteral("408.9112") << QStringLiteral("125") << 0;
    // T = 11 * 3 pi^2 - 300 = 25.69695; C = -1, v = 1.2665, P = (1998.733 + 100) / 5.
    QTest::newRow("model draw exactly 0.5: cosine worked case, k = 11")
        << (Script{rnd(0.5, "model")} + kWorkedCosine) << Template::RobustCosine << kWorkedCosineText
        << QStringLiteral("0") << QStringLiteral("25.69695") << QStringLiteral("419.7467") << 11;
    QTest::newRow("model draw that is 0.5 in single precision: cosine")
        << (Script{rnd(0.49999999, "model")} + kWorkedCosine) << Template::RobustCosine << kWorkedCosineText
        << QStringLiteral("0") << QStringLiteral("25.69695") << QStringLiteral("419.7467") << 11;
    // a = 230, b = 2: T = 12 * 2 pi^2 - 230 = 6.870506, C = +1, v = -0.6332574,
    // P = (1900.633 - 50) / 2.
    QTest::newRow("cosine at an even extreme, every other draw at its bottom")
        << (Script{rnd(0.9, "model")} + cosine(0.15, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)) << Template::RobustCosine
        << QList<Templates::Value>{{"<<TARGET>>", "1900"}, {"<<upper>>", "19.7"}, {"<<a>>", "230"}, {"<<b>>", "2"},
               {"<<c>>", "2"}, {"<<d>>", "50"}, {"<<STDp>>", "0.7"}, {"<<STDt>>", "1"}}
        << QStringLiteral("0") << QStringLiteral("6.870506") << QStringLiteral("925.3167") << 12;
    // a = 325.7, b = 3.0: T_12 = 29.6057 is not below the bound 29.6, and
    // every later extreme is further out: the model is drawn again.
    QTest::newRow("first extreme beyond the rounded bound: drawn again")
        << (Script{rnd(0.7, "model")} + cosine(0.6285, 0.5, 0.1, 0.2, 0.3, 0.4, 0.6) + kWorkedCosine)
        << Template::RobustCosine << kWorkedCosineText << QStringLiteral("0") << QStringLiteral("25.69695")
        << QStringLiteral("419.7467") << 12 + 11;
}

void TestRobustness::question()
{
    QFETCH(Script, script);
    QFETCH(Template, which);
    QFETCH(QList<Templates::Value>, values);
    QFETCH(QString, answer);
    QFETCH(QString, T);
    QFETCH(QString, P);
    QFETCH(int, yields);

    harness::setStaleFields();
    const int before = platform_.desktop.yields;
    if (!harness::runScripted(script, Robustness::RobustnessQuestion))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    QCOMPARE(q.question, Templates::fill(which, values));
    QVERIFY(!q.question.contains(QLatin1String("<<")));
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.AnswCorr1, T);
    QCOMPARE(q.AnswCorr2, P);
    QCOMPARE(q.File1, QStringLiteral("none"));
    QCOMPARE(q.File2, QStringLiteral("none"));
    QCOMPARE(q.q_type, QStringLiteral("Robust"));
    QCOMPARE(q.Subcat, QStringLiteral("Robust"));
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
    // One yield per step of the cosine search.
    QCOMPARE(platform_.desktop.yields - before, yields);
}

QTEST_GUILESS_MAIN(TestRobustness)
#include "tst_robustness.moc"
