// The question stores, the read-back of a part, the time stamps and the
// closing copy, on real encrypted test databases.

#include "AppTestSupport.h"
#include "app/ExamConnection.h"
#include "questions/DOE.h"

#include <QSemaphore>
#include <QThread>

#include <thread>

using namespace apptest;

namespace {

// The presentation order of a stored question: InRange(0, 1000).
platform::testing::Draw order(qint64 v) { return platform::testing::inRange(0, 1000, v, "QuestionOrder"); }

struct Row {
    qint64 recNo;
    QVariant order;
};

// Sets the response-optimisation model to the values base+1 to base+8 in a fixed order, so each
// stored column can be traced to one global. With base 10, storedValues expects doe2_a to doe2_b2
// as 11 to 15, and the offsets and constant as cost1, cost2 and cost3 (16, 17, 18). f1 and f2 end
// up in the fctr and fctr2 columns.
void setModel(double base, const QString& f1, const QString& f2)
{
    DOE::doe2_a = base + 1;
    DOE::doe2_b = base + 2;
    DOE::doe2_ab = base + 3;
    DOE::doe2_a2 = base + 4;
    DOE::doe2_b2 = base + 5;
    DOE::doe2_aOffset = base + 6;
    DOE::doe2_bOffset = base + 7;
    DOE::doe2_Constant = base + 8;
    DOE::doe2_f1 = f1;
    DOE::doe2_f2 = f2;
}

// Another connection writing to the database (readers never block the
// program's write-ahead log), holding its write lock for holdMs milliseconds
// or, with -1, until the holder goes away.
class LockHolder {
public:
    // The constructor returns only after the worker thread has tried to take the lock, so
    // holding() is settled before the test goes on.
    LockHolder(const QString& path, int holdMs)
    {
        // The connection is opened and used only inside this thread. The Database and RecordSet
        // are destroyed there when the lambda ends.
        thread_ = std::thread([this, path, holdMs] {
            platform::Database db;
            platform::RecordSet rs;
            // BEGIN IMMEDIATE takes the write lock at once rather than at the first write. The
            // count on Part1 and the inTransaction check confirm that the key opened the database
            // and that the transaction is live. Any step failing leaves holding_ false.
            holding_ = db.open(path, platform::testing::kTestKey) && db.execute(QStringLiteral("BEGIN IMMEDIATE"))
                && db.select(QStringLiteral("select count(*) from Part1"), &rs) && db.inTransaction();
            // holding_ is written before this release, and the constructor reads it only after
            // acquiring ready_, so the semaphore orders the write before the read.
            ready_.release();
            // A non-negative holdMs gives a timed hold. Zero releases the lock at once.
            if (holdMs >= 0)
                QThread::msleep(ulong(holdMs));
            else
                release_.acquire();
            // Rolling back ends the transaction and frees the write lock. Nothing was written, so
            // the database is left as it was.
            db.rollback();
        });
        ready_.acquire();
    }
    // Releasing release_ also happens in the timed case. The worker never acquires it there, so
    // the extra count is harmless, and join waits out any remaining sleep.
    ~LockHolder()
    {
        release_.release();
        thread_.join();
    }
    bool holding() const { return holding_; }

private:
    // ready_ signals that the lock attempt is finished. release_ lets a lock held with -1 go.
    std::thread thread_;
    QSemaphore ready_, release_;
    bool holding_ = false;
};

} // namespace

// Each test gets a fresh environment and a new encrypted exam database with a writable connection,
// set up by init(). The tests drive the application's question stores, part read-back, time stamps
// and closing copy, then read the database back to check the result.
class TestStores : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recNoNumbersOn_data();
    void recNoNumbersOn();
    void questionOrderSpansZeroToThousand_data();
    void questionOrderSpansZeroToThousand();
    void storedValues_data();
    void storedValues();
    void answersAndModelCarryOver();
    void refusedInsertNumbersOnWithoutGap();
    void recNoAtTheLargestIsRefused_data();
    void recNoAtTheLargestIsRefused();
    void lockHeldByAnotherConnection_data();
    void lockHeldByAnotherConnection();

    void readBack_data();
    void readBack();
    void readBackFailureLeavesEmptyPart();

    void timeStamps_data();
    void timeStamps();
    void timeTableNameRule_data();
    void timeTableNameRule();
    void refusedStampKeepsTheOldRow();

    void closing_data();
    void closing();
    void closingKeepsAnExistingCopy();
    void closingCopiesOfOneNameAreAllMade();

private:
    // Recreated in init() and destroyed in cleanup(), so no scripted draws, dialogs or clock state
    // carry from one test to the next.
    std::unique_ptr<Env> env_;
    QString dbPath_;
};

