#include "session/SystemCheck.h"

#include "app/AccountFiles.h"
#include "app/App.h"
#include "app/DBLocation.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "app/ExamRecord.h"
#include "app/Shell.h"
#include "app/SingleRun.h"
#include "platform/DatabaseFile.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "session/ExamCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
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

// The location dialog, offering what offer says: any folder where the file
// in use cannot be written, only the candidate's own copies where it does
// not read.
void offerLocation(DBLocation::Offer offer) { programShell().showDBlocation(offer); }

using DBLocation::Look;
using Found = Look::Found;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool samePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A look that ends the check, said so: going on in another file would part
// the two. A folder that cannot be searched is told as the copy that cannot
// be read only where the record says the exam went on there.
std::optional<Outcome> endsTheCheck(const Look& look, const std::optional<ExamRecord::Record>& record)
{
    const QString support = platform::settings().supportEmail;
    switch (look.found) {
    case Found::InUse:
        ExamConnection::reportInUse();
        return Outcome::InUse;
    case Found::NotReadNow:
        platform::MsgBox(kCopyNotReadText.arg(shown(look.path)));
        return Outcome::CopyNotRead;
    case Found::Damaged:
        platform::MsgBox(kCopyDamagedText.arg(shown(look.path), support));
        return Outcome::CopyNotRead;
    case Found::NoRoom:
        platform::MsgBox(kCopyNoRoomText.arg(shown(look.path), shown(QDir::tempPath())));
        return Outcome::CopyNotRead;
    case Found::FolderNotSearchable:
        if (record && samePath(QFileInfo(record->file).absolutePath(), QFileInfo(look.path).absolutePath()))
            platform::MsgBox(kCopyNotReadText.arg(shown(look.path)));
        else
            platform::MsgBox(kFolderNotSearchedText.arg(shown(QFileInfo(look.path).absolutePath())));
        return Outcome::CopyNotRead;
    case Found::Absent:
    case Found::NoCopy:
    case Found::Whole:
        break;
    }
    return std::nullopt;
}

// Where the run goes on, found before its first connection: a copy, the
// file it would use anyway, or an end of the check (said so).
struct GoOn {
    std::optional<Look> copy;
    std::optional<Outcome> ended;
};

using ExamProgress::Sitting;

// Of the files holding one sitting, the one further on; of two that tie, a
// copy before the installed file (the candidate last went on there), and of
// two copies the one whose folder the list names first, as they come.
const Look* furtherOn(const std::vector<const Look*>& files, const Look* installed)
{
    const Look* best = nullptr;
    for (const Look* look : files)
        if (!best || look->sitting.progress() > best->sitting.progress()
            || (look->sitting.progress() == best->sitting.progress() && best == installed))
            best = look;
    return best;
}

// What lies at the name of the file the exam last went on in, where no file
// found holds every answer the record says was stored: the message that
// says so.
QString lostAt(const ExamRecord::Record& record, bool away, const Look* named)
{
    if (away)
        return kLastFileAwayText;
    if (named && named->sitting.sameAs(record.sitting))
        return kLastStateAwayText;
    if (named && (named->sitting.begun || !named->sitting.examType.isEmpty()))
        return kLastFileOtherExamText;
    struct stat st = {};
    if (!named && ::lstat(QFile::encodeName(record.file).constData(), &st) == 0 && st.st_uid != ::geteuid())
        return kLastFileOtherAccountText;
    return kLastFileNoExamText;
}

