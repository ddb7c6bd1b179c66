// The exam code: the parser as a table of codes, and the step that gives the
// program its exam type and has the exam built or Part 2 reopened.

#include "session/ExamCode.h"
#include "session/SystemCheck.h"
#include "tests/session/StartTestSupport.h"

using namespace starttest;

Q_DECLARE_METATYPE(ExamCode::Code)

namespace {

ExamCode::Code code(const char* type, int part, const char* st, const char* e1, const char* m, const char* web)
{
    return ExamCode::Code{QString::fromUtf8(type), part, QString::fromUtf8(st), QString::fromUtf8(e1),
        QString::fromUtf8(m), QString::fromUtf8(web)};
}

const QString kValid = QStringLiteral("type=VLQdmaic;part=1;st=ST-1;e1=4711;m=cand@example.org;web=yes");

// The fields the step writes, as they stand.
QStringList appFields()
{
    return {App.Exam_Type, App.examTypeTitle, App.CodeST, App.code1, App.UserID, App.noWebResult, App.examPart};
}

void fillBank(const QString& dbPath, const QString& table, int rows)
{
    auto db = apptest::inspect(dbPath);
    for (int r = 1; r <= rows; ++r)
        QVERIFY(db->insert(table,
            {{QStringLiteral("recno"), qint64(r)},
                {QStringLiteral("question"), QStringLiteral("%1 %2").arg(table).arg(r)},
                {QStringLiteral("correct"), QStringLiteral("A")}}));
}

} // namespace

class TestExamCode : public QObject {
    Q_OBJECT
private slots:
    void validCodes_data();
    void validCodes();
    void invalidCodes_data();
    void invalidCodes();
    void refusedChangesNothing_data();
    void refusedChangesNothing();
    void returnForPart2();
    void newExamAfterTheSystemCheck();
    void failedBuildLeavesTheCodeOpen();
};

void TestExamCode::validCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ExamCode::Code>("expected");
    QTest::newRow("keys in order") << kValid << code("VLQdmaic", 1, "ST-1", "4711", "cand@example.org", "yes");
    QTest::newRow("keys in any order and case, blanks, a trailing separator")
        << " WEB = No ; M=m_1;E1 =e.1;St=s ; PART=2;Type=DfSSbb ;\n"
        << code("DfSSbb", 2, "s", "e.1", "m_1", "no");
    QTest::newRow("value of 64 characters")
        << "type=KDH_SMEv;part=1;st=" + QString(64, QLatin1Char('x')) + ";e1=1;m=2;web=no"
        << code("KDH_SMEv", 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "1", "2", "no");
}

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

void TestExamCode::invalidCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString base = QStringLiteral("type=VLQdmaic;part=1;st=S;e1=E;m=M;");
    QTest::newRow("empty") << ""
                           << "Please paste the exam code you were given into the field.";
    QTest::newRow("blanks") << "  \t "
                            << "Please paste the exam code you were given into the field.";
    QTest::newRow("separators only") << " ; ;"
                                     << "The exam code is not valid: the key \"type\" is missing.";
    QTest::newRow("piece without =") << base + "web"
                                     << "The exam code is not valid: \"web\" is not of the form key=value.";
    QTest::newRow("unknown key") << base + "web=no;site=x"
                                 << "The exam code is not valid: it holds the unknown key \"site\".";
    QTest::newRow("repeated key in another case") << base + "web=no;TYPE=VLQlean"
                                                  << "The exam code is not valid: the key \"type\" is given twice.";
    QTest::newRow("missing key") << base << "The exam code is not valid: the key \"web\" is missing.";
    QTest::newRow("exam type in another case") << "type=vlqdmaic;part=1;st=S;e1=E;m=M;web=no"
                                               << "The exam code is not valid: \"vlqdmaic\" is not an exam type.";
    QTest::newRow("unknown exam type") << "type=VLQbb;part=1;st=S;e1=E;m=M;web=no"
                                       << "The exam code is not valid: \"VLQbb\" is not an exam type.";
    const QString badValue = QStringLiteral(
        "The exam code is not valid: the value of \"%1\" must be 1 to 64 letters, digits or the characters . - _ @.");
    QTest::newRow("empty value") << "type=VLQdmaic;part=1;st=;e1=E;m=M;web=no" << badValue.arg("st");
    QTest::newRow("blank inside a value") << "type=VLQdmaic;part=1;st=S;e1=E;m=a b;web=no" << badValue.arg("m");
    QTest::newRow("value of 65 characters")
        << "type=VLQdmaic;part=1;st=S;e1=" + QString(65, QLatin1Char('7')) + ";m=M;web=no" << badValue.arg("e1");
    QTest::newRow("letter outside ASCII") << "type=VLQdmaic;part=1;st=S;e1=E;m=Jos\u00e9;web=no" << badValue.arg("m");
    QTest::newRow("characters for a query") << "type=VLQdmaic;part=1;st=S;e1=E&e2=X;m=M;web=no" << badValue.arg("e1");
    QTest::newRow("= inside a value") << "type=VLQdmaic;part=1;st=S=T;e1=E;m=M;web=no" << badValue.arg("st");
    QTest::newRow("part neither 1 nor 2") << "type=VLQdmaic;part=3;st=S;e1=E;m=M;web=no"
                                          << "The exam code is not valid: the value of \"part\" must be 1 or 2.";
    QTest::newRow("web neither yes nor no") << base + "web=maybe"
                                            << "The exam code is not valid: the value of \"web\" must be yes or no.";
}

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
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("part2Rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("invalid code") << "type=VLQdmaic;part=1;st=S;e1=E;m=M" << true
                                  << "The exam code is not valid: the key \"web\" is missing.";
    QTest::newRow("return to an exam type without Part 2") << "type=VLQleanGB;part=2;st=S;e1=E;m=M;web=no" << true
                                                           << "The exam type VLQleanGB has no Part 2 to return to.";
    QTest::newRow("return with no Part 2 rows")
        << "type=VLQdmaic;part=2;st=S;e1=E;m=M;web=no" << false
        << "There is no Part 2 of an earlier exam on this computer to return to. Please contact VLQ at "
           "support@example.org.";
}