void TestStores::init()
{
    env_ = std::make_unique<Env>();
    // The path is derived from the environment's platform, so the database sits where the
    // application itself looks for it.
    dbPath_ = shippedDbPath(env_->platform);
    QVERIFY(makeExamDb(dbPath_));
    // Opening must report Writable. Every store test writes through App.db_Q.
    QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    QVERIFY(App.db_Q->isOpen());
    // Treated as an exam in progress with a part begun. The time-stamp and closing tests change
    // this to "yes" or "noStart".
    App.ktQuit = QStringLiteral("no");
    // The model as it is before the first response-optimisation question.
    DOE::doe2_a = DOE::doe2_b = DOE::doe2_ab = DOE::doe2_a2 = DOE::doe2_b2 = 0;
    DOE::doe2_aOffset = DOE::doe2_bOffset = DOE::doe2_Constant = 0;
    DOE::doe2_f1.clear();
    DOE::doe2_f2.clear();
}

// Destroying the environment after each test lets the next init() start from a clean state.
void TestStores::cleanup() { env_.reset(); }

// ---- stores ------------------------------------------------------------------

void TestStores::recNoNumbersOn_data()
{
    // Rows are inserted straight into the table before the builder runs, with RecNo only, to stand
    // for multiple-choice questions stored first.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<qint64>>("mcRows"); // multiple-choice rows stored first
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("empty Part1") << "Part1" << QList<qint64>{} << QList<qint64>{1, 2, 3};
    QTest::newRow("after multiple-choice rows 1 to 3") << "Part1" << QList<qint64>{1, 2, 3} << QList<qint64>{4, 5};
    // The numbers are not sorted: the builder goes on from the largest (7), not from the last
    // inserted (5).
    QTest::newRow("after a largest number of 7") << "Part1" << QList<qint64>{2, 7, 5} << QList<qint64>{8, 9};
    QTest::newRow("empty Part2") << "Part2" << QList<qint64>{} << QList<qint64>{1, 2};
}

void TestStores::recNoNumbersOn()
{
    QFETCH(QString, table);
    QFETCH(QList<qint64>, mcRows);
    QFETCH(QList<qint64>, expected);
    // A QuestionOrder of 3.0 keeps these rows out of the later select, which picks only the
    // generated rows by their order of 10.
    for (qint64 r : mcRows)
        QVERIFY(App.db_Q->insert(table, {{QStringLiteral("RecNo"), r}, {QStringLiteral("QuestionOrder"), 3.0}}));
    auto& script = env_->platform.script();
    qint64 largest = mcRows.isEmpty() ? 0 : *std::max_element(mcRows.begin(), mcRows.end());
    for (qint64 want : expected) {
        // Each insert draws one QuestionOrder from the script, so one draw is queued per expected
        // row.
        script << order(10);
        const bool ok = table == QLatin1String("Part1") ? App.Insert_record_prt1() : App.Insert_Record_Prt2();
        QVERIFY(ok);
        // App.RecNo holds the largest number found before the insert, and the row is stored one
        // above it. With rows {2, 7, 5}, the first call leaves RecNo at 7 and stores 8, and the
        // second leaves 7→8 and stores 9.
        QCOMPARE(App.RecNo, largest); // the largest number before the insert
        largest = want;
    }
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(
        QStringLiteral("select RecNo from %1 where QuestionOrder = 10 order by rowid").arg(table), &rs));
    QList<qint64> got;
    for (; !rs.eof(); rs.moveNext())
        got << rs.integer(QStringLiteral("RecNo"));
    QCOMPARE(got, expected);
    // A successful store shows no dialog.
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestStores::questionOrderSpansZeroToThousand_data()
{
    QTest::addColumn<QList<qint64>>("draws");
    QTest::newRow("lowest end") << QList<qint64>{0};
    QTest::newRow("highest end") << QList<qint64>{1000};
    // Equal draws are both stored. QuestionOrder does not have to be unique.
    QTest::newRow("two rows share a value") << QList<qint64>{417, 417};
}

void TestStores::questionOrderSpansZeroToThousand()
{
    QFETCH(QList<qint64>, draws);
    {
        // The script refuses a draw asked with other bounds than 0 and 1000.
        platform::testing::ScriptGuard guard;
        // Only as many draws as inserts are queued. A second draw by any insert, or a draw with
        // other bounds, fails inside the guard.
        for (qint64 d : draws)
            guard.random << order(d);
        for (int i = 0; i < draws.size(); ++i)
            QVERIFY(App.Insert_Record_Prt2());
        // An empty queue shows that each insert drew exactly once.
        QVERIFY(guard.random.empty());
    }
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(
        QStringLiteral("select QuestionOrder, typeof(QuestionOrder) as t from Part2 order by RecNo"), &rs));
    for (qint64 d : draws) {
        QCOMPARE(rs.text(QStringLiteral("t")), QStringLiteral("integer"));
        QCOMPARE(rs.integer(QStringLiteral("QuestionOrder")), d);
        rs.moveNext();
    }
}

