#pragma once
// What the exam-build tests share: the platform fakes, a shell that also
// notes the cursor when a notice is shown, a snapshot of the working tables,
// and probes in place of the generators.

#include "exam/ExamBuilder.h"
#include "tests/app/AppTestSupport.h"

#include <QStringList>

namespace buildtest {

// Notes whether the wait cursor is on when each notice is shown.
class BuildShell : public apptest::FakeShell {
public:
    void showKDHdisclaimer() override
    {
        log << QStringLiteral("disclaimer, wait cursor %1").arg(platform::desktop().waitCursor());
    }
    void showNotice(const QString& title, const QString& text) override
    {
        log << QStringLiteral("notice %1: %2, wait cursor %3").arg(title, text).arg(platform::desktop().waitCursor());
    }
};

// Platform fakes, the shell and a fresh application object for one test.
struct BuildEnv {
    BuildEnv()
    {
        App.reset();
        examWindowState() = ExamWindowState();
    }
    ~BuildEnv() { App.reset(); }
    platform::testing::TestPlatform platform;
    BuildShell shell;
    apptest::FakeScoring scoring;
    platform::testing::Installed<setShell> shellInstalled{&shell};
    platform::testing::Installed<setScoring> scoringInstalled{&scoring};
};

// Every row of the working tables, every column as text, in storage order.
inline QStringList snapshot(platform::Database& db)
{
    QStringList out;
    for (const char* table : {"Part1", "Part2", "time1", "time2", "ExamProgress"}) {
        platform::RecordSet rs;
        if (!db.select(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)), &rs))
            qFatal("cannot read %s: %s", table, qPrintable(db.lastError()));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells{QLatin1String(table)};
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.field(c);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

inline qint64 rowCount(platform::Database& db, const QString& table)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select count(*) as n from ") + table, &rs))
        qFatal("cannot count %s", qPrintable(table));
    return rs.integer(QStringLiteral("n"));
}

// One generator call as a probe saw it.
struct ProbeCall {
    QString name; // "1.0": loop 1, first generator; "P2.4": Part 2 loop 4
    QString seenQuestion;
    QString seenFile1;
    QString seenFile2;
    bool waitCursor = false;
};

inline QList<ProbeCall>& probeCalls()
{
    static QList<ProbeCall> calls;
    return calls;
}

// A probe notes what it finds and leaves its own values in every field, none
// of them "none", so a field the builder does not set before the next call
// is seen stale.
inline bool probe(const QString& name)
{
    CurrentQuestion& q = App;
    probeCalls() << ProbeCall{name, q.question, q.File1, q.File2, platform::desktop().waitCursor()};
    q.question = QStringLiteral("Q") + name;
    q.answerSt = QStringLiteral("A") + name;
    q.q_type = QStringLiteral("T") + name;
    q.Subcat = QStringLiteral("S") + name;
    q.File1 = QStringLiteral("F1-") + name;
    q.File2 = QStringLiteral("F2-") + name;
    return true;
}

// Probes in place of every generator of both parts.
inline void installProbes()
{
    probeCalls().clear();
    auto& part1 = ExamBuilder::part1Loops();
    for (std::size_t k = 0; k < part1.size(); ++k)
        for (int c = 0; c < part1[k].choices; ++c)
            part1[k].generators[std::size_t(c)]
                = [name = QStringLiteral("%1.%2").arg(k + 1).arg(c)] { return probe(name); };
    auto& part2 = ExamBuilder::part2Loops();
    for (std::size_t k = 0; k < part2.size(); ++k)
        part2[k].generator = [name = QStringLiteral("P2.%1").arg(k + 1)] { return probe(name); };
}

inline QString failureMessage()
{
    return QStringLiteral("There is a problem recording your exam information on your computer. Please contact "
                          "support@example.org");
}

} // namespace buildtest
