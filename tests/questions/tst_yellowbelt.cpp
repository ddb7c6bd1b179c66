// Scripted draws of the yellow-belt questions: the sigma level of both
// stories at the ends of their draws, and the basic statistics of a sample
// with the statistic chosen by a single-precision draw.

#include "ScriptedCheck.h"
#include "questions/DataList.h"
#include "questions/YellowBelt.h"

#include <QtTest>

using namespace platform::testing;

// Scripted slots pair a _data table with a call to harness::checkScripted. sampleStatistics and
// varianceSummedInAscendingOrder call YellowBelt::sampleStatistics directly, and everyQuestion
// runs a thousand unscripted draws.
class TestYellowBelt : public QObject {
    Q_OBJECT
private slots:
    void sigmaLevel_data();
    void sigmaLevel();
    void basic_data();
    void basic();
    void sampleStatistics_data();
    void sampleStatistics();
    void varianceSummedInAscendingOrder();
    void everyQuestion();
};

namespace {

// Expected File2 of every yellow-belt question, and File1 of the sigma-level questions, which
// carry no data list.
const QString kNone = QStringLiteral("none");

// The ten values of the worked example, drawn from mean 53 and spread 3:
// 59, 50, 53, 48, 50, 56, 53, 55, 58, 51.
Script workedSample()
{
    // Draws of 0, 0.28 and 0.5 yield ten values about mean 53 with spread 3. Each gaussian is a
    // deviate scaled by the spread, so 2.0 gives 53 + 2 × 3 = 59 and -1.6667 gives 53 − 5.0 = 48.
    Script s{rnd(0, "n"), rnd(0.28, "mean"), rnd(0.5, "spread")};
    for (double g : {2.0, -1.0, 0.0, -1.6667, -1.0, 1.0, 0.0, 0.6667, 1.6667, -0.6667})
        s << gaussian(g);
    return s;
}
// The list workedSample must store: a leading 1 for the single column everyQuestion decodes, the
// heading Data, the count 10, then the values in drawing order, each followed by '!'.
const QString kWorkedList = QStringLiteral("1!Data!10!59!50!53!48!50!56!53!55!58!51!");

// Eleven values from mean 25 and spread 2; 25.5 and 24.5 round away from
// zero to 26 and 25: 27, 23, 26, 25, 29, 25, 28, 21, 27, 31, 24.
Script oddSample()
{
    // A count draw of 0.1 gives eleven values. With mean 25 and spread 2, the deviates 0.25 and
    // -0.25 land exactly on 25.5 and 24.5. Sorted, the values are 21 23 24 25 25 26 27 27 28 29
    // 31, summing to 286 for a mean of 26.
    Script s{rnd(0.1, "n"), rnd(0, "mean"), rnd(0, "spread")};
    for (double g : {1.0, -1.0, 0.25, -0.25, 2.0, 0.0, 1.5, -2.0, 1.0, 3.0, -0.5})
        s << gaussian(g);
    return s;
}
// Same layout as kWorkedList, with a count of 11.
const QString kOddList = QStringLiteral("1!Data!11!27!23!26!25!29!25!28!21!27!31!24!");

// Expected question text of a basic-statistics row. Only the statistic's name varies, and the
// exact test picks the statistic by searching the text for that name.
QString asked(const char* statistic)
{
    return QStringLiteral("Given the data below, estimate %1 of the sample.").arg(QLatin1String(statistic));
}

} // namespace