void TestStores::storedValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("qType");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<bool>("withModel"); // a response-optimisation model was drawn before
    QTest::newRow("Part1 four-box question keeps its four answers") << "Part1"
                                                                    << "LDPMO"
                                                                    << "none" << false;
    // The File1 text is a data table in the form the program stores. The test checks only that it
    // is written back unchanged.
    QTest::newRow("Part1 data table") << "Part1"
                                      << "BS"
                                      << "2!x!y!3!3!1!2!3!4!5!6!" << false;
    QTest::newRow("Part2 before any model: zeros and empty texts") << "Part2"
                                                                   << "Lean"
                                                                   << "none" << false;
    QTest::newRow("Part2 with a model") << "Part2"
                                        << "DOE2"
                                        << "none" << true;
}

void TestStores::storedValues()
{
    QFETCH(QString, table);
    QFETCH(QString, qType);
    QFETCH(QString, file1);
    QFETCH(bool, withModel);
    if (withModel)
        setModel(10, QStringLiteral("B"), QStringLiteral("E"));
    // The question carries RTF markup, a backslash and a non-ASCII character, so the byte compare
    // on the Question column checks the UTF-8 encoding.
    App.question = QStringLiteral("{\\rtf1 Mean \u00b5 of 4.5?}");
    App.answerSt = QStringLiteral("4.5");
    App.q_type = qType;
    App.Subcat = QStringLiteral("sub");
    App.File1 = file1;
    App.File2 = QStringLiteral("none");
    App.AnswCorr1 = QStringLiteral("0.1");
    App.AnswCorr2 = QStringLiteral("0.2");
    App.AnswCorr3 = QStringLiteral("0.3");
    App.AnswCorr4 = QStringLiteral("0.4");
    env_->platform.script() << order(77);
    QVERIFY(table == QLatin1String("Part1") ? App.Insert_record_prt1() : App.Insert_Record_Prt2());

    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select *, typeof(Question) as tq, typeof(File1) as tf1,"
                                            " typeof(File2) as tf2 from %1")
                                 .arg(table),
        &rs));
    QCOMPARE(rs.recordCount(), qint64(1));
    // Question, File1 and File2 are stored as blobs, not text. rs.text still reads them back as
    // the original strings.
    QCOMPARE(rs.text(QStringLiteral("tq")), QStringLiteral("blob"));
    QCOMPARE(rs.text(QStringLiteral("tf1")), QStringLiteral("blob"));
    QCOMPARE(rs.text(QStringLiteral("tf2")), QStringLiteral("blob"));
    QCOMPARE(rs.field(QStringLiteral("Question")).toByteArray(), App.question.toUtf8());
    QCOMPARE(rs.text(QStringLiteral("File1")), file1);
    QCOMPARE(rs.text(QStringLiteral("File2")), QStringLiteral("none"));
    QCOMPARE(rs.text(QStringLiteral("Correct_Answer")), QStringLiteral("4.5"));
    QCOMPARE(rs.text(QStringLiteral("QuestionType")), qType);
    QCOMPARE(rs.text(QStringLiteral("Subcat")), QStringLiteral("sub"));
    QCOMPARE(rs.integer(QStringLiteral("RecNo")), qint64(1));
    QCOMPARE(rs.integer(QStringLiteral("QuestionOrder")), qint64(77));
    const QStringList corr{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3"), QStringLiteral("0.4")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rs.text(QStringLiteral("AnswCorr%1").arg(i + 1)), corr[i]);
    // The stores leave Correct and Answer null. These columns are not filled when a question is
    // stored.
    QVERIFY(rs.field(QStringLiteral("Correct")).isNull());
    QVERIFY(rs.field(QStringLiteral("Answer")).isNull());
    if (table == QLatin1String("Part2")) {
        // The five model terms come first, then cost1 to cost3 filled from aOffset, bOffset and
        // Constant. Index i gives 10 + i + 1: for example, cost3 is at i = 7 and gives 18.
        const QStringList model{"doe2_a", "doe2_b", "doe2_ab", "doe2_a2", "doe2_b2", "cost1", "cost2", "cost3"};
        for (int i = 0; i < model.size(); ++i)
            QCOMPARE(rs.real(model[i]), withModel ? 10.0 + i + 1 : 0.0);
        QCOMPARE(rs.field(QStringLiteral("fctr")).toString(), withModel ? QStringLiteral("B") : QString(""));
        QCOMPARE(rs.field(QStringLiteral("fctr2")).toString(), withModel ? QStringLiteral("E") : QString(""));
        // Without a model, fctr is stored as an empty string, not null, so readers of the column
        // never see null there.
        QVERIFY(!rs.field(QStringLiteral("fctr")).isNull());
    }
    // The stores reset none of the fields they read.
    QCOMPARE(App.AnswCorr1, QStringLiteral("0.1"));
    QCOMPARE(App.q_type, qType);
}

