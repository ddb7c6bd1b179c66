#include "session/SystemCheck.h"

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/ExamCode.h"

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

    db().execute(QStringLiteral("delete from time1"));
    // A database that cannot be written where it is (a read-only file or
    // folder) fails here, and the candidate is offered another place.
    if (!db().insert(QStringLiteral("time1"), probe)) {
        programShell().showDBlocation();
        return Outcome::LocationOffered;
    }

    closeConnection();
    ExamConnection::Connect_To_DB();
    db().select(kProbe, &App.RS_Q);
    if (!db().execute(QStringLiteral("Update time1 set [started]='OK' where [RecNo]=1"))) {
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
    // No record set or no row reads as an empty text, which is not "OK".
    db().select(kProbe, &App.RS_Q);
    if (App.RS_Q.text(QStringLiteral("started")) != QLatin1String("OK")) {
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
