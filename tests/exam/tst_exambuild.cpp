// Every exam type built with the real generators into a copy of the shipped
// exam database: the rows of each part by question type, presentation order,
// wrapping, the drawn bank rows and their numbering; and a refused insert
// leaving the file exactly as it was.

#include "BuildFixture.h"
#include "ExamTables.h"
#include "app/ExamConnection.h"
#include "exam/ExamBuilder.h"
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"

#include <QFileInfo>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <map>

using namespace buildtest;
using examtables::Expected;

// Each test function gets a fresh BuildEnv, the shipped settings' database key and a new copy of
// the shipped database opened writable as App.db_Q; cleanup drops the environment again. key_ lets
// inspect open the same file on a connection of its own.
class TestExamBuild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyType_data();
    void everyType();
    void refusedInsertLeavesTheFile_data();
    void refusedInsertLeavesTheFile();

private:
    // Opens App.db_Q's file on a second connection with key_, so checks read the file through a
    // connection other than the builder's. A failed open ends the whole binary through qFatal, not
    // just the test function.
    std::unique_ptr<platform::Database> inspect();
    std::unique_ptr<BuildEnv> env_;
    // Set in init from the shipped settings; inspect needs it to open the copy.
    QByteArray key_;
};

// Lets QTest carry an Expected value in a data column, as everyType_data adds it and everyType
// fetches it.
Q_DECLARE_METATYPE(Expected)

namespace {

// One bank table row as readBank keys it by recno; gbOnly holds the GBonly column's text, which a
// GB-only pass must find as "y".
struct BankRow {
    QString question;
    QString correct;
    QString gbOnly;
};

// Reads a whole bank table into a map keyed by recno; a recno seen twice keeps the row read last.
// A failed select stops the binary through qFatal.
std::map<qint64, BankRow> readBank(platform::Database& db, const QString& table)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select * from ") + table, &rs))
        qFatal("cannot read %s", qPrintable(table));
    std::map<qint64, BankRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows[rs.integer(QStringLiteral("recno"))] = {
            rs.text(QStringLiteral("question")), rs.text(QStringLiteral("correct")), rs.text(QStringLiteral("GBonly"))};
    return rows;
}

// One Part1 or Part2 row as readPart reads it; order and qnumber stay QVariants so the test can
// tell a number from text and a null from a value.
struct Row {
    QString type;
    QString subcat;
    qint64 recno;
    QVariant order;
    QString question;
    QString correct;
    QVariant qnumber;
    QString file1;
    QString file2;
};

// Rows come in rowid order, the order the builder inserted them, so a row's index is its insert
// position. Qnumber is read only where the table has that column and is otherwise a null QVariant.
QList<Row> readPart(platform::Database& db, const QString& table)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select * from %1 order by rowid").arg(table), &rs))
        qFatal("cannot read %s", qPrintable(table));
    QList<Row> out;
    for (; !rs.eof(); rs.moveNext())
        out << Row{rs.text(QStringLiteral("QuestionType")), rs.text(QStringLiteral("Subcat")),
            rs.integer(QStringLiteral("RecNo")), rs.field(QStringLiteral("QuestionOrder")),
            rs.text(QStringLiteral("Question")), rs.text(QStringLiteral("Correct_Answer")),
            rs.hasField(QStringLiteral("Qnumber")) ? rs.field(QStringLiteral("Qnumber")) : QVariant(),
            rs.text(QStringLiteral("File1")), rs.text(QStringLiteral("File2"))};
    return out;
}

