// The exam window's layout rule as a pure function: the geometry it gives
// for the window size and the question types shown one after the other.

#include "session/ExamLayout.h"

#include <QtTest>

using Rects = QMap<QString, QRect>;

namespace {

// Looks up a control's rect by the name used in the data rows, so the expected geometry can be
// written as string keys and read back from the ExamLayout under test.
QRect rectOf(const ExamLayout& g, const QString& name)
{
    // Built once, on the first call. A rect member that the rows should check needs an entry here,
    // or any row naming it stops the run.
    static const QMap<QString, QRect ExamLayout::*> members{
        {"rtfTessel", &ExamLayout::rtfTessel},
        {"gb_Navigate", &ExamLayout::gb_Navigate},
        {"gbAnswer", &ExamLayout::gbAnswer},
        {"tfAnswerA", &ExamLayout::tfAnswerA},
        {"tfAnswerB", &ExamLayout::tfAnswerB},
        {"tfAnswerD", &ExamLayout::tfAnswerD},
        {"gbCheckBox", &ExamLayout::gbCheckBox},
        {"gbDOE2", &ExamLayout::gbDOE2},
        {"lbFile", &ExamLayout::lbFile},
        {"lbFile2", &ExamLayout::lbFile2},
        {"cmdCopyFile", &ExamLayout::cmdCopyFile},
        {"cmdCopyFile2", &ExamLayout::cmdCopyFile2},
        {"lblBS", &ExamLayout::lblBS},
        {"iwVSM", &ExamLayout::iwVSM},
    };
    // An unknown name is a fault in the test table. value() would return a null pointer-to-member,
    // and applying that with .* is undefined, so qFatal stops first.
    if (!members.contains(name))
        qFatal("no control %s", qPrintable(name));
    // Applies the member pointer to g and returns that rect by value.
    return g.*members.value(name);
}

// One layout run per step: "type", the visible flags after "+" (1 = lbFile,
// 2 = lbFile2, c = gbCheckBox) and another window size after "@" (WxH).
void run(ExamLayout& g, int W, int H, QString step, const QString& examType = {})
{
    // A step such as "Robust@1000x545" uses its own window size for that step only. W and H are
    // taken by value, so later steps fall back to the row's size.
    if (step.contains(QLatin1Char('@'))) {
        const QString size = step.section(QLatin1Char('@'), 1);
        step = step.section(QLatin1Char('@'), 0, 0);
        // Splits "1000x545" at 'x' into W 1000 and H 545. A part that is not a number reads as 0
        // through toInt().
        W = size.section(QLatin1Char('x'), 0, 0).toInt();
        H = size.section(QLatin1Char('x'), 1).toInt();
    }
    // "Regression+1c" gives the type "Regression" and the flags "1c". With no '+', section 1 is
    // empty and every flag below is false.
    const QString type = step.section(QLatin1Char('+'), 0, 0);
    const QString flags = step.section(QLatin1Char('+'), 1);
    // All three flags are set again on every step, so the visibility from an earlier step never
    // carries over. Only what fixDisplay itself leaves in g does.
    g.lbFileVisible = flags.contains(QLatin1Char('1'));
    g.lbFile2Visible = flags.contains(QLatin1Char('2'));
    g.gbCheckBoxVisible = flags.contains(QLatin1Char('c'));
    // Reset to true before every run. The rows expecting false (the "+c" ones) show that
    // fixDisplay hides the group itself when gbCheckBox is shown.
    g.gbAnswerVisible = true;
    // examType defaults to empty. Per the last fullHeightForSME row, that keeps the question view
    // at 166.
    fixDisplay(g, W, H, type, examType);
}

// Formats a rect for a failure message, e.g. "843,176 148x65".
QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

// Each _data slot builds a table, and QtTest runs the matching slot once per row.
class TestExamLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void initialGeometry();
    void fullHeightForSME_data();
    void fullHeightForSME();
};

