// Every exam type and what it decides, from one table per exam type (and the
// spellings that only the equality and prefix tests match); setting the exam
// type; the RTF wrapper's text.

#include "ExamTables.h"
#include "app/App.h"
#include "exam/ExamBuilder.h"
#include "exam/ExamTypes.h"

#include <QtTest>

using namespace examtables;

// Qt Test runs each private slot as a test function; a slot named X_data fills the rows that X
// then runs once per row, reading each column with QFETCH.
class TestExamTypes : public QObject {
    Q_OBJECT
private slots:
    void attributes_data();
    void attributes();
    void tableHoldsTheTwentyFive();
    void settingTheExamType_data();
    void settingTheExamType();
    void lastLetterCaseDecidesLeanGBRows();
    void rtfWrapper();
};

namespace {

// Renders a pass as "table[ GB] first..last numbering" so the expected draws in the data table
// stay short strings; for example table DMAIC, first 1, count 10 and SetToPosition gives "DMAIC
// 1..10 =p". The last shown row is first + count - 1.
QString describe(const ExamTypes::DrawPass& p)
{
    using N = ExamTypes::RowNumbering;
    // An enumerator the switch does not name leaves the numbering empty, so such a pass still
    // prints, with a trailing space, and fails the compare.
    const char* numbering = "";
    switch (p.numbering) {
    case N::SetToPosition:
        numbering = "=p";
        break;
    case N::NextRecNo:
        numbering = "+1";
        break;
    case N::PositionOnly:
        numbering = "p";
        break;
    case N::AddPosition:
        numbering = "+p";
        break;
    }
    return QStringLiteral("%1%2 %3..%4 %5")
        .arg(p.table, p.gbOnly ? QStringLiteral(" GB") : QString())
        .arg(p.first)
        .arg(p.first + p.count - 1)
        .arg(QLatin1String(numbering));
}

// Turns the kind into the text of the data column; a value outside the switch yields an empty
// string, which matches no row.
QString kindName(ExamTypes::Part1Profile::Kind k)
{
    switch (k) {
    case ExamTypes::Part1Profile::Kind::Empty:
        return QStringLiteral("empty");
    case ExamTypes::Part1Profile::Kind::Generated:
        return QStringLiteral("generated");
    case ExamTypes::Part1Profile::Kind::SME:
        return QStringLiteral("sme");
    }
    return {};
}

// Same mapping for the notice column, again with an empty string for anything unnamed.
QString noticeName(ExamTypes::Notice n)
{
    switch (n) {
    case ExamTypes::Notice::None:
        return QStringLiteral("none");
    case ExamTypes::Notice::UnderWaitCursor:
        return QStringLiteral("under wait cursor");
    case ExamTypes::Notice::WithPointer:
        return QStringLiteral("with pointer");
    }
    return {};
}

} // namespace

