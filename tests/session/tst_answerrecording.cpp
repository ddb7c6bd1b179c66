// Answer recording on a real encrypted exam database: which rule applies,
// which cells and columns each rule writes, answers stored exactly as typed,
// and failures that roll back.

#include "app/ExamProgress.h"
#include "platform/ModuleState.h"
#include "scoring/Marking.h"
#include "session/AnswerRecording.h"
#include "session/BeginPart.h"
#include "session/QuestionKinds.h"
#include "tests/app/AppTestSupport.h"

#include <atomic>
#include <thread>

using namespace apptest;
using AnswerRecording::Entries;
using AnswerRecording::Rule;

Q_DECLARE_METATYPE(AnswerRecording::Rule)

namespace {

const QStringList kColumns{"Answer", "Answ1", "Answ2", "Answ3", "Answ4", "Answ5", "Answ6", "Answ7"};
const QString kOld = QStringLiteral("old");
// The one message of a recording the database refused; %1 its message.
const QString kNotSaved
    = QStringLiteral("DB Error: %1\n\nYour answer could not be saved yet. The program keeps it and tries again "
                     "each time you move to another question and before your exam is marked.");

// A database with three rows in each part (recno 15, 16, 17), every answer
// column and every answer cell holding "old". Part1 has the columns Answer
// and Answ1 to Answ4, Part2 also Answ5 to Answ7. Made once; every test
// works on a fresh copy.
QString& templatePath()
{
    static QString path;
    return path;
}

struct Fixture {
    Env env;
    QString path;

    static void makeTemplate(const QString& path)
    {
        if (!makeExamDb(path))
            qFatal("no test database");
        auto db = inspect(path);
        platform::Transaction tx(*db);
        for (const char* table : {"Part1", "Part2"}) {
            for (qint64 recno : {15, 16, 17}) {
                platform::SqlRow row{{QStringLiteral("RecNo"), recno}, {QStringLiteral("QuestionOrder"), recno},
                    {QStringLiteral("QuestionType"), QStringLiteral("Finance")}};
                for (const QString& c : columnsOf(QLatin1String(table)))
                    row.push_back({c, kOld});
                if (!db->insert(QLatin1String(table), row))
                    qFatal("insert: %s", qPrintable(db->lastError()));
            }
        }
        if (!tx.commit())
            qFatal("commit: %s", qPrintable(db->lastError()));
    }

    Fixture()
    {
        path = shippedDbPath(env.platform);
        if (!QFile::copy(templatePath(), path))
            qFatal("cannot copy the test database");
        App.db_Q = std::make_shared<platform::Database>();
        if (!App.db_Q->open(path, platform::testing::kTestKey))
            qFatal("cannot open the test database");
        App.AnswerArray.assign(4, {});
        for (std::size_t r = 0; r < App.AnswerArray.size(); ++r)
            App.AnswerArray[r].fill(kOld);
    }

    // The answers backup file cannot be written: a file where its folder
    // should be.
    bool backupFolderIsAFile() const
    {
        const QString plain = QDir(env.platform.root.path()).filePath(QStringLiteral("plain"));
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        App.ktDirectory = plain;
        return true;
    }

    // Another program holds the database while it lives: a recording waits
    // 50 ms for it, then keeps its answer in the waiting file.
    std::unique_ptr<platform::Database> holdDatabase() const
    {
        auto holder = inspect(path);
        if (!App.db_Q->setBusyTimeout(50) || !holder->begin())
            qFatal("cannot hold the test database");
        return holder;
    }

    // An answer to the first question shown refused, then the program
    // killed: of that run only the files are left.
    static void refusedAndKilled(const char* answer)
    {
        Entries e;
        e.boxes[0] = QString::fromUtf8(answer);
        if (AnswerRecording::record(Rule::AnswerBox, e, 1, 15))
            qFatal("the answer was stored");
        platform::resetModules();
    }

    static QStringList columnsOf(const QString& table)
    {
        return table == QLatin1String("Part1") ? kColumns.mid(0, 5) : kColumns;
    }

    // Answer, Answ1 .. Answ4 (Answ7) of a row.
    QStringList stored(const QString& table, qint64 recno) const
    {
        platform::RecordSet rs;
        if (!App.db_Q->select(QStringLiteral("select * from %1 where recno=?").arg(table), &rs, {recno}))
            qFatal("select: %s", qPrintable(App.db_Q->lastError()));
        QStringList out;
        for (const QString& c : columnsOf(table))
            out << rs.text(c);
        return out;
    }

    static QStringList cells(qint64 row)
    {
        QStringList out;
        for (const QString& c : App.AnswerArray[std::size_t(row)])
            out << c;
        return out;
    }
};

Entries entries(
    const QStringList& boxes, const QStringList& settings = {}, const QString& ticks = {}, double response = 0)
{
    Entries e;
    for (int k = 0; k < 4 && k < boxes.size(); ++k)
        e.boxes[std::size_t(k)] = boxes[k];
    for (int k = 0; k < 7 && k < settings.size(); ++k)
        e.settings[std::size_t(k)] = settings[k];
    for (QChar c : ticks)
        e.ticked[std::size_t(c.unicode() - u'A')] = true;
    e.response = response;
    return e;
}

QStringList withOld(QStringList values, int size = 8)
{
    for (QString& v : values)
        if (v == QLatin1String("*"))
            v = kOld;
    while (values.size() < size)
        values << kOld;
    return values;
}

} // namespace

