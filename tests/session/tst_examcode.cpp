// The exam code: the parser as a table of codes, and the step that gives the
// program its exam type and has the exam built or Part 2 reopened.

#include "session/ExamCode.h"
#include "session/SystemCheck.h"
#include "tests/session/StartTestSupport.h"

using namespace starttest;

// Registering these types with the meta-type system lets QTest data columns and QFETCH carry them;
// without it addColumn<T> and QFETCH for these types would not compile.
Q_DECLARE_METATYPE(ExamCode::Code)
Q_DECLARE_METATYPE(platform::DialogAnswer)
Q_DECLARE_METATYPE(ExamProgress::Progress)
Q_DECLARE_METATYPE(ExamProgress::Standing)
Q_DECLARE_METATYPE(ExamCode::Stake)

using platform::DialogAnswer;

namespace {

// Builds an expected ExamCode::Code from UTF-8 literals in the field order type, part, st, e1, m,
// web, so each data row reads in the same order as the code text it checks.
ExamCode::Code code(const char* type, int part, const char* st, const char* e1, const char* m, const char* web)
{
    return ExamCode::Code{QString::fromUtf8(type), part, QString::fromUtf8(st), QString::fromUtf8(e1),
        QString::fromUtf8(m), QString::fromUtf8(web)};
}

// A code with all six keys in their usual order and valid values. It is the first valid row and
// the code entered on a file left closed, where the only thing that can fail is the connection.
const QString kValid = QStringLiteral("type=VLQdmaic;part=1;st=ST-1;e1=4711;m=cand@example.org;web=yes");

// The fields the step writes, as they stand.
QStringList appFields()
{
    // Snapshots the seven App fields the step writes, in this order. Comparing the list before and
    // after shows that a refused code left every one of them as it stood. An accepted code is
    // checked element by element: in returnForPart2 the sixth entry takes the code's web value,
    // "yes".
    return {App.Exam_Type, App.examTypeTitle, App.CodeST, App.code1, App.UserID, App.noWebResult, App.examPart};
}

// The progress rows of an exam of the type: per part whether it was begun,
// marked, and ended for a set-back clock.
struct Row {
    // All three flags default to false, so a default Row is a part not sat. Aggregate
    // initialisation follows member order, so Row{true, false, true} is begun, not marked and
    // ended for a set-back clock.
    bool begun = false;
    bool marked = false;
    bool clockAltered = false;
};
// Index 0 of parts is Part 1 and index 1 is Part 2. Only the type and the three flags per part are
// set; any other member of Progress keeps its default.
ExamProgress::Progress progressOf(const char* type, Row part1, Row part2)
{
    ExamProgress::Progress p;
    p.examType = QString::fromUtf8(type);
    // Picks the Row by index so both parts are filled by the same three assignments.
    for (std::size_t i = 0; i < 2; ++i) {
        const Row& r = i == 0 ? part1 : part2;
        p.parts[i].begun = r.begun;
        p.parts[i].marked = r.marked;
        p.parts[i].clockAltered = r.clockAltered;
    }
    return p;
}

} // namespace

// Each slot pair name_data/name is one data-driven test: QTest calls name once per row added in
// name_data, and QFETCH reads that row's columns. Slots without a _data partner run once.
class TestExamCode : public QObject {
    Q_OBJECT
private slots:
    void validCodes_data();
    void validCodes();
    void invalidCodes_data();
    void invalidCodes();
    void refusedChangesNothing_data();
    void refusedChangesNothing();
    void returnRefusedWherePart1CannotBeRead_data();
    void returnRefusedWherePart1CannotBeRead();
    void returnForPart2();
    void returnForPart2AfterPart1_data();
    void returnForPart2AfterPart1();
    void unfinishedPart_data();
    void unfinishedPart();
    void newExamStake_data();
    void newExamStake();
    void newExamAfterTheSystemCheck();
    void fileLeftClosedEntersNothing_data();
    void fileLeftClosedEntersNothing();
    void failedBuildLeavesTheCodeOpen();
    void partEndedForAnAlteredClock_data();
    void partEndedForAnAlteredClock();
};

// The three rows cover the usual layout, loose formatting, and the longest value accepted.
// Sixty-four characters passes here, while sixty-five fails in invalidCodes_data.
void TestExamCode::validCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ExamCode::Code>("expected");
    QTest::newRow("keys in order") << kValid << code("VLQdmaic", 1, "ST-1", "4711", "cand@example.org", "yes");
    // Keys match in any case and order, blanks around keys, values and separators are trimmed, and
    // a trailing ";" and newline are ignored. The web value is folded to lower case ("No" becomes
    // "no"), but the exam type keeps its case: a lower-cased type is rejected in
    // invalidCodes_data.
    QTest::newRow("keys in any order and case, blanks, a trailing separator")
        << " WEB = No ; M=m_1;E1 =e.1;St=s ; PART=2;Type=DfSSbb ;\n"
        << code("DfSSbb", 2, "s", "e.1", "m_1", "no");
    // Sixty-four copies of one character in st: the largest value length accepted.
    QTest::newRow("value of 64 characters")
        << "type=KDH_SMEv;part=1;st=" + QString(64, QLatin1Char('x')) + ";e1=1;m=2;web=no"
        << code("KDH_SMEv", 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "1", "2", "no");
}

// The message is pre-set to "untouched" to show that parse writes it only on failure. Each field
// is compared on its own, so a failure names the field that differs.
void TestExamCode::validCodes()
{
    QFETCH(QString, text);
    QFETCH(ExamCode::Code, expected);
    ExamCode::Code read;
    QString message = QStringLiteral("untouched");
    QVERIFY(ExamCode::parse(text, &read, &message));
    QCOMPARE(message, QStringLiteral("untouched"));
    QCOMPARE(read.type, expected.type);
    QCOMPARE(read.part, expected.part);
    QCOMPARE(read.st, expected.st);
    QCOMPARE(read.e1, expected.e1);
    QCOMPARE(read.m, expected.m);
    QCOMPARE(read.web, expected.web);
}

