#include "app/ExamProgress.h"

#include "app/App.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"
#include "schema/ExamSchema.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace ExamProgress {

namespace {

qint64 partNumber(int part) { return part == 2 ? 2 : 1; }

// The clock of the part being sat in this run.
struct Clock {
    int part = 0;
    double usedBefore = 0;
    double driftBefore = 0;
    qint64 firstBegun = 0;
    qint64 bootStartMs = 0; // the clock since boot at the start
    qint64 wallStart = 0; // the computer's clock at the start
    bool endWaitsBeside = false;
};
Clock running;

double seconds(qint64 ms) { return double(ms) / 1000.0; }

// An end for a set-back clock, kept where no lock on the database can
// refuse it; it names the sitting by the part's first start.
QString endedFile(const platform::Database& db)
{
    return db.path().isEmpty() ? QString() : db.path() + QStringLiteral("-ended");
}

struct KeptEnd {
    int part = 0;
    qint64 firstBegun = 0;
};

KeptEnd readEndedFile(const platform::Database& db)
{
    QFile file(endedFile(db));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject o = QJsonDocument::fromJson(file.read(4096)).object();
    const qint64 part = o.value(QStringLiteral("part")).toString().toLongLong();
    if (part != 1 && part != 2)
        return {};
    return {int(part), o.value(QStringLiteral("firstBegun")).toString().toLongLong()};
}

bool writeEndedFile(const platform::Database& db, int part, qint64 firstBegun)
{
    const QString name = endedFile(db);
    if (name.isEmpty())
        return false;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("part"), QString::number(part)},
                                 {QStringLiteral("firstBegun"), QString::number(firstBegun)}})
                   .toJson(QJsonDocument::Compact));
    return file.commit();
}

void resetClock() { running = Clock(); }
const platform::ResetRegistration registration(&resetClock);

} // namespace

bool tablesIn(platform::Database& db, Listed listed, QStringList* out)
{
    const QString types = listed == Listed::Tables ? QStringLiteral("'table'") : QStringLiteral("'table', 'view'");
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select lower(name) as name from sqlite_master where type in (%1)").arg(types), &rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        *out << rs.text(QStringLiteral("name"));
    return true;
}

bool read(platform::Database& db, Progress* out)
{
    *out = Progress();
    // Our working tables the file holds: an exam file made by an earlier
    // build that could not be given them (a folder that cannot be written)
    // has recorded nothing in them, which is not a failure to read. A view
    // in a working table's place is there, and fails when read.
    QStringList present;
    if (!tablesIn(db, Listed::TablesAndViews, &present))
        return false;
    platform::RecordSet rs;
    if (present.contains(QLatin1String("examprogress"))
        && !db.select(
            QStringLiteral("select Part, ExamType, FirstBegun, Marked from ExamProgress order by rowid"), &rs))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 part = rs.integer(QStringLiteral("Part"));
        if (part != 1 && part != 2)
            continue;
        if (out->examType.isEmpty())
            out->examType = rs.text(QStringLiteral("ExamType"));
        PartProgress& p = out->parts[std::size_t(part - 1)];
        p.begun = !rs.field(QStringLiteral("FirstBegun")).isNull();
        p.firstBegun = rs.integer(QStringLiteral("FirstBegun"));
        p.marked = rs.integer(QStringLiteral("Marked")) != 0;
    }
    rs = platform::RecordSet();
    if (present.contains(QLatin1String("examclock")) && !db.select(QStringLiteral("select * from ExamClock"), &rs))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 part = rs.integer(QStringLiteral("Part"));
        if (part != 1 && part != 2)
            continue;
        PartProgress& p = out->parts[std::size_t(part - 1)];
        p.timeUsed = std::max(0.0, rs.real(QStringLiteral("TimeUsed")));
        p.lastWall = rs.integer(QStringLiteral("LastWall"));
        p.bootId = rs.text(QStringLiteral("BootId"));
        p.bootAt = rs.real(QStringLiteral("BootAt"));
        p.wallDrift = rs.real(QStringLiteral("WallDrift"));
        p.clockAltered = rs.integer(QStringLiteral("ClockAltered")) != 0;
    }
    // An end the database could not take when it came: it holds for the
    // sitting it names, and goes once the database has it. A file naming
    // another sitting (the exam was built again since) means nothing. A look
    // (a connection for reading only) writes nothing, here or beside.
    if (const KeptEnd end = readEndedFile(db); end.part != 0) {
        PartProgress& p = out->parts[std::size_t(end.part - 1)];
        const bool sameSitting = p.begun && p.firstBegun == end.firstBegun;
        if (sameSitting)
            p.clockAltered = true;
        if (!db.readOnly()) {
            // Not waited for: the end is safe in its file meanwhile.
            const platform::NoWait now(db);
            if (!sameSitting
                || db.execute(QStringLiteral("update ExamClock set ClockAltered=1 where Part=?"), {qint64(end.part)}))
                QFile::remove(endedFile(db));
        }
    }
    return true;
}

