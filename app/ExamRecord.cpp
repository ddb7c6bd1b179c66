#include "app/ExamRecord.h"

#include "app/AccountFiles.h"
#include "app/ExamConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExamRecord {

namespace {

QString recordFile() { return AccountFiles::fileFor(ExamConnection::installedFile(), QStringLiteral(".record")); }

// The record's bytes, where it is this account's plain file: a FIFO or a
// device at its name would keep the read waiting, and a file of another
// account's is none of this one's.
std::optional<QByteArray> recordBytes(const QString& name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly))
            bytes = file.read(1 << 16);
    }
    ::close(fd);
    return bytes;
}

// The whole text under the record's name, or nothing changed there: it is
// written beside it, synced, and only then named so. False where any step
// failed (a full disk, a folder that cannot be written).
bool writeWhole(const QString& name, const QByteArray& text)
{
    QByteArray temporary = QFile::encodeName(name) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    for (qsizetype put = 0; written && put < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + put, std::size_t(text.size() - put));
        if (n > 0)
            put += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.constData(), QFile::encodeName(name).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace

std::optional<Record> read()
{
    const QString name = recordFile();
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = recordBytes(name);
    if (!bytes)
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    Record record;
    record.file = o.value(QStringLiteral("file")).toString();
    ExamProgress::Sitting& s = record.sitting;
    s.examType = o.value(QStringLiteral("examType")).toString();
    s.firstBegun = o.value(QStringLiteral("firstBegun")).toString().toLongLong();
    s.partsMarked = o.value(QStringLiteral("partsMarked")).toInt();
    s.timeUsed = o.value(QStringLiteral("timeUsed")).toDouble();
    s.begun = true;
    if (record.file.isEmpty() || s.examType.isEmpty() || s.firstBegun == 0)
        return std::nullopt;
    return record;
}

bool keep(platform::Database& db, const QString& file)
{
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    ExamProgress::Sitting sitting;
    if (!ExamProgress::readSitting(db, &progress, &standings, &sitting))
        return false;
    if (!sitting.begun || sitting.firstBegun == 0) {
        // Nothing to guard in this file; a record of another file's exam
        // still guards that one.
        const std::optional<Record> kept = read();
        if (kept && QFileInfo(kept->file).absoluteFilePath() != QFileInfo(file).absoluteFilePath())
            return true;
        return clear();
    }
    const QString name = recordFile();
    if (name.isEmpty())
        return false;
    return writeWhole(name,
        QJsonDocument(QJsonObject{
                          {QStringLiteral("file"), file},
                          {QStringLiteral("examType"), sitting.examType},
                          {QStringLiteral("firstBegun"), QString::number(sitting.firstBegun)},
                          {QStringLiteral("partsMarked"), sitting.partsMarked},
                          {QStringLiteral("timeUsed"), sitting.timeUsed},
                      })
            .toJson(QJsonDocument::Compact));
}

bool clear()
{
    const QString name = recordFile();
    if (name.isEmpty())
        return true;
    return ::unlink(QFile::encodeName(name).constData()) == 0 || errno == ENOENT;
}

} // namespace ExamRecord