// Each row pairs a text with the exact message it must produce, which also pins down the order of
// checks. Empty or blank text gets the paste request before any key is looked at. A text of
// separators alone reports "type" missing, so blank pieces are skipped and the first missing key
// in key order is named.
void TestExamCode::invalidCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Five valid keys and a trailing separator. Appending to it completes or breaks the sixth key,
    // web, so each row differs from a valid code in one place.
    const QString base = QStringLiteral("type=VLQdmaic;part=1;st=S;e1=E;m=M;");
    QTest::newRow("empty") << ""
                           << "Please paste the exam code you were given into the field.";
    QTest::newRow("blanks") << "  \t "
                            << "Please paste the exam code you were given into the field.";
    QTest::newRow("separators only") << " ; ;"
                                     << "The exam code is not valid: the key \"type\" is missing.";
    // The piece "web" has no "=", so the form error is reported before keys are matched.
    QTest::newRow("piece without =") << base + "web"
                                     << "The exam code is not valid: \"web\" is not of the form key=value.";
    QTest::newRow("unknown key") << base + "web=no;site=x"
                                 << "The exam code is not valid: it holds the unknown key \"site\".";
    // "TYPE" repeats "type" because keys compare without case. The message names the key in lower
    // case.
    QTest::newRow("repeated key in another case") << base + "web=no;TYPE=VLQlean"
                                                  << "The exam code is not valid: the key \"type\" is given twice.";
    // The base alone lacks only web, which the message then names.
    QTest::newRow("missing key") << base << "The exam code is not valid: the key \"web\" is missing.";
    // The exam type is compared with case. "vlqdmaic" is not taken for the type written with
    // capitals, unlike the keys.
    QTest::newRow("exam type in another case") << "type=vlqdmaic;part=1;st=S;e1=E;m=M;web=no"
                                               << "The exam code is not valid: \"vlqdmaic\" is not an exam type.";
    QTest::newRow("unknown exam type") << "type=VLQbb;part=1;st=S;e1=E;m=M;web=no"
                                       << "The exam code is not valid: \"VLQbb\" is not an exam type.";
    // %1 takes the key name. A value must hold 1 to 64 characters, each an ASCII letter or digit
    // or one of . - _ @. The rows below break this with an empty value, a blank, 65 characters, a
    // non-ASCII letter, "&" and a second "=".
    const QString badValue = QStringLiteral(
        "The exam code is not valid: the value of \"%1\" must be 1 to 64 letters, digits or the characters . - _ @.");
    QTest::newRow("empty value") << "type=VLQdmaic;part=1;st=;e1=E;m=M;web=no" << badValue.arg("st");
    QTest::newRow("blank inside a value") << "type=VLQdmaic;part=1;st=S;e1=E;m=a b;web=no" << badValue.arg("m");
    QTest::newRow("value of 65 characters")
        << "type=VLQdmaic;part=1;st=S;e1=" + QString(65, QLatin1Char('7')) + ";m=M;web=no" << badValue.arg("e1");
    QTest::newRow("letter outside ASCII") << "type=VLQdmaic;part=1;st=S;e1=E;m=Jos\u00e9;web=no" << badValue.arg("m");
    QTest::newRow("characters for a query") << "type=VLQdmaic;part=1;st=S;e1=E&e2=X;m=M;web=no" << badValue.arg("e1");
    // "st=S=T" is split at the first "=", so the piece still has key=value form and the value
    // "S=T" fails the character rule.
    QTest::newRow("= inside a value") << "type=VLQdmaic;part=1;st=S=T;e1=E;m=M;web=no" << badValue.arg("st");
    // part is checked against 1 and 2 with its own message, not the general value rule.
    QTest::newRow("part neither 1 nor 2") << "type=VLQdmaic;part=3;st=S;e1=E;m=M;web=no"
                                          << "The exam code is not valid: the value of \"part\" must be 1 or 2.";
    // web must be yes or no; "maybe" passes the character rule but not this one.
    QTest::newRow("web neither yes nor no") << base + "web=maybe"
                                            << "The exam code is not valid: the value of \"web\" must be yes or no.";
}

// The output is pre-filled with "x" and part 2 before parsing. Comparing type and part afterwards
// shows that a failed parse fills nothing, not even the fields read before the error.
void TestExamCode::invalidCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    ExamCode::Code read = code("x", 2, "x", "x", "x", "x");
    QString said;
    QVERIFY(!ExamCode::parse(text, &read, &said));
    QCOMPARE(said, message);
    QCOMPARE(read.type, QStringLiteral("x")); // untouched
    QCOMPARE(read.part, 2);
}

