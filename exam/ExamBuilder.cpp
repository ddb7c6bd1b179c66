/*
 * Builds an exam into the question database. newCodeEntered opens one transaction on App.db_Q,
 * empties the four working tables, records the exam type, runs Create_Part1 and Create_Part2, and
 * then commits or rolls back. Part 1 first draws multiple-choice rows from bank tables (draw,
 * readPass) and then runs the generator loops held by part1Loops, with each count taken from the
 * exam type's profile; Part 2 runs part2Loops the same way. Generators pass their results through
 * App fields (question, File1, File2, q_type, Subcat), which the builder resets before each call
 * and stores after it. Any step that goes wrong sets the file-level failed flag, and the loops and
 * the build check that flag, so the first failure stops the rest.
 */
#include "exam/ExamBuilder.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "platform/Database.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "questions/ANOVA.h"
#include "questions/ANOVA_Multifactor.h"
#include "questions/Continuous_dst.h"
#include "questions/DOE.h"
#include "questions/DPMO.h"
#include "questions/Discrete_dst.h"
#include "questions/GeneratorKit.h"
#include "questions/Inventory.h"
#include "questions/LeanMetrics.h"
#include "questions/Measurement_Assurance.h"
#include "questions/ProcessCapability.h"
#include "questions/ProjMgmt.h"
#include "questions/ProjectValue.h"
#include "questions/Regression.h"
#include "questions/Reliability.h"
#include "questions/Robustness.h"
#include "questions/SPC.h"
#include "questions/Simulation.h"
#include "questions/Statistical_Inference.h"
#include "questions/Tolerance.h"
#include "questions/VSM.h"
#include "questions/YellowBelt.h"
#include "schema/ExamSchema.h"

#include <cmath>
#include <optional>
#include <vector>

using platform::desktop;