// The first store draws order 1 and the second draws order 2, so the second row is RecNo 2. Only
// q_type and question change between the two.
void TestStores::answersAndModelCarryOver()
{
    // A later question that sets neither carries the earlier values.
    setModel(20, QStringLiteral("C"), QStringLiteral("F"));
    App.AnswCorr1 = QStringLiteral("a1");
    App.AnswCorr2 = QStringLiteral("a2");
    App.AnswCorr3 = QStringLiteral("a3");
    App.AnswCorr4 = QStringLiteral("a4");
    App.q_type = QStringLiteral("DOE2");
    env_->platform.script() << order(1) << order(2);
    QVERIFY(App.Insert_Record_Prt2());
    App.q_type = QStringLiteral("Project Value");
    App.question = QStringLiteral("next");
    QVERIFY(App.Insert_Record_Prt2());
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select * from Part2 where RecNo = 2"), &rs));
    QCOMPARE(rs.text(QStringLiteral("QuestionType")), QStringLiteral("Project Value"));
    QCOMPARE(rs.text(QStringLiteral("AnswCorr4")), QStringLiteral("a4"));
    // The value 28 is base 20 + 8, the model constant set before the first store and still in the
    // globals for the second.
    QCOMPARE(rs.real(QStringLiteral("cost3")), 28.0);
    QCOMPARE(rs.text(QStringLiteral("fctr2")), QStringLiteral("F"));
}

void TestStores::refusedInsertNumbersOnWithoutGap()
{
    // The trigger aborts only rows whose QuestionType is "refused", so the other stores in this
    // test go through.
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Part1 WHEN NEW.QuestionType = 'refused'"
                       " BEGIN SELECT RAISE(ABORT, 'no room for this question'); END;")));
    auto& script = env_->platform.script();
    script << order(1) << order(2) << order(3);
    // The stores run inside a transaction that the caller opened. The refused insert must not end
    // it, or the commit below would have nothing to commit.
    QVERIFY(App.db_Q->begin()); // the builder's transaction
    App.q_type = QStringLiteral("Continuous");
    QVERIFY(App.Insert_record_prt1());
    App.q_type = QStringLiteral("refused");
    // The refusal is reported as "DB Error: " followed by the trigger's message, in a message
    // dialog, and the call returns false.
    QVERIFY(!App.Insert_record_prt1());
    QCOMPARE(env_->platform.dialogs.messages, QStringList{QStringLiteral("DB Error: no room for this question")});
    // After the first row, the largest number is 1. The refused insert set RecNo to it and used
    // nothing, so the next store takes 2 and leaves no gap.
    QCOMPARE(App.RecNo, qint64(1));
    App.q_type = QStringLiteral("Continuous");
    QVERIFY(App.Insert_record_prt1());
    // Rows 1 and 2 are both present after the commit, so the refusal did not roll back the row
    // stored before it.
    QVERIFY(App.db_Q->commit());
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select RecNo from Part1 order by RecNo"), &rs));
    QCOMPARE(rs.recordCount(), qint64(2));
    QCOMPARE(rs.integer(QStringLiteral("RecNo")), qint64(1));
    rs.moveNext();
    QCOMPARE(rs.integer(QStringLiteral("RecNo")), qint64(2));
}

void TestStores::recNoAtTheLargestIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("largest");
    QTest::addColumn<QString>("message");
    // No larger qint64 exists, so the builder cannot number a row after this one.
    const QVariant top = QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("Part1 at the 64-bit maximum")
        << "Part1" << top << "DB Error: no record number is left after 9223372036854775807 in Part1";
    QTest::newRow("Part2 at the 64-bit maximum")
        << "Part2" << top << "DB Error: no record number is left after 9223372036854775807 in Part2";
    // A real RecNo of 1e19 is above the qint64 range. The message then names the qint64 maximum,
    // not the real value.
    QTest::newRow("a real beyond the 64-bit range")
        << "Part1" << QVariant(1e19) << "DB Error: no record number is left after 9223372036854775807 in Part1";
}

void TestStores::recNoAtTheLargestIsRefused()
{
    QFETCH(QString, table);
    QFETCH(QVariant, largest);
    QFETCH(QString, message);
    QVERIFY(App.db_Q->insert(table, {{QStringLiteral("RecNo"), largest}}));
    env_->platform.script() << order(5);
    QVERIFY(!(table == QLatin1String("Part1") ? App.Insert_record_prt1() : App.Insert_Record_Prt2()));
    QCOMPARE(env_->platform.dialogs.messages, QStringList{message});
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select count(*) as n from %1").arg(table), &rs));
    // Only the seeded row remains. The refused store added nothing.
    QCOMPARE(rs.integer(QStringLiteral("n")), qint64(1));
}

void TestStores::lockHeldByAnotherConnection_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("holdMs"); // -1: held until the test lets go
    QTest::newRow("store waits out a short lock") << "store" << 300;
    QTest::newRow("time stamp waits out a short lock") << "stamp" << 300;
    QTest::newRow("store fails cleanly on a lock held on") << "store" << -1;
    QTest::newRow("time stamp fails cleanly on a lock held on") << "stamp" << -1;
}

