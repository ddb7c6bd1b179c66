// The results code, read back by a decoder that knows only the scrambling
// values the results site uses: the sums per question type of both parts,
// the candidate's code digits, the date, the key, the step and the check sum.

#include "app/ExamConnection.h"
#include "scoring/PartScoring.h"
#include "scoring/ResultsCode.h"
#include "tests/app/AppTestSupport.h"

using namespace apptest;
using platform::testing::rnd;

namespace {

// The results site's values.
constexpr int kBase = 66;
// The key character is the offset times kTimes less kLess, so the decoder adds kLess and divides
// by kTimes; with key 4 the offset is 66 + 4 = 70 and the key character is 70 * 2 - 74 = 66.
constexpr int kTimes = 2;
constexpr int kLess = 74;
// A reflected position holds kMirror less its plain value, and reflecting twice gives the value
// back: a plain 70 is written as 85, and 155 - 85 is 70 again.
constexpr int kMirror = 155;

// On a misfit only the error is set; key and step stay at -1 and the lists stay empty, so a failed
// reading can never compare equal to expected digits or sums.
struct Decoded {
    int key = -1;
    int step = -1;
    QList<int> codeST; // four digits
    QList<qint64> sums; // entries 1 to 15
    QList<int> date; // eight digits
    QString error; // what does not fit; empty for a code that reads back
};

// Only the ASCII capitals count: a lower-case 'i' (105) or any other code point is refused at the
// positions that must carry letters.
bool isLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The error starts with the whole code, so a failing case prints what was read, and the refusal
// cases match on the code followed by ": " and the reason.
Decoded misfit(const QString& code, const QString& why)
{
    Decoded d;
    d.error = code + QStringLiteral(": ") + why;
    return d;
}

// Reads a code back; the first thing that does not fit ends the reading, so
// the case fails with it and the others still run.
Decoded decode(const QString& code)
{
    // Exactly 35 characters is refused too: at least one check-sum digit must follow them.
    Decoded d;
    if (code.size() <= 35)
        return misfit(code, QStringLiteral("code too short"));
    // Indexed from 1 so that each index is the position named in the messages and in the
    // reflection rule; index 0 stays unused.
    std::array<qint64, 36> v{};
    qint64 total = 0;
    // The check sum adds the characters as they are written, reflected ones included, so it is
    // taken before any reflection is undone.
    for (int p = 1; p <= 35; ++p) {
        v[std::size_t(p)] = code.at(p - 1).unicode();
        total += v[std::size_t(p)];
    }
    // Everything after position 35 is the check sum; a "+" or any other form that does not read
    // back to the same decimal text, leading zeros included, is refused even when its value
    // matches.
    const QString digits = code.mid(35);
    bool ok = false;
    const qint64 check = digits.toLongLong(&ok);
    if (!ok || digits.startsWith(QLatin1Char('+')) || check != total || QString::number(check) != digits)
        return misfit(code, QStringLiteral("check sum %1, the values add up to %2").arg(digits).arg(total));
    // The key character must be printable ASCII, and adding kLess must give an even number: 'C'
    // (67) gives 141, which is odd, so it is refused.
    if (v[1] < 32 || v[1] > 126 || (v[1] + kLess) % kTimes != 0)
        return misfit(code, QStringLiteral("key character %1").arg(v[1]));
    // Position 2 is never reflected, so the step is its plain value less the offset: with the key
    // character 66 the offset is (66 + 74) / 2 = 70, key 4, and an 'M' (77) in position 2 reads as
    // step 7.
    const qint64 offset = (v[1] + kLess) / kTimes;
    d.key = int(offset - kBase);
    d.step = int(v[2] - offset);
    // Only keys 0 to 9 and steps 2 to 6 are accepted; the draws test shows the code uses no other
    // values.
    if (d.key < 0 || d.key > 9 || d.step < 2 || d.step > 6)
        return misfit(code, QStringLiteral("key %1, step %2").arg(d.key).arg(d.step));
    // Positions 10 to 24 carry the sums, which may lie outside the letter range, so only the other
    // positions are checked, and they are checked as written, before reflection is undone.
    for (int p = 2; p <= 35; ++p) {
        const bool carriesSum = p >= 10 && p <= 24;
        if (!carriesSum && !isLetter(char16_t(v[std::size_t(p)])))
            return misfit(code, QStringLiteral("position %1 is no capital letter: %2").arg(p).arg(v[std::size_t(p)]));
    }
    // Undoes the reflection at positions 3, 3 + step, 3 + 2 step and so on up to 35; with step 4
    // these are 3, 7, 11, ..., 35.
    for (int p = 3; p <= 35; p += d.step)
        v[std::size_t(p)] = kMirror - v[std::size_t(p)];
    // The filler positions hold the bare offset once unreflected; with key 4 and step 4, position
    // 8 is not reflected, so a 'G' (71) there differs from 70 and is refused.
    for (int p : {7, 8, 9, 33, 34, 35})
        if (v[std::size_t(p)] != offset)
            return misfit(code, QStringLiteral("position %1 holds %2, not the offset").arg(p).arg(v[std::size_t(p)]));
    // Positions 3 to 6 are the candidate's code digits, each the plain value less the offset.
    for (int p = 3; p <= 6; ++p)
        d.codeST << int(v[std::size_t(p)] - offset);
    // The sums are kept as qint64 with no upper bound, since a sum need not fit in the letter
    // range.
    for (int p = 10; p <= 24; ++p)
        d.sums << v[std::size_t(p)] - offset;
    // Positions 25 to 32 are the date's eight digits, year then month then day, as the date cases
    // give them.
    for (int p = 25; p <= 32; ++p)
        d.date << int(v[std::size_t(p)] - offset);
    return d;
}

// The code with one character replaced and its check sum made right again.
QString withCharacter(const QString& code, int position, char16_t c)
{
    // position counts from 1; the check sum is worked out again so the decoder gets past it and
    // meets the one change the case is about.
    QString changed = code.left(35);
    changed[position - 1] = QChar(c);
    qint64 total = 0;
    for (QChar ch : changed)
        total += ch.unicode();
    return changed + QString::number(total);
}

// "Type=mark" adds one row; "Type=" one never marked.
void store(const QString& table, const QStringList& rows)
{
    // RecNo starts again at 1 on each call, so one call per table per test; a mark left empty
    // after "=" is stored as NULL, anything else as an integer.
    qint64 recno = 0;
    for (const QString& r : rows) {
        const QString type = r.section(QLatin1Char('='), 0, 0);
        const QString mark = r.section(QLatin1Char('='), 1);
        const QVariant correct = mark.isEmpty() ? QVariant() : QVariant(mark.toLongLong());
        if (!App.db_Q->insert(table,
                {{QStringLiteral("RecNo"), ++recno}, {QStringLiteral("QuestionType"), type},
                    {QStringLiteral("Correct"), correct}}))
            qFatal("insert: %s", qPrintable(App.db_Q->lastError()));
    }
}

// Part 1 fills entries 1 to 10 and Part 2 entries 11 to 15, both padded with zeros and cut at
// those lengths: entries({2, 3, 1}, {1, 2, 3, 4}) is 2, 3, 1, seven zeros, 1, 2, 3, 4, 0.
QList<qint64> entries(std::initializer_list<qint64> part1, std::initializer_list<qint64> part2)
{
    QList<qint64> out(part1);
    out.resize(10);
    out << QList<qint64>(part2);
    out.resize(15);
    return out;
}

// The braces zero every entry, so the values not given stay 0; at most 16 values are copied.
ResultsCode::Sums sumsOf(const QList<qint64>& e)
{
    ResultsCode::Sums s{};
    for (int i = 0; i < e.size() && i < 16; ++i)
        s[std::size_t(i)] = e[i];
    return s;
}

} // namespace

