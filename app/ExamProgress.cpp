#include "app/ExamProgress.h"

#include <QStringList>

namespace ExamProgress {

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
    return true;
}

bool recordBuilt(platform::Database& db, const QString& examType)
{
    if (!db.execute(QStringLiteral("delete from ExamProgress")))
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
    if (!db.execute(
            QStringLiteral("update ExamProgress set FirstBegun=?, Marked=0 where Part=?"), {QVariant(utcSeconds), p}))
        return false;
    if (!db.execute(QStringLiteral("insert into ExamProgress (Part, ExamType, FirstBegun, Marked)"
                                   " select ?, ?, ?, 0 where not exists (select 1 from ExamProgress where Part=?)"),
            {p, examType, QVariant(utcSeconds), p}))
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

} // namespace ExamProgress
