#include "session/ExamCode.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "exam/ExamBuilder.h"
#include "exam/ExamTypes.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

#include <QStringList>

#include <array>
#include <optional>

namespace ExamCode {

namespace {

std::optional<Code> entering; // the code whose exam type Exam_Type sets
bool hasExam = false;

const platform::ResetRegistration registration(&reset);

// The keys in the order a missing one is reported.
const std::array<QLatin1String, 6> kKeys{QLatin1String("type"), QLatin1String("part"), QLatin1String("st"),
    QLatin1String("e1"), QLatin1String("m"), QLatin1String("web")};

bool invalid(QString* message, const QString& what)
{
    *message = kInvalidText + what + QLatin1Char('.');
    return false;
}

// Letters, digits and . - _ @ only: the values end up in file contents and
// in the results address.
bool plainValue(const QString& value)
{
    if (value.isEmpty() || value.size() > kMaxValueLength)
        return false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        const bool letterOrDigit = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!letterOrDigit && u != u'.' && u != u'-' && u != u'_' && u != u'@')
            return false;
    }
    return true;
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

bool parse(const QString& text, Code* code, QString* message)
{
    if (text.trimmed().isEmpty()) {
        *message = kEmptyText;
        return false;
    }
    std::array<std::optional<QString>, kKeys.size()> values;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (piece.trimmed().isEmpty())
            continue; // a trailing ';' or an empty piece between two
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            return invalid(message, quoted(piece.trimmed()) + QStringLiteral(" is not of the form key=value"));
        const QString key = piece.left(eq).trimmed();
        const QString value = piece.mid(eq + 1).trimmed();
        std::size_t k = 0;
        while (k < kKeys.size() && key.compare(kKeys[k], Qt::CaseInsensitive) != 0)
            ++k;
        if (k == kKeys.size())
            return invalid(message, QStringLiteral("it holds the unknown key ") + quoted(key));
        if (values[k])
            return invalid(message, QStringLiteral("the key ") + quoted(kKeys[k]) + QStringLiteral(" is given twice"));
        if (!plainValue(value))
            return invalid(message,
                QStringLiteral("the value of ") + quoted(kKeys[k])
                    + QStringLiteral(" must be 1 to %1 letters, digits or the characters . - _ @")
                          .arg(kMaxValueLength));
        values[k] = value;
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k)
        if (!values[k])
            return invalid(message, QStringLiteral("the key ") + quoted(kKeys[k]) + QStringLiteral(" is missing"));

    Code read;
    read.type = *values[0];
    if (ExamTypes::titleOf(read.type).isEmpty())
        return invalid(message, quoted(read.type) + QStringLiteral(" is not an exam type"));
    if (*values[1] == QLatin1String("1"))
        read.part = 1;
    else if (*values[1] == QLatin1String("2"))
        read.part = 2;
    else
        return invalid(message, QStringLiteral("the value of \"part\" must be 1 or 2"));
    read.st = *values[2];
    read.e1 = *values[3];
    read.m = *values[4];
    read.web = values[5]->toLower();
    if (read.web != QLatin1String("yes") && read.web != QLatin1String("no"))
        return invalid(message, QStringLiteral("the value of \"web\" must be yes or no"));
    *code = read;
    return true;
}

bool Exam_Type() { return entering && ExamTypes::setExamType(entering->type); }

bool settled() { return hasExam; }

void reset()
{
    entering.reset();
    hasExam = false;
}

namespace {

bool hasBothParts(const QString& examType)
{
    return !examType.isEmpty() && !ExamTypes::isPart1Only(examType) && !ExamTypes::isPart2Only(examType);
}

} // namespace