void TestStores::lockHeldByAnotherConnection()
{
    QFETCH(QString, operation);
    QFETCH(int, holdMs);
    // The stamp case writes to time1 through updateStartTime with "Time1", so both operations are
    // counted in a table that starts empty.
    const bool store = operation == QLatin1String("store");
    const QString table = store ? QStringLiteral("Part1") : QStringLiteral("time1");
    auto run = [&] {
        // A draw is queued for every run, including stamp runs and the retry after the lock goes
        // away.
        env_->platform.script() << order(5);
        return store ? App.Insert_record_prt1() : App.updateStartTime(QStringLiteral("Time1"), QStringLiteral("start"));
    };
    auto rows = [&] {
        platform::RecordSet rs;
        return App.db_Q->select(QStringLiteral("select count(*) as n from %1").arg(table), &rs)
            ? rs.integer(QStringLiteral("n"))
            : -1;
    };
    // A lock held until release would otherwise keep the store waiting for the program's full busy
    // timeout.
    if (holdMs < 0)
        QVERIFY(App.db_Q->setBusyTimeout(100)); // keeps the test short; the program waits seconds
    {
        // Declared in its own scope so that its destructor lets the lock go before the final run.
        LockHolder other(dbPath_, holdMs);
        QVERIFY(other.holding());
        if (holdMs >= 0) {
            // A 300 ms hold ends within the connection's busy wait, so the operation must succeed.
            // On failure, any dialog text is joined into the failure message.
            QVERIFY2(run(), qPrintable(env_->platform.dialogs.messages.join(QLatin1Char('|'))));
            QVERIFY(env_->platform.dialogs.messages.isEmpty());
            QCOMPARE(rows(), qint64(1));
            // Returning here runs the LockHolder destructor, which joins the finished thread.
            return;
        }
        // With the lock held and a 100 ms wait, the operation gives up and shows the library's
        // "database is locked" message.
        QVERIFY(!run());
        QCOMPARE(env_->platform.dialogs.messages, QStringList{QStringLiteral("DB Error: database is locked")});
        // No transaction is left open on the program's connection after the failure, so later work
        // on it is not stuck inside an aborted one.
        QVERIFY(!App.db_Q->inTransaction());
        QCOMPARE(rows(), qint64(0));
    }
    // Once the lock is gone the same connection works again.
    QVERIFY(run());
    QCOMPARE(rows(), qint64(1));
}

// ---- read-back -------------------------------------------------------------------

void TestStores::readBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<QVariantList>>("rows"); // {RecNo, QuestionOrder} in insertion order
    QTest::addColumn<QList<qint64>>("expected"); // RecNo in presentation order
    // Two rows share QuestionOrder 12 and are inserted with RecNo 3 before RecNo 2.
    const QList<QVariantList> tie{{3, 12}, {1, 700}, {4, 999}, {2, 12}};
    // Rows are sorted by QuestionOrder and then by RecNo, not by insertion order. 12/RecNo 2 and
    // 12/RecNo 3 come first, then 700 (RecNo 1) and 999 (RecNo 4).
    QTest::newRow("Part1 700 12 12 999") << "Part1" << tie << QList<qint64>{2, 3, 1, 4};
    QTest::newRow("Part2 700 12 12 999") << "Part2" << tie << QList<qint64>{2, 3, 1, 4};
    // Real and integer orders compare by value. 0.0, 20, 500.0 and 1000 give RecNo 4, 2, 1, 3.
    QTest::newRow("multiple-choice doubles sort with generated integers")
        << "Part1" << QList<QVariantList>{{1, 500.0}, {2, 20}, {3, 1000}, {4, 0.0}} << QList<qint64>{4, 2, 1, 3};
    QTest::newRow("empty part") << "Part1" << QList<QVariantList>{} << QList<qint64>{};
}

