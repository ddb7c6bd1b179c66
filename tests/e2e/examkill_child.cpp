// The program on the test platform, for tst_examkill to kill at random.
//
//   examkill_child build <folder>        builds a DfSSbb exam into the
//                                        database in <folder>
//   examkill_child sit <folder> <seed>   returns for Part 2 of that exam and
//                                        answers its questions round after
//                                        round until it is killed
//
// While sitting it prints "begun" when the part is on screen, then one line
// "answer <recno> <column>=<text>;..." right after each answer's recording
// has returned without a database error, each after a line "entering ..."
// with the same answer (without the experiment's response) just before it
// is recorded.

#include "RoadSupport.h"
#include "scoring/PartScoring.h"

#include <cstdio>

using namespace road;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "examkill_child: %s\n", qPrintable(why));
    return 2;
}

const QString kCode = QStringLiteral("type=DfSSbb;part=%1;st=4711;e1=E1;m=cand@example.org;web=no");

bool check(platform::testing::TestPlatform& platform, int part)
{
    wnd_start* w = wnd_start::instance();
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    if (!w->gp_ExamCode->isEnabled())
        return false;
    w->tf_ExamCode->setText(kCode.arg(part));
    QTest::mouseClick(w->pb_ExamCode, Qt::LeftButton);
    return !w->gp_ExamCode->isEnabled() && platform.dialogs.messages.last() == QLatin1String("System check OK");
}

int sit(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    if (!check(platform, 2))
        return fail(QStringLiteral("no return for Part 2: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    QList<Row> rows;
    {
        auto db = inspect(App.cnnStr, key);
        rows = readRows(*db, QStringLiteral("Part2"));
    }
    QTest::mouseClick(wnd_start::instance()->pb_Part2, Qt::LeftButton);
    wndDOEmain* w = wndDOEmain::existing();
    if (!w || qint64(w->RecNoMax) != qint64(rows.size()) || rows.isEmpty())
        return fail(QStringLiteral("the part did not begin"));
    std::printf("begun\n");
    std::fflush(stdout);

    // Bounded, so a kill that never comes cannot leave the child running.
    for (int round = 0; round < 500; ++round) {
        for (int i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            if (App.RS_Q.integer(QStringLiteral("RecNo")) != r.recno)
                return fail(QStringLiteral("question %1 is not row %2").arg(i + 1).arg(r.recno));
            QString problem;
            Entered e = enter(w, r, (i + round) % 2 == 0, 2, round, &problem);
            if (!problem.isEmpty())
                return fail(problem);
            // Killed between the commit and the report below, the database
            // holds this answer in place of the one reported before it.
            std::printf("entering %lld %s\n", r.recno, qPrintable(e.describe()));
            std::fflush(stdout);
            const qint64 at = App.RecNo;
            const qsizetype messages = platform.dialogs.messages.size();
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            // Recording shows "DB Error: " whenever it does not succeed.
            if (platform.dialogs.messages.size() != messages)
                return fail(QStringLiteral("recording failed: ") + platform.dialogs.messages.last());
            if (sameType(r.type, "DOE2"))
                e.cells << std::pair{QStringLiteral("Answer"), App.AnswerArray[std::size_t(at)][7]};
            std::printf("answer %lld %s\n", r.recno, qPrintable(e.describe()));
            std::fflush(stdout);
        }
    }
    return 3;
}

int build(platform::testing::TestPlatform& platform, const QByteArray& key)
{
    startProgram(key);
    if (!check(platform, 1))
        return fail(QStringLiteral("no exam built: ") + platform.dialogs.shown.join(QLatin1Char('|')));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: build <folder> | sit <folder> <seed>"));

    platform::testing::TestPlatform platform;
    platform.desktop.resources = args[2];
    platform::testing::SeededRandom random(args.value(3).toULongLong());
    platform::setRandomScript(&random);
    RoadShell windows;
    setShell(&windows);
    PartScoring scoring;
    setScoring(&scoring);
    ModalAnswerer modals;
    const QByteArray key = shippedKey(QStringLiteral(SHIPPED_SETTINGS));

    const int rc = args[1] == QLatin1String("build") ? build(platform, key) : sit(platform, key);
    if (wndDOEmain::existing())
        wndDOEmain::closeInstance();
    delete wnd_start::instance();
    flushDeletes();
    setShell(nullptr);
    platform::setRandomScript(nullptr);
    return rc;
}
