// The exam build on a small test database with probes in place of the
// generators: what each loop sets around its generator, the draws of loops 6
// to 10, the multiple-choice numbering, the groups and cursors at the end, and
// every failure rolling the whole build back.

#include "BuildFixture.h"
#include "ExamTables.h"
#include "app/ExamConnection.h"
#include "exam/ExamBuilder.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace buildtest;
using platform::testing::inRange;
using platform::testing::rnd;

// initTestCase writes one template with every bank table; init copies it for each test function,
// connects to the copy and puts probes in place of the generators; cleanup drops the environment.
// The template's banks have known rows, so a drawn row's question text tells which table and recno
// it came from.
class TestExamBuilder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void part1Loop_data();
    void part1Loop();
    void emptyQuestionStoredAsWrapperOnly();
    void distributionDraw_data();
    void distributionDraw();
    void simpleRegressionCalledUntilTrue_data();
    void simpleRegressionCalledUntilTrue();
    void part2Set_data();
    void part2Set();

    void multipleChoiceNumbering_data();
    void multipleChoiceNumbering();
    void smeNumbering_data();
    void smeNumbering();
    void positionZeroNeverTaken();
    void leanYBWrongCount_data();
    void leanYBWrongCount();

    void buildEnd_data();
    void buildEnd();
    void returningForPart2_data();
    void returningForPart2();
    void bankLimits_data();
    void bankLimits();
    void injectedFailure_data();
    void injectedFailure();

private:
    // Sets the exam type and starts a whole build through newCodeEntered.
    void build(const QString& type);
    std::unique_ptr<BuildEnv> env_;
    // Lives as long as the test object, so the template stays on disk for the whole run.
    QTemporaryDir templateDir_;
    QString template_; // the empty exam database with its bank, copied for each test
};

namespace {

// Bank rows: recno 1..n, question "<table> <recno>", the even rows marked GB.
const QList<std::pair<const char*, int>> kBankSizes{{"DMAIC", 40}, {"Lean", 12}, {"LeanKDH", 80}, {"DfSS", 12},
    {"LeanYellow", 6}, {"LeanSPS", 12}, {"VisualManagement", 22}, {"Maintenance", 22}, {"DefinedWork", 22},
    {"ProblemSolving", 22}, {"Resetting", 22}, {"VSM", 22}, {"wFMEA", 12}};

// Only these three banks get a GBonly column in initTestCase, "y" on even recnos, so a GB draw can
// take only even rows: DMAIC's 40 rows hold 20.
bool hasGB(const QString& table)
{
    return table == QLatin1String("DMAIC") || table == QLatin1String("Lean") || table == QLatin1String("LeanKDH");
}

// A Part1 row split back into the bank row it was drawn from: the template's question text
// "<table> <recno>" gives table and bankRecno.
struct DrawnRow {
    QString type;
    qint64 recno;
    QString table;
    qint64 bankRecno;
    qint64 qnumber;
    double order;
};

// Reads every Part1 row in insert order through App.db_Q. Table and bank recno mean something only
// for drawn rows, so the tests use this where Part1 holds draws alone.
QList<DrawnRow> drawnRows()
{
    platform::RecordSet rs;
    App.db_Q->select(QStringLiteral("select * from Part1 order by rowid"), &rs);
    QList<DrawnRow> out;
    for (; !rs.eof(); rs.moveNext()) {
        const QStringList q = rs.text(QStringLiteral("Question")).split(QLatin1Char(' '));
        out << DrawnRow{rs.text(QStringLiteral("QuestionType")), rs.integer(QStringLiteral("RecNo")), q.value(0),
            q.value(1).toLongLong(), rs.integer(QStringLiteral("Qnumber")), rs.real(QStringLiteral("QuestionOrder"))};
    }
    return out;
}

// Every value from from to to, both ends included; from past to gives an empty list.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> r;
    for (qint64 v = from; v <= to; ++v)
        r << v;
    return r;
}

} // namespace

void TestExamBuilder::initTestCase()
{
    template_ = templateDir_.filePath(QStringLiteral("template.cfg"));
    // makeExamDb writes the empty exam database; the bank rows follow in one transaction,
    // committed at the end.
    QVERIFY(apptest::makeExamDb(template_));
    auto db = apptest::inspect(template_);
    platform::Transaction tx(*db);
    // Every bank row answers "B", and recno runs from 1 to the table's size.
    for (const auto& [name, n] : kBankSizes) {
        const QString table = QString::fromLatin1(name);
        for (int r = 1; r <= n; ++r) {
            platform::SqlRow row{{QStringLiteral("recno"), qint64(r)},
                {QStringLiteral("question"), QStringLiteral("%1 %2").arg(table).arg(r)},
                {QStringLiteral("correct"), QStringLiteral("B")}};
            if (hasGB(table))
                row.push_back({QStringLiteral("GBonly"), r % 2 == 0 ? QStringLiteral("y") : QStringLiteral("n")});
            QVERIFY(db->insert(table, row));
        }
    }
    QVERIFY(tx.commit());
}