// Each row holds a script, the expected question text, the expected data list and the stored
// answer, in the column order harness::addScriptedColumns sets up.
void TestYellowBelt::sigmaLevel_data()
{
    harness::addScriptedColumns();
    const QString bottles = QStringLiteral(
        "A bottle-filling process has three opportunities for success or failure (the amount of product put into the "
        "bottle, the correct assembly of the lid, and the correct application of the bottle label).  Find the Sigma "
        "Level "
        "of this process if it produces %1 defects after %2 bottles have been produced.");
    const QString checks = QStringLiteral(
        "The check making process has five opportunities for success or failure (name, amount in numbers, amount in "
        "words, "
        "date, signature).   %1 defects were observed while making a total of %2 checks in during a month.  Find the "
        "Sigma Level of this process.");
    // Story draws below 0.5 pick the bottles story with three opportunities. A defects draw of 0
    // gives 5 and 0.9999 gives 15. A units draw of 0.9999 adds 100 to the defects, while 0 adds
    // 50, so this row has 105 bottles.
    QTest::newRow("bottles, 5 on 105: DPO 0.015873")
        << (Script{rnd(0.2, "story"), rnd(0, "defects"), rnd(0.9999, "units")}) << bottles.arg(5).arg(105) << kNone
        << QStringLiteral("3.647594");
    // 15 defects on 15 + 50 = 65 bottles is the highest DPO of all, so this row gives the lowest
    // level, the one everyQuestion's lower bound of 2.92 sits under.
    QTest::newRow("bottles, 15 on 65: DPO 0.076923")
        << (Script{rnd(0.4999, "story"), rnd(0.9999, "defects"), rnd(0, "units")}) << bottles.arg(15).arg(65) << kNone
        << QStringLiteral("2.926077");
    // Five opportunities and 5 defects on 105 checks give the lowest DPO, 5 / 525. Its level,
    // 3.844597, is the highest, and everyQuestion's upper bound of 3.85 sits just above it.
    QTest::newRow("story draw 0.5 gives checks, 5 on 105: DPO 0.0095238")
        << (Script{rnd(0.5, "story"), rnd(0, "defects"), rnd(0.9999, "units")}) << checks.arg(5).arg(105) << kNone
        << QStringLiteral("3.844597");
    QTest::newRow("checks, 15 on 65: DPO 0.046154")
        << (Script{rnd(0.9999, "story"), rnd(0.9999, "defects"), rnd(0, "units")}) << checks.arg(15).arg(65) << kNone
        << QStringLiteral("3.183348");
}

// The stale Subcat is passed as the value Subcat must keep, as everyQuestion also demands.
void TestYellowBelt::sigmaLevel()
{
    harness::checkScripted(
        YellowBelt::Yellow_SIGlevel, QStringLiteral("YellowSIGlevel"), harness::staleFields().Subcat);
}