// A code the step refuses shows one message and changes nothing: the
// application's fields, the working tables, the groups.
void TestExamCode::refusedChangesNothing_data()
{
    // part2Rows decides whether a Part 2 row is inserted; progress holds SQL for ExamProgress
    // rows, with columns part, type, FirstBegun, Marked.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("part2Rows");
    QTest::addColumn<QString>("progress"); // the exam recorded on the database
    QTest::addColumn<QString>("message");
    // The web key is missing, so the code is refused at parsing, before the database is consulted.
    QTest::newRow("invalid code") << "type=VLQdmaic;part=1;st=S;e1=E;m=M" << true << ""
                                  << "The exam code is not valid: the key \"web\" is missing.";
    // A return (part=2) to a type that has no Part 2 is refused by type alone.
    QTest::newRow("return to an exam type without Part 2") << "type=VLQleanGB;part=2;st=S;e1=E;m=M;web=no" << true << ""
                                                           << "The exam type VLQleanGB has no Part 2 to return to.";
    // The only row with part2Rows false: with no Part 2 rows on the database there is nothing to
    // return to.
    QTest::newRow("return with no Part 2 rows")
        << "type=VLQdmaic;part=2;st=S;e1=E;m=M;web=no" << false << ""
        << "There is no Part 2 of an earlier exam on this computer to return to. Please contact VLQ at "
           "support@example.org.";
    // Part 1 is recorded as begun and marked; %1 is Part 2's FirstBegun. "NULL" makes the code a
    // return to an unbegun Part 2, and a value makes it a continuation of a begun one. Both are
    // refused when the code's type differs from the recorded type.
    const QString dmaic = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', 1773400000, 1);"
                                         "insert into ExamProgress values (2, 'VLQdmaic', %1, 0);");
    QTest::newRow("return to an exam of another type")
        << "type=DfSSbb;part=2;st=S;e1=E;m=M;web=no" << true << dmaic.arg("NULL")
        << "This exam code is for the exam type DfSSbb, but the exam on this computer is VLQdmaic. Please check "
           "the code or contact VLQ at support@example.org.";
    QTest::newRow("continue of an exam of another type")
        << "type=VLQlean;part=2;st=S;e1=E;m=M;web=no" << true << dmaic.arg("1773470000")
        << "This exam code is for the exam type VLQlean, but the exam on this computer is VLQdmaic. Please check "
           "the code or contact VLQ at support@example.org.";
    // No results code could count a Part 1 left unmarked: it comes first.
    const QString part2Code = QStringLiteral("type=VLQdmaic;part=2;st=S;e1=E;m=M;web=no");
    // Both parts are recorded unmarked; %1 is Part 1's FirstBegun and %2 is Part 2's. A begun,
    // unmarked Part 1 blocks any Part 2 code, whether Part 2 was begun or not.
    const QString part1Open = QStringLiteral("insert into ExamProgress values (1, 'VLQdmaic', %1, 0);"
                                             "insert into ExamProgress values (2, 'VLQdmaic', %2, 0);");
    const QString continueFirst
        = QStringLiteral("Part 1 of your exam on this computer is not finished. Please continue it first with your "
                         "exam code for Part 1 (with part=1), then return for Part 2 with this code.");
    QTest::newRow("return while Part 1 is unfinished")
        << part2Code << true << part1Open.arg("1773470000", "NULL") << continueFirst;
    QTest::newRow("continue of Part 2 while Part 1 is unfinished")
        << part2Code << true << part1Open.arg("1773470000", "1773480000") << continueFirst;
    // Neither part is recorded as begun, but Part 1 holds an answer. The stored answer alone makes
    // Part 1 count as unfinished.
    QTest::newRow("return while Part 1 holds answers without a begun record")
        << part2Code << true << part1Open.arg("NULL", "NULL") + "update Part1 set Answer = '42';" << continueFirst;
    // An earlier program's file records no progress: the answers tell.
    QTest::newRow("return while Part 1 holds answers and no progress is recorded")
        << part2Code << true << "update Part1 set Answer = '42';" << continueFirst;
    // Part 1 is recorded as marked, but its row has an answer and no Correct value. The recorded
    // flag does not override the missing marks, so Part 1 still counts as unfinished.
    QTest::newRow("return while Part 1 holds answers and is recorded as marked without marks")
        << part2Code << true
        << "insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 1);"
           "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);"
           "update Part1 set Answer = '42';"
        << continueFirst;
    // The same progress as the row above it but with no answer stored. An untouched Part 1 gets
    // the "not sat yet" message, not the continue message.
    QTest::newRow("return before Part 1 was sat")
        << part2Code << true << part1Open.arg("NULL", "NULL")
        << "Part 1 of your exam on this computer has not been sat yet. Please sit it first with your exam code for "
           "Part 1 (with part=1), then return for Part 2 with this code.";
    // Part 2 is sat once: a return after it was marked would give it again.
    QTest::newRow("return after Part 2 was marked")
        << part2Code << true
        << "insert into ExamProgress values (1, 'VLQdmaic', 1773400000, 1);"
           "insert into ExamProgress values (2, 'VLQdmaic', 1773470000, 1);"
        << "Part 2 of your exam on this computer is finished and marked, and it cannot be sat again. Please contact "
           "VLQ at support@example.org.";
}

// Seeds a Part 1 row and a time1 row, adds the row's progress and, if asked, a Part 2 row, then
// snapshots the App fields and both part tables. After the refused code it checks that there was
// one dialog, that the fields, tables and time1 are unchanged, that no group was switched and that
// the code can still be entered.
void TestExamCode::refusedChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, part2Rows);
    QFETCH(QString, progress);
    QFETCH(QString, message);
    StartEnv env;
    // The database must be created before run() writes the seed rows into it.
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(),
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder) values (1, 5);"
                       "insert into time1 (RecNo, started) values (1, 'then');")
            + progress);
    // Only the "no Part 2 rows" row leaves Part 2 empty.
    if (part2Rows)
        run(env.dbPath(), QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 3);"));
    const QStringList before = appFields();
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")});
    const QStringList part2 = rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")});
    // Set before entering so that it still being true afterwards proves the refusal did not close
    // the code group.
    env.shell.examCodeEnabled = true;

    QVERIFY(!ExamCode::enter(text));

    // Exactly one dialog, holding the row's message: no second message and no question.
    QCOMPARE(env.platform.dialogs.shown, QStringList{message});
    QCOMPARE(appFields(), before);
    // No exam type was taken from the refused code.
    QVERIFY(!ExamCode::Exam_Type());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")}), part1);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")}), part2);
    // time1's started value survives, so no timing was reset.
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("started")}), QStringList{"then"});
    QCOMPARE(env.shell.log, QStringList{}); // no group switched
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(!ExamCode::settled());
}

// Both rows leave Part 1's own rows to decide whether it is finished: one records Part 1 as
// marked, the other records no progress at all. This is why a failed read of Part 1 must surface
// instead of passing as "nothing unfinished".
void TestExamCode::returnRefusedWherePart1CannotBeRead_data()
{
    QTest::addColumn<QString>("progress"); // the exam recorded on the database
    QTest::newRow("Part 1 recorded as marked") << "insert into ExamProgress values (1, 'VLQdmaic', 1773400000, 1);"
                                                  "insert into ExamProgress values (2, 'VLQdmaic', NULL, 0);";
    // An earlier program's file: only Part 1's rows could tell.
    QTest::newRow("no progress recorded") << "";
}

// Part 1's rows cannot be read (as an unreadable page would fail them): that
// is not a Part 1 with nothing unfinished. The code for Part 2 is refused
// with the database's message, and nothing is opened or written.
void TestExamCode::returnRefusedWherePart1CannotBeRead()
{
    QFETCH(QString, progress);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    // Part 1 has marks (Correct 1) and a finished time1 row, so if Part 1 could be read the Part 2
    // code would be accepted. The refusal is due only to the read failure.
    run(env.dbPath(),
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, Correct) values (1, 5, 1);"
                       "insert into Part2 (RecNo, QuestionOrder) values (1, 3);"
                       "insert into time1 (RecNo, started, finished) values (1, 'then', 'later');")
            + progress);
    // Collects every row of the six tables the step could touch, so one comparison shows that
    // nothing was written.
    const auto stored = [&env] {
        QStringList all;
        for (const char* t : {"Part1", "Part2", "time1", "time2", "ExamProgress", "ExamClock"})
            all << rows(env.dbPath(), QLatin1String(t), {QStringLiteral("*")});
        return all;
    };
    const QStringList before = stored();
    const QStringList fields = appFields();
    env.shell.examCodeEnabled = true;
    // Done after the snapshot, which reads Part1 by name. The table is renamed and Part1 becomes a
    // view whose filter takes abs of the smallest 64-bit integer. SQLite raises "integer overflow"
    // for that, so every read of Part1 fails while the rows stay in Part1Kept.
    run(env.dbPath(),
        QStringLiteral("alter table Part1 rename to Part1Kept;"
                       "create view Part1 as select * from Part1Kept where abs(-9223372036854775808);"));

    QVERIFY(!ExamCode::enter(QStringLiteral("type=VLQdmaic;part=2;st=S;e1=E;m=M;web=no")));

    // The step shows the database's error text with a "DB Error: " prefix, and nothing else.
    QCOMPARE(env.platform.dialogs.shown, QStringList{"DB Error: integer overflow"});
    QCOMPARE(appFields(), fields);
    QCOMPARE(env.shell.log, QStringList{}); // no group opened
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(!ExamCode::settled());
    // The view is dropped and the table renamed back before the final comparison, because stored()
    // reads Part1 by name and would fail on the view.
    run(env.dbPath(), QStringLiteral("drop view Part1; alter table Part1Kept rename to Part1;"));
    QCOMPARE(stored(), before);
}

