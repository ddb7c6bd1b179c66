// The quit request: when it asks, what it marks, when the program ends, and
// the results with their web address.

#include "AppTestSupport.h"
#include "app/ResultsAddress.h"

using namespace apptest;
using platform::DialogAnswer;
using platform::testing::Installed;

// Registering DialogAnswer lets QTest columns and QFETCH carry it, both alone and inside the
// QList<DialogAnswer> column of outcomes_data.
Q_DECLARE_METATYPE(platform::DialogAnswer)

namespace {

// Dialogs that, while the exit question is on screen, let another quit
// request arrive (a timer tick, the menu, a close box).
class InterruptingDialogs : public platform::testing::FakeDialogs {
public:
    // Each nested request arrives while the exit question is still open and before its answer is
    // taken from the queue. If either one asked again, the question count in
    // secondRequestDuringTheFirstIsIgnored would rise above one, and the queue, which holds a
    // single answer, would run empty.
    platform::DialogAnswer ask(const platform::DialogQuestion& q) override
    {
        // Two requests are sent, not one, so that a request arriving after an earlier ignored one
        // is checked as well.
        App.ktQuitRequest(0);
        App.ktQuitRequest(0);
        // The queued answer is given only after both nested requests have come back.
        return FakeDialogs::ask(q);
    }
};

// The shell log is compared as an ordered list, so these entries must stay in this order. "CODE-1"
// is the code the scoring gives when a test leaves it unset, as the browser address in outcomes
// also shows.
const QStringList kResultsShown{QStringLiteral("results 1"), QStringLiteral("text CODE-1"), QStringLiteral("part2 0"),
    QStringLiteral("part1 0"), QStringLiteral("closeExam"), QStringLiteral("showStart")};

} // namespace

// Each slot pair builds its own Env and sets App fields before calling Event_CancelClose or
// ktQuitRequest, then checks the fakes' records: questions, answers left, scoring calls, quit
// requests, shell log and opened addresses.
class TestQuitRequest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void exitQuestionOffersOnlyExitOrCancel();
    void resultsAddressIsEncoded_data();
    void resultsAddressIsEncoded();
    void secondRequestDuringTheFirstIsIgnored();
    void quitGoesAheadOnlyOnFalse_data();
    void quitGoesAheadOnlyOnFalse();
    void onePartExamTypes_data();
    void onePartExamTypes();
    void exitThatCannotFinishKeepsThePart_data();
    void exitThatCannotFinishKeepsThePart();
};