// Rects missing from a row's map are not checked. The two question sizes are qint64 because
// QCOMPARE needs both sides of one type.
void TestExamLayout::layout_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("questionWidth");
    QTest::addColumn<qint64>("questionHeight");
    QTest::addColumn<bool>("answerGroupVisible");
    QTest::addColumn<bool>("repaint");
    QTest::addColumn<Rects>("rects");

    // Every row checks the right-hand column and the question view; the
    // rest as the row names.
    QTest::newRow("1000x545, one list") << 1000 << 545 << QStringList{"Finance+1"} << qint64(837) << qint64(166) << true
                                        << true
                                        << Rects{{"gb_Navigate", {843, 5, 148, 161}}, {"gbAnswer", {843, 176, 148, 65}},
                                               {"tfAnswerA", {858, 197, 120, 22}}, {"rtfTessel", {0, 0, 837, 166}},
                                               {"lbFile", {0, 176, 837, 221}}, {"cmdCopyFile", {5, 405, 165, 25}},
                                               {"gbDOE2", {5, 544, 730, 265}}, {"lbFile2", {5, 0, 504, 221}},
                                               {"lblBS", {709, 197, 129, 38}}, {"gbCheckBox", {843, 176, 148, 203}}};
    // Two lists split the 837-pixel width: 416 each, with lbFile2 starting at 421 (416 + 5). So
    // 416 + 421 = 837.
    QTest::newRow("1000x440, two lists") << 1000 << 440 << QStringList{"Normal+12"} << qint64(837) << qint64(166)
                                         << true << true
                                         << Rects{{"gbAnswer", {843, 176, 148, 65}}, {"rtfTessel", {0, 0, 837, 166}},
                                                {"lbFile", {0, 176, 416, 221}}, {"lbFile2", {421, 176, 416, 221}},
                                                {"cmdCopyFile", {5, 405, 165, 25}},
                                                {"cmdCopyFile2", {421, 405, 165, 25}}, {"gbDOE2", {5, 439, 730, 265}}};
    // With no list shown, lbFile is parked at y 439, which is H − 1 here. gbDOE2 takes the band at
    // y 176.
    QTest::newRow("1000x440, no list: the lists parked")
        << 1000 << 440 << QStringList{"BS"} << qint64(837) << qint64(166) << true << true
        << Rects{{"lbFile", {0, 439, 837, 221}}, {"lbFile2", {5, 0, 504, 221}}, {"gbDOE2", {5, 176, 730, 265}},
               {"lblBS", {709, 197, 129, 38}}, {"cmdCopyFile", {5, 450, 165, 25}}};
    // QuestionWidth follows W (838), but each list stays 416 wide, so one pixel is left over.
    QTest::newRow("W 1001, two lists: one pixel short")
        << 1001 << 545 << QStringList{"ANOVA+12"} << qint64(838) << qint64(166) << true << true
        << Rects{{"gbAnswer", {844, 176, 148, 65}}, {"lbFile", {0, 176, 416, 221}}, {"lbFile2", {421, 176, 416, 221}},
               {"rtfTessel", {0, 0, 838, 166}}};
    // lbFile is parked at H − 1 (544). Here cmdCopyFile2 sits at y 450; after an earlier one-list
    // step it sits at 405 (next row).
    QTest::newRow("only the second list, at creation")
        << 1000 << 545 << QStringList{"Regression+2"} << qint64(837) << qint64(166) << true << true
        << Rects{{"lbFile", {0, 544, 416, 221}}, {"lbFile2", {421, 176, 416, 221}},
               {"cmdCopyFile2", {421, 450, 165, 25}}, {"gbDOE2", {5, 176, 730, 265}}};
    QTest::newRow("only the second list, after one list")
        << 1000 << 545 << QStringList{"Finance+1", "Regression+2"} << qint64(837) << qint64(166) << true << true
        << Rects{{"cmdCopyFile2", {421, 405, 165, 25}}, {"gbDOE2", {5, 176, 730, 265}}};
    // After an LDPMO step the button lands at 407, not 405. The button's y depends on what the
    // step before left.
    QTest::newRow("only the second list, after LDPMO")
        << 1000 << 545 << QStringList{"LDPMO+1", "Regression+2"} << qint64(837) << qint64(166) << true << true
        << Rects{{"cmdCopyFile2", {421, 407, 165, 25}}};
    // Robust uses the full height: 545 − 10 = 535. The answer group is 85 tall, and both fields
    // sit at x 933, 90 in from the group.
    QTest::newRow("Robust 1000x545") << 1000 << 545 << QStringList{"Robust"} << qint64(837) << qint64(535) << true
                                     << true
                                     << Rects{{"gbAnswer", {843, 176, 148, 85}}, {"tfAnswerA", {933, 197, 40, 22}},
                                            {"tfAnswerB", {933, 228, 40, 22}}, {"rtfTessel", {0, 0, 837, 535}}};
    // The question type is matched regardless of case.
    QTest::newRow("robust in any case, 1000x440")
        << 1000 << 440 << QStringList{"rOBUST"} << qint64(837) << qint64(430) << true << true
        << Rects{{"gbAnswer", {843, 176, 148, 85}}, {"rtfTessel", {0, 0, 837, 430}}};
    // Tolerance has a 45-pixel answer group with one narrow field.
    QTest::newRow("Tolerance 1000x545") << 1000 << 545 << QStringList{"Tolerance"} << qint64(837) << qint64(535) << true
                                        << true
                                        << Rects{{"gbAnswer", {843, 176, 148, 45}}, {"tfAnswerA", {933, 197, 40, 22}},
                                               {"rtfTessel", {0, 0, 837, 535}}};
    // COMRNvar also gets the full height (440 − 10 = 430), but it keeps the wide 120-pixel field
    // at x 858.
    QTest::newRow("COMRNvar 1000x440") << 1000 << 440 << QStringList{"COMRNvar"} << qint64(837) << qint64(430) << true
                                       << true
                                       << Rects{{"gbAnswer", {843, 176, 148, 65}}, {"tfAnswerA", {858, 197, 120, 22}},
                                              {"rtfTessel", {0, 0, 837, 430}}};
    // With the check boxes shown, gbAnswer is hidden but still given a 145-pixel height.
    QTest::newRow("DOE1 with its check boxes")
        << 1000 << 545 << QStringList{"DOE1+c"} << qint64(837) << qint64(166) << false << true
        << Rects{{"gbDOE2", {5, 176, 730, 265}}, {"lbFile", {0, 544, 837, 221}}, {"gbCheckBox", {843, 176, 148, 203}},
               {"gbAnswer", {843, 176, 148, 145}}, {"rtfTessel", {0, 0, 837, 166}}};
    // The first step shows lbFile. DOE2 parks it again at H − 1 and puts gbDOE2 at the band top.
    QTest::newRow("DOE2 after a list parked the group")
        << 1000 << 440 << QStringList{"Finance+1", "DOE2"} << qint64(837) << qint64(166) << true << true
        << Rects{{"gbDOE2", {5, 176, 730, 265}}, {"lbFile", {0, 439, 837, 221}}, {"gbAnswer", {843, 176, 148, 65}}};
    // Lean puts iwVSM at the band top. tfAnswerA sits at x 938, 95 into the group, the same offset
    // as tfAnswerD.
    QTest::newRow("Lean") << 1000 << 545 << QStringList{"Lean"} << qint64(837) << qint64(166) << true << true
                          << Rects{{"iwVSM", {5, 176, 576, 364}}, {"gbAnswer", {843, 176, 148, 145}},
                                 {"tfAnswerA", {938, 197, 40, 22}}, {"rtfTessel", {0, 0, 837, 166}}};
    // tfAnswerB keeps the x 933 that the Robust step gave it, while tfAnswerA moves to 938.
    QTest::newRow("Lean after Robust: the first field beside the fourth")
        << 1000 << 545 << QStringList{"Robust", "Lean"} << qint64(837) << qint64(166) << true << true
        << Rects{{"tfAnswerA", {938, 197, 40, 22}}, {"tfAnswerB", {933, 228, 40, 22}},
               {"gbAnswer", {843, 176, 148, 145}}};
    // LDPMO shows lbFile and iwVSM at the same y 176. Its copy button is at 407.
    QTest::newRow("LDPMO") << 1000 << 545 << QStringList{"LDPMO+1"} << qint64(837) << qint64(166) << true << true
                           << Rects{{"lbFile", {0, 176, 837, 221}}, {"cmdCopyFile", {5, 407, 165, 25}},
                                  {"iwVSM", {5, 176, 576, 364}}, {"tfAnswerA", {938, 197, 40, 22}},
                                  {"gbAnswer", {843, 176, 148, 145}}};
    // The check boxes start at y 176 even after a full-height Robust step.
    QTest::newRow("check boxes after Robust stay at 176")
        << 1000 << 545 << QStringList{"Robust", "Regression+1c"} << qint64(837) << qint64(166) << false << true
        << Rects{{"gbCheckBox", {843, 176, 148, 203}}, {"rtfTessel", {0, 0, 837, 166}}};
    // The hidden answer group keeps Robust's 85-pixel height.
    QTest::newRow("check boxes hide a sized answer group")
        << 1000 << 440 << QStringList{"Robust+c"} << qint64(837) << qint64(430) << false << true
        << Rects{{"gbCheckBox", {843, 176, 148, 203}}, {"gbAnswer", {843, 176, 148, 85}}};
    // W 500 still gets the full layout. The question width is W − 163 (500 → 337) and the right
    // column starts at W − 157 (343).
    QTest::newRow("W 500: the full layout")
        << 500 << 440 << QStringList{"Finance+1"} << qint64(337) << qint64(166) << true << true
        << Rects{{"gb_Navigate", {343, 5, 148, 161}}, {"gbAnswer", {343, 176, 148, 65}},
               {"tfAnswerA", {358, 197, 120, 22}}, {"rtfTessel", {0, 0, 337, 166}}, {"lbFile", {0, 176, 337, 221}},
               {"lblBS", {209, 197, 129, 38}}, {"gbCheckBox", {343, 176, 148, 203}}};
    // At 499, repaint turns false. The column stays at 843, rtfTessel is 826x100, and only the
    // lists are parked, lbFile at H − 1.
    QTest::newRow("W 499: only the lists parked")
        << 499 << 440 << QStringList{"Finance+1"} << qint64(826) << qint64(166) << true << false
        << Rects{{"gb_Navigate", {843, 5, 148, 161}}, {"gbAnswer", {843, 174, 148, 145}},
               {"tfAnswerA", {858, 195, 120, 22}}, {"rtfTessel", {0, 0, 826, 100}}, {"lbFile", {5, 439, 826, 221}},
               {"lbFile2", {5, 0, 504, 221}}, {"gbCheckBox", {843, 174, 148, 203}}};
    // Laid out first at 1000x545 and then at 499, rtfTessel keeps its 837x535 rect, while
    // QuestionHeight is expected at 166.
    QTest::newRow("W 499 after Robust: the question view keeps its size")
        << 499 << 545 << QStringList{"Robust@1000x545", "Robust"} << qint64(837) << qint64(166) << true << false
        << Rects{{"rtfTessel", {0, 0, 837, 535}}, {"gbAnswer", {843, 176, 148, 85}}};
    // At 1200 the column moves to 1043 (W − 157) while the band stays at y 176. tfAnswerB keeps
    // Robust's offset of 90 (1133).
    QTest::newRow("wider window: the column follows, the band stays")
        << 1200 << 600 << QStringList{"Robust", "Finance+1"} << qint64(1037) << qint64(166) << true << true
        << Rects{{"gb_Navigate", {1043, 5, 148, 161}}, {"gbAnswer", {1043, 176, 148, 65}},
               {"tfAnswerA", {1058, 197, 120, 22}}, {"tfAnswerB", {1133, 228, 40, 22}},
               {"rtfTessel", {0, 0, 1037, 166}}, {"lbFile", {0, 176, 1037, 221}}, {"cmdCopyFile", {5, 405, 165, 25}}};
    // The full height follows the window: 600 − 10 = 590.
    QTest::newRow("wider window, Robust follows the height")
        << 1200 << 600 << QStringList{"Robust"} << qint64(1037) << qint64(590) << true << true
        << Rects{{"rtfTessel", {0, 0, 1037, 590}}, {"tfAnswerA", {1133, 197, 40, 22}}};
}

