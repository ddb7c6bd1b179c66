// Independent check of the process-capability questions: real random
// questions, their numbers read back from the text and the data list, every
// answer recomputed here (the normal tail from Boost.Math) and held to the
// marking tolerance of a one-box answer.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/ProcessCapability.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::mean;
using harness::number;
using harness::Q;
using harness::storedAnswer;

namespace {

constexpr int kQuestions = 10000;

} // namespace

class TestProcessCapabilityExact : public QObject {
    Q_OBJECT
private slots:
    void processCapability();
};

void TestProcessCapabilityExact::processCapability()
{
    // Anchored with $ so that nothing may follow the closing sentence. Each kNum adds one capture
    // group, which is read back below by index.
    const QString end = QStringLiteral("  Please provide your answer to at least 3 significant digits\\.$");
    // The literal space before end makes three spaces after "(Ppk)?", matching the two-limit
    // wording.
    const QRegularExpression both(QStringLiteral("^Given the data below, a lower specification of ") + kNum
        + QStringLiteral(", and an upper specification of ") + kNum
        + QStringLiteral(", what is the long term process performance \\(Ppk\\)\\? ") + end);
    const QRegularExpression upper(
        QStringLiteral("^Given the data below, no lower specification, and an upper specification of ") + kNum
        + QStringLiteral(", what is the long term process performance \\(Ppk\\)\\?") + end);
    const QRegularExpression maxSd(QStringLiteral("^Given an average of ") + kNum
        + QStringLiteral(", no lower specification, and an upper specification of ") + kNum
        + QStringLiteral(", what is the maximum standard deviation if a Cpk greater than 1\\.67 is required\\?") + end);
    const QRegularExpression beyond(QStringLiteral("^A process with a one-sided specification has a Cpk of ") + kNum
        + QStringLiteral("\\.  What percentage of the production falls beyond the specification "
                         "limit\\?  Do not enter your answer as a percentage\\.  For example, "
                         "enter 0\\.153 NOT 15\\.3%")
        + end);
    // Counts questions whose recomputed Ppk is below zero. The count is only reported, never
    // asserted.
    int negative = 0;
    harness::ExactRun run("ProcessCapability", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(ProcessCapability::generateProcessCapabilityQuestion());
        // Read after the generator runs, this gives the values setStaleFields stored, so the tags
        // and untouched boxes can be compared with them.
        const CurrentQuestion stale = harness::staleFields();
        harness::checkTagsAndStaleBoxes(run, stale.q_type, stale.Subcat);
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        const auto mBoth = both.match(text), mUpper = upper.match(text);
        if (mBoth.hasMatch() || mUpper.hasMatch()) {
            const bool twoSided = mBoth.hasMatch();
            const auto& m = twoSided ? mBoth : mUpper;
            const std::vector<double> x = harness::column(Q().File1);
            // Every Ppk question must carry between 30 and 130 values.
            QVERIFY2(x.size() >= 30 && x.size() <= 130, qPrintable(Q().File1));
            const double xbar = mean(x), s = harness::sampleSd(x);
            // The upper limit is capture 2 when both limits appear and capture 1 when only the
            // upper one does. For the 30-value sample (mean 74.5, sd 7.2021) with an upper limit
            // of 88.3, this gives 0.6387.
            const double ppu = (number(m.captured(twoSided ? 2 : 1)) - xbar) / (3 * s);
            // With two limits the nearer one wins. Using the same sample and a lower limit of
            // 61.8, the lower ratio 0.5878 is below 0.6387 and becomes the answer.
            const double exact = twoSided ? std::min(ppu, (xbar - number(m.captured(1))) / (3 * s)) : ppu;
            run.check(twoSided ? QStringLiteral("Ppk, both limits") : QStringLiteral("Ppk, upper limit"),
                storedAnswer(), exact);
            negative += exact < 0;
        } else if (auto m = maxSd.match(text); m.hasMatch()) {
            run.checkText(QStringLiteral("File1 of a question without data"), Q().File1, QStringLiteral("none"));
            // The largest sd that keeps Cpk at 1.67 is (upper - average)/(3 * 1.67).
            run.check(QStringLiteral("maximum sd"), storedAnswer(),
                (number(m.captured(2)) - number(m.captured(1))) / (3 * 1.67));
        } else if (auto m = beyond.match(text); m.hasMatch()) {
            run.checkText(QStringLiteral("File1 of a question without data"), Q().File1, QStringLiteral("none"));
            // The fraction beyond is the standard normal upper tail at 3 * Cpk, which Boost
            // computes directly through complement.
            run.check(QStringLiteral("fraction beyond"), storedAnswer(),
                bm::cdf(bm::complement(bm::normal(), 3 * number(m.captured(1)))));
        } else {
            // Any text that fits none of the four patterns is recorded as a failure instead of
            // being skipped.
            run.fail(QStringLiteral("question not understood: ") + text);
        }
    }
    run.verify();
    // Rare with real draws (a sample mean beyond a limit); the scripted test
    // holds the cases.
    qInfo("ProcessCapability: %d negative Ppk answers", negative);
}

QTEST_GUILESS_MAIN(TestProcessCapabilityExact)
#include "tst_processcapability_exact.moc"