// Each case checks the code through the decoder above and never by comparing it with a stored
// string, so only what the results site can read is pinned down.
class TestResultsCode : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once; init and cleanup run around each test function and around each data
    // row of it.
    void initTestCase();
    void init();
    void cleanup();

    void sumsOfEveryExam_data();
    void sumsOfEveryExam();
    void candidateCodeDigits_data();
    void candidateCodeDigits();
    void dateDigits_data();
    void dateDigits();
    void reflection_data();
    void reflection();
    void decoderRefusesWhatDoesNotFit_data();
    void decoderRefusesWhatDoesNotFit();
    void drawsCoverKeyAndStep_data();
    void drawsCoverKeyAndStep();
    void twoCallsGiveTwoCodes();
    void reconnectionFails();
    void refusedQueryCarriesNoSums();
    void quitRequestMakesNoCodeWithoutMarks_data();
    void quitRequestMakesNoCodeWithoutMarks();
    void noCodeWhileAPartIsUnmarked_data();
    void noCodeWhileAPartIsUnmarked();
    void leavingPart2BeforePart1IsMarked();
    void codeFileNotWritten_data();
    void codeFileNotWritten();

private:
    // Only the cases that read marks call connect; the others build codes directly and need no
    // database.
    bool connect();
    bool leavePart2(platform::testing::FakeDialogs* dialogs = nullptr);
    // Built once by initTestCase; connect copies it, so each case starts from empty Part1, Part2
    // and ExamProgress tables.
    QTemporaryDir template_; // an empty exam database, copied for each test
    std::unique_ptr<Env> env_;
};

void TestResultsCode::initTestCase() { QVERIFY(makeExamDb(template_.filePath(App.DBname))); }

// The fixed clock's date 5 January 2025 goes with the results file name ExamCodes202515.txt that
// the cases look for, and CodeST 4711 with the code digits 4, 7, 1, 1.
void TestResultsCode::init()
{
    env_ = std::make_unique<Env>();
    App.CodeST = QStringLiteral("4711");
    env_->platform.clock.local = QDateTime(QDate(2025, 1, 5), QTime(23, 59, 30));
}

// The tests that read marks work on a real exam database.
bool TestResultsCode::connect()
{
    // A failed copy, or a connection that opens other than writable, fails the calling case
    // through its QVERIFY.
    if (!QFile::copy(template_.filePath(App.DBname), shippedDbPath(env_->platform)))
        return false;
    return ExamConnection::Connect_To_DB() == ExamConnection::Opened::Writable;
}

void TestResultsCode::cleanup() { env_.reset(); }