NewExamStake newExamStake(
    const ExamProgress::Progress& progress, const std::array<ExamProgress::Standing, 2>& standings)
{
    using enum ExamProgress::Standing;
    const auto is = [&](int part, ExamProgress::Standing s) { return standings[std::size_t(part - 1)] == s; };
    if (const int part = is(1, Unfinished) ? 1 : is(2, Unfinished) ? 2 : 0) {
        // Answers stored where the progress rows do not say the part was
        // begun (an earlier program did not record its start): they are
        // never deleted unasked, and cannot be continued.
        if (!progress.continuable(part))
            return {Stake::Unrecorded, part};
        return {progress.part(part).clockAltered ? Stake::ClockAltered : Stake::Unfinished, part};
    }
    // A marked part is sat once: a new exam over it would give it again.
    const QString& built = progress.examType;
    if (built.isEmpty())
        return {};
    const bool finished = ExamTypes::isPart1Only(built) ? is(1, Marked)
        : ExamTypes::isPart2Only(built)                 ? is(2, Marked)
                                                        : is(1, Marked) && is(2, Marked);
    if (finished)
        return {Stake::ExamFinished, ExamTypes::isPart2Only(built) ? 2 : 1};
    if (hasBothParts(built) && is(1, Marked))
        return {Stake::Part1Finished, 1};
    return {};
}

