#include "app/ExamProgress.h"

#include "app/App.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"

#include <QStringList>

#include <algorithm>

namespace ExamProgress {

namespace {

qint64 partNumber(int part) { return part == 2 ? 2 : 1; }

// The clock of the part being sat in this run.
struct Clock {
    int part = 0;
    double usedBefore = 0;
    qint64 startMs = 0; // the monotonic clock at the start
};
Clock running;

void resetClock() { running = Clock(); }
const platform::ResetRegistration registration(&resetClock);

} // namespace

bool read(platform::Database& db, Progress* out)
{
    *out = Progress();
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select Part, ExamType, FirstBegun, Marked from ExamProgress order by rowid"), &rs))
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
    if (!db.select(QStringLiteral("select Part, TimeUsed, LastWall, ClockAltered from ExamClock"), &rs))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 part = rs.integer(QStringLiteral("Part"));
        if (part != 1 && part != 2)
            continue;
        PartProgress& p = out->parts[std::size_t(part - 1)];
        p.timeUsed = std::max(0.0, rs.real(QStringLiteral("TimeUsed")));
        p.lastWall = rs.integer(QStringLiteral("LastWall"));
        p.clockAltered = rs.integer(QStringLiteral("ClockAltered")) != 0;
    }
    return true;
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
    if (!db.execute(QStringLiteral("insert or replace into ExamClock (Part, TimeUsed, LastWall, ClockAltered)"
                                   " values (?, 0, ?, 0)"),
            {p, QVariant(utcSeconds)})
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
        || !db.execute(QStringLiteral("update ExamClock set LastWall=? where Part=?"), {QVariant(utcSeconds), p}))
        return false;
    return tx.commit();
}

void startClock(int part, double usedBefore)
{
    running.part = int(partNumber(part));
    running.usedBefore = std::max(0.0, usedBefore);
    running.startMs = platform::clock().monotonicMs();
}

int clockPart() { return running.part; }

double timeUsed()
{
    if (running.part == 0)
        return 0;
    return running.usedBefore + double(platform::clock().monotonicMs() - running.startMs) / 1000.0;
}

bool keepTime()
{
    platform::Database* db = App.db_Q.get();
    if (running.part == 0 || !db || !db->isOpen())
        return false;
    // Kept often and never worth a frozen window: a lock held by another
    // program fails at once, and the next recording or tick tries again.
    const int busy = db->busyTimeout();
    db->setBusyTimeout(0);
    // The time used only grows, whatever the order of the writes.
    const bool kept = db->execute(
        QStringLiteral("update ExamClock set TimeUsed=max(coalesce(TimeUsed, 0), ?), LastWall=? where Part=?"),
        {timeUsed(), platform::clock().utcSeconds(), qint64(running.part)});
    db->setBusyTimeout(busy);
    return kept;
}

bool recordClockAltered()
{
    platform::Database* db = App.db_Q.get();
    if (running.part == 0 || !db || !db->isOpen())
        return false;
    return db->execute(QStringLiteral("update ExamClock set ClockAltered=1, TimeUsed=max(coalesce(TimeUsed, 0), ?)"
                                      " where Part=?"),
        {timeUsed(), qint64(running.part)});
}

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

bool recordedUnmarked(platform::Database& db, int part, bool* unmarked)
{
    *unmarked = false;
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select exists (select 1 from ExamProgress where Part=? and coalesce(Marked, 0) = 0)"
                                  " as unmarked"),
            &rs, {partNumber(part)}))
        return false;
    *unmarked = rs.integer(QStringLiteral("unmarked")) != 0;
    return true;
}

} // namespace ExamProgress
