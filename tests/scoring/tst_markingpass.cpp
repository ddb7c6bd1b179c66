// Marking a part on a real encrypted exam database: each row marked with the
// answers of its place in the presentation order, all or nothing, and the
// whole road from the quit request to the results file.

#include "app/ExamConnection.h"
#include "scoring/MarkingPass.h"
#include "scoring/PartScoring.h"
#include "tests/app/AppTestSupport.h"

using namespace apptest;
using platform::DialogAnswer;
using platform::testing::Installed;

namespace {

struct Question {
    qint64 recno;
    double order;
    QString type;
    QString correct;
    QStringList corr = {}; // AnswCorr1 to AnswCorr4
    QString subcat = {};
    QVariant mark = {}; // Correct before the marking
};

void store(const QString& table, const Question& q)
{
    platform::SqlRow row{{QStringLiteral("RecNo"), q.recno}, {QStringLiteral("QuestionOrder"), q.order},
        {QStringLiteral("QuestionType"), q.type}, {QStringLiteral("Correct_Answer"), q.correct},
        {QStringLiteral("Subcat"), q.subcat.isEmpty() ? QVariant() : QVariant(q.subcat)},
        {QStringLiteral("Correct"), q.mark}};
    for (int i = 0; i < q.corr.size(); ++i)
        row.push_back({QStringLiteral("AnswCorr%1").arg(i + 1), q.corr[i]});
    if (!App.db_Q->insert(table, row))
        qFatal("insert: %s", qPrintable(App.db_Q->lastError()));
}

// The marks by recno, as a second connection sees them ("" for NULL).
QMap<qint64, QString> marks(const QString& table)
{
    auto db = inspect(App.cnnStr);
    platform::RecordSet rs;
    if (!db->select(QStringLiteral("select RecNo, Correct from %1").arg(table), &rs))
        qFatal("select: %s", qPrintable(db->lastError()));
    QMap<qint64, QString> out;
    for (; !rs.eof(); rs.moveNext())
        out[rs.integer(QStringLiteral("RecNo"))] = rs.text(QStringLiteral("Correct"));
    return out;
}

// Part|Marked of the progress rows, as a second connection sees them.
QStringList markedParts()
{
    auto db = inspect(App.cnnStr);
    platform::RecordSet rs;
    if (!db->select(QStringLiteral("select Part, Marked from ExamProgress order by Part"), &rs))
        qFatal("select: %s", qPrintable(db->lastError()));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(QStringLiteral("Part")) + QLatin1Char('|') + rs.text(QStringLiteral("Marked"));
    return out;
}

void answer(qint64 k, const QStringList& cells)
{
    for (int i = 0; i < cells.size(); ++i)
        App.AnswerArray[std::size_t(k)][std::size_t(i)] = cells[i];
}

// Answer columns of a stored row, "column=value" each.
void stored(const QString& table, qint64 recno, const QStringList& assignments)
{
    for (const QString& a : assignments)
        if (!App.db_Q->execute(QStringLiteral("update %1 set [%2]=? where RecNo=?").arg(table, a.section('=', 0, 0)),
                {a.section('=', 1), recno}))
            qFatal("update: %s", qPrintable(App.db_Q->lastError()));
}

} // namespace

class TestMarkingPass : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void partOneInPresentationOrder();
    void partTwoInPresentationOrder();
    void partTwoWithoutRows();
    void refusedStatementLeavesEveryMark_data();
    void refusedStatementLeavesEveryMark();
    void withoutConnection();
    void markingRecordsThePartMarked();
    void answerArrayShorterThanThePart();
    void leavingPartTwoMarksAndBuildsTheCode();
    void refusedMarkingLeavesThePartAsItWas();
    void marksWhatIsStored();

private:
    std::unique_ptr<Env> env_;
};

void TestMarkingPass::init()
{
    env_ = std::make_unique<Env>();
    QVERIFY(makeExamDb(shippedDbPath(env_->platform)));
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q->isOpen());
}

