/*
 * Judges the answers a question generator stored against values a test recomputes, tallies the
 * results per kind of answer, and gives tests helpers to read a question's text and data list. An
 * ExactRun takes a base seed from VLQ_SEED or from std::random_device; each next() gives the next
 * question the seed base plus its index, reseeds the scripted random source and resets the current
 * question to stale fields before the generator runs. check, checkText, fail and skip all end in
 * record, whose tally verify prints and fails on. The reading helpers stop the whole run through
 * qFatal on text they cannot read, printing the current question through context().
 */
#include "ExactCheck.h"

#include "ScriptedCheck.h"
#include "platform/Text.h"
#include "questions/CurrentQuestion.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace harness {

namespace {

// share is the difference over the allowance, so 0.005 against 0.01 gives 0.5; with no allowance
// any difference gives infinity and an exact match 0.
Judgement judged(double diff, double allowance, bool right)
{
    return {right, allowance > 0 ? diff / allowance : (diff > 0 ? INFINITY : 0)};
}

} // namespace

// For |c| of 0.01 or more the answer is right when it is within 1 % or within 0.01, whichever is
// wider; for example c = 250, a = 252 gives diff 2, 2/250 = 0.008, right.
Judgement oneBox(double c, double a)
{
    const double diff = std::fabs(c - a);
    if (std::fabs(c) < 0.01)
        return judged(diff, 0.001, diff < 0.001);
    // The allowance is the wider of the two limits, so share is below 1 exactly when the answer is
    // right: 250 and 252 give allowance 2.5 and share 0.8.
    const double allowance = std::max(0.01, 0.01 * std::fabs(c));
    return judged(diff, allowance, diff / std::fabs(c) < 0.01 || diff < 0.01);
}

Judgement twoVariances(double c, double a)
{
    // The smaller of the distances to the answer and to its reciprocal counts, so c = 2 and a =
    // 0.5 give 0, right; an answer of 0 is compared only directly.
    const double diff = std::min(std::fabs(c - a), a != 0 ? std::fabs(c - 1.0 / a) : INFINITY);
    return judged(diff, 0.01, diff < 0.01);
}

Judge closeWithin(double n, double t)
{
    return [n, t](double c, double a) {
        // Only sizes are compared, so with n = 100 and t = 0.01, c = -5 and a = 5.03 give diff
        // 0.03, allowance 0.05, right, share 0.6.
        const double diff = std::fabs(std::fabs(c) - std::fabs(a));
        const double allowance = std::max(std::fabs(c) / n, t);
        return judged(diff, allowance, diff < std::fabs(c) / n || diff < t);
    };
}

ExactRun::ExactRun(const char* name, int questions)
    : name_(name)
    , questions_(questions)
{
    const QByteArray given = qgetenv("VLQ_SEED");
    if (!given.isEmpty()) {
        base_ = given.toULongLong();
        // A given seed makes one question unless VLQ_QUESTIONS says how many.
        questions_ = qEnvironmentVariableIsSet("VLQ_QUESTIONS") ? qEnvironmentVariableIntValue("VLQ_QUESTIONS") : 1;
    } else {
        std::random_device rd;
        // Two draws fill the 64-bit base, the first shifted into the high half and the second
        // xored into the low.
        base_ = (quint64(rd()) << 32) ^ rd();
        // The sanitizer build makes fewer questions (its runs are slow).
        bool ok = false;
        const double fraction = qEnvironmentVariable("VLQ_EXACT_FRACTION").toDouble(&ok);
        // Only a fraction strictly between 0 and 1 applies, at least one question remaining: 10000
        // questions at 0.1 give 1000.
        if (ok && fraction > 0 && fraction < 1)
            questions_ = std::max(1, int(questions_ * fraction));
    }
}

// Reads no environment, so the run is the same whatever VLQ_SEED or VLQ_EXACT_FRACTION says.
ExactRun::ExactRun(const char* name, int questions, quint64 seed)
    : name_(name)
    , questions_(questions)
    , base_(seed)
{
}