// The row numbers the draws give, in the order they insert.
QList<qint64> drawnNumbers(const Expected& e)
{
    // Total rows over all passes, used by the consecutive numbering below.
    int n = 0;
    for (const Expected::Pass& p : e.draws)
        n += p.count;
    QList<qint64> out;
    // SME draws add k at the k-th row of each pass and carry the sum across passes: passes of 10
    // and 20 give 1, 3, 6 … 55, then 56, 58, 61 … 265.
    if (e.sme) {
        qint64 recNo = 0;
        for (const Expected::Pass& p : e.draws)
            for (int k = 1; k <= p.count; ++k)
                out << (recNo += k);
        return out;
    }
    // The first pass's table decides the start; with no draws n is 0 and the list stays empty.
    const QString first = e.draws.isEmpty() ? QString() : e.draws.first().table;
    // LeanYB and the LeanKDH and DfSS draws count from 0, the rest from 1.
    const qint64 start
        = first == QLatin1String("LeanYellow") || first == QLatin1String("LeanKDH") || first == QLatin1String("DfSS")
        ? 0
        : 1;
    // Consecutive from the start: VLQdmaic gives 1 to 10, and KDHDMAIC's 65 LeanKDH rows give 0 to
    // 64.
    for (int i = 0; i < n; ++i)
        out << start + i;
    return out;
}

// Counts rows per QuestionType. QMap keeps its keys sorted, so the comparison with part1Types or
// part2Types does not depend on row order.
QMap<QString, int> typeCounts(const QList<Row>& rows)
{
    QMap<QString, int> m;
    for (const Row& r : rows)
        m[r.type] += 1;
    return m;
}

} // namespace

void TestExamBuild::init()
{
    // BuildEnv comes first: it resets App and the exam window state that the rest of init then
    // fills.
    env_ = std::make_unique<BuildEnv>();
    platform::Settings shipped;
    QVERIFY(
        platform::loadSettings(QFileInfo(platform::testing::fromBinary(SHIPPED_SETTINGS)).absolutePath(), &shipped));
    // The shipped key goes into the platform settings before Connect_To_DB runs, and is kept in
    // key_ for inspect.
    platform::Settings s = platform::settings();
    s.databaseKey = key_ = shipped.databaseKey;
    platform::setSettings(s);
    // QFile::copy does not overwrite, so the fresh environment's database path must still be free.
    QVERIFY(QFile::copy(platform::testing::fromBinary(SHIPPED_DB), apptest::shippedDbPath(env_->platform)));
    // Anything but a writable open fails the test here, before any build is attempted.
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q && App.db_Q->isOpen());
}

// Destroying BuildEnv resets App in its destructor body; its members then go in reverse order, the
// installed scoring and shell before the platform fakes.
void TestExamBuild::cleanup() { env_.reset(); }

std::unique_ptr<platform::Database> TestExamBuild::inspect()
{
    auto db = std::make_unique<platform::Database>();
    if (!db->open(App.db_Q->path(), key_))
        qFatal("cannot open the copy: %s", qPrintable(db->lastError()));
    return db;
}

// One row per everyBuild entry, named by its spelling, so the lower-case spellings and "DMAIC" get
// rows of their own.
void TestExamBuild::everyType_data()
{
    QTest::addColumn<Expected>("expected");
    for (const Expected& e : examtables::everyBuild())
        QTest::newRow(qPrintable(e.type)) << e;
}

