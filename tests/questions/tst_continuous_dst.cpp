// Scripted draws at the boundaries of every continuous-distribution question:
// the exact text, data list and answer each draw gives, and the redraws that
// keep undefined answers out.

#include "app/App.h"
#include "platform/Text.h"
#include "platform/testing/TestPlatform.h"
#include "questions/Continuous_dst.h"

#include <QtTest>
#include <cmath>

using Draws = QList<qint64>;
using Uniforms = QList<double>;
using Generator = bool (*)();

class TestContinuousDst : public QObject {
    Q_OBJECT
private slots:
    void normal_data();
    void normal();
    void inv_Normal_data();
    void inv_Normal();
    void lognormal_data();
    void lognormal();
    void inv_Lognormal_data();
    void inv_Lognormal();
    void exponential_data();
    void exponential();
    void inv_Exponential_data();
    void inv_Exponential();
    void weibull_data();
    void weibull();
    void inv_Weibull_data();
    void inv_Weibull();

    void redrawsAreBounded_data();
    void redrawsAreBounded();
    void fieldsOfEveryQuestion_data();
    void fieldsOfEveryQuestion();

private:
    static void addColumns();
    static void checkScripted(Generator generate, const char* subcat);
};

Q_DECLARE_METATYPE(Generator)

namespace {

// Leaves traces of an earlier question that a generator must not keep or use.
void stalePreviousQuestion()
{
    App.reset();
    App.question = QStringLiteral("stale question");
    App.answerSt = QStringLiteral("stale answer");
    App.File1 = QStringLiteral("1!Data!1!9!");
    App.File2 = QStringLiteral("stale.png");
    App.AnswCorr1 = QStringLiteral("a1");
    App.AnswCorr2 = QStringLiteral("a2");
    App.AnswCorr3 = QStringLiteral("a3");
    App.AnswCorr4 = QStringLiteral("a4");
}

void verifyCommonFields(const char* subcat)
{
    QCOMPARE(App.q_type, QStringLiteral("Continuous"));
    QCOMPARE(App.Subcat, QString::fromLatin1(subcat));
    QCOMPARE(App.File2, QStringLiteral("none"));
    QCOMPARE(App.AnswCorr1, QStringLiteral("a1"));
    QCOMPARE(App.AnswCorr2, QStringLiteral("a2"));
    QCOMPARE(App.AnswCorr3, QStringLiteral("a3"));
    QCOMPARE(App.AnswCorr4, QStringLiteral("a4"));
}

} // namespace

void TestContinuousDst::addColumns()
{
    QTest::addColumn<Draws>("draws");       // Random.InRange, in order
    QTest::addColumn<Uniforms>("uniforms"); // Rnd, in order
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<QString>("answer");
}

void TestContinuousDst::checkScripted(Generator generate, const char* subcat)
{
    QFETCH(Draws, draws);
    QFETCH(Uniforms, uniforms);
    QFETCH(QString, question);
    QFETCH(QString, file1);
    QFETCH(QString, answer);

    platform::testing::TestPlatform env;
    auto& script = env.script();
    script.inRange.assign(draws.begin(), draws.end());
    script.rnd.assign(uniforms.begin(), uniforms.end());
    stalePreviousQuestion();

    QVERIFY(generate());
    QCOMPARE(App.question, question);
    QCOMPARE(App.File1, file1);
    QCOMPARE(App.answerSt, answer);
    QVERIFY2(script.empty(), "every scripted draw is used, and no more");
    verifyCommonFields(subcat);
}

