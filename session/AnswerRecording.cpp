#include "session/AnswerRecording.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "platform/Database.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "session/QuestionKinds.h"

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

// A row of the part's table whose answer the database refused.
struct PendingRow {
    QString table;
    qint64 recno = 0;
    QStringList columns;
    QVariantList values;
};

// In the order they were first refused; told: the candidate heard about them.
std::vector<PendingRow> pending;
bool told = false;

void forgetPending()
{
    pending.clear();
    told = false;
}
const platform::ResetRegistration registration(&forgetPending);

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

// Every waiting row in one transaction; false with the database's message.
bool writeAll(QString* error)
{
    platform::Database* db = App.db_Q.get();
    if (!db || !db->isOpen()) {
        *error = QStringLiteral("database is not open");
        return false;
    }
    platform::Transaction tx(*db);
    bool ok = tx.active();
    for (std::size_t k = 0; ok && k < pending.size(); ++k) {
        const PendingRow& row = pending[k];
        QStringList assignments;
        for (const QString& c : row.columns)
            assignments << QStringLiteral("[%1]=?").arg(c);
        ok = db->execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE recno=?").arg(row.table, assignments.join(QStringLiteral(", "))),
            row.values + QVariantList{row.recno});
    }
    if (ok && tx.commit()) {
        pending.clear();
        told = false;
        return true;
    }
    *error = db->lastError();
    // The next recording starts clean: nothing is left open.
    tx.rollback();
    return false;
}

} // namespace

Rule ruleFor(const QString& questionType, bool answerGroupShown, bool checkBoxGroupShown)
{
    const QuestionKinds::Kind& kind = QuestionKinds::kindOf(questionType);
    if (!kind.byGroupShown)
        return kind.rule;
    if (answerGroupShown)
        return Rule::AnswerBox;
    if (checkBoxGroupShown)
        return Rule::CheckBoxes;
    return kind.rule;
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
    ExamProgress::keepTime(); // a kill loses no more of the time used than since this answer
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

    if (!columns.isEmpty())
        keep({tableFor(App.exam_Part), recno, columns, values});
    App.fileSave(App.examPart);
    QString error;
    if (writeAll(&error))
        return true;
    // Once, however long the database stays unwritable.
    if (!told) {
        told = true;
        platform::MsgBox(QStringLiteral("DB Error: ") + error + QStringLiteral("\n\n") + kNotSavedYetText);
    }
    return false;
}

bool writePending()
{
    if (pending.empty())
        return true;
    QString error;
    return writeAll(&error);
}

} // namespace AnswerRecording