// One exam, one file. The questions, in their order:
// 1. Each folder a copy may lie in (DBLocation::copyFolders()), then the
//    file the record names wherever it lies: a copy there that cannot be
//    read now, or is damaged, or another program holds, ends the check, as
//    does a folder that cannot be searched.
// 2. Is the record over? It is where the very file it names (by identity)
//    holds another exam now, built or begun there since: the candidate chose
//    it there. The run then goes on in that exam. No first starts are
//    compared while a record is kept: a clock set back or ahead decides
//    nothing.
// 3. The record keeps pace with every answer stored, so a file holds every
//    answer only where it holds the recorded sitting at least as far on.
//    Where none found does, the check ends, said by what lies at the name
//    the record gives: nothing, an older state, another exam, no exam, or
//    another account's file. The file a copy was made from, a backup from
//    before the last answers, or a file that takes a lost one's inode
//    number never holds them all.
// 4. The exam gone on in: the one the candidate chose last (the record's,
//    or the one chosen in the very file it names; without a record, the one
//    begun last), and of its files holding every answer the one further on
//    (a part marked first, then time used). Where nothing is begun, the
//    installed file.
// A part marked is never offered again, and no older state is gone on in
// without a word. Each file is looked at once, for reading only; nothing is
// written.
GoOn whereToGoOn()
{
    GoOn goOn;
    if (ExamConnection::hasChosenCopy())
        return goOn;
    std::optional<ExamRecord::Record> record = ExamRecord::read();
    const QString installedFile = ExamConnection::installedFile();
    const bool recordNamesInstalled = record && samePath(record->file, installedFile);

    // 1. The folders of the list, then the file the record names where it
    // lay: the folder the system names may have changed since (a new
    // desktop language names another).
    QStringList paths;
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size(); ++target)
        paths << DBLocation::copyPath(target);
    if (record && !recordNamesInstalled
        && std::none_of(paths.begin(), paths.end(), [&](const QString& p) { return samePath(p, record->file); }))
        paths << record->file;
    std::vector<Look> copies;
    Found atTheNamedCopy = Found::Absent;
    for (const QString& path : paths) {
        Look copy = DBLocation::lookAtCopy(path);
        goOn.ended = endsTheCheck(copy, record);
        if (goOn.ended)
            return goOn;
        if (record && !recordNamesInstalled && samePath(path, record->file))
            atTheNamedCopy = copy.found;
        if (copy.whole())
            copies.push_back(std::move(copy));
    }
    if (copies.empty() && !record)
        return goOn;
    const Look installed = DBLocation::lookAtExamFile(installedFile);
    // A copy of another account's file was made without its exam.
    const bool installedOurs = installed.whole() && !DBLocation::ownedByAnother(installedFile);
    // The files holding an exam of this account's: the installed file, then
    // the copies in the list's order.
    std::vector<const Look*> found;
    if (installedOurs)
        found.push_back(&installed);
    for (const Look& copy : copies)
        found.push_back(&copy);
    // The file the record names: nothing at its name now, or the exam of
    // this account's it holds (none where it holds another account's exam,
    // no exam database, or does not read).
    const bool namedAway = record && !recordNamesInstalled && atTheNamedCopy == Found::Absent;
    const Look* named = nullptr;
    if (record && recordNamesInstalled && installedOurs)
        named = &installed;
    for (const Look& copy : copies)
        if (record && !recordNamesInstalled && samePath(copy.path, record->file))
            named = &copy;

    // 2. An exam chosen after the recorded one, in the very file the record
    // names (a record kept before identities were, by its name alone).
    const bool veryFile
        = named && (record->identity.isEmpty() || ExamRecord::identityOf(named->path) == record->identity);
    const Look* chosenThere = veryFile && !named->sitting.sameAs(record->sitting)
            && (named->sitting.begun || !named->sitting.examType.isEmpty())
        ? named
        : nullptr;
    if (chosenThere)
        record.reset();

    // An installed file that does not read is left to the connection, which
    // says so, unless the exam went on in a copy not there now.
    if (!installed.whole() && !namedAway)
        return goOn;

    // 3. Every stored answer, in a file found.
    if (record && std::none_of(found.begin(), found.end(), [&](const Look* look) {
            return look->sitting.sameAs(record->sitting) && !look->sitting.behind(record->sitting);
        })) {
        platform::MsgBox(lostAt(*record, namedAway, named).arg(shown(record->file), platform::settings().supportEmail));
        goOn.ended = Outcome::LastStateAway;
        return goOn;
    }

    // 4. The exam chosen last, in its file further on.
    if (chosenThere && !chosenThere->sitting.begun) {
        if (chosenThere != &installed)
            goOn.copy = *chosenThere;
        return goOn;
    }
    // Without a record, only the files found tell: the exam begun last; of
    // two begun at one moment, the first found.
    const Look* begunLast = nullptr;
    for (const Look* look : found)
        if (look->sitting.begun && (!begunLast || look->sitting.firstBegun > begunLast->sitting.firstBegun))
            begunLast = look;
    const Sitting* exam = record ? &record->sitting
        : chosenThere            ? &chosenThere->sitting
        : begunLast              ? &begunLast->sitting
                                 : nullptr;
    if (!exam)
        return goOn;
    // Of its files, never one behind the record: it lacks answers stored.
    std::vector<const Look*> ofTheExam;
    for (const Look* look : found)
        if (look->sitting.sameAs(*exam) && !(record && look->sitting.behind(record->sitting)))
            ofTheExam.push_back(look);
    // The record follows it here at the check's end.
    const Look* chosen = furtherOn(ofTheExam, &installed);
    if (chosen && chosen != &installed)
        goOn.copy = *chosen;
    return goOn;
}

// A file that does not read ends the check, but need not hide the exam of a
// candidate who works in a copy (the installed file not writable): one who
// stays is offered that copy, if their own lies in a folder of the location
// dialog. Otherwise they are left at the start window.
Outcome notRead()
{
    bool ownCopy = false;
    for (DBLocation::Target target = 0; target < DBLocation::copyFolders().size() && !ownCopy; ++target)
        ownCopy = DBLocation::lookAtCopy(target).whole();
    if (App.ending() || !ownCopy)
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
    // Where each name leads, and whether the exam is written there, is
    // decided afresh for this check (a link turned or a mode changed since
    // counts), and the lock follows the file the run is on as now found.
    platform::forgetPlaces();
    if (!SingleRun::moveTo(ExamConnection::fileInUse())) {
        programShell().endProgram(1);
        return Outcome::InUse;
    }
    // Without its data folder the program keeps no record and no lock of
    // the account's own, and with a folder at the record's name no record:
    // never silently.
    QString foreign = AccountFiles::foreignFolder();
    if (foreign.isEmpty())
        foreign = ExamRecord::blockedBy();
    if (!foreign.isEmpty())
        platform::MsgBox(kDataFolderForeignText.arg(shown(foreign), support));
    // Opened as the location dialog opens an earlier copy; a copy another
    // program runs on, or that cannot be used, ends the program, said so.
    const GoOn goOn = whereToGoOn();
    if (goOn.ended)
        return *goOn.ended;
    if (goOn.copy) {
        switch (DBLocation::goOnIn(*goOn.copy)) {
        case DBLocation::GoneOn::InIt:
            break;
        case DBLocation::GoneOn::Changed:
            return Outcome::CopyNotRead;
        case DBLocation::GoneOn::Ended:
            return Outcome::NotOpened;
        }
    }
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
    // Where the exam goes on, as of this run's start. A record that could
    // not be kept since (during a part, where the candidate could not mend
    // it) is tried again here, and one that still cannot be is said.
    if (db().isOpen() && !ExamRecord::keep(db(), App.cnnStr) && foreign.isEmpty()) {
        if (const QString data = AccountFiles::folder(); !data.isEmpty())
            platform::MsgBox(kDataFolderNotWrittenText.arg(shown(data), support));
    }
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