// The rows show the statistic draw in bands after single-precision rounding: [0, 0.2) standard
// deviation, [0.2, 0.4) variance, [0.4, 0.6) mean, [0.6, 0.8) median, and from 0.8 the mode.
void TestYellowBelt::basic_data()
{
    harness::addScriptedColumns();
    // Sorted, the worked sample is 48 50 50 51 53 53 55 56 58 59. The sum 533 gives the mean 53.3,
    // and the two middle values are both 53. Both 50 and 53 appear twice, so the smaller, 50, is
    // the mode.
    QTest::newRow("worked sample, standard deviation")
        << (workedSample() << rnd(0.1, "statistic")) << asked("standard deviation") << kWorkedList
        << QStringLiteral("3.653005");
    QTest::newRow("worked sample, variance")
        << (workedSample() << rnd(0.3, "statistic")) << asked("variance") << kWorkedList << QStringLiteral("13.34444");
    QTest::newRow("worked sample, mean") << (workedSample() << rnd(0.5, "statistic")) << asked("mean") << kWorkedList
                                         << QStringLiteral("53.3");
    QTest::newRow("worked sample, median of 53 and 53")
        << (workedSample() << rnd(0.7, "statistic")) << asked("median") << kWorkedList << QStringLiteral("53");
    QTest::newRow("worked sample, smaller of two modes")
        << (workedSample() << rnd(0.9999, "statistic")) << asked("mode") << kWorkedList << QStringLiteral("50");
    // 0.19999999 stays below 0.2 in single precision; 0.19999999999 becomes
    // the single 0.2, which lies above the double 0.2.
    QTest::newRow("statistic draw below 0.2 in single precision")
        << (workedSample() << rnd(0.19999999, "statistic")) << asked("standard deviation") << kWorkedList
        << QStringLiteral("3.653005");
    QTest::newRow("statistic draw rounding up to the single 0.2")
        << (workedSample() << rnd(0.19999999999, "statistic")) << asked("variance") << kWorkedList
        << QStringLiteral("13.34444");
    // As singles, 0.4, 0.6 and 0.8 each lie just above their doubles, so these boundary draws land
    // in the upper band, just as 0.2 does.
    QTest::newRow("statistic draw 0.4") << (workedSample() << rnd(0.4, "statistic")) << asked("mean") << kWorkedList
                                        << QStringLiteral("53.3");
    QTest::newRow("statistic draw 0.6") << (workedSample() << rnd(0.6, "statistic")) << asked("median") << kWorkedList
                                        << QStringLiteral("53");
    QTest::newRow("statistic draw 0.8") << (workedSample() << rnd(0.8, "statistic")) << asked("mode") << kWorkedList
                                        << QStringLiteral("50");
    // Eleven values have a true middle: the sixth sorted value, 26, with no averaging.
    QTest::newRow("odd sample, median is the middle value")
        << (oddSample() << rnd(0.7, "statistic")) << asked("median") << kOddList << QStringLiteral("26");
    // 25 and 27 both appear twice, and the smaller wins.
    QTest::newRow("odd sample, mode") << (oddSample() << rnd(0.8, "statistic")) << asked("mode") << kOddList
                                      << QStringLiteral("25");
    // Deviations from 26 are −5 −3 −2 −1 −1 0 1 1 2 3 5. Their squares sum to 80, so the variance
    // is 80 / 10 = 8 and its root is 2.828427.
    QTest::newRow("odd sample, variance")
        << (oddSample() << rnd(0.2, "statistic")) << asked("variance") << kOddList << QStringLiteral("8");
    QTest::newRow("odd sample, standard deviation")
        << (oddSample() << rnd(0, "statistic")) << asked("standard deviation") << kOddList
        << QStringLiteral("2.828427");

    // Draws of 0.9999 give the largest sample, twenty values about mean 125 with spread 4. The
    // deviates ±0.5 alternate, so the mean is exactly 125.
    Script largest{rnd(0.9999, "n"), rnd(0.9999, "mean"), rnd(0.9999, "spread")};
    for (int i = 0; i < 20; ++i)
        largest << gaussian(i % 2 == 0 ? 0.5 : -0.5); // 127 and 123
    QTest::newRow("twenty values about 125 with spread 4")
        << (largest << rnd(0.5, "statistic")) << asked("mean")
        << QStringLiteral("1!Data!20!") + QStringLiteral("127!123!").repeated(10) << QStringLiteral("125");
}

void TestYellowBelt::basic()
{
    // As in sigmaLevel, the stale Subcat is the value Subcat must keep.
    harness::checkScripted(YellowBelt::YellowBasic, QStringLiteral("YellowBasic"), harness::staleFields().Subcat);
}

// Expected values use the sample variance over n − 1 and its square root.
void TestYellowBelt::sampleStatistics_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("mode");
    QTest::addColumn<double>("variance");
    QTest::addColumn<double>("sd");
    QTest::newRow("worked example") << QList<int>{59, 50, 53, 48, 50, 56, 53, 55, 58, 51} << 53.3 << 53.0 << 50.0
                                    << 13.344444444444443 << 3.653004851412662;
    // The list is already in descending order, and its middle pair, 54 and 53, averages to 53.5.
    QTest::newRow("even count, median between two values") << QList<int>{59, 58, 56, 55, 54, 53, 51, 50, 50, 48} << 53.4
                                                           << 53.5 << 50.0 << 13.377777777777776 << 3.6575644598253874;
    // Every count is 1, so the smallest value, 10, is the mode.
    QTest::newRow("no value repeats: the smallest is the mode")
        << QList<int>{12, 10, 11, 14, 13} << 12.0 << 12.0 << 10.0 << 2.5 << 1.5811388300841898;
    // 3 appears three times against twice for 2. Sorted as 1 2 2 3 3 3, the median is (2 + 3) / 2
    // = 2.5.
    QTest::newRow("a later, longer run wins")
        << QList<int>{3, 1, 2, 3, 2, 3} << 14.0 / 6.0 << 2.5 << 3.0 << 0.6666666666666666 << 0.816496580927726;
    // The mean is 0. The squared deviations 4, 4 and 16 sum to 24, and 24 / 2 gives 12.
    QTest::newRow("negative values") << QList<int>{-2, -2, 4} << 0.0 << -2.0 << -2.0 << 12.0 << 3.4641016151377544;
}