class TestAnswerRecording : public QObject {
    Q_OBJECT
    QTemporaryDir templateDir_;
private slots:
    void initTestCase();
    void rules_data();
    void rules();
    void multiSelect_data();
    void multiSelect();
    void writes_data();
    void writes();
    void partTwoAndOtherParts_data();
    void partTwoAndOtherParts();
    void hostileAnswersStoredExactly_data();
    void hostileAnswersStoredExactly();
    void refusedUpdateRollsBack();
    void refusedCommitRollsBack();
    void lockedDatabaseLosesNoAnswer();
    void answerWaitsForALockKeptInTheFile();
    void fullDiskLosesNoAnswer_data();
    void fullDiskLosesNoAnswer();
    void backupFileFailureKeepsTheDatabase();
    void fullDiskSaysOnlyWhatHolds();
    void refusedAnswersSurviveAKill_data();
    void refusedAnswersSurviveAKill();
    void otherPartWaitsInTheFile();
    void otherPartOutlivesARestore_data();
    void otherPartOutlivesARestore();
    void newExamLeavesNoWaitingFile_data();
    void newExamLeavesNoWaitingFile();
    void timeUsedGoesWithTheAnswer();
    void waitingFileNotWrittenSaysOnlyWhatHolds_data();
    void waitingFileNotWrittenSaysOnlyWhatHolds();
    void recordedColumnsAreTheStoredAnswer();
    void noDatabase();
    void rowOutsideTheArrayRecordsNothing();
};

void TestAnswerRecording::initTestCase()
{
    templatePath() = templateDir_.filePath(QStringLiteral("template.db"));
    Fixture::makeTemplate(templatePath());
}

void TestAnswerRecording::rules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("answerGroup");
    QTest::addColumn<bool>("checkBoxes");
    QTest::addColumn<Rule>("rule");
    QTest::newRow("Lean") << "Lean" << true << false << Rule::FourBoxes;
    QTest::newRow("LDPMO, any case") << "ldpmo" << true << false << Rule::FourBoxes;
    QTest::newRow("BS") << "BS" << true << false << Rule::FirstLetter;
    QTest::newRow("BS before the check boxes") << "bs" << false << true << Rule::FirstLetter;
    QTest::newRow("Robust") << "Robust" << true << false << Rule::TwoBoxes;
    QTest::newRow("DOE1") << "DOE1" << false << true << Rule::Screening;
    QTest::newRow("an answer box") << "Finance" << true << false << Rule::AnswerBox;
    QTest::newRow("an SME bank table") << "LeanSPS" << true << false << Rule::FirstLetter;
    QTest::newRow("an SME bank table, any case") << "vsm" << true << false << Rule::FirstLetter;
    QTest::newRow("check boxes") << "Regression" << false << true << Rule::CheckBoxes;
    QTest::newRow("DOE2") << "DOE2" << false << false << Rule::Response;
    QTest::newRow("DOE2 with the answer group shown") << "DOE2" << true << false << Rule::AnswerBox;
    QTest::newRow("DOE2 with the check boxes shown") << "DOE2" << false << true << Rule::CheckBoxes;
    QTest::newRow("DOE1 with the answer group shown") << "DOE1" << true << false << Rule::Screening;
    QTest::newRow("Robust with the check boxes shown") << "robust" << false << true << Rule::TwoBoxes;
    QTest::newRow("neither group") << "Finance" << false << false << Rule::Nothing;
}

void TestAnswerRecording::rules()
{
    QFETCH(QString, type);
    QFETCH(bool, answerGroup);
    QFETCH(bool, checkBoxes);
    QFETCH(Rule, rule);
    QCOMPARE(AnswerRecording::ruleFor(type, answerGroup, checkBoxes), rule);
}

void TestAnswerRecording::multiSelect_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("answer");
    QTest::newRow("none") << ""
                          << "@";
    QTest::newRow("B and E") << "BE"
                             << "@BE";
    QTest::newRow("E and B, in box order") << "EB"
                                           << "@BE";
    QTest::newRow("all") << "GFEDCBA"
                         << "@ABCDEFG";
}

void TestAnswerRecording::multiSelect()
{
    QFETCH(QString, ticks);
    QFETCH(QString, answer);
    QCOMPARE(AnswerRecording::multiSelect(entries({}, {}, ticks).ticked), answer);
}

