/*
 * Sets the current question to recognisable stale values, runs a generator under an ordered script
 * of draws and reads every field back. checkScripted keeps that order: setStaleFields, then
 * runScripted, then the comparisons, which it skips once runScripted has reported a failure.
 */
#include "ScriptedCheck.h"

#include <stdexcept>

namespace harness {

CurrentQuestion staleFields()
{
    // Every field gets its own text, so a failed comparison shows which field the generator left
    // untouched.
    CurrentQuestion s;
    s.q_type = QStringLiteral("stale type");
    s.Subcat = QStringLiteral("stale tag");
    // No data list: a generator that forgets to write its own must not
    // leave one that reads.
    s.File1 = QStringLiteral("stale data list");
    s.File2 = QStringLiteral("stale.png");
    s.question = QStringLiteral("stale question");
    s.answerSt = QStringLiteral("stale answer");
    s.AnswCorr1 = QStringLiteral("a1");
    s.AnswCorr2 = QStringLiteral("a2");
    s.AnswCorr3 = QStringLiteral("a3");
    s.AnswCorr4 = QStringLiteral("a4");
    return s;
}

void setStaleFields() { questions::current() = staleFields(); }

bool runScripted(const Script& script, Generator generate)
{
    // The guard installs the script for the generator's call; its random part is checked for
    // leftover draws afterwards.
    platform::testing::ScriptGuard guard(script);
    bool ok = false;
    try {
        ok = generate();
    } catch (const std::logic_error& e) {
        // A draw the script has no entry for ends up here, recorded as a test failure rather than
        // an abort.
        QTest::qFail(e.what(), __FILE__, __LINE__);
        return false;
    }
    if (!ok) {
        QTest::qFail("the generator answered false", __FILE__, __LINE__);
        return false;
    }
    // Unused draws fail too, so a script has to match the generator's draws one for one.
    if (!guard.random.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("draws left unused: ") + guard.random.remaining()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

void addScriptedColumns()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<QString>("answer");
}

void checkScripted(Generator generate, const QString& qType, const QString& subcat, const QString& file2)
{
    QFETCH(Script, script);
    QFETCH(QString, question);
    QFETCH(QString, file1);
    QFETCH(QString, answer);

    setStaleFields();
    if (!runScripted(script, generate))
        return;
    const CurrentQuestion& q = questions::current();
    const CurrentQuestion stale = staleFields();
    QCOMPARE(q.question, question);
    QCOMPARE(q.File1, file1);
    QCOMPARE(q.answerSt, answer);
    QCOMPARE(q.q_type, qType);
    QCOMPARE(q.Subcat, subcat);
    QCOMPARE(q.File2, file2);
    // All four answer boxes must still hold their stale values.
    QCOMPARE(q.AnswCorr1, stale.AnswCorr1);
    QCOMPARE(q.AnswCorr2, stale.AnswCorr2);
    QCOMPARE(q.AnswCorr3, stale.AnswCorr3);
    QCOMPARE(q.AnswCorr4, stale.AnswCorr4);
}

} // namespace harness
