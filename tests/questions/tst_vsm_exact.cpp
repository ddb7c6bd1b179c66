// Independent check of the value-stream question: real random questions, their
// figures read back from the text, the four answers recomputed here and held
// to the marking rule of the second part's boxes.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/VSM.h"

#include <QtTest>

using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;

namespace {

constexpr int kQuestions = 10000;

// Four-box answers in the second exam part: within 1 % or 0.05.
const harness::Judge kPart2Boxes = harness::closeWithin(100, 0.05);

} // namespace

class TestVsmExact : public QObject {
    Q_OBJECT
private slots:
    void valueStream();
};

void TestVsmExact::valueStream()
{
    const QRegularExpression re(QStringLiteral("Demand Rate \\(pieces per month\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Time\\(Minutes\\) =") + kNum
        + QStringLiteral("\\\\par Process 2 Time\\(Minutes\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Lead Time\\(hours\\) =") + kNum
        + QStringLiteral("\\\\par Process 2 Lead Time\\(hours\\) =") + kNum
        + QStringLiteral("\\\\par Process 1 Defect Rate =") + kNum + QStringLiteral("\\\\par Process 2 Defect Rate =")
        + kNum + QStringLiteral("\\\\par\\\\par "));
    harness::ExactRun run("VSMquestion", kQuestions);
    while (run.next()) {
        QVERIFY(!VSM::VSMquestion());
        const auto m = parse(re);
        const double demand = number(m.captured(1));
        const double process = number(m.captured(2)) + number(m.captured(3));
        const double lead = number(m.captured(4)) + number(m.captured(5));
        // 400 minutes x 3 shifts x 20 days a month; the turns use 5760 hours a year.
        run.check(QStringLiteral("A takt time"), Q().AnswCorr1, 400.0 * 3 * 20 / demand, kPart2Boxes);
        run.check(QStringLiteral("B percent value add"), Q().AnswCorr2, process / (lead * 60), kPart2Boxes);
        run.check(QStringLiteral("C inventory turns"), Q().AnswCorr3, 5760 / lead, kPart2Boxes);
        run.check(QStringLiteral("D rolled throughput yield"), Q().AnswCorr4,
            (1 - number(m.captured(6))) * (1 - number(m.captured(7))), kPart2Boxes);
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestVsmExact)
#include "tst_vsm_exact.moc"
