/*
 * Checks the bank tooling from both ends. bank::parse must reject malformed bank text with exact,
 * line-numbered messages, and bank::rtfEscape and bank::toRtf must produce the RTF the database
 * stores. The makedb program, started as a child process with a bank directory, a settings file
 * and an output path, must build a database that opens only with the key from the settings. The
 * helpers record() and lengthFixture() write bank text, and longestKeyFault() applies the 30 %
 * limit on keys that are strictly the longest choice. shippedBank opens the shipped database with
 * the key from the shipped settings and checks every bank table against minimum counts and against
 * its source text file.
 */
#include "platform/Database.h"
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"
#include "platform/testing/TestPlatform.h"
#include "schema/BankSource.h"
#include "schema/ExamSchema.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace platform;

namespace {

QString record(const QString& stem, QChar correct, const QString& gb)
{
    QString r = QStringLiteral("Q: %1\nA: first\nB: second\nC: third\nD: fourth\nCorrect: %2\n").arg(stem, correct);
    if (!gb.isEmpty())
        r += QStringLiteral("GBonly: %1\n").arg(gb);
    return r + QLatin1Char('\n');
}

// Lower bounds per shipped table: at least rows records, and at least gbOnly of them marked "y"; a
// gbOnly of -1 skips that count.
struct Minimum {
    int rows;
    int gbOnly;
};

// A candidate who always picks the longest choice must not beat chance by
// much: in each table the key may be strictly longer than all three other
// choices in at most 30 % of the questions.
QString longestKeyFault(const QString& table, const std::vector<bank::Question>& questions)
{
    // Counts the questions whose key is strictly longer, in characters, than each of the other
    // three choices.
    int longest = 0;
    for (const bank::Question& q : questions) {
        // Index of the key: 'A' gives 0 and 'D' gives 3. A letter outside A to D would index past
        // the four choices, so this relies on parse having refused such letters.
        const int key = q.correct.toLatin1() - 'A';
        int notShorter = 0;
        for (int c = 0; c < 4; ++c)
            if (q.choices[std::size_t(c)].size() >= q.choices[std::size_t(key)].size())
                ++notShorter; // the key itself counts once
        // Exactly one means no other choice reaches the key's length. A tie, such as "longer"
        // twice, gives two and is not counted.
        if (notShorter == 1)
            ++longest;
    }
    // Compared in whole numbers so the limit is exact: 3 of 10 gives 300 <= 300 and passes, while
    // 4 of 10 gives 400 > 300 and fails. An empty table passes with 0 <= 0.
    if (longest * 100 <= 30 * int(questions.size()))
        return {};
    // The message names the table and both counts, e.g. "LeanSPS: the key is strictly the longest
    // choice in 4 of 10 questions".
    return QStringLiteral("%1: the key is strictly the longest choice in %2 of %3 questions")
        .arg(table)
        .arg(longest)
        .arg(questions.size());
}

// Ten questions whose keys are strictly the longest choice in `longest` of
// them and as long as another choice in `tied`; the rest have short keys.
QString lengthFixture(int longest, int tied)
{
    QString text;
    // The keys cycle A, B, C, D over the ten questions, so they fall A 3, B 3, C 2, D 2, the
    // spread makedb prints in longestKeyShare. Questions 0 to longest-1 get a strictly longest
    // key, the next `tied` share "longer" with the following letter, and the rest get the
    // one-letter key "k".
    for (int i = 0; i < 10; ++i) {
        const int key = i % 4;
        QStringList choices{QStringLiteral("mid"), QStringLiteral("mid"), QStringLiteral("mid"), QStringLiteral("mid")};
        if (i < longest) {
            choices[key] = QStringLiteral("longer");
        } else if (i < longest + tied) {
            choices[key] = QStringLiteral("longer");
            choices[(key + 1) % 4] = QStringLiteral("longer");
        } else {
            choices[key] = QStringLiteral("k");
        }
        text += QStringLiteral("Q: stem %1\nA: %2\nB: %3\nC: %4\nD: %5\nCorrect: %6\n\n")
                    .arg(i)
                    .arg(choices[0], choices[1], choices[2], choices[3], QString(QLatin1Char("ABCD"[key])));
    }
    return text;
}

} // namespace

class TestMakeDb : public QObject {
    Q_OBJECT
private slots:
    void parseRejects_data();
    void parseRejects();
    void rtfEscapes();
    void buildsAnEncryptedDatabase();
    void failedBuildLeavesNoFile();
    void longestKeyShare_data();
    void longestKeyShare();
    void shippedBank_data();
    void shippedBank();

private:
    // Starts the built makedb with the bank directory, the settings file inside settingsDir and
    // the output path, and waits without a time limit. Gives -1 when waitForFinished reports
    // failure, otherwise the exit code. Standard error always goes to errors; standard output goes
    // to printed only when it is asked for.
    int runMakeDb(const QString& bankDir, const QString& settingsDir, const QString& output, QString* errors,
        QString* printed = nullptr);
};