// Part 2 of the exam built in an earlier run: nothing built or deleted, the
// Applications group opened, the code group closed.
void TestExamCode::returnForPart2()
{
    // Part 1 is marked and Part 2 holds two rows, but no ExamProgress rows are written, so Part
    // 1's rows decide. With no recorded type, the code's type has nothing to be compared against.
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(),
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, Correct) values (1, 5, 1);"
                       "insert into Part2 (RecNo, QuestionOrder) values (1, 3);"
                       "insert into Part2 (RecNo, QuestionOrder) values (2, 4);"
                       "insert into time1 (RecNo, started, finished) values (1, 'a', 'b');"));
    // The system check runs first. Clearing the log and dialogs afterwards leaves only the step's
    // own entries to check.
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok); // leaves the database closed
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")});
    const QStringList part2 = rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")});
    env.shell.log.clear();
    env.platform.dialogs.shown.clear();

    // Blanks around every piece and "Yes" in mixed case; the code is still accepted.
    QVERIFY(ExamCode::enter(QStringLiteral(" type=DfSSbb; part=2; st=ST9; e1=E-1; m=who@example.org; web=Yes ")));

    // The title is looked up from the type, web is stored in lower case and the part becomes
    // "Part2".
    QCOMPARE(appFields(),
        (QStringList{"DfSSbb", "VLQ Design for Six Sigma Exam", "ST9", "E-1", "who@example.org", "yes", "Part2"}));
    // The step reconnected after the system check closed the database.
    QVERIFY(App.db_Q && App.db_Q->isOpen());
    // The Part 2 group is shown before the code group is hidden, in that order and with no other
    // entries.
    QCOMPARE(env.shell.log, (QStringList{"part2 1", "examcode 0"}));
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    // Neither part table changed: a return builds nothing and deletes nothing.
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")}), part1);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")}), part2);
    QVERIFY(ExamCode::settled());
}

// Once Part 1 is marked, or where the exam type has no Part 1, the code for
// Part 2 opens the Applications group ("Begin Exam" then continues a Part 2
// left unfinished).
void TestExamCode::returnForPart2AfterPart1_data()
{
    // part1 and part2 are spliced into the insert as the FirstBegun, Marked pair of each progress
    // row.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("part1"); // FirstBegun, Marked of its progress row
    QTest::addColumn<QString>("part2");
    QTest::newRow("Part 1 marked") << "VLQdmaic"
                                   << "1773470000, 1"
                                   << "NULL, 0";
    QTest::newRow("Part 1 marked, Part 2 unfinished") << "VLQdmaic"
                                                      << "1773470000, 1"
                                                      << "1773480000, 0";
    // A type without a Part 1: neither part is begun and nothing is marked, yet the Part 2 code is
    // accepted because there is no Part 1 to wait for.
    QTest::newRow("an exam without a Part 1") << "VLQdmaicPart2"
                                              << "NULL, 0"
                                              << "NULL, 0";
}

// Only a Part 2 row and the two progress rows are seeded; Part 1 has no rows, so the progress rows
// alone decide.
void TestExamCode::returnForPart2AfterPart1()
{
    QFETCH(QString, type);
    QFETCH(QString, part1);
    QFETCH(QString, part2);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    // The three-argument arg fills %1, %2 and %3 in one pass, and %1 appears twice, so both
    // progress rows carry the row's type.
    run(env.dbPath(),
        QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 3);"
                       "insert into ExamProgress values (1, '%1', %2);"
                       "insert into ExamProgress values (2, '%1', %3);")
            .arg(type, part1, part2));

    // The code's type matches the recorded type, so no mismatch can refuse it.
    QVERIFY(ExamCode::enter(QStringLiteral("type=%1;part=2;st=A;e1=B;m=C;web=no").arg(type)));

    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(env.shell.log, (QStringList{"part2 1", "examcode 0"}));
    QCOMPARE(App.examPart, QStringLiteral("Part2"));
    QVERIFY(ExamCode::settled());
}

// The system check closes the database; the step connects again and the
// exam is built (an exam type drawn from two bank tables, no generators).
void TestExamCode::newExamAfterTheSystemCheck()
{
    // Fills two bank tables with 12 and 25 questions and leaves a Part 2 row from an earlier run.
    // The system check then closes the database, so the step must reconnect before it builds.
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 12);
    fillBank(env.dbPath(), QStringLiteral("VisualManagement"), 25);
    run(env.dbPath(), QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 3);"));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    // The precondition the test depends on: the database is closed when the code is entered.
    QVERIFY(!App.db_Q->isOpen());
    env.shell.log.clear();
    env.platform.dialogs.shown.clear();

    QVERIFY(ExamCode::enter(QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no")));

    // The type's title is looked up, and a Part 1 code sets the part to "Part1".
    QCOMPARE(appFields(), (QStringList{"KDH_SME3", "KDH SME Exam - Visual Management", "A", "B", "C", "no", "Part1"}));
    QVERIFY(ExamCode::Exam_Type());
    // Building a new exam fills Part 1 with 30 questions drawn from the banks and empties Part 2
    // and time1, so the earlier run's Part 2 row is gone.
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"30"});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("count(*)")}), QStringList{"0"});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("count(*)")}), QStringList{"0"});
    // Only checks that the Part 1 group was shown somewhere in the log and that hiding the code
    // group came last.
    QVERIFY(env.shell.log.contains(QStringLiteral("part1 1")));
    QCOMPARE(env.shell.log.last(), QStringLiteral("examcode 0"));
    QVERIFY(ExamCode::settled());
    // A successful build asks nothing of the desktop, including no request to quit.
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
}

// The rows are shared: each gives a file, the message its connection shows and the quit requests
// expected.
void TestExamCode::fileLeftClosedEntersNothing_data() { fileLeftClosedRows(); }

