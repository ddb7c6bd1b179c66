#include "session/SystemCheck.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/ExamCode.h"

#include <optional>

namespace SystemCheck {

namespace {

const QString kProbe = QStringLiteral("select * from time1 where RecNo=1");

void closeConnection()
{
    if (App.db_Q)
        App.db_Q->close();
}

// The connection the check goes on with: ExamConnection reports a file it
// cannot open itself, and every statement on it then fails.
platform::Database& db()
{
    if (!App.db_Q)
        App.db_Q = std::make_shared<platform::Database>();
    return *App.db_Q;
}

// time1's rows when Part 1 of the exam on the database has begun.
std::optional<platform::RecordSet> beganRows()
{
    ExamProgress::Progress progress;
    if (!db().isOpen() || !ExamProgress::read(db(), &progress) || !progress.part(1).begun)
        return std::nullopt;
    platform::RecordSet rows;
    if (!db().select(QStringLiteral("select * from time1 order by rowid"), &rows))
        return std::nullopt;
    return rows;
}

// The rows in place of the probe, all or nothing.
void putBack(const std::optional<platform::RecordSet>& kept)
{
    if (!kept)
        return;
    platform::RecordSet rows = *kept;
    platform::Transaction tx(db());
    if (!tx.active() || !db().execute(QStringLiteral("delete from time1")))
        return;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        platform::SqlRow row;
        for (int c = 0; c < rows.fieldCount(); ++c)
            row.push_back({rows.columnName(c), rows.field(c)});
        if (!db().insert(QStringLiteral("time1"), row))
            return;
    }
    tx.commit();
}

} // namespace

Outcome run()
{
    const QString support = platform::settings().supportEmail;
    const platform::SqlRow probe{
        {QStringLiteral("started"), QStringLiteral("In")},
        {QStringLiteral("cheated"), QStringLiteral("In")},
        {QStringLiteral("finished"), QStringLiteral("In")},
        {QStringLiteral("RecNo"), QVariant(qint64(1))},
    };
    ExamConnection::Connect_To_DB();
    if (ExamConnection::inUse())
        return Outcome::InUse;
    // The times of a Part 1 already begun outlive the probe.
    const std::optional<platform::RecordSet> kept = beganRows();

    db().execute(QStringLiteral("delete from time1"));
    // A database that cannot be written where it is (a read-only file or
    // folder) fails here, and the candidate is offered another place.
    if (!db().insert(QStringLiteral("time1"), probe)) {
        programShell().showDBlocation();
        return Outcome::LocationOffered;
    }

    closeConnection();
    ExamConnection::Connect_To_DB();
    if (ExamConnection::inUse())
        return Outcome::InUse;
    db().select(kProbe, &App.RS_Q);
    if (!db().execute(QStringLiteral("Update time1 set [started]='OK' where [RecNo]=1"))) {
        putBack(kept);
        platform::MsgBox(kNotWrittenText + support + QLatin1Char('.'));
        return Outcome::NotWritten;
    }
    // Each statement above took effect on its own; only an open transaction
    // is committed.
    if (db().inTransaction())
        db().commit();
    App.RS_Q.close();
    closeConnection();

    ExamConnection::Connect_To_DB();
    if (ExamConnection::inUse())
        return Outcome::InUse;
    // No record set or no row reads as an empty text, which is not "OK".
    db().select(kProbe, &App.RS_Q);
    const bool readBack = App.RS_Q.text(QStringLiteral("started")) == QLatin1String("OK");
    putBack(kept);
    if (!readBack) {
        platform::MsgBox(kNotReadText + support + QLatin1Char('.'));
        return Outcome::NotRead;
    }

    if (!ExamCode::settled())
        startWindowView().setExamCodeGroupEnabled(true);
    platform::MsgBox(kOkText);
    App.RS_Q.close();
    closeConnection();

    if (!App.fileSave(QStringLiteral("Part0"))) {
        platform::MsgBox(kBackupText);
        return Outcome::BackupFailed;
    }
    return Outcome::Ok;
}

} // namespace SystemCheck