void TestAnswerRecording::writes_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<double>("response");
    QTest::addColumn<QStringList>("cells"); // cells 0-7; "*" = unchanged
    QTest::addColumn<QStringList>("columns"); // Answer, Answ1-7; "*" = unchanged

    const QStringList settings{"10", "-5", "", "abc", " 2.5", "50", "-50,5"};
    QTest::newRow("four boxes, some empty")
        << Rule::FourBoxes << QStringList{"1.5", "", "3,2", " 4 "} << settings << "AB" << 0.0
        << QStringList{"1.5", "", "3,2", " 4 "} << QStringList{"*", "1.5", "", "3,2", " 4 "};
    QTest::newRow("first letter of b and c")
        << Rule::FirstLetter << QStringList{"bc"} << settings << "" << 0.0 << QStringList{"b"} << QStringList{"b"};
    QTest::newRow("first letter: a blank")
        << Rule::FirstLetter << QStringList{" c"} << settings << "" << 0.0 << QStringList{" "} << QStringList{" "};
    QTest::newRow("first letter: empty") << Rule::FirstLetter << QStringList{""} << settings << "" << 0.0
                                         << QStringList{""} << QStringList{""};
    QTest::newRow("two boxes") << Rule::TwoBoxes << QStringList{"12", "0.5", "x", "y"} << settings << "" << 0.0
                               << QStringList{"12", "0.5"} << QStringList{"*", "12", "0.5"};
    QTest::newRow("screening: settings and ticks")
        << Rule::Screening << QStringList{"x"} << settings << "EB" << 0.0 << (QStringList(settings) << "@BE")
        << (QStringList{"@BE"} + settings);
    QTest::newRow("answer box, as typed") << Rule::AnswerBox << QStringList{" 12.5 ", "x"} << settings << "B" << 0.0
                                          << QStringList{" 12.5 "} << QStringList{" 12.5 "};
    QTest::newRow("check boxes, none ticked")
        << Rule::CheckBoxes << QStringList{"x"} << settings << "" << 0.0 << QStringList{"@"} << QStringList{"@"};
    QTest::newRow("check boxes A C G") << Rule::CheckBoxes << QStringList{"x"} << settings << "GCA" << 0.0
                                       << QStringList{"@ACG"} << QStringList{"@ACG"};
    QTest::newRow("response: the settings stored with it")
        << Rule::Response << QStringList{"x"} << settings << "" << 663.1475389
        << (QStringList(settings) << "663.1475389") << (QStringList{"663.1475389"} + settings);
    QTest::newRow("response 0") << Rule::Response << QStringList{"x"} << settings << "" << 0.0
                                << (QStringList(settings) << "0") << (QStringList{"0"} + settings);
    QTest::newRow("nothing") << Rule::Nothing << QStringList{"x"} << settings << "AB" << 1.0 << QStringList{}
                             << QStringList{};
}

void TestAnswerRecording::writes()
{
    QFETCH(Rule, rule);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, settings);
    QFETCH(QString, ticks);
    QFETCH(double, response);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, columns);
    Fixture f;
    App.exam_Part = 2; // the table with every answer column

    // The question shown third, stored as recno 17.
    QVERIFY(AnswerRecording::record(rule, entries(boxes, settings, ticks, response), 3, 17));

    QCOMPARE(Fixture::cells(3), withOld(cells));
    QCOMPARE(f.stored("Part2", 17), withOld(columns));
    // Nothing else moved.
    for (qint64 row : {0, 1, 2})
        QCOMPARE(Fixture::cells(row), withOld({}));
    QCOMPARE(f.stored("Part2", 15), withOld({}));
    QCOMPARE(f.stored("Part2", 16), withOld({}));
    QCOMPARE(f.stored("Part1", 17), withOld({}, 5));
    QVERIFY(f.env.platform.dialogs.shown.isEmpty());
    QVERIFY(!App.db_Q->inTransaction());
}

void TestAnswerRecording::partTwoAndOtherParts_data()
{
    QTest::addColumn<qint64>("examPart");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("other");
    QTest::newRow("part 2") << qint64(2) << "Part2"
                            << "Part1";
    QTest::newRow("part 1") << qint64(1) << "Part1"
                            << "Part2";
    QTest::newRow("part 3 counts as part 1") << qint64(3) << "Part1"
                                             << "Part2";
    QTest::newRow("part 0 counts as part 1") << qint64(0) << "Part1"
                                             << "Part2";
}

void TestAnswerRecording::partTwoAndOtherParts()
{
    QFETCH(qint64, examPart);
    QFETCH(QString, table);
    QFETCH(QString, other);
    Fixture f;
    App.exam_Part = examPart;
    QCOMPARE(AnswerRecording::tableFor(examPart), table);
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"42"}), 1, 16));
    QCOMPARE(f.stored(table, 16), withOld({"42"}, table == "Part1" ? 5 : 8));
    QCOMPARE(f.stored(other, 16), withOld({}, other == "Part1" ? 5 : 8));
}

void TestAnswerRecording::hostileAnswersStoredExactly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("quotes") << QStringLiteral("it's \"12\" ''");
    QTest::newRow("drop table") << QStringLiteral("'); DROP TABLE Part1;--");
    QTest::newRow("update everything") << QStringLiteral("x', [Answ1]='y' WHERE 1=1; --");
    QTest::newRow("backslashes") << QStringLiteral("C:\\temp\\\\n \\' \\0");
    QTest::newRow("RTF control words") << QStringLiteral("{\\rtf1\\ansi{\\b bold}\\par}");
    QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('9'));
    QTest::newRow("non-ASCII") << QStringLiteral("Größe – 測定値 😀 ½");
    QTest::newRow("line breaks and tabs") << QStringLiteral("1\r\n2\t3\n");
    QTest::newRow("question marks") << QStringLiteral("?1 ?2 :a @b $c");
}