// One row per exam identifier, giving its title, part 1 kind, notice, per-section generated
// counts, multiple-choice count, described draws, part 2 counts and which parts it has; the
// trailing rows give other spellings whose data tags encode the spelling.
void TestExamTypes::attributes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QList<int>>("profile");
    QTest::addColumn<int>("multipleChoice");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QList<int>>("part2");
    QTest::addColumn<QString>("parts");

    const QStringList none;
    // The lambda keeps the nine columns in declaration order, and the identifier doubles as the
    // row's data tag.
    auto row = [](const char* type, const char* title, const char* kind, const char* notice, const QList<int>& profile,
                   int mc, const QStringList& draws, const QList<int>& part2, const char* parts) {
        QTest::newRow(type) << QString::fromLatin1(type) << QString::fromLatin1(title) << QString::fromLatin1(kind)
                            << QString::fromLatin1(notice) << profile << mc << draws << part2
                            << QString::fromLatin1(parts);
    };
    row("VLQnoBS", "VLQ Six Sigma Exam", "generated", "none", kNoBS, 0, none, kDmaicSet, "both");
    // Ten multiple-choice questions split evenly into two passes of five, Lean rows 1..5 then
    // DMAIC rows 1..5, each numbered from the next record number; VLQleanGB differs only by the GB
    // flag on the Lean pass.
    row("VLQlean", "VLQ Lean Six Sigma Exam", "generated", "none", kLean, 10, {"Lean 1..5 +1", "DMAIC 1..5 +1"},
        kLeanSet, "both");
    row("VLQleanGB", "VLQ Lean Six Sigma Green Belt Exam", "generated", "none", kLean, 10,
        {"Lean GB 1..5 +1", "DMAIC 1..5 +1"}, kNoSet, "part 1 only");
    row("VLQleanPart2", "VLQ Lean Six Sigma Exam", "empty", "none", kNone, 0, none, kLeanSet, "part 2 only");
    row("VLQleanU", "VLQ Lean Six Sigma Exam", "generated", "none", kLean, 10, {"Lean 1..5 +1", "DMAIC 1..5 +1"},
        kLeanSet, "both");
    row("TWclassPart2", "Tarnwell Six Sigma Final Exam", "empty", "none", kNone, 0, none, kLeanSet, "part 2 only");
    // All 65 questions come from one pass over LeanKDH rows 0..64 numbered by position alone; only
    // this identifier shows its notice under the wait cursor.
    row("KDHDMAIC", "KDH Lean Six Sigma BB Exam", "generated", "under wait cursor", kKdhDmaic, 65, {"LeanKDH 0..64 p"},
        kNoSet, "part 1 only");
    row("VLQdmaic", "VLQ Six Sigma Exam", "generated", "none", kDmaic, 10, {"DMAIC 1..10 =p"}, kDmaicSet, "both");
    row("VLQdmaicGB", "VLQ Six Sigma Green Belt Exam", "generated", "none", kDmaic, 10, {"DMAIC GB 1..10 =p"}, kNoSet,
        "part 1 only");
    row("VLQdmaicPart2", "VLQ Six Sigma Exam", "empty", "none", kNone, 0, none, kDmaicSet, "part 2 only");
    // Here ten splits as 4 + 6, LeanYellow rows 0..3 and DMAIC GB rows 0..5, not the 5 + 5 of the
    // lean group.
    row("LeanYB", "VLQ Lean Six Sigma Yellow Belt Exam", "generated", "none", kLeanYB, 10,
        {"LeanYellow 0..3 =p", "DMAIC GB 0..5 +1"}, kNoSet, "part 1 only");
    row("dmaicYB", "VLQ Six Sigma Yellow Belt Exam", "generated", "none", kDmaicYB, 14, {"DMAIC GB 1..14 =p"}, kNoSet,
        "part 1 only");
    row("DfSSbb", "VLQ Design for Six Sigma Exam", "generated", "none", kDfss, 10, {"DfSS 0..9 p"}, kDfssSet, "both");
    // Eight questions from DfSS rows 0..7, where the KDH green-belt and VLQ DfSS rows draw ten
    // from rows 0..9.
    row("KDHdfss", "KDH Design for Six Sigma Exam", "generated", "with pointer", kKdhDfss, 8, {"DfSS 0..7 p"},
        kKdhDfssSet, "both");
    row("KDHdfssGB", "KDH Design for Six Sigma Green belt Exam", "generated", "with pointer", kKdhDfssGB, 10,
        {"DfSS 0..9 p"}, kKdhDfssGBSet, "both");
    row("DfSSgb", "VLQ Design for Six Sigma Green Belt Exam", "generated", "none", kDfss, 10, {"DfSS 0..9 p"}, kNoSet,
        "part 1 only");
    row("DfSSpart2", "VLQ Design for Six Sigma Exam", "empty", "none", kNone, 0, none, kDfssSet, "part 2 only");
    row("KDHleanGB", "KDH Lean Six Sigma Green Belt Exam", "generated", "with pointer", kKdhLeanGB, 35,
        {"LeanKDH GB 0..34 p"}, kNoSet, "part 1 only");
    // SME rows carry no profile and no multiple-choice count; their draws come from the SME draw
    // list, ten from LeanSPS and twenty from the topic table, each added to the position.
    row("KDH_SME3", "KDH SME Exam - Visual Management", "sme", "with pointer", kNone, 0,
        {"LeanSPS 1..10 +p", "VisualManagement 1..20 +p"}, kNoSet, "part 1 only");
    row("KDH_SME4", "KDH SME Exam - Maintenance", "sme", "with pointer", kNone, 0,
        {"LeanSPS 1..10 +p", "Maintenance 1..20 +p"}, kNoSet, "part 1 only");
    row("KDH_SME5", "KDH SME Exam - Defined Work", "sme", "with pointer", kNone, 0,
        {"LeanSPS 1..10 +p", "DefinedWork 1..20 +p"}, kNoSet, "part 1 only");
    row("KDH_SME6", "KDH SME Exam - Problem Solving", "sme", "with pointer", kNone, 0,
        {"LeanSPS 1..10 +p", "ProblemSolving 1..20 +p"}, kNoSet, "part 1 only");
    row("KDH_SME7", "KDH SME Exam - Resetting", "sme", "with pointer", kNone, 0,
        {"LeanSPS 1..10 +p", "Resetting 1..20 +p"}, kNoSet, "part 1 only");
    row("KDH_SME8", "KDH SME Exam - VSM", "sme", "with pointer", kNone, 0, {"LeanSPS 1..10 +p", "VSM 1..20 +p"}, kNoSet,
        "part 1 only");
    // The one SME identifier with a single draw and no LeanSPS pass.
    row("KDH_SMEv", "KDH wFMEA Exam - wFMEA", "sme", "with pointer", kNone, 0, {"wFMEA 1..10 +p"}, kNoSet,
        "part 1 only");

    // Spellings outside the table: the equality and prefix tests take some,
    // the exact tests none.
    row("lower-case VLQnoBS", "", "generated", "none", kNoBS, 0, none, kNoSet, "both");
    // Lower-case vlqdmaic is matched by none of the attribute tests, so every answer is the
    // default, while vlqnobs above still gets its profile.
    row("lower-case VLQdmaic", "", "empty", "none", kNone, 0, none, kNoSet, "both");
    // The profile and notice follow a case-blind match, but the draw list stays empty because the
    // passes need the exact spelling.
    row("lower-case KDHDMAIC", "", "generated", "under wait cursor", kKdhDmaic, 65, none, kNoSet, "part 1 only");
    // Unlike vlqdmaic, this spelling still counts as part 1 only.
    row("lower-case LeanYB", "", "empty", "none", kNone, 0, none, kNoSet, "part 1 only");
    // The SME draws follow the lower-case spelling too.
    row("lower-case KDH_SMEv", "", "sme", "with pointer", kNone, 0, {"wFMEA 1..10 +p"}, kNoSet, "part 1 only");
    // Counted as part 2 only, yet it gets no part 2 set.
    row("lower-case VLQleanPart2", "", "empty", "none", kNone, 0, none, kNoSet, "part 2 only");
    // DMAIC is the value App.Exam_Type holds after a reset, not a table identifier, so nothing
    // matches it.
    row("initial DMAIC", "", "empty", "none", kNone, 0, none, kNoSet, "both");
    // One letter short of the SME prefix: no kind and both parts.
    row("prefix KDH_SM", "", "empty", "none", kNone, 0, none, kNoSet, "both");
    // Extending the SME prefix still makes it part 1 only, but no SME kind or draws follow.
    row("prefix KDH_SMEx", "", "empty", "none", kNone, 0, none, kNoSet, "part 1 only");
}