void TestExamBuilder::init()
{
    env_ = std::make_unique<BuildEnv>();
    // Each test function starts from the same banks and empty working tables.
    QVERIFY(QFile::copy(template_, apptest::shippedDbPath(env_->platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q && App.db_Q->isOpen());
    // Durability is not under test here; without waiting for the disk the
    // whole file runs in seconds.
    QVERIFY(App.db_Q->execute(QStringLiteral("PRAGMA synchronous = OFF")));
    // Runs for each test function, after the connection, so a generator an earlier test replaced
    // is a probe again and the probe calls start empty.
    installProbes();
}

void TestExamBuilder::cleanup() { env_.reset(); }

void TestExamBuilder::build(const QString& type)
{
    App.Exam_Type = type;
    ExamBuilder::newCodeEntered();
}

// ---- Part 1 loops -------------------------------------------------------------

void TestExamBuilder::part1Loop_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("loop");
    QTest::addColumn<bool>("cleared"); // question empty at the call
    QTest::addColumn<bool>("file2None"); // File2 "none" at the call
    // File1 "none" at the call.
    QTest::addColumn<bool>("file1None");
    QTest::addColumn<QString>("storedType"); // "*" the generator's own
    QTest::addColumn<QString>("storedSubcat");
    // Whether the stored question is the probe's text wrapped by wrapRtf.
    QTest::addColumn<bool>("wrapped");

    // Each row names a type whose profile asks that loop; LeanYB, for example, asks 4 questions of
    // loop 11.
    auto row = [](const char* name, const char* type, int loop, bool cleared, bool f2, bool f1, const char* qt,
                   const char* sc, bool wrapped) {
        QTest::newRow(name) << QString::fromLatin1(type) << loop << cleared << f2 << f1 << QString::fromLatin1(qt)
                            << QString::fromLatin1(sc) << wrapped;
    };
    // Loops 1 to 5 reset question and File2 but leave File1 as the earlier question left it. They
    // store fixed types (Normal, BasicStat, or ANOVA at loop 4) and fixed subcategories, "Inv" at
    // loop 2.
    row("1 normal", "dmaicYB", 1, true, true, false, "Normal", "Normal", true);
    row("2 inverse normal", "dmaicYB", 2, true, true, false, "Normal", "Inv", true);
    row("3 basic statistics", "KDHleanGB", 3, true, true, false, "BasicStat", "BasicStat", true);
    row("4 multifactor ANOVA", "VLQnoBS", 4, true, true, false, "ANOVA", "ANOVA", true);
    row("5 one-way ANOVA", "VLQnoBS", 5, true, true, false, "*", "*", true);
    row("6 exponential family", "VLQnoBS", 6, true, true, true, "*", "*", true);
    // The VLQlean types store Distributions for loops 6, 7, 9 and 10 and keep the probe's
    // subcategory.
    row("6 in VLQlean", "VLQlean", 6, true, true, true, "Distributions", "*", true);
    row("7 in KDHDMAIC", "KDHDMAIC", 7, true, true, true, "*", "*", true);
    row("7 in VLQleanU", "VLQleanU", 7, true, true, true, "Distributions", "*", true);
    row("8 normal or Weibull", "VLQnoBS", 8, true, true, true, "*", "*", true);
    row("9 in VLQleanGB", "VLQleanGB", 9, true, true, true, "Distributions", "*", true);
    row("9 binomial or geometric", "DfSSbb", 9, true, true, true, "*", "*", true);
    row("10 in VLQlean", "VLQlean", 10, true, true, true, "Distributions", "*", true);
    row("10 hypergeometric or Poisson", "KDHdfss", 10, true, true, true, "*", "*", true);
    row("11 DPO", "LeanYB", 11, true, true, true, "*", "*", true);
    row("12 DPMO case", "LeanYB", 12, true, true, true, "*", "*", true);
    row("13 DPU", "LeanYB", 13, true, true, true, "*", "*", true);
    row("14 hypothesis tests", "VLQnoBS", 14, true, true, true, "*", "*", true);
    row("15 inventory", "VLQlean", 15, true, true, true, "*", "*", true);
    row("16 lean metrics", "KDHDMAIC", 16, true, true, true, "LeanMetrics", "*", true);
    row("17 gauge bias", "VLQnoBS", 17, true, true, true, "*", "*", true);
    row("18 gauge R&R", "KDHleanGB", 18, true, true, true, "*", "*", true);
    row("19 gauge linearity", "VLQdmaic", 19, true, true, true, "*", "*", true);
    row("20 process capability", "DfSSgb", 20, true, true, true, "ProcessCap", "*", true);
    // Loops 21 to 23 reset neither data list before their generator.
    row("21 multiple regression", "VLQnoBS", 21, true, false, false, "*", "*", true);
    row("22 simple regression", "VLQnoBS", 22, true, false, false, "*", "*", true);
    row("23 co-linear factors", "VLQnoBS", 23, true, false, false, "*", "*", true);
    row("24 reliability", "KDHdfss", 24, true, true, true, "*", "*", true);
    row("25 sigma level", "dmaicYB", 25, true, true, true, "*", "*", true);
    row("26 control charts", "VLQnoBS", 26, true, true, true, "*", "*", true);
    row("27 yellow-belt statistics", "LeanYB", 27, true, true, true, "*", "*", true);
    // Loop 28 keeps the question the previous generator left and stores its template unwrapped.
    row("28 Monte Carlo template", "DfSSbb", 28, false, true, true, "*", "*", false);
}

void TestExamBuilder::part1Loop()
{
    QFETCH(QString, type);
    QFETCH(int, loop);
    QFETCH(bool, cleared);
    QFETCH(bool, file2None);
    QFETCH(bool, file1None);
    QFETCH(QString, storedType);
    QFETCH(QString, storedSubcat);
    QFETCH(bool, wrapped);

    // "stale" in each field shows, at the loop's first call, whether the builder resets it; later
    // calls see the previous probe's values instead.
    App.question = App.File1 = App.File2 = QStringLiteral("stale");
    build(type);
    QVERIFY(!ExamBuilder::buildFailed());

    // The dot keeps "1." from matching loops 10 to 19, and "6." from matching "16.0".
    const QString prefix = QString::number(loop) + QLatin1Char('.');
    bool found = false;
    for (const ProbeCall& c : probeCalls()) {
        if (!c.name.startsWith(prefix))
            continue;
        found = true;
        // Every call of the loop is checked, not only the first.
        QCOMPARE(c.seenQuestion.isEmpty(), cleared);
        QCOMPARE(c.seenFile2 == QLatin1String("none"), file2None);
        QCOMPARE(c.seenFile1 == QLatin1String("none"), file1None);
        QVERIFY(c.waitCursor);
    }
    QVERIFY2(found, "the loop made no question");

    platform::RecordSet rs;
    // The probe's answer "A<name>" finds the rows this loop stored; mid(1) recovers the probe
    // name.
    QVERIFY(App.db_Q->select(QStringLiteral("select * from Part1 where Correct_Answer like ?"), &rs,
        {QStringLiteral("A") + prefix + QLatin1Char('%')}));
    QVERIFY(!rs.eof());
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("Correct_Answer")).mid(1);
        QCOMPARE(rs.text(QStringLiteral("QuestionType")),
            storedType == QLatin1String("*") ? QStringLiteral("T") + name : storedType);
        QCOMPARE(rs.text(QStringLiteral("Subcat")),
            storedSubcat == QLatin1String("*") ? QStringLiteral("S") + name : storedSubcat);
        const QString q = QStringLiteral("Q") + name;
        QCOMPARE(rs.text(QStringLiteral("Question")), wrapped ? ExamBuilder::wrapRtf(q) : q);
        // Data lists are the generator's, whatever the builder set before.
        QCOMPARE(rs.text(QStringLiteral("File1")), QStringLiteral("F1-") + name);
        QCOMPARE(rs.text(QStringLiteral("File2")), QStringLiteral("F2-") + name);
        // Generated rows have a null Qnumber.
        QVERIFY(rs.field(QStringLiteral("Qnumber")).isNull());
    }
}