void TestStores::readBack()
{
    QFETCH(QString, table);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QList<qint64>, expected);
    for (const QVariantList& r : rows)
        QVERIFY(App.db_Q->insert(table, {{QStringLiteral("RecNo"), r[0]}, {QStringLiteral("QuestionOrder"), r[1]}}));
    // The stale values 9 and 5 show that the read-back replaces both rather than leaving earlier
    // state behind.
    examWindowState().RecNoMax = 9;
    App.RecNo = 5;

    QVERIFY(table == QLatin1String("Part1") ? App.RecordSet_For_Part1() : App.RecordSet_For_Part2());
    // RecNoMax becomes the number of rows read, so an empty part gives 0.
    QCOMPARE(examWindowState().RecNoMax, qint16(expected.size()));
    // One answer row per question plus one, each with eight empty cells. For four questions that
    // is five rows, and an empty part still gets one.
    QCOMPARE(App.AnswerArray.size(), std::size_t(expected.size() + 1));
    for (const auto& cells : App.AnswerArray) {
        QCOMPARE(cells.size(), std::size_t(8));
        for (const QString& c : cells)
            QVERIFY(c.isEmpty());
    }
    QCOMPARE(App.RecNo, qint64(1));
    // The record set is left on its first row, ready for the first question.
    QCOMPARE(App.RS_Q.position(), qint64(0));
    QList<qint64> got;
    for (; !App.RS_Q.eof(); App.RS_Q.moveNext())
        got << App.RS_Q.integer(QStringLiteral("RecNo"));
    QCOMPARE(got, expected);
    // The desktop is yielded to once per row read.
    QCOMPARE(env_->platform.desktop.yields, int(expected.size()));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestStores::readBackFailureLeavesEmptyPart()
{
    // A read-back that cannot run leaves nothing that a caller going on could
    // read past: no rows, no questions, one unused answer row.
    QVERIFY(App.db_Q->execute(QStringLiteral("drop table Part2")));
    examWindowState().RecNoMax = 4;
    App.AnswerArray.assign(5, {});
    // RS_Q is first given a live result from another table. The checks at the end show that this
    // earlier result is not left readable.
    QVERIFY(App.db_Q->select(QStringLiteral("select * from time1"), &App.RS_Q));
    // A transaction is opened before the failing read-back, and the check below shows it is ended
    // by the failure.
    QVERIFY(App.db_Q->begin());
    QVERIFY(!App.RecordSet_For_Part2());
    QCOMPARE(env_->platform.dialogs.messages.size(), 1);
    QVERIFY(env_->platform.dialogs.messages[0].startsWith(QLatin1String("DB Error: no such table")));
    QVERIFY(!App.db_Q->inTransaction());
    QCOMPARE(examWindowState().RecNoMax, qint16(0));
    QCOMPARE(App.AnswerArray.size(), std::size_t(1));
    QCOMPARE(App.RecNo, qint64(1));
    // RS_Q is at its end and yields a null Question, so a caller that goes on finds no question
    // rather than a row from time1.
    QVERIFY(App.RS_Q.eof());
    QVERIFY(App.RS_Q.field(QStringLiteral("Question")).isNull());
}

// ---- time stamps ---------------------------------------------------------------------

namespace {
// The two stamps are one hour apart. The expected rows take the test clock to read kT0 before the
// advance and kT1 after it.
const QString kT0 = QStringLiteral("2026-03-14 09:26:53");
const QString kT1 = QStringLiteral("2026-03-14 10:26:53");
} // namespace

void TestStores::timeStamps_data()
{
    // Steps "table/what" run in order, the clock moving an hour after the
    // first; then the one row of `table` is compared.
    QTest::addColumn<QString>("ktQuit");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantList>("row"); // started, finished; empty list: no row
    // A default QVariant stands for a null column, as opposed to an empty string.
    const QVariant null;
    QTest::newRow("start on empty time1") << "no" << QStringList{"Time1/start"} << "time1" << QVariantList{kT0, null};
    QTest::newRow("start then end keeps the start")
        << "no" << QStringList{"Time1/start", "Time1/end"} << "time1" << QVariantList{kT0, kT1};
    // An end with no start creates the row with started as an empty string (not null) and finished
    // at the current time.
    QTest::newRow("end on empty time2 with nothing read")
        << "no" << QStringList{"Time2/end"} << "time2" << QVariantList{QString(""), kT0};
    // Each start writes a fresh row with the new start time and no finish, and it stays the only
    // row with RecNo 1.
    QTest::newRow("a second start replaces the row")
        << "no" << QStringList{"Time1/start", "Time1/start"} << "time1" << QVariantList{kT1, null};
    QTest::newRow("end after results rewrites the finish")
        << "yes" << QStringList{"Time2/start", "Time2/end"} << "time2" << QVariantList{kT0, kT1};
    // With ktQuit "noStart", an end writes nothing. The part name is upper case here, so this also
    // shows the what text is matched without regard to case.
    QTest::newRow("no part begun: end does nothing")
        << "noStart" << QStringList{"Time1/END"} << "time1" << QVariantList{};
    // A start still writes its row under "noStart". The mixed case of the table and what texts
    // also goes through.
    QTest::newRow("no part begun: start is written")
        << "noStart" << QStringList{"time1/Start"} << "time1" << QVariantList{kT0, null};
}

void TestStores::timeStamps()
{
    QFETCH(QString, ktQuit);
    QFETCH(QStringList, steps);
    QFETCH(QString, table);
    QFETCH(QVariantList, row);
    App.ktQuit = ktQuit;
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList parts = steps[i].split(QLatin1Char('/'));
        QVERIFY(App.updateStartTime(parts[0], parts[1]));
        // The clock moves only after the first step, so a second step is stamped exactly one hour
        // later.
        if (i == 0)
            env_->platform.clock.advance(3600);
    }
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select * from %1").arg(table), &rs));
    if (row.isEmpty()) {
        QCOMPARE(rs.recordCount(), qint64(0));
        return;
    }
    QCOMPARE(rs.recordCount(), qint64(1));
    QCOMPARE(rs.integer(QStringLiteral("RecNo")), qint64(1));
    QCOMPARE(rs.field(QStringLiteral("started")), row[0]);
    QCOMPARE(rs.field(QStringLiteral("finished")), row[1]);
    // Neither start nor end sets the cheated column.
    QVERIFY(rs.field(QStringLiteral("cheated")).isNull());
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestStores::timeTableNameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::newRow("Time1") << "Time1"
                           << "time1";
    QTest::newRow("time1") << "time1"
                           << "time1";
    QTest::newRow("TIME1") << "TIME1"
                           << "time1";
    QTest::newRow("Time2") << "Time2"
                           << "time2";
    // Only a name equal to time1 in any case selects time1. Every other text, including Time3 and
    // the empty string, selects time2.
    QTest::newRow("any other text") << "Time3"
                                    << "time2";
    QTest::newRow("empty") << ""
                           << "time2";
}

