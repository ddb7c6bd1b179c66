/*
 * Writes the results-code file and each part's answers backup file into App.ktDirectory, each
 * written as a whole through QSaveFile. File names join a prefix to the current date. fileSave
 * shows the backup-failure message itself, while saveAnswers only reports through *tell that it is
 * due. The module flag backupTold, cleared by the reset registration, makes that message due once
 * per run of failures.
 */
#include "scoring/ResultsFiles.h"

#include "app/App.h"
#include "app/ExamWindowView.h"
#include "platform/ModuleState.h"
#include "platform/Platform.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace ResultsFiles {

namespace {

// The whole file or nothing: a failed write leaves an earlier file as it was.
bool writeLines(const QString& name, const QStringList& lines)
{
    if (App.ktDirectory.isEmpty())
        return false;
    QSaveFile file(QDir(QDir::fromNativeSeparators(App.ktDirectory)).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& line : lines) {
        // In Text mode on Windows, each '\n' is written as CR LF.
        const QByteArray bytes = line.toUtf8() + '\n';
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

bool hasDocumentsFolder() { return !platform::desktop().documentsFolder().isEmpty(); }

// The candidate was told that the backup file is not being written.
bool backupTold = false;
const platform::ResetRegistration registration([] { backupTold = false; });

} // namespace

QString fileName(const QString& prefix, const QDate& date)
{
    // Parts are not zero-padded: a month of 3 and a day of 5 add "35".
    return prefix + QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day())
        + QStringLiteral(".txt");
}

QString backupPrefix(const QString& part)
{
    // Case is ignored, so "part1" also gives "VLQexamF".
    if (part.compare(QLatin1String("Part0"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("VLQexam0");
    if (part.compare(QLatin1String("Part1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("VLQexamF");
    return QStringLiteral("VLQexamA");
}

bool writeFinalCode(const QString& code)
{
    const QString name = fileName(QStringLiteral("ExamCodes"), platform::clock().localNow().date());
    // The file goes into ktDirectory, but it is written only when a Documents folder exists.
    if (!hasDocumentsFolder())
        return false;
    return writeLines(name, {code, App.CodeST});
}

bool fileSave(const QString& part)
{
    bool tell = false;
    const bool written = saveAnswers(part, &tell);
    if (tell)
        platform::MsgBox(kBackupNotWrittenText);
    return written;
}

bool saveAnswers(const QString& part, bool* tell)
{
    *tell = false;
    const QString prefix = backupPrefix(part);
    const QString name = fileName(prefix, platform::clock().localNow().date());
    if (!hasDocumentsFolder()) {
        platform::MsgBox(QStringLiteral("Unable to save results."));
        return false;
    }
    QStringList lines;
    if (prefix == QLatin1String("VLQexam0")) {
        lines << QStringLiteral("check");
    } else {
        // Rows run from 0 to RecNoMax inclusive: row 3 holding only "B" in its first cell gives
        // "3@B!!!!!!!!", and a row past the array gives its number, '@' and eight bare '!'.
        for (qint64 i = 0; i <= examWindowState().RecNoMax; ++i) {
            QString line = QString::number(i) + QLatin1Char('@');
            const bool held = std::size_t(i) < App.AnswerArray.size();
            for (std::size_t c = 0; c < 8; ++c) {
                if (held)
                    line += App.AnswerArray[std::size_t(i)][c];
                line += QLatin1Char('!');
            }
            lines << line;
        }
    }
    const bool written = writeLines(name, lines);
    // The first failed write sets *tell, and later failures stay silent. A successful write clears
    // backupTold, so the next failure is told again.
    if (prefix != QLatin1String("VLQexam0") && !App.ktDirectory.isEmpty()) {
        *tell = !written && !backupTold;
        backupTold = !written;
    }
    return written;
}

} // namespace ResultsFiles