void TestAnswerRecording::hostileAnswersStoredExactly()
{
    QFETCH(QString, answer);
    Fixture f;
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({answer}), 2, 16));
    QVERIFY(AnswerRecording::record(Rule::FourBoxes, entries({answer, answer, "", answer}), 3, 17));

    QCOMPARE(f.stored("Part1", 16).value(0), answer);
    QCOMPARE(f.stored("Part1", 17).mid(1, 4), (QStringList{answer, answer, "", answer}));
    QCOMPARE(App.AnswerArray[2][0], answer);
    // The other rows and the table itself are untouched.
    QCOMPARE(f.stored("Part1", 15), withOld({}, 5));
    platform::RecordSet count;
    QVERIFY(App.db_Q->select(QStringLiteral("select count(*) as n from Part1"), &count));
    QCOMPARE(count.integer(QStringLiteral("n")), qint64(3));
}

void TestAnswerRecording::refusedUpdateRollsBack()
{
    Fixture f;
    QVERIFY(App.db_Q->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Part1 BEGIN SELECT RAISE(ABORT, 'answers refused'); END")));

    QVERIFY(!AnswerRecording::record(Rule::FourBoxes, entries({"1", "2", "3", "4"}), 1, 15));

    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("answers refused")});
    QVERIFY(!App.db_Q->inTransaction());
    QCOMPARE(f.stored("Part1", 15), withOld({}, 5));
    // The answer array keeps the new answer.
    QCOMPARE(Fixture::cells(1), withOld({"1", "2", "3", "4"}));

    // The next recording starts clean.
    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"5"}), 1, 15));
    QCOMPARE(f.stored("Part1", 15), withOld({"5"}, 5));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 1);
}

void TestAnswerRecording::refusedCommitRollsBack()
{
    Fixture f;
    // The update goes through; only the commit is refused, by a row whose
    // parent never comes.
    QVERIFY(App.db_Q->execute(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
                       "CREATE TRIGGER orphan AFTER UPDATE ON Part1 BEGIN INSERT INTO child VALUES (99); END;")));

    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"7"}), 2, 16));

    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("FOREIGN KEY constraint failed")});
    QVERIFY(!App.db_Q->inTransaction());
    QCOMPARE(f.stored("Part1", 16), withOld({}, 5));
    QCOMPARE(App.AnswerArray[2][0], QStringLiteral("7"));

    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER orphan")));
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"8"}), 2, 16));
    QCOMPARE(f.stored("Part1", 16), withOld({"8"}, 5));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 1);
}

// Another program holds the database past the busy timeout while answers
// are recorded: none is lost, and the candidate hears of it once.
void TestAnswerRecording::lockedDatabaseLosesNoAnswer()
{
    Fixture f;
    QVERIFY(App.db_Q->setBusyTimeout(50));
    auto other = inspect(f.path);
    QVERIFY(other->begin());

    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"7"}), 2, 16));
    QVERIFY(!AnswerRecording::record(Rule::FourBoxes, entries({"1", "2", "3", "4"}), 3, 17));
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"7b"}), 2, 16)); // answered again
    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("database is locked")});
    QVERIFY(other->rollback());
    QCOMPARE(f.stored("Part1", 16), withOld({}, 5));

    // The lock is gone: the next recording stores every answer waiting.
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"9"}), 1, 15));
    QCOMPARE(f.stored("Part1", 15), withOld({"9"}, 5));
    QCOMPARE(f.stored("Part1", 16), withOld({"7b"}, 5));
    QCOMPARE(f.stored("Part1", 17), withOld({"*", "1", "2", "3", "4"}, 5));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 1);
    QVERIFY(!App.db_Q->inTransaction());

    // A later lock is told again.
    QVERIFY(other->begin());
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"10"}), 1, 15));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 2);
    QVERIFY(other->rollback());
    QVERIFY(AnswerRecording::writePending());
    QCOMPARE(f.stored("Part1", 15), withOld({"10"}, 5));
}

