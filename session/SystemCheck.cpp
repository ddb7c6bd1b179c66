#include "session/SystemCheck.h"

#include "app/App.h"
#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/ExamCode.h"

#include <QDir>

#include <optional>
#include <utility>
#include <vector>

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

// time1's rows when Part 1 of the exam on the database has begun: by its
// progress row, or by an answer stored in its rows while it is unmarked;
// none when it has not (or no database is open: the probe then finds that).
// False when what the database holds cannot be read: that is never taken for
// a Part 1 not begun, whose times the probe would replace.
bool readBegun(std::optional<platform::RecordSet>* kept)
{
    kept->reset();
    if (!db().isOpen())
        return true;
    ExamProgress::Progress progress;
    if (!ExamProgress::read(db(), &progress))
        return false;
    bool answered = false;
    if (!progress.part(1).begun && !ExamProgress::answeredUnmarked(db(), 1, &answered))
        return false;
    if (!progress.part(1).begun && !answered)
        return true;
    platform::RecordSet rows;
    if (!db().select(QStringLiteral("select * from time1 order by rowid"), &rows))
        return false;
    *kept = rows;
    return true;
}

// The kept rows in place of the probe, inside the caller's transaction.
bool putBack(platform::RecordSet rows)
{
    if (!db().execute(QStringLiteral("delete from time1")))
        return false;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        platform::SqlRow row;
        for (int c = 0; c < rows.fieldCount(); ++c)
            row.push_back({rows.columnName(c), rows.field(c)});
        if (!db().insert(QStringLiteral("time1"), row))
            return false;
    }
    return true;
}

// The stored times, as one text to compare.
QString timesOf(platform::RecordSet rows)
{
    QStringList out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        for (int c = 0; c < rows.fieldCount(); ++c)
            out << rows.columnName(c) + QLatin1Char('=') + rows.field(c).toString();
    return out.join(QLatin1Char('|'));
}

// The location dialog; where the file in use does not read, offering only
// the candidate's own earlier copies, as nothing can be copied from it.
void offerLocation(DBLocation::Offer offer) { programShell().showDBlocation(offer); }

using Found = DBLocation::Examined::Found;

// What a file holds, and whether nothing is left to sit in it.
struct Held {
    DBLocation::Examined examined;
    bool finished = false; // every part of its type marked

    bool read() const { return examined.found == Found::Read; }
    const DBLocation::Sitting& sitting() const { return examined.sitting; }
};

Held held(DBLocation::Examined examined)
{
    Held h{std::move(examined)};
    if (h.read())
        h.finished
            = ExamCode::newExamStake(h.examined.progress, h.examined.standings).stake == ExamCode::Stake::ExamFinished;
    return h;
}

// Where the run goes on, found before its first connection: a copy, the
// file it would use anyway, or an end of the check (said so).
struct GoOn {
    std::optional<DBLocation::Target> copy;
    DBLocation::Examined examined;
    std::optional<Outcome> ended;
};

// One exam, one file. Of the installed file and the candidate's own copies
// on the Desktop and in Documents (a run that could not write the installed
// file went on in one) that hold the same sitting, the run goes on in the
// one further on, the installed file included: a part marked anywhere is
// never offered again, and no state is gone back to. Where the installed
// file holds no exam begun, a copy that holds one (finished too, which the
// exam code then asks about) is gone on in. A copy of another account's
// file was made without its exam, so it never holds that one. A copy that
// lies there but cannot be read now ends the check, said so: going on in
// the other file would part the two. Each file is opened once, for reading
// only; nothing is written.
GoOn whereToGoOn()
{
    GoOn goOn;
    if (ExamConnection::hasChosenCopy())
        return goOn;
    std::vector<std::pair<DBLocation::Target, Held>> copies;
    for (const DBLocation::Target target : {DBLocation::Target::Desktop, DBLocation::Target::Documents}) {
        DBLocation::Examined copy = DBLocation::examineCopy(target);
        switch (copy.found) {
        case Found::Absent:
        case Found::NoCopy:
            continue;
        case Found::InUse:
            ExamConnection::reportInUse();
            goOn.ended = Outcome::InUse;
            return goOn;
        case Found::NotReadNow:
            platform::MsgBox(kCopyNotReadText.arg(QDir::toNativeSeparators(copy.path)));
            goOn.ended = Outcome::CopyNotRead;
            return goOn;
        case Found::Read:
            copies.emplace_back(target, held(std::move(copy)));
            break;
        }
    }
    if (copies.empty())
        return goOn;
    // One that does not read is left to the connection, which says so.
    const QString installedFile = ExamConnection::installedFile();
    const Held installed = held(DBLocation::examineInstalled(installedFile));
    if (!installed.read())
        return goOn;
    const bool ours = !DBLocation::ownedByAnother(installedFile);
    std::optional<std::pair<DBLocation::Target, const Held*>> chosen;
    for (const auto& [target, copy] : copies) {
        const bool goesOn
            = installed.sitting().begun ? ours && copy.sitting().sameAs(installed.sitting()) : copy.sitting().begun;
        // Of two that tie, the copy: it is as far on, and the candidate last
        // went on there.
        if (goesOn && (!chosen || copy.sitting().progress() > chosen->second->sitting().progress()))
            chosen.emplace(target, &copy);
    }
    if (!chosen || (installed.sitting().begun && installed.sitting().progress() > chosen->second->sitting().progress()))
        return goOn;
    goOn.copy = chosen->first;
    goOn.examined = chosen->second->examined;
    return goOn;
}