// With loop 1's generator leaving the question as the builder cleared it, dmaicYB's two loop 1
// rows hold the wrapping alone, here 535 characters. Loop 2 stores Subcat "Inv", so the select
// finds loop 1 only, and only the first row's text is measured.
void TestExamBuilder::emptyQuestionStoredAsWrapperOnly()
{
    // A generator that leaves the cleared question empty.
    ExamBuilder::part1Loops()[0].generators[0] = [] { return true; };
    build(QStringLiteral("dmaicYB"));
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select Question from Part1 where QuestionType = 'Normal' and Subcat = "
                                            "'Normal'"),
        &rs));
    QCOMPARE(rs.recordCount(), qint64(examtables::kDmaicYB[0]));
    QCOMPARE(rs.text(QStringLiteral("Question")).size(), 535);
}

// One draw per question of loops 6 to 9 and two for loop 10, each from 1 to 999. Loops 6 and 7
// split into thirds (1–333, 334–666, 667–999) and loops 8 to 10 into halves (1–499, 500–999): in
// the third-branch row, 667 gives 6.2, 999 gives 7.2, 1 gives 8.0 and 500 gives 9.1.
void TestExamBuilder::distributionDraw_data()
{
    // The draws of loops 6, 7, 8, 9 and the two questions of loop 10 (VLQnoBS).
    QTest::addColumn<QList<qint64>>("draws");
    QTest::addColumn<QStringList>("called");
    QTest::newRow("lowest draw") << QList<qint64>{1, 1, 1, 1, 1, 1}
                                 << QStringList{"6.0", "7.0", "8.0", "9.0", "10.0", "10.0"};
    QTest::newRow("last of the first branch")
        << QList<qint64>{333, 333, 499, 499, 499, 499} << QStringList{"6.0", "7.0", "8.0", "9.0", "10.0", "10.0"};
    QTest::newRow("first of the second branch")
        << QList<qint64>{334, 334, 500, 500, 500, 500} << QStringList{"6.1", "7.1", "8.1", "9.1", "10.1", "10.1"};
    QTest::newRow("last of the middle branch")
        << QList<qint64>{666, 666, 999, 999, 1, 999} << QStringList{"6.1", "7.1", "8.1", "9.1", "10.0", "10.1"};
    QTest::newRow("third branch") << QList<qint64>{667, 999, 1, 500, 499, 500}
                                  << QStringList{"6.2", "7.2", "8.0", "9.1", "10.0", "10.1"};
}

void TestExamBuilder::distributionDraw()
{
    QFETCH(QList<qint64>, draws);
    QFETCH(QStringList, called);
    App.Exam_Type = QStringLiteral("VLQnoBS");
    // One choice draw per question of loops 6 to 10 and none elsewhere; every
    // stored row draws its presentation order.
    auto& script = env_->platform.script();
    int next = 0;
    for (int loop = 1; loop <= examtables::kNoBS.size(); ++loop) {
        for (int i = 0; i < examtables::kNoBS[loop - 1]; ++i) {
            if (loop >= 6 && loop <= 10)
                script << inRange(1, 999, draws[next++], "choice");
            script << inRange(0, 1000, 500, "QuestionOrder");
        }
    }
    // The data must give one choice per question of these loops: VLQnoBS asks one each of loops 6
    // to 9 and two of loop 10, six in all.
    QCOMPARE(next, draws.size());
    // VLQnoBS draws no bank rows, so the script holds every random draw Create_Part1 makes.
    QCOMPARE(ExamBuilder::Create_Part1(), false);
    // An empty script means the builder drew exactly what was scripted, no more.
    QVERIFY(script.empty());

    QStringList got;
    for (const ProbeCall& c : probeCalls()) {
        // The loop number is the probe name before the dot.
        const int loop = c.name.section(QLatin1Char('.'), 0, 0).toInt();
        if (loop >= 6 && loop <= 10)
            got << c.name;
    }
    QCOMPARE(got, called);
}

void TestExamBuilder::simpleRegressionCalledUntilTrue_data()
{
    QTest::addColumn<int>("refusals");
    QTest::newRow("usable at once") << 0;
    QTest::newRow("two unusable data sets") << 2;
    // With 98 refusals the first question takes 99 calls, 100 in all, still short of the hundred
    // unusable data sets after which injectedFailure expects the build to give up.
    QTest::newRow("ninety-eight unusable data sets") << 98;
}

void TestExamBuilder::simpleRegressionCalledUntilTrue()
{
    QFETCH(int, refusals);
    const examtables::Expected noBS = examtables::expectedOf(QStringLiteral("VLQnoBS"));
    // VLQnoBS asks 2 simple-regression questions.
    const int questions = noBS.part1[examtables::kSimpleRegressionLoop - 1];
    QVERIFY2(questions > 0, "VLQnoBS asks no simple regression");
    int calls = 0;
    // Refuses the first `refusals` calls and accepts every call after, so only the first question
    // repeats. With 2 refusals, calls 1 and 2 fail and calls 3 and 4 store the two questions, 4
    // calls in all.
    ExamBuilder::part1Loops()[examtables::kSimpleRegressionLoop - 1].generators[0] = [&calls, refusals] {
        ++calls;
        probe(QStringLiteral("22.0"));
        return calls > refusals;
    };
    build(noBS.type);
    QVERIFY(!ExamBuilder::buildFailed());
    // With 2 refusals, VLQnoBS's 35 generated rows and 4 calls give 39 yields below.
    QCOMPARE(calls, questions + refusals);
    platform::RecordSet rs;
    // Only accepted calls store a row: one per question.
    App.db_Q->select(QStringLiteral("select count(*) as n from Part1 where Correct_Answer = 'A22.0'"), &rs);
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(questions));
    // One yield after every question, and one after every call of loop 22.
    QCOMPARE(env_->platform.desktop.yields, examtables::generatedRows(noBS) + calls);
}