void TestMakeDb::parseRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing choice") << "Q: s\nA: a\nB: b\nC: c\nCorrect: A\nGBonly: y\n"
                                    << "line 5: expected 'D:'";
    QTest::newRow("bad letter") << "Q: s\nA: a\nB: b\nC: c\nD: d\nCorrect: E\nGBonly: y\n"
                                << "line 1: 'Correct:' must be one of A, B, C, D";
    QTest::newRow("bad GBonly") << "Q: s\nA: a\nB: b\nC: c\nD: d\nCorrect: A\nGBonly: yes\n"
                                << "line 1: 'GBonly:' must be y or n";
    QTest::newRow("no blank line") << "Q: s\nA: a\nB: b\nC: c\nD: d\nCorrect: A\nGBonly: y\nQ: t\n"
                                   << "line 8: expected a blank line after the record";
    QTest::newRow("same stem twice") << record(QStringLiteral("s"), QLatin1Char('A'), QStringLiteral("y"))
            + record(QStringLiteral("s"), QLatin1Char('B'), QStringLiteral("n"))
                                     << "line 9: the same stem stands earlier in the file";
}

void TestMakeDb::parseRejects()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    std::vector<bank::Question> qs;
    QString got;
    // true tells parse to expect GBonly lines. Every row must fail and leave its message in got.
    QVERIFY(!bank::parse(text, true, &qs, &got));
    QCOMPARE(got, error);
}

void TestMakeDb::rtfEscapes()
{
    QCOMPARE(bank::rtfEscape(QString::fromUtf8("a{b}\\c σ")), QStringLiteral("a\\{b\\}\\\\c \\u963?"));
    bank::Question q;
    q.stem = QStringLiteral("Which?");
    q.choices = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")};
    // toRtf writes a whole RTF document: the stem, then each choice as its letter, a period, a tab
    // control word and the choice text.
    const QString rtf = bank::toRtf(q);
    QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1")));
    QVERIFY(rtf.endsWith(QLatin1Char('}')));
    for (const char* part : {"Which?", "A.\\tab one", "D.\\tab four"})
        QVERIFY2(rtf.contains(QLatin1String(part)), part);
}

int TestMakeDb::runMakeDb(
    const QString& bankDir, const QString& settingsDir, const QString& output, QString* errors, QString* printed)
{
    QProcess p;
    // The arguments go in the order makedb takes them: bank directory, settings file path, output
    // file.
    p.start(platform::testing::fromBinary(MAKEDB_PATH),
        {bankDir, QDir(settingsDir).filePath(QString::fromLatin1(kSettingsFileName)), output});
    if (!p.waitForFinished(-1))
        return -1;
    *errors = QString::fromUtf8(p.readAllStandardError());
    if (printed)
        *printed = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}