bool addMissingTables(platform::Database& db)
{
    QStringList present;
    if (!tablesIn(db, Listed::TablesAndViews, &present))
        return false;
    platform::RecordSet rs;
    QStringList statements;
    for (const ExamSchema::OwnTable& t : ExamSchema::ownTables()) {
        if (!present.contains(t.name.toLower())) {
            statements << t.create;
            continue;
        }
        if (t.addedColumns.isEmpty())
            continue;
        QStringList columns;
        if (!db.select(QStringLiteral("PRAGMA table_info(%1)").arg(t.name), &rs))
            return false;
        for (; !rs.eof(); rs.moveNext())
            columns << rs.text(QStringLiteral("name")).toLower();
        for (const auto& [column, type] : t.addedColumns)
            if (!columns.contains(column.toLower()))
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, column, type);
    }
    if (statements.isEmpty())
        return true;
    platform::Transaction tx(db);
    if (!tx.active())
        return false;
    for (const QString& sql : statements)
        if (!db.execute(sql))
            return false;
    return tx.commit();
}

bool recordBuilt(platform::Database& db, const QString& examType)
{
    if (!db.execute(QStringLiteral("delete from ExamProgress")) || !db.execute(QStringLiteral("delete from ExamClock"))
        || !db.execute(QStringLiteral("delete from ExamRuns")))
        return false;
    for (qint64 part : {1, 2}) {
        if (!db.insert(QStringLiteral("ExamProgress"),
                {{QStringLiteral("Part"), part}, {QStringLiteral("ExamType"), examType},
                    {QStringLiteral("FirstBegun"), QVariant()}, {QStringLiteral("Marked"), qint64(0)}}))
            return false;
    }
    return true;
}

bool recordBegun(platform::Database& db, int part, qint64 utcSeconds, const QString& examType)
{
    platform::Transaction tx(db);
    if (!tx.active())
        return false;
    const qint64 p = part == 2 ? 2 : 1;
    // A part sat again after it was marked: what the window shows of it is
    // what its rows hold, no answer of the sitting before.
    platform::RecordSet marked;
    if (!db.select(QStringLiteral("select 1 from ExamProgress where Part=? and Marked<>0"), &marked, {p}))
        return false;
    if (!marked.eof()
        && !db.execute(p == 2 ? QStringLiteral("update Part2 set Answer=NULL, Answ1=NULL, Answ2=NULL, Answ3=NULL,"
                                               " Answ4=NULL, Answ5=NULL, Answ6=NULL, Answ7=NULL")
                              : QStringLiteral("update Part1 set Answer=NULL, Answ1=NULL, Answ2=NULL, Answ3=NULL,"
                                               " Answ4=NULL")))
        return false;
    if (!db.execute(
            QStringLiteral("update ExamProgress set FirstBegun=?, Marked=0 where Part=?"), {QVariant(utcSeconds), p}))
        return false;
    if (!db.execute(QStringLiteral("insert into ExamProgress (Part, ExamType, FirstBegun, Marked)"
                                   " select ?, ?, ?, 0 where not exists (select 1 from ExamProgress where Part=?)"),
            {p, examType, QVariant(utcSeconds), p}))
        return false;
    const platform::Clock& clock = platform::clock();
    if (!db.execute(QStringLiteral("insert or replace into ExamClock (Part, TimeUsed, LastWall, ClockAltered, BootId,"
                                   " BootAt, WallDrift) values (?, 0, ?, 0, ?, ?, 0)"),
            {p, QVariant(utcSeconds), clock.bootId(), seconds(clock.bootMs())})
        || !db.execute(QStringLiteral("delete from ExamRuns where Part=?"), {p}))
        return false;
    return tx.commit();
}

bool recordFirstBegun(platform::Database& db, int part, qint64 utcSeconds)
{
    platform::Transaction tx(db);
    if (!tx.active())
        return false;
    const qint64 p = partNumber(part);
    if (!db.execute(
            QStringLiteral("update ExamProgress set FirstBegun=? where Part=? and Marked=0"), {QVariant(utcSeconds), p})
        || !db.execute(QStringLiteral("update ExamClock set LastWall=?, BootId=?, BootAt=?, WallDrift=0 where Part=?"),
            {QVariant(utcSeconds), platform::clock().bootId(), seconds(platform::clock().bootMs()), p}))
        return false;
    return tx.commit();
}