// A code entered on a file the connection leaves closed: the connection's
// message alone, nothing built or read, and the code can be entered again.
void TestExamCode::fileLeftClosedEntersNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QList<int>, quits);
    StartEnv env;
    // Kept in a named local so it lives to the end of the test, and whatever leaveFileClosed set
    // up stays in place while the code is entered.
    const auto holder = leaveFileClosed(env.dbPath(), file);

    // A valid code, so the refusal can only come from the connection.
    QVERIFY(!ExamCode::enter(kValid));

    QCOMPARE(env.platform.dialogs.shown, QStringList{message});
    // Some rows expect a quit request and others none; the list must match exactly.
    QCOMPARE(env.platform.desktop.quitRequests, quits);
    QVERIFY(env.shell.log.isEmpty());
    QVERIFY(!ExamCode::settled());
    // The connection object exists but is not open, so nothing can have been read or built.
    QVERIFY(!App.db_Q->isOpen());
}

// A code for a new exam over a part that was begun and not marked: the
// candidate is asked first, and only "New Exam" builds over its answers.
void TestExamCode::unfinishedPart_data()
{
    QTest::addColumn<QString>("recorded"); // the exam type on the database
    // Part 1 and Part 2: 0 not begun, 1 begun, 2 marked, 3 answers stored
    // without a begun record, 4 recorded as marked with answers and no marks,
    // 5 answers stored and no progress rows (an earlier program's file)
    QTest::addColumn<QList<int>>("parts");
    // code is the text entered; settled is what enter() returns and also whether the code group
    // closes.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("question"); // message, explanation, action, alternate, cancel; empty: none
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QStringList>("log"); // empty: built (the log then ends with the code group closed)
    QTest::addColumn<QString>("examPart");

    // A code for a one-part type, used both over an exam of its own type and over one of another
    // type.
    const QString sme = QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no");
    // The question over one's own unfinished part: the action is Continue, the alternate is New
    // Exam, and there is a Cancel caption.
    const QStringList same{"Do you want to continue the exam you began, or start a new exam?",
        "Part 1 of your exam was begun on this computer and not finished. Continue takes you back to your questions "
        "with the answers you gave and the time that is left. A new exam deletes those answers.",
        "Continue", "New Exam", "Cancel"};
    // The same question for an unfinished Part 2: only "Part 1" in the explanation changes.
    QStringList same2 = same;
    same2[1].replace(QStringLiteral("Part 1"), QStringLiteral("Part 2"));
    // Over another type's unfinished exam, the action caption is "Cancel" and there is no cancel
    // caption. The default answer keeps the old exam, and only the alternate deletes it; no
    // continuation is offered.
    const QStringList other{"Do you want to delete the unfinished exam on this computer and start a new exam?",
        "Part 1 of an exam of the type VLQdmaic was begun on this computer and not finished. A new exam deletes its "
        "answers.",
        "Cancel", "New Exam", ""};
    // The log of a continued Part 1: Part 1 shown, Part 2 hidden, code group hidden.
    const QStringList opensPart1{"part1 1", "part2 0", "examcode 0"};

    // Action continues, so the step settles without building and opens Part 1.
    QTest::newRow("Part 1 unfinished: continue")
        << "KDH_SME3" << QList<int>{1, 0} << sme << same << DialogAnswer::Action << true << opensPart1 << "Part1";
    // Alternate builds a new exam over the answers.
    QTest::newRow("Part 1 unfinished: new exam")
        << "KDH_SME3" << QList<int>{1, 0} << sme << same << DialogAnswer::Alternate << true << QStringList{} << "Part1";
    // Cancel leaves everything and keeps the code open.
    QTest::newRow("Part 1 unfinished: cancel")
        << "KDH_SME3" << QList<int>{1, 0} << sme << same << DialogAnswer::Cancel << false << QStringList{} << "Part1";
    // Parts {2, 1}: Part 1 is marked and Part 2 begun. A Part 1 code for that type continues Part
    // 2, so the part becomes "Part2".
    QTest::newRow("Part 2 unfinished: continue")
        << "VLQdmaic" << QList<int>{2, 1} << "type=VLQdmaic;part=1;st=A;e1=B;m=C;web=no" << same2
        << DialogAnswer::Action << true << QStringList{"part1 0", "part2 1", "examcode 0"} << "Part2";
    // Part 2 counts only once Part 1 is marked.
    QTest::newRow("both unfinished: Part 1 first")
        << "VLQdmaic" << QList<int>{1, 1} << "type=VLQdmaic;part=1;st=A;e1=B;m=C;web=no" << same << DialogAnswer::Action
        << true << opensPart1 << "Part1";
    QTest::newRow("another exam unfinished: new exam") << "VLQdmaic" << QList<int>{1, 0} << sme << other
                                                       << DialogAnswer::Alternate << true << QStringList{} << "Part1";
    QTest::newRow("another exam unfinished: its default keeps it")
        << "VLQdmaic" << QList<int>{1, 0} << sme << other << DialogAnswer::Action << false << QStringList{} << "Part1";
    QTest::newRow("another exam unfinished: escape keeps it")
        << "VLQdmaic" << QList<int>{1, 0} << sme << other << DialogAnswer::Cancel << false << QStringList{} << "Part1";
    // An exam whose every part is marked is sat once, also one of a part.
    const QStringList done{"Do you want to delete the finished exam on this computer and start a new exam?",
        "Your exam on this computer is finished and marked. A new exam deletes its answers and marks.", "Cancel",
        "New Exam", ""};
    // For the one-part type, a marked Part 1 is the whole exam, so it counts as finished.
    QTest::newRow("one-part exam, its part marked: its default keeps it")
        << "KDH_SME3" << QList<int>{2, 0} << sme << done << DialogAnswer::Action << false << QStringList{} << "Part1";
    QTest::newRow("one-part exam, its part marked: escape keeps it")
        << "KDH_SME3" << QList<int>{2, 0} << sme << done << DialogAnswer::Cancel << false << QStringList{} << "Part1";
    QTest::newRow("one-part exam, its part marked: new exam")
        << "KDH_SME3" << QList<int>{2, 0} << sme << done << DialogAnswer::Alternate << true << QStringList{} << "Part1";
    // A marked Part 1 whose Part 2 is still to be sat: a new exam would give
    // Part 1 again.
    const QString dmaic = QStringLiteral("type=VLQdmaic;part=1;st=A;e1=B;m=C;web=no");
    // A marked Part 1 whose Part 2 is not sat gets this question instead of the finished-exam one.
    // It points to the Part 2 code, and New Exam would delete the Part 1 marks.
    const QStringList finished{"Do you want to delete the unfinished exam on this computer and start a new exam?",
        "Part 1 of your exam was finished on this computer. Part 2 is still to be sat: your exam code for Part 2 "
        "(with part=2) takes you to it. A new exam deletes your Part 1 answers and marks.",
        "Cancel", "New Exam", ""};
    // The same situation seen from another type's code; the first line is shared and the
    // explanation names the recorded type.
    const QStringList otherFinished{finished[0],
        "Part 1 of an exam of the type VLQdmaic was finished on this computer. Its Part 2 is still to be sat, with "
        "the exam code for Part 2 of that exam (with part=2). A new exam deletes its Part 1 answers and marks.",
        "Cancel", "New Exam", ""};
    QTest::newRow("two-part exam, Part 1 marked: its default keeps it")
        << "VLQdmaic" << QList<int>{2, 0} << dmaic << finished << DialogAnswer::Action << false << QStringList{}
        << "Part1";
    QTest::newRow("two-part exam, Part 1 marked: escape keeps it")
        << "VLQdmaic" << QList<int>{2, 0} << dmaic << finished << DialogAnswer::Cancel << false << QStringList{}
        << "Part1";
    QTest::newRow("two-part exam of another type, Part 1 marked: its default keeps it")
        << "VLQdmaic" << QList<int>{2, 0} << sme << otherFinished << DialogAnswer::Action << false << QStringList{}
        << "Part1";
    QTest::newRow("two-part exam of another type, Part 1 marked: new exam")
        << "VLQdmaic" << QList<int>{2, 0} << sme << otherFinished << DialogAnswer::Alternate << true << QStringList{}
        << "Part1";
    QTest::newRow("two-part exam, both parts marked: its default keeps it")
        << "VLQdmaic" << QList<int>{2, 2} << dmaic << done << DialogAnswer::Action << false << QStringList{} << "Part1";
    // The finished-exam question when the code is for another type; it names the recorded type.
    const QStringList otherDone{done[0],
        "An exam of the type VLQdmaic on this computer is finished and marked. A new exam deletes its answers and "
        "marks.",
        "Cancel", "New Exam", ""};
    QTest::newRow("two-part exam of another type, both parts marked: escape keeps it")
        << "VLQdmaic" << QList<int>{2, 2} << sme << otherDone << DialogAnswer::Cancel << false << QStringList{}
        << "Part1";
    QTest::newRow("two-part exam of another type, both parts marked: new exam")
        << "VLQdmaic" << QList<int>{2, 2} << sme << otherDone << DialogAnswer::Alternate << true << QStringList{}
        << "Part1";
    // Parts {0, 2} on a type without a Part 1: its marked Part 2 is the whole exam, so the
    // finished question is asked.
    QTest::newRow("exam without a Part 1, its Part 2 marked: its default keeps it")
        << "VLQdmaicPart2" << QList<int>{0, 2} << "type=VLQdmaicPart2;part=1;st=A;e1=B;m=C;web=no" << done
        << DialogAnswer::Action << false << QStringList{} << "Part1";
    // States 3, 4 and 5 share this question, which names no type and offers no continuation.
    const QStringList unrecorded{"Do you want to delete the unfinished exam on this computer and start a new exam?",
        "Part 1 of an exam was begun on this computer and not finished. A new exam deletes its answers.", "Cancel",
        "New Exam", ""};
    QTest::newRow("answers stored, start never recorded: new exam")
        << "KDH_SME3" << QList<int>{3, 0} << sme << unrecorded << DialogAnswer::Alternate << true << QStringList{}
        << "Part1";
    QTest::newRow("answers stored, start never recorded: its default keeps them")
        << "KDH_SME3" << QList<int>{3, 0} << sme << unrecorded << DialogAnswer::Action << false << QStringList{}
        << "Part1";
    QTest::newRow("answers stored, recorded as marked without marks: asked")
        << "KDH_SME3" << QList<int>{4, 0} << sme << unrecorded << DialogAnswer::Cancel << false << QStringList{}
        << "Part1";
    QTest::newRow("answers stored, no progress rows: asked")
        << "KDH_SME3" << QList<int>{5, 0} << sme << unrecorded << DialogAnswer::Cancel << false << QStringList{}
        << "Part1";
    // Parts {0, 0}: no question is asked, so the queued answer is never read and the exam is built
    // at once.
    QTest::newRow("nothing begun: a new exam without a question")
        << "KDH_SME3" << QList<int>{0, 0} << sme << QStringList{} << DialogAnswer::Cancel << true << QStringList{}
        << "Part1";
}