void TestMarkingPass::cleanup() { env_.reset(); }

void TestMarkingPass::partOneInPresentationOrder()
{
    // Shown in the order 7, 2, 3, 5 (equal orders by RecNo), 9.
    store("Part1", {2, 100, "ANOVA", "250"});
    store("Part1", {3, 400, "BS", "B", {}, {}, 1});
    store("Part1", {5, 400, "LDPMO", "", {"0.95", "250", "0.5", "12"}});
    store("Part1", {7, 3, "Hypothesis Testing", "2.5", {}, "ht_2variances"});
    store("Part1", {9, 900, "Regression", "@AC", {}, "CheckBox", 1});
    QVERIFY(App.RecordSet_For_Part1());
    answer(1, {"0.4"}); // recno 7: the reciprocal
    answer(2, {" 252 "}); // recno 2
    // recno 3 never answered: its old mark goes
    answer(4, {"", "250", "0.5", "12x"}); // recno 5: box A empty
    answer(5, {"@CA"}); // recno 9
    App.RS_Q.moveLast(); // where the exam window left it

    QCOMPARE(App.scorePartOne(), false);

    const QMap<qint64, QString> want{{2, "1"}, {3, "0"}, {5, "3"}, {7, "1"}, {9, "1"}};
    QCOMPARE(marks("Part1"), want);
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(!App.db_Q->inTransaction());
    // The cleaned answers stay in the array.
    QCOMPARE(App.AnswerArray[2][0], QStringLiteral("252"));
    QCOMPARE(App.AnswerArray[4][3], QStringLiteral("12"));
    QVERIFY(App.RS_Q.isOpen());
}

void TestMarkingPass::partTwoInPresentationOrder()
{
    store("Part2", {1, 50, "Finance", "100"});
    store("Part2", {2, 10, "PM", "37.5"});
    store("Part2", {3, 30, "Lean", "", {"1", "2", "3", "4"}, {}, 9});
    store("Part2", {4, 20, "Tolerance", "10", {"10", "0.5"}});
    QVERIFY(App.RecordSet_For_Part2());
    answer(1, {"37.6"}); // PM
    answer(2, {"10.5"}); // Tolerance: on the limit
    answer(3, {"1", "", "3", "5"}); // Lean
    answer(4, {"-100.75"}); // Finance

    QCOMPARE(App.ScorePartTwo(), false);

    const QMap<qint64, QString> want{{1, "1"}, {2, "4"}, {3, "2"}, {4, "0"}};
    QCOMPARE(marks("Part2"), want);
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(!App.RS_Q.isOpen());
}

void TestMarkingPass::partTwoWithoutRows()
{
    QVERIFY(App.RecordSet_For_Part2());
    App.ScorePartTwo();
    QVERIFY(marks("Part2").isEmpty());
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(!App.db_Q->inTransaction());
    QVERIFY(!App.RS_Q.isOpen());
}

void TestMarkingPass::refusedStatementLeavesEveryMark_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    const QString refuse = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.RecNo = 3"
                                          " BEGIN SELECT RAISE(ABORT, 'refused mark'); END;");
    // A row whose parent never comes: the commit is refused.
    const QString deferred
        = QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                         "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
                         "CREATE TRIGGER orphan AFTER UPDATE ON %1 BEGIN INSERT INTO child VALUES (99); END;");
    QTest::newRow("Part 1 update") << "Part1" << refuse << "DB Error: refused mark";
    QTest::newRow("Part 2 update") << "Part2" << refuse << "DB Error: refused mark";
    QTest::newRow("Part 1 commit") << "Part1" << deferred << "DB Error: FOREIGN KEY constraint failed";
    QTest::newRow("Part 2 commit") << "Part2" << deferred << "DB Error: FOREIGN KEY constraint failed";
}