// Another program holds the database for a moment: the answer, refused at
// once, goes into the waiting file, then the recording waits for the lock
// (up to the busy timeout) and stores it when the lock goes; the file goes
// with it.
void TestAnswerRecording::answerWaitsForALockKeptInTheFile()
{
    Fixture f;
    const QString waiting = f.path + QStringLiteral("-waiting");
    // Long enough for any machine: the lock goes once the file is there.
    constexpr int kBusyMs = 600000;
    QVERIFY(App.db_Q->setBusyTimeout(kBusyMs));
    std::atomic<bool> locked{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> fileWhileLocked{false};
    std::thread other([&] {
        auto db = inspect(f.path);
        if (!db->begin() || !db->execute(QStringLiteral("update time1 set started=started")))
            return;
        locked = true;
        // Held until the recording, refused at once, has written the file
        // and waits for the lock; or has come back without it.
        while (!QFile::exists(waiting) && !returned)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        fileWhileLocked = QFile::exists(waiting);
        db->rollback();
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const bool stored = AnswerRecording::record(Rule::AnswerBox, entries({"7"}), 2, 16);
    returned = true;
    other.join();

    QVERIFY(stored);
    QVERIFY(fileWhileLocked);
    QCOMPARE(f.stored("Part1", 16), withOld({"7"}, 5));
    QVERIFY(!QFile::exists(waiting));
    QVERIFY(f.env.platform.dialogs.messages.isEmpty());
    QCOMPARE(App.db_Q->busyTimeout(), kBusyMs);
}

// The disk full (an injected write failure) while answers are typed, then
// space again: every answer typed meanwhile is stored at the next recording,
// or before the marking when none comes.
void TestAnswerRecording::fullDiskLosesNoAnswer_data()
{
    QTest::addColumn<bool>("nextRecording");
    QTest::newRow("at the next recording") << true;
    QTest::newRow("before the marking") << false;
}

void TestAnswerRecording::fullDiskLosesNoAnswer()
{
    QFETCH(bool, nextRecording);
    Fixture f;
    App.exam_Part = 2;
    QVERIFY(App.db_Q->execute(QStringLiteral(
        "CREATE TRIGGER full BEFORE UPDATE ON Part2 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));

    const QStringList settings{"10", "-5", "0", "1", "2.5", "50", "-50"};
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"15.5"}), 1, 15));
    QVERIFY(!AnswerRecording::record(Rule::Response, entries({}, settings, {}, 812.5), 2, 16));
    QVERIFY(!AnswerRecording::record(Rule::TwoBoxes, entries({"a", "b"}), 3, 17));
    QVERIFY(!AnswerRecording::writePending());
    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("database or disk is full")});
    QCOMPARE(f.stored("Part2", 16), withOld({}));

    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER full")));
    if (nextRecording)
        QVERIFY(AnswerRecording::record(Rule::Nothing, entries({}), 1, 15));
    else
        QVERIFY(AnswerRecording::writePending());

    QCOMPARE(f.stored("Part2", 15), withOld({"15.5"}));
    QCOMPARE(f.stored("Part2", 16), QStringList{"812.5"} + settings);
    QCOMPARE(f.stored("Part2", 17), withOld({"*", "a", "b"}));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 1);
    QVERIFY(AnswerRecording::writePending()); // nothing left
}

// A backup file that cannot be written is told once; the database still
// receives every answer.
void TestAnswerRecording::backupFileFailureKeepsTheDatabase()
{
    Fixture f;
    QVERIFY(f.backupFolderIsAFile());
    examWindowState().RecNoMax = 3;

    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"1"}), 1, 15));
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"2"}), 2, 16));

    QCOMPARE(f.env.platform.dialogs.messages,
        QStringList{"Your answers could not be written to the backup file. You can go on with the exam: your "
                    "answers are still saved in the exam database."});
    QCOMPARE(f.stored("Part1", 15), withOld({"1"}, 5));
    QCOMPARE(f.stored("Part1", 16), withOld({"2"}, 5));
}

// Neither the backup file nor the database takes the answer (a full disk):
// the candidate is not told that the database holds it.
void TestAnswerRecording::fullDiskSaysOnlyWhatHolds()
{
    Fixture f;
    QVERIFY(f.backupFolderIsAFile());
    examWindowState().RecNoMax = 3;
    QVERIFY(App.db_Q->execute(QStringLiteral(
        "CREATE TRIGGER full BEFORE UPDATE ON Part1 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));

    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"1"}), 1, 15));
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"2"}), 2, 16));

    QCOMPARE(f.env.platform.dialogs.messages,
        QStringList{kNotSaved.arg("database or disk is full")
            + "\n\nThe answers backup file could not be written either. Keep the program open: it keeps your "
              "answers and stores them as soon as the exam database takes them."});

    // Space again in the database: both answers go in, and nothing more is said.
    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER full")));
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"3"}), 3, 17));
    QCOMPARE(f.stored("Part1", 15), withOld({"1"}, 5));
    QCOMPARE(f.stored("Part1", 16), withOld({"2"}, 5));
    QCOMPARE(f.env.platform.dialogs.messages.size(), 1);
}

// Answers typed while another program holds the database, then the program
// killed: a continue of the part takes them back from beside the database,
// into the answer array and into the part's table. Rows of an exam built
// since, or not written as an answer, are not taken.
void TestAnswerRecording::refusedAnswersSurviveAKill_data()
{
    QTest::addColumn<QString>("between"); // SQL run on the file before the continue
    QTest::addColumn<QString>("replace"); // in the waiting file: "from=to"
    QTest::addColumn<QString>("row16"); // the answer taken back; "-" for none
    QTest::addColumn<bool>("row17");
    QTest::newRow("the same exam") << ""
                                   << ""
                                   << "7" << true;
    QTest::newRow("a new exam built since") << "update Part1 set Question = 'another question' where RecNo in (16, 17)"
                                            << ""
                                            << "-" << false;
    QTest::newRow("a column that is no answer") << ""
                                                << "\"Answer\"=\"Correct\""
                                                << "-" << true;
    // The window shows, and the marking marks, what is stored: cells in the
    // file that differ from its values are not taken.
    QTest::newRow("cells that differ from the values")
        << ""
        << "\"values\":[\"7\"]=\"cells\":[\"7\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"],\"values\":[\"0\"]"
        << "0" << true;
    // Only the columns the recording writes for the question's type.
    QTest::newRow("other columns than the question's")
        << ""
        << "[\"Answ1\",\"Answ2\",\"Answ3\",\"Answ4\"]=[\"Answer\",\"Answ2\",\"Answ3\",\"Answ4\"]"
        << "7" << false;
}