// Spelled rows first get their type back from the tag: "lower-case VLQnoBS" drops the 11-character
// prefix and becomes "vlqnobs"; "prefix KDH_SMEx" drops 7 and becomes "KDH_SMEx".
void TestExamTypes::attributes()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, kind);
    QFETCH(QString, notice);
    QFETCH(QList<int>, profile);
    QFETCH(int, multipleChoice);
    QFETCH(QStringList, draws);
    QFETCH(QList<int>, part2);
    QFETCH(QString, parts);

    // Row names of the spellings outside the table carry the spelling.
    if (type.startsWith(QLatin1String("lower-case ")))
        type = type.mid(11).toLower();
    else if (type == QLatin1String("initial DMAIC"))
        type = QStringLiteral("DMAIC");
    else if (type.startsWith(QLatin1String("prefix ")))
        type = type.mid(7);

    // Every spelling outside the table expects an empty title.
    QCOMPARE(ExamTypes::titleOf(type), title);

    const ExamTypes::Part1Profile p = ExamTypes::part1Profile(type);
    QCOMPARE(kindName(p.kind), kind);
    QCOMPARE(noticeName(p.notice), notice);
    // The counts are copied into a QList<int> so they compare element by element with the column.
    QCOMPARE(QList<int>(p.counts.begin(), p.counts.end()), profile);
    // generated() must equal the total of the profile's per-section counts.
    QCOMPARE(p.generated(), sum(profile));
    QCOMPARE(p.multipleChoice, multipleChoice);

    // The draws: the multiple-choice draw with the profile's count, or the
    // named-table draws of the SME types.
    QStringList got;
    // SME types describe each (count, table) pair of their own draw list; every other type asks
    // for the multiple-choice passes with the profile's own count, so a zero count or an inexact
    // spelling expects an empty list.
    if (p.kind == ExamTypes::Part1Profile::Kind::SME) {
        for (const auto& [count, table] : p.smeDraws)
            got << describe(ExamTypes::smePass(table, count));
    } else {
        for (const ExamTypes::DrawPass& pass : ExamTypes::multipleChoicePasses(type, p.multipleChoice))
            got << describe(pass);
    }
    QCOMPARE(got, draws);

    // The part 2 counts must match, and hasPart2 must be true exactly when the set differs from
    // kNoSet.
    const ExamTypes::Part2Set set = ExamTypes::part2Set(type);
    QCOMPARE(QList<int>(set.counts.begin(), set.counts.end()), part2);
    QCOMPARE(ExamTypes::hasPart2(type), part2 != kNoSet);

    // Part 1 only is asked first, so a type answering yes to both questions would read as part 1
    // only.
    const QString partsGot = ExamTypes::isPart1Only(type) ? QStringLiteral("part 1 only")
        : ExamTypes::isPart2Only(type)                    ? QStringLiteral("part 2 only")
                                                          : QStringLiteral("both");
    // Rows with a title are the 25 table identifiers; only those also check isOnePartExam, since
    // the spelled rows have empty titles.
    QCOMPARE(partsGot, parts);
    // The quit request's own list agrees for every identifier of the table.
    if (!title.isEmpty())
        QCOMPARE(ExamApp::isOnePartExam(type), parts == QLatin1String("part 1 only"));
}

