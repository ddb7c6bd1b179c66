#include "session/AnswerRecording.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
#include "platform/Database.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "scoring/Marking.h"
#include "scoring/ResultsFiles.h"
#include "session/QuestionKinds.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <vector>

namespace AnswerRecording {

namespace {

QString firstCharacter(const QString& s)
{
    if (s.isEmpty())
        return {};
    return s.left(s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1);
}

// Shortest text that reads back to the same number.
QString responseText(double x) { return QString::number(x, 'g', QLocale::FloatingPointShortest); }

// A row of the part's table whose answer the database refused, with the
// answer array's row that holds it and what identifies its question.
struct PendingRow {
    QString table;
    qint64 recno = 0;
    QStringList columns;
    QVariantList values;
    qint64 answerRow = 0;
    QString question;
};

// In the order they were first refused; told: the candidate heard about
// them; lastRefusal: the database's message of the last failure.
std::vector<PendingRow> pending;
bool told = false;
bool quiet = false;
QString lastRefusal;
// Rows of the other part found in the waiting file, kept in it as they are
// until that part is continued; read once a run, before the file is first
// written.
QJsonArray otherParts;
bool otherPartsRead = false;
// The waiting file holds rows of this part.
bool fileHoldsPending = false;

void forgetPending()
{
    pending.clear();
    told = false;
    quiet = false;
    lastRefusal.clear();
    otherParts = QJsonArray();
    otherPartsRead = false;
    fileHoldsPending = false;
}
const platform::ResetRegistration registration(&forgetPending);

// The question of the current row of App.RS_Q, so rows kept by one exam are
// never taken back into another built later on the same file.
QString questionPrint(const platform::RecordSet& rs)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* column : {"RecNo", "QuestionOrder", "QuestionType", "Correct_Answer", "Question"}) {
        hash.addData(rs.text(QLatin1String(column)).toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The waiting rows kept beside the database, so a program killed while the
// database refuses them loses none.
QString waitingFile()
{
    const platform::Database* db = App.db_Q.get();
    return db && !db->path().isEmpty() ? db->path() + QStringLiteral("-waiting") : QString();
}

QJsonArray texts(const auto& list)
{
    QJsonArray a;
    for (const auto& v : list)
        a.append(QJsonValue(QVariant(v).toString()));
    return a;
}

QJsonArray readWaitingFile()
{
    QFile file(waitingFile());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

void readOtherParts(const QString& table)
{
    if (otherPartsRead)
        return;
    otherPartsRead = true;
    for (const QJsonValue& v : readWaitingFile())
        if (v.toObject().value(QStringLiteral("table")).toString() != table)
            otherParts.append(v);
}

// Written (and synced) only while rows wait: before a wait for another
// program's lock, and after a refusal; gone once nothing of any part waits.
// False when the rows could not be kept in it.
bool keepWaitingFile()
{
    const QString name = waitingFile();
    if (name.isEmpty())
        return false;
    readOtherParts(tableFor(App.exam_Part));
    fileHoldsPending = !pending.empty();
    if (pending.empty() && otherParts.isEmpty()) {
        QFile::remove(name);
        return true;
    }
    QJsonArray rows = otherParts;
    for (const PendingRow& p : pending) {
        rows.append(QJsonObject{{QStringLiteral("table"), p.table}, {QStringLiteral("recno"), QString::number(p.recno)},
            {QStringLiteral("columns"), texts(p.columns)}, {QStringLiteral("values"), texts(p.values)},
            {QStringLiteral("row"), QString::number(p.answerRow)}, {QStringLiteral("question"), p.question}});
    }
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    return file.commit();
}

void keep(PendingRow row)
{
    // A later answer to the same question replaces the one waiting.
    for (PendingRow& p : pending) {
        if (p.table == row.table && p.recno == row.recno) {
            p = std::move(row);
            return;
        }
    }
    pending.push_back(std::move(row));
}

// Every waiting row and the part's time used in one transaction, so an
// answer costs one synced commit; false with the database's message.
bool writeAll(platform::Database& db, QString* error)
{
    platform::Transaction tx(db);
    bool ok = tx.active();
    for (std::size_t k = 0; ok && k < pending.size(); ++k) {
        const PendingRow& row = pending[k];
        QStringList assignments;
        for (const QString& c : row.columns)
            assignments << QStringLiteral("[%1]=?").arg(c);
        ok = db.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE recno=?").arg(row.table, assignments.join(QStringLiteral(", "))),
            row.values + QVariantList{row.recno});
    }
    // A kill loses no more of the time used than since this answer.
    if (ok && ExamProgress::keepTimeIn(db) && tx.commit()) {
        // After the commit, from what it holds: never ahead of the file.
        ExamRecord::keep(db, App.cnnStr);
        pending.clear();
        told = false;
        lastRefusal.clear();
        if (fileHoldsPending)
            keepWaitingFile();
        return true;
    }
    *error = db.lastError();
    lastRefusal = *error;
    // The next recording starts clean: nothing is left open.
    tx.rollback();
    return false;
}

// The waiting rows stored, tried first without waiting: only when another
// program holds the database are they kept in the waiting file, before the
// wait, so a kill while they wait loses none. *kept tells whether the
// waiting file holds them after a refusal.
bool store(QString* error, bool* kept = nullptr)
{
    if (pending.empty())
        return true;
    platform::Database* db = App.db_Q.get();
    if (!db || !db->isOpen()) {
        *error = QStringLiteral("database is not open");
        lastRefusal = *error;
        const bool inFile = keepWaitingFile();
        if (kept)
            *kept = inFile;
        return false;
    }
    {
        const platform::NoWait now(*db);
        if (writeAll(*db, error))
            return true;
    }
    const bool inFile = keepWaitingFile();
    if (kept)
        *kept = inFile;
    return db->busy() && db->busyTimeout() > 0 && writeAll(*db, error);
}

} // namespace

Rule ruleFor(const QString& questionType, bool answerGroupShown, bool checkBoxGroupShown)
{
    const auto is
        = [&](const char* type) { return questionType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0; };
    // Tried in this order: a type named higher up wins over the group on
    // screen, so a "BS" row shown with check boxes still takes its letter,
    // and "DOE1" its settings; "DOE2" shows neither group.
    if (is("Lean") || is("LDPMO"))
        return Rule::FourBoxes;
    if (QuestionKinds::isMultipleChoice(questionType))
        return Rule::FirstLetter;
    if (is("Robust"))
        return Rule::TwoBoxes;
    if (is("DOE1"))
        return Rule::Screening;
    if (answerGroupShown)
        return Rule::AnswerBox;
    if (checkBoxGroupShown)
        return Rule::CheckBoxes;
    if (is("DOE2"))
        return Rule::Response;
    return Rule::Nothing;
}

QString multiSelect(const std::array<bool, 7>& ticked)
{
    QString s = QStringLiteral("@");
    for (int k = 0; k < 7; ++k)
        if (ticked[std::size_t(k)])
            s += QChar(u'A' + k);
    return s;
}

QString tableFor(qint64 examPart) { return examPart == 2 ? QStringLiteral("Part2") : QStringLiteral("Part1"); }

bool record(Rule rule, const Entries& e, qint64 answerRow, qint64 recno)
{
    if (answerRow < 1 || answerRow >= qint64(App.AnswerArray.size()))
        return false;
    std::array<QString, 8>& cells = App.AnswerArray[std::size_t(answerRow)];

    // Cells set, then the columns that receive them.
    QStringList columns;
    QVariantList values;
    auto column = [&](const char* name, const QString& value) {
        columns << QLatin1String(name);
        values << value;
    };
    switch (rule) {
    case Rule::FourBoxes:
        for (int k = 0; k < 4; ++k)
            cells[std::size_t(k)] = e.boxes[std::size_t(k)];
        column("Answ1", cells[0]);
        column("Answ2", cells[1]);
        column("Answ3", cells[2]);
        column("Answ4", cells[3]);
        break;
    case Rule::FirstLetter:
        cells[0] = firstCharacter(e.boxes[0]);
        column("Answer", cells[0]);
        break;
    case Rule::TwoBoxes:
        cells[0] = e.boxes[0];
        cells[1] = e.boxes[1];
        column("Answ1", cells[0]);
        column("Answ2", cells[1]);
        break;
    case Rule::Screening: {
        static const char* const names[] = {"Answ1", "Answ2", "Answ3", "Answ4", "Answ5", "Answ6", "Answ7"};
        for (int k = 0; k < 7; ++k) {
            cells[std::size_t(k)] = e.settings[std::size_t(k)];
            column(names[k], cells[std::size_t(k)]);
        }
        cells[7] = multiSelect(e.ticked);
        column("Answer", cells[7]);
        break;
    }
    case Rule::AnswerBox:
        cells[0] = e.boxes[0];
        column("Answer", cells[0]);
        break;
    case Rule::CheckBoxes:
        cells[0] = multiSelect(e.ticked);
        column("Answer", cells[0]);
        break;
    case Rule::Response: {
        // The settings too, as the screening question stores them: marking
        // reads them, also after the part is read back in a later run.
        static const char* const names[] = {"Answ1", "Answ2", "Answ3", "Answ4", "Answ5", "Answ6", "Answ7"};
        for (int k = 0; k < 7; ++k) {
            cells[std::size_t(k)] = e.settings[std::size_t(k)];
            column(names[k], cells[std::size_t(k)]);
        }
        cells[7] = responseText(e.response);
        column("Answer", cells[7]);
        break;
    }
    case Rule::Nothing:
        break;
    }

    if (!columns.isEmpty()) {
        const platform::RecordSet& rs = App.RS_Q;
        const bool onRow = !rs.eof() && !rs.bof() && rs.integer(QStringLiteral("RecNo")) == recno;
        keep({tableFor(App.exam_Part), recno, columns, values, answerRow, onRow ? questionPrint(rs) : QString()});
    }
    // What the backup file's failure means is said once the database was tried.
    bool tellBackup = false;
    const bool backedUp = ResultsFiles::saveAnswers(App.examPart, &tellBackup);
    QString error;
    bool kept = false;
    if (store(&error, &kept)) {
        if (tellBackup)
            platform::MsgBox(ResultsFiles::kBackupNotWrittenText);
        return true;
    }
    QStringList said;
    // Once, however long the database stays unwritable; it says only where
    // the answer is kept meanwhile.
    if (!told && !quiet) {
        told = true;
        said << platform::dbErrorText(error,
            kept           ? kNotSavedYetText
                : backedUp ? kKeptInWindowAndBackupText
                           : kKeptInWindowOnlyText);
    }
    if (tellBackup && kept)
        said << ResultsFiles::kBackupNotWrittenEitherText;
    if (!said.isEmpty())
        platform::MsgBox(said.join(QStringLiteral("\n\n")));
    return false;
}

bool writePending(QString* error)
{
    QString refusal;
    if (store(&refusal))
        return true;
    if (error)
        *error = refusal;
    return false;
}

bool allStored(QString* error)
{
    if (pending.empty())
        return true;
    *error = lastRefusal;
    return false;
}

Quiet::Quiet()
    : before_(quiet)
{
    quiet = true;
}

Quiet::~Quiet() { quiet = before_; }

void restoreWaiting(int part)
{
    const QString table = tableFor(part);
    const QJsonArray rows = readWaitingFile();
    otherParts = QJsonArray();
    otherPartsRead = true;
    platform::RecordSet& rs = App.RS_Q;
    bool seen = false;
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        PendingRow row;
        row.table = o.value(QStringLiteral("table")).toString();
        if (row.table != table) {
            // Another part's answers wait for that part to be continued.
            otherParts.append(v);
            continue;
        }
        seen = true;
        row.recno = o.value(QStringLiteral("recno")).toString().toLongLong();
        row.answerRow = o.value(QStringLiteral("row")).toString().toLongLong();
        row.question = o.value(QStringLiteral("question")).toString();
        const QJsonArray columns = o.value(QStringLiteral("columns")).toArray();
        const QJsonArray values = o.value(QStringLiteral("values")).toArray();
        if (row.question.isEmpty() || columns.size() != values.size() || row.answerRow < 1
            || row.answerRow >= qint64(App.AnswerArray.size()))
            continue;
        // The answer array's row of the question: its place in the order shown.
        rs.moveFirst();
        for (qint64 k = 1; k < row.answerRow && !rs.eof(); ++k)
            rs.moveNext();
        if (rs.eof() || rs.integer(QStringLiteral("RecNo")) != row.recno || questionPrint(rs) != row.question)
            continue;
        // Only the columns the recording writes for the question, which
        // also keeps any other name out of the statement; the cells shown
        // are made from the values that will be stored, never taken from
        // the file on their own.
        QStringList texts;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            row.columns << columns[c].toString();
            texts << values[c].toString();
        }
        if (row.columns != Marking::answerColumns(rs.text(QStringLiteral("QuestionType"))))
            continue;
        for (const QString& t : texts)
            row.values << t;
        App.AnswerArray[std::size_t(row.answerRow)] = Marking::cellsFromColumns(texts);
        keep(std::move(row));
    }
    rs.moveFirst();
    fileHoldsPending = seen;
    // Stored at once when the database takes them; else at the next try.
    // Rows not taken back leave the file either way.
    writePending();
    if (pending.empty() && fileHoldsPending)
        keepWaitingFile();
}

void forgetWaiting()
{
    pending.clear();
    otherParts = QJsonArray();
    otherPartsRead = true;
    fileHoldsPending = false;
    const QString name = waitingFile();
    if (!name.isEmpty())
        QFile::remove(name);
}

} // namespace AnswerRecording