// Builds Part 1 and Part 2 rows and progress rows from the row's states, snapshots Part 1 and the
// progress, queues the answer if a question is expected, enters the code, and checks the question,
// the result and what is left on the database.
void TestExamCode::unfinishedPart()
{
    QFETCH(QString, recorded);
    QFETCH(QList<int>, parts);
    QFETCH(QString, code);
    QFETCH(QStringList, question);
    QFETCH(DialogAnswer, answer);
    QFETCH(bool, settled);
    QFETCH(QStringList, log);
    QFETCH(QString, examPart);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 12);
    fillBank(env.dbPath(), QStringLiteral("VisualManagement"), 25);
    // A begun part holds an answer; a marked one its marks as well.
    QString sql = QStringLiteral("insert into time1 (RecNo, started) values (1, 'then');");
    // Part p uses parts[p - 1]. The answer is NULL only in state 0 and Correct is 1 only in state
    // 2, so state 4 stores an answer with no marks. For example, parts {4, 0} gives Part 1 Answer
    // '42' with Correct NULL and progress (1, type, begun value, 1), and gives Part 2 Answer NULL
    // with progress (2, type, NULL, 0).
    for (int p = 1; p <= 2; ++p) {
        const int state = parts[p - 1];
        sql += QStringLiteral("insert into Part%1 (RecNo, QuestionOrder, Answer, Correct) values (1, 5, %2, %3);")
                   .arg(p)
                   .arg(state == 0 ? QStringLiteral("NULL") : QStringLiteral("'42'"))
                   .arg(state == 2 ? QStringLiteral("1") : QStringLiteral("NULL"));
        // Checks the whole list, so a 5 in either part drops the progress rows of both parts.
        if (parts.contains(5))
            continue;
        // FirstBegun is NULL in states 0 and 3 and a begun value otherwise; Marked is 1 in states
        // 2 and 4.
        sql += QStringLiteral("insert into ExamProgress values (%1, '%2', %3, %4);")
                   .arg(p)
                   .arg(recorded)
                   .arg(state == 0 || state == 3 ? QStringLiteral("NULL") : QStringLiteral("1773470000"))
                   .arg(state == 2 || state == 4 ? 1 : 0);
    }
    run(env.dbPath(), sql);
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")});
    const QStringList progress = rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("*")});
    env.shell.examCodeEnabled = true;
    // The answer is queued only where the row expects a question.
    if (!question.isEmpty())
        env.platform.dialogs.queue(answer);

    // enter() returns whether the step settled, either by continuing or by building.
    QCOMPARE(ExamCode::enter(code), settled);

    if (question.isEmpty()) {
        QVERIFY(env.platform.dialogs.questions.isEmpty());
    } else {
        QCOMPARE(env.platform.dialogs.questions.size(), 1);
        const platform::DialogQuestion& q = env.platform.dialogs.questions[0];
        QCOMPARE(
            (QStringList{q.message, q.explanation, q.actionCaption, q.alternateCaption, q.cancelCaption}), question);
    }
    // In every row the step only asks; it never shows a plain message.
    QVERIFY(env.platform.dialogs.messages.isEmpty());
    QCOMPARE(ExamCode::settled(), settled);
    // The code group stays open exactly when the step did not settle.
    QCOMPARE(env.shell.examCodeEnabled, !settled);
    // A settled step with no expected log is a build. For example, "Part 1 unfinished: new exam"
    // (true, {}) counts as built, while "Part 1 unfinished: continue" (true, opensPart1) does not.
    const bool built = settled && log.isEmpty();
    if (built) {
        // The answers of the earlier exam are gone with it.
        QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"30"});
        QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("*")}),
            (QStringList{"1|KDH_SME3|<null>|0", "2|KDH_SME3|<null>|0"}));
        QCOMPARE(env.shell.log.last(), QStringLiteral("examcode 0"));
    } else {
        // Continued or kept: the exact log, and Part 1, progress and time1 as they were before.
        QCOMPARE(env.shell.log, log);
        QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")}), part1);
        QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamProgress"), {QStringLiteral("*")}), progress);
        QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("started")}), QStringList{"then"});
    }
    // A settled step writes the part and the code's fields, whether it continued or built.
    if (settled) {
        QCOMPARE(App.examPart, examPart);
        QCOMPARE(App.CodeST, QStringLiteral("A"));
    }
}