// "Exit Exam" chosen in Part 2 of a VLQdmaic exam, marked by the program's
// own scoring: what the quit request answers.
bool TestResultsCode::leavePart2(platform::testing::FakeDialogs* dialogs)
{
    // The scoring is installed only while this function runs; the Installed guard takes it away
    // again on return.
    PartScoring scoring;
    platform::testing::Installed<setScoring> scoringInstalled(&scoring);
    App.Exam_Type = QStringLiteral("VLQdmaic");
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 2;
    // Reading Part 2 puts its rows in presentation order, which the marking of the quit request
    // relies on.
    if (!App.RecordSet_For_Part2())
        qFatal("Part 2 not read: %s", qPrintable(App.db_Q->lastError()));
    (dialogs ? dialogs : &env_->platform.dialogs)->queue(platform::DialogAnswer::Action);
    // The cases read true as the program staying with the results shown and false as the quit
    // going ahead.
    return App.Event_CancelClose();
}

// The sums are grouped by question type in character-code order: in the dmaic row Part 1 gives BS
// 1 + 1 = 2, LDPMO 3 and Normal 1 + 0 = 1, and Part 2 gives DOE2 1, Finance 1 + 0 + 1 = 2, LDPMO 3
// and PM 4.
void TestResultsCode::sumsOfEveryExam_data()
{
    QTest::addColumn<QString>("examType");
    QTest::addColumn<QStringList>("part1");
    QTest::addColumn<QStringList>("part2");
    QTest::addColumn<QList<qint64>>("sums");

    const QStringList p1{"Normal=1", "BS=1", "Normal=0", "BS=1", "LDPMO=3"};
    const QStringList dfss{
        "Finance=1", "Finance=1", "Finance=0", "DOE1=1", "DOE2=1", "PM=4", "Robust=1", "Tolerance=1"};
    // clang-format off
    QTest::newRow("dmaic set")
        << "VLQdmaic" << p1 << QStringList{"Finance=1", "Finance=0", "Finance=1", "LDPMO=3", "DOE2=1", "PM=4"}
        << entries({2, 3, 1}, {1, 2, 3, 4});
    // Part 2 here is DOE2 0, Finance 1 + 1 + 1 = 3, Lean 4 and PM 0, in that order.
    QTest::newRow("lean set")
        << "VLQlean" << p1 << QStringList{"Finance=1", "Finance=1", "Finance=1", "DOE2=0", "PM=0", "Lean=4"}
        << entries({2, 3, 1}, {0, 3, 4, 0});
    // DOE1 1 and DOE2 1 add to one entry of 2, followed by Finance 2, PM 4, Robust 1 and Tolerance
    // 1, which is the fifth Part 2 entry, entry 15.
    QTest::newRow("DfSS set: DOE1 and DOE2 in one entry, Tolerance in 15")
        << "DfSSbb" << QStringList{"DfSS=7"} << dfss << entries({7}, {2, 2, 4, 1, 1});
    QTest::newRow("DfSSpart2: no Part 1")
        << "DfSSpart2" << QStringList{} << dfss << entries({}, {2, 2, 4, 1, 1});
    QTest::newRow("DfSS exam type in any case")
        << "dfssBB" << QStringList{} << dfss << entries({}, {2, 2, 4, 1, 1});
    // COMRNvar 0, DOE2 1 and Robust 1, in character-code order.
    QTest::newRow("KDHdfss")
        << "KDHdfss" << p1 << QStringList{"DOE2=1", "COMRNvar=0", "Robust=1"} << entries({2, 3, 1}, {0, 1, 1});
    QTest::newRow("KDHdfssGB")
        << "KDHdfssGB" << p1 << QStringList{"Robust=0", "COMRNvar=1"} << entries({2, 3, 1}, {1, 0});
    // Part 2 holds a marked row, yet entries 11 to 15 stay zero.
    QTest::newRow("LeanYB: Part 2 not read")
        << "LeanYB" << p1 << QStringList{"Finance=1"} << entries({2, 3, 1}, {});
    QTest::newRow("leanyb in any case")
        << "leanyb" << p1 << QStringList{"Finance=1"} << entries({2, 3, 1}, {});
    QTest::newRow("DOE1 and DOE2 stay apart outside DfSS")
        << "VLQdmaic" << QStringList{} << QStringList{"DOE1=1", "DOE2=1", "Finance=3"} << entries({}, {1, 1, 3});
    // With no DOE1 group nothing is merged, so Part 1's ten groups keep entries 1 to 10 and Part
    // 2's five groups fill entries 11 to 15.
    QTest::newRow("DfSS without DOE1: Part 1's tenth entry kept")
        << "DfSSbb"
        << QStringList{"A=1", "B=2", "C=3", "D=4", "E=5", "F=6", "G=7", "H=8", "I=9", "J=10"}
        << QStringList{"DOE2=1", "Finance=2", "PM=4", "Robust=1", "Tolerance=1"}
        << entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 4, 1, 1});
    // COMRNvar, the group just before DOE2, keeps its own entry.
    QTest::newRow("DfSS without DOE1: the group before DOE2 kept")
        << "DfSSpart2" << QStringList{}
        << QStringList{"COMRNvar=1", "DOE2=1", "Finance=2"} << entries({}, {1, 1, 2});
    // Seven groups for five entries: COMRNvar to LDPMO fill entries 11 to 15, and Lean and PM are
    // left out.
    QTest::newRow("more Part 2 groups than entries")
        << "VLQdmaic" << QStringList{}
        << QStringList{"COMRNvar=1", "DOE1=2", "DOE2=3", "Finance=4", "LDPMO=5", "Lean=6", "PM=7"}
        << entries({}, {1, 2, 3, 4, 5});
    // Capitals sort before lower case, so BS comes before BasicStat and COMRNvar before
    // Continuous; the first ten are ANOVA to LeanMetrics, and Normal and SPC are left out.
    QTest::newRow("Part 1 with twelve groups: the first ten by character code")
        << "VLQdmaic"
        << QStringList{"SPC=12", "BasicStat=3", "Normal=11", "ANOVA=1", "Discrete=7", "BS=2", "COMRNvar=4",
                       "LeanMetrics=10", "Continuous=5", "DMAIC=6", "LDPMO=9", "Inventory=8"}
        << QStringList{} << entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {});
    // A group whose rows have no mark still takes its place with sum 0: BS 1, then Normal 0, and
    // PM 0 in Part 2.
    QTest::newRow("a group never marked")
        << "VLQdmaic" << QStringList{"Normal=", "Normal=", "BS=1"} << QStringList{"PM="} << entries({1, 0}, {0});
    // The expected entry for Normal is what the code carries for a sum of 100, not the sum itself;
    // LeanKDH's 65 reads back as it is.
    QTest::newRow("a sum too large for one character")
        << "KDHDMAIC" << QStringList{"LeanKDH=65", "Normal=100"} << QStringList{} << entries({65, 79}, {});
    // clang-format on
}

