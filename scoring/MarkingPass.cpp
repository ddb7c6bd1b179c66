#include "scoring/MarkingPass.h"

#include "app/App.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
#include "platform/Platform.h"
#include "questions/DOE.h"

#include <QHash>

namespace Marking {

namespace {

bool dbError(const QString& text, QString* error)
{
    if (error)
        *error = text;
    else
        platform::showDbError(text);
    return false;
}

RowValues valuesOf(const platform::RecordSet& rs)
{
    RowValues v;
    v.questionType = rs.text(QStringLiteral("QuestionType"));
    v.correctAnswer = rs.text(QStringLiteral("Correct_Answer"));
    v.subcat = rs.text(QStringLiteral("Subcat"));
    v.answCorr = {rs.text(QStringLiteral("AnswCorr1")), rs.text(QStringLiteral("AnswCorr2")),
        rs.text(QStringLiteral("AnswCorr3")), rs.text(QStringLiteral("AnswCorr4"))};
    // The active letters of an experiment's model (empty on other rows).
    const DOE::Doe2Model model = DOE::Doe2Model::fromRow(rs);
    v.fctr = model.f1;
    v.fctr2 = model.f2;
    return v;
}

} // namespace

AnswerRow storedCells(const platform::RecordSet& rs)
{
    QStringList values;
    for (const QString& column : answerColumns(rs.text(QStringLiteral("QuestionType"))))
        values << rs.text(column);
    return cellsFromColumns(values);
}

bool markPart(
    platform::Database* db, platform::RecordSet& rs, std::vector<AnswerRow>& answers, Part part, QString* error)
{
    if (!db || !db->isOpen())
        return dbError(QStringLiteral("database is not open"), error);
    const QString update = part == Part::One ? QStringLiteral("Update Part1  SET [Correct]=? WHERE recno=?;")
                                             : QStringLiteral("Update Part2  SET [Correct]=? WHERE recno=?;");
    platform::Transaction tx(*db);
    if (!tx.active())
        return dbError(db->lastError(), error);
    rs.moveFirst();
    for (std::size_t k = 1; !rs.eof(); ++k, rs.moveNext()) {
        const qint64 recno = rs.integer(QStringLiteral("recno"));
        // A row without answers (the array is shorter than the part) is
        // marked as never answered.
        AnswerRow none;
        AnswerRow& row = k < answers.size() ? answers[k] : none;
        const RowValues v = valuesOf(rs);
        const int mark = part == Part::One ? markPartOne(row, v) : markPartTwo(row, v);
        if (!db->execute(update, {qint64(mark), recno}))
            return dbError(db->lastError(), error);
    }
    // Marked, so a later run does not continue the part.
    if (!ExamProgress::recordMarked(*db, part == Part::One ? 1 : 2))
        return dbError(db->lastError(), error);
    if (!tx.commit())
        return dbError(db->lastError(), error);
    // A part marked is never offered again, whichever file is found later.
    ExamRecord::keep(*db, App.cnnStr);
    return true;
}

namespace {

// The answers as the part's rows hold them, in the order of rs: what is
// marked is what was stored, whatever the window's memory says.
bool storedAnswers(platform::Database& db, platform::RecordSet& rs, Part part, std::vector<AnswerRow>* answers)
{
    platform::RecordSet stored;
    if (!db.select(part == Part::One ? QStringLiteral("select RecNo, QuestionType, Answer, Answ1, Answ2, Answ3, Answ4"
                                                      " from Part1")
                                     : QStringLiteral("select RecNo, QuestionType, Answer, Answ1, Answ2, Answ3, Answ4,"
                                                      " Answ5, Answ6, Answ7 from Part2"),
            &stored))
        return false;
    QHash<qint64, AnswerRow> byRecNo;
    for (; !stored.eof(); stored.moveNext())
        byRecNo.insert(stored.integer(QStringLiteral("RecNo")), storedCells(stored));
    answers->assign(1, AnswerRow());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        answers->push_back(byRecNo.value(rs.integer(QStringLiteral("RecNo"))));
    return true;
}

bool markStored(Part part, QString* error)
{
    platform::Database* db = App.db_Q.get();
    if (!db || !db->isOpen())
        return dbError(QStringLiteral("database is not open"), error);
    platform::RecordSet& rs = App.RS_Q;
    const qint64 at = rs.position();
    std::vector<AnswerRow> answers;
    const bool marked = storedAnswers(*db, rs, part, &answers) ? markPart(db, rs, answers, part, error)
                                                               : dbError(db->lastError(), error);
    // The window may go on showing the question it stood on.
    rs.moveFirst();
    for (qint64 k = 0; k < at; ++k)
        rs.moveNext();
    return marked;
}

} // namespace

bool markPartOne(QString* error) { return markStored(Part::One, error); }

bool markPartTwo(QString* error)
{
    if (!markStored(Part::Two, error))
        return false;
    App.RS_Q.close();
    return true;
}

void scorePartOne() { markPart(App.db_Q.get(), App.RS_Q, App.AnswerArray, Part::One); }

void ScorePartTwo()
{
    markPart(App.db_Q.get(), App.RS_Q, App.AnswerArray, Part::Two);
    App.RS_Q.close();
}

} // namespace Marking