// A file that does not read ends the check, but need not hide the exam of a
// candidate who works in a copy (the installed file not writable): one who
// stays is offered that copy, if their own lies in a folder of the location
// dialog. Otherwise they are left at the start window.
Outcome notRead()
{
    if (App.ending()
        || !(DBLocation::holdsOwnCopy(DBLocation::Target::Desktop)
            || DBLocation::holdsOwnCopy(DBLocation::Target::Documents)))
        return Outcome::NotOpened;
    offerLocation(DBLocation::Offer::EarlierCopyOnly);
    return Outcome::EarlierCopyOffered;
}

// A new connection, or why the check ends with it: another program holds
// the file, or the file does not read (each said so; for the latter the quit
// was requested, and a candidate who stays is offered only a copy of their
// own, never one of that file). Any other outcome goes on: a file left
// closed (missing, or read only from a snapshot) or one that cannot be
// written fails a later step of the check.
[[nodiscard]] std::optional<Outcome> connectionEnds()
{
    switch (ExamConnection::Connect_To_DB()) {
    case ExamConnection::Opened::InUse:
        return Outcome::InUse;
    case ExamConnection::Opened::Damaged:
        return notRead();
    default:
        return std::nullopt;
    }
}

// A write another program's lock refused: said so, nothing offered.
bool refusedAsInUse()
{
    if (!db().busy())
        return false;
    ExamConnection::reportInUse();
    return true;
}

// With Part 1 begun, the probe is written, changed and read back inside one
// transaction that ends with the times put back: a kill at any moment leaves
// either the times as they were or the times put back. The commit, reopening
// and reading back are then proven on the times themselves.
Outcome probeBesideTimes(const platform::RecordSet& kept, const platform::SqlRow& probe, const QString& support)
{
    platform::Transaction tx(db());
    if (!tx.active() || !db().execute(QStringLiteral("delete from time1"))
        || !db().insert(QStringLiteral("time1"), probe)) {
        if (refusedAsInUse())
            return Outcome::InUse;
        offerLocation(DBLocation::Offer::AnyFolder);
        return Outcome::LocationOffered;
    }
    db().select(kProbe, &App.RS_Q);
    if (!db().execute(QStringLiteral("Update time1 set [started]='OK' where [RecNo]=1"))) {
        tx.rollback();
        if (refusedAsInUse())
            return Outcome::InUse;
        platform::MsgBox(kNotWrittenText + support + QLatin1Char('.'));
        return Outcome::NotWritten;
    }
    platform::RecordSet readBack;
    const bool changed
        = db().select(kProbe, &readBack) && readBack.text(QStringLiteral("started")) == QLatin1String("OK");
    if (!changed || !putBack(kept) || !tx.commit()) {
        tx.rollback();
        if (refusedAsInUse())
            return Outcome::InUse;
        platform::MsgBox((changed ? kNotWrittenText : kNotReadText) + support + QLatin1Char('.'));
        return changed ? Outcome::NotWritten : Outcome::NotRead;
    }
    App.RS_Q.close();
    closeConnection();

    if (const std::optional<Outcome> ended = connectionEnds())
        return *ended;
    platform::RecordSet stored;
    if (!db().select(QStringLiteral("select * from time1 order by rowid"), &stored)
        || timesOf(stored) != timesOf(kept)) {
        platform::MsgBox(kNotReadText + support + QLatin1Char('.'));
        return Outcome::NotRead;
    }
    return Outcome::Ok;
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
    // Opened as the location dialog opens an earlier copy; a copy another
    // program runs on, or that cannot be used, ends the program, said so.
    const GoOn goOn = whereToGoOn();
    if (goOn.ended)
        return *goOn.ended;
    if (goOn.copy && !DBLocation::goOnIn(*goOn.copy, goOn.examined))
        return Outcome::NotOpened;
    if (const std::optional<Outcome> ended = connectionEnds())
        return *ended;
    // The times of a Part 1 already begun outlive the probe, whenever the
    // program is killed.
    std::optional<platform::RecordSet> kept;
    if (!readBegun(&kept)) {
        if (refusedAsInUse())
            return Outcome::InUse;
        platform::showDbError(db().lastError());
        return Outcome::ProgressNotRead;
    }
    if (kept) {
        const Outcome probed = probeBesideTimes(*kept, probe, support);
        if (probed != Outcome::Ok)
            return probed;
    } else {
        db().execute(QStringLiteral("delete from time1"));
        // A database that cannot be written where it is (a read-only file or
        // folder) fails here, and the candidate is offered another place; a
        // file another program holds is in use.
        if (!db().insert(QStringLiteral("time1"), probe)) {
            if (refusedAsInUse())
                return Outcome::InUse;
            offerLocation(DBLocation::Offer::AnyFolder);
            return Outcome::LocationOffered;
        }

        closeConnection();
        if (const std::optional<Outcome> ended = connectionEnds())
            return *ended;
        db().select(kProbe, &App.RS_Q);
        if (!db().execute(QStringLiteral("Update time1 set [started]='OK' where [RecNo]=1"))) {
            if (refusedAsInUse())
                return Outcome::InUse;
            platform::MsgBox(kNotWrittenText + support + QLatin1Char('.'));
            return Outcome::NotWritten;
        }
        // Each statement above took effect on its own; only an open
        // transaction is committed.
        if (db().inTransaction())
            db().commit();
        App.RS_Q.close();
        closeConnection();

        if (const std::optional<Outcome> ended = connectionEnds())
            return *ended;
        // No record set or no row reads as an empty text, which is not "OK".
        db().select(kProbe, &App.RS_Q);
        if (App.RS_Q.text(QStringLiteral("started")) != QLatin1String("OK")) {
            platform::MsgBox(kNotReadText + support + QLatin1Char('.'));
            return Outcome::NotRead;
        }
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
