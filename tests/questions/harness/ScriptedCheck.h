#pragma once
// The scripted check of a question generator: an ordered script of draws,
// stale fields set before the call, every field read back afterwards.
//
//   void TestX::binomial_data() { harness::addScriptedColumns(); QTest::newRow(...) << (frame + exactly) << ...; }
//   void TestX::binomial() { harness::checkScripted(Discrete_dst::Binomial, "Discrete", "Binomial"); }

#include "platform/testing/TestPlatform.h"
#include "questions/CurrentQuestion.h"

#include <QtTest>

Q_DECLARE_METATYPE(platform::testing::Script)

namespace harness {

using platform::testing::Script;
using Generator = bool (*)();

// Fills every current-question field with a stale value a generator must
// overwrite or leave alone, never keep by mistake.
void setStaleFields();
// The stale values, for the fields a generator leaves alone.
CurrentQuestion staleFields();

// Runs the generator under the script; fails the test (and answers false)
// when the generator throws on a draw it was not scripted for, answers false,
// or leaves draws unused.
bool runScripted(const Script& script, Generator generate);

// Columns: script, question, file1, answer.
void addScriptedColumns();
// Fetches the columns, runs the generator and compares the question, File1,
// the answer, the tags and File2 ("none" unless told); AnswCorr1-4 must stay
// stale.
void checkScripted(
    Generator generate, const QString& qType, const QString& subcat, const QString& file2 = QStringLiteral("none"));

} // namespace harness