void TestContinuousDst::normal_data()
{
    addColumns();
    QTest::newRow("a=1 lowest draw, bound just above the mean")
        << Draws{1, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 585.84 and a standard deviation of 48.58.  What is the probability of a randomly selected item having a value less than 586?")
        << QStringLiteral("none") << QStringLiteral("0.5013137");
    QTest::newRow("a=250 the worked example")
        << Draws{250, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of a randomly selected item having a value less than 422.5?")
        << QStringLiteral("none") << QStringLiteral("0.7733725");
    QTest::newRow("a=333 last one-item less-than")
        << Draws{333, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 363.06 and a standard deviation of 26.31.  What is the probability of a randomly selected item having a value less than 389.3?")
        << QStringLiteral("none") << QStringLiteral("0.8407");
    QTest::newRow("a=334 first one-item greater-than")
        << Draws{334, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 362.71 and a standard deviation of 26.27.  What is the probability of a randomly selected item having a value greater than 389?")
        << QStringLiteral("none") << QStringLiteral("0.1584711");
    QTest::newRow("a=499 bound above the mean")
        << Draws{499, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 341.05 and a standard deviation of 24.1.  What is the probability of a randomly selected item having a value greater than 377.1?")
        << QStringLiteral("none") << QStringLiteral("0.06734609");
    QTest::newRow("a=500 bound below the mean")
        << Draws{500, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 341.13 and a standard deviation of 24.11.  What is the probability of a randomly selected item having a value greater than 305?")
        << QStringLiteral("none") << QStringLiteral("0.9330047");
    QTest::newRow("a=669 last one-item question")
        << Draws{669, 1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 378.16 and a standard deviation of 27.82.  What is the probability of a randomly selected item having a value greater than 322.3?")
        << QStringLiteral("none") << QStringLiteral("0.9776734");
    QTest::newRow("a=670 first group question")
        << Draws{670, 1, 2} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 378.44 and a standard deviation of 27.84.  What is the probability of the average of 2 randomly selected items being less than 322.5?")
        << QStringLiteral("none") << QStringLiteral("0.00224402");
    QTest::newRow("a=750 b=299 average less-than n=2")
        << Draws{750, 299, 2} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the average of 2 randomly selected items being less than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.0007313434");
    QTest::newRow("a=750 b=300 average greater-than")
        << Draws{750, 300, 2} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the average of 2 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.9992687");
    QTest::newRow("a=750 b=599 average greater-than")
        << Draws{750, 599, 2} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the average of 2 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0.9992687");
    QTest::newRow("a=750 b=600 sum n=4")
        << Draws{750, 600, 4} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the sum of 4 randomly selected items being less than 1700?")
        << QStringLiteral("none") << QStringLiteral("0.9522097");
    QTest::newRow("a=750 n=10 average less-than beyond the cut-off")
        << Draws{750, 1, 10} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the average of 10 randomly selected items being less than 332.5?")
        << QStringLiteral("none") << QStringLiteral("0");
    QTest::newRow("a=750 n=10 average greater-than beyond the cut-off")
        << Draws{750, 300, 10} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 400 and a standard deviation of 30.  What is the probability of the average of 10 randomly selected items being greater than 332.5?")
        << QStringLiteral("none") << QStringLiteral("1");
    QTest::newRow("a=999 b=999 sum n=12")
        << Draws{999, 999, 12} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 402.24 and a standard deviation of 30.22.  What is the probability of the sum of 12 randomly selected items being less than 5026.5?")
        << QStringLiteral("none") << QStringLiteral("0.9717306");
}

void TestContinuousDst::normal() { checkScripted(Continuous_dst::Normal, "Normal"); }

void TestContinuousDst::inv_Normal_data()
{
    addColumns();
    QTest::newRow("t=1")
        << Draws{1} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 0.5 and a standard deviation of 48.58.  0.1% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("-149.6151");
    QTest::newRow("t=10")
        << Draws{10} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 5 and a standard deviation of 45.14.  1% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("-100.0113");
    QTest::newRow("t=99")
        << Draws{99} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 49.5 and a standard deviation of 38.74.  9.9% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("-0.3688637");
    QTest::newRow("t=100")
        << Draws{100} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 50 and a standard deviation of 38.68.  10% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("0.4295856");
    QTest::newRow("t=250")
        << Draws{250} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 125 and a standard deviation of 30.  25% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("104.7653");
    QTest::newRow("t=500")
        << Draws{500} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 250 and a standard deviation of 24.11.  50% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("250");
    QTest::newRow("t=750")
        << Draws{750} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 375 and a standard deviation of 30.  75% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("395.2347");
    QTest::newRow("t=999")
        << Draws{999} << Uniforms{}
        << QStringLiteral("Given a normally distributed population with a mean of 499.5 and a standard deviation of 30.22.  99.9% is the probability of being less than what value?")
        << QStringLiteral("none") << QStringLiteral("592.8817");
}

void TestContinuousDst::inv_Normal() { checkScripted(Continuous_dst::Inv_Normal, "Inv_Normal"); }

void TestContinuousDst::lognormal_data()
{
    addColumns();
    QTest::newRow("k1=1 less-than")
        << Draws{1, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7622744");
    QTest::newRow("k1=333 less-than")
        << Draws{333, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7622744");
    QTest::newRow("k1=334 greater-than, bound above the median")
        << Draws{334, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value  greater than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.2377256");
    QTest::newRow("k1=499 greater-than, bound above the median")
        << Draws{499, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value  greater than 3.5?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.2377256");
    QTest::newRow("k1=500 greater-than, bound below the median")
        << Draws{500, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value  greater than 1.7?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7759047");
    QTest::newRow("k1=669 greater-than, bound below the median")
        << Draws{669, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value  greater than 1.7?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.7759047");
    QTest::newRow("k1=670 k2=499 average less-than N=35")
        << Draws{670, 499, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353, 5, 891} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of the average of 35 randomly selected items being less than 3?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.941467");
    QTest::newRow("k1=670 k2=500 average greater-than N=35")
        << Draws{670, 500, 200, 300, 3, 275, 2, 175, 999, 1, 864, 353, 5, 891} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of the average of 35 randomly selected items being greater than 3?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.05853299");
    QTest::newRow("k1=999 k2=1 N=32 lowest average bound")
        << Draws{999, 1, 200, 300, 3, 275, 2, 175, 999, 1, 864, 1, 2, 1} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of the average of 32 randomly selected items being less than 2.2?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.01795481");
    QTest::newRow("k1=999 k2=999 N=42 highest average bound")
        << Draws{999, 999, 200, 300, 3, 275, 2, 175, 999, 1, 864, 999, 12, 999} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of the average of 42 randomly selected items being greater than 3.1?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.01281328");
    QTest::newRow("n=8 eight values listed")
        << Draws{1, 1, 200, 300, 8, 275, 2, 175, 999, 1, 864, 250, 500, 500, 1, 1, 1, 999, 999, 600, 300, 353} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 3.5?")
        << QStringLiteral("1!Data!8!1.5!2.5!4!2.46!0.09!69.77!2.56!0.79!") << QStringLiteral("0.6036042");
    QTest::newRow("value rounding to 0 listed as 0.001")
        << Draws{1, 1, 1, 999, 3, 500, 1, 275, 2, 1, 864, 999} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 4.5?")
        << QStringLiteral("1!Data!3!0.001!0.32!8.35!") << QStringLiteral("0.7766247");
    QTest::newRow("all values equal: list drawn again")
        << Draws{1, 1, 200, 1, 3, 250, 500, 250, 500, 250, 500, 1, 1, 500, 1, 250, 500, 1} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 2.5?")
        << QStringLiteral("1!Data!3!2.49!2.43!2.46!") << QStringLiteral("0.9076797");
    QTest::newRow("near-equal values, one item (single sums gave 0.7293)")
        << Draws{255, 47, 920, 1, 8, 242, 960, 517, 908, 881, 383, 763, 679, 118, 66, 681, 470, 620, 184, 755, 826, 2} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value less than 10.4?")
        << QStringLiteral("1!Data!8!10.38!10.37!10.41!10.38!10.43!10.37!10.34!10.38!") << QStringLiteral("0.7408765");
    QTest::newRow("near-equal values, average (single sums gave 0.08397)")
        << Draws{843, 116, 593, 1, 7, 857, 961, 771, 618, 766, 665, 993, 587, 255, 24, 307, 598, 915, 512, 307, 10, 490} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of the average of 40 randomly selected items being less than 5.4?")
        << QStringLiteral("1!Data!7!5.4!5.4!5.4!5.41!5.4!5.39!5.41!") << QStringLiteral("0.09522981");
    QTest::newRow("near-equal values, one item (single sums gave NaN)")
        << Draws{335, 169, 708, 1, 5, 689, 615, 483, 957, 906, 940, 750, 792, 723, 580, 499} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  What is the probability of a randomly selected item having a value  greater than 11.2?")
        << QStringLiteral("1!Data!5!6.79!6.79!6.8!6.79!6.79!") << QStringLiteral("0");
}

void TestContinuousDst::lognormal() { checkScripted(Continuous_dst::Lognormal, "Lognormal"); }

void TestContinuousDst::inv_Lognormal_data()
{
    addColumns();
    QTest::newRow("k4=1")
        << Draws{90, 90, 1, 275, 2, 175, 999, 1, 864, 1} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  0.1% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("0.5416341");
    QTest::newRow("k4=250 the worked example")
        << Draws{90, 90, 1, 275, 2, 175, 999, 1, 864, 250} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  25% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("1.771467");
    QTest::newRow("k4=500 the geometric mean")
        << Draws{90, 90, 1, 275, 2, 175, 999, 1, 864, 500} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("2.466212");
    QTest::newRow("k4=999")
        << Draws{90, 90, 1, 275, 2, 175, 999, 1, 864, 999} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  99.9% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("11.22938");
    QTest::newRow("k3=199 three values")
        << Draws{90, 90, 199, 275, 2, 175, 999, 1, 864, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!1.5!2.5!4!") << QStringLiteral("3.433426");
    QTest::newRow("k3=200 four values")
        << Draws{90, 90, 200, 275, 2, 175, 999, 1, 864, 250, 500, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!4!1.5!2.5!4!2.46!") << QStringLiteral("3.22913");
    QTest::newRow("k3=399 four values")
        << Draws{90, 90, 399, 275, 2, 175, 999, 1, 864, 250, 500, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!4!1.5!2.5!4!2.46!") << QStringLiteral("3.22913");
    QTest::newRow("k3=400 five values")
        << Draws{90, 90, 400, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!5!1.5!2.5!4!2.46!69.77!") << QStringLiteral("13.54341");
    QTest::newRow("k3=599 five values")
        << Draws{90, 90, 599, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!5!1.5!2.5!4!2.46!69.77!") << QStringLiteral("13.54341");
    QTest::newRow("k3=600 six values")
        << Draws{90, 90, 600, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!6!1.5!2.5!4!2.46!69.77!2.56!") << QStringLiteral("11.10773");
    QTest::newRow("k3=799 six values")
        << Draws{90, 90, 799, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!6!1.5!2.5!4!2.46!69.77!2.56!") << QStringLiteral("11.10773");
    QTest::newRow("k3=800 seven values")
        << Draws{90, 90, 800, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 600, 300, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!7!1.5!2.5!4!2.46!69.77!2.56!0.79!") << QStringLiteral("8.896836");
    QTest::newRow("k3=999 seven values, extreme parameters")
        << Draws{250, 300, 999, 275, 2, 175, 999, 1, 864, 250, 500, 1, 1, 999, 999, 600, 300, 750} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  75% is the probability of being less than what value?")
        << QStringLiteral("1!Data!7!2.33!12.95!61.69!12.18!847924.1!13.93!0.28!") << QStringLiteral("885.8043");
    QTest::newRow("k1=50 k2=300 value rounding to 0 listed as 0.001")
        << Draws{50, 300, 1, 500, 1, 275, 2, 1, 864, 500} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!0.001!0.32!8.35!") << QStringLiteral("0.1387646");
    QTest::newRow("all values equal: list drawn again")
        << Draws{250, 10, 1, 250, 500, 250, 500, 250, 500, 1, 1, 500, 1, 250, 500, 500} << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  50% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!17.67!8.4!12.18!") << QStringLiteral("12.18207");
}

void TestContinuousDst::inv_Lognormal() { checkScripted(Continuous_dst::Inv_Lognormal, "Inv_Lognormal"); }

void TestContinuousDst::exponential_data()
{
    addColumns();
    QTest::newRow("mean 150, less-than 75")
        << Draws{} << Uniforms{0.3, 0.9, 0.1531}
        << QStringLiteral("Given an exponentially distributed population with a mean of 150.  What is the probability of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.3934693");
    QTest::newRow("mean 200, greater-than 100")
        << Draws{} << Uniforms{0.4, 0.9, 0.1768}
        << QStringLiteral("Given an exponentially distributed population with a mean of 200.  What is the probability of a randomly selected item having a value greater than 100?")
        << QStringLiteral("none") << QStringLiteral("0.6065307");
    QTest::newRow("u=0.3333 held in single lies below the threshold")
        << Draws{} << Uniforms{0.3333, 0.1, 0.5}
        << QStringLiteral("Given an exponentially distributed population with a mean of 166.65.  What is the probability of a randomly selected item having a value less than 424.8?")
        << QStringLiteral("none") << QStringLiteral("0.9218445");
    QTest::newRow("u=0.3334 greater-than")
        << Draws{} << Uniforms{0.3334, 0.1, 0.5}
        << QStringLiteral("Given an exponentially distributed population with a mean of 166.7.  What is the probability of a randomly selected item having a value greater than 424.9?")
        << QStringLiteral("none") << QStringLiteral("0.07816837");
    QTest::newRow("u=0.6699 greater-than")
        << Draws{} << Uniforms{0.6699, 0.1, 0.5}
        << QStringLiteral("Given an exponentially distributed population with a mean of 334.95.  What is the probability of a randomly selected item having a value greater than 701?")
        << QStringLiteral("none") << QStringLiteral("0.1233352");
    QTest::newRow("upward bound")
        << Draws{} << Uniforms{0.1, 0.1, 0.5}
        << QStringLiteral("Given an exponentially distributed population with a mean of 50.  What is the probability of a randomly selected item having a value less than 191.4?")
        << QStringLiteral("none") << QStringLiteral("0.9782469");
    QTest::newRow("negative downward bound replaced once")
        << Draws{} << Uniforms{0.1, 0.9, 0.5, 0.25}
        << QStringLiteral("Given an exponentially distributed population with a mean of 50.  What is the probability of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.7768698");
    QTest::newRow("u=0.67 group: average less-than")
        << Draws{50} << Uniforms{0.67, 0.1, 0.5, 0.1, 0.5}
        << QStringLiteral("Given an exponentially distributed population with a mean of 335.  What is the probability of the average of 50 randomly selected items being less than 335?")
        << QStringLiteral("none") << QStringLiteral("0.5");
    QTest::newRow("mean 400 n=100 average less-than 401")
        << Draws{100} << Uniforms{0.8, 0.2, 0.5, 0.1, 0.8333333333}
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability of the average of 100 randomly selected items being less than 401?")
        << QStringLiteral("none") << QStringLiteral("0.5099724");
    QTest::newRow("v=0.3 average greater-than 401")
        << Draws{100} << Uniforms{0.8, 0.2, 0.5, 0.3, 0.8333333333}
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability of the average of 100 randomly selected items being greater than 401?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    QTest::newRow("v=0.5999 average greater-than")
        << Draws{100} << Uniforms{0.8, 0.2, 0.5, 0.5999, 0.8333333333}
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability of the average of 100 randomly selected items being greater than 401?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    QTest::newRow("v=0.6 sum less-than 39900")
        << Draws{100} << Uniforms{0.8, 0.2, 0.5, 0.6, 0.5, 0.25}
        << QStringLiteral("Given an exponentially distributed population with a mean of 400.  What is the probability of the sum of 100 randomly selected items being less than 39900?")
        << QStringLiteral("none") << QStringLiteral("0.4900276");
    QTest::newRow("n=150 sum at the highest mean")
        << Draws{150} << Uniforms{0.9999999, 0.2, 0.5, 0.99, 0.5, 0.999999}
        << QStringLiteral("Given an exponentially distributed population with a mean of 500.  What is the probability of the sum of 150 randomly selected items being less than 75200?")
        << QStringLiteral("none") << QStringLiteral("0.513027");
    QTest::newRow("mean rounding to 0 drawn again")
        << Draws{} << Uniforms{1e-06, 0.3, 0.9, 0.1531}
        << QStringLiteral("Given an exponentially distributed population with a mean of 150.  What is the probability of a randomly selected item having a value less than 75?")
        << QStringLiteral("none") << QStringLiteral("0.3934693");
}

void TestContinuousDst::exponential() { checkScripted(Continuous_dst::Exponential, "Exponential"); }

void TestContinuousDst::inv_Exponential_data()
{
    addColumns();
    QTest::newRow("t=1")
        << Draws{1} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 0.2.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("0.9210341");
    QTest::newRow("t=9")
        << Draws{9} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 1.8.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("8.289306");
    QTest::newRow("t=10")
        << Draws{10} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 2.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("9.21034");
    QTest::newRow("t=11")
        << Draws{11} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 2.2.  1.1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("9.921692");
    QTest::newRow("t=500")
        << Draws{500} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("69.31472");
    QTest::newRow("t=999")
        << Draws{999} << Uniforms{}
        << QStringLiteral("Given an exponentially distributed population with a mean of 199.8.  99.9% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("0.1998974");
}

void TestContinuousDst::inv_Exponential() { checkScripted(Continuous_dst::Inv_Exponential, "Inv_Exponential"); }

void TestContinuousDst::weibull_data()
{
    addColumns();
    QTest::newRow("t1=500 t2=100 less-than")
        << Draws{500, 100} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
    QTest::newRow("t1=500 t2=500 greater-than")
        << Draws{500, 500} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    QTest::newRow("t1=500 t2=800 between")
        << Draws{500, 800} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value between 80 and 90?")
        << QStringLiteral("none") << QStringLiteral("0.100412");
    QTest::newRow("t2=333 last less-than")
        << Draws{500, 333} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
    QTest::newRow("t2=334 first greater-than")
        << Draws{500, 334} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    QTest::newRow("t2=669 last greater-than")
        << Draws{500, 669} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value greater than 80?")
        << QStringLiteral("none") << QStringLiteral("0.564151");
    QTest::newRow("t2=670 first between")
        << Draws{500, 670} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value between 80 and 90?")
        << QStringLiteral("none") << QStringLiteral("0.100412");
    QTest::newRow("t1=499 bound above the scale")
        << Draws{499, 800} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 99.9 has a value between 119.9 and 129.9?")
        << QStringLiteral("none") << QStringLiteral("0.06092958");
    QTest::newRow("t1=999 largest shape")
        << Draws{999, 800} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 5 and a scale parameter of 149.9 has a value between 109.9 and 129.9?")
        << QStringLiteral("none") << QStringLiteral("0.1956784");
    QTest::newRow("t1=11 smallest shape")
        << Draws{11, 800} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 0.1 and a scale parameter of 51.1 has a value between 51.5 and 51.7?")
        << QStringLiteral("none") << QStringLiteral("0.0001425896");
    QTest::newRow("t1=30 shape 0.1")
        << Draws{30, 1} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 0.1 and a scale parameter of 53 has a value less than 54.2?")
        << QStringLiteral("none") << QStringLiteral("0.6329442");
    QTest::newRow("t1=50 shape 0.3")
        << Draws{50, 1} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 0.3 and a scale parameter of 55 has a value less than 57?")
        << QStringLiteral("none") << QStringLiteral("0.6360625");
    QTest::newRow("t1=10 shape 0 drawn again")
        << Draws{10, 11, 800} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 0.1 and a scale parameter of 51.1 has a value between 51.5 and 51.7?")
        << QStringLiteral("none") << QStringLiteral("0.0001425896");
    QTest::newRow("t1=1 shape 0 drawn again")
        << Draws{1, 5, 500, 100} << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull distribution with a shape parameter of 2.5 and a scale parameter of 100 has a value less than 80?")
        << QStringLiteral("none") << QStringLiteral("0.435849");
}

void TestContinuousDst::weibull() { checkScripted(Continuous_dst::Weibull, "Weibull"); }

void TestContinuousDst::inv_Weibull_data()
{
    addColumns();
    QTest::newRow("t=500 v=0.25 s=100 the worked example")
        << Draws{500, 100} << Uniforms{0.25}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 2 and a scale parameter of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("83.25546");
    QTest::newRow("t=1 v=0 s=200 the largest answer")
        << Draws{1, 200} << Uniforms{0.0}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter of 200.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("921.034");
    QTest::newRow("t=10 percentage 1")
        << Draws{10, 57} << Uniforms{0.5}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter of 57.  1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("94.8324");
    QTest::newRow("t=11 percentage 1.1")
        << Draws{11, 57} << Uniforms{0.5}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter of 57.  1.1% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("94.17361");
    QTest::newRow("t=989 percentage 98.9")
        << Draws{989, 57} << Uniforms{0.5}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter of 57.  98.9% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("12.70005");
    QTest::newRow("t=990 percentage 99")
        << Draws{990, 57} << Uniforms{0.5}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 3 and a scale parameter of 57.  99% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("12.30084");
    QTest::newRow("t=999 v=0.001 s=20 the smallest answer")
        << Draws{999, 20} << Uniforms{0.001}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter of 20.  99% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("0.2010065");
    QTest::newRow("v=0.00124 shape 1")
        << Draws{500, 100} << Uniforms{0.00124}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 1 and a scale parameter of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("69.31472");
    QTest::newRow("v=0.999999 shape 5")
        << Draws{500, 100} << Uniforms{0.999999}
        << QStringLiteral("Given a Weibully distributed population with a shape parameter of 5 and a scale parameter of 100.  50% is the probability of being greater than what value?")
        << QStringLiteral("none") << QStringLiteral("92.93196");
}

void TestContinuousDst::inv_Weibull() { checkScripted(Continuous_dst::Inv_Weibull, "Inv_Weibull"); }

// Past the redraw limit the generators still end, with a defined answer.
void TestContinuousDst::redrawsAreBounded_data()
{
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<Draws>("draws");
    QTest::addColumn<Uniforms>("uniforms");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1");

    const int tries = Continuous_dst::kMaxRedraws;
    Draws sameValues; // sigma 0.003 and a zero deviate: every value reads 2.46
    for (int i = 0; i < tries * 3; ++i)
        sameValues << 250 << 500;

    QTest::newRow("lognormal list of equal values")
        << Generator(Continuous_dst::Lognormal) << (Draws{1, 1, 200, 1, 3} + sameValues + Draws{1}) << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  "
                          "What is the probability of a randomly selected item having a value less than 2.5?")
        << QStringLiteral("1!Data!3!2.46!2.46!2.47!");
    QTest::newRow("inverse lognormal list of equal values")
        << Generator(Continuous_dst::Inv_Lognormal) << (Draws{90, 10, 1} + sameValues + Draws{500}) << Uniforms{}
        << QStringLiteral("Given that the data below was randomly selected from a lognormal distribution.  "
                          "50% is the probability of being less than what value?")
        << QStringLiteral("1!Data!3!2.46!2.46!2.47!");

    Uniforms zeroMeans(tries, 0.0);
    QTest::newRow("exponential mean of 0")
        << Generator(Continuous_dst::Exponential) << Draws{} << (zeroMeans + Uniforms{0.1, 0.02})
        << QStringLiteral("Given an exponentially distributed population with a mean of 0.01.  "
                          "What is the probability of a randomly selected item having a value less than 0.1?")
        << QStringLiteral("none");

    Draws zeroShapes(tries, 1);
    QTest::newRow("Weibull shape of 0")
        << Generator(Continuous_dst::Weibull) << (zeroShapes + Draws{1}) << Uniforms{}
        << QStringLiteral("What is the probability that a randomly selected item from a population having a Weibull "
                          "distribution with a shape parameter of 0.1 and a scale parameter of 51.1 has a value less than 51.5?")
        << QStringLiteral("none");
}

void TestContinuousDst::redrawsAreBounded()
{
    QFETCH(Generator, generate);
    QFETCH(Draws, draws);
    QFETCH(Uniforms, uniforms);
    QFETCH(QString, question);
    QFETCH(QString, file1);

    platform::testing::TestPlatform env;
    auto& script = env.script();
    script.inRange.assign(draws.begin(), draws.end());
    script.rnd.assign(uniforms.begin(), uniforms.end());
    stalePreviousQuestion();

    QVERIFY(generate());
    QCOMPARE(App.question, question);
    QCOMPARE(App.File1, file1);
    QVERIFY(script.empty());
    bool ok = false;
    const double answer = platform::CDbl(App.answerSt, &ok);
    QVERIFY2(ok && std::isfinite(answer), qPrintable(App.answerSt));
}

// Real draws: every question replaces the text, writes its tags and leaves
// the four-box answers alone; a data list counts the values it holds.
void TestContinuousDst::fieldsOfEveryQuestion_data()
{
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<QString>("subcat");
    QTest::addColumn<bool>("hasData");
    QTest::newRow("Normal") << Generator(Continuous_dst::Normal) << "Normal" << false;
    QTest::newRow("Inv_Normal") << Generator(Continuous_dst::Inv_Normal) << "Inv_Normal" << false;
    QTest::newRow("Lognormal") << Generator(Continuous_dst::Lognormal) << "Lognormal" << true;
    QTest::newRow("Inv_Lognormal") << Generator(Continuous_dst::Inv_Lognormal) << "Inv_Lognormal" << true;
    QTest::newRow("Exponential") << Generator(Continuous_dst::Exponential) << "Exponential" << false;
    QTest::newRow("Inv_Exponential") << Generator(Continuous_dst::Inv_Exponential) << "Inv_Exponential" << false;
    QTest::newRow("Weibull") << Generator(Continuous_dst::Weibull) << "Weibull" << false;
    QTest::newRow("Inv_Weibull") << Generator(Continuous_dst::Inv_Weibull) << "Inv_Weibull" << false;
}

void TestContinuousDst::fieldsOfEveryQuestion()
{
    QFETCH(Generator, generate);
    QFETCH(QString, subcat);
    QFETCH(bool, hasData);

    platform::testing::TestPlatform env;
    for (int i = 0; i < 300; ++i) {
        stalePreviousQuestion();
        QVERIFY(generate());
        verifyCommonFields(qPrintable(subcat));
        QVERIFY(!App.question.contains(QStringLiteral("stale")));
        QVERIFY(!App.question.contains(QLatin1Char('\n')) && !App.question.contains(QLatin1Char('\r')));
        static const QRegularExpression oneBlankAfterFullStop(QStringLiteral("\\. [^ ]"));
        QVERIFY2(!App.question.contains(oneBlankAfterFullStop), qPrintable(App.question));
        if (hasData) {
            const QStringList parts = App.File1.split(QLatin1Char('!'));
            QVERIFY2(parts.size() >= 4 && parts[0] == QStringLiteral("1") && parts[1] == QStringLiteral("Data")
                         && parts.last().isEmpty(),
                     qPrintable(App.File1));
            QCOMPARE(parts[2].toInt(), parts.size() - 4);
        } else {
            QCOMPARE(App.File1, QStringLiteral("none"));
        }
    }
}

QTEST_GUILESS_MAIN(TestContinuousDst)
#include "tst_continuous_dst.moc"
