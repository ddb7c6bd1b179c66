#include "schema/ExamSchema.h"

namespace ExamSchema {

const QStringList& bankTables()
{
    static const QStringList t{QStringLiteral("DMAIC"), QStringLiteral("Lean"), QStringLiteral("LeanKDH"),
        QStringLiteral("DfSS"), QStringLiteral("LeanYellow"), QStringLiteral("LeanSPS"),
        QStringLiteral("VisualManagement"), QStringLiteral("Maintenance"), QStringLiteral("DefinedWork"),
        QStringLiteral("ProblemSolving"), QStringLiteral("Resetting"), QStringLiteral("VSM"), QStringLiteral("wFMEA")};
    return t;
}

bool bankHasGBonly(const QString& table)
{
    return table.compare(QLatin1String("DMAIC"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("Lean"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("LeanKDH"), Qt::CaseInsensitive) == 0;
}

const QStringList& workingTables()
{
    static const QStringList t{QStringLiteral("Part1"), QStringLiteral("Part2"), QStringLiteral("time1"),
        QStringLiteral("time2"), QStringLiteral("ExamProgress"), QStringLiteral("ExamClock"),
        QStringLiteral("ExamRuns")};
    return t;
}

const QStringList& examTables()
{
    static const QStringList t{
        QStringLiteral("Part1"), QStringLiteral("Part2"), QStringLiteral("time1"), QStringLiteral("time2")};
    return t;
}

bool isKnownTable(const QString& name)
{
    return bankTables().contains(name, Qt::CaseInsensitive) || workingTables().contains(name, Qt::CaseInsensitive);
}

const QList<OwnTable>& ownTables()
{
    static const QList<OwnTable> t{
        // The exam built and, per part, when it was first begun (UTC seconds)
        // and whether it was marked, so a part the program left unfinished
        // can be continued.
        {QStringLiteral("ExamProgress"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ExamProgress (Part INTEGER, ExamType TEXT, FirstBegun INTEGER,"
                           " Marked INTEGER)"),
            {}},
        // Per part: the seconds of its time used, with the computer's clock
        // (UTC seconds) and the clock since boot (seconds, of the boot
        // BootId) when it was kept, how far the computer's clock has moved
        // against the clock since boot (WallDrift, seconds), and whether the
        // part was ended because the computer's clock was set back.
        {QStringLiteral("ExamClock"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ExamClock (Part INTEGER PRIMARY KEY, TimeUsed REAL,"
                           " LastWall INTEGER, ClockAltered INTEGER, BootId TEXT, BootAt REAL, WallDrift REAL)"),
            {{QStringLiteral("BootId"), QStringLiteral("TEXT")}, {QStringLiteral("BootAt"), QStringLiteral("REAL")},
                {QStringLiteral("WallDrift"), QStringLiteral("REAL")}}},
        // The experiment runs on a part's data sheets (1 screening, 2
        // two-factor) in the order shown, so a continued part shows them again.
        {QStringLiteral("ExamRuns"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ExamRuns (Part INTEGER, Sheet INTEGER, A TEXT, B TEXT, C TEXT,"
                           " D TEXT, E TEXT, F TEXT, G TEXT, Y TEXT)"),
            {}},
    };
    return t;
}

QString createScript()
{
    // QuestionOrder has numeric affinity so whole numbers stored as integers
    // (generated rows) and as reals (multiple-choice rows) sort together.
    QString sql = QStringLiteral(
        "CREATE TABLE Part1 (RecNo INTEGER, Question TEXT, Correct_Answer TEXT, QuestionType TEXT,"
        " QuestionOrder NUMERIC, Subcat TEXT, File1 TEXT, File2 TEXT, Qnumber INTEGER,"
        " AnswCorr1 TEXT, AnswCorr2 TEXT, AnswCorr3 TEXT, AnswCorr4 TEXT,"
        " Answer TEXT, Answ1 TEXT, Answ2 TEXT, Answ3 TEXT, Answ4 TEXT, Correct INTEGER);\n"
        "CREATE TABLE Part2 (RecNo INTEGER, Question TEXT, Correct_Answer TEXT, QuestionType TEXT,"
        " QuestionOrder NUMERIC, Subcat TEXT, File1 TEXT, File2 TEXT,"
        " AnswCorr1 TEXT, AnswCorr2 TEXT, AnswCorr3 TEXT, AnswCorr4 TEXT,"
        " doe2_a REAL, doe2_b REAL, doe2_ab REAL, doe2_a2 REAL, doe2_b2 REAL,"
        " cost1 REAL, cost2 REAL, cost3 REAL, fctr TEXT, fctr2 TEXT,"
        " Answer TEXT, Answ1 TEXT, Answ2 TEXT, Answ3 TEXT, Answ4 TEXT, Answ5 TEXT, Answ6 TEXT, Answ7 TEXT,"
        " Correct INTEGER);\n"
        "CREATE TABLE time1 (RecNo INTEGER, started TEXT, finished TEXT, cheated TEXT);\n"
        "CREATE TABLE time2 (RecNo INTEGER, started TEXT, finished TEXT, cheated TEXT);\n");
    for (const OwnTable& t : ownTables())
        sql += t.create + QStringLiteral(";\n");
    for (const QString& t : bankTables()) {
        sql += QStringLiteral("CREATE TABLE %1 (recno INTEGER, question TEXT, correct TEXT%2);\n")
                   .arg(t, bankHasGBonly(t) ? QStringLiteral(", GBonly TEXT") : QString());
    }
    return sql;
}

} // namespace ExamSchema
