// Time of building each exam type into a copy of the shipped database, beside
// the bare cost of the same inserts and of its Monte Carlo questions' loops.
// Run by hand:
//   build/bench/bench_exambuild [runs]
// Each line gives the exam type, the rows of Part 1 and Part 2, the median of
// the runs for the whole build (deletes, draws, generators, inserts, commit),
// the median for writing the same rows again in one transaction with nothing
// else done, the Monte Carlo questions of the build and the median for making
// as many of each kind again with the yield a no-op, and the ratio of the
// build to those two together. Each run measures all three one after another.
#include "BenchStats.h"
#include "app/App.h"
#include "exam/ExamBuilder.h"
#include "exam/ExamTypes.h"
#include "platform/Database.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"
#include "questions/CurrentQuestion.h"
#include "questions/Simulation.h"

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

bool isPower(const QString& question) { return question.contains(QLatin1String("The power in a circuit")); }

struct MonteCarlo {
    int power = 0;
    int velocity = 0;
};

MonteCarlo monteCarloRows(const std::vector<Stored>& rows)
{
    MonteCarlo m;
    for (const Stored& s : rows) {
        QString type, question;
        for (const auto& [column, value] : s.row) {
            if (column == QLatin1String("QuestionType"))
                type = value.toString();
            else if (column == QLatin1String("Question"))
                question = value.toString();
        }
        if (type == QLatin1String("COMRNvar"))
            ++(isPower(question) ? m.power : m.velocity);
    }
    return m;
}

class QuietDesktop : public platform::SystemDesktop {
public:
    void yield() override { }
};

// Makes questions with the yield a no-op until as many of each kind as the
// build made have been timed; the others are made but not counted.
double bareMonteCarloMs(MonteCarlo want)
{
    QuietDesktop quiet;
    platform::Desktop* previous = platform::setDesktop(&quiet);
    double ms = 0;
    while (want.power > 0 || want.velocity > 0) {
        QElapsedTimer t;
        t.start();
        Simulation::SimulationQuestion();
        const double one = double(t.nsecsElapsed()) / 1e6;
        int& left = isPower(questions::current().question) ? want.power : want.velocity;
        if (left > 0) {
            --left;
            ms += one;
        }
    }
    platform::setDesktop(previous);
    return ms;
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
    if (!platform::loadSettings(platform::testing::fromBinary(VLQ_RESOURCE_DIR), &settings)) {
        std::fprintf(stderr, "no settings in %s\n", qPrintable(platform::testing::fromBinary(VLQ_RESOURCE_DIR)));
        return 1;
    }
    platform::setSettings(settings);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("exam.cfg"));

    std::printf("%-14s %6s %6s %10s %11s %12s %14s %6s\n", "exam type", "part1", "part2", "build ms", "inserts ms",
        "Monte Carlo", "bare loops ms", "ratio");
    for (const ExamTypes::ExamType& type : ExamTypes::all()) {
        std::vector<double> build, bare, loops, ratio;
        qint64 rows1 = 0, rows2 = 0;
        int monteCarlo = 0;
        for (int r = 0; r < runs; ++r) {
            App.reset();
            QFile::remove(copy);
            QFile::copy(platform::testing::fromBinary(VLQ_RESOURCE_DIR "/VLQ_Zov_Ivizi_rade19.cfg"), copy);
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
            const MonteCarlo m = monteCarloRows(rows);
            monteCarlo = m.power + m.velocity;
            loops.push_back(bareMonteCarloMs(m));
            ratio.push_back(build.back() / (bare.back() + loops.back()));
        }
        std::printf("%-14s %6lld %6lld %10.1f %11.1f %12d %14.1f %6.2f\n", qPrintable(type.identifier),
            static_cast<long long>(rows1), static_cast<long long>(rows2), bench::median(build), bench::median(bare),
            monteCarlo, bench::median(loops), bench::median(ratio));
        std::fflush(stdout);
    }
    return 0;
}