bool ExactRun::next()
{
    if (made_ >= questions_)
        return false;
    // Seeds run base, base + 1, and so on, so the question printed with seed s is made again by
    // VLQ_SEED=s alone.
    seed_ = base_ + quint64(made_++);
    random_.reseed(seed_);
    // What the question before left would pass for a text or an answer the
    // generator failed to write.
    setStaleFields();
    return true;
}

void ExactRun::record(const QString& kind, bool right, double share, const QString& detail)
{
    // A kind is created at its first record.
    Kind& k = kinds_[kind];
    ++k.count;
    // A non-finite share still counts as wrong but does not raise worstShare, so the printed "at
    // most" stays a number.
    if (std::isfinite(share))
        k.worstShare = std::max(k.worstShare, share);
    if (right)
        return;
    ++k.wrong;
    // Only the first failure's text is kept, with its seed and the current question; later ones
    // are only counted.
    if (failures_++ == 0)
        firstFailure_ = QStringLiteral("[%1, seed %2] %3 | %4").arg(kind).arg(seed_).arg(detail, context());
}

void ExactRun::check(const QString& kind, double stored, double exact, const Judge& judge)
{
    // Checked before the judge, whose arithmetic would otherwise turn a NaN into a "wrong" with a
    // meaningless share.
    if (!std::isfinite(stored) || !std::isfinite(exact)) {
        record(kind, false, INFINITY,
            QStringLiteral("not finite: stored %1, exact %2").arg(stored, 0, 'g', 12).arg(exact, 0, 'g', 12));
        return;
    }
    const Judgement j = judge(stored, exact);
    record(
        kind, j.right, j.share, QStringLiteral("stored %1, exact %2").arg(stored, 0, 'g', 12).arg(exact, 0, 'g', 12));
}

void ExactRun::check(const QString& kind, const QString& storedText, double exact, const Judge& judge)
{
    bool ok = false;
    // The stored text is parsed with the program's own number reading.
    const double stored = platform::CDbl(storedText, &ok);
    if (!ok) {
        record(kind, false, INFINITY, QStringLiteral("stored answer is not a number: ") + storedText);
        return;
    }
    check(kind, stored, exact, judge);
}

void ExactRun::checkText(const QString& kind, const QString& stored, const QString& expected)
{
    // An exact match uses none of the allowance, any other text all of it.
    record(kind, stored == expected, stored == expected ? 0 : 1,
        QStringLiteral("stored \"%1\", expected \"%2\"").arg(stored, expected));
}

void ExactRun::fail(const QString& why) { record(QStringLiteral("not recomputed"), false, INFINITY, why); }

// A skipped check is not added to count.
void ExactRun::skip(const QString& kind) { ++kinds_[kind].skipped; }

void ExactRun::verify()
{
    // The tally is printed on success as well, with the base seed needed to repeat the run.
    qInfo("%s: %d questions from seed %llu (VLQ_SEED=<seed> makes one again)", name_, made_,
        static_cast<unsigned long long>(base_));
    for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it)
        qInfo("  %-40s %7d checked, %d wrong, %d skipped, at most %.3g of the allowance used", qPrintable(it.key()),
            it->count, it->wrong, it->skipped, it->worstShare);
    QVERIFY2(failures_ == 0,
        qPrintable(QStringLiteral("%1 of %2 answers outside the marking tolerance; first: %3")
                       .arg(failures_)
                       .arg(made_)
                       .arg(firstFailure_)));
}

double number(const QString& text)
{
    bool ok = false;
    const double v = platform::CDbl(text, &ok);
    // Text that parses to an infinity or NaN is rejected like text that does not parse.
    if (!ok || !std::isfinite(v))
        qFatal("not a finite number: \"%s\" in %s", qPrintable(text), qPrintable(context()));
    return v;
}

QRegularExpressionMatch parse(const QRegularExpression& re)
{
    const QRegularExpressionMatch m = re.match(questions::current().question);
    if (!m.hasMatch())
        qFatal("question not understood: %s", qPrintable(context()));
    return m;
}