namespace ExamBuilder {

// ---- the RTF wrapper ------------------------------------------------------------------

const QString& rtfPrefix()
{
    // Built once on the first call and shared by reference; wrapRtf puts it before every wrapped
    // question.
    static const QString p = QStringLiteral(
        R"({\rtf1\ansi\ansicpg1252\uc0\deff0{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;})"
        R"({\f1\fswiss\fcharset0\fprq2 Arial;}{\f2\froman\fcharset2\fprq2 Symbol;}})"
        R"({\colortbl;\red0\green0\blue0;\red255\green255\blue255;}{\*\generator TX_RTF32 9.0.311.500;})"
        R"(\deftab720\pard\plain\f0\fs24 )");
    return p;
}

const QString& rtfSuffix()
{
    static const QString s = QStringLiteral(
        R"(\par\pard\tx1134\tx2268\tx3402\tx4536\tx5670\tx6804\tx7938\tx9072\tx10206\tx11340\tx12474\tx13608)"
        R"(\tx14742\tx15876\plain\f1\fs38\par\tab\par\pard\tx1134\tx2268\tx3402\tx4536\tx5670\tx6804\tx7938)"
        R"(\tx9072\tx10206\tx11340\tx12474\tx13608\tx14742\tx15876\par })");
    return s;
}

// A question that already holds a whole template must not pass through here, so loop 28 and the
// last three Part 2 loops have wrap set to false.
QString wrapRtf(const QString& text) { return rtfPrefix() + text + rtfSuffix(); }

// ---- build state ----------------------------------------------------------------------

namespace {

// Shared by every function in this file: newCodeEntered and reset clear it, fail and dbError set
// it, and buildFailed reports it.
bool failed = false;

// Every step after the first failure is skipped: the build is rolled back
// whole, and a failing database would otherwise show one message per row.
void fail() { failed = true; }

// Shows the database's message once and then stops the build.
void dbError(const QString& message)
{
    platform::showDbError(message);
    fail();
}

Part1Loop single(Generator g)
{
    // Puts one generator in slot 0 and leaves choices at 1, so choose always returns 0.
    Part1Loop l;
    l.generators[0] = std::move(g);
    return l;
}

Part1Loop drawn(Generator a, Generator b, Generator c = {})
{
    Part1Loop l;
    l.generators = {std::move(a), std::move(b), std::move(c)};
    // An empty third generator converts to false and makes a two-way draw; for example, loop 8
    // gets choices 2.
    l.choices = l.generators[2] ? 3 : 2;
    return l;
}

std::array<Part1Loop, ExamTypes::kPart1Loops> generatorLoops()
{
    // Index k here is loop k+1 in the count tables of ExamTypes, so this order must match those
    // columns.
    std::array<Part1Loop, ExamTypes::kPart1Loops> L;
    // Loops 1 to 5 leave File1 to their generators.
    L[0] = single(Continuous_dst::Normal);
    L[0].qType = QStringLiteral("Normal");
    L[0].subcat = QStringLiteral("Normal");
    L[1] = single(Continuous_dst::Inv_Normal);
    L[1].qType = QStringLiteral("Normal");
    L[1].subcat = QStringLiteral("Inv");
    L[2] = single(Statistical_Inference::basicStat);
    L[2].qType = QStringLiteral("BasicStat");
    L[2].subcat = QStringLiteral("BasicStat");
    L[3] = single(ANOVA::anova_questions);
    L[3].qType = QStringLiteral("ANOVA");
    L[3].subcat = QStringLiteral("ANOVA");
    L[4] = single(ANOVA::anova_One_way);
    for (int k = 0; k < 5; ++k)
        L[std::size_t(k)].setFile1 = false;

    L[5] = drawn(Continuous_dst::Exponential, Continuous_dst::Inv_Exponential, Continuous_dst::Inv_Lognormal);
    L[6] = drawn(Continuous_dst::Inv_Normal, Continuous_dst::Inv_Weibull, Continuous_dst::Lognormal);
    L[7] = drawn(Continuous_dst::Normal, Continuous_dst::Weibull);
    L[8] = drawn(Discrete_dst::Binomial, Discrete_dst::Geometric);
    L[9] = drawn(Discrete_dst::Hypogeometric, Discrete_dst::Poisson);

    L[10] = single(DPMO::DPO);
    L[11] = single(DPMO::DPMOquestions);
    L[12] = single(DPMO::DPUquestion);
    L[13] = single(Statistical_Inference::StatInfQuestions);
    L[14] = single(Inventory::generate_Inventory_Question);
    L[15] = single(LeanMetrics::LeanMetricsQuestions);
    L[15].qType = QStringLiteral("LeanMetrics");
    L[16] = single(Measurement_Assurance::MSA_Bias);
    L[17] = single(Measurement_Assurance::MSA_RR);
    L[18] = single(Measurement_Assurance::MSA_Linearity);
    L[19] = single(ProcessCapability::generateProcessCapabilityQuestion);
    L[19].qType = QStringLiteral("ProcessCap");

    // The regression generators write both data lists themselves.
    L[20] = single(Regression::Multiple_Regression);
    L[21] = single(Regression::simple_regression_linear_basics);
    // Loop 22 is called again until its generator returns true, up to questions::kMaxRedraws times
    // in makePart1Question.
    L[21].untilTrue = true;
    L[22] = single(Regression::multiple_regression_co_linear);
    for (int k = 20; k < 23; ++k)
        L[std::size_t(k)].setFile1 = L[std::size_t(k)].setFile2 = false;

    L[23] = single(Reliability::Reliability_questions);
    L[24] = single(YellowBelt::Yellow_SIGlevel);
    L[25] = single(SPC::SPCquestions);
    L[26] = single(YellowBelt::YellowBasic);
    // A whole question template: stored as it comes.
    L[27] = single([] { return Simulation::SimulationQuestion(); });
    L[27].clearQuestion = false;
    L[27].wrap = false;
    return L;
}

std::array<Part2Loop, ExamTypes::kPart2Loops> part2GeneratorLoops()
{
    // Each entry pairs a generator with its wrap flag. The order matches the PV to Tol columns of
    // ExamTypes::part2Set.
    return {{
        {ProjectValue::PVquestions, true},
        {DPMO::DPMOquestions, true},
        {DOE::DOE1, true},
        {DOE::DOE2, true},
        {ProjMgmt::pmQuestions, true},
        {VSM::VSMquestion, true},
        {[] { return Simulation::SimulationQuestion(); }, false},
        {Robustness::RobustnessQuestion, false},
        {Tolerance::ToleranceQuestion, false},
    }};
}

void reset()
{
    // Clears the failure flag and puts the real generators back over any that were installed
    // through part1Loops and part2Loops.
    failed = false;
    part1Loops() = generatorLoops();
    part2Loops() = part2GeneratorLoops();
}

// Hands reset to platform::ResetRegistration, which the header ties to the test environment's
// module reset.
const platform::ResetRegistration registration(&reset);

} // namespace

std::array<Part1Loop, ExamTypes::kPart1Loops>& part1Loops()
{
    // A function-local static filled on the first call. The returned reference lets callers
    // replace loops, and reset assigns through it.
    static std::array<Part1Loop, ExamTypes::kPart1Loops> loops = generatorLoops();
    return loops;
}

std::array<Part2Loop, ExamTypes::kPart2Loops>& part2Loops()
{
    static std::array<Part2Loop, ExamTypes::kPart2Loops> loops = part2GeneratorLoops();
    return loops;
}

bool buildFailed() { return failed; }

// ---- multiple-choice draws ----------------------------------------------------------

namespace {

// One bank row as readPass copies it, so the shared recordset is finished with before any insert.
struct BankRow {
    QString question;
    QString correct;
    qint64 recno = 0;
};

// The bank's own spelling of a table name; empty for any other text. Only
// these names ever reach the SQL.
QString bankTable(const QString& name)
{
    // The comparison is exact and case-sensitive. An unknown or differently cased name yields
    // empty, which every caller treats as failure.
    for (const QString& t : ExamSchema::bankTables())
        if (t == name)
            return t;
    return {};
}

// Reads a pass's whole selection. A short selection would take positions past
// its end, so it fails here, before the draw inserts anything.
bool readPass(const ExamTypes::DrawPass& pass, std::vector<BankRow>* rows)
{
    const QString table = bankTable(pass.table);
    if (table.isEmpty()) {
        fail();
        return false;
    }
    QString sql = QStringLiteral("select * from ") + table;
    if (pass.gbOnly)
        sql += QStringLiteral(" where GBonly='y'");
    // App.RS_Q is the shared recordset; draw closes it after all passes.
    if (!App.db_Q->select(sql, &App.RS_Q)) {
        dbError(App.db_Q->lastError());
        return false;
    }
    // All three columns are checked before any row is copied, so a bank table with another layout
    // fails here.
    for (const char* column : {"question", "correct", "recno"}) {
        if (!App.RS_Q.hasField(QLatin1String(column))) {
            fail();
            return false;
        }
    }
    for (; !App.RS_Q.eof(); App.RS_Q.moveNext())
        rows->push_back({App.RS_Q.text(QStringLiteral("question")), App.RS_Q.text(QStringLiteral("correct")),
            App.RS_Q.integer(QStringLiteral("recno"))});
    // Positions first to first+count-1 index into the shuffled rows, so the selection must reach
    // pass.rowsNeeded().
    if (qint64(rows->size()) < pass.rowsNeeded()) {
        fail();
        return false;
    }
    return true;
}

// Turns a draw position into the stored recno and may change App.RecNo, which carries across
// passes and calls. Starting at RecNo 0 with positions 1, 2, 3: SetToPosition gives 1, 2, 3;
// NextRecNo gives 1, 2, 3 and keeps counting into the next pass; AddPosition gives 1, 3, 6;
// PositionOnly gives 1, 2, 3 and leaves RecNo alone.
qint64 rowNumber(ExamTypes::RowNumbering numbering, int position)
{
    using N = ExamTypes::RowNumbering;
    switch (numbering) {
    case N::SetToPosition:
        App.RecNo = position;
        return App.RecNo;
    case N::NextRecNo:
        App.RecNo += 1;
        return App.RecNo;
    case N::AddPosition:
        App.RecNo += position;
        return App.RecNo;
    case N::PositionOnly:
        break;
    }
    return position;
}

void draw(const QList<ExamTypes::DrawPass>& passes, const QString& questionType)
{
    // An empty pass list, as for an exam type with no multiple-choice draw, does nothing even
    // without a database.
    if (!passes.isEmpty() && !App.db_Q) {
        fail();
        return;
    }
    // Every pass is read in full before the first insert, so a bad bank table fails the build
    // before Part1 receives any row of this draw.
    std::vector<std::vector<BankRow>> buffers(std::size_t(passes.size()));
    for (qsizetype i = 0; i < passes.size(); ++i)
        if (!readPass(passes[i], &buffers[std::size_t(i)]))
            break;

    for (qsizetype i = 0; i < passes.size() && !failed; ++i) {
        const ExamTypes::DrawPass& pass = passes[i];
        const std::vector<BankRow>& rows = buffers[std::size_t(i)];
        std::vector<int> index(rows.size());
        for (std::size_t k = 0; k < index.size(); ++k)
            index[k] = int(k);
        // Each pass shuffles its own row indices. Distinct positions then pick distinct rows, so
        // no bank row repeats within a pass.
        platform::systemRandom().Shuffle(index);
        for (int p = pass.first; p < pass.first + pass.count; ++p) {
            const BankRow& row = rows[std::size_t(index[std::size_t(p)])];
            const qint64 recno = rowNumber(pass.numbering, p);
            // QuestionOrder is Rnd() scaled by 1000 and rounded, used as a random sort key.
            // Qnumber keeps the bank's own recno, while recno gets the numbering scheme's value.
            const platform::SqlRow values{
                {QStringLiteral("Question"), row.question},
                {QStringLiteral("Correct_answer"), row.correct},
                {QStringLiteral("QuestionType"), questionType},
                {QStringLiteral("recno"), QVariant(recno)},
                {QStringLiteral("QuestionOrder"), std::round(platform::Rnd() * 1000.0)},
                {QStringLiteral("Qnumber"), QVariant(row.recno)},
            };
            // The first refused insert ends this pass, and the outer loop then stops on failed.
            if (!App.db_Q->insert(QStringLiteral("Part1"), values)) {
                dbError(App.db_Q->lastError());
                break;
            }
        }
    }
    // Closes the shared recordset whether the draw succeeded or not.
    if (App.RS_Q.isOpen())
        App.RS_Q.close();
}

} // namespace

bool MultipleChoiceQuestions(qint32 count)
{
    // Only the exact identifier is checked. Any other count for this type shows a warning and
    // draws nothing.
    if (ExamTypes::exact(App.Exam_Type, QStringLiteral("LeanYB")) && count != ExamTypes::kLeanYBCount) {
        platform::MsgBox(kWrongCountText);
        return false;
    }
    // Rows are stored with question type "BS"; the outcome shows in failed, not in the return
    // value.
    draw(ExamTypes::multipleChoicePasses(App.Exam_Type, count), QStringLiteral("BS"));
    return false;
}

bool MultipleChoiceSME(qint32 count, const QString& table)
{
    // Checked here as well as in readPass, so the name stored as QuestionType is the bank's own
    // spelling.
    const QString name = bankTable(table);
    if (name.isEmpty()) {
        fail();
        return false;
    }
    draw({ExamTypes::smePass(name, count)}, name);
    return false;
}

// ---- Part 1 ---------------------------------------------------------------------------

namespace {

// Picks an index into loop.generators from InRange(1, 999) divided by 1000. For example, 500 gives
// r = 0.5: with three choices, 0.5 is not below 1/3 but is below 2/3, so the index is 1; with two
// choices, 0.5 is not below 0.5, so the index is also 1.
int choose(const Part1Loop& loop, platform::Random& rng)
{
    if (loop.choices < 2)
        return 0;
    const double r = double(rng.InRange(1, 999)) / 1000.0;
    if (loop.choices == 3)
        return r < 1.0 / 3.0 ? 0 : (r < 2.0 / 3.0 ? 1 : 2);
    return r < 0.5 ? 0 : 1;
}

void makePart1Question(const Part1Loop& loop, platform::Random& rng)
{
    // Unless the loop says otherwise, generators start from an empty question.
    if (loop.clearQuestion)
        App.question.clear();
    const Generator& generator = loop.generators[std::size_t(choose(loop, rng))];
    // File2 is reset before File1. Loops 1 to 5 leave File1 alone, and loops 21 to 23 leave both.
    if (loop.setFile2)
        App.File2 = QStringLiteral("none");
    if (loop.setFile1)
        App.File1 = QStringLiteral("none");

    if (loop.untilTrue) {
        // Each call draws new data; unusable data are all but impossible, but
        // a generator that never succeeds must not hang the build.
        bool ok = false;
        for (int calls = 0; !ok && calls < questions::kMaxRedraws; ++calls) {
            ok = generator();
            desktop().yield();
        }
        if (!ok) {
            fail();
            return;
        }
    } else {
        // Without untilTrue, the generator's answer is ignored.
        generator();
    }

    // Overrides are applied after the call, so they replace what the generator set.
    if (!loop.qType.isEmpty())
        App.q_type = loop.qType;
    if (!loop.subcat.isEmpty())
        App.Subcat = loop.subcat;
    if (loop.wrap)
        App.question = wrapRtf(App.question);
    // Under an exam type with the lean prefix, a drawn loop (6 to 10) is stored as Distributions.
    if (loop.choices > 1 && ExamTypes::prefix(App.Exam_Type, QStringLiteral("VLQlean")))
        App.q_type = QStringLiteral("Distributions");
    // A refused insert marks the failure, and the caller's loop then stops.
    if (!App.Insert_record_prt1())
        fail();
    desktop().yield();
}

} // namespace

bool Create_Part1()
{
    // One seeded generator serves every generator choice of this build.
    platform::Random rng;
    rng.RandomizeSeed();
    const ExamTypes::Part1Profile profile = ExamTypes::part1Profile(App.Exam_Type);

    // Depending on the profile, the disclaimer appears while the wait cursor is still on, or after
    // the cursor is turned off.
    switch (profile.notice) {
    case ExamTypes::Notice::None:
        break;
    case ExamTypes::Notice::UnderWaitCursor:
        programShell().showKDHdisclaimer();
        break;
    case ExamTypes::Notice::WithPointer:
        desktop().setWaitCursor(false);
        programShell().showKDHdisclaimer();
        break;
    }
    if (profile.kind != ExamTypes::Part1Profile::Kind::Empty)
        desktop().setWaitCursor(true);

    // SME types draw from bank tables only; after a failed draw, the remaining draws are skipped.
    if (profile.kind == ExamTypes::Part1Profile::Kind::SME) {
        for (const auto& [count, table] : profile.smeDraws)
            if (!failed)
                MultipleChoiceSME(count, table);
        // RecNo restarts at 0 after the SME draws, which accumulated into it with AddPosition.
        App.RecNo = 0;
        // The wait cursor stays: the build restores the pointer at its end.
        return true;
    }

    // The draw runs before the loops, so drawn rows enter Part1 first. A count of 0, or a type
    // with no passes, draws nothing.
    MultipleChoiceQuestions(profile.multipleChoice);
    const auto& loops = part1Loops();
    // Loop k runs profile.counts[k] times; for example, kLeanYB runs loop 11 four times and loop
    // 12 once.
    for (std::size_t k = 0; k < loops.size(); ++k)
        for (int i = 0; i < profile.counts[k] && !failed; ++i)
            makePart1Question(loops[k], rng);
    desktop().setWaitCursor(false);
    return false;
}

// ---- Part 2 ---------------------------------------------------------------------------

bool Create_Part2()
{
    // Each of the nine loops runs set.counts[k] times, and the runs stop at the first failure.
    const ExamTypes::Part2Set set = ExamTypes::part2Set(App.Exam_Type);
    const auto& loops = part2Loops();
    for (std::size_t k = 0; k < loops.size(); ++k) {
        for (int i = 0; i < set.counts[k] && !failed; ++i) {
            // Both data files are reset before every Part 2 call; App.question is left for the
            // generator to set.
            App.File2 = QStringLiteral("none");
            App.File1 = QStringLiteral("none");
            loops[k].generator();
            if (loops[k].wrap)
                App.question = wrapRtf(App.question);
            if (!App.Insert_Record_Prt2())
                fail();
        }
    }
    return false;
}

// ---- the build ------------------------------------------------------------------------

bool newCodeEntered()
{
    // Cleared so that every build starts without the previous build's failure.
    failed = false;
    StartWindowView& view = startWindowView();
    view.setBuildRunning(true);

    // The optional stays empty when there is no open database. The build then fails at once, and
    // the failure check below short-circuits before tx would be dereferenced.
    std::optional<platform::Transaction> tx;
    if (App.db_Q && App.db_Q->isOpen()) {
        platform::Database& db = *App.db_Q;
        tx.emplace(db);
        if (!tx->active())
            dbError(db.lastError());
        // The deletes run in this order and stop at the first refusal. The transaction undoes them
        // if anything later fails.
        for (const char* table : {"time1", "time2", "part1", "part2"})
            if (!failed && !db.execute(QStringLiteral("delete from ") + QLatin1String(table)))
                dbError(db.lastError());
        // The exam the database now holds, so a later code can be tied to it.
        if (!failed && !ExamProgress::recordBuilt(db, App.Exam_Type))
            dbError(db.lastError());
    } else {
        fail();
    }

    if (!failed) {
        view.showNotice(kNoticeTitle, kNoticeText);
        desktop().setWaitCursor(true);
        Create_Part1();
    }
    if (!failed)
        Create_Part2();

    // commit is reached only when nothing failed, which also means tx was created.
    if (failed || !tx->commit()) {
        // Rolled back before anything is shown: the earlier exam stays whole
        // and no part of this one opens.
        failed = true;
        if (tx)
            tx->rollback();
        desktop().setWaitCursor(false);
        view.setBuildRunning(false);
        platform::MsgBox(kFailureText + platform::settings().supportEmail);
        // After a failed build, the program asks to quit with code 0.
        desktop().requestQuit(0);
        return false;
    }

    // A Part 2-only type opens only the Part 2 group, any other type opens only Part 1, and
    // results stay closed.
    const bool part2Only = ExamTypes::isPart2Only(App.Exam_Type);
    view.setPart1GroupEnabled(!part2Only);
    view.setPart2GroupEnabled(part2Only);
    view.setResultsGroupEnabled(false);
    desktop().setWaitCursor(false);
    view.setBuildRunning(false);
    return false;
}

bool CreateQuestions(bool returningForPart2)
{
    // A returning run for a type without Part 2 changes nothing.
    if (!returningForPart2) {
        newCodeEntered();
        App.examPart = QStringLiteral("Part1");
    } else if (ExamTypes::hasPart2(App.Exam_Type)) {
        startWindowView().setPart2GroupEnabled(true);
        App.examPart = QStringLiteral("Part2");
    }
    return false;
}

} // namespace ExamBuilder
