// The road of one exam in the real program, headless, for every exam type:
// the system check, the exam code, the build, each part begun, every question
// answered through the exam window's widgets (right and wrong in turn), the
// part left through "Exit Exam" and marked, a second run of the program for
// Part 2, and the results code read back to the sums of the marks entered.
// Then a part whose program was killed (SIGKILL) with answers recorded,
// continued in a later run to its results.

#include "RoadSupport.h"
#include "app/AccountFiles.h"
#include "app/SingleRun.h"
#include "platform/testing/FromBinary.h"
#include "scoring/PartScoring.h"

#include <QLabel>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

using namespace road;
using platform::testing::Installed;

// One sitting of the road: the program's draws from a seed, the real windows
// and scoring installed, the account's own home the test platform's; all put
// back, and the test's platform forgotten, at the end of the scope.
class RoadRun {
public:
    RoadRun(quint64 seed, platform::testing::TestPlatform** platform)
        : random_(seed)
        , platform_(platform)
        , ownHome_((*platform)->root.path())
    {
    }
    ~RoadRun() { *platform_ = nullptr; }
    RoadRun(const RoadRun&) = delete;
    RoadRun& operator=(const RoadRun&) = delete;

private:
    platform::testing::SeededRandom random_;
    platform::testing::TestPlatform** platform_;
    const QString ownHome_;
    Installed<AccountFiles::setAccountHome> homeInstalled_{&ownHome_};
    Installed<platform::setRandomScript> scriptInstalled_{&random_};

public:
    RoadShell windows;

private:
    Installed<setShell> shellInstalled_{&windows};
    PartScoring scoring_;
    Installed<setScoring> scoringInstalled_{&scoring_};
};

class TestExamRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void road_data();
    void road();
    void continuedAfterKill_data();
    void continuedAfterKill();

private:
    // Sits one part on the open exam window's start: answers every row in
    // the order shown, checks each answer reached the database, leaves the
    // part and checks the marks stored. Adds the marks per question type.
    void sit(int part, QMap<QString, qint64>* marks);
    void leave();
    void check(const QString& code, int part);
    QStringList stamps(int part);
    // The program as a child process: the code entered, the part begun, its
    // first count questions answered, then killed. The answers it reported
    // by recno, each with its mark; empty with a failure on error.
    QMap<qint64, std::pair<Entered, int>> answerAndKill(const QString& code, int part, int count);

    platform::testing::TestPlatform* platform_ = nullptr;
    QByteArray key_;
    QString db_;
};

namespace {

// Part 1's sums by question type in name order, ten at most; Part 2's from
// entry 11 on.
QList<qint64> expectedSums(
    const QMap<QString, qint64>& marks1, const QMap<QString, qint64>& marks2, bool doeTogether, bool part2Sums)
{
    QList<qint64> sums;
    for (auto it = marks1.cbegin(); it != marks1.cend() && sums.size() < 10; ++it)
        sums << it.value();
    sums.resize(10);
    if (part2Sums) {
        for (auto it = marks2.cbegin(); it != marks2.cend() && sums.size() < 15; ++it) {
            if (doeTogether && it.key() == QLatin1String("DOE2") && marks2.contains(QStringLiteral("DOE1")))
                sums.last() += it.value();
            else
                sums << it.value();
        }
    }
    sums.resize(15);
    return sums;
}

// H:MM:SS of whole seconds.
QString clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void TestExamRoad::initTestCase() { key_ = shippedKey(platform::testing::fromBinary(SHIPPED_SETTINGS)); }

void TestExamRoad::cleanup()
{
    if (wndDOEmain::existing())
        wndDOEmain::closeInstance();
    delete wnd_start::instance();
    flushDeletes();
    App.reset();
}

void TestExamRoad::road_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<int>>("parts"); // the parts sat, in order
    // DfSS exams count both experiment groups as one; the Lean Yellow Belt
    // exam carries no Part 2 sums.
    QTest::addColumn<bool>("doeTogether");
    QTest::addColumn<bool>("part2Sums");