void TestExamCode::refusedChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, part2Rows);
    QFETCH(QString, message);
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(),
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder) values (1, 5);"
                       "insert into time1 (RecNo, started) values (1, 'then');"));
    if (part2Rows)
        run(env.dbPath(), QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 3);"));
    const QStringList before = appFields();
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")});
    const QStringList part2 = rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")});
    env.shell.examCodeEnabled = true;

    QVERIFY(!ExamCode::enter(text));

    QCOMPARE(env.platform.dialogs.shown, QStringList{message});
    QCOMPARE(appFields(), before);
    QVERIFY(!ExamCode::Exam_Type());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")}), part1);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")}), part2);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("started")}), QStringList{"then"});
    QCOMPARE(env.shell.log, QStringList{}); // no group switched
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(!ExamCode::settled());
}

// Part 2 of the exam built in an earlier run: nothing built or deleted, the
// Applications group opened, the code group closed.
void TestExamCode::returnForPart2()
{
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    run(env.dbPath(),
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, Correct) values (1, 5, 1);"
                       "insert into Part2 (RecNo, QuestionOrder) values (1, 3);"
                       "insert into Part2 (RecNo, QuestionOrder) values (2, 4);"
                       "insert into time1 (RecNo, started, finished) values (1, 'a', 'b');"));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok); // leaves the database closed
    const QStringList part1 = rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")});
    const QStringList part2 = rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")});
    env.shell.log.clear();
    env.platform.dialogs.shown.clear();

    QVERIFY(ExamCode::enter(QStringLiteral(" type=DfSSbb; part=2; st=ST9; e1=E-1; m=who@example.org; web=Yes ")));

    QCOMPARE(appFields(),
        (QStringList{"DfSSbb", "VLQ Design for Six Sigma Exam", "ST9", "E-1", "who@example.org", "yes", "Part2"}));
    QVERIFY(App.db_Q && App.db_Q->isOpen());
    QCOMPARE(env.shell.log, (QStringList{"part2 1", "examcode 0"}));
    QVERIFY(env.platform.dialogs.shown.isEmpty());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("*")}), part1);
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("*")}), part2);
    QVERIFY(ExamCode::settled());
}

// The system check closes the database; the step connects again and the
// exam is built (an exam type drawn from two bank tables, no generators).
void TestExamCode::newExamAfterTheSystemCheck()
{
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 12);
    fillBank(env.dbPath(), QStringLiteral("VisualManagement"), 25);
    run(env.dbPath(), QStringLiteral("insert into Part2 (RecNo, QuestionOrder) values (1, 3);"));
    QCOMPARE(SystemCheck::run(), SystemCheck::Outcome::Ok);
    QVERIFY(!App.db_Q->isOpen());
    env.shell.log.clear();
    env.platform.dialogs.shown.clear();

    QVERIFY(ExamCode::enter(QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no")));

    QCOMPARE(appFields(), (QStringList{"KDH_SME3", "KDH SME Exam - Visual Management", "A", "B", "C", "no", "Part1"}));
    QVERIFY(ExamCode::Exam_Type());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"30"});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part2"), {QStringLiteral("count(*)")}), QStringList{"0"});
    QCOMPARE(rows(env.dbPath(), QStringLiteral("time1"), {QStringLiteral("count(*)")}), QStringList{"0"});
    QVERIFY(env.shell.log.contains(QStringLiteral("part1 1")));
    QCOMPARE(env.shell.log.last(), QStringLiteral("examcode 0"));
    QVERIFY(ExamCode::settled());
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
}

// A build that fails is rolled back and asks to quit; a candidate who stays
// can enter the code again.
void TestExamCode::failedBuildLeavesTheCodeOpen()
{
    StartEnv env;
    QVERIFY(apptest::makeExamDb(env.dbPath()));
    fillBank(env.dbPath(), QStringLiteral("LeanSPS"), 3); // too few for the draw of 10
    env.shell.examCodeEnabled = true;

    QVERIFY(!ExamCode::enter(QStringLiteral("type=KDH_SME3;part=1;st=A;e1=B;m=C;web=no")));

    QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    QVERIFY(env.shell.examCodeEnabled);
    QVERIFY(!ExamCode::settled());
    QCOMPARE(rows(env.dbPath(), QStringLiteral("Part1"), {QStringLiteral("count(*)")}), QStringList{"0"});
}

QTEST_GUILESS_MAIN(TestExamCode)
#include "tst_examcode.moc"