void TestExamBuilder::part2Set_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rows"); // in RecNo order
    // "P2.k" is Part 2 loop k. VLQdmaicPart2's set 3, 1, 0, 1, 1 gives three rows of loop 1 and
    // one each of loops 2, 4 and 5.
    QTest::newRow("dmaic set") << "VLQdmaicPart2" << QStringList{"P2.1", "P2.1", "P2.1", "P2.2", "P2.4", "P2.5"};
    QTest::newRow("lean set") << "TWclassPart2" << QStringList{"P2.1", "P2.1", "P2.1", "P2.4", "P2.5", "P2.6"};
    QTest::newRow("DfSS set") << "DfSSpart2"
                              << QStringList{"P2.1", "P2.1", "P2.1", "P2.3", "P2.4", "P2.5", "P2.8", "P2.9"};
    QTest::newRow("KDHdfss") << "KDHdfss" << QStringList{"P2.4", "P2.7", "P2.8"};
    QTest::newRow("KDHdfssGB") << "KDHdfssGB" << QStringList{"P2.7", "P2.8"};
    // The lower-case spelling builds no Part 2, and VLQleanGB has none.
    QTest::newRow("other letter case") << "dfsspart2" << QStringList{};
    QTest::newRow("one-part type") << "VLQleanGB" << QStringList{};
}

void TestExamBuilder::part2Set()
{
    QFETCH(QString, type);
    QFETCH(QStringList, rows);
    // Left in place, it shows that Part 2 generators find the question not cleared.
    App.question = QStringLiteral("stale");
    build(type);
    QVERIFY(!ExamBuilder::buildFailed());

    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select * from Part2 order by RecNo"), &rs));
    QStringList got;
    qint64 recno = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("Correct_Answer")).mid(1);
        got << name;
        QCOMPARE(rs.integer(QStringLiteral("RecNo")), ++recno);
        const QString q = QStringLiteral("Q") + name;
        // mid(3) drops "P2.". Loops 7 to 9 (COMRNvar, Robust, Tolerance) are stored as the probe
        // left them, and loops 1 to 6 wrapped.
        const int loop = name.mid(3).toInt();
        QCOMPARE(rs.text(QStringLiteral("Question")), loop <= 6 ? ExamBuilder::wrapRtf(q) : q);
        // Nothing is overridden after a Part 2 generator.
        QCOMPARE(rs.text(QStringLiteral("QuestionType")), QStringLiteral("T") + name);
        QCOMPARE(rs.text(QStringLiteral("Subcat")), QStringLiteral("S") + name);
    }
    QCOMPARE(got, rows);
    for (const ProbeCall& c : probeCalls()) {
        if (!c.name.startsWith(QLatin1String("P2.")))
            continue;
        // Every Part 2 generator starts with both data lists "none".
        QCOMPARE(c.seenFile1, QStringLiteral("none"));
        QCOMPARE(c.seenFile2, QStringLiteral("none"));
        QVERIFY2(!c.seenQuestion.isEmpty(), "the Part 2 builder does not clear the question");
    }
}

// ---- multiple-choice draws ----------------------------------------------------

void TestExamBuilder::multipleChoiceNumbering_data()
{
    // count is what MultipleChoiceQuestions is asked for, recNoBefore and recNoAfter are App.RecNo
    // around the call, and recnos is the RecNo of each inserted row.
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("recNoBefore");
    QTest::addColumn<QList<qint64>>("recnos");
    QTest::addColumn<QStringList>("sources"); // per pass: "<table>[ GB] <rows>"
    QTest::addColumn<qint64>("recNoAfter");

    // LeanYB numbers 0 to 9 and leaves App.RecNo at 9; VLQdmaic restarts at 1, whatever App.RecNo
    // held.
    QTest::newRow("LeanYB") << "LeanYB" << 10 << qint64(7) << range(0, 9) << QStringList{"LeanYellow 4", "DMAIC GB 6"}
                            << qint64(9);
    QTest::newRow("VLQdmaic") << "VLQdmaic" << 10 << qint64(7) << range(1, 10) << QStringList{"DMAIC 10"} << qint64(10);
    QTest::newRow("VLQdmaicGB") << "VLQdmaicGB" << 10 << qint64(0) << range(1, 10) << QStringList{"DMAIC GB 10"}
                                << qint64(10);
    QTest::newRow("dmaicYB") << "dmaicYB" << 14 << qint64(0) << range(1, 14) << QStringList{"DMAIC GB 14"}
                             << qint64(14);
    QTest::newRow("VLQlean at program start")
        << "VLQlean" << 10 << qint64(0) << range(1, 10) << QStringList{"Lean 5", "DMAIC 5"} << qint64(10);
    // VLQleanU continues from App.RecNo: 6 before gives 7 to 16 and leaves 16.
    QTest::newRow("VLQleanU after an earlier build")
        << "VLQleanU" << 10 << qint64(6) << range(7, 16) << QStringList{"Lean 5", "DMAIC 5"} << qint64(16);
    QTest::newRow("VLQleanGB") << "VLQleanGB" << 10 << qint64(0) << range(1, 10) << QStringList{"Lean GB 5", "DMAIC 5"}
                               << qint64(10);
    // The LeanKDH and DfSS draws number from 0 and leave App.RecNo as it was.
    QTest::newRow("KDHleanGB") << "KDHleanGB" << 35 << qint64(4) << range(0, 34) << QStringList{"LeanKDH GB 35"}
                               << qint64(4);
    QTest::newRow("KDHDMAIC") << "KDHDMAIC" << 65 << qint64(4) << range(0, 64) << QStringList{"LeanKDH 65"}
                              << qint64(4);
    QTest::newRow("KDHdfss") << "KDHdfss" << 8 << qint64(3) << range(0, 7) << QStringList{"DfSS 8"} << qint64(3);
    QTest::newRow("DfSSgb") << "DfSSgb" << 10 << qint64(3) << range(0, 9) << QStringList{"DfSS 10"} << qint64(3);
    QTest::newRow("VLQnoBS draws nothing")
        << "VLQnoBS" << 0 << qint64(3) << QList<qint64>{} << QStringList{} << qint64(3);
    // The lower-case spelling draws nothing, even when asked for 65.
    QTest::newRow("other letter case draws nothing")
        << "kdhdmaic" << 65 << qint64(3) << QList<qint64>{} << QStringList{} << qint64(3);
}