Resume resume(const PartProgress& kept, qint64 wallNow, qint64 bootNowMs, const QString& bootId)
{
    const double bootNow = seconds(bootNowMs);
    const bool sameBoot = !bootId.isEmpty() && kept.bootId == bootId && bootNow >= kept.bootAt;
    Resume r;
    if (sameBoot) {
        // The computer's clock moved by wallNow - lastWall meanwhile.
        const double wallMoved = kept.lastWall > 0 ? double(wallNow - kept.lastWall) : 0.0;
        r.usedBefore = std::max(0.0, kept.timeUsed + (bootNow - kept.bootAt));
        r.driftBefore = kept.wallDrift + wallMoved - (bootNow - kept.bootAt);
        return r;
    }
    // Across a restart only the computer's clock is left: its time since the
    // first start, net of its moves already kept, with the time kept as the
    // floor. A set-back kept is not gained. A move forward kept is credited
    // no more than the clock check allows: a time sync and a move undone
    // while the program was closed read the same here. The clock is then as
    // far off as that time is from the time used, not by the whole move: a
    // move carried on would let the next run set the clock back unseen and
    // gain the time closed after it.
    const double wallSinceBegun = double(wallNow - kept.firstBegun);
    const double credited = std::min(kept.wallDrift, kClockAllowance);
    r.usedBefore = std::max({0.0, kept.timeUsed, wallSinceBegun - credited});
    r.driftBefore = wallSinceBegun - r.usedBefore;
    return r;
}

void startClock(int part, double usedBefore, double driftBefore, qint64 firstBegun)
{
    running.part = int(partNumber(part));
    running.usedBefore = std::max(0.0, usedBefore);
    running.driftBefore = driftBefore;
    running.firstBegun = firstBegun;
    running.bootStartMs = platform::clock().bootMs();
    running.wallStart = platform::clock().utcSeconds();
    running.endWaitsBeside = false;
}

int clockPart() { return running.part; }

double timeUsed()
{
    if (running.part == 0)
        return 0;
    return running.usedBefore + seconds(platform::clock().bootMs() - running.bootStartMs);
}

bool keepTimeIn(platform::Database& db)
{
    if (running.part == 0)
        return true;
    const platform::Clock& clock = platform::clock();
    const qint64 bootMs = clock.bootMs();
    const qint64 wall = clock.utcSeconds();
    const double passed = seconds(bootMs - running.bootStartMs);
    const double drift = running.driftBefore + double(wall - running.wallStart) - passed;
    // A part begun by an earlier build has no row of its own yet. The time
    // used only grows, whatever the order of the writes.
    return db.execute(QStringLiteral("insert or ignore into ExamClock (Part, TimeUsed, ClockAltered) values (?, 0, 0)"),
               {qint64(running.part)})
        && db.execute(QStringLiteral("update ExamClock set TimeUsed=max(coalesce(TimeUsed, 0), ?), LastWall=?,"
                                     " BootId=?, BootAt=?, WallDrift=? where Part=?"),
            {running.usedBefore + passed, wall, clock.bootId(), seconds(bootMs), drift, qint64(running.part)});
}

bool keepTime()
{
    platform::Database* db = App.db_Q.get();
    if (running.part == 0 || !db || !db->isOpen())
        return false;
    // Kept often and never worth a frozen window: a lock held by another
    // program fails at once, and the next recording or tick tries again.
    const platform::NoWait now(*db);
    return keepTimeIn(*db);
}

bool recordClockAltered()
{
    platform::Database* db = App.db_Q.get();
    if (running.part == 0 || !db || !db->isOpen())
        return false;
    const bool inFile = writeEndedFile(*db, running.part, running.firstBegun);
    // With the end safe in its file, a database another program holds is not
    // waited for: the candidate is told at once, and a later start gives the
    // database the end.
    std::optional<platform::NoWait> now;
    if (inFile)
        now.emplace(*db);
    const bool stored = db->execute(QStringLiteral("update ExamClock set ClockAltered=1,"
                                                   " TimeUsed=max(coalesce(TimeUsed, 0), ?) where Part=?"),
        {timeUsed(), qint64(running.part)});
    if (stored && inFile)
        QFile::remove(endedFile(*db));
    running.endWaitsBeside = inFile && !stored;
    return stored || inFile;
}

bool endWaitsBeside() { return running.endWaitsBeside; }

namespace {

const QStringList kRunColumns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
    QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("Y")};

bool insertRun(platform::Database& db, qint64 part, Sheet sheet, const Run& run)
{
    platform::SqlRow row{{QStringLiteral("Part"), part}, {QStringLiteral("Sheet"), qint64(sheet)}};
    for (std::size_t c = 0; c < run.size(); ++c)
        row.emplace_back(kRunColumns[qsizetype(c)], run[c]);
    return db.insert(QStringLiteral("ExamRuns"), row);
}

} // namespace