// What a new exam would delete, and so what the code for a new exam asks
// about, from the progress rows and where each part stands.
void TestExamCode::newExamStake_data()
{
    using enum ExamProgress::Standing;
    using ExamCode::Stake;
    QTest::addColumn<ExamProgress::Progress>("progress");
    QTest::addColumn<ExamProgress::Standing>("part1");
    QTest::addColumn<ExamProgress::Standing>("part2");
    QTest::addColumn<Stake>("stake");
    // Part 0 pairs with Stake::Nothing: no question is asked.
    QTest::addColumn<int>("part"); // the part the question names; 0: none asked
    const Row notSat;
    const Row begun{true};
    const Row marked{true, true};
    const Row ended{true, false, true};
    // All flags false, but paired with standing Unfinished: the answers show work that the flags
    // do not record.
    const Row answeredOnly; // answers stored, the start never recorded

    QTest::newRow("nothing begun") << progressOf("VLQdmaic", notSat, notSat) << NotSat << NotSat << Stake::Nothing << 0;
    QTest::newRow("no progress rows and no answers")
        << progressOf("", notSat, notSat) << Unrecorded << Unrecorded << Stake::Nothing << 0;
    QTest::newRow("Part 1 begun, unfinished")
        << progressOf("VLQdmaic", begun, notSat) << Unfinished << NotSat << Stake::Unfinished << 1;
    QTest::newRow("Part 1 with answers, no progress rows")
        << progressOf("", notSat, notSat) << Unfinished << Unrecorded << Stake::Unrecorded << 1;
    QTest::newRow("Part 1 with answers, its start never recorded")
        << progressOf("VLQdmaic", answeredOnly, notSat) << Unfinished << NotSat << Stake::Unrecorded << 1;
    // The marked flag with standing Unfinished means marks are missing, which gives Unrecorded,
    // not a finished part.
    QTest::newRow("Part 1 with answers and no marks, recorded as marked")
        << progressOf("KDH_SME3", marked, notSat) << Unfinished << NotSat << Stake::Unrecorded << 1;
    QTest::newRow("Part 1 ended for a set-back clock")
        << progressOf("VLQdmaic", ended, notSat) << Unfinished << NotSat << Stake::ClockAltered << 1;
    // For this two-part type, Part 1 marked and Part 2 not sat is Part1Finished; for the one-part
    // type below, the same flags are ExamFinished, so the type decides.
    QTest::newRow("Part 1 marked, Part 2 to sit")
        << progressOf("VLQdmaic", marked, notSat) << Marked << NotSat << Stake::Part1Finished << 1;
    QTest::newRow("Part 1 marked, Part 2 unfinished")
        << progressOf("VLQdmaic", marked, begun) << Marked << Unfinished << Stake::Unfinished << 2;
    QTest::newRow("Part 1 marked, Part 2 with answers, its start never recorded")
        << progressOf("VLQdmaic", marked, answeredOnly) << Marked << Unfinished << Stake::Unrecorded << 2;
    QTest::newRow("Part 1 marked, Part 2 ended for a set-back clock")
        << progressOf("VLQdmaic", marked, ended) << Marked << Unfinished << Stake::ClockAltered << 2;
    QTest::newRow("both marked") << progressOf("VLQdmaic", marked, marked) << Marked << Marked << Stake::ExamFinished
                                 << 1;
    // Part 2 counts only once Part 1 is marked.
    QTest::newRow("both unfinished") << progressOf("VLQdmaic", begun, begun) << Unfinished << Unfinished
                                     << Stake::Unfinished << 1;
    QTest::newRow("both unfinished, Part 1's start never recorded")
        << progressOf("VLQdmaic", answeredOnly, begun) << Unfinished << Unfinished << Stake::Unrecorded << 1;
    QTest::newRow("one-part exam, its part marked")
        << progressOf("KDH_SME3", marked, notSat) << Marked << NotSat << Stake::ExamFinished << 1;
    // Without a Part 1, a marked Part 2 is the whole exam, and the question names part 2.
    QTest::newRow("exam without a Part 1, its Part 2 marked")
        << progressOf("VLQdmaicPart2", notSat, marked) << NotSat << Marked << Stake::ExamFinished << 2;
    QTest::newRow("exam without a Part 1, its Part 2 to sit")
        << progressOf("VLQdmaicPart2", notSat, notSat) << NotSat << NotSat << Stake::Nothing << 0;
}