void TestExamBuilder::multipleChoiceNumbering()
{
    QFETCH(QString, type);
    QFETCH(int, count);
    QFETCH(qint64, recNoBefore);
    QFETCH(QList<qint64>, recnos);
    QFETCH(QStringList, sources);
    QFETCH(qint64, recNoAfter);

    App.Exam_Type = type;
    App.RecNo = recNoBefore;
    // A record set open beforehand shows that the draw closes App.RS_Q.
    QVERIFY(App.db_Q->select(QStringLiteral("select * from DfSS"), &App.RS_Q));
    QCOMPARE(ExamBuilder::MultipleChoiceQuestions(count), false);
    QVERIFY(!ExamBuilder::buildFailed());
    QVERIFY(!App.RS_Q.isOpen());
    QCOMPARE(App.RecNo, recNoAfter);
    QVERIFY(env_->platform.dialogs.shown.isEmpty());

    const QList<DrawnRow> rows = drawnRows();
    QList<qint64> got;
    for (const DrawnRow& r : rows)
        got << r.recno;
    QCOMPARE(got, recnos);

    int at = 0;
    for (const QString& source : sources) {
        const QStringList parts = source.split(QLatin1Char(' '));
        const QString table = parts.first();
        // A "GB" marker makes the source three words.
        const bool gb = parts.size() == 3;
        const int n = parts.last().toInt();
        QSet<qint64> seen;
        for (int i = 0; i < n; ++i, ++at) {
            const DrawnRow& r = rows[at];
            QCOMPARE(r.type, QStringLiteral("BS"));
            QCOMPARE(r.table, table);
            // The stored Qnumber is the recno in the copied question's text.
            QCOMPARE(r.qnumber, r.bankRecno);
            if (gb)
                QVERIFY2(r.bankRecno % 2 == 0, "a row outside the GB selection");
            QVERIFY2(!seen.contains(r.bankRecno), "a bank question drawn twice");
            seen.insert(r.bankRecno);
            QVERIFY(r.order >= 0 && r.order <= 1000 && r.order == std::round(r.order));
        }
    }
    // No rows beyond the listed passes.
    QCOMPARE(at, rows.size());
}

void TestExamBuilder::smeNumbering_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<qint64>>("recnos");
    QTest::addColumn<QStringList>("types");
    // The k-th row of each pass adds k: the first pass gives 1, 3, 6 … 55, and the second carries
    // on from 55 with 56, 58, 61 … 265.
    QList<qint64> first{1, 3, 6, 10, 15, 21, 28, 36, 45, 55};
    QList<qint64> second{56, 58, 61, 65, 70, 76, 83, 91, 100, 110, 121, 133, 146, 160, 175, 191, 208, 226, 245, 265};
    // Ten LeanSPS rows, then twenty of the topic table.
    QStringList visual
        = QStringList(10, QStringLiteral("LeanSPS")) + QStringList(20, QStringLiteral("VisualManagement"));
    QTest::newRow("KDH_SME3") << "KDH_SME3" << first + second << visual;
    QTest::newRow("KDH_SME8") << "KDH_SME8" << first + second
                              << QStringList(10, QStringLiteral("LeanSPS")) + QStringList(20, QStringLiteral("VSM"));
    QTest::newRow("KDH_SMEv") << "KDH_SMEv" << first << QStringList(10, QStringLiteral("wFMEA"));
}

void TestExamBuilder::smeNumbering()
{
    QFETCH(QString, type);
    QFETCH(QList<qint64>, recnos);
    QFETCH(QStringList, types);
    App.Exam_Type = type;
    // SME types build Part 1 from draws alone: no generator runs, and App.RecNo is 0 afterwards.
    QCOMPARE(ExamBuilder::Create_Part1(), true);
    QCOMPARE(App.RecNo, qint64(0));
    // The pointer comes back only at the end of the whole build.
    QVERIFY(env_->platform.desktop.cursor);
    QVERIFY(probeCalls().isEmpty());

    QList<qint64> got;
    QStringList gotTypes;
    for (const DrawnRow& r : drawnRows()) {
        got << r.recno;
        gotTypes << r.type;
        // SME rows store the bank table's name as their question type.
        QCOMPARE(r.table, r.type);
        QCOMPARE(r.qnumber, r.bankRecno);
    }
    QCOMPARE(got, recnos);
    QCOMPARE(gotTypes, types);

    // A count of 0 or less reads the table and inserts nothing.
    App.RecNo = 5;
    for (int count : {0, -3}) {
        QCOMPARE(ExamBuilder::MultipleChoiceSME(count, QStringLiteral("wFMEA")), false);
        QCOMPARE(App.RecNo, qint64(5));
        QCOMPARE(rowCount(*App.db_Q, QStringLiteral("Part1")), qint64(recnos.size()));
        QVERIFY(!App.RS_Q.isOpen());
    }
    QVERIFY(!ExamBuilder::buildFailed());
}