// Each row sets the state before one request and everything it must leave behind. keepsRunning is
// the return value of Event_CancelClose, and quitRequests holds the codes passed on to the
// desktop.
void TestQuitRequest::outcomes_data()
{
    QTest::addColumn<bool>("startVisible");
    QTest::addColumn<bool>("cheated");
    QTest::addColumn<QString>("ktQuit");
    QTest::addColumn<bool>("cancelCloseBefore");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("examType");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QList<DialogAnswer>>("answers"); // empty: no question
    QTest::addColumn<QStringList>("marking");
    QTest::addColumn<bool>("keepsRunning");
    QTest::addColumn<QList<int>>("quitRequests");
    QTest::addColumn<bool>("resultsShown");
    QTest::addColumn<bool>("browser");

    using L = QList<DialogAnswer>;
    // The question's "Exit Exam" button is its action and Cancel its cancel button, as
    // exitQuestionOffersOnlyExitOrCancel checks.
    const DialogAnswer exit = DialogAnswer::Action;
    const DialogAnswer cancel = DialogAnswer::Cancel;
    // Scoring calls are compared by exact, case-sensitive name and in order, so "ScorePartTwo"
    // keeps its capital S.
    const QStringList none;
    const QStringList one{"scorePartOne"};
    const QStringList oneCode{"scorePartOne", "generateFinalCode"};
    const QStringList twoCode{"ScorePartTwo", "generateFinalCode"};
    // clang-format off
    QTest::newRow("start window, Exit Exam")         << true  << false << "noStart" << false << 1 << "VLQdmaic" << "yes" << L{exit}   << none    << false << QList<int>{}  << false << false;
    // Cancel at the start window marks nothing and keeps the program running.
    QTest::newRow("start window, Cancel")            << true  << false << "noStart" << false << 1 << "VLQdmaic" << "yes" << L{cancel} << none    << true  << QList<int>{}  << false << false;
    QTest::newRow("start window after the results")  << true  << false << "yes"     << true  << 2 << "VLQdmaic" << "yes" << L{exit}   << none    << false << QList<int>{}  << false << false;
    // With Cheated set, no question is asked, nothing is marked and the request goes ahead.
    QTest::newRow("clock set back")                  << false << true  << "no"      << false << 1 << "VLQdmaic" << "yes" << L{}       << none    << false << QList<int>{}  << false << false;
    QTest::newRow("results already shown")           << false << false << "yes"     << false << 2 << "VLQdmaic" << "yes" << L{}       << none    << false << QList<int>{}  << false << false;
    QTest::newRow("Part 1, Cancel")                  << false << false << "no"      << false << 1 << "VLQdmaic" << "yes" << L{cancel} << none    << true  << QList<int>{}  << false << false;
    QTest::newRow("Part 2, Cancel")                  << false << false << "no"      << false << 2 << "VLQdmaic" << "yes" << L{cancel} << none    << true  << QList<int>{}  << false << false;
    // Part 1 of a two-part exam marks part one and passes quit code 0 to the desktop instead of
    // showing results.
    QTest::newRow("Part 1 of VLQdmaic, Exit Exam")   << false << false << "no"      << false << 1 << "VLQdmaic" << "yes" << L{exit}   << one     << false << QList<int>{0} << false << false;
    // With ktCancelClose already set, the same quit request is made, yet Event_CancelClose returns
    // true.
    QTest::newRow("Part 1, final test passed before")<< false << false << "no"      << true  << 1 << "VLQdmaic" << "yes" << L{exit}   << one     << true  << QList<int>{0} << false << false;
    // One-part exams generate the code and show results after marking part one; only web "yes"
    // opens the browser.
    QTest::newRow("Part 1 of LeanYB, Exit Exam")     << false << false << "no"      << false << 1 << "LeanYB"   << "yes" << L{exit}   << oneCode << true  << QList<int>{}  << true  << true;
    QTest::newRow("Part 1 of dmaicYB, Exit Exam")    << false << false << "no"      << false << 1 << "dmaicYB"  << "no"  << L{exit}   << oneCode << true  << QList<int>{}  << true  << false;
    QTest::newRow("Part 1 of KDH_SMEv, Exit Exam")   << false << false << "no"      << false << 1 << "KDH_SMEv" << ""    << L{exit}   << oneCode << true  << QList<int>{}  << true  << false;
    QTest::newRow("Part 2, Exit Exam, web yes")      << false << false << "no"      << false << 2 << "VLQdmaic" << "yes" << L{exit}   << twoCode << true  << QList<int>{}  << true  << true;
    // "Yes" with a capital opens no browser: only the exact string "yes" does.
    QTest::newRow("Part 2, Exit Exam, web Yes")      << false << false << "no"      << false << 2 << "DfSSbb"   << "Yes" << L{exit}   << twoCode << true  << QList<int>{}  << true  << false;
    // An answer that is neither button counts as Cancel: nothing is marked and the program keeps
    // running.
    QTest::newRow("dialog ended without a button")   << false << false << "no"      << false << 1 << "VLQdmaic" << "yes" << L{DialogAnswer::Alternate} << none << true << QList<int>{} << false << false;
    // clang-format on
}

