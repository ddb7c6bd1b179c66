/*
 * Lays the exam window out by writing an ExamLayout in place. fixDisplay parks the data lists and
 * picks the question view's height. When the window is at least 500 wide, it lines the answer,
 * navigation and check-box groups up in a right-hand column and sets a shared band top T. Each
 * question type then sizes the answer group and fields or places the lists, image and copy
 * buttons. The two setAnswerGroup methods keep the answer fields at their offset inside the group.
 */
#include "session/ExamLayout.h"

#include "exam/ExamTypes.h"

#include <cmath>

void ExamLayout::setAnswerGroupLeft(int left)
{
    // The fields shift by the group's own move, so they keep their place inside it; a call with
    // the current left moves nothing.
    const int dx = left - gbAnswer.left();
    gbAnswer.moveLeft(left);
    tfAnswerA.translate(dx, 0);
    tfAnswerB.translate(dx, 0);
    tfAnswerD.translate(dx, 0);
}

void ExamLayout::setAnswerGroupTop(int top)
{
    const int dy = top - gbAnswer.top();
    gbAnswer.moveTop(top);
    tfAnswerA.translate(0, dy);
    tfAnswerB.translate(0, dy);
    tfAnswerD.translate(0, dy);
}

bool fullHeightQuestionView(const QString& examType) { return ExamTypes::prefix(examType, QStringLiteral("KDH_SME")); }

void fixDisplay(ExamLayout& g, int W, int H, const QString& questionType, const QString& examType)
{
    auto is = [&](const char* type) { return questionType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0; };
    const bool fullHeight = fullHeightQuestionView(examType);

    // repaint stays false on the early return below and is set true only once every rectangle is
    // written.
    g.repaint = false;
    // The data lists are parked until the question's row places them.
    g.lbFile.moveTop(H - 1);
    g.lbFile2.moveTop(0);
    g.QuestionHeight = fullHeight ? H - 10 : 166;
    if (W < 500)
        return;

    // A width of 1000 gives C = 843, so the 148-wide group ends 9 short of the edge, and it leaves
    // 1000 - 148 - 15 = 837 for the question view.
    const int C = W - 157;
    g.setAnswerGroupLeft(C);
    g.gb_Navigate.moveLeft(C);
    g.gbCheckBox.moveLeft(C);
    g.lbFile.moveLeft(0);

    // With the default rectangles both ways give 176: 5 + 161 + 10 below the navigation group, or
    // 166 + 10 below the question view.
    const int T = fullHeight ? g.gb_Navigate.top() + g.gb_Navigate.height() + 10 : int(g.QuestionHeight) + 10;
    g.setAnswerGroupTop(T);
    g.gbCheckBox.moveTop(T);
    g.gbDOE2.moveTop(T);

    g.QuestionWidth = W - g.gbAnswer.width() - 15;
    const int QW = int(g.QuestionWidth);
    g.rtfTessel.setWidth(QW);
    g.lbFile.setWidth(QW);

    g.lblBS.moveLeft(g.gbAnswer.left() - g.lblBS.width() - 5);
    g.lblBS.moveTop(g.tfAnswerA.top());

    if (is("Robust")) {
        g.setAnswerGroupLeft(C);
        g.tfAnswerA.setWidth(40);
        g.tfAnswerB.setWidth(40);
        g.gbAnswer.setHeight(85);
        g.tfAnswerA.moveLeft(C + 90);
        g.tfAnswerB.moveLeft(C + 90);
        // The question view takes the window's height, written into rtfTessel only at the end,
        // while the answer group keeps the top T worked out from the earlier height.
        g.QuestionHeight = H - 10;
    } else if (is("Tolerance")) {
        g.setAnswerGroupLeft(C);
        g.tfAnswerA.setWidth(40);
        g.gbAnswer.setHeight(45);
        g.tfAnswerA.moveLeft(C + 90);
        g.QuestionHeight = H - 10;
    } else if (is("COMRNvar")) {
        g.tfAnswerA.setWidth(120);
        g.gbAnswer.setHeight(65);
        g.tfAnswerA.moveLeft(g.gbAnswer.left() + 15);
        g.QuestionHeight = H - 10;
    } else if (is("DOE1") || is("DOE2")) {
        g.lbFile.moveTop(H - 1);
        g.gbDOE2.moveTop(T);
    } else if (is("Lean")) {
        g.iwVSM.moveTop(T);
        g.iwVSM.moveLeft(5);
        g.gbAnswer.setHeight(145);
        g.tfAnswerA.setWidth(40);
        // tfAnswerD moved with the group, so field A lines up under it: with C at 843 both stand
        // at 938.
        g.tfAnswerA.moveLeft(g.tfAnswerD.left());
    } else if (is("LDPMO")) {
        g.iwVSM.moveTop(T);
        g.iwVSM.moveLeft(5);
        g.gbAnswer.setHeight(145);
        g.lbFile.setWidth(QW);
        g.lbFile.moveTop(int(g.QuestionHeight) + 10);
        g.tfAnswerA.setWidth(40);
        g.tfAnswerA.moveLeft(g.tfAnswerD.left());
        // The button goes 10 below the list's bottom: with a question height of 166 and a list
        // height of 221 it lands at 221 + 176 + 10 = 407.
        g.cmdCopyFile.moveTop(g.lbFile.height() + (int(g.QuestionHeight) + 10) + 10);
    } else {
        g.setAnswerGroupTop(T);
        g.tfAnswerA.setWidth(120);
        g.gbAnswer.setHeight(65);
        g.tfAnswerA.moveLeft(g.gbAnswer.left() + 15);
        if (g.lbFileVisible) {
            g.lbFile.moveTop(T);
            g.gbDOE2.moveTop(H - 1);
            g.lbFile.setHeight(221);
            g.cmdCopyFile.moveTop(405);
        }
        if (g.lbFile2Visible) {
            g.lbFile2.moveTop(T);
            // The two lists share the question width with a gap of 5: a width of 837 gives
            // trunc(832 / 2) = 416 each, and the second list starts at 421.
            g.lbFile.setWidth(int(std::trunc((double(QW) - 5) / 2)));
            g.lbFile2.moveLeft(g.lbFile.left() + g.lbFile.width() + 5);
            g.lbFile2.setWidth(g.lbFile.width());
            g.lbFile2.setHeight(g.lbFile.height());
            g.cmdCopyFile2.moveTop(g.cmdCopyFile.top());
            g.cmdCopyFile2.moveLeft(g.lbFile2.left());
        }
    }

    // A question view of the window's height leaves no room beside the
    // answer group: the letter label goes below it.
    if (fullHeight) {
        g.lblBS.moveLeft(g.gbAnswer.left() + (g.gbAnswer.width() - g.lblBS.width()) / 2);
        g.lblBS.moveTop(g.gbAnswer.top() + g.gbAnswer.height() + 5);
    }

    if (g.gbCheckBoxVisible) {
        g.gbCheckBox.moveTop(T);
        g.gbCheckBox.moveLeft(g.gb_Navigate.left());
        g.gbAnswerVisible = false;
    }
    g.rtfTessel.setHeight(int(g.QuestionHeight));
    g.repaint = true;
}