void TestStores::timeTableNameRule()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    // One start is stamped, and both tables are then counted in one select, so a row in the wrong
    // table shows as well as a missing one.
    QVERIFY(App.updateStartTime(name, QStringLiteral("start")));
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select (select count(*) from time1) as n1,"
                                            " (select count(*) from time2) as n2"),
        &rs));
    QCOMPARE(rs.integer(QStringLiteral("n1")), qint64(table == QLatin1String("time1") ? 1 : 0));
    QCOMPARE(rs.integer(QStringLiteral("n2")), qint64(table == QLatin1String("time2") ? 1 : 0));
}

void TestStores::refusedStampKeepsTheOldRow()
{
    QVERIFY(App.updateStartTime(QStringLiteral("Time1"), QStringLiteral("start")));
    // The trigger refuses only a row with a finish time, so the start above was stored and the end
    // below is refused.
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON time1 WHEN NEW.finished IS NOT NULL"
                       " BEGIN SELECT RAISE(ABORT, 'disk says no'); END;")));
    // The end replaces the row. The old row still being there after the refusal shows that the
    // removal and the insert are undone together.
    QVERIFY(!App.updateStartTime(QStringLiteral("Time1"), QStringLiteral("end")));
    QCOMPARE(env_->platform.dialogs.messages, QStringList{QStringLiteral("DB Error: disk says no")});
    QVERIFY(!App.db_Q->inTransaction());
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select * from time1"), &rs));
    QCOMPARE(rs.recordCount(), qint64(1));
    QCOMPARE(rs.text(QStringLiteral("started")), kT0);
    QVERIFY(rs.field(QStringLiteral("finished")).isNull());
    // The in-memory start time keeps the stored value, so it still matches the database after the
    // failure.
    QCOMPARE(App.TimeStart, kT0);
}

// ---- closing -------------------------------------------------------------------------

void TestStores::closing_data()
{
    QTest::addColumn<QString>("ktQuit");
    QTest::addColumn<int>("part");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("copyName"); // empty: no copy
    QTest::addColumn<QString>("finishedIn");
    const QDate d14(2026, 3, 14);
    QTest::newRow("no part begun") << "noStart" << 1 << QDateTime(d14, QTime(9, 5)) << ""
                                   << "";
    // The copy name is the day, the hour and the minute run together without leading zeros: day
    // 14, hour 9, minute 5 give "1495". The seconds are not used.
    QTest::newRow("after Part 1 at 09:05 on the 14th") << "no" << 1 << QDateTime(d14, QTime(9, 5, 59)) << "1495"
                                                       << "time1";
    // Day 14 at 23:59 gives "142359". Part 2 closes by stamping time2.
    QTest::newRow("after Part 2") << "no" << 2 << QDateTime(d14, QTime(23, 59)) << "142359"
                                  << "time2";
    // Day 14 at 00:00 gives "1400". With ktQuit "yes", the finish in time2 is rewritten with the
    // closing time.
    QTest::newRow("after the results") << "yes" << 2 << QDateTime(d14, QTime(0, 0)) << "1400"
                                       << "time2";
    QTest::newRow("11:05 on the 1st") << "no" << 1 << QDateTime(QDate(2026, 4, 1), QTime(11, 5)) << "1115"
                                      << "time1";
    // Day 11 at 01:05 runs together to "1115", the same name as day 1 at 11:05 in the row above.
    QTest::newRow("01:05 on the 11th") << "no" << 1 << QDateTime(QDate(2026, 4, 11), QTime(1, 5)) << "1115"
                                       << "time1";
}