void TestQuitRequest::outcomes()
{
    QFETCH(bool, startVisible);
    QFETCH(bool, cheated);
    QFETCH(QString, ktQuit);
    QFETCH(bool, cancelCloseBefore);
    QFETCH(int, part);
    QFETCH(QString, examType);
    QFETCH(QString, web);
    QFETCH(QList<DialogAnswer>, answers);
    QFETCH(QStringList, marking);
    QFETCH(bool, keepsRunning);
    QFETCH(QList<int>, quitRequests);
    QFETCH(bool, resultsShown);
    QFETCH(bool, browser);

    Env env;
    env.shell.startVisible = startVisible;
    App.Cheated = cheated;
    App.ktQuit = ktQuit;
    App.ktCancelClose = cancelCloseBefore;
    App.exam_Part = part;
    App.Exam_Type = examType;
    App.noWebResult = web;
    // The blank, "@", "&" and "+" make the browser rows check escaping: "cand 7@x" becomes
    // cand%207%40x and "e&1+" becomes e%261%2B.
    App.UserID = QStringLiteral("cand 7@x");
    App.code1 = QStringLiteral("e&1+");
    for (DialogAnswer a : answers)
        env.platform.dialogs.queue(a);

    QCOMPARE(App.Event_CancelClose(), keepsRunning);

    // The question count must equal the queued answers, and all of them must be used. A row with
    // no answers therefore proves that no question was asked.
    QCOMPARE(env.platform.dialogs.questions.size(), answers.size());
    QVERIFY(env.platform.dialogs.answers.empty());
    QCOMPARE(env.scoring.calls, marking);
    QCOMPARE(env.platform.desktop.quitRequests, quitRequests);
    QCOMPARE(env.shell.log, resultsShown ? kResultsShown : QStringList());
    // ktQuit turns "yes" only when results are shown; otherwise it stays as the row set it.
    QCOMPARE(App.ktQuit, resultsShown ? QStringLiteral("yes") : ktQuit);
    if (browser) {
        QCOMPARE(env.platform.desktop.opened.size(), 1);
        // FullyEncoded keeps the percent escapes, so the comparison sees exactly the bytes sent.
        QCOMPARE(env.platform.desktop.opened[0].toString(QUrl::FullyEncoded),
            QStringLiteral("https://results.example.org/scoreexam.asp?m=cand%207%40x&e1=e%261%2B&e2=CODE-1"));
    } else {
        QVERIFY(env.platform.desktop.opened.isEmpty());
    }
    // A quit request is never made while ktCancelClose is still false.
    if (!quitRequests.isEmpty())
        QVERIFY(App.ktCancelClose);
}

void TestQuitRequest::exitQuestionOffersOnlyExitOrCancel()
{
    Env env;
    env.shell.startVisible = true;
    // Cancel is queued so that the question is answered and the program keeps running afterwards.
    env.platform.dialogs.queue(DialogAnswer::Cancel);
    App.Event_CancelClose();
    QCOMPARE(env.platform.dialogs.questions.size(), 1);
    const platform::DialogQuestion q = env.platform.dialogs.questions[0];
    QCOMPARE(q.message, QStringLiteral("Do you want to exit the exam?"));
    QCOMPARE(q.icon, platform::DialogIcon::Caution);
    QCOMPARE(q.actionCaption, QStringLiteral("Exit Exam"));
    QCOMPARE(q.cancelCaption, QStringLiteral("Cancel"));
    QVERIFY(q.alternateCaption.isEmpty());
    QVERIFY(q.explanation.isEmpty());
}

void TestQuitRequest::resultsAddressIsEncoded_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("e1");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    // Each value is escaped as a whole query value. "a&b=c" becomes a%26b%3Dc, and "%41" becomes
    // %2541, so a percent sign that is already present is escaped rather than read as an escape. A
    // blank becomes %20, not "+", and "ö" becomes its UTF-8 bytes, %C3%B6.
    const QString base = QStringLiteral("https://results.example.org/scoreexam.asp?");
    QTest::newRow("plain") << "cand7"
                           << "E1"
                           << "AB12" << base + "m=cand7&e1=E1&e2=AB12";
    QTest::newRow("ampersand, plus, at, blank") << "a&b=c"
                                                << "x+y"
                                                << "c@d e" << base + "m=a%26b%3Dc&e1=x%2By&e2=c%40d%20e";
    QTest::newRow("question mark and hash") << "w?x#y"
                                            << "%41"
                                            << "z/" << base + "m=w%3Fx%23y&e1=%2541&e2=z%2F";
    QTest::newRow("empty values") << ""
                                  << ""
                                  << "" << base + "m=&e1=&e2=";
    QTest::newRow("non-ASCII") << QString::fromUtf8("J\u00f6rg") << "1"
                               << "2" << base + "m=J%C3%B6rg&e1=1&e2=2";
}