void TestMakeDb::buildsAnEncryptedDatabase()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("bank"));
    // Each bank table gets a file headed by a "# name" line and a blank line, then two records:
    // the first keyed C, the second keyed A with braces in its stem. Tables with a GBonly column
    // mark the first record "y" and the second "n"; the others get no GBonly lines at all.
    for (const QString& t : ExamSchema::bankTables()) {
        QFile f(root.filePath(QStringLiteral("bank/%1.txt").arg(t)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString gb = ExamSchema::bankHasGBonly(t) ? QStringLiteral("y") : QString();
        f.write((QStringLiteral("# %1\n\n").arg(t) + record(QStringLiteral("First of ") + t, QLatin1Char('C'), gb)
            + record(QStringLiteral("Second {of} ") + t, QLatin1Char('A'), gb.isEmpty() ? gb : QStringLiteral("n")))
                    .toUtf8());
    }
    QFile s(root.filePath(QString::fromLatin1(kSettingsFileName)));
    QVERIFY(s.open(QIODevice::WriteOnly));
    // The settings file holds the key in a [database] section; the same key must open the output
    // below.
    s.write("[database]\nkey=\"" + testing::kTestKey + "\"\n");
    s.close();

    const QString out = root.filePath(QStringLiteral("exam.cfg"));
    QString errors;
    QCOMPARE(runMakeDb(root.filePath(QStringLiteral("bank")), root.path(), out, &errors), 0);

    Database db;
    QVERIFY2(db.open(out, testing::kTestKey), qPrintable(db.lastError()));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select * from DMAIC order by recno"), &rs));
    // The rows come back in file order with recno from 1, so the first DMAIC row is the record
    // keyed C and marked "y".
    QCOMPARE(rs.recordCount(), qint64(2));
    QCOMPARE(rs.integer(QStringLiteral("recno")), qint64(1));
    QCOMPARE(rs.text(QStringLiteral("correct")), QStringLiteral("C"));
    QCOMPARE(rs.text(QStringLiteral("GBonly")), QStringLiteral("y"));
    rs.moveNext();
    // The question column holds RTF, so the stem's braces appear escaped as toRtf writes them.
    QVERIFY(rs.text(QStringLiteral("question")).contains(QLatin1String("Second \\{of\\} DMAIC")));
    // The working tables, which no bank file fills, must exist in the output too.
    for (const QString& t : ExamSchema::workingTables())
        QVERIFY2(db.select(QStringLiteral("select * from %1").arg(t), &rs), qPrintable(t));
    db.close();

    Database wrong;
    // Any other key must fail to open the file, so the output is readable only with the settings'
    // key.
    QVERIFY(!wrong.open(out, QByteArrayLiteral("Another-Key-00")));
    // After a successful build no file named as the output plus ".part" remains.
    QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
}

void TestMakeDb::failedBuildLeavesNoFile()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("bank")); // no bank files at all
    QFile s(root.filePath(QString::fromLatin1(kSettingsFileName)));
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("[database]\nkey=\"" + testing::kTestKey + "\"\n");
    s.close();
    const QString out = root.filePath(QStringLiteral("exam.cfg"));
    QString errors;
    // With no bank file to read, makedb must exit non-zero, say "cannot read" on standard error
    // and leave no output file behind.
    QVERIFY(runMakeDb(root.filePath(QStringLiteral("bank")), root.path(), out, &errors) != 0);
    QVERIFY(errors.contains(QLatin1String("cannot read")));
    QVERIFY(!QFile::exists(out));
}

// Each row gives LeanSPS bank text, the exact line makedb must print for LeanSPS, and the fault
// longestKeyFault must report (empty for none). The tie row has 3 strict keys and 5 tied ones and
// still prints 3 (30.0 %), because ties do not count.
void TestMakeDb::longestKeyShare_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fault");
    // The spread follows from lengthFixture's cycling keys, so it is the same in every row.
    const QString spread = QStringLiteral("LeanSPS: 10 questions; correct A 3, B 3, C 2, D 2; ");
    QTest::newRow("four of ten is a give-away")
        << lengthFixture(4, 0) << spread + QStringLiteral("longest key 4 (40.0 %)")
        << "LeanSPS: the key is strictly the longest choice in 4 of 10 questions";
    QTest::newRow("three of ten is the limit")
        << lengthFixture(3, 0) << spread + QStringLiteral("longest key 3 (30.0 %)") << QString();
    QTest::newRow("a tie with another choice is no give-away")
        << lengthFixture(3, 5) << spread + QStringLiteral("longest key 3 (30.0 %)") << QString();
    QTest::newRow("no key longest") << lengthFixture(0, 0) << spread + QStringLiteral("longest key 0 (0.0 %)")
                                    << QString();
}

void TestMakeDb::longestKeyShare()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, fault);
    std::vector<bank::Question> questions;
    QString error;
    // false because lengthFixture writes no GBonly lines.
    QVERIFY2(bank::parse(text, false, &questions, &error), qPrintable(error));
    QCOMPARE(longestKeyFault(QStringLiteral("LeanSPS"), questions), fault);

    // makedb prints the same share beside the letter spread.
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("bank"));
    for (const QString& t : ExamSchema::bankTables()) {
        QFile f(root.filePath(QStringLiteral("bank/%1.txt").arg(t)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString gb = ExamSchema::bankHasGBonly(t) ? QStringLiteral("n") : QString();
        // LeanSPS gets the fixture. Every other table gets one record "Only" keyed B, with GBonly
        // "n" where the table has that column.
        f.write((t == QLatin1String("LeanSPS") ? text : record(QStringLiteral("Only"), QLatin1Char('B'), gb)).toUtf8());
    }
    QFile s(root.filePath(QString::fromLatin1(kSettingsFileName)));
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("[database]\nkey=\"" + testing::kTestKey + "\"\n");
    s.close();
    QString errors;
    QString printed;
    QCOMPARE(runMakeDb(root.filePath(QStringLiteral("bank")), root.path(), root.filePath(QStringLiteral("exam.cfg")),
                 &errors, &printed),
        0);
    // Standard output is split into lines, and the expected text must match one whole line.
    const QStringList lines = printed.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(line), qPrintable(printed));
    // The one-record stub prints "longest key 0" because its key "second" is as long as "fourth",
    // so it is not strictly the longest.
    QVERIFY2(lines.contains(QStringLiteral("VSM: 1 questions; correct A 0, B 1, C 0, D 0; longest key 0 (0.0 %)")),
        qPrintable(printed));
}