DataList::Table table(const QString& dataTable)
{
    const CurrentQuestion stale = staleFields();
    // The stale File1 and File2 values are refused before decoding, so a generator that never
    // wrote its data list is reported as such.
    if (dataTable == stale.File1 || dataTable == stale.File2)
        qFatal("data list left stale: \"%s\" in %s", qPrintable(dataTable), qPrintable(context()));
    const DataList::Table t = DataList::decode(dataTable);
    if (t.isEmpty())
        qFatal("not a data list: \"%s\" in %s", qPrintable(dataTable), qPrintable(context()));
    return t;
}

std::vector<double> column(const QString& dataTable, int index)
{
    const DataList::Table t = table(dataTable);
    if (index >= t.size())
        qFatal("no column %d in %s", index, qPrintable(dataTable));
    std::vector<double> values;
    for (const QString& v : t[index].values)
        values.push_back(number(v));
    return values;
}

QString context()
{
    const CurrentQuestion& q = questions::current();
    return q.question + QStringLiteral(" | File1 ") + q.File1 + QStringLiteral(" | File2 ") + q.File2
        + QStringLiteral(" | answer ") + q.answerSt;
}

double sum(const std::vector<double>& x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return s;
}

// An empty vector gives 0/0, NaN.
double mean(const std::vector<double>& x) { return sum(x) / double(x.size()); }

double sampleSd(const std::vector<double>& x)
{
    const double m = mean(x);
    double ss = 0;
    for (double v : x)
        ss += (v - m) * (v - m);
    // Divides by n − 1 and needs at least two values: {1, 2, 3} gives mean 2, ss 2, sd 1.
    return std::sqrt(ss / double(x.size() - 1));
}

void checkTagsAndStaleBoxes(ExactRun& run, const QString& qType, const QString& subcat)
{
    run.checkText(QStringLiteral("q_type"), questions::current().q_type, qType);
    run.checkText(QStringLiteral("Subcat"), questions::current().Subcat, subcat);
    const CurrentQuestion stale = staleFields();
    // The generator must leave these two answer boxes exactly as setStaleFields wrote them.
    run.checkText(QStringLiteral("AnswCorr1 untouched"), questions::current().AnswCorr1, stale.AnswCorr1);
    run.checkText(QStringLiteral("AnswCorr4 untouched"), questions::current().AnswCorr4, stale.AnswCorr4);
}

QString plainText(const QString& rtf)
{
    static const QRegularExpression paragraphEnd(QStringLiteral("\\\\par(?![a-z])"));
    static const QRegularExpression control(QStringLiteral("\\\\[a-zA-Z]+-?[0-9]* ?"));
    QString t = rtf;
    // The picture's data is cut up to its closing brace, which the brace removal below takes away.
    const qsizetype picture = t.indexOf(QLatin1String("\\pict"));
    if (picture >= 0)
        t.remove(picture, t.indexOf(QLatin1Char('}'), picture) - picture);
    // Line breaks in RTF source are not text; the only line breaks kept are the ones \par becomes
    // next.
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Must run before the control words go, which would otherwise take \par too; the lookahead
    // keeps words such as \pard from matching. "{\rtf1 \b Mean\b0  is 5\par}" ends as "Mean is 5"
    // and a line break.
    t.replace(paragraphEnd, QStringLiteral("\n"));
    t.remove(control);
    t.remove(QLatin1Char('{'));
    t.remove(QLatin1Char('}'));
    return t;
}

double numberAfter(const QString& text, const QString& before)
{
    const qsizetype at = text.indexOf(before);
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?(?:e[-+][0-9]+)?"));
    // The match is anchored right after `before`, so the number must start there; a missing
    // `before` leaves an empty match and stops the run. With "mean is " in "mean is 4.25." the
    // result is 4.25, the full stop left out because a point needs digits after it.
    const QRegularExpressionMatch m = at < 0 ? QRegularExpressionMatch()
                                             : number.match(text, at + before.size(), QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        qFatal("no number after \"%s\" in %s", qPrintable(before), qPrintable(text));
    // Qualified because the local regular expression named number hides the function.
    return harness::number(m.captured());
}

} // namespace harness