    const QList<int> both{1, 2}, first{1}, second{2};
    QTest::newRow("VLQnoBS") << "VLQnoBS" << both << false << true;
    QTest::newRow("VLQlean") << "VLQlean" << both << false << true;
    QTest::newRow("VLQleanGB") << "VLQleanGB" << first << false << true;
    QTest::newRow("VLQleanPart2") << "VLQleanPart2" << second << false << true;
    QTest::newRow("VLQleanU") << "VLQleanU" << both << false << true;
    QTest::newRow("TWclassPart2") << "TWclassPart2" << second << false << true;
    QTest::newRow("KDHDMAIC") << "KDHDMAIC" << first << false << true;
    QTest::newRow("VLQdmaic") << "VLQdmaic" << both << false << true;
    QTest::newRow("VLQdmaicGB") << "VLQdmaicGB" << first << false << true;
    QTest::newRow("VLQdmaicPart2") << "VLQdmaicPart2" << second << false << true;
    QTest::newRow("LeanYB") << "LeanYB" << first << false << false;
    QTest::newRow("dmaicYB") << "dmaicYB" << first << false << true;
    QTest::newRow("DfSSbb") << "DfSSbb" << both << true << true;
    QTest::newRow("KDHdfss") << "KDHdfss" << both << false << true;
    QTest::newRow("KDHdfssGB") << "KDHdfssGB" << both << false << true;
    QTest::newRow("DfSSgb") << "DfSSgb" << first << false << true;
    QTest::newRow("DfSSpart2") << "DfSSpart2" << second << true << true;
    QTest::newRow("KDHleanGB") << "KDHleanGB" << first << false << true;
    QTest::newRow("KDH_SME3") << "KDH_SME3" << first << false << true;
    QTest::newRow("KDH_SME4") << "KDH_SME4" << first << false << true;
    QTest::newRow("KDH_SME5") << "KDH_SME5" << first << false << true;
    QTest::newRow("KDH_SME6") << "KDH_SME6" << first << false << true;
    QTest::newRow("KDH_SME7") << "KDH_SME7" << first << false << true;
    QTest::newRow("KDH_SME8") << "KDH_SME8" << first << false << true;
    QTest::newRow("KDH_SMEv") << "KDH_SMEv" << first << false << true;
}

void TestExamRoad::sit(int part, QMap<QString, qint64>* marks)
{
    const QString table = part == 1 ? QStringLiteral("Part1") : QStringLiteral("Part2");
    auto db = inspect(db_, key_);
    const QList<Row> rows = readRows(*db, table);
    QVERIFY2(!rows.isEmpty(), qPrintable(table + QStringLiteral(" holds no rows")));

    wnd_start* start = wnd_start::instance();
    QPushButton* begin = part == 1 ? start->pb_Part1 : start->pb_Part2;
    QVERIFY2((part == 1 ? start->gp_Part1 : start->gp_Part2)->isEnabled(), "the part's group is not open");
    QTest::mouseClick(begin, Qt::LeftButton);
    wndDOEmain* w = wndDOEmain::existing();
    QVERIFY(w && w->isVisible());
    QVERIFY(!start->isVisible());
    QCOMPARE(qint64(w->RecNoMax), qint64(rows.size()));
    QCOMPARE(App.exam_Part, qint64(part));

    QMap<qint64, int> expected; // recno -> mark
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        QCOMPARE(App.RS_Q.integer(QStringLiteral("RecNo")), r.recno);
        QCOMPARE(w->windowTitle(), App.examTypeTitle + QStringLiteral(" - Question %1").arg(i + 1));
        QString problem;
        const Entered e = enter(w, r, i % 2 == 0, part, 0, &problem);
        QVERIFY2(problem.isEmpty(),
            qPrintable(QStringLiteral("question %1 (%2, %3): %4").arg(i + 1).arg(r.type, r.subcat, problem)));
        platform_->clock.advance(30);
        const int messages = platform_->dialogs.shown.size();
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
        QCOMPARE(platform_->dialogs.shown.mid(messages), QStringList());

        // What was entered is in the row now.
        platform::RecordSet rs;
        QVERIFY(db->select(QStringLiteral("select * from %1 where RecNo = ?").arg(table), &rs, {r.recno}));
        for (const auto& [column, value] : e.cells)
            QCOMPARE(rs.text(column), value);
        if (sameType(r.type, "DOE2"))
            QVERIFY(!rs.text(QStringLiteral("Answer")).isEmpty());
        expected[r.recno] = e.mark;
        (*marks)[r.type] += e.mark;
    }
    // Next on the last question wraps to the first.
    QCOMPARE(App.RS_Q.integer(QStringLiteral("RecNo")), rows.first().recno);

    leave();

    platform::RecordSet rs;
    QVERIFY(db->select(QStringLiteral("select RecNo, QuestionType, Correct from ") + table, &rs));
    int seen = 0;
    for (; !rs.eof(); rs.moveNext(), ++seen) {
        const qint64 recno = rs.integer(QStringLiteral("RecNo"));
        QVERIFY2(rs.integer(QStringLiteral("Correct")) == expected.value(recno, -1),
            qPrintable(QStringLiteral("%1 row %2 (%3) marked %4, expected %5")
                           .arg(table)
                           .arg(recno)
                           .arg(rs.text(QStringLiteral("QuestionType")), rs.text(QStringLiteral("Correct")))
                           .arg(expected.value(recno, -1))));
    }
    QCOMPARE(seen, rows.size());
}