// Builds with the real generators through CreateQuestions, then checks the result through a second
// connection.
void TestExamBuild::everyType()
{
    QFETCH(Expected, expected);
    App.Exam_Type = expected.type;
    ExamBuilder::CreateQuestions();
    QVERIFY(!ExamBuilder::buildFailed());
    // No dialog and no quit request means the build took none of its failure paths.
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(env_->platform.desktop.quitRequests.isEmpty());

    auto db = inspect();
    const QList<Row> part1 = readPart(*db, QStringLiteral("Part1"));
    const QList<Row> part2 = readPart(*db, QStringLiteral("Part2"));
    // For VLQdmaic, loops 4 and 5 give 2 questions each, all stored as ANOVA, so Part1 counts
    // ANOVA 4; its one DMAIC pass counts BS 10.
    QCOMPARE(typeCounts(part1), examtables::part1Types(expected));
    QCOMPARE(typeCounts(part2), examtables::part2Types(expected));
    // A build leaves both time tables empty.
    QCOMPARE(rowCount(*db, QStringLiteral("time1")), qint64(0));
    QCOMPARE(rowCount(*db, QStringLiteral("time2")), qint64(0));

    // The drawn rows come first: each the bank row its Qnumber names, distinct
    // within its pass, numbered as its draw says.
    const QList<qint64> numbers = drawnNumbers(expected);
    // Runs over every pass. When the passes are done it equals the number of drawn rows and
    // indexes the first generated row.
    int at = 0;
    for (const Expected::Pass& pass : expected.draws) {
        const auto bank = readBank(*db, pass.table);
        QSet<qint64> seen;
        for (int i = 0; i < pass.count; ++i, ++at) {
            // Relies on every drawn row coming before any generated one in rowid order.
            const Row& r = part1[at];
            QCOMPARE(r.type, expected.sme ? pass.table : QStringLiteral("BS"));
            QCOMPARE(r.recno, numbers[at]);
            // Qnumber names the recno of the bank row the question and answer were copied from.
            const qint64 q = r.qnumber.toLongLong();
            const auto b = bank.find(q);
            QVERIFY2(b != bank.end(), qPrintable(QStringLiteral("%1 has no row %2").arg(pass.table).arg(q)));
            QCOMPARE(r.question, b->second.question);
            QCOMPARE(r.correct, b->second.correct);
            if (pass.gbOnly)
                QCOMPARE(b->second.gbOnly, QStringLiteral("y"));
            QVERIFY2(!seen.contains(q), "a bank question drawn twice");
            seen.insert(q);
            // Drawn rows carry neither a subcategory nor data lists.
            QVERIFY(r.subcat.isEmpty() && r.file1.isEmpty() && r.file2.isEmpty());
        }
    }

    // Generated rows number on from the highest drawn number.
    qint64 next = numbers.isEmpty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
    // Generated rows continue from the highest drawn number: KDHDMAIC's draws end at 64, so its
    // first generated row is 65; with no draws, numbering starts at 1.
    for (int i = at; i < part1.size(); ++i)
        QCOMPARE(part1[i].recno, next++);
    // Part2 numbers from 1 on its own, whatever Part1 used.
    for (int i = 0; i < part2.size(); ++i)
        QCOMPARE(part2[i].recno, qint64(i + 1));

    const QString prefix = ExamBuilder::rtfPrefix();
    const QString suffix = ExamBuilder::rtfSuffix();
    for (const QList<Row>* part : {&part1, &part2}) {
        for (int i = 0; i < part->size(); ++i) {
            const Row& r = (*part)[i];
            bool whole = false;
            const double order = r.order.toDouble(&whole);
            QVERIFY(whole && order >= 0 && order <= 1000 && order == std::round(order));
            // A drawn row's text was already compared with its bank row, so the wrapping checks
            // skip it.
            if (part == &part1 && i < at)
                continue;
            QVERIFY(!r.question.isEmpty());
            // COMRNvar, Robust and Tolerance rows must hold RTF that does not start with the
            // builder's prefix; every other type must sit between the prefix and the suffix.
            if (examtables::kTemplateTypes.contains(r.type)) {
                QVERIFY2(r.question.startsWith(QLatin1String("{\\rtf")) && !r.question.startsWith(prefix),
                    "a template is stored as it came");
            } else {
                QVERIFY2(r.question.startsWith(prefix) && r.question.endsWith(suffix),
                    qPrintable(r.type + QStringLiteral(" stored unwrapped")));
            }
            // Every generated row has both data lists set, if only to "none".
            QVERIFY(!r.file1.isEmpty() && !r.file2.isEmpty());
            // No data list of an earlier question is carried into these.
            if (r.type == QLatin1String("LeanMetrics") || r.type == QLatin1String("Reliability"))
                QVERIFY(r.file1 == QLatin1String("none") && r.file2 == QLatin1String("none"));
        }
    }

    // The four Part 2-only types, matched in any letter case, so "dfsspart2" counts among them.
    const bool applications = QStringList{"VLQleanPart2", "TWclassPart2", "VLQdmaicPart2", "DfSSpart2"}.contains(
        expected.type, Qt::CaseInsensitive);
    // The bool prints as 1 or 0: these types open part 2 and not part 1, and the others the
    // reverse.
    QVERIFY(env_->shell.log.contains(QStringLiteral("part1 %1").arg(!applications)));
    QVERIFY(env_->shell.log.contains(QStringLiteral("part2 %1").arg(applications)));
    // The wait cursor is off once the build is done.
    QVERIFY(!env_->platform.desktop.cursor);
}

