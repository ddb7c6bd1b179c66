// The results-code file and the answers backup file: their names for a
// given date, their exact bytes, and what happens when they cannot be
// written.

#include "scoring/ResultsFiles.h"
#include "tests/app/AppTestSupport.h"

using namespace apptest;

namespace {

// Reads a file's whole bytes; an absent or unreadable file gives the marker "<missing>" instead of
// an empty array, so a QCOMPARE tells a file never written apart from one written empty.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test cases for the backup files written by App.fileSave and the results-code file written by
// App.writeFinalCode; init and cleanup wrap every slot, so each case starts from a fresh Env.
class TestResultsFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void names_data();
    void names();
    void backupOfAPart_data();
    void backupOfAPart();
    void systemCheck();
    void rewrittenWhole();
    void newFileAfterMidnight();
    void resultsCodeFile_data();
    void resultsCodeFile();
    void noDocumentsFolder();
    void documentsFolderThatDoesNotExist();
    void folderCannotBeWritten_data();
    void folderCannotBeWritten();
    void backupFailureToldOnceUntilWrittenAgain();

private:
    // Where written files are expected: init points App.ktDirectory at this resources folder, so
    // saves land here.
    QString path(const QString& name) const { return QDir(env_->platform.desktop.resources).filePath(name); }
    // Fake platform (clock, desktop folders, dialogs), made anew by init and dropped by cleanup.
    std::unique_ptr<Env> env_;
};

void TestResultsFiles::init()
{
    env_ = std::make_unique<Env>();
    // Saves go into ktDirectory, so this makes the resources folder their target.
    App.ktDirectory = QDir::toNativeSeparators(env_->platform.desktop.resources);
    // Fixed local time on 5 March 2025, so date-stamped names end in 202535 unless a test moves
    // the clock.
    env_->platform.clock.local = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
}

void TestResultsFiles::cleanup() { env_.reset(); }

void TestResultsFiles::names_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // A name is the prefix, then year, month and day without zero padding: Part1 gives F, and
    // 2025, 3, 5 give 202535.
    QTest::newRow("Part 1, 5 March 2025") << "Part1" << QDate(2025, 3, 5) << "VLQexamF202535.txt";
    QTest::newRow("Part 2") << "Part2" << QDate(2025, 3, 5) << "VLQexamA202535.txt";
    QTest::newRow("system check") << "Part0" << QDate(2025, 3, 5) << "VLQexam0202535.txt";
    // The part's case is ignored (part1 still gives F), and a part other than Part0 or Part1, as
    // Part2 and Part7 show, takes A.
    QTest::newRow("part in lower case") << "part1" << QDate(2025, 3, 5) << "VLQexamF202535.txt";
    QTest::newRow("any other part") << "Part7" << QDate(2025, 3, 5) << "VLQexamA202535.txt";
    QTest::newRow("14 January") << "Part1" << QDate(2026, 1, 14) << "VLQexamF2026114.txt";
    // Without padding, 14 January (2026, 1, 14) and 4 November (2026, 11, 4) both read 2026114, so
    // the two dates share one file name.
    QTest::newRow("4 November: the same name") << "Part1" << QDate(2026, 11, 4) << "VLQexamF2026114.txt";
    QTest::newRow("31 December") << "Part2" << QDate(2026, 12, 31) << "VLQexamA20261231.txt";
}

void TestResultsFiles::names()
{
    QFETCH(QString, part);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    // Checks the name built by backupPrefix and fileName, then that fileSave on that date writes a
    // file of exactly that name, so the two must agree.
    QCOMPARE(ResultsFiles::fileName(ResultsFiles::backupPrefix(part), date), name);
    env_->platform.clock.local = QDateTime(date, QTime(12, 0));
    // RecNoMax 0 keeps the content to row 0; only the name is under test here.
    examWindowState().RecNoMax = 0;
    QVERIFY(App.fileSave(part));
    QVERIFY(QFile::exists(path(name)));
}