void TestAnswerRecording::refusedAnswersSurviveAKill()
{
    QFETCH(QString, between);
    QFETCH(QString, replace);
    QFETCH(QString, row16);
    QFETCH(bool, row17);
    Fixture f;
    QVERIFY(App.db_Q->execute(QStringLiteral("update Part1 set QuestionType='LDPMO' where RecNo=17")));
    QVERIFY(App.RecordSet_For_Part1()); // rows 15, 16 and 17 shown in this order
    QVERIFY(App.db_Q->setBusyTimeout(50));
    auto other = inspect(f.path);
    QVERIFY(other->begin());
    App.RS_Q.moveNext();
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"7"}), 2, 16));
    App.RS_Q.moveNext();
    QVERIFY(!AnswerRecording::record(Rule::FourBoxes, entries({"1", "2", "3", "4"}), 3, 17));

    // Killed: of that run only the files are left.
    platform::resetModules();
    QVERIFY(other->rollback());
    other.reset();
    if (!between.isEmpty())
        QVERIFY(App.db_Q->execute(between));
    if (!replace.isEmpty()) {
        QFile waiting(f.path + QStringLiteral("-waiting"));
        QVERIFY(waiting.open(QIODevice::ReadOnly));
        QByteArray text = waiting.readAll();
        waiting.close();
        const QByteArray from = replace.section(QLatin1Char('='), 0, 0).toUtf8();
        QVERIFY2(text.contains(from), text.constData());
        text.replace(from, replace.section(QLatin1Char('='), 1).toUtf8());
        QVERIFY(waiting.open(QIODevice::WriteOnly | QIODevice::Truncate));
        waiting.write(text);
        waiting.close();
    }
    QVERIFY(App.RecordSet_For_Part1());
    AnswerRecording::restoreWaiting(1);

    const QStringList none(8);
    QCOMPARE(f.cells(2), row16 != QLatin1String("-") ? (QStringList{row16, "", "", "", "", "", "", ""}) : none);
    QCOMPARE(f.stored("Part1", 16), withOld({row16 != QLatin1String("-") ? row16 : "*"}, 5));
    QCOMPARE(f.cells(3), row17 ? (QStringList{"1", "2", "3", "4", "", "", "", ""}) : none);
    QCOMPARE(f.stored("Part1", 17), row17 ? withOld({"*", "1", "2", "3", "4"}, 5) : withOld({}, 5));
    // Nothing waits any more.
    QVERIFY(AnswerRecording::writePending());
    QVERIFY(!QFile::exists(f.path + QStringLiteral("-waiting")));
    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("database is locked")});
    QVERIFY(!App.db_Q->inTransaction());
}

// Answers of Part 1 left waiting by a killed program stay in the waiting
// file while Part 2 is sat and its own answers are stored, until Part 1 is
// continued and takes them back.
void TestAnswerRecording::otherPartWaitsInTheFile()
{
    Fixture f;
    QVERIFY(App.RecordSet_For_Part1());
    QVERIFY(App.db_Q->setBusyTimeout(50));
    auto other = inspect(f.path);
    QVERIFY(other->begin());
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"11"}), 1, 15));
    platform::resetModules();
    QVERIFY(other->rollback());
    other.reset();

    App.exam_Part = 2;
    QVERIFY(App.RecordSet_For_Part2());
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"22"}), 1, 15));
    QVERIFY(AnswerRecording::writePending());
    QCOMPARE(f.stored("Part2", 15), withOld({"22"}));
    QVERIFY(QFile::exists(f.path + QStringLiteral("-waiting")));

    platform::resetModules();
    App.exam_Part = 1;
    QVERIFY(App.RecordSet_For_Part1());
    AnswerRecording::restoreWaiting(1);
    QCOMPARE(f.cells(1), (QStringList{"11", "", "", "", "", "", "", ""}));
    QCOMPARE(f.stored("Part1", 15), withOld({"11"}, 5));
    QVERIFY(!QFile::exists(f.path + QStringLiteral("-waiting")));
}

// Rows of both parts wait in the one file: continuing Part 2 takes back its
// own and leaves Part 1's in the file, whether the database takes Part 2's at
// once or not; Part 1's come back when Part 1 is continued.
void TestAnswerRecording::otherPartOutlivesARestore_data()
{
    QTest::addColumn<bool>("stillHeld");
    QTest::newRow("the database takes Part 2's rows") << false;
    QTest::newRow("the database still held") << true;
}