// Each row starts from a fresh ExamLayout. Its steps run in order on that one object, so a row can
// test what a step leaves for the next.
void TestExamLayout::layout()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QStringList, steps);
    QFETCH(qint64, questionWidth);
    QFETCH(qint64, questionHeight);
    QFETCH(bool, answerGroupVisible);
    QFETCH(bool, repaint);
    QFETCH(Rects, rects);

    ExamLayout g;
    for (const QString& step : steps)
        run(g, W, H, step);

    QCOMPARE(g.QuestionWidth, questionWidth);
    QCOMPARE(g.QuestionHeight, questionHeight);
    QCOMPARE(g.gbAnswerVisible, answerGroupVisible);
    QCOMPARE(g.repaint, repaint);
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        QVERIFY2(rectOf(g, it.key()) == it.value(),
            qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                           .arg(it.key())
                           .arg(rectOf(g, it.key()).left())
                           .arg(rectOf(g, it.key()).top())
                           .arg(rectOf(g, it.key()).width())
                           .arg(rectOf(g, it.key()).height())));
    // Fields move with their group: the fourth field never moves inside it.
    QCOMPARE(g.tfAnswerD.left() - g.gbAnswer.left(), 95);
}

// Values before any fixDisplay call. The width of 826 is what the W 499 rows still report.
void TestExamLayout::initialGeometry()
{
    // Kept const so that only the constructor's values are read.
    const ExamLayout g;
    QCOMPARE(g.QuestionWidth, qint64(826));
    QCOMPARE(g.QuestionHeight, qint64(0));
    QCOMPARE(g.gbAnswer.width(), 148);
    QCOMPARE(g.lblBS.width(), 129);
}