// The draws 0.35 and 0.5 give key 3 and step 4, following the same rule as the draws cases.
void TestResultsCode::sumsOfEveryExam()
{
    QVERIFY(connect());
    QFETCH(QString, examType);
    QFETCH(QStringList, part1);
    QFETCH(QStringList, part2);
    QFETCH(QList<qint64>, sums);
    store(QStringLiteral("Part1"), part1);
    store(QStringLiteral("Part2"), part2);
    App.Exam_Type = examType;
    env_->platform.script() << rnd(0.35, "code key") << rnd(0.5, "code step");

    QCOMPARE(App.generateFinalCode(), false);

    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, sums);
    QCOMPARE(d.key, 3);
    QCOMPARE(d.step, 4);
    QCOMPARE(d.codeST, (QList<int>{4, 7, 1, 1}));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QFile file(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the code and the candidate's code, each on a line of its own.
    QCOMPARE(file.readAll(), App.finalCode.toUtf8() + "\n4711\n");
}

// Only the ASCII digits 0 to 9 count; any other character gives 0, characters past the fourth are
// dropped, and missing ones count 0.
void TestResultsCode::candidateCodeDigits_data()
{
    QTest::addColumn<QString>("codeST");
    QTest::addColumn<QList<int>>("digits");
    QTest::newRow("four digits") << "4711" << QList<int>{4, 7, 1, 1};
    QTest::newRow("only the first four") << "98765" << QList<int>{9, 8, 7, 6};
    QTest::newRow("two characters") << "12" << QList<int>{1, 2, 0, 0};
    QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
    QTest::newRow("letters count 0") << "A1b2" << QList<int>{0, 1, 0, 2};
    QTest::newRow("sign, point and blank count 0") << "-1. 5" << QList<int>{0, 1, 0, 0};
    QTest::newRow("digits of other scripts count 0") << QStringLiteral("\u0663\uff13 9") << QList<int>{0, 0, 0, 9};
}

void TestResultsCode::candidateCodeDigits()
{
    QFETCH(QString, codeST);
    QFETCH(QList<int>, digits);
    // Keys 0 and 9 are the two ends, so the digits read back at the lowest and the highest offset.
    for (int key : {0, 9}) {
        const Decoded d = decode(ResultsCode::build({}, codeST, QDate(2025, 1, 5), key, 3));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.codeST, digits);
        QCOMPARE(d.key, key);
    }
}

void TestResultsCode::dateDigits_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QList<int>>("digits");
    QTest::newRow("5 January 2025") << QDate(2025, 1, 5) << QList<int>{2, 0, 2, 5, 0, 1, 0, 5};
    QTest::newRow("31 December 2026") << QDate(2026, 12, 31) << QList<int>{2, 0, 2, 6, 1, 2, 3, 1};
    QTest::newRow("14 November 2099") << QDate(2099, 11, 14) << QList<int>{2, 0, 9, 9, 1, 1, 1, 4};
}

void TestResultsCode::dateDigits()
{
    QFETCH(QDate, date);
    QFETCH(QList<int>, digits);
    // Every step reflects a different set of date positions, so each step is tried.
    for (int step = 2; step <= 6; ++step) {
        const Decoded d = decode(ResultsCode::build({}, QStringLiteral("1234"), date, 5, step));
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.date, digits);
    }
}