// The stamps of a part's time table: started and finished.
QStringList TestExamRoad::stamps(int part)
{
    auto db = inspect(db_, key_);
    platform::RecordSet rs;
    if (!db->select(QStringLiteral("select * from time%1").arg(part), &rs) || rs.eof())
        return {};
    return {rs.text(QStringLiteral("started")), rs.text(QStringLiteral("finished"))};
}

// "Exit Exam", then the quit request the program's quit handler makes of it.
void TestExamRoad::leave()
{
    wndDOEmain* w = wndDOEmain::existing();
    const qsizetype requests = platform_->desktop.quitRequests.size();
    QTest::mouseClick(w->btnStop, Qt::LeftButton);
    QCOMPARE(platform_->desktop.quitRequests.size(), requests + 1);
    const qsizetype asked = platform_->dialogs.questions.size();
    platform_->dialogs.queue(platform::DialogAnswer::Action);
    App.ktQuitRequest(platform_->desktop.quitRequests.last());
    QCOMPARE(platform_->dialogs.questions.size(), asked + 1);
    QCOMPARE(platform_->dialogs.questions.last().message, QStringLiteral("Do you want to exit the exam?"));
}

void TestExamRoad::check(const QString& code, int part)
{
    wnd_start* w = wnd_start::instance();
    QVERIFY(w->isVisible());
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    QCOMPARE(platform_->dialogs.messages.last(), QStringLiteral("System check OK"));
    QVERIFY(w->gp_ExamCode->isEnabled());
    w->tf_ExamCode->setText(code.arg(part));
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    QVERIFY2(!w->gp_ExamCode->isEnabled(), qPrintable(platform_->dialogs.shown.join(QLatin1Char('\n'))));
}