void TestExamBuilder::positionZeroNeverTaken()
{
    // A table of exactly count + 1 rows and a shuffle that leaves the rows in
    // place: positions 1 to 10 take bank rows 2 to 11.
    QVERIFY(App.db_Q->execute(QStringLiteral("delete from DMAIC where recno > 11")));
    App.Exam_Type = QStringLiteral("VLQdmaic");
    auto& script = env_->platform.script();
    // Ten shuffle draws, i from 11 down to 2, each taking the top of 0 to i - 1.
    for (qint64 i = 11; i >= 2; --i)
        script << inRange(0, i - 1, i - 1, "shuffle");
    // Each order is the draw times 1000, rounded to the nearest whole number: 0.9996 gives 999.6,
    // stored as 1000; 0.99949 gives 999.49, stored as 999; 0.0004 gives 0.
    const QList<double> u{0.0004, 0.9996, 0.25, 0.0, 0.5004, 0.7, 0.1234, 0.99949, 0.3, 0.6};
    for (double v : u)
        script << rnd(v, "QuestionOrder");
    ExamBuilder::MultipleChoiceQuestions(10);
    QVERIFY(script.empty());

    QList<qint64> banks;
    QList<double> orders;
    for (const DrawnRow& r : drawnRows()) {
        banks << r.qnumber;
        orders << r.order;
    }
    // Bank row 1, at position 0, is never taken.
    QCOMPARE(banks, range(2, 11));
    QCOMPARE(orders, (QList<double>{0, 1000, 250, 0, 500, 700, 123, 999, 300, 600}));
}

void TestExamBuilder::leanYBWrongCount_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("nine") << 9;
    QTest::newRow("eleven") << 11;
}

void TestExamBuilder::leanYBWrongCount()
{
    QFETCH(int, count);
    // LeanYB's draw asks for 10 rows. Asked for 9 or 11, it shows the warning, inserts nothing,
    // leaves App.RS_Q open and does not mark the build failed.
    App.Exam_Type = QStringLiteral("LeanYB");
    QVERIFY(App.db_Q->select(QStringLiteral("select * from DfSS"), &App.RS_Q));
    QCOMPARE(ExamBuilder::MultipleChoiceQuestions(count), false);
    QCOMPARE(env_->platform.dialogs.messages,
        QStringList{"Warning, the correct number of multiple choice questions has not been generated"});
    QCOMPARE(rowCount(*App.db_Q, QStringLiteral("Part1")), qint64(0));
    QVERIFY(App.RS_Q.isOpen()); // left as it was
    QVERIFY(!ExamBuilder::buildFailed());
}

// ---- the whole build ------------------------------------------------------------

void TestExamBuilder::buildEnd_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("groups");

    // The notice is shown before the wait cursor comes on.
    const QString notice = QStringLiteral(
        "notice Notice: The exam questions will be generated now.  This may take a few minutes., wait cursor 0");
    const QStringList fundamentals{"part1 1", "part2 0", "results 0"};
    const QStringList applications{"part1 0", "part2 1", "results 0"};
    QTest::newRow("VLQdmaic") << "VLQdmaic" << QStringList{notice} << fundamentals;
    // KDHDMAIC's disclaimer comes under the wait cursor, the other KDH types' before it.
    QTest::newRow("KDHDMAIC under the wait cursor")
        << "KDHDMAIC" << QStringList{notice, "disclaimer, wait cursor 1"} << fundamentals;
    QTest::newRow("KDHleanGB with the pointer")
        << "KDHleanGB" << QStringList{notice, "disclaimer, wait cursor 0"} << fundamentals;
    QTest::newRow("KDHdfssGB with the pointer")
        << "KDHdfssGB" << QStringList{notice, "disclaimer, wait cursor 0"} << fundamentals;
    QTest::newRow("KDH_SME5 with the pointer")
        << "KDH_SME5" << QStringList{notice, "disclaimer, wait cursor 0"} << fundamentals;
    QTest::newRow("Part 2 only") << "VLQleanPart2" << QStringList{notice} << applications;
    QTest::newRow("Part 2 only in other letter case") << "dfsspart2" << QStringList{notice} << applications;
    // "DMAIC" builds no rows but still opens part 1.
    QTest::newRow("initial value") << "DMAIC" << QStringList{notice} << fundamentals;
}

void TestExamBuilder::buildEnd()
{
    QFETCH(QString, type);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, groups);
    const examtables::Expected expected = examtables::expectedOf(type);

    // An earlier exam and its times go.
    QVERIFY(App.db_Q->insert(QStringLiteral("time1"), {{QStringLiteral("RecNo"), qint64(1)}}));
    QVERIFY(App.db_Q->insert(QStringLiteral("time2"), {{QStringLiteral("RecNo"), qint64(1)}}));
    QVERIFY(App.db_Q->insert(QStringLiteral("Part2"), {{QStringLiteral("RecNo"), qint64(1)}}));
    QVERIFY(App.db_Q->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQlean', 1773480413, 0)")));
    // Part2 as the current part shows that the build resets it to Part1.
    App.examPart = QStringLiteral("Part2");
    App.Exam_Type = type;
    // For VLQdmaic: 25 generated rows plus its one simple-regression question give 26 yields;
    // Part1 holds 10 + 25 = 35 rows and Part2 holds 6.
    QCOMPARE(ExamBuilder::CreateQuestions(), false);

    // The shell log holds building on, the notices, the groups opened and building off, and
    // nothing else.
    QCOMPARE(env_->shell.log, QStringList{"building 1"} + notices + groups + QStringList{"building 0"});
    QVERIFY(!env_->platform.desktop.cursor);
    QCOMPARE(App.examPart, QStringLiteral("Part1"));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(env_->platform.desktop.quitRequests.isEmpty());
    QVERIFY(!App.db_Q->inTransaction());
    // One yield after every generated Part 1 question and each call of the
    // simple-regression loop (one a question, the probes' data all serve);
    // none in the draws or in Part 2.
    QCOMPARE(env_->platform.desktop.yields,
        examtables::generatedRows(expected) + expected.part1[examtables::kSimpleRegressionLoop - 1]);

    auto check = apptest::inspect(App.db_Q->path()); // what another connection sees: committed
    QCOMPARE(rowCount(*check, QStringLiteral("time1")), qint64(0));
    QCOMPARE(rowCount(*check, QStringLiteral("time2")), qint64(0));
    // The exam on the database is this one, neither part begun.
    platform::RecordSet progress;
    // The earlier VLQlean row is gone. Two rows remain, parts 1 and 2, with the type spelled as
    // given, FirstBegun null and Marked 0.
    QVERIFY(check->select(QStringLiteral("select * from ExamProgress order by rowid"), &progress));
    QStringList parts;
    for (; !progress.eof(); progress.moveNext())
        parts << QStringLiteral("%1|%2|%3|%4")
                     .arg(progress.text(QStringLiteral("Part")), progress.text(QStringLiteral("ExamType")))
                     .arg(progress.field(QStringLiteral("FirstBegun")).isNull() ? QStringLiteral("<null>")
                                                                                : QStringLiteral("begun"))
                     .arg(progress.text(QStringLiteral("Marked")));
    QCOMPARE(parts, (QStringList{"1|" + type + "|<null>|0", "2|" + type + "|<null>|0"}));
    QCOMPARE(rowCount(*check, QStringLiteral("Part1")),
        qint64(examtables::drawnRows(expected) + examtables::generatedRows(expected)));
    QCOMPARE(rowCount(*check, QStringLiteral("Part2")), qint64(examtables::part2Rows(expected)));
}