void TestResultsFiles::backupOfAPart_data()
{
    QTest::addColumn<int>("recNoMax");
    QTest::addColumn<QByteArray>("bytes");
    // Each row is its index and '@', then each answer followed by '!', padded with empty answers
    // to eight fields: row 1's four answers, the third empty, give "0.1!0,2!!-4!" and then four
    // more '!'. Rows run from 0 through RecNoMax inclusive.
    QTest::newRow("three questions") << 3
                                     << QByteArray("0@!!!!!!!!\n"
                                                   "1@0.1!0,2!!-4!!!!!\n"
                                                   "2@1!2!3!4!5!6!-7!@AC!\n"
                                                   "3@12.5!!!!!!!!\n");
    QTest::newRow("no questions") << 0 << QByteArray("0@!!!!!!!!\n");
    // RecNoMax 5 with only four answer rows still writes rows 4 and 5, as empty rows.
    QTest::newRow("more questions than answer rows") << 5
                                                     << QByteArray("0@!!!!!!!!\n"
                                                                   "1@0.1!0,2!!-4!!!!!\n"
                                                                   "2@1!2!3!4!5!6!-7!@AC!\n"
                                                                   "3@12.5!!!!!!!!\n"
                                                                   "4@!!!!!!!!\n"
                                                                   "5@!!!!!!!!\n");
}

void TestResultsFiles::backupOfAPart()
{
    QFETCH(int, recNoMax);
    QFETCH(QByteArray, bytes);
    // Four answer rows, 0 to 3; row 0 stays empty in every case.
    App.AnswerArray.assign(4, {});
    App.AnswerArray[1] = {"0.1", "0,2", "", "-4"}; // four boxes
    App.AnswerArray[2] = {"1", "2", "3", "4", "5", "6", "-7", "@AC"}; // a screening experiment
    App.AnswerArray[3][0] = QStringLiteral("12.5");
    examWindowState().RecNoMax = qint16(recNoMax);
    App.examPart = QStringLiteral("Part2");

    // Part2 selects the A prefix, hence the name read back below.
    QVERIFY(App.fileSave(App.examPart));

    QCOMPARE(contents(path("VLQexamA202535.txt")), bytes);
    // A successful save shows no dialog.
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestResultsFiles::systemCheck()
{
    // Answers are filled in, yet the check file holds only "check" and a newline: the Part0 file
    // does not depend on AnswerArray or RecNoMax.
    App.AnswerArray.assign(3, {"x"});
    examWindowState().RecNoMax = 2;
    QVERIFY(App.fileSave(QStringLiteral("Part0")));
    QCOMPARE(contents(path("VLQexam0202535.txt")), QByteArray("check\n"));
}

void TestResultsFiles::rewrittenWhole()
{
    App.AnswerArray.assign(3, {});
    App.AnswerArray[2][0] = QStringLiteral("a long answer that goes");
    examWindowState().RecNoMax = 2;
    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    // The second save has a shorter answer; the expected bytes end right after the new row, so the
    // file is replaced whole rather than keeping the tail of the longer first text.
    App.AnswerArray[2][0] = QStringLiteral("7");
    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    QCOMPARE(contents(path("VLQexamF202535.txt")), QByteArray("0@!!!!!!!!\n1@!!!!!!!!\n2@7!!!!!!!!\n"));
}

void TestResultsFiles::newFileAfterMidnight()
{
    env_->platform.clock.local = QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59));
    App.AnswerArray.assign(2, {});
    examWindowState().RecNoMax = 1;
    App.AnswerArray[1][0] = QStringLiteral("1");
    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    // Moving the clock from 23:59:59 past midnight makes the second save use 6 March's name,
    // 202536; the first file keeps its answer "1".
    env_->platform.clock.advance(2);
    App.AnswerArray[1][0] = QStringLiteral("2");
    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    QCOMPARE(contents(path("VLQexamF202535.txt")), QByteArray("0@!!!!!!!!\n1@1!!!!!!!!\n"));
    QCOMPARE(contents(path("VLQexamF202536.txt")), QByteArray("0@!!!!!!!!\n1@2!!!!!!!!\n"));
}

void TestResultsFiles::resultsCodeFile_data()
{
    QTest::addColumn<QString>("codeST");
    QTest::addColumn<QByteArray>("bytes");
    // The results-code file is named ExamCodes plus the date and holds the code given to
    // writeFinalCode on one line and App.CodeST on the next; an empty CodeST still leaves its
    // empty line.
    QTest::newRow("code and candidate code") << "4711" << QByteArray("K<CODE>12345\n4711\n");
    QTest::newRow("empty candidate code") << "" << QByteArray("K<CODE>12345\n\n");
}

