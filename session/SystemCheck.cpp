#include "session/SystemCheck.h"

#include "app/App.h"
#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/Shell.h"
#include "platform/DatabaseFile.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/ExamCode.h"

#include <array>
#include <optional>
#include <tuple>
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

// The exam a file holds, as far as choosing the file to go on in needs.
struct Sitting {
    bool read = false; // false: the file left closed or not read, nothing known
    QString examType;
    qint64 firstBegun = 0; // of its first part begun: names the sitting
    bool begun = false; // a part begun, answered or marked
    bool finished = false; // every part of its type marked
    int partsMarked = 0;
    double timeUsed = 0; // both parts'
    // How far on the sitting is: a part marked, then time used.
    auto progress() const { return std::tuple(partsMarked, timeUsed); }
    bool sameAs(const Sitting& other) const
    {
        return begun && other.begun && firstBegun != 0 && firstBegun == other.firstBegun
            && examType.compare(other.examType, Qt::CaseInsensitive) == 0;
    }
};

// Read as the connection would open the file, writing nothing of its own.
Sitting sittingIn(const QString& path)
{
    Sitting sitting;
    platform::Database file;
    const platform::Access access = platform::openAsAllowed(file, path, platform::settings().databaseKey);
    if (access != platform::Access::Writable && access != platform::Access::ReadOnly)
        return sitting;
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    if (!ExamProgress::read(file, &progress) || !ExamProgress::standing(file, 1, &standings[0])
        || !ExamProgress::standing(file, 2, &standings[1]))
        return sitting;
    const ExamCode::Stake stake = ExamCode::newExamStake(progress, standings).stake;
    sitting.read = true;
    sitting.examType = progress.examType;
    sitting.finished = stake == ExamCode::Stake::ExamFinished;
    sitting.begun = stake != ExamCode::Stake::Nothing;
    for (int part : {2, 1}) {
        const ExamProgress::PartProgress& p = progress.part(part);
        if (p.begun)
            sitting.firstBegun = p.firstBegun;
        sitting.begun = sitting.begun || p.begun || p.marked;
        sitting.partsMarked += p.marked ? 1 : 0;
        sitting.timeUsed += p.timeUsed;
    }
    return sitting;
}

// One exam, one file: the candidate's own copy on the Desktop or in
// Documents (a run that could not write the installed file went on there)
// that holds the exam the installed file holds, or the only one begun and
// not finished. The installed file's older state of it is never gone back
// to, whether or not it can be written again. A copy of another account's
// file was made without its exam, so it never holds that one. Of two such
// copies, the one further on.
std::optional<DBLocation::Target> copyHoldingTheExam()
{
    if (ExamConnection::hasChosenCopy())
        return std::nullopt;
    std::vector<std::pair<DBLocation::Target, Sitting>> copies;
    for (const DBLocation::Target target : {DBLocation::Target::Desktop, DBLocation::Target::Documents})
        if (DBLocation::holdsOwnCopy(target))
            copies.emplace_back(target, sittingIn(DBLocation::copyPath(target)));
    if (copies.empty())
        return std::nullopt;
    // One that does not read is left to the connection, which says so.
    const QString installedFile = ExamConnection::installedFile();
    const Sitting installed = sittingIn(installedFile);
    if (!installed.read)
        return std::nullopt;
    const bool ours = !DBLocation::ownedByAnother(installedFile);
    std::optional<std::pair<DBLocation::Target, Sitting>> chosen;
    for (const auto& [target, copy] : copies) {
        const bool goesOn = installed.begun ? ours && copy.sameAs(installed) : copy.begun && !copy.finished;
        if (goesOn && (!chosen || copy.progress() > chosen->second.progress()))
            chosen.emplace(target, copy);
    }
    if (!chosen)
        return std::nullopt;
    return chosen->first;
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
    if (const std::optional<DBLocation::Target> copy = copyHoldingTheExam())
        if (!DBLocation::useTarget(*copy, DBLocation::Offer::EarlierCopyOnly))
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