void TestExamBuilder::returningForPart2_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("opens");
    for (const char* t : {"VLQdmaic", "VLQdmaicPart2", "VLQnoBS", "TWclassPart2", "VLQleanU", "VLQleanPart2", "VLQlean",
             "KDHdfssGB", "KDHdfss", "DfSSbb", "DfSSpart2"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    for (const char* t : {"VLQleanGB", "KDHDMAIC", "LeanYB", "KDH_SME3", "vlqdmaic", "DMAIC"})
        QTest::newRow(t) << QString::fromLatin1(t) << false;
}

void TestExamBuilder::returningForPart2()
{
    QFETCH(QString, type);
    QFETCH(bool, opens);
    QVERIFY(App.db_Q->insert(QStringLiteral("Part1"), {{QStringLiteral("RecNo"), qint64(1)}}));
    QVERIFY(App.db_Q->insert(QStringLiteral("Part2"), {{QStringLiteral("RecNo"), qint64(1)}}));
    // Read through the builder's own connection.
    const QStringList before = snapshot(*App.db_Q);
    App.Exam_Type = type;
    // Returning for Part 2 builds nothing and changes no row; for the listed types it opens part 2
    // and makes it the current part.
    QCOMPARE(ExamBuilder::CreateQuestions(true), false);
    QCOMPARE(env_->shell.log, opens ? QStringList{"part2 1"} : QStringList{});
    QCOMPARE(App.examPart, opens ? QStringLiteral("Part2") : QStringLiteral("Part1"));
    QCOMPARE(snapshot(*App.db_Q), before);
    QVERIFY(probeCalls().isEmpty());
}

void TestExamBuilder::bankLimits_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("dbError"); // the "DB Error: " message, if any; "-" when the build succeeds

    // VLQdmaic's 10 draws need 11 DMAIC rows, as position 0 is never taken.
    QTest::newRow("DMAIC of 11 rows is enough")
        << "VLQdmaic" << QStringList{"delete from DMAIC where recno > 11"} << "-";
    QTest::newRow("DMAIC of 10 rows is short") << "VLQdmaic" << QStringList{"delete from DMAIC where recno > 10"} << "";
    // Rows up to 30 hold 15 GB rows, the even ones; rows up to 29 hold only 14, for dmaicYB's 14
    // draws.
    QTest::newRow("15 GB rows are enough for dmaicYB")
        << "dmaicYB" << QStringList{"delete from DMAIC where recno > 30"} << "-";
    QTest::newRow("14 GB rows are short for dmaicYB")
        << "dmaicYB" << QStringList{"delete from DMAIC where recno > 29"} << "";
    // DfSS serves KDHdfss's 8 draws with exactly 8 rows.
    QTest::newRow("DfSS of 8 rows is enough for KDHdfss")
        << "KDHdfss" << QStringList{"delete from DfSS where recno > 8"} << "-";
    QTest::newRow("DfSS of 7 rows is short for KDHdfss")
        << "KDHdfss" << QStringList{"delete from DfSS where recno > 7"} << "";
    QTest::newRow("LeanYellow of 3 rows") << "LeanYB" << QStringList{"delete from LeanYellow where recno > 3"} << "";
    // Lean's rows up to 11 hold 5 GB rows, short for 5 GB draws; LeanKDH's rows up to 69 hold 34,
    // short for 35.
    QTest::newRow("5 GB rows of Lean for VLQleanGB")
        << "VLQleanGB" << QStringList{"delete from Lean where recno > 11"} << "";
    QTest::newRow("34 GB rows of LeanKDH for KDHleanGB")
        << "KDHleanGB" << QStringList{"delete from LeanKDH where recno > 69"} << "";
    QTest::newRow("a topic table of 21 rows is enough")
        << "KDH_SME3" << QStringList{"delete from VisualManagement where recno > 21"} << "-";
    QTest::newRow("a topic table of 20 rows is short")
        << "KDH_SME3" << QStringList{"delete from VisualManagement where recno > 20"} << "";
    // A missing table shows the database's error; a table without its answer column fails with the
    // contact message alone.
    QTest::newRow("no bank table") << "DfSSbb" << QStringList{"drop table DfSS"} << "no such table: DfSS";
    QTest::newRow("bank table without its answers")
        << "DfSSbb"
        << QStringList{"drop table DfSS", "create table DfSS (recno INTEGER, question TEXT)",
               "insert into DfSS select recno, question from DMAIC"}
        << "";
}