// QStringList compares in order, so this pins both the 25 identifiers and their order in the
// table.
void TestExamTypes::tableHoldsTheTwentyFive()
{
    QStringList ids;
    for (const ExamTypes::ExamType& t : ExamTypes::all())
        ids << t.identifier;
    QCOMPARE(ids,
        (QStringList{"VLQnoBS", "VLQlean", "VLQleanGB", "VLQleanPart2", "VLQleanU", "TWclassPart2", "KDHDMAIC",
            "VLQdmaic", "VLQdmaicGB", "VLQdmaicPart2", "LeanYB", "dmaicYB", "DfSSbb", "KDHdfss", "KDHdfssGB", "DfSSgb",
            "DfSSpart2", "KDHleanGB", "KDH_SME3", "KDH_SME4", "KDH_SME5", "KDH_SME6", "KDH_SME7", "KDH_SME8",
            "KDH_SMEv"}));
}

// Only an exact table identifier is accepted and sets both the type and its title; a refused value
// leaves the post-reset state, type DMAIC and an empty title.
void TestExamTypes::settingTheExamType_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("examType");
    QTest::addColumn<QString>("title");
    QTest::newRow("a listed type") << "KDHdfssGB" << true << "KDHdfssGB"
                                   << "KDH Design for Six Sigma Green belt Exam";
    QTest::newRow("a shared title") << "VLQleanPart2" << true << "VLQleanPart2"
                                    << "VLQ Lean Six Sigma Exam";
    QTest::newRow("the last row") << "KDH_SMEv" << true << "KDH_SMEv"
                                  << "KDH wFMEA Exam - wFMEA";
    QTest::newRow("other letter case") << "vlqdmaic" << false << "DMAIC"
                                       << "";
    // DMAIC is refused even though it equals the value already held, because it is not in the
    // table.
    QTest::newRow("the initial value") << "DMAIC" << false << "DMAIC"
                                       << "";
    // A leading space is refused: the given value is not trimmed.
    QTest::newRow("blank around") << " VLQlean" << false << "DMAIC"
                                  << "";
    QTest::newRow("empty") << "" << false << "DMAIC"
                           << "";
}