void TestQuitRequest::resultsAddressIsEncoded()
{
    QFETCH(QString, m);
    QFETCH(QString, e1);
    QFETCH(QString, code);
    QFETCH(QString, address);
    Env env;
    // Part 2 with web "yes" takes the path of outcomes' "Part 2, Exit Exam, web yes" row:
    // ScorePartTwo, then the code, then the browser.
    App.exam_Part = 2;
    App.ktQuit = QStringLiteral("no");
    App.noWebResult = QStringLiteral("yes");
    App.UserID = m;
    App.code1 = e1;
    // This code reaches the address as e2.
    env.scoring.code = code;
    env.platform.dialogs.queue(DialogAnswer::Action);
    QVERIFY(App.Event_CancelClose());
    QCOMPARE(env.platform.desktop.opened.size(), 1);
    const QUrl url = env.platform.desktop.opened[0];
    // toEncoded compares the exact bytes. The checks that follow prove the address decodes back to
    // the three values and matches resultsAddress for the same input.
    QCOMPARE(QString::fromLatin1(url.toEncoded()), address);
    QVERIFY(url.isValid());
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("m"), QUrl::FullyDecoded), m);
    QCOMPARE(query.queryItemValue(QStringLiteral("e1"), QUrl::FullyDecoded), e1);
    QCOMPARE(query.queryItemValue(QStringLiteral("e2"), QUrl::FullyDecoded), code);
    QCOMPARE(url, resultsAddress(m, e1, code));
}

void TestQuitRequest::secondRequestDuringTheFirstIsIgnored()
{
    Env env;
    InterruptingDialogs dialogs;
    // The interrupting dialogs replace the Env's dialogs only while this guard lives.
    Installed<platform::setDialogs> dialogsInstalled(&dialogs);
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = 1;
    App.Exam_Type = QStringLiteral("VLQdmaic");
    dialogs.queue(DialogAnswer::Action);

    // For part 1 of a two-part exam, Exit Exam marks part one and ends the program with the code
    // given here.
    App.ktQuitRequest(0);

    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(env.scoring.calls, QStringList{QStringLiteral("scorePartOne")});
    QCOMPARE(env.shell.ended, QList<int>{0}); // the program ends once
    // Once the program has ended, a further request neither asks nor ends it again.
    App.ktQuitRequest(0); // and nothing runs after that
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(env.shell.ended, QList<int>{0});
}

void TestQuitRequest::quitGoesAheadOnlyOnFalse_data()
{
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<QList<int>>("ended");
    QTest::newRow("Exit Exam ends the program") << DialogAnswer::Action << QList<int>{3};
    QTest::newRow("Cancel keeps it") << DialogAnswer::Cancel << QList<int>{};
}

void TestQuitRequest::quitGoesAheadOnlyOnFalse()
{
    QFETCH(DialogAnswer, answer);
    QFETCH(QList<int>, ended);
    Env env;
    // A visible start window asks the question without marking anything. Event_CancelClose returns
    // false on Exit Exam, and ktQuitRequest then ends with the code it was given, here 3.
    env.shell.startVisible = true;
    env.platform.dialogs.queue(answer);
    App.ktQuitRequest(3);
    QCOMPARE(env.shell.ended, ended);
}

void TestQuitRequest::onePartExamTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("onePart");
    for (const char* t : {"VLQleanGB", "KDHDMAIC", "VLQdmaicGB", "LeanYB", "dmaicYB", "DfSSgb", "KDHleanGB", "KDH_SME3",
             "KDH_SME8", "KDH_SMEv"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    // "leanyb" fails while "LeanYB" passes, and "KDH_SM" fails while "KDH_SME3" passes. A type
    // must therefore match a listed name exactly, in case and in full.
    for (const char* t : {"VLQdmaic", "VLQlean", "DfSSbb", "KDHdfss", "KDHdfssGB", "DMAIC", "KDH_SM", "leanyb"})
        QTest::newRow(t) << QString::fromLatin1(t) << false;
}

void TestQuitRequest::onePartExamTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, onePart);
    QCOMPARE(ExamApp::isOnePartExam(type), onePart);
}