void TestAnswerRecording::otherPartOutlivesARestore()
{
    QFETCH(bool, stillHeld);
    Fixture f;
    const QString waiting = f.path + QStringLiteral("-waiting");
    auto other = f.holdDatabase();
    QVERIFY(App.RecordSet_For_Part1());
    f.refusedAndKilled("11");
    App.exam_Part = 2;
    QVERIFY(App.RecordSet_For_Part2());
    f.refusedAndKilled("22");
    if (!stillHeld)
        QVERIFY(other->rollback());

    QVERIFY(App.RecordSet_For_Part2());
    AnswerRecording::restoreWaiting(2);
    QCOMPARE(f.cells(1), (QStringList{"22", "", "", "", "", "", "", ""}));
    QCOMPARE(f.stored("Part2", 15), withOld({stillHeld ? "*" : "22"}));
    QVERIFY(QFile::exists(waiting));
    if (stillHeld) {
        QVERIFY(other->rollback());
        QVERIFY(AnswerRecording::writePending());
        QCOMPARE(f.stored("Part2", 15), withOld({"22"}));
        QVERIFY(QFile::exists(waiting));
    }

    platform::resetModules();
    App.exam_Part = 1;
    QVERIFY(App.RecordSet_For_Part1());
    AnswerRecording::restoreWaiting(1);
    QCOMPARE(f.cells(1), (QStringList{"11", "", "", "", "", "", "", ""}));
    QCOMPARE(f.stored("Part1", 15), withOld({"11"}, 5));
    QVERIFY(!QFile::exists(waiting));
}

// An answer left waiting by a killed program belongs to the exam it was
// given in: a new exam's Part 1 begins without it (its questions can be the
// same bank questions in the same places), a continue of that exam takes it
// back.
void TestAnswerRecording::newExamLeavesNoWaitingFile_data()
{
    QTest::addColumn<bool>("newExam");
    QTest::newRow("a new exam built since") << true;
    QTest::newRow("the same exam continued") << false;
}

void TestAnswerRecording::newExamLeavesNoWaitingFile()
{
    QFETCH(bool, newExam);
    Fixture f;
    const QString waiting = f.path + QStringLiteral("-waiting");
    QVERIFY(ExamProgress::recordBegun(*App.db_Q, 1, f.env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
    QVERIFY(App.RecordSet_For_Part1());
    auto other = f.holdDatabase();
    f.refusedAndKilled("11");
    QVERIFY(other->rollback());
    QVERIFY(QFile::exists(waiting));
    if (newExam)
        QVERIFY(ExamProgress::recordBuilt(*App.db_Q, QStringLiteral("VLQdmaic")));

    QVERIFY(BeginPart::begin(1));
    QVERIFY(!QFile::exists(waiting));
    QCOMPARE(f.stored("Part1", 15), withOld({newExam ? "*" : "11"}, 5));

    // Killed again and continued: a new exam still shows nothing of the
    // earlier one.
    platform::resetModules();
    QVERIFY(BeginPart::begin(1));
    QCOMPARE(f.cells(1), (QStringList{newExam ? kOld : QStringLiteral("11"), "", "", "", "", "", "", ""}));
    QCOMPARE(f.stored("Part1", 15), withOld({newExam ? "*" : "11"}, 5));
}

// The answer and the part's time used go into one transaction, one synced
// commit: the database refusing the time refuses the answer with it, and
// taking the answer takes the time too.
void TestAnswerRecording::timeUsedGoesWithTheAnswer()
{
    Fixture f;
    QVERIFY(ExamProgress::recordBegun(*App.db_Q, 1, f.env.platform.clock.utcSeconds(), QStringLiteral("VLQdmaic")));
    ExamProgress::startClock(1, 100);
    f.env.platform.clock.advance(30);
    QVERIFY(App.db_Q->execute(
        QStringLiteral("CREATE TRIGGER notime BEFORE UPDATE ON ExamClock BEGIN SELECT RAISE(ABORT, 'no time'); END")));

    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"5"}), 1, 15));
    QCOMPARE(f.stored("Part1", 15), withOld({}, 5));
    QCOMPARE(f.env.platform.dialogs.messages, QStringList{kNotSaved.arg("no time")});

    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TRIGGER notime")));
    f.env.platform.clock.advance(12);
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"6"}), 2, 16));
    QCOMPARE(f.stored("Part1", 15), withOld({"5"}, 5));
    QCOMPARE(f.stored("Part1", 16), withOld({"6"}, 5));
    platform::RecordSet rs;
    QVERIFY(App.db_Q->select(QStringLiteral("select TimeUsed from ExamClock where Part=1"), &rs));
    QCOMPARE(rs.real(QStringLiteral("TimeUsed")), 142.0);
}