// App is shared state, so it is reset before the call to start from the default and after it so
// the set type does not leak into later tests.
void TestExamTypes::settingTheExamType()
{
    QFETCH(QString, given);
    QFETCH(bool, accepted);
    QFETCH(QString, examType);
    QFETCH(QString, title);
    App.reset();
    QCOMPARE(ExamTypes::setExamType(given), accepted);
    QCOMPARE(App.Exam_Type, examType);
    QCOMPARE(App.examTypeTitle, title);
    App.reset();
}

void TestExamTypes::lastLetterCaseDecidesLeanGBRows()
{
    // The GB choice inside the lean group is an equality test, but only the
    // exact spellings reach the group.
    QCOMPARE(ExamTypes::multipleChoicePasses(QStringLiteral("VLQleanGB"), 10).first().gbOnly, true);
    QCOMPARE(ExamTypes::multipleChoicePasses(QStringLiteral("VLQleanU"), 10).first().gbOnly, false);
    QVERIFY(ExamTypes::multipleChoicePasses(QStringLiteral("VLQLeanGB"), 10).isEmpty());
    // An odd count splits with the half rounded away from zero.
    const auto odd = ExamTypes::multipleChoicePasses(QStringLiteral("VLQlean"), 7);
    // With seven, the first pass takes 4 (half of 7 is 3.5, rounded up) and the second the
    // remaining 3.
    QCOMPARE(odd[0].count, 4);
    QCOMPARE(odd[1].count, 3);
}

// The wrapper is the fixed prefix, the text unchanged, then the fixed suffix.
void TestExamTypes::rtfWrapper()
{
    const QString prefix = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}{\\f2\\froman\\fcharset2\\fprq2 Symbol;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}{\\*\\generator TX_RTF32 9.0.311.500;}"
        "\\deftab720\\pard\\plain\\f0\\fs24 ");
    const QString suffix = QStringLiteral(
        "\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474"
        "\\tx13608\\tx14742\\tx15876\\plain\\f1\\fs38\\par\\tab\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670"
        "\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474\\tx13608\\tx14742\\tx15876\\par }");
    QCOMPARE(ExamBuilder::rtfPrefix(), prefix);
    QCOMPARE(ExamBuilder::rtfSuffix(), suffix);
    // The sizes pin the literals themselves, so 281 + 254 gives the 535 of wrapping an empty text.
    QCOMPARE(prefix.size(), 281);
    QCOMPARE(suffix.size(), 254);
    QCOMPARE(ExamBuilder::wrapRtf(QString()).size(), 535);
    // Nothing in the text is escaped.
    const QString text = QStringLiteral("a {b} \\par c\\\\d");
    QCOMPARE(ExamBuilder::wrapRtf(text), prefix + text + suffix);
}

// Builds main with a non-GUI application object for the test.
QTEST_GUILESS_MAIN(TestExamTypes)
#include "tst_examtypes.moc"
