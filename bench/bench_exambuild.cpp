// Time of building each exam type into a copy of the shipped database, beside
// the bare cost of the same inserts. Run by hand:
//   build/bench/bench_exambuild [runs]
// Each line gives the exam type, the rows of Part 1 and Part 2, the median of
// the runs for the whole build (deletes, draws, generators, inserts, commit),
// and the median for writing the same rows again in one transaction with
// nothing else done.
#include "BenchStats.h"
#include "app/App.h"
#include "exam/ExamBuilder.h"
#include "exam/ExamTypes.h"
#include "platform/Database.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Stored {
    QString table;
    platform::SqlRow row;
};

std::vector<Stored> readRows(platform::Database& db)
{
    std::vector<Stored> out;
    for (const char* table : {"Part1", "Part2"}) {
        platform::RecordSet rs;
        db.select(QStringLiteral("select * from ") + QLatin1String(table), &rs);
        for (; !rs.eof(); rs.moveNext()) {
            Stored s{QString::fromLatin1(table), {}};
            for (int c = 0; c < rs.fieldCount(); ++c)
                s.row.push_back({rs.columnName(c), rs.field(c)});
            out.push_back(std::move(s));
        }
    }
    return out;
}

double bareInsertMs(platform::Database& db, const std::vector<Stored>& rows)
{
    QElapsedTimer t;
    t.start();
    platform::Transaction tx(db);
    db.execute(QStringLiteral("delete from part1"));
    db.execute(QStringLiteral("delete from part2"));
    for (const Stored& s : rows)
        db.insert(s.table, s.row);
    tx.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    platform::Settings settings;
    if (!platform::loadSettings(QStringLiteral(VLQ_RESOURCE_DIR), &settings)) {
        std::fprintf(stderr, "no settings in %s\n", VLQ_RESOURCE_DIR);
        return 1;
    }
    platform::setSettings(settings);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("exam.cfg"));

    std::printf("%-14s %6s %6s %12s %12s\n", "exam type", "part1", "part2", "build ms", "inserts ms");
    for (const ExamTypes::ExamType& type : ExamTypes::all()) {
        std::vector<double> build, bare;
        qint64 rows1 = 0, rows2 = 0;
        for (int r = 0; r < runs; ++r) {
            App.reset();
            QFile::remove(copy);
            QFile::copy(QStringLiteral(VLQ_RESOURCE_DIR "/VLQ_Zov_Ivizi_rade19.cfg"), copy);
            App.db_Q = std::make_shared<platform::Database>();
            if (!App.db_Q->open(copy, settings.databaseKey)) {
                std::fprintf(stderr, "cannot open the copy: %s\n", qPrintable(App.db_Q->lastError()));
                return 1;
            }
            ExamTypes::setExamType(type.identifier);
            QElapsedTimer t;
            t.start();
            ExamBuilder::newCodeEntered();
            build.push_back(double(t.nsecsElapsed()) / 1e6);
            if (ExamBuilder::buildFailed()) {
                std::fprintf(stderr, "%s: the build failed\n", qPrintable(type.identifier));
                return 1;
            }
            const std::vector<Stored> rows = readRows(*App.db_Q);
            rows1 = std::count_if(rows.begin(), rows.end(), [](const Stored& s) { return s.table == "Part1"; });
            rows2 = qint64(rows.size()) - rows1;
            bare.push_back(bareInsertMs(*App.db_Q, rows));
            App.db_Q->close();
        }
        std::printf("%-14s %6lld %6lld %12.1f %12.1f\n", qPrintable(type.identifier), static_cast<long long>(rows1),
            static_cast<long long>(rows2), bench::median(build), bench::median(bare));
        std::fflush(stdout);
    }
    return 0;
}