// Same shape as layout_data, plus an exam type passed to every step.
void TestExamLayout::fullHeightForSME_data()
{
    QTest::addColumn<QString>("examType");
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("questionHeight");
    QTest::addColumn<Rects>("rects");

    // The band and the right-hand column stay where the Part puts them; only
    // the question view (and the LDPMO list below it) follows the height.
    QTest::newRow("KDH_SME3, Part 1 height")
        << "KDH_SME3" << 1000 << 440 << QStringList{"VisualManagement"} << qint64(430)
        << Rects{{"rtfTessel", {0, 0, 837, 430}}, {"gbAnswer", {843, 176, 148, 65}}, {"tfAnswerA", {858, 197, 120, 22}},
               {"lbFile", {0, 439, 837, 221}}, {"lblBS", {852, 246, 129, 38}}};
    // A taller window gives 545 − 10 = 535, while gbAnswer keeps its band position.
    QTest::newRow("KDH_SMEv, the wFMEA exam, taller window")
        << "KDH_SMEv" << 1000 << 545 << QStringList{"wFMEA"} << qint64(535)
        << Rects{{"rtfTessel", {0, 0, 837, 535}}, {"gbAnswer", {843, 176, 148, 65}}};
    // The exam type is matched regardless of case, here with a 1200x600 window.
    QTest::newRow("the exam type in any case")
        << "kdh_sme8" << 1200 << 600 << QStringList{"VSM"} << qint64(590)
        << Rects{{"rtfTessel", {0, 0, 1037, 590}}, {"gbAnswer", {1043, 176, 148, 65}}};
    // "KDH_SME" with no suffix also gets the full height.
    QTest::newRow("the Part's own KDH_SME")
        << "KDH_SME" << 1000 << 440 << QStringList{"BS"} << qint64(430) << Rects{{"rtfTessel", {0, 0, 837, 430}}};
    // lbFile moves to y 545, just below the 535-pixel view plus 10. cmdCopyFile goes to 545 + 221
    // + 10 = 776.
    QTest::newRow("LDPMO below a full-height view")
        << "KDH_SME4" << 1000 << 545 << QStringList{"LDPMO+1"} << qint64(535)
        << Rects{{"lbFile", {0, 545, 837, 221}}, {"cmdCopyFile", {5, 776, 165, 25}}, {"iwVSM", {5, 176, 576, 364}},
               {"gbAnswer", {843, 176, 148, 145}}};
    // The check boxes stay at the band top even with the full-height view.
    QTest::newRow("check boxes at the band top")
        << "KDH_SME5" << 1000 << 440 << QStringList{"Regression+1c"} << qint64(430)
        << Rects{{"gbCheckBox", {843, 176, 148, 203}}, {"rtfTessel", {0, 0, 837, 430}}};
    // At W 499 the 430 height is recorded, but rtfTessel and gbAnswer keep the narrow-window
    // rects.
    QTest::newRow("W 499: the height noted, nothing moved")
        << "KDH_SME6" << 499 << 440 << QStringList{"Maintenance"} << qint64(430)
        << Rects{{"rtfTessel", {0, 0, 826, 100}}, {"gbAnswer", {843, 174, 148, 145}}};
    // An exam type outside the KDH_SME family keeps the default 166.
    QTest::newRow("another KDH exam keeps 166")
        << "KDHDMAIC" << 1000 << 440 << QStringList{"BS"} << qint64(166) << Rects{{"rtfTessel", {0, 0, 837, 166}}};
    // With no exam type, lblBS sits at x 709. In the first row, at the same width, it is at 852 in
    // the right column.
    QTest::newRow("no exam type keeps 166") << "" << 1000 << 545 << QStringList{"VisualManagement"} << qint64(166)
                                            << Rects{{"rtfTessel", {0, 0, 837, 166}}, {"lblBS", {709, 197, 129, 38}}};
}

// Unlike layout(), this checks only the question height and the listed rects.
void TestExamLayout::fullHeightForSME()
{
    QFETCH(QString, examType);
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QStringList, steps);
    QFETCH(qint64, questionHeight);
    QFETCH(Rects, rects);

    ExamLayout g;
    for (const QString& step : steps)
        run(g, W, H, step, examType);
    QCOMPARE(g.QuestionHeight, questionHeight);
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        QVERIFY2(rectOf(g, it.key()) == it.value(),
            qPrintable(it.key() + QStringLiteral(": ") + describe(rectOf(g, it.key()))));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestExamLayout)
#include "tst_examlayout.moc"