void TestResultsFiles::resultsCodeFile()
{
    QFETCH(QString, codeST);
    QFETCH(QByteArray, bytes);
    App.CodeST = codeST;
    QVERIFY(App.writeFinalCode(QStringLiteral("K<CODE>12345")));
    QCOMPARE(contents(path("ExamCodes202535.txt")), bytes);
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
}

void TestResultsFiles::noDocumentsFolder()
{
    // With no documents folder both writes fail: writeFinalCode without a dialog, fileSave with
    // the message "Unable to save results.", and no file appears in the resources folder even
    // though that is where files go.
    env_->platform.desktop.documents.clear();
    examWindowState().RecNoMax = 0;
    QVERIFY(!App.writeFinalCode(QStringLiteral("CODE")));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(!App.fileSave(QStringLiteral("Part1")));
    QCOMPARE(env_->platform.dialogs.messages, QStringList{"Unable to save results."});
    QCOMPARE(QDir(env_->platform.desktop.resources).entryList(QDir::Files), QStringList());
}

// The files still go beside the database.
void TestResultsFiles::documentsFolderThatDoesNotExist()
{
    env_->platform.desktop.documents = QDir(env_->platform.root.path()).filePath(QStringLiteral("gone"));
    // A documents path that merely does not exist is enough: both writes succeed into ktDirectory,
    // and that path is not created.
    QVERIFY(App.writeFinalCode(QStringLiteral("CODE")));
    QVERIFY(App.fileSave(QStringLiteral("Part0")));
    QCOMPARE(contents(path("ExamCodes202535.txt")), QByteArray("CODE\n\n"));
    QCOMPARE(contents(path("VLQexam0202535.txt")), QByteArray("check\n"));
    QVERIFY(!QFileInfo::exists(env_->platform.desktop.documents));
}

void TestResultsFiles::folderCannotBeWritten_data()
{
    QTest::addColumn<bool>("noFolder"); // no folder at all, or a regular file in its place
    QTest::newRow("a file where the folder should be") << false;
    QTest::newRow("no folder") << true;
}

void TestResultsFiles::folderCannotBeWritten()
{
    QFETCH(bool, noFolder);
    if (noFolder) {
        // An empty ktDirectory means there is no folder at all.
        App.ktDirectory.clear();
    } else {
        // A regular file under the temporary root takes the folder's place, so writing into it
        // fails.
        const QString file = QDir(env_->platform.root.path()).filePath(QStringLiteral("plain"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        App.ktDirectory = file;
    }
    examWindowState().RecNoMax = 0;
    QVERIFY(!App.writeFinalCode(QStringLiteral("CODE")));
    QVERIFY(!App.fileSave(QStringLiteral("Part1")));
    QVERIFY(!App.fileSave(QStringLiteral("Part2")));
    QVERIFY(!App.fileSave(QStringLiteral("Part0")));
    // A part's file that cannot be written is told, once; without a folder
    // there is nothing to write to, and the check has its own message.
    const QStringList told{QStringLiteral("Your answers could not be written to the backup file. You can go on with "
                                          "the exam: your answers are still saved in the exam database.")};
    QCOMPARE(env_->platform.dialogs.shown, noFolder ? QStringList{} : told);
}

// The folder made unwritable during the part, then writable again: told once
// while it lasts, and again when it happens once more.
void TestResultsFiles::backupFailureToldOnceUntilWrittenAgain()
{
    const QString folder = App.ktDirectory;
    const QString file = QDir(env_->platform.root.path()).filePath(QStringLiteral("plain"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    examWindowState().RecNoMax = 1;
    App.AnswerArray.assign(2, {});

    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    // Pointing ktDirectory at the plain file makes the following saves fail.
    App.ktDirectory = file;
    QVERIFY(!App.fileSave(QStringLiteral("Part1")));
    QVERIFY(!App.fileSave(QStringLiteral("Part1")));
    // Two failures in a row give only one dialog.
    QCOMPARE(env_->platform.dialogs.shown.size(), 1);
    App.ktDirectory = folder;
    // A successful save ends the failing run, so the next failure is told again and the count
    // reaches two.
    QVERIFY(App.fileSave(QStringLiteral("Part1")));
    App.ktDirectory = file;
    QVERIFY(!App.fileSave(QStringLiteral("Part1")));
    QCOMPARE(env_->platform.dialogs.shown.size(), 2);
}

QTEST_GUILESS_MAIN(TestResultsFiles)
#include "tst_resultsfiles.moc"