void TestExamCode::newExamStake()
{
    QFETCH(ExamProgress::Progress, progress);
    QFETCH(ExamProgress::Standing, part1);
    QFETCH(ExamProgress::Standing, part2);
    QFETCH(ExamCode::Stake, stake);
    QFETCH(int, part);

    // The two standings are passed as a brace pair, Part 1 first.
    const ExamCode::NewExamStake at = ExamCode::newExamStake(progress, {part1, part2});

    QCOMPARE(at.stake, stake);
    QCOMPARE(at.part, part);
}

// A build that fails is rolled back and asks to quit; a candidate who stays
// can enter the code again.
void TestExamCode::failedBuildLeavesTheCodeOpen()
{
    // Only three Part 1 bank questions and no second bank, so the build cannot draw its questions
    // and fails.
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 3); // too few for the draw of 10
    env.shell.examCodeEnabled = true;

    QVERIFY(!ExamCode::enter(QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no")));

    // One quit request, with argument 0, after the rolled-back build.
    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    // The candidate who does not quit can enter the code again.
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(!ExamCode::settled());
    // The rollback leaves Part 1 empty: no partial draw is kept.
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"0"});
}

// A part ended because the computer's clock was set back stays ended: no
// code continues it or returns to its exam, and a new exam over it asks
// first, with no continue to choose.
void TestExamCode::partEndedForAnAlteredClock_data()
{
    QTest::addColumn<QString>("recorded");
    // The other part is recorded as marked, so only the clock flag makes the ended part special.
    QTest::addColumn<int>("ended"); // the part ended; the other is marked
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // the refusal, or empty
    QTest::addColumn<QStringList>("question"); // empty: none asked
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<bool>("settled");

    // %1 takes the number of the ended part.
    const QString refused = QStringLiteral("Part %1 of your exam on this computer was ended because the computer's "
                                           "clock was changed, and it cannot be continued. Please contact VLQ at "
                                           "support@example.org.");
    const QString part2 = QStringLiteral("type=VLQdmaic;part=2;st=A;e1=B;m=C;web=no");
    const QString sme = QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no");
    // Only the alternate, New Exam, deletes the exam; the default action is Cancel and nothing
    // continues it.
    const QStringList asked{"Do you want to delete the ended exam on this computer and start a new exam?",
        "Part 1 of your exam was ended because the computer's clock was changed, and it cannot be continued. A new "
        "exam deletes its answers.",
        "Cancel", "New Exam", ""};
    // A Part 2 code over an ended Part 2 is refused, naming part 2.
    QTest::newRow("Part 2 ended: its code refused")
        << "VLQdmaic" << 2 << part2 << refused.arg(2) << QStringList{} << DialogAnswer::Cancel << false;
    // Part 1 ended and Part 2 marked: a Part 2 code is refused, naming part 1.
    QTest::newRow("Part 1 ended: no return for Part 2")
        << "VLQdmaic" << 1 << part2 << refused.arg(1) << QStringList{} << DialogAnswer::Cancel << false;
    // The one-part type with Part 1 ended: a Part 1 code asks instead of refusing.
    QTest::newRow("Part 1 ended: the default keeps it")
        << "KDH_SME3" << 1 << sme << "" << asked << DialogAnswer::Action << false;
    QTest::newRow("Part 1 ended: escape keeps it")
        << "KDH_SME3" << 1 << sme << "" << asked << DialogAnswer::Cancel << false;
    QTest::newRow("Part 1 ended: a new exam")
        << "KDH_SME3" << 1 << sme << "" << asked << DialogAnswer::Alternate << true;
}

// Seeds an answer in each part and, per part, a progress row and an ExamClock row. Marked is 0 and
// ClockAltered is 1 only for the ended part. For example, ended = 2 gives Part 1 Marked 1 with
// ClockAltered 0, and Part 2 Marked 0 with ClockAltered 1.
void TestExamCode::partEndedForAnAlteredClock()
{
    QFETCH(QString, recorded);
    QFETCH(int, ended);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QStringList, question);
    QFETCH(DialogAnswer, answer);
    QFETCH(bool, settled);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 12);
    fillBank(env.dbPath(), QStringLiteral("VisualManagement"), 25);
    QString sql = QStringLiteral("insert into Part1 (RecNo, QuestionOrder, Answer) values (1, 5, '42');"
                                 "insert into Part2 (RecNo, QuestionOrder, Answer) values (1, 3, '7');");
    for (int p = 1; p <= 2; ++p)
        sql += QStringLiteral(
            "insert into ExamProgress values (%1, '%2', 1773470000, %3);"
            "insert into ExamClock (Part, TimeUsed, LastWall, ClockAltered) values (%1, 600, 1773470600, %4);")
                   .arg(p)
                   .arg(recorded)
                   .arg(p == ended ? 0 : 1)
                   .arg(p == ended ? 1 : 0);
    run(env.dbPath(), sql);
    QStringList before;
    for (const char* t : {"Part1", "Part2", "ExamProgress", "ExamClock"})
        before << rows(env.dbPath(), QLatin1String(t), {QStringLiteral("*")});
    env.shell.examCodeEnabled = true;
    if (!question.isEmpty())
        env.platform.dialogs.queue(answer);

    QCOMPARE(ExamCode::enter(code), settled);

    // Either the single refusal or no message at all.
    QCOMPARE(env.platform.dialogs.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    if (question.isEmpty()) {
        QVERIFY(env.platform.dialogs.questions.isEmpty());
    } else {
        QCOMPARE(env.platform.dialogs.questions.size(), 1);
        const platform::DialogQuestion& q = env.platform.dialogs.questions[0];
        QCOMPARE(
            (QStringList{q.message, q.explanation, q.actionCaption, q.alternateCaption, q.cancelCaption}), question);
    }
    QCOMPARE(ExamCode::settled(), settled);
    QCOMPARE(env.shell.examCodeEnabled, !settled);
    // A new exam built over the ended one leaves 30 fresh Part 1 rows and no clock rows.
    if (settled) {
        // A new exam: nothing of the ended one is left.
        QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"30"});
        QCOMPARE(rows(env.dbPath(), QStringLiteral("ExamClock"), {QStringLiteral("count(*)")}), QStringList{"0"});
        return;
    }
    // Refused or kept: all four tables are unchanged, and neither part's group was shown.
    QStringList after;
    for (const char* t : {"Part1", "Part2", "ExamProgress", "ExamClock"})
        after << rows(env.dbPath(), QLatin1String(t), {QStringLiteral("*")});
    QCOMPARE(after, before);
    QVERIFY(!env.shell.log.contains(QStringLiteral("part1 1")));
    QVERIFY(!env.shell.log.contains(QStringLiteral("part2 1")));
}

// Generates main() running this class without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestExamCode)
#include "tst_examcode.moc"