// Positions 3, 3 + step, 3 + 2 step, ... are reflected, 1 and 2 never; the
// code is the 35 characters and the check sum right after them.
void TestResultsCode::reflection_data()
{
    // Five steps by three keys: 15 rows.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step");
    for (int step = 2; step <= 6; ++step)
        for (int key : {0, 4, 9})
            QTest::addRow("key %d, step %d", key, step) << key << step;
}

void TestResultsCode::reflection()
{
    QFETCH(int, key);
    QFETCH(int, step);
    const QList<qint64> sums{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const QString code = ResultsCode::build(sumsOf(sums), QStringLiteral("9305"), QDate(2025, 3, 5), key, step);

    const int o = key + kBase;
    // The plain values in order: key character, step, the digits 9 3 0 5, three fillers, fifteen
    // sums, the date 20250305 and three fillers; with key 4 the offset o is 70 and the key
    // character 66.
    QList<qint64> plain{qint64(o) * kTimes - kLess, step + o, 9 + o, 3 + o, 0 + o, 5 + o, o, o, o};
    for (qint64 s : sums)
        plain << s + o;
    for (int digit : {2, 0, 2, 5, 0, 3, 0, 5})
        plain << digit + o;
    plain << o << o << o;
    QCOMPARE(plain.size(), 35);
    qint64 total = 0;
    for (int p = 1; p <= 35; ++p) {
        // Under step 2, positions 3, 5, 7, ... are mirrored; under step 6, positions 3, 9, 15, 21,
        // 27 and 33.
        const bool mirrored = p >= 3 && (p - 3) % step == 0;
        const qint64 want = mirrored ? kMirror - plain[p - 1] : plain[p - 1];
        QCOMPARE(qint64(code.at(p - 1).unicode()), want);
        total += want;
    }
    // The check sum is the decimal sum of the 35 characters as written, reflected ones included.
    QCOMPARE(code.mid(35), QString::number(total));
    const Decoded d = decode(code);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, sums);
}

// The decoder is the oracle of these tests: a code that does not fit fails
// the case with the reason, and the other cases still run.
void TestResultsCode::decoderRefusesWhatDoesNotFit_data()
{
    // Key 4 and step 4: the offset is 70 ('F'); positions 3, 7, 11, ... are
    // reflected.
    const QString code = ResultsCode::build({}, QStringLiteral("9305"), QDate(2025, 3, 5), 4, 4);
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("the code itself reads back") << code << "";
    // The first 35 characters alone: the check sum is missing altogether.
    QTest::newRow("no check sum") << code.left(35) << "code too short";
    QTest::newRow("check sum one too high")
        << code.left(35) + QString::number(code.mid(35).toLongLong() + 1) << "check sum";
    // The value is right, but the "+" keeps it from reading back as the same digits.
    QTest::newRow("check sum with a plus sign") << code.left(35) + QLatin1Char('+') + code.mid(35) << "check sum";
    // 'C' (67) plus 74 is 141, which is odd, so the key character is refused.
    QTest::newRow("key character off the key grid") << withCharacter(code, 1, u'C') << "key character 67";
    // Position 2 as 'M' (77) less the offset 70 gives step 7, beyond the last step.
    QTest::newRow("step 7") << withCharacter(code, 2, u'M') << "key 4, step 7";
    // Position 4 is not reflected under step 4, so the lower-case 'i' reaches the letter check as
    // written.
    QTest::newRow("a letter in lower case") << withCharacter(code, 4, u'i') << "position 4 is no capital letter: 105";
    QTest::newRow("a filler off the offset") << withCharacter(code, 8, u'G') << "position 8 holds 71, not the offset";
}

void TestResultsCode::decoderRefusesWhatDoesNotFit()
{
    QFETCH(QString, code);
    QFETCH(QString, why);
    const Decoded d = decode(code);
    // An empty reason expects a code that reads back; any other must lead the decoder's error,
    // after the code and ": ".
    if (why.isEmpty())
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    else
        QVERIFY2(d.error.startsWith(code + QStringLiteral(": ") + why), qPrintable(d.error));
}

void TestResultsCode::drawsCoverKeyAndStep_data()
{
    // As the rows show, the key is the draw scaled to ten and cut down, and the step is 2 plus the
    // draw scaled to five and cut down: 0.2 gives step 3 and 0.1999999 step 2.
    QTest::addColumn<double>("keyDraw");
    QTest::addColumn<double>("stepDraw");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step");
    QTest::newRow("lowest") << 0.0 << 0.0 << 0 << 2;
    QTest::newRow("highest") << 0.9999999999 << 0.9999999999 << 9 << 6;
    QTest::newRow("just below the next value") << 0.0999999 << 0.1999999 << 0 << 2;
    QTest::newRow("at the next value") << 0.1 << 0.2 << 1 << 3;
    QTest::newRow("middle") << 0.5 << 0.5 << 5 << 4;
}

void TestResultsCode::drawsCoverKeyAndStep()
{
    QVERIFY(connect());
    QFETCH(double, keyDraw);
    QFETCH(double, stepDraw);
    QFETCH(int, key);
    QFETCH(int, step);
    auto& script = env_->platform.script();
    script << rnd(keyDraw, "code key") << rnd(stepDraw, "code step");
    App.generateFinalCode();
    // An empty script shows that exactly two draws were taken, one for the key and one for the
    // step.
    QVERIFY(script.empty());
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.key, key);
    QCOMPARE(d.step, step);
}

