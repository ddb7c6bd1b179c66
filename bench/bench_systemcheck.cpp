// Times the system check's start as the program runs it, before and with the
// candidate's own copies of the same sitting on the Desktop and in Documents:
// no copy and no record of where the exam last went on, then with the
// record and no copy, one and two, on an exam file of the shipped size and
// on one of 50 MB. Each figure is the median of the runs, and its ratio to
// the start with neither. Run by hand: build/bench/bench_systemcheck [runs]

#include "BenchStats.h"
#include "app/App.h"
#include "app/ExamRecord.h"
#include "app/SingleRun.h"
#include "platform/DatabaseFile.h"
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"
#include "platform/testing/TestPlatform.h"
#include "session/SystemCheck.h"
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

platform::Settings shipped;

bool run(const QString& path, const QString& sql)
{
    platform::Database db;
    return db.open(path, shipped.databaseKey) && db.executeScript(sql);
}

// Part 1 begun and answered, as a candidate's file is at a later start.
const QString kBegun = QStringLiteral("insert into Part1 (RecNo, QuestionOrder, QuestionType, Answer) values (1, 1, "
                                      "'BS', 'B');"
                                      "insert into ExamProgress values (1, 'VLQdmaic', 1773480413, 0);"
                                      "insert into ExamClock (Part, TimeUsed, ClockAltered) values (1, 60, 0);");

// The median milliseconds of the check with the given copies beside an
// installed file of that size; without the record of where the exam last
// went on where recorded is false (as at a first start, or with no home
// folder), else with the one the run before kept.
double timed(int runs, int copies, int padMb, bool recorded = true)
{
    platform::testing::TestPlatform env;
    platform::setSettings(shipped);
    apptest::FakeShell shell;
    platform::testing::Installed<setShell> installed{&shell};
    const QString file = QDir(env.desktop.resources).filePath(App.DBname);
    QString pad;
    for (int i = 0; i < padMb; ++i)
        pad += QStringLiteral("insert into Padding values (randomblob(1048576));");
    if (!QFile::copy(platform::testing::fromBinary(VLQ_RESOURCE_DIR "/VLQ_Zov_Ivizi_rade19.cfg"), file)
        || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner)
        || !run(file, kBegun + QStringLiteral("create table Padding (x blob);") + pad)) {
        std::fprintf(stderr, "no database\n");
        std::exit(1);
    }
    const QStringList folders{env.desktop.desk, env.desktop.documents};
    for (int c = 0; c < copies; ++c) {
        QString error;
        const QString copy = QDir(folders[c]).filePath(App.DBname);
        if (!platform::copyDatabase(file, copy, shipped.databaseKey, &error)
            || !run(copy, QStringLiteral("update ExamClock set TimeUsed=%1;").arg(120 + c))) {
            std::fprintf(stderr, "no copy: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        App.reset();
        SingleRun::release();
        env.dialogs = platform::testing::FakeDialogs();
        App.Event_Open();
        if (!recorded)
            ExamRecord::clear();
        QElapsedTimer t;
        t.start();
        const SystemCheck::Outcome outcome = SystemCheck::run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (outcome != SystemCheck::Outcome::Ok) {
            std::fprintf(stderr, "the check did not end OK (%d)\n", int(outcome));
            std::exit(1);
        }
    }
    App.reset();
    SingleRun::release();
    return bench::median(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!platform::loadSettings(platform::testing::fromBinary(VLQ_RESOURCE_DIR), &shipped)) {
        std::fprintf(stderr, "no settings in %s\n", qPrintable(platform::testing::fromBinary(VLQ_RESOURCE_DIR)));
        return 1;
    }
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    std::printf("system check's start, median of %d runs\n", runs);
    std::printf("%-12s %8s %10s %14s %14s\n", "exam file", "copies", "record", "ms", "ratio to none");
    for (const int padMb : {0, 50}) {
        const double none = timed(runs, 0, padMb, false);
        const char* file = padMb == 0 ? "shipped" : "50 MB";
        std::printf("%-12s %8d %10s %14.1f %14.2f\n", file, 0, "none", none, 1.0);
        for (int copies = 0; copies <= 2; ++copies) {
            const double t = timed(runs, copies, padMb);
            std::printf("%-12s %8d %10s %14.1f %14.2f\n", file, copies, "kept", t, t / none);
        }
    }
    return 0;
}