// k is the 1-based insert, within one table, that the trigger refuses.
void TestExamBuild::refusedInsertLeavesTheFile_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("k");
    // VLQdmaic's drawn rows, then its generated ones, in Part1.
    const Expected dmaic = examtables::expectedOf(QStringLiteral("VLQdmaic"));
    // VLQdmaic draws 10 rows and generates the sum of kDmaic, 25, so the rows refused in Part1 are
    // its 1st, 11th and 35th.
    const int drawn = examtables::drawnRows(dmaic);
    QTest::newRow("first drawn row") << "Part1" << 1;
    QTest::newRow("first generated row") << "Part1" << drawn + 1;
    QTest::newRow("last Part 1 row") << "Part1" << drawn + examtables::generatedRows(dmaic);
    // Part2's first DOE2 row, after the rows of the loops before it.
    const qsizetype doe2 = examtables::kPart2Types.indexOf(QStringLiteral("DOE2"));
    QTest::newRow("a response-optimisation row") << "Part2" << examtables::sum(dmaic.part2.mid(0, doe2)) + 1;
}

// An earlier DfSSbb build and its time1 row are the state that must survive. The trigger then
// refuses any insert into the table once it holds k - 1 rows, and the VLQdmaic build must fail,
// leaving every working table as it was.
void TestExamBuild::refusedInsertLeavesTheFile()
{
    QFETCH(QString, table);
    QFETCH(int, k);
    // The exam built earlier, with its start time.
    const Expected earlier = examtables::expectedOf(QStringLiteral("DfSSbb"));
    App.Exam_Type = earlier.type;
    ExamBuilder::newCodeEntered();
    QVERIFY(!ExamBuilder::buildFailed());
    QVERIFY(App.db_Q->insert(QStringLiteral("time1"),
        {{QStringLiteral("RecNo"), qint64(1)}, {QStringLiteral("started"), QStringLiteral("earlier")}}));
    QVERIFY(App.db_Q->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM "
                                             "%1) >= %2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                  .arg(table)
                                  .arg(k - 1)));
    // Read through a fresh connection, so it holds what the file holds.
    const QStringList before = snapshot(*inspect());
    // Part1, Part2, time1 and the exam's two progress rows.
    QCOMPARE(before.size(),
        examtables::drawnRows(earlier) + examtables::generatedRows(earlier) + examtables::part2Rows(earlier) + 1 + 2);

    App.Exam_Type = QStringLiteral("VLQdmaic");
    ExamBuilder::newCodeEntered();
    QVERIFY(ExamBuilder::buildFailed());
    // The database's message comes first and the contact message second; the build then asks once
    // to quit, with code 0.
    QCOMPARE(env_->platform.dialogs.messages, (QStringList{"DB Error: disk full", failureMessage()}));
    QCOMPARE(env_->platform.desktop.quitRequests, QList<int>{0});
    // No transaction is left open, and a fresh connection reads exactly the earlier rows.
    QVERIFY(!App.db_Q->inTransaction());
    QCOMPARE(snapshot(*inspect()), before);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestExamBuild)
#include "tst_exambuild.moc"
