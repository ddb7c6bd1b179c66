// Builds the shipped exam database: every table, the question bank from its
// source files, encrypted with the key of the settings file.
//
//   makedb <bank folder> <settings file> <output file>

#include "platform/Database.h"
#include "platform/Settings.h"
#include "schema/BankSource.h"
#include "schema/ExamSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace {

// Returns 1, so main can return the result directly as its exit code.
int failWith(const QString& message)
{
    QTextStream(stderr) << "makedb: " << message << Qt::endl;
    return 1;
}

// Well above a quarter, a candidate who always picks the longest choice beats
// chance, so the build reports how often the key is strictly the longest.
int strictlyLongestKeys(const std::vector<bank::Question>& questions)
{
    int count = 0;
    for (const bank::Question& q : questions) {
        // Turns the key letter into an index: 'A' gives 0 and 'D' gives 3.
        const auto key = std::size_t(q.correct.unicode() - u'A');
        bool longest = true;
        // Strict means that any other choice of equal or greater length disqualifies the key. With
        // lengths 5, 7, 7 and 3 and key B, choice C ties, so the question is not counted.
        for (std::size_t c = 0; c < q.choices.size(); ++c)
            if (c != key && q.choices[c].size() >= q.choices[key].size())
                longest = false;
        count += longest ? 1 : 0;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The list includes the program name, so three arguments make four entries.
    if (args.size() != 4)
        return failWith(QStringLiteral("usage: makedb <bank folder> <settings file> <output file>"));
    const QDir bankDir(args[1]);
    const QFileInfo settingsFile(args[2]);
    const QString output = args[3];

    platform::Settings settings;
    // Settings are loaded from the folder that holds the settings file, not from the file path
    // itself.
    if (!platform::loadSettings(settingsFile.absolutePath(), &settings))
        return failWith(QStringLiteral("no database key in %1").arg(settingsFile.filePath()));

    // Build beside the target and rename at the end, so a failed build never
    // leaves a half-written database behind.
    const QString temp = output + QStringLiteral(".part");
    // Deletes a leftover part file, so the create mode does not open the remains of an earlier
    // run.
    QFile::remove(temp);
    QTextStream out(stdout);
    {
        platform::Database db;
        if (!db.open(temp, settings.databaseKey, platform::Database::Mode::CreateIfMissing))
            return failWith(QStringLiteral("cannot create %1: %2").arg(temp, db.lastError()));
        if (!db.executeScript(ExamSchema::createScript()))
            return failWith(QStringLiteral("schema: %1").arg(db.lastError()));
        // All inserts for every table go into one transaction, which is committed only after the
        // last table.
        platform::Transaction tx(db);
        if (!tx.active())
            return failWith(db.lastError());
        for (const QString& table : ExamSchema::bankTables()) {
            QFile f(bankDir.filePath(table + QStringLiteral(".txt")));
            if (!f.open(QIODevice::ReadOnly))
                return failWith(QStringLiteral("cannot read %1").arg(f.fileName()));
            const QString text = QString::fromUtf8(f.readAll());
            std::vector<bank::Question> questions;
            QString error;
            // Only tables flagged for it are parsed with the GB-only setting and get the GBonly
            // column.
            const bool gb = ExamSchema::bankHasGBonly(table);
            if (!bank::parse(text, gb, &questions, &error))
                return failWith(QStringLiteral("%1: %2").arg(f.fileName(), error));
            std::map<QChar, int> spread;
            for (const bank::Question& q : questions) {
                platform::SqlRow row{{QStringLiteral("recno"), q.recno}, {QStringLiteral("question"), bank::toRtf(q)},
                    {QStringLiteral("correct"), QString(q.correct)}};
                if (gb)
                    row.emplace_back(QStringLiteral("GBonly"), q.gbOnly);
                if (!db.insert(table, row))
                    return failWith(QStringLiteral("%1: %2").arg(table, db.lastError()));
                ++spread[q.correct];
            }
            const int longest = strictlyLongestKeys(questions);
            // Guarded against an empty bank. For example, 40 of 160 gives "25.0 %".
            const double share = questions.empty() ? 0.0 : 100.0 * longest / double(questions.size());
            out << table << ": " << questions.size() << " questions; correct A " << spread[QLatin1Char('A')] << ", B "
                << spread[QLatin1Char('B')] << ", C " << spread[QLatin1Char('C')] << ", D " << spread[QLatin1Char('D')]
                << "; longest key " << longest << " (" << QString::number(share, 'f', 1) << " %)" << Qt::endl;
        }
        if (!tx.commit())
            return failWith(QStringLiteral("commit: %1").arg(db.lastError()));
    }
    // QFile::rename does not replace an existing file, so the old output is removed first.
    QFile::remove(output);
    if (!QFile::rename(temp, output))
        return failWith(QStringLiteral("cannot move %1 to %2").arg(temp, output));
    return 0;
}