void TestYellowBelt::sampleStatistics()
{
    QFETCH(QList<int>, values);
    QFETCH(double, mean);
    QFETCH(double, median);
    QFETCH(double, mode);
    QFETCH(double, variance);
    QFETCH(double, sd);
    // The QList<int> is copied into the std::vector<qint32> the function takes.
    const YellowBelt::SampleStatistics s
        = YellowBelt::sampleStatistics(std::vector<qint32>(values.begin(), values.end()));
    QCOMPARE(s.mean, mean);
    QCOMPARE(s.median, median);
    QCOMPARE(s.mode, mode);
    QCOMPARE(s.variance, variance);
    QCOMPARE(s.sd, sd);
}

// QCOMPARE on doubles allows a fuzz; the worked variance is meant to the last
// bit, and the order of the sum decides it.
void TestYellowBelt::varianceSummedInAscendingOrder()
{
    const auto s = YellowBelt::sampleStatistics({59, 50, 53, 48, 50, 56, 53, 55, 58, 51});
    // Seventeen significant digits print every bit of a double, so a variance one unit in the last
    // place off fails here.
    QCOMPARE(QString::number(s.variance, 'g', 17), QStringLiteral("13.344444444444443"));
    // 53.299999999999997 is the double nearest 53.3, so the mean 533 / 10 may carry no error
    // beyond its one rounding.
    QCOMPARE(QString::number(s.mean, 'g', 17), QStringLiteral("53.299999999999997"));
}

// Alternates the two questions over 1000 unscripted draws. setStaleFields before each draw lets
// the checks see which fields a question leaves untouched: Subcat, AnswCorr1 and AnswCorr4 must
// keep their stale values.
void TestYellowBelt::everyQuestion()
{
    // q is a reference, so it shows each question right after the call that drew it.
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = harness::staleFields();
    for (int i = 0; i < 1000; ++i) {
        const bool sigma = i % 2 == 0;
        harness::setStaleFields();
        QVERIFY(sigma ? YellowBelt::Yellow_SIGlevel() : YellowBelt::YellowBasic());
        QCOMPARE(q.q_type, sigma ? QStringLiteral("YellowSIGlevel") : QStringLiteral("YellowBasic"));
        QCOMPARE(q.File2, kNone);
        QCOMPARE(q.Subcat, stale.Subcat);
        QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
        QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
        bool ok = false;
        const double answer = q.answerSt.toDouble(&ok);
        QVERIFY2(ok, qPrintable(q.answerSt));
        if (sigma) {
            QCOMPARE(q.File1, kNone);
            // 2.926077 and 3.844597 are the lowest and highest levels in sigmaLevel_data, at the
            // extreme defect rates of the two stories.
            QVERIFY2(answer > 2.92 && answer < 3.85, qPrintable(q.answerSt));
        } else {
            // One column "Data" of 10 to 20 whole numbers, in drawing order.
            const DataList::Table t = DataList::decode(q.File1);
            QCOMPARE(t.size(), 1);
            QCOMPARE(t[0].heading, QStringLiteral("Data"));
            QVERIFY2(t[0].values.size() >= 10 && t[0].values.size() <= 20, qPrintable(q.File1));
            // Encoding the decoded table must give back File1 exactly, so the table loses nothing
            // of the list.
            QCOMPARE(DataList::encode(t), q.File1);
            for (const QString& v : t[0].values) {
                // Every value must read as a whole number.
                v.toInt(&ok);
                QVERIFY2(ok, qPrintable(q.File1));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestYellowBelt)
#include "tst_yellowbelt.moc"
