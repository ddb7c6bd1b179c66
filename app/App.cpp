#include "app/App.h"

#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/ResultsAddress.h"
#include "app/Shell.h"
#include "platform/DatabaseFile.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "questions/DOE.h"

#include <QDir>
#include <QFile>
#include <QScopedValueRollback>

#include <limits>

using platform::desktop;
using platform::dialogs;

ExamApp App;

namespace {
// The generators fill the application object's current-question fields.
const bool registered = (questions::setCurrent(&App), true);
} // namespace

void ExamApp::reset()
{
    *this = ExamApp();
    ExamConnection::forgetChosenCopy();
    // As at a new start, where the exam may be written is decided afresh.
    platform::forgetPlaces();
}

// ---- application events ------------------------------------------------------

void ExamApp::Event_Open()
{
    Cheated = false;
    ktQuit = QStringLiteral("noStart");
    programShell().hideRedoItem();
}

bool ExamApp::isOnePartExam(const QString& examType)
{
    static const QStringList onePart{QStringLiteral("VLQleanGB"), QStringLiteral("KDHDMAIC"),
        QStringLiteral("VLQdmaicGB"), QStringLiteral("LeanYB"), QStringLiteral("dmaicYB"), QStringLiteral("DfSSgb"),
        QStringLiteral("KDHleanGB")};
    return onePart.contains(examType) || examType.left(7) == QLatin1String("KDH_SME");
}

namespace {

// The exit question offers only "Exit Exam" and Cancel: an answer that is
// neither could end a part unmarked.
bool askExit()
{
    platform::DialogQuestion q;
    q.icon = platform::DialogIcon::Caution;
    q.message = QStringLiteral("Do you want to exit the exam?");
    q.actionCaption = QStringLiteral("Exit Exam");
    q.cancelCaption = QStringLiteral("Cancel");
    return dialogs().ask(q) == platform::DialogAnswer::Action;
}

// Told once for each Exit Exam that could not finish; the program stays open.
bool notFinished(const QString& error)
{
    platform::showDbError(error,
        QStringLiteral("Your exam could not be finished yet. Your answers are kept and the exam stays open: "
                       "choose Exit Exam again in a moment."));
    return true;
}

} // namespace

bool ExamApp::Event_CancelClose()
{
    // A request made while one is being decided (a timer tick during the
    // question, the request made below after Part 1) is not run again.
    if (deciding_ || ending_)
        return true;
    QScopedValueRollback<bool> deciding(deciding_, true);

    if (startWindowView().startWindowVisible())
        return !askExit();

    if (Cheated || ktQuit == QLatin1String("yes"))
        return false;

    const bool leave = askExit();
    // A clock set back while the question was open ends the exam unmarked.
    if (Cheated)
        return false;
    if (!leave)
        return true;
    // However the part ends, the answer on screen is marked with the others.
    // A part is marked only once every answer is stored, and a results code
    // made only from its marks: otherwise the part goes on, unmarked.
    QString error;
    if (!examWindowView().recordShownAnswer(&error))
        return notFinished(error);
    if (!(exam_Part == 1 ? scoring().scorePartOne(&error) : scoring().ScorePartTwo(&error)))
        return notFinished(error);
    if (exam_Part != 1 || isOnePartExam(Exam_Type)) {
        if (scoring().generateFinalCode(&error)) {
            showResults();
            return true;
        }
        if (!error.isEmpty())
            return notFinished(error);
        // No code while another part of the exam is not marked (scoring has
        // said so): this part is marked, and the program ends as after a
        // part that is not the last.
    }
    desktop().requestQuit(0);

    if (ktCancelClose)
        return true;
    ktCancelClose = true;
    return false;
}

void ExamApp::showResults()
{
    StartWindowView& s = startWindowView();
    s.setResultsGroupEnabled(true);
    s.setResultText(finalCode);
    const QUrl address = resultsAddress(UserID, code1, s.resultText());
    if (noWebResult == QLatin1String("yes"))
        desktop().openUrl(address);
    s.setPart2GroupEnabled(false);
    s.setPart1GroupEnabled(false);
    ktQuit = QStringLiteral("yes");
    examWindowView().closeExamWindow();
    s.showStartWindow();
    if (!finalCodeSaved)
        platform::MsgBox(kCodeNotSavedText);
}

void ExamApp::ktQuitRequest(int exitCode)
{
    if (Event_CancelClose())
        return;
    ending_ = true;
    Event_Close();
    programShell().endProgram(exitCode);
}

void ExamApp::Event_Close()
{
    if (ktQuit == QLatin1String("noStart"))
        return;
    const QString table = exam_Part == 1 ? QStringLiteral("Time1") : QStringLiteral("Time2");
    if (Cheated && db_Q && ExamProgress::endWaitsBeside()) {
        // Another program holds the database, and the end for the set-back
        // clock is safe beside it: the finish stamp is not waited for, and
        // its failure is nothing the candidate needs to hear.
        const platform::NoWait now(*db_Q);
        QString error;
        stampTime(table, QStringLiteral("end"), &error);
    } else {
        updateStartTime(table, QStringLiteral("end"));
    }
    if (db_Q)
        db_Q->close();

    const QDateTime now = platform::clock().localNow();
    const QString name = DBname + QString::number(now.date().day()) + QString::number(now.time().hour())
        + QString::number(now.time().minute());
    if (ktDirectory.isEmpty() || cnnStr.isEmpty())
        return;
    // The name repeats every month and can repeat within one (1st 11:05 and
    // 11th 1:05): an older copy is never overwritten, and this one still gets
    // made under the first free name of name, name-2, name-3, ...
    const QDir folder(QDir::fromNativeSeparators(ktDirectory));
    constexpr int kMaxCopiesOfOneName = 10000;
    for (int n = 1; n <= kMaxCopiesOfOneName; ++n) {
        const QString target = folder.filePath(n == 1 ? name : name + QStringLiteral("-%1").arg(n));
        if (!QFile::exists(target)) {
            // Every committed answer, also those a connection held elsewhere
            // keeps in the write-ahead log.
            QString error;
            platform::copyDatabase(cnnStr, target, platform::settings().databaseKey, &error);
            return;
        }
    }
}