void TestMarkingPass::refusedStatementLeavesEveryMark()
{
    QFETCH(QString, table);
    QFETCH(QString, script);
    QFETCH(QString, message);
    for (qint64 r = 1; r <= 4; ++r)
        store(table, {r, double(r), "Finance", "100", {}, {}, 7});
    QVERIFY(App.db_Q->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0),"
                                             " (2, 'VLQdmaic', 1773480413, 0)")));
    QVERIFY(App.db_Q->execute(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(App.db_Q->executeScript(script.arg(table)));
    QVERIFY(table == QLatin1String("Part1") ? App.RecordSet_For_Part1() : App.RecordSet_For_Part2());
    for (qint64 k = 1; k <= 4; ++k)
        answer(k, {"100"});

    table == QLatin1String("Part1") ? App.scorePartOne() : App.ScorePartTwo();

    QCOMPARE(env_->platform.dialogs.messages, QStringList{message});
    const QMap<qint64, QString> unchanged{{1, "7"}, {2, "7"}, {3, "7"}, {4, "7"}};
    QCOMPARE(marks(table), unchanged);
    QVERIFY(!App.db_Q->inTransaction());
    // Not marked: a later run still continues the part.
    QCOMPARE(markedParts(), (QStringList{"1|0", "2|0"}));
}

// The part is recorded as marked with its marks, in the same transaction.
void TestMarkingPass::markingRecordsThePartMarked()
{
    QVERIFY(App.db_Q->execute(QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0),"
                                             " (2, 'VLQdmaic', NULL, 0)")));
    store("Part1", {1, 1, "Normal", "5"});
    store("Part2", {1, 1, "Finance", "100"});
    QVERIFY(App.RecordSet_For_Part1());
    App.scorePartOne();
    QCOMPARE(markedParts(), (QStringList{"1|1", "2|0"}));
    QVERIFY(App.RecordSet_For_Part2());
    App.ScorePartTwo();
    QCOMPARE(markedParts(), (QStringList{"1|1", "2|1"}));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestMarkingPass::withoutConnection()
{
    App.db_Q.reset();
    App.scorePartOne();
    App.ScorePartTwo();
    QCOMPARE(env_->platform.dialogs.messages,
        (QStringList{"DB Error: database is not open", "DB Error: database is not open"}));
}

void TestMarkingPass::answerArrayShorterThanThePart()
{
    store("Part1", {1, 1, "Normal", "5"});
    store("Part1", {2, 2, "Normal", "0", {}, {}, 1});
    QVERIFY(App.RecordSet_For_Part1());
    App.AnswerArray.resize(2);
    answer(1, {"5"});
    App.scorePartOne();
    const QMap<qint64, QString> want{{1, "1"}, {2, "0"}};
    QCOMPARE(marks("Part1"), want);
}

// The quit request with the application's own scoring: Part 2 is marked,
// the code carries its marks and reaches the start window and the file.
void TestMarkingPass::leavingPartTwoMarksAndBuildsTheCode()
{
    PartScoring scoring;
    Installed<setScoring> scoringInstalled(&scoring);
    store("Part2", {1, 1, "Finance", "100"});
    store("Part2", {2, 2, "PM", "37.5"});
    stored("Part2", 1, {"Answer=100"});
    stored("Part2", 2, {"Answer=37.5"});
    QVERIFY(App.RecordSet_For_Part2());
    answer(1, {"100"});
    answer(2, {"37.5"});
    App.exam_Part = 2;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    App.CodeST = QStringLiteral("4711");
    App.ktQuit = QStringLiteral("no");
    env_->platform.dialogs.queue(DialogAnswer::Action);
    env_->platform.clock.local = QDateTime(QDate(2025, 1, 5), QTime(10, 0));
    env_->platform.script() << platform::testing::rnd(0.0, "code key") << platform::testing::rnd(0.0, "code step");

    QVERIFY(App.Event_CancelClose());

    QCOMPARE(marks("Part2"), (QMap<qint64, QString>{{1, "1"}, {2, "4"}}));
    QVERIFY(!App.finalCode.isEmpty());
    QCOMPARE(env_->shell.result, App.finalCode);
    // Key 0 and step 2: the offset 66, Finance in entry 11 (position 20,
    // not reflected) and PM in entry 12 (position 21, reflected).
    QCOMPARE(App.finalCode.at(19).unicode(), char16_t(66 + 1));
    QCOMPARE(App.finalCode.at(20).unicode(), char16_t(155 - (66 + 4)));
    QFile file(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), App.finalCode.toUtf8() + "\n4711\n");
    QVERIFY(env_->platform.dialogs.messages.isEmpty());
}

