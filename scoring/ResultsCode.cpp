#include "scoring/ResultsCode.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "exam/ExamTypes.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <algorithm>

namespace ResultsCode {

namespace {

bool is(const QString& text, const char* literal)
{
    return text.compare(QLatin1String(literal), Qt::CaseInsensitive) == 0;
}

const QString kPartOneSums = QStringLiteral(
    "SELECT QuestionType, Sum(correct) AS SumOfcorrect From Part1 GROUP BY QuestionType ORDER BY QuestionType;");
const QString kPartTwoSums = QStringLiteral(
    "SELECT QuestionType, Sum(correct) AS SumOfcorrect From Part2 GROUP BY QuestionType ORDER BY QuestionType;");

// The groups of one part in QuestionType order; none when the query fails,
// and then *failed is set (or, without it, the failure shown).
std::vector<Group> readGroups(platform::Database& db, const QString& sql, QString* failed = nullptr)
{
    std::vector<Group> groups;
    platform::RecordSet rs;
    if (!db.select(sql, &rs)) {
        if (failed)
            *failed = db.lastError();
        else
            platform::showDbError(db.lastError());
        return groups;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        groups.push_back({rs.text(QStringLiteral("QuestionType")), rs.integer(QStringLiteral("SumOfcorrect"))});
    return groups;
}

// A whole number from low to high, each with the same chance.
int draw(int low, int high)
{
    const int v = App.ktInt(platform::Rnd() * (high - low + 1)) + low;
    return std::clamp(v, low, high);
}

} // namespace

Sums sumsTable(const std::vector<Group>& part1, const std::vector<Group>& part2, const QString& examType)
{
    Sums sums{};
    std::array<QString, 16> types;
    for (std::size_t n = 0; n < 10 && n < part1.size(); ++n) {
        sums[n] = part1[n].sum;
        types[n] = part1[n].questionType;
    }
    if (is(examType, "LeanYB"))
        return sums;

    const bool dfss = is(examType, "DfSSbb") || is(examType, "DfSSpart2");
    qint64 doe1 = 0;
    std::size_t next = 10;
    for (const Group& g : part2) {
        // Only a DOE2 group right after the DOE1 group joins it.
        if (dfss && is(g.questionType, "DOE2") && next > 10 && is(types[next - 1], "DOE1")) {
            sums[next - 1] = g.sum + doe1;
            types[next - 1] = QStringLiteral("DOE");
            continue;
        }
        if (next >= sums.size())
            break;
        if (dfss && is(g.questionType, "DOE1"))
            doe1 = g.sum;
        sums[next] = g.sum;
        types[next] = g.questionType;
        ++next;
    }
    return sums;
}

QString build(const Sums& sums, const QString& codeST, const QDate& date, int key, int step)
{
    const int offset = key + kLetterBase;
    std::array<qint64, 36> v{}; // positions 1 to 35
    v[1] = qint64(offset) * kKeyMultiplier - kKeySubtrahend;
    v[2] = step + offset;
    for (int i = 0; i < 4; ++i) {
        const qint64 digit = i < codeST.size() ? qint64(platform::Val(QString(codeST.at(i)))) : 0;
        v[std::size_t(3 + i)] = digit + offset;
    }
    for (std::size_t p = 7; p <= 9; ++p)
        v[p] = offset;
    for (std::size_t e = 0; e < 15; ++e)
        v[10 + e] = std::clamp<qint64>(sums[e], 0, kLargestEntry) + offset;
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(date.year(), 4, 10, QLatin1Char('0'))
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.day(), 2, 10, QLatin1Char('0'));
    for (std::size_t i = 0; i < 8; ++i)
        v[25 + i] = (i < std::size_t(digits.size()) ? digits.at(int(i)).digitValue() : 0) + offset;
    for (std::size_t p = 33; p <= 35; ++p)
        v[p] = offset;

    for (int p = 3; p <= 35; p += std::max(step, 1))
        v[std::size_t(p)] = kReflection - v[std::size_t(p)];

    QString code;
    qint64 check = 0;
    for (std::size_t p = 1; p <= 35; ++p) {
        code += QChar(char16_t(v[p]));
        check += v[p];
    }
    return code + QString::number(check);
}

void generateFinalCode()
{
    const QDate today = platform::clock().localNow().date();
    if (App.db_Q)
        App.db_Q->close();
    const bool opened = ExamConnection::isOpen(ExamConnection::Connect_To_DB());

    std::vector<Group> part1, part2;
    if (!opened) {
        // Nothing to read: the code carries no marks.
        platform::MsgBox(QStringLiteral("An error occurred when creating your exam code. please send the file ")
            + App.DBname + QStringLiteral(" to ") + platform::settings().supportEmail);
    } else {
        part1 = readGroups(*App.db_Q, kPartOneSums);
        if (!is(App.Exam_Type, "LeanYB"))
            part2 = readGroups(*App.db_Q, kPartTwoSums);
    }
    const int key = draw(kKeyLow, kKeyHigh);
    const int step = draw(kStepLow, kStepHigh);
    App.finalCode = build(sumsTable(part1, part2, App.Exam_Type), App.CodeST, today, key, step);
    App.writeFinalCode(App.finalCode);
}

bool makeFinalCode(QString* error)
{
    const QDate today = platform::clock().localNow().date();
    // The connection that has just marked the part serves: opening the file
    // again could meet the same lock and say so a second time.
    if (!App.db_Q || !App.db_Q->isOpen()) {
        *error = QStringLiteral("database is not open");
        return false;
    }
    error->clear();
    // A code counts every part of the exam: none is made while one is not
    // marked, since it would count that part as nothing.
    for (int part : {1, 2}) {
        if (part == 1 ? ExamTypes::isPart2Only(App.Exam_Type) : ExamTypes::isPart1Only(App.Exam_Type))
            continue;
        ExamProgress::Standing standing = ExamProgress::Standing::Unrecorded;
        if (!ExamProgress::standing(*App.db_Q, part, &standing)) {
            *error = App.db_Q->lastError();
            return false;
        }
        if (standing == ExamProgress::Standing::Unfinished || standing == ExamProgress::Standing::NotSat) {
            platform::MsgBox(kUnmarkedPartText.arg(part).arg(platform::settings().supportEmail));
            return false;
        }
    }
    const std::vector<Group> part1 = readGroups(*App.db_Q, kPartOneSums, error);
    std::vector<Group> part2;
    if (error->isEmpty() && !is(App.Exam_Type, "LeanYB"))
        part2 = readGroups(*App.db_Q, kPartTwoSums, error);
    if (!error->isEmpty())
        return false;
    const int key = draw(kKeyLow, kKeyHigh);
    const int step = draw(kStepLow, kStepHigh);
    App.finalCode = build(sumsTable(part1, part2, App.Exam_Type), App.CodeST, today, key, step);
    // The code is shown all the same; without its file the candidate's
    // note is all that keeps it.
    App.finalCodeSaved = App.writeFinalCode(App.finalCode);
    return true;
}

} // namespace ResultsCode
