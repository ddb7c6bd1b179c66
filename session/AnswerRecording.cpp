#include "session/AnswerRecording.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Platform.h"
#include "session/QuestionKinds.h"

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

bool dbError(const QString& text)
{
    platform::MsgBox(QStringLiteral("DB Error: ") + text);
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
    case Rule::Response:
        for (int k = 0; k < 7; ++k)
            cells[std::size_t(k)] = e.settings[std::size_t(k)];
        cells[7] = responseText(e.response);
        column("Answer", cells[7]);
        break;
    case Rule::Nothing:
        break;
    }

    platform::Database* db = App.db_Q.get();
    if (!db || !db->isOpen()) {
        App.fileSave(App.examPart);
        return dbError(QStringLiteral("database is not open"));
    }
    platform::Transaction tx(*db);
    bool ok = tx.active();
    if (ok && !columns.isEmpty()) {
        QStringList assignments;
        for (const QString& c : columns)
            assignments << QStringLiteral("[%1]=?").arg(c);
        values << recno;
        ok = db->execute(QStringLiteral("UPDATE %1 SET %2 WHERE recno=?")
                             .arg(tableFor(App.exam_Part), assignments.join(QStringLiteral(", "))),
            values);
    }
    const QString error = db->lastError();
    App.fileSave(App.examPart);
    if (ok && tx.commit())
        return true;
    // The next recording starts clean: nothing is left open.
    const QString message = ok ? db->lastError() : error;
    tx.rollback();
    return dbError(message);
}

} // namespace AnswerRecording