void TestExamBuilder::bankLimits()
{
    QFETCH(QString, type);
    QFETCH(QStringList, setup);
    QFETCH(QString, dbError);

    build(QStringLiteral("VLQnoBS")); // the earlier exam that must survive
    QVERIFY(!ExamBuilder::buildFailed());
    // Setup runs after the earlier build, so that build still succeeds.
    for (const QString& sql : setup)
        QVERIFY2(App.db_Q->execute(sql), qPrintable(App.db_Q->lastError()));
    const QStringList before = snapshot(*App.db_Q);
    // Cleared so only the failing build's log entries are checked.
    env_->shell.log.clear();

    build(type);
    if (dbError == QLatin1String("-")) {
        QVERIFY(!ExamBuilder::buildFailed());
        QVERIFY(env_->platform.dialogs.shown.isEmpty());
        return;
    }
    QVERIFY(ExamBuilder::buildFailed());
    QStringList messages;
    if (!dbError.isEmpty())
        messages << QStringLiteral("DB Error: ") + dbError;
    messages << failureMessage();
    QCOMPARE(env_->platform.dialogs.messages, messages);
    // The failed build asks once to quit, with code 0.
    QCOMPARE(env_->platform.desktop.quitRequests, QList<int>{0});
    QVERIFY(!App.db_Q->inTransaction());
    // The working tables hold the earlier exam unchanged.
    QCOMPARE(snapshot(*App.db_Q), before);
    QVERIFY(!env_->platform.desktop.cursor);
    for (const QString& entry : env_->shell.log)
        QVERIFY2(!entry.startsWith(QLatin1String("part")) && !entry.startsWith(QLatin1String("results")),
            "a failed build opens no part");
}

void TestExamBuilder::injectedFailure_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("refuseRegression");
    QTest::addColumn<QString>("dbError");
    QTest::addColumn<int>("calls"); // generator calls made before the build stopped

    // The trigger refuses an insert once the table holds k - 1 rows, so the k-th insert fails; k =
    // 1 refuses every insert.
    auto insertAt = [](const char* table, int k) {
        return QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1) >= %2"
                              " BEGIN SELECT RAISE(ABORT, 'disk full'); END")
            .arg(QLatin1String(table))
            .arg(k - 1);
    };
    // VLQdmaic's drawn rows, then its generated ones, then its Part 2 rows;
    // one generator call a generated row.
    const examtables::Expected dmaic = examtables::expectedOf(QStringLiteral("VLQdmaic"));
    // VLQdmaic has 10 drawn, 25 generated and 6 Part 2 rows.
    const int drawn = examtables::drawnRows(dmaic);
    const int generated = examtables::generatedRows(dmaic);
    // For the regression row, loops 1 to 21 ask 20 questions, so the build stops after 20 + 100 =
    // 120 calls and shows no database error.
    const int part2 = examtables::part2Rows(dmaic);
    // Draws come before any generator call, so refusals there leave the count at 0. Refusing the
    // first generated row comes after its one call, and refusing the first Part 2 row after all 25
    // calls plus its own, 26.
    QTest::newRow("first drawn row") << insertAt("Part1", 1) << false << "disk full" << 0;
    QTest::newRow("last drawn row") << insertAt("Part1", drawn) << false << "disk full" << 0;
    QTest::newRow("first generated row") << insertAt("Part1", drawn + 1) << false << "disk full" << 1;
    QTest::newRow("last generated row") << insertAt("Part1", drawn + generated) << false << "disk full" << generated;
    QTest::newRow("first Part 2 row") << insertAt("Part2", 1) << false << "disk full" << generated + 1;
    QTest::newRow("last Part 2 row") << insertAt("Part2", part2) << false << "disk full" << generated + part2;
    // Emptying time2 fails before any generator runs.
    QTest::newRow("emptying time2")
        << "CREATE TRIGGER refuse BEFORE DELETE ON time2 BEGIN SELECT RAISE(ABORT, 'read-only'); END" << false
        << "read-only" << 0;
    // The questions of the loops before the simple regression, then its
    // first, given up after a hundred unusable data sets.
    QTest::newRow("simple regression never usable")
        << "" << true << "" << examtables::generatedBefore(dmaic, examtables::kSimpleRegressionLoop) + 100;
}

void TestExamBuilder::injectedFailure()
{
    QFETCH(QString, trigger);
    QFETCH(bool, refuseRegression);
    QFETCH(QString, dbError);
    QFETCH(int, calls);

    // The earlier build and its time2 row come before the trigger, so they are not refused.
    build(QStringLiteral("VLQnoBS"));
    QVERIFY(!ExamBuilder::buildFailed());
    QVERIFY(App.db_Q->insert(QStringLiteral("time2"),
        {{QStringLiteral("RecNo"), qint64(1)}, {QStringLiteral("started"), QStringLiteral("earlier")}}));
    if (!trigger.isEmpty())
        QVERIFY2(App.db_Q->execute(trigger), qPrintable(App.db_Q->lastError()));
    if (refuseRegression)
        ExamBuilder::part1Loops()[examtables::kSimpleRegressionLoop - 1].generators[0] = [] {
            probe(QStringLiteral("22.0"));
            return false;
        };
    const QStringList before = snapshot(*App.db_Q);
    // Cleared after the earlier build, so only the failing build's calls count.
    probeCalls().clear();
    env_->shell.log.clear();

    build(QStringLiteral("VLQdmaic"));
    QVERIFY(ExamBuilder::buildFailed());
    QCOMPARE(probeCalls().size(), calls);
    QStringList messages;
    if (!dbError.isEmpty())
        messages << QStringLiteral("DB Error: ") + dbError;
    messages << failureMessage();
    QCOMPARE(env_->platform.dialogs.messages, messages);
    QCOMPARE(env_->platform.desktop.quitRequests, QList<int>{0});
    QVERIFY(!App.db_Q->inTransaction());
    QCOMPARE(snapshot(*App.db_Q), before);
    // The builder's connection and a fresh one both read the earlier state, so nothing stays
    // pending on the builder's side.
    QCOMPARE(snapshot(*apptest::inspect(App.db_Q->path())), before);
    QVERIFY(!env_->platform.desktop.cursor);
    // Building goes on first and off last, even when the build fails.
    QCOMPARE(env_->shell.log.first(), QStringLiteral("building 1"));
    QCOMPARE(env_->shell.log.last(), QStringLiteral("building 0"));
    for (const QString& entry : env_->shell.log)
        QVERIFY2(!entry.startsWith(QLatin1String("part")) && !entry.startsWith(QLatin1String("results")),
            "a failed build opens no part");
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestExamBuilder)
#include "tst_exambuilder.moc"