// Where the waiting file cannot be written (a folder in its place), a
// refused answer is told as kept in the window and the backup file only.
void TestAnswerRecording::waitingFileNotWrittenSaysOnlyWhatHolds_data()
{
    QTest::addColumn<bool>("backupWritten");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup file written")
        << true
        << "DB Error: database is locked\n\nYour answer could not be saved yet, and the file that keeps waiting "
           "answers beside the exam file could not be written: until it is saved, it is kept only in this window "
           "and in the answers backup file. Keep the program open: it tries again each time you move to another "
           "question and before your exam is marked.";
    QTest::newRow("backup file not written either")
        << false
        << "DB Error: database is locked\n\nYour answer could not be saved yet, and neither the file that keeps "
           "waiting answers beside the exam file nor the answers backup file could be written: until it is saved, "
           "it is kept only in this window. Keep the program open: it tries again each time you move to another "
           "question and before your exam is marked.";
}

void TestAnswerRecording::waitingFileNotWrittenSaysOnlyWhatHolds()
{
    QFETCH(bool, backupWritten);
    QFETCH(QString, message);
    Fixture f;
    examWindowState().RecNoMax = 3;
    App.ktDirectory = f.env.platform.desktop.resources;
    if (!backupWritten)
        QVERIFY(f.backupFolderIsAFile());
    QVERIFY(QDir().mkdir(f.path + QStringLiteral("-waiting")));

    // Taken at once: the waiting file is not needed.
    QVERIFY(AnswerRecording::record(Rule::AnswerBox, entries({"1"}), 1, 15));
    QCOMPARE(f.stored("Part1", 15), withOld({"1"}, 5));
    f.env.platform.dialogs.messages.clear();

    QVERIFY(App.db_Q->setBusyTimeout(50));
    auto other = inspect(f.path);
    QVERIFY(other->begin());
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"2"}), 2, 16));
    QCOMPARE(f.env.platform.dialogs.messages, QStringList{message});
    QVERIFY(other->rollback());
    QVERIFY(AnswerRecording::writePending());
    QCOMPARE(f.stored("Part1", 16), withOld({"2"}, 5));
}

// The columns the recording writes for each kind of question are the
// columns the window and the marking read back: the ladder and the list
// agree for every question type.
void TestAnswerRecording::recordedColumnsAreTheStoredAnswer()
{
    QStringList types{QStringLiteral("Finance")}; // a type the table does not name
    for (const QuestionKinds::Kind& kind : QuestionKinds::all())
        for (const char* type : kind.types)
            if (type)
                types << QLatin1String(type);
    const Entries e = entries({"b1", "b2", "b3", "b4"}, {"s1", "s2", "s3", "s4", "s5", "s6", "s7"}, "AC", 2.5);
    for (const QString& type : types) {
        // The group the window shows for the question: the answer boxes, or
        // the check boxes where its kind or subcategory gives them.
        const QuestionKinds::Kind& kind = QuestionKinds::kindOf(type);
        QList<std::pair<bool, bool>> shown{{kind.answerFields > 0, false}};
        if (kind.checkBoxColumns != QuestionKinds::CheckBoxColumns::None)
            shown.append({false, true});
        for (const auto& [answerShown, checkBoxesShown] : shown) {
            const QString where = QStringLiteral("%1 %2 %3").arg(type).arg(answerShown).arg(checkBoxesShown);
            Fixture f;
            App.exam_Part = 2;
            QVERIFY(App.db_Q->execute(QStringLiteral("update Part2 set QuestionType=?"), {type}));
            const Rule rule = AnswerRecording::ruleFor(type, answerShown, checkBoxesShown);
            AnswerRecording::record(rule, e, 1, 15);
            if (rule == Rule::Nothing)
                continue;
            const QStringList stored = f.stored("Part2", 15);
            QStringList values;
            for (int c = 0; c < kColumns.size(); ++c) {
                const bool read = Marking::answerColumns(type).contains(kColumns[c]);
                QVERIFY2(read || stored[c] == kOld, qPrintable(where + QStringLiteral(" writes ") + kColumns[c]));
            }
            for (const QString& column : Marking::answerColumns(type))
                values << stored[kColumns.indexOf(column)];
            // The cells the window shows are those the stored values make.
            QVERIFY2(f.cells(1).mid(0, values.size()) == values, qPrintable(where));
        }
    }
}

void TestAnswerRecording::noDatabase()
{
    Fixture f;
    App.db_Q.reset();
    QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"9"}), 1, 15));
    // Without a database there is no file beside it to keep the answer.
    QCOMPARE(f.env.platform.dialogs.messages,
        QStringList{"DB Error: database is not open\n\nYour answer could not be saved yet, and neither the file that "
                    "keeps waiting answers beside the exam file nor the answers backup file could be written: until "
                    "it is saved, it is kept only in this window. Keep the program open: it tries again each time you "
                    "move to another question and before your exam is marked."});
    QCOMPARE(App.AnswerArray[1][0], QStringLiteral("9"));
}

void TestAnswerRecording::rowOutsideTheArrayRecordsNothing()
{
    Fixture f;
    for (qint64 row : {0, 4, -1}) {
        QVERIFY(!AnswerRecording::record(Rule::AnswerBox, entries({"9"}), row, 15));
        QCOMPARE(f.stored("Part1", 15), withOld({}, 5));
    }
    QVERIFY(f.env.platform.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestAnswerRecording)
#include "tst_answerrecording.moc"
