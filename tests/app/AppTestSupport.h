#pragma once
// Shared pieces of the application tests: a real exam database in the fake
// resource folder, and doubles of the windows and of scoring.

#include "app/AccountFiles.h"
#include "app/App.h"
#include "app/Shell.h"
#include "platform/Database.h"
#include "platform/testing/Installed.h"
#include "platform/testing/TestPlatform.h"
#include "schema/ExamSchema.h"
#include "schema/testing/ExamTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <sqlite3.h>

namespace apptest {

// Creates an exam database with every table at path, encrypted with the test key.
inline bool makeExamDb(const QString& path) { return platform::testing::makeExamDatabase(path); }

// An exam database as an earlier build made it: "progress only" had our
// ExamProgress and neither ExamClock nor ExamRuns; "clock without boot" had
// ExamClock without the readings of the clock since boot.
inline bool makeEarlierExamDb(const QString& path, const QString& layout)
{
    if (!makeExamDb(path))
        return false;
    auto db = std::make_unique<platform::Database>();
    if (!db->open(path, platform::testing::kTestKey))
        return false;
    if (layout == QLatin1String("progress only"))
        return db->executeScript(QStringLiteral("DROP TABLE ExamClock; DROP TABLE ExamRuns;"));
    return db->executeScript(QStringLiteral("DROP TABLE ExamClock; CREATE TABLE ExamClock (Part INTEGER PRIMARY KEY,"
                                            " TimeUsed REAL, LastWall INTEGER, ClockAltered INTEGER);"));
}

inline QString shippedDbPath(const platform::testing::TestPlatform& env)
{
    return QDir(env.desktop.resources).filePath(App.DBname);
}

// Opens a second connection for looking at what the program wrote.
inline std::unique_ptr<platform::Database> inspect(const QString& path)
{
    auto db = std::make_unique<platform::Database>();
    // The program's own opens derive the key; the tests' looks need not.
    const QByteArray derived = platform::testing::derivedKey(path, platform::testing::kTestKey);
    if (!db->open(path, derived.isEmpty() ? platform::testing::kTestKey : derived))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db->lastError()));
    return db;
}

// Runs something while a question is open, as the event loop would (the
// timer goes on ticking under the quit question).
class HookedDialogs : public platform::testing::FakeDialogs {
public:
    platform::DialogAnswer ask(const platform::DialogQuestion& q) override
    {
        if (during)
            during();
        return FakeDialogs::ask(q);
    }
    std::function<void()> during;
};

// A desktop whose quit requests reach the application's quit request, as in
// the program.
class RoutingDesktop : public platform::testing::FakeDesktop {
public:
    using FakeDesktop::FakeDesktop;
    void requestQuit(int exitCode) override
    {
        FakeDesktop::requestQuit(exitCode);
        App.ktQuitRequest(exitCode);
    }
};

// The windows as a log of what was done to them.
class FakeShell : public Shell {
public:
    bool startWindowVisible() const override { return startVisible; }
    void showStartWindow() override
    {
        startVisible = true;
        log << QStringLiteral("showStart");
    }
    void setResultsGroupEnabled(bool on) override
    {
        resultsEnabled = on;
        log << QStringLiteral("results %1").arg(on);
    }
    void setResultText(const QString& text) override
    {
        result = text;
        log << QStringLiteral("text ") + text;
    }
    QString resultText() const override { return result; }
    void setPart1GroupEnabled(bool on) override { log << QStringLiteral("part1 %1").arg(on); }
    void setPart2GroupEnabled(bool on) override { log << QStringLiteral("part2 %1").arg(on); }
    void showNotice(const QString& title, const QString& text) override
    {
        log << QStringLiteral("notice %1: %2").arg(title, text);
    }
    void setBuildRunning(bool running) override { log << QStringLiteral("building %1").arg(running); }
    void closeExamWindow() override { log << QStringLiteral("closeExam"); }
    bool recordShownAnswer(QString* error) override
    {
        ++recordings;
        if (!refusal.isEmpty())
            *error = refusal;
        return refusal.isEmpty();
    }
    void hideRedoItem() override { log << QStringLiteral("hideRedo"); }
    void showAbout() override { log << QStringLiteral("about"); }
    void showKDHdisclaimer() override { log << QStringLiteral("disclaimer"); }
    void endProgram(int exitCode) override { ended << exitCode; }

    bool startVisible = false;
    bool resultsEnabled = false;
    QString result;
    QStringList log;
    QList<int> ended;
    int recordings = 0;
    // Not empty: the answers are not all stored, for this reason.
    QString refusal;
};

// Scoring that records its calls and leaves a known results code.
// A call named in refuse fails with the message "refused".
class FakeScoring : public Scoring {
public:
    bool scorePartOne(QString* error) override { return called(QStringLiteral("scorePartOne"), error); }
    bool ScorePartTwo(QString* error) override { return called(QStringLiteral("ScorePartTwo"), error); }
    bool generateFinalCode(QString* error) override
    {
        if (!called(QStringLiteral("generateFinalCode"), error))
            return false;
        App.finalCode = code;
        return true;
    }
    QString code = QStringLiteral("CODE-1");
    QStringList calls;
    QStringList refuse;

private:
    bool called(const QString& name, QString* error)
    {
        calls << name;
        if (!refuse.contains(name))
            return true;
        *error = QStringLiteral("refused");
        return false;
    }
};

// Installs the platform fakes, a fake shell and fake scoring, and resets App.
// The account's own home is the fake home: a test that gives the program
// another account's home makes nothing in the real one of the account
// running it.
struct Env {
    Env()
    {
        App.reset();
        examWindowState() = ExamWindowState();
    }
    ~Env() { App.reset(); }
    platform::testing::TestPlatform platform;
    const QString ownHome{platform.root.path()};
    platform::testing::Installed<AccountFiles::setAccountHome> ownHomeInstalled{&ownHome};
    FakeShell shell;
    FakeScoring scoring;
    platform::testing::Installed<setShell> shellInstalled{&shell};
    platform::testing::Installed<setScoring> scoringInstalled{&scoring};
};

// Runs a step once, right after SQLite first closes the file at path: the
// file changes between a look at it and its use, whatever the timing.
class AtFirstClose {
public:
    AtFirstClose(const QString& path, std::function<void()> step)
    {
        name_ = QFile::encodeName(path);
        step_ = std::move(step);
        done_ = false;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "vlq-test-at-first-close";
        vfs_.xOpen = &AtFirstClose::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~AtFirstClose()
    {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    AtFirstClose(const AtFirstClose&) = delete;
    AtFirstClose& operator=(const AtFirstClose&) = delete;
    bool done() const { return done_; }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = real_->xOpen(real_, name, file, flags, outFlags);
        if (rc == SQLITE_OK && name && name_ == name && !done_ && file->pMethods) {
            realMethods_ = file->pMethods;
            methods_ = *file->pMethods;
            methods_.xClose = &AtFirstClose::close;
            file->pMethods = &methods_;
        }
        return rc;
    }
    static int close(sqlite3_file* file)
    {
        file->pMethods = realMethods_;
        const int rc = file->pMethods->xClose(file);
        if (!done_) {
            done_ = true;
            step_();
        }
        return rc;
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline QByteArray name_;
    static inline std::function<void()> step_;
    static inline bool done_ = false;
    static inline const sqlite3_io_methods* realMethods_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    sqlite3_vfs vfs_{};
};

} // namespace apptest
