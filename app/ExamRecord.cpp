#include "app/ExamRecord.h"

#include "app/AccountFiles.h"
#include "app/ExamConnection.h"
#include "platform/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace ExamRecord {

namespace {

Sync syncRecord = &::fsync;

QString recordFile() { return AccountFiles::fileFor(ExamConnection::installedFile(), QStringLiteral(".record")); }

// The record's bytes, where it is this account's plain file: a FIFO or a
// device at its name would keep the read waiting, a link may lead anywhere,
// and a file of another account's is none of this one's.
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

// The record's temporary name while it is written: its own name, this
// infix and mkostemp's six letters or digits.
const QByteArray kWriting = QByteArrayLiteral(".writing-");

bool leftByAWrite(const QString& entry, const QString& prefix)
{
    if (entry.size() != prefix.size() + 6 || !entry.startsWith(prefix, Qt::CaseSensitive))
        return false;
    return std::all_of(entry.end() - 6, entry.end(),
        [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); });
}

// What writes cut short by a kill left beside the record: exactly the names
// those writes make, as this account's plain files; nothing else there is
// this program's to remove. One program of the account runs on an exam at
// a time, so none is being written now.
void removeLeftovers(const QString& name)
{
    const QFileInfo record(name);
    const QString prefix = record.fileName() + QString::fromLatin1(kWriting);
    const QStringList entries = QDir(record.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& entry : entries) {
        if (!leftByAWrite(entry, prefix))
            continue;
        const QByteArray path = QFile::encodeName(record.dir().filePath(entry));
        struct stat st = {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

// The whole text under the record's name, or nothing changed there: it is
// written beside it, synced, and only then named so. False where any step
// failed (a full disk, a folder that cannot be written, a failed sync).
bool writeWhole(const QString& name, const QByteArray& text)
{
    removeLeftovers(name);
    QByteArray temporary = QFile::encodeName(name) + kWriting + "XXXXXX";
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
    written = syncRecord(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.constData(), QFile::encodeName(name).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

} // namespace

QByteArray identityOf(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The file this check found the name leads to, as every use takes it. Its
    // birth tells it from a file made later that reuses its inode number.
    struct statx st = {};
    if (::statx(AT_FDCWD, QFile::encodeName(platform::placeOf(path).file).constData(), AT_SYMLINK_NOFOLLOW,
            STATX_INO | STATX_BTIME, &st)
        != 0)
        return {};
    const auto n = [](auto v) { return QByteArray::number(qulonglong(v)); };
    QByteArray id = n(::makedev(st.stx_dev_major, st.stx_dev_minor)) + ':' + n(st.stx_ino);
    if (st.stx_mask & STATX_BTIME)
        id += ':' + n(st.stx_btime.tv_sec) + '.' + n(st.stx_btime.tv_nsec);
    return id;
}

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
    record.identity = o.value(QStringLiteral("identity")).toString().toLatin1();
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
    // A part begun or marked by the progress rows is a sitting begun
    // whatever the rows' answers say: the scans of the parts' rows, which
    // tell only an earlier build's file begun, are spared each answer.
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    if (!ExamProgress::read(db, &progress))
        return false;
    ExamProgress::Sitting sitting = ExamProgress::sittingOf(progress, standings);
    if (!sitting.begun && !ExamProgress::readSitting(db, &progress, &standings, &sitting))
        return false;
    // Nothing begun here to guard; the record before stays.
    if (!sitting.begun || sitting.firstBegun == 0)
        return true;
    const QString name = recordFile();
    if (name.isEmpty())
        return false;
    return writeWhole(name,
        QJsonDocument(QJsonObject{
                          {QStringLiteral("file"), file},
                          {QStringLiteral("identity"), QString::fromLatin1(identityOf(file))},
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

QString blockedBy()
{
    const QString name = recordFile();
    struct stat st = {};
    return !name.isEmpty() && ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? name
                                                                                                            : QString();
}

Sync setSync(Sync sync) { return std::exchange(syncRecord, sync ? sync : &::fsync); }

} // namespace ExamRecord