void TestStores::closing()
{
    QFETCH(QString, ktQuit);
    QFETCH(int, part);
    QFETCH(QDateTime, now);
    QFETCH(QString, copyName);
    QFETCH(QString, finishedIn);
    // The start is stamped while a part counts as begun, so the closing has a row to finish. Only
    // then is the ktQuit under test applied.
    App.ktQuit = QStringLiteral("no");
    QVERIFY(
        App.updateStartTime(part == 1 ? QStringLiteral("Time1") : QStringLiteral("Time2"), QStringLiteral("start")));
    App.ktQuit = ktQuit;
    App.exam_Part = part;
    env_->platform.clock.local = now;
    const QDir resources(env_->platform.desktop.resources);
    // The write-ahead log's two sidecar files go with the connection.
    QStringList before = resources.entryList(QDir::Files);
    // The -wal file existing shows the connection is in write-ahead-log mode. Both sidecars are
    // removed from the baseline because their presence depends on whether the connection is still
    // open.
    QVERIFY(before.contains(App.DBname + QStringLiteral("-wal")));
    before.removeAll(App.DBname + QStringLiteral("-wal"));
    before.removeAll(App.DBname + QStringLiteral("-shm"));

    App.Event_Close();

    // Finish stamps use this format with the test clock's local time, so the expected value is
    // built the same way.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto db = inspect(dbPath_);
    platform::RecordSet rs;
    QVERIFY(db->select(
        QStringLiteral("select (select finished from time1) as f1, (select finished from time2) as f2"), &rs));
    // Only the table of the part being closed gets a finish. The other reads as an empty string
    // whether its row is missing or its column null.
    QCOMPARE(rs.field(QStringLiteral("f1")).toString(), finishedIn == QLatin1String("time1") ? stamp : QString());
    QCOMPARE(rs.field(QStringLiteral("f2")).toString(), finishedIn == QLatin1String("time2") ? stamp : QString());
    QStringList after = resources.entryList(QDir::Files);
    if (copyName.isEmpty()) {
        after.removeAll(App.DBname + QStringLiteral("-wal"));
        after.removeAll(App.DBname + QStringLiteral("-shm"));
        QCOMPARE(after, before);
        // Under "noStart", closing writes no finish, makes no copy and leaves the connection open.
        QVERIFY(App.db_Q->isOpen());
        return;
    }
    QVERIFY(!App.db_Q->isOpen());
    const QString copy = App.DBname + copyName;
    QVERIFY2(after.contains(copy), qPrintable(after.join(QLatin1Char(','))));
    // The sidecars are not filtered out here, so a count one above the baseline shows the
    // connection was closed and the log folded into the database before copying.
    QCOMPARE(after.size(), before.size() + 1); // and no sidecar: the copy is whole
    // Still encrypted, and taken after the finish stamp was written.
    auto c = inspect(resources.filePath(copy));
    // The copy opens with the test key and holds the finish stamp, so it was taken after the stamp
    // was written.
    QVERIFY(c->select(QStringLiteral("select finished from %1").arg(finishedIn), &rs));
    QCOMPARE(rs.text(QStringLiteral("finished")), stamp);
}

void TestStores::closingKeepsAnExistingCopy()
{
    App.exam_Part = 1;
    env_->platform.clock.local = QDateTime(QDate(2026, 3, 14), QTime(9, 5));
    // Day 14, hour 9, minute 5 give the copy name "1495". A plain file already holds that name.
    const QString copy = QDir(env_->platform.desktop.resources).filePath(App.DBname + QStringLiteral("1495"));
    {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier copy");
    }
    App.Event_Close();
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier copy"));
    // This close's copy is still made, beside it.
    QVERIFY(QFile::exists(copy + QStringLiteral("-2")));
    QVERIFY(inspect(copy + QStringLiteral("-2"))->isOpen());
}

void TestStores::closingCopiesOfOneNameAreAllMade()
{
    // Three closes whose day, hour and minute run together to one name.
    const QList<QDateTime> closes{QDateTime(QDate(2026, 3, 1), QTime(12, 3)),
        QDateTime(QDate(2026, 3, 11), QTime(2, 3)), QDateTime(QDate(2026, 4, 1), QTime(12, 3))};
    // Day 1 at 12:03, day 11 at 02:03 and day 1 at 12:03 all run together to "1123". The second
    // and third copies get -2 and -3.
    const QStringList names{App.DBname + QStringLiteral("1123"), App.DBname + QStringLiteral("1123-2"),
        App.DBname + QStringLiteral("1123-3")};
    const QDir resources(env_->platform.desktop.resources);
    App.exam_Part = 1;
    QVERIFY(App.updateStartTime(QStringLiteral("Time1"), QStringLiteral("start")));
    for (const QDateTime& now : closes) {
        // Each close closes the connection, so it is opened again before every close.
        QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
        env_->platform.clock.local = now;
        App.Event_Close();
    }
    // The pattern matches every file whose name is longer than the database name, including -wal
    // and -shm. Equality with the three names shows no sidecar remains and no other copy was made.
    QCOMPARE(resources.entryList({App.DBname + QStringLiteral("?*")}, QDir::Files, QDir::Name), names);
    // Each copy is the database as that close left it.
    for (int i = 0; i < closes.size(); ++i) {
        platform::RecordSet rs;
        // Each copy holds the finish time of its own close, so a later close neither overwrote an
        // earlier copy nor was stamped into it.
        QVERIFY(inspect(resources.filePath(names[i]))->select(QStringLiteral("select finished from time1"), &rs));
        QCOMPARE(rs.text(QStringLiteral("finished")), closes[i].toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

QTEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