void TestResultsCode::twoCallsGiveTwoCodes()
{
    QVERIFY(connect());
    store(QStringLiteral("Part1"), {"Normal=1", "BS=1"});
    App.Exam_Type = QStringLiteral("VLQdmaicGB");
    // The first pair gives key 1 and step 2, the second key 7 and step 5, so the two codes differ
    // while the sums they carry stay the same.
    env_->platform.script() << rnd(0.1) << rnd(0.1) << rnd(0.7) << rnd(0.7);
    const platform::Database* before = App.db_Q.get();
    App.generateFinalCode();
    const QString first = App.finalCode;
    // Making the code replaces the connection with a new one and leaves that one open, so the
    // second call works on it.
    QVERIFY(App.db_Q.get() != before); // a new connection, kept open
    QVERIFY(App.db_Q->isOpen());
    App.generateFinalCode();
    QVERIFY(App.finalCode != first);
    const Decoded a = decode(first), b = decode(App.finalCode);
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    QCOMPARE(a.sums, b.sums);
}

void TestResultsCode::reconnectionFails()
{
    QVERIFY(connect());
    store(QStringLiteral("Part1"), {"Normal=1"});
    // With the database file gone, the connection the code needs cannot be opened again.
    QVERIFY(QFile::remove(App.cnnStr));
    env_->platform.script() << rnd(0.2) << rnd(0.2);

    App.generateFinalCode();

    QCOMPARE(env_->platform.dialogs.messages,
        (QStringList{"There was an error locating the Exam configuration file. Please contact VLQ.",
            "An error occurred when creating your exam code. please send the file "
            "VLQ_Zov_Ivizi_rade19.cfg to support@example.org"}));
    // A code is still made, with all sums zero, and its file is still written.
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, entries({}, {}));
    QVERIFY(QFile::exists(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"))));
}

void TestResultsCode::refusedQueryCarriesNoSums()
{
    QVERIFY(connect());
    store(QStringLiteral("Part1"), {"Normal=1"});
    // Without Part2 its query is refused; the code keeps Part 1's sum and leaves entries 11 to 15
    // at zero.
    QVERIFY(App.db_Q->execute(QStringLiteral("DROP TABLE Part2")));
    App.Exam_Type = QStringLiteral("VLQdmaic");
    env_->platform.script() << rnd(0.2) << rnd(0.2);

    App.generateFinalCode();

    QCOMPARE(env_->platform.dialogs.messages.size(), 1);
    QVERIFY2(env_->platform.dialogs.messages[0].startsWith(QLatin1String("DB Error: no such table")),
        qPrintable(env_->platform.dialogs.messages[0]));
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, entries({1}, {}));
}

// The code the quit request makes comes only from marks it could read:
// otherwise there is no code, no file and nothing shown.
void TestResultsCode::quitRequestMakesNoCodeWithoutMarks_data()
{
    // An empty failure means the connection is closed rather than a table dropped.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("error");
    QTest::newRow("a query refused") << "DROP TABLE Part2"
                                     << "no such table: Part2";
    QTest::newRow("no connection") << ""
                                   << "database is not open";
}