// The quit request's marking: refused, it shows nothing and leaves the
// answers and the question on screen as they were, so the part goes on and
// a later marking gives the marks of what was typed.
void TestMarkingPass::refusedMarkingLeavesThePartAsItWas()
{
    store("Part1", {1, 1, "Normal", "0", {}, {}, 7});
    store("Part1", {2, 2, "Normal", "5", {}, {}, 7});
    stored("Part1", 1, {"Answer= "});
    stored("Part1", 2, {"Answer= 5 "});
    QVERIFY(App.db_Q->execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Part1 BEGIN SELECT RAISE(ABORT, 'refused mark'); END")));
    QVERIFY(App.RecordSet_For_Part1());
    answer(1, {" "}); // blanks: an answer, cleaned to nothing
    answer(2, {" 5 "});
    App.RS_Q.moveNext(); // the window stands on question 2

    QString error;
    QVERIFY(!Marking::markPartOne(&error));

    QCOMPARE(error, QStringLiteral("refused mark"));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QCOMPARE(App.AnswerArray[1][0], QStringLiteral(" "));
    QCOMPARE(App.AnswerArray[2][0], QStringLiteral(" 5 "));
    QCOMPARE(App.RS_Q.integer(QStringLiteral("RecNo")), qint64(2));
    QCOMPARE(marks("Part1"), (QMap<qint64, QString>{{1, "7"}, {2, "7"}}));

    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY(Marking::markPartOne(&error));
    QCOMPARE(marks("Part1"), (QMap<qint64, QString>{{1, "1"}, {2, "1"}}));
    QCOMPARE(App.RS_Q.integer(QStringLiteral("RecNo")), qint64(2));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

// The quit request's marking marks the answers the part's rows hold, by the
// columns the recording writes for each kind of question, whatever the
// window's memory holds (an answer array that went its own way).
void TestMarkingPass::marksWhatIsStored()
{
    store("Part1", {1, 1, "Normal", "5"});
    store("Part1", {2, 2, "LDPMO", "", {"0.95", "250", "0.5", "12"}});
    store("Part1", {3, 3, "BS", "B"});
    store("Part1", {4, 4, "Normal", "8"});
    stored("Part1", 1, {"Answer=0", "Answ1=5"});
    stored("Part1", 2, {"Answer=0.95", "Answ1=0.95", "Answ2=250", "Answ3=0.5", "Answ4=12"});
    stored("Part1", 3, {"Answer=B"});
    QVERIFY(App.RecordSet_For_Part1());
    answer(1, {"5"});
    answer(2, {"0.95", "250", "0.5", "99"});
    answer(3, {"C"});
    answer(4, {"8"}); // never stored

    QString error;
    QVERIFY(Marking::markPartOne(&error));

    QCOMPARE(marks("Part1"), (QMap<qint64, QString>{{1, "0"}, {2, "4"}, {3, "1"}, {4, "0"}}));
    // The window's memory is left as it was.
    QCOMPARE(App.AnswerArray[3][0], QStringLiteral("C"));
}

QTEST_GUILESS_MAIN(TestMarkingPass)
#include "tst_markingpass.moc"