bool readRuns(platform::Database& db, int part, Sheet sheet, std::vector<Run>* out)
{
    out->clear();
    platform::RecordSet rs;
    if (!db.select(
            QStringLiteral("select A, B, C, D, E, F, G, Y from ExamRuns where Part=? and Sheet=? order by rowid"), &rs,
            {partNumber(part), qint64(sheet)}))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        Run run;
        for (std::size_t c = 0; c < run.size(); ++c)
            run[c] = rs.text(kRunColumns[qsizetype(c)]);
        out->push_back(run);
    }
    return true;
}

bool recordRun(platform::Database& db, int part, Sheet sheet, const Run& run)
{
    return insertRun(db, partNumber(part), sheet, run);
}

bool recordRunRemoved(platform::Database& db, int part, Sheet sheet, int index)
{
    return db.execute(QStringLiteral("delete from ExamRuns where rowid = (select rowid from ExamRuns where Part=? and"
                                     " Sheet=? order by rowid limit 1 offset ?)"),
        {partNumber(part), qint64(sheet), qint64(index)});
}

bool recordRuns(platform::Database& db, int part, Sheet sheet, const std::vector<Run>& runs)
{
    platform::Transaction tx(db);
    if (!tx.active())
        return false;
    const qint64 p = partNumber(part);
    if (!db.execute(QStringLiteral("delete from ExamRuns where Part=? and Sheet=?"), {p, qint64(sheet)}))
        return false;
    for (const Run& run : runs)
        if (!insertRun(db, p, sheet, run))
            return false;
    return tx.commit();
}

bool recordMarked(platform::Database& db, int part)
{
    return db.execute(QStringLiteral("update ExamProgress set Marked=1 where Part=?"), {qint64(part == 2 ? 2 : 1)});
}

bool answeredUnmarked(platform::Database& db, int part, bool* answered)
{
    *answered = false;
    const bool two = part == 2;
    QStringList given;
    for (int n = 0; n <= (two ? 7 : 4); ++n)
        given << QStringLiteral("coalesce(%1, '') <> ''")
                     .arg(n == 0 ? QStringLiteral("Answer") : QStringLiteral("Answ%1").arg(n));
    const QString table = two ? QStringLiteral("Part2") : QStringLiteral("Part1");
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select exists (select 1 from %1 where %2)"
                                  " and not exists (select 1 from %1 where Correct is not null) as answered")
                       .arg(table, given.join(QStringLiteral(" or "))),
            &rs))
        return false;
    *answered = rs.integer(QStringLiteral("answered")) != 0;
    return true;
}

bool standing(platform::Database& db, int part, Standing* out)
{
    *out = Standing::Unrecorded;
    bool answered = false;
    if (!answeredUnmarked(db, part, &answered))
        return false;
    const qint64 p = partNumber(part);
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select exists (select 1 from ExamProgress where Part=?) as recorded,"
                                  " exists (select 1 from ExamProgress where Part=? and coalesce(Marked, 0) = 0)"
                                  " as unmarked, exists (select 1 from ExamProgress where Part=?"
                                  " and coalesce(Marked, 0) = 0 and FirstBegun is not null) as begun"),
            &rs, {p, p, p}))
        return false;
    if (answered || rs.integer(QStringLiteral("begun")) != 0)
        *out = Standing::Unfinished;
    else if (rs.integer(QStringLiteral("unmarked")) != 0)
        *out = Standing::NotSat;
    else if (rs.integer(QStringLiteral("recorded")) != 0)
        *out = Standing::Marked;
    return true;
}

Sitting sittingOf(const Progress& progress, const std::array<Standing, 2>& standings)
{
    Sitting sitting;
    sitting.examType = progress.examType;
    for (int part : {2, 1}) {
        const PartProgress& p = progress.part(part);
        const Standing standing = standings[std::size_t(part - 1)];
        if (p.begun)
            sitting.firstBegun = p.firstBegun;
        sitting.begun
            = sitting.begun || p.begun || p.marked || standing == Standing::Unfinished || standing == Standing::Marked;
        sitting.partsMarked += p.marked ? 1 : 0;
        sitting.timeUsed += p.timeUsed;
    }
    return sitting;
}

bool readSitting(platform::Database& db, Progress* progress, std::array<Standing, 2>* standings, Sitting* sitting)
{
    if (!read(db, progress) || !standing(db, 1, &(*standings)[0]) || !standing(db, 2, &(*standings)[1]))
        return false;
    *sitting = sittingOf(*progress, *standings);
    return true;
}

} // namespace ExamProgress