namespace {

enum class Choice { Continue, NewExam, Cancel };

// Only a part begun and not marked of this code's exam type can be continued.
bool canContinue(const NewExamStake& at, const QString& otherType)
{
    return at.stake == Stake::Unfinished && otherType.isEmpty();
}

platform::DialogQuestion questionBeforeDeleting(const NewExamStake& at, const QString& otherType)
{
    platform::DialogQuestion q;
    q.message = kOtherUnfinishedQuestion;
    q.actionCaption = kCancelCaption;
    q.alternateCaption = kNewExamCaption;
    switch (at.stake) {
    case Stake::Nothing:
        break;
    case Stake::ClockAltered:
        q.message = kClockAlteredQuestion;
        q.explanation = kClockAlteredExplanation.arg(at.part);
        break;
    case Stake::Part1Finished:
        q.explanation = otherType.isEmpty() ? kPart1FinishedExplanation : kOtherPart1FinishedExplanation.arg(otherType);
        break;
    case Stake::ExamFinished:
        q.message = kFinishedQuestion;
        q.explanation = otherType.isEmpty() ? kFinishedExplanation : kOtherFinishedExplanation.arg(otherType);
        break;
    case Stake::Unfinished:
    case Stake::Unrecorded:
        if (!otherType.isEmpty()) {
            q.explanation = kOtherUnfinishedExplanation.arg(at.part).arg(otherType);
        } else if (!canContinue(at, otherType)) {
            q.explanation = kUnrecordedUnfinishedExplanation.arg(at.part);
        } else {
            q.message = kUnfinishedQuestion;
            q.explanation = kUnfinishedExplanation.arg(at.part);
            q.actionCaption = kContinueCaption;
            q.cancelCaption = kCancelCaption;
        }
        break;
    }
    return q;
}

// Asked before a new exam is built over work that would be lost. Only a
// click on "New Exam", never the default button, deletes it.
Choice askBeforeDeleting(const NewExamStake& at, const QString& otherType)
{
    switch (platform::dialogs().ask(questionBeforeDeleting(at, otherType))) {
    case platform::DialogAnswer::Action:
        return canContinue(at, otherType) ? Choice::Continue : Choice::Cancel;
    case platform::DialogAnswer::Alternate:
        return Choice::NewExam;
    case platform::DialogAnswer::Cancel:
        break;
    }
    return Choice::Cancel;
}

bool dbError()
{
    platform::showDbError(App.db_Q->lastError());
    return false;
}

// A return for Part 2 (or the continue of Part 2) is refused, with one
// message, for an exam of another type, an exam ended for a set-back clock,
// a Part 1 not yet marked, a Part 2 already marked, or no Part 2 rows.
bool mayReturnForPart2(const Code& code, const ExamProgress::Progress& progress, const QString& otherType)
{
    const QString support = platform::settings().supportEmail;
    if (!otherType.isEmpty()) {
        platform::MsgBox(kOtherExamText.arg(code.type, otherType, support));
        return false;
    }
    if (const int ended = progress.clockAlteredPart()) {
        platform::MsgBox(kClockAlteredText.arg(ended).arg(support));
        return false;
    }
    // No results code could count a Part 1 left unmarked: Part 1 comes
    // first. A file that records no progress of Part 1 and holds none of
    // its answers without marks (an earlier program's) may return.
    if (!ExamTypes::isPart2Only(code.type)) {
        ExamProgress::Standing part1 = ExamProgress::Standing::Unrecorded;
        if (!ExamProgress::standing(*App.db_Q, 1, &part1))
            return dbError();
        if (part1 == ExamProgress::Standing::Unfinished || part1 == ExamProgress::Standing::NotSat) {
            platform::MsgBox(part1 == ExamProgress::Standing::Unfinished ? kPart1UnfinishedText : kPart1NotSatText);
            return false;
        }
    }
    if (progress.part(2).marked) {
        platform::MsgBox(kPart2MarkedText.arg(support));
        return false;
    }
    platform::RecordSet rows;
    if (!App.db_Q->select(QStringLiteral("select count(*) from Part2"), &rows))
        return dbError();
    if (rows.integer(rows.columnName(0)) <= 0) {
        platform::MsgBox(kNoPart2RowsText + support + QLatin1Char('.'));
        return false;
    }
    return true;
}

// A code for a new exam over work a new exam would delete asks first. False
// when the candidate keeps it (or the rows cannot be read); *continuing is
// then the part to continue instead of a new exam, 0 for a new exam.
bool mayBuildNewExam(const ExamProgress::Progress& progress, const QString& otherType, int* continuing)
{
    *continuing = 0;
    std::array<ExamProgress::Standing, 2> standings{};
    for (int part : {1, 2})
        if (!ExamProgress::standing(*App.db_Q, part, &standings[std::size_t(part - 1)]))
            return dbError();
    const NewExamStake at = newExamStake(progress, standings);
    if (at.stake == Stake::Nothing)
        return true;
    switch (askBeforeDeleting(at, otherType)) {
    case Choice::Continue:
        *continuing = at.part;
        return true;
    case Choice::NewExam:
        return true;
    case Choice::Cancel:
        break;
    }
    return false;
}

// The code's values stored, and the part to continue opened or the exam
// built (or Part 2 reopened).
bool settle(const Code& code, int continuing)
{
    entering = code;
    App.CodeST = code.st;
    App.code1 = code.e1;
    App.UserID = code.m;
    App.noWebResult = code.web;
    if (!Exam_Type())
        return false;
    if (continuing != 0) {
        // "Begin Exam" of the part continues it.
        StartWindowView& view = startWindowView();
        view.setPart1GroupEnabled(continuing == 1);
        view.setPart2GroupEnabled(continuing == 2);
        App.examPart = continuing == 1 ? QStringLiteral("Part1") : QStringLiteral("Part2");
    } else {
        // A new exam leaves the record as it is: the system check knows the
        // exam built over the sitting recorded by what the file holds, and a
        // build that fails changes nothing.
        ExamBuilder::CreateQuestions(code.part == 2);
        // A failed build is rolled back and has asked to quit; a candidate who
        // stays may enter the code again.
        if (code.part == 1 && ExamBuilder::buildFailed())
            return false;
    }
    hasExam = true;
    startWindowView().setExamCodeGroupEnabled(false);
    return true;
}

} // namespace

bool enter(const QString& text)
{
    Code code;
    QString message;
    if (!parse(text, &code, &message)) {
        platform::MsgBox(message);
        return false;
    }
    if (code.part == 2 && !ExamTypes::hasPart2(code.type)) {
        platform::MsgBox(kNoPart2TypeText + code.type + QStringLiteral(" has no Part 2 to return to."));
        return false;
    }
    // The system check leaves the database closed. A file left closed is
    // in use, missing or damaged (the connection has said so) or readable
    // only from a snapshot (nothing said).
    if (!ExamConnection::isOpen(ExamConnection::Connect_To_DB()))
        return false;
    ExamProgress::Progress progress;
    if (!ExamProgress::read(*App.db_Q, &progress))
        return dbError();
    // The type of the exam on the database, when this code is for another.
    const QString otherType
        = progress.examType.isEmpty() || progress.examType == code.type ? QString() : progress.examType;
    int continuing = 0;
    if (code.part == 2 ? !mayReturnForPart2(code, progress, otherType)
                       : !mayBuildNewExam(progress, otherType, &continuing))
        return false;
    return settle(code, continuing);
}

} // namespace ExamCode