bool ExamApp::_mnuAbout_Action()
{
    programShell().showAbout();
    return true;
}

// ---- question stores -----------------------------------------------------------

bool ExamApp::dbError(const QString& text)
{
    platform::showDbError(text);
    return false;
}

namespace {
const QString kNotOpen = QStringLiteral("database is not open");
}

bool ExamApp::storeQuestion(const QString& table, bool withModel)
{
    if (!db_Q)
        return dbError(kNotOpen);
    if (!db_Q->select(QStringLiteral("select max(RecNo) from %1").arg(table), &RS_Q))
        return dbError(db_Q->lastError());
    RecNo = RS_Q.integer(QStringLiteral("max(RecNo)"));
    RS_Q.close();
    if (RecNo == std::numeric_limits<qint64>::max())
        return dbError(QStringLiteral("no record number is left after %1 in %2").arg(RecNo).arg(table));

    platform::Random rng;
    rng.RandomizeSeed();
    platform::SqlRow row{
        {QStringLiteral("Question"), question.toUtf8()},
        {QStringLiteral("Correct_Answer"), answerSt},
        {QStringLiteral("QuestionType"), q_type},
        {QStringLiteral("Subcat"), Subcat},
        {QStringLiteral("QuestionOrder"), QVariant(qint64(rng.InRange(0, 1000)))},
        {QStringLiteral("RecNo"), QVariant(qint64(RecNo + 1))},
        {QStringLiteral("File1"), File1.toUtf8()},
        {QStringLiteral("File2"), File2.toUtf8()},
        {QStringLiteral("AnswCorr1"), AnswCorr1},
        {QStringLiteral("AnswCorr2"), AnswCorr2},
        {QStringLiteral("AnswCorr3"), AnswCorr3},
        {QStringLiteral("AnswCorr4"), AnswCorr4},
    };
    if (withModel) {
        const platform::SqlRow model = DOE::doe2Model().toRow();
        row.insert(row.end(), model.begin(), model.end());
    }
    if (!db_Q->insert(table, row))
        return dbError(db_Q->lastError());
    return true;
}

bool ExamApp::Insert_record_prt1() { return storeQuestion(QStringLiteral("Part1"), false); }
bool ExamApp::Insert_Record_Prt2() { return storeQuestion(QStringLiteral("Part2"), true); }

// ---- read-back ---------------------------------------------------------------------

bool ExamApp::readPart(const QString& table)
{
    ExamWindowState& wnd = examWindowState();
    const bool ok
        = db_Q && db_Q->select(QStringLiteral("select * from %1 order by QuestionOrder, RecNo").arg(table), &RS_Q);
    RecNo = 1;
    if (!ok) {
        // Leave nothing a caller that goes on could read past.
        RS_Q = platform::RecordSet();
        wnd.RecNoMax = 0;
        AnswerArray.assign(1, {});
        const QString text = db_Q ? db_Q->lastError() : kNotOpen;
        platform::showDbError(text);
        if (db_Q && db_Q->inTransaction())
            db_Q->rollback();
        return false;
    }
    wnd.RecNoMax = 0;
    RS_Q.moveFirst();
    while (!RS_Q.eof()) {
        ++wnd.RecNoMax;
        RS_Q.moveNext();
        desktop().yield();
    }
    AnswerArray.assign(std::size_t(wnd.RecNoMax) + 1, {});
    RS_Q.moveFirst();
    return true;
}

bool ExamApp::RecordSet_For_Part1() { return readPart(QStringLiteral("Part1")); }
bool ExamApp::RecordSet_For_Part2() { return readPart(QStringLiteral("Part2")); }

// ---- time stamps ---------------------------------------------------------------------

bool ExamApp::updateStartTime(const QString& table, const QString& what)
{
    QString error;
    return stampTime(table, what, &error) || dbError(error);
}

bool ExamApp::stampTime(const QString& table, const QString& what, QString* error)
{
    const bool start = what.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0;
    if (ktQuit == QLatin1String("noStart") && !start)
        return true;
    const QString name = table.compare(QLatin1String("time1"), Qt::CaseInsensitive) == 0 ? QStringLiteral("time1")
                                                                                         : QStringLiteral("time2");
    if (!db_Q) {
        *error = kNotOpen;
        return false;
    }
    const auto refused = [&] {
        *error = db_Q->lastError();
        return false;
    };

    // The old row goes only together with its successor: a refused insert
    // must not lose the start stamp.
    platform::Transaction tx(*db_Q);
    if (!tx.active())
        return refused();
    platform::RecordSet old;
    if (!db_Q->select(QStringLiteral("select * from %1").arg(name), &old))
        return refused();
    if (!old.eof())
        TimeStart = old.text(QStringLiteral("started"));
    old.close();
    if (!db_Q->execute(QStringLiteral("delete from %1").arg(name)))
        return refused();

    const QString stamp = platform::clock().localNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    platform::SqlRow row;
    if (start) {
        row.push_back({QStringLiteral("started"), stamp});
    } else {
        row.push_back({QStringLiteral("finished"), stamp});
        row.push_back({QStringLiteral("started"), TimeStart});
    }
    row.push_back({QStringLiteral("RecNo"), QVariant(qint64(1))});
    if (!db_Q->insert(name, row) || !tx.commit())
        return refused();
    return true;
}