void TestResultsCode::quitRequestMakesNoCodeWithoutMarks()
{
    QFETCH(QString, failure);
    QFETCH(QString, error);
    QVERIFY(connect());
    store(QStringLiteral("Part1"), {"Normal=1"});
    App.Exam_Type = QStringLiteral("VLQdmaic");
    App.finalCode = QStringLiteral("before");
    if (failure.isEmpty())
        App.db_Q->close();
    else
        QVERIFY(App.db_Q->execute(failure));

    QString said;
    // makeFinalCode hands back the database's error and leaves finalCode, the dialogs and the
    // results file untouched.
    QVERIFY(!ResultsCode::makeFinalCode(&said));

    QVERIFY2(said.startsWith(error), qPrintable(said));
    QCOMPARE(App.finalCode, QStringLiteral("before"));
    QVERIFY(env_->platform.dialogs.shown.isEmpty());
    QVERIFY(!QFile::exists(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"))));

    // With the marks readable, the code carries them.
    if (failure.isEmpty())
        QCOMPARE(ExamConnection::Connect_To_DB(), ExamConnection::Opened::Writable);
    else
        QVERIFY(App.db_Q->execute(QStringLiteral("CREATE TABLE Part2 (QuestionType TEXT, Correct INTEGER, Answer TEXT,"
                                                 " Answ1, Answ2, Answ3, Answ4, Answ5, Answ6, Answ7)")));
    env_->platform.script() << rnd(0.2) << rnd(0.2);
    QVERIFY(ResultsCode::makeFinalCode(&said));
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, entries({1}, {}));
    QVERIFY(QFile::exists(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"))));
}

// A code counts every part of the exam, so none is made while a part of it
// is not sat or not finished: recorded so, or holding answers without marks;
// the parts an exam type does not have are not waited for, and a file that
// records no progress (an earlier program's) gets its code from its marks.
void TestResultsCode::noCodeWhileAPartIsUnmarked_data()
{
    QTest::addColumn<QString>("examType");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("message"); // the one shown; empty: none
    QTest::addColumn<QString>("error"); // the database's; empty: none
    QTest::addColumn<bool>("made");

    // Each row gives the part, the exam type, a value that is NULL for a part never begun, and
    // Marked.
    const QString row = QStringLiteral("insert into ExamProgress values (%1, '%2', %3, %4);");
    const QString unmarked = QStringLiteral("Your answers are marked and kept, but Part %1 of your exam on this "
                                            "computer was not finished, so no results code can be made. Please "
                                            "contact VLQ at support@example.org.");
    // clang-format off
    QTest::newRow("Part 1 begun and not marked")
        << "VLQdmaic" << row.arg(1).arg("VLQdmaic").arg(1773470000).arg(0) + row.arg(2).arg("VLQdmaic").arg(1773480000).arg(1)
        << unmarked.arg(1) << "" << false;
    QTest::newRow("Part 1 never begun")
        << "VLQdmaic" << row.arg(1).arg("VLQdmaic").arg("NULL").arg(0) + row.arg(2).arg("VLQdmaic").arg(1773480000).arg(1)
        << unmarked.arg(1) << "" << false;
    QTest::newRow("Part 2 not marked")
        << "DfSSbb" << row.arg(1).arg("DfSSbb").arg(1773470000).arg(1) + row.arg(2).arg("DfSSbb").arg(1773480000).arg(0)
        << unmarked.arg(2) << "" << false;
    // An ExamProgress without a Marked column cannot be read, so the database's error comes back
    // and nothing is shown.
    QTest::newRow("progress unreadable")
        << "VLQdmaic" << "drop table ExamProgress; create table ExamProgress (Part INTEGER, ExamType TEXT);"
        << "" << "no such column: Marked" << false;
    QTest::newRow("both parts marked")
        << "VLQdmaic" << row.arg(1).arg("VLQdmaic").arg(1773470000).arg(1) + row.arg(2).arg("VLQdmaic").arg(1773480000).arg(1)
        << "" << "" << true;
    QTest::newRow("one-part exam: its Part 2 row never begun")
        << "LeanYB" << row.arg(1).arg("LeanYB").arg(1773470000).arg(1) + row.arg(2).arg("LeanYB").arg("NULL").arg(0)
        << "" << "" << true;
    QTest::newRow("exam without a Part 1: its Part 1 row never begun")
        << "VLQdmaicPart2" << row.arg(1).arg("VLQdmaicPart2").arg("NULL").arg(0) + row.arg(2).arg("VLQdmaicPart2").arg(1773480000).arg(1)
        << "" << "" << true;
    // A part with no progress row at all is not waited for; only a row recorded unmarked holds the
    // code back.
    QTest::newRow("Part 2 marked, no row of Part 1")
        << "VLQdmaic" << row.arg(2).arg("VLQdmaic").arg(1773480000).arg(1)
        << "" << "" << true;
    // Answers without marks leave a part unfinished whatever the progress says.
    QTest::newRow("Part 1 answered, not marked, no progress rows")
        << "VLQdmaic" << "update Part1 set Correct = NULL, Answer = '3';"
        << unmarked.arg(1) << "" << false;
    QTest::newRow("Part 2 answered, not marked, recorded as marked")
        << "VLQdmaic" << row.arg(1).arg("VLQdmaic").arg(1773470000).arg(1) + row.arg(2).arg("VLQdmaic").arg(1773480000).arg(1)
           + "update Part2 set Correct = NULL, Answer = '3';"
        << unmarked.arg(2) << "" << false;
    // clang-format on
}

void TestResultsCode::noCodeWhileAPartIsUnmarked()
{
    QFETCH(QString, examType);
    QFETCH(QString, progress);
    QFETCH(QString, message);
    QFETCH(QString, error);
    QFETCH(bool, made);
    QVERIFY(connect());
    // One marked row in each part, so a code that is made carries 1 in entry 1 and, where Part 2
    // is read, 4 in entry 11.
    store(QStringLiteral("Part1"), {"Normal=1"});
    store(QStringLiteral("Part2"), {"PM=4"});
    QVERIFY(App.db_Q->executeScript(progress));
    App.Exam_Type = examType;
    App.finalCode = QStringLiteral("before");
    env_->platform.script() << rnd(0.2) << rnd(0.2);
    const QString file = QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"));

    // Where a message is shown and the database gave no error, the expected error is empty, so
    // makeFinalCode also overwrites the text on those refusals.
    QString said = QStringLiteral("untouched");
    QCOMPARE(ResultsCode::makeFinalCode(&said), made);

    QCOMPARE(env_->platform.dialogs.shown, message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(QFile::exists(file), made);
    if (!made) {
        QCOMPARE(said, error);
        QCOMPARE(App.finalCode, QStringLiteral("before"));
        return;
    }
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, examType == QLatin1String("LeanYB") ? entries({1}, {}) : entries({1}, {4}));
}

// Leaving Part 2 while Part 1 of the exam is not marked: Part 2 is marked,
// no code is made or shown, the candidate is told once and the program ends
// as after a part that is not the last.
void TestResultsCode::leavingPart2BeforePart1IsMarked()
{
    QVERIFY(connect());
    // The Part 1 row holds an answer without a mark and both progress rows are unmarked, so
    // leaving Part 2 marks only Part 2.
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, QuestionType, Answer) values (1, 1, 'BS', '3');"
                       "insert into Part2 (RecNo, QuestionOrder, QuestionType, Correct_Answer) values (1, 1, 'PM', "
                       "'37.5');"
                       "insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 0);"
                       "insert into ExamProgress values (2, 'VLQdmaic', 1773480000, 0);")));
    App.noWebResult = QStringLiteral("yes");

    QVERIFY(!leavePart2()); // the quit goes ahead

    QCOMPARE(env_->platform.dialogs.messages,
        QStringList{"Your answers are marked and kept, but Part 1 of your exam on this computer was not finished, so "
                    "no results code can be made. Please contact VLQ at support@example.org."});
    // One quit request, made with 0.
    QCOMPARE(env_->platform.desktop.quitRequests, QList<int>{0});
    // A second connection sees only what was committed: a mark in Part 2, none in Part 1, and Part
    // 2 recorded as marked.
    auto db = inspect(App.cnnStr);
    platform::RecordSet rs;
    QVERIFY(db->select(QStringLiteral("select (select Correct from Part2) as two, (select Correct from Part1) as one,"
                                      " (select group_concat(Marked) from ExamProgress) as marked"),
        &rs));
    QVERIFY(!rs.field(QStringLiteral("two")).isNull());
    QVERIFY(rs.field(QStringLiteral("one")).isNull());
    QCOMPARE(rs.text(QStringLiteral("marked")), QStringLiteral("0,1"));
    QVERIFY(App.finalCode.isEmpty());
    QVERIFY(env_->shell.log.isEmpty()); // no results shown
    QVERIFY(env_->platform.desktop.opened.isEmpty());
    // ktQuit stays "no"; in the case where the results are shown it becomes "yes".
    QCOMPARE(App.ktQuit, QStringLiteral("no"));
    QVERIFY(!QFile::exists(QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"))));
}

// The last part left: the code is made and shown whether or not its file
// can be written; when it cannot (a folder in its place), the candidate is
// told to write the code down.
void TestResultsCode::codeFileNotWritten_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("the file written") << false << QStringList{};
    QTest::newRow("a folder in the file's place")
        << true
        << QStringList{"Your results code could not be saved in a file on this computer. Please write down the code "
                       "shown in the Exam Results box and keep it."};
}

