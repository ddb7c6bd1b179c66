#pragma once
// What the start-window tests share: a fake shell that also logs the calls
// of the system check, the exam code and beginning a part, each with the
// state the real window would see at that moment.

#include "app/ExamConnection.h"
#include "tests/app/AppTestSupport.h"

#include <functional>

namespace starttest {

class StartShell : public apptest::FakeShell {
public:
    void setExamCodeGroupEnabled(bool on) override
    {
        examCodeEnabled = on;
        log << QStringLiteral("examcode %1").arg(on);
    }
    void hideStartWindow() override
    {
        startVisible = false;
        log << QStringLiteral("hideStart, %1 rows").arg(examWindowState().RecNoMax);
    }
    void showExamWindow() override
    {
        examVisible = true;
        log << QStringLiteral("showExam, part %1").arg(App.exam_Part);
    }
    void setExamWindowTitle(const QString& title) override { log << QStringLiteral("title ") + title; }
    void loadQuestion() override
    {
        log << QStringLiteral("loadQuestion, part %1, row %2 of %3")
                   .arg(App.exam_Part)
                   .arg(App.RS_Q.eof() ? QStringLiteral("none") : App.RS_Q.text(QStringLiteral("RecNo")))
                   .arg(examWindowState().RecNoMax);
    }
    void closeExamWindow() override
    {
        examVisible = false;
        log << QStringLiteral("closeExam");
    }
    void showDBlocation(DBLocation::Offer offer) override
    {
        log << QStringLiteral("dblocation");
        offers << offer;
        if (onDBlocation)
            onDBlocation();
    }

    bool examCodeEnabled = false;
    bool examVisible = false;
    QList<DBLocation::Offer> offers; // what each showing of the dialog offered
    std::function<void()> onDBlocation; // what the candidate does in the dialog
};

struct StartEnv {
    StartEnv()
    {
        App.reset();
        examWindowState() = ExamWindowState();
        shell.startVisible = true;
    }
    ~StartEnv() { App.reset(); }
    QString dbPath() const { return apptest::shippedDbPath(platform); }
    QString resources() const { return platform.desktop.resources; }

    platform::testing::TestPlatform platform;
    // The account's own home is the fake home (see apptest::Env).
    const QString ownHome{platform.root.path()};
    platform::testing::Installed<AccountFiles::setAccountHome> ownHomeInstalled{&ownHome};
    StartShell shell;
    apptest::FakeScoring scoring;
    platform::testing::Installed<setShell> shellInstalled{&shell};
    platform::testing::Installed<setScoring> scoringInstalled{&scoring};
};

// The rows of a _data() table of exam files the connection leaves closed:
// what lies there ("file"), the one message shown and the quits requested.
inline void fileLeftClosedRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("quits");
    QTest::newRow("missing") << "none" << ExamConnection::kNotFoundMessage << QList<int>{0};
    QTest::newRow("not a database") << "garbage" << ExamConnection::kNotOpenedMessage << QList<int>{0};
    QTest::newRow("held by another program") << "held" << ExamConnection::kInUseMessage << QList<int>{};
}

// Leaves at path what such a row names: no file, garbage, or an exam file
// held by another connection (given back, to hold it as long as it lives).
inline std::unique_ptr<platform::Database> leaveFileClosed(const QString& path, const QString& file)
{
    std::unique_ptr<platform::Database> holder;
    if (file == QLatin1String("held")) {
        if (!QFileInfo::exists(path) && !apptest::makeExamDb(path))
            qFatal("cannot make %s", qPrintable(path));
        holder = apptest::inspect(path);
        if (!holder->execute(QStringLiteral("BEGIN EXCLUSIVE")))
            qFatal("cannot hold %s: %s", qPrintable(path), qPrintable(holder->lastError()));
        return holder;
    }
    QFile::remove(path);
    QFile f(path);
    if (file == QLatin1String("garbage") && !(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096))
        qFatal("cannot write %s", qPrintable(path));
    return holder;
}

// Every row of a table, its columns joined by '|' in the order given, NULL
// as "<null>".
inline QStringList rows(const QString& dbPath, const QString& table, const QStringList& columns)
{
    auto db = apptest::inspect(dbPath);
    platform::RecordSet rs;
    if (!db->select(QStringLiteral("select %1 from %2 order by rowid").arg(columns.join(QLatin1Char(',')), table), &rs))
        qFatal("cannot read %s: %s", qPrintable(table), qPrintable(db->lastError()));
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const QVariant v = rs.field(c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Rows of a question bank table: enough to build an exam of a type drawn
// from it.
inline void fillBank(const QString& dbPath, const QString& table, int rows)
{
    auto db = apptest::inspect(dbPath);
    platform::Transaction tx(*db); // one disk sync for the lot
    for (int r = 1; r <= rows; ++r)
        QVERIFY(db->insert(table,
            {{QStringLiteral("recno"), qint64(r)},
                {QStringLiteral("question"), QStringLiteral("%1 %2").arg(table).arg(r)},
                {QStringLiteral("correct"), QStringLiteral("A")}}));
    QVERIFY(tx.commit());
}

inline void run(const QString& dbPath, const QString& sql)
{
    auto db = apptest::inspect(dbPath);
    if (!db->executeScript(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(db->lastError()));
}

} // namespace starttest