void TestMakeDb::shippedBank_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("gbOnly"); // -1: the table has no such column
    // Every table that ExamSchema::bankTables lists needs an entry here, since std::map::at throws
    // for a missing one.
    const std::map<QString, Minimum> minimum{{QStringLiteral("DMAIC"), {40, 20}}, {QStringLiteral("Lean"), {20, 10}},
        {QStringLiteral("LeanKDH"), {80, 40}}, {QStringLiteral("DfSS"), {20, -1}},
        {QStringLiteral("LeanYellow"), {10, -1}}, {QStringLiteral("LeanSPS"), {20, -1}},
        {QStringLiteral("VisualManagement"), {25, -1}}, {QStringLiteral("Maintenance"), {25, -1}},
        {QStringLiteral("DefinedWork"), {25, -1}}, {QStringLiteral("ProblemSolving"), {25, -1}},
        {QStringLiteral("Resetting"), {25, -1}}, {QStringLiteral("VSM"), {25, -1}},
        {QStringLiteral("wFMEA"), {20, -1}}};
    for (const QString& t : ExamSchema::bankTables()) {
        const Minimum m = minimum.at(t);
        QTest::newRow(qPrintable(t)) << t << m.rows << m.gbOnly;
    }
}

void TestMakeDb::shippedBank()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(int, gbOnly);
    Settings settings;
    // loadSettings takes the directory that holds the shipped settings file.
    QVERIFY(loadSettings(QFileInfo(platform::testing::fromBinary(SHIPPED_SETTINGS)).absolutePath(), &settings));
    Database db;
    QVERIFY2(db.open(platform::testing::fromBinary(SHIPPED_DB), settings.databaseKey), qPrintable(db.lastError()));
    RecordSet rs;
    QVERIFY(db.select(QStringLiteral("select * from %1 order by recno").arg(table), &rs));
    // On failure the message is the actual row count.
    QVERIFY2(rs.recordCount() >= rows, qPrintable(QString::number(rs.recordCount())));
    QSet<qint64> numbers;
    QSet<QString> stems;
    std::map<QString, int> letters;
    int gb = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 n = rs.integer(QStringLiteral("recno"));
        QVERIFY2(!numbers.contains(n), "recno repeats");
        numbers.insert(n);
        const QString correct = rs.text(QStringLiteral("correct"));
        QVERIFY2(correct.size() == 1 && correct[0] >= QLatin1Char('A') && correct[0] <= QLatin1Char('D'),
            qPrintable(correct));
        ++letters[correct];
        const QString rtf = rs.text(QStringLiteral("question"));
        QVERIFY(rtf.startsWith(QLatin1String("{\\rtf")));
        // The stem is the text after the first "\sa90 " up to the next "\par". Two questions with
        // the same stem fail the test.
        const QString stem = rtf.section(QStringLiteral("\\sa90 "), 1).section(QStringLiteral("\\par"), 0, 0);
        QVERIFY2(!stems.contains(stem), qPrintable(stem));
        stems.insert(stem);
        if (gbOnly >= 0 && rs.text(QStringLiteral("GBonly")) == QLatin1String("y"))
            ++gb;
    }
    if (gbOnly >= 0)
        QVERIFY2(gb >= gbOnly, qPrintable(QString::number(gb)));
    // No letter may be the key of more than 40 % of a table: with 25 rows a letter may be correct
    // at most 10 times (1000 <= 1000). Letters never used are not in the map and are not checked.
    for (const auto& [letter, count] : letters)
        QVERIFY2(count * 100 <= 40 * int(numbers.size()), qPrintable(letter));

    QFile source(platform::testing::fromBinary(BANK_SOURCES "/%1.txt").arg(table));
    QVERIFY(source.open(QIODevice::ReadOnly));
    std::vector<bank::Question> questions;
    QString error;
    // The source file must parse with the GBonly setting the table uses, give as many questions as
    // the database has rows, and stay within the 30 % longest-key limit.
    QVERIFY2(bank::parse(QString::fromUtf8(source.readAll()), gbOnly >= 0, &questions, &error), qPrintable(error));
    QCOMPARE(qint64(questions.size()), qint64(numbers.size()));
    const QString fault = longestKeyFault(table, questions);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestMakeDb)
#include "tst_makedb.moc"