void TestExamRoad::road()
{
    QFETCH(QString, type);
    QFETCH(QList<int>, parts);
    QFETCH(bool, doeTogether);
    QFETCH(bool, part2Sums);

    platform::testing::TestPlatform platform;
    platform_ = &platform;
    // The program's draws from a seed of the row's own: the same exam every run.
    quint64 seed = 1469598103934665603ULL;
    for (QChar c : type)
        seed = (seed ^ c.unicode()) * 1099511628211ULL;
    if (!qgetenv("VLQ_ROAD_SEED").isEmpty())
        seed = qgetenv("VLQ_ROAD_SEED").toULongLong();
    qInfo("%s: seed %llu (VLQ_ROAD_SEED replays it)", qPrintable(type), seed);
    RoadRun run(seed, &platform_);
    db_ = dbFile(platform.desktop.resources);
    QVERIFY(QFile::copy(platform::testing::fromBinary(SHIPPED_DB), db_));
    ModalAnswerer modals;

    const QString code
        = QStringLiteral("type=") + type + QStringLiteral(";part=%1;st=4711;e1=E1;m=cand@example.org;web=no");
    QMap<QString, qint64> marks1, marks2;
    QStringList part1Times;

    // The first run builds the exam and sits its first part.
    startProgram(key_);
    check(code, 1);
    QVERIFY(modals.titles.size() >= 1); // the build's notice
    if (parts.size() == 1) {
        wnd_start* w = wnd_start::instance();
        QCOMPARE(w->gp_Part1->isEnabled(), parts.first() == 1);
        QCOMPARE(w->gp_Part2->isEnabled(), parts.first() == 2);
    }
    sit(parts.first(), parts.first() == 1 ? &marks1 : &marks2);
    if (QTest::currentTestFailed())
        return;

    if (parts.size() == 2) {
        // Part 1 of two ends the program without a code, its end stamped.
        QCOMPARE(run.windows.ended, QList<int>{0});
        run.windows.ended.clear();
        QVERIFY(App.finalCode.isEmpty());
        QVERIFY(!wnd_start::instance()->gb_Finished->isEnabled());
        part1Times = stamps(1);
        QVERIFY2(part1Times.size() == 2 && !part1Times[0].isEmpty() && !part1Times[1].isEmpty(),
            qPrintable(part1Times.join(',')));
        // A later run returns for Part 2.
        startProgram(key_);
        check(code, 2);
        sit(2, &marks2);
        if (QTest::currentTestFailed())
            return;
    }

    // The results code: shown in the start window and written to its file.
    wnd_start* w = wnd_start::instance();
    QVERIFY(w->isVisible());
    QVERIFY(w->gb_Finished->isEnabled());
    const QString shown = w->tf_Result->text();
    QFile file(QDir(platform.desktop.resources).filePath(QStringLiteral("ExamCodes2026314.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(file.readLine()).trimmed(), shown);
    QVERIFY(platform.desktop.opened.isEmpty()); // web=no
    QVERIFY(run.windows.ended.isEmpty());

    const Decoded d = decode(shown);
    QVERIFY2(d.error.isEmpty(), qPrintable(shown + QStringLiteral(": ") + d.error));
    QCOMPARE(d.codeST, QStringLiteral("4711"));
    QCOMPARE(d.date, QStringLiteral("20260314"));

    const QList<qint64> sums = expectedSums(marks1, marks2, doeTogether, part2Sums);
    QStringList shownSums;
    for (qint64 v : d.sums)
        shownSums << QString::number(v);
    qInfo("%s: sums %s", qPrintable(type), qPrintable(shownSums.join(QLatin1Char(' '))));
    QCOMPARE(d.sums, sums);

    // Closing the program stamps the last part's end and leaves a copy of
    // the database.
    platform.clock.advance(60);
    platform.dialogs.queue(platform::DialogAnswer::Action);
    App.ktQuitRequest(0);
    QCOMPARE(run.windows.ended, QList<int>{0});
    QCOMPARE(platform.dialogs.questions.last().message, QStringLiteral("Do you want to exit the exam?"));
    const QStringList last = stamps(parts.last());
    QVERIFY2(last.size() == 2 && !last[0].isEmpty() && !last[1].isEmpty(), qPrintable(last.join(',')));
    // Part 1's times outlive the system check of the later run.
    if (parts.size() == 2)
        QCOMPARE(stamps(1), part1Times);
    QStringList copies
        = QDir(platform.desktop.resources).entryList({QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg?*")}, QDir::Files);
    // The lock file the program's lock lies in stays, as it should.
    copies.removeIf([](const QString& f) {
        return f.endsWith(QLatin1String("-journal")) || f.endsWith(QLatin1String("-wal"))
            || f.endsWith(QLatin1String("-shm")) || f.endsWith(QLatin1String(".lock"));
    });
    QCOMPARE(copies.size(), parts.size());
}

QMap<qint64, std::pair<Entered, int>> TestExamRoad::answerAndKill(const QString& code, int part, int count)
{
    QMap<qint64, std::pair<Entered, int>> answers;
    // The run in this process has ended: its lock goes with it.
    SingleRun::release();
    QProcess p;
    // What the killed child leaves (its temporary and runtime folders) lies
    // in the test's own folder.
    const QDir root(platform_->root.path());
    root.mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(
        root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), root.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    p.setProcessEnvironment(env);
    p.start(platform::testing::fromBinary(EXAMKILL_CHILD),
        {QStringLiteral("answer"), platform_->desktop.resources, QStringLiteral("77"), code, QString::number(part),
            QString::number(count)});
    // However slow the machine: CTest's TIMEOUT ends a hang.
    if (!p.waitForStarted(-1)) {
        QTest::qFail("the child did not start", __FILE__, __LINE__);
        return {};
    }
    QByteArray out;
    while (!out.contains("done\n") && p.state() == QProcess::Running) {
        p.waitForReadyRead(60000);
        out += p.readAllStandardOutput();
    }
    if (!out.contains("done\n")) {
        QTest::qFail(p.readAllStandardError().constData(), __FILE__, __LINE__);
        return {};
    }
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(-1);
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 4 || parts[0] != "answer")
            continue;
        Entered e;
        for (const QByteArray& cell : parts[2].split(';')) {
            const qsizetype eq = cell.indexOf('=');
            e.cells << std::pair{QString::fromUtf8(cell.left(eq)), QString::fromUtf8(cell.mid(eq + 1))};
        }
        answers[parts[1].toLongLong()] = {e, parts[3].toInt()};
    }
    return answers;
}

void TestExamRoad::continuedAfterKill_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("part"); // the part killed and continued
    QTest::addColumn<bool>("doeTogether");
    QTest::newRow("Part 1 of a one-part exam") << "VLQdmaicGB" << 1 << false;
    QTest::newRow("Part 2 of a two-part exam") << "VLQdmaic" << 2 << false;
}

// The program killed during a part with answers recorded; started again, the
// code continues the part with every recorded answer shown and the time
// used gone; the part is finished, marked and gives its results code.
void TestExamRoad::continuedAfterKill()
{
    QFETCH(QString, type);
    QFETCH(int, part);
    QFETCH(bool, doeTogether);

    platform::testing::TestPlatform platform;
    platform_ = &platform;
    RoadRun run(4242, &platform_);
    db_ = dbFile(platform.desktop.resources);
    QVERIFY(QFile::copy(platform::testing::fromBinary(SHIPPED_DB), db_));
    ModalAnswerer modals;
    const QString code
        = QStringLiteral("type=") + type + QStringLiteral(";part=%1;st=4711;e1=E1;m=cand@example.org;web=no");
    const qint64 allowed = type.startsWith(QLatin1String("KDH")) ? 10800 : 14400;
    QMap<QString, qint64> marks1, marks2;
    QStringList part1Times;

    if (part == 2) {
        // Part 1 sat to its end in a first run.
        startProgram(key_);
        check(code, 1);
        sit(1, &marks1);
        if (QTest::currentTestFailed())
            return;
        run.windows.ended.clear();
        part1Times = stamps(1);
        QCOMPARE(part1Times.size(), 2);
    }

    // The child begins the part on the fake clock's start, answers five
    // questions and is killed.
    constexpr int kAnswered = 5;
    const qint64 begunAt = platform::testing::FakeClock().utcSeconds();
    const QMap<qint64, std::pair<Entered, int>> killed = answerAndKill(code.arg(part), part, kAnswered);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(killed.size(), kAnswered);

    // The program started again, 1,000 seconds later than the part's start
    // at least; the code continues the part.
    platform.clock.advance(1000);
    startProgram(key_);
    wnd_start* start = wnd_start::instance();
    QTest::mouseClick(start->PushButton1, Qt::LeftButton);
    QCOMPARE(platform.dialogs.messages.last(), QStringLiteral("System check OK"));
    const qsizetype asked = platform.dialogs.questions.size();
    if (part == 1)
        platform.dialogs.queue(platform::DialogAnswer::Action); // "Continue"
    start->tf_ExamCode->setText(code.arg(part));
    QTest::mouseClick(start->pb_ExamCode, Qt::LeftButton);
    QVERIFY2(!start->gp_ExamCode->isEnabled(), qPrintable(platform.dialogs.shown.join(QLatin1Char('\n'))));
    if (part == 1) {
        QCOMPARE(platform.dialogs.questions.size(), asked + 1);
        QCOMPARE(platform.dialogs.questions.last().message,
            QStringLiteral("Do you want to continue the exam you began, or start a new exam?"));
    } else {
        QCOMPARE(platform.dialogs.questions.size(), asked); // a return continues without a question
    }
    QVERIFY((part == 1 ? start->gp_Part1 : start->gp_Part2)->isEnabled());

    const QString table = part == 1 ? QStringLiteral("Part1") : QStringLiteral("Part2");
    auto db = inspect(db_, key_);
    const QList<Row> rows = readRows(*db, table);
    const qint64 used = platform.clock.utcSeconds() - begunAt;
    QVERIFY(used >= 1000);
    QTest::mouseClick(part == 1 ? start->pb_Part1 : start->pb_Part2, Qt::LeftButton);
    wndDOEmain* w = wndDOEmain::existing();
    QVERIFY(w && w->isVisible());
    QCOMPARE(qint64(w->RecNoMax), qint64(rows.size()));
    w->ktTimer_Action();
    QCOMPARE(w->lblTime->text(), clockText(allowed - used));

    // Every recorded answer on screen; the rest answered now.
    QMap<qint64, int> expected;
    QMap<QString, qint64>& marks = part == 1 ? marks1 : marks2;
    int shownAgain = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        QCOMPARE(App.RS_Q.integer(QStringLiteral("RecNo")), r.recno);
        QCOMPARE(w->windowTitle(), App.examTypeTitle + QStringLiteral(" - Question %1").arg(i + 1));
        if (killed.contains(r.recno)) {
            const auto& [e, mark] = killed[r.recno];
            for (const auto& [column, value] : shown(w, r)) {
                for (const auto& [c, v] : e.cells)
                    if (c == column)
                        QVERIFY2(value == v,
                            qPrintable(QStringLiteral("question %1 (%2) shows %3 '%4', '%5' was recorded")
                                           .arg(i + 1)
                                           .arg(r.type, column, value, v)));
            }
            expected[r.recno] = mark;
            marks[r.type] += mark;
            ++shownAgain;
        } else {
            QString problem;
            const Entered e = enter(w, r, i % 2 == 0, part, 1, &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            expected[r.recno] = e.mark;
            marks[r.type] += e.mark;
        }
        platform.clock.advance(30);
        QTest::mouseClick(w->btnNext, Qt::LeftButton);
    }
    QCOMPARE(shownAgain, kAnswered);
    leave();

    platform::RecordSet rs;
    QVERIFY(db->select(QStringLiteral("select RecNo, Correct from ") + table, &rs));
    for (; !rs.eof(); rs.moveNext())
        QCOMPARE(
            rs.integer(QStringLiteral("Correct")), qint64(expected.value(rs.integer(QStringLiteral("RecNo")), -1)));

    // The results code carries the marks of both runs.
    QVERIFY(start->isVisible());
    QVERIFY(start->gb_Finished->isEnabled());
    const Decoded d = decode(start->tf_Result->text());
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QCOMPARE(d.codeST, QStringLiteral("4711"));
    QCOMPARE(d.sums, expectedSums(marks1, marks2, doeTogether, true));

    // Closed: Part 1's times are still there.
    platform.dialogs.queue(platform::DialogAnswer::Action);
    App.ktQuitRequest(0);
    QCOMPARE(run.windows.ended, QList<int>{0});
    if (part == 2)
        QCOMPARE(stamps(1), part1Times);
    const QStringList last = stamps(part);
    QVERIFY2(last.size() == 2 && !last[0].isEmpty() && !last[1].isEmpty(), qPrintable(last.join(',')));
}

QTEST_MAIN(TestExamRoad)
#include "tst_examroad.moc"