void TestResultsCode::codeFileNotWritten()
{
    QFETCH(bool, folder);
    QFETCH(QStringList, messages);
    QVERIFY(connect());
    // Part 1 is marked and recorded so; Part 2 holds the right answer to its PM question but is
    // not yet marked, so leaving Part 2 marks it with 4 and then makes the code.
    QVERIFY(App.db_Q->executeScript(
        QStringLiteral("insert into Part1 (RecNo, QuestionOrder, QuestionType, Answer, Correct) values (1, 1, 'BS', "
                       "'A', 1);"
                       "insert into Part2 (RecNo, QuestionOrder, QuestionType, Correct_Answer, Answer) values (1, 1, "
                       "'PM', '37.5', '37.5');"
                       "insert into ExamProgress values (1, 'VLQdmaic', 1773470000, 1);"
                       "insert into ExamProgress values (2, 'VLQdmaic', 1773480000, 0);")));
    const QString file = QDir(env_->platform.desktop.resources).filePath(QStringLiteral("ExamCodes202515.txt"));
    // A folder under the file's name makes writing the results file fail.
    if (folder)
        QVERIFY(QDir().mkdir(file));
    App.noWebResult = QStringLiteral("no");
    env_->platform.script() << rnd(0.2) << rnd(0.2);
    // What the start window shows while each message is read: the code is
    // written down from it.
    struct Watching : platform::testing::FakeDialogs {
        const FakeShell* shell = nullptr;
        QStringList onScreen;
        void message(const QString& text) override
        {
            FakeDialogs::message(text);
            onScreen << (shell->startVisible ? shell->result : QString());
        }
    } watching;
    watching.shell = &env_->shell;
    // The watcher replaces the dialogs for this case, and leavePart2 queues the quit answer on the
    // watcher too.
    platform::testing::Installed<platform::setDialogs> watched(&watching);

    QVERIFY(leavePart2(&watching)); // the results are shown; the program stays

    QCOMPARE(watching.messages, messages);
    // Every message was read with the code already on screen, so the candidate can write it down
    // from there.
    QCOMPARE(watching.onScreen, QStringList(messages.size(), App.finalCode));
    const Decoded d = decode(App.finalCode);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.sums, entries({1}, {4}));
    QCOMPARE(env_->shell.result, App.finalCode);
    QVERIFY(env_->shell.resultsEnabled);
    QCOMPARE(App.ktQuit, QStringLiteral("yes"));
    QCOMPARE(QFileInfo(file).isDir(), folder);
    QFile written(file);
    // The contents are checked only when a file, not a folder, stands in its place.
    if (!folder) {
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), App.finalCode.toUtf8() + "\n4711\n");
    }
}

// Runs the test slots without a GUI application, calling init and cleanup around each case.
QTEST_GUILESS_MAIN(TestResultsCode)
#include "tst_resultscode.moc"
