#include "app/ExamRecord.h"

#include "app/AccountFiles.h"
#include "app/ExamConnection.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace ExamRecord {

namespace {

QString recordFile() { return AccountFiles::fileFor(ExamConnection::installedFile(), QStringLiteral(".record")); }

} // namespace

std::optional<Record> read()
{
    QFile file(recordFile());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.read(1 << 16)).object();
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

void keep(platform::Database& db, const QString& file)
{
    ExamProgress::Progress progress;
    std::array<ExamProgress::Standing, 2> standings{};
    ExamProgress::Sitting sitting;
    if (!ExamProgress::readSitting(db, &progress, &standings, &sitting))
        return;
    if (!sitting.begun || sitting.firstBegun == 0) {
        clear();
        return;
    }
    const QString name = recordFile();
    if (name.isEmpty())
        return;
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(QJsonDocument(QJsonObject{
                                {QStringLiteral("file"), file},
                                {QStringLiteral("examType"), sitting.examType},
                                {QStringLiteral("firstBegun"), QString::number(sitting.firstBegun)},
                                {QStringLiteral("partsMarked"), sitting.partsMarked},
                                {QStringLiteral("timeUsed"), sitting.timeUsed},
                            })
                  .toJson(QJsonDocument::Compact));
    out.commit();
}

void clear()
{
    const QString name = recordFile();
    if (!name.isEmpty())
        QFile::remove(name);
}

} // namespace ExamRecord