// "Exit Exam" while the answers cannot all be stored, or the marking or the
// code is refused: no code, the exam stays open and the candidate is told
// once; "Exit Exam" again, once the database takes writes, ends the part.
void TestQuitRequest::exitThatCannotFinishKeepsThePart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("examType");
    QTest::addColumn<QString>("refused"); // "answers", or the scoring call
    QTest::addColumn<QStringList>("calls"); // of the refused attempt

    const QStringList none;
    const QStringList one{"scorePartOne"};
    const QStringList oneCode{"scorePartOne", "generateFinalCode"};
    const QStringList two{"ScorePartTwo"};
    const QStringList twoCode{"ScorePartTwo", "generateFinalCode"};
    // clang-format off
    QTest::newRow("LeanYB, answers not stored")   << 1 << "LeanYB"   << "answers"           << none;
    QTest::newRow("LeanYB, marking refused")      << 1 << "LeanYB"   << "scorePartOne"      << one;
    QTest::newRow("LeanYB, code refused")         << 1 << "LeanYB"   << "generateFinalCode" << oneCode;
    QTest::newRow("VLQdmaic 1, answers not stored") << 1 << "VLQdmaic" << "answers"         << none;
    QTest::newRow("VLQdmaic 1, marking refused")  << 1 << "VLQdmaic" << "scorePartOne"      << one;
    QTest::newRow("Part 2, answers not stored")   << 2 << "VLQdmaic" << "answers"           << none;
    QTest::newRow("Part 2, marking refused")      << 2 << "VLQdmaic" << "ScorePartTwo"      << two;
    QTest::newRow("Part 2, code refused")         << 2 << "VLQdmaic" << "generateFinalCode" << twoCode;
    // clang-format on
}

void TestQuitRequest::exitThatCannotFinishKeepsThePart()
{
    QFETCH(int, part);
    QFETCH(QString, examType);
    QFETCH(QString, refused);
    QFETCH(QStringList, calls);
    Env env;
    App.ktQuit = QStringLiteral("no");
    App.exam_Part = part;
    App.Exam_Type = examType;
    App.noWebResult = QStringLiteral("no");
    if (refused == QLatin1String("answers"))
        env.shell.refusal = QStringLiteral("database is locked");
    else
        env.scoring.refuse << refused;
    env.platform.dialogs.queue(DialogAnswer::Action);

    // True means the exam stays open after the refused attempt.
    QVERIFY(App.Event_CancelClose());

    const QString reason
        = refused == QLatin1String("answers") ? QStringLiteral("database is locked") : QStringLiteral("refused");
    QCOMPARE(env.platform.dialogs.messages,
        QStringList{"DB Error: " + reason
            + "\n\nYour exam could not be finished yet. Your answers are kept and the exam stays open: choose Exit "
              "Exam again in a moment."});
    // Only the calls up to and including the refused one are made, and nothing after it.
    QCOMPARE(env.scoring.calls, calls);
    QVERIFY(env.shell.log.isEmpty()); // no code, the exam window open
    QVERIFY(App.finalCode.isEmpty());
    QCOMPARE(App.ktQuit, QStringLiteral("no"));
    QVERIFY(env.platform.desktop.quitRequests.isEmpty());
    QVERIFY(!App.ktCancelClose);

    // Clearing every refusal and the call record before the second Exit Exam means the next checks
    // see only that attempt.
    env.shell.refusal.clear();
    env.scoring.refuse.clear();
    env.scoring.calls.clear();
    env.platform.dialogs.queue(DialogAnswer::Action);
    // Only part 1 of a two-part exam ends with a quit request; every other case generates the
    // code, shows results and keeps running.
    const bool twoParts = part == 1 && !ExamApp::isOnePartExam(examType);
    QCOMPARE(App.Event_CancelClose(), !twoParts);
    // The second attempt adds no message, so the candidate is told once in all.
    QCOMPARE(env.platform.dialogs.messages.size(), 1);
    // Each Exit Exam records the answers once, the refused attempt included.
    QCOMPARE(env.shell.recordings, 2);
    if (twoParts) {
        QCOMPARE(env.scoring.calls, QStringList{"scorePartOne"});
        QCOMPARE(env.platform.desktop.quitRequests, QList<int>{0});
    } else {
        QCOMPARE(env.scoring.calls,
            (part == 1 ? QStringList{"scorePartOne", "generateFinalCode"}
                       : QStringList{"ScorePartTwo", "generateFinalCode"}));
        QCOMPARE(env.shell.log, kResultsShown);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestQuitRequest)
#include "tst_quitrequest.moc"
