#pragma once
// The exam window's layout rule as a pure function over the geometry it
// reads and writes. Rectangles are in the coordinates of the window's content
// area, also for controls inside a group box; moving the answer group moves
// the answer fields with it.

#include <QRect>
#include <QString>

struct ExamLayout {
    QRect rtfTessel{0, 0, 826, 100};
    QRect gb_Navigate{843, 5, 148, 161};
    QRect gbAnswer{843, 174, 148, 145};
    QRect tfAnswerA{858, 195, 120, 22};
    QRect tfAnswerB{938, 226, 40, 22};
    QRect tfAnswerD{938, 287, 40, 22};
    QRect gbCheckBox{843, 174, 148, 203};
    QRect gbDOE2{5, 176, 730, 265};
    QRect lbFile{5, 467, 826, 221};
    QRect lbFile2{5, 487, 504, 221};
    QRect cmdCopyFile{5, 450, 165, 25};
    QRect cmdCopyFile2{190, 450, 165, 25};
    QRect lblBS{702, 183, 129, 38};
    QRect iwVSM{424, 467, 576, 364};

    // Visibility flags read; the layout only ever hides the answer group.
    bool lbFileVisible = true;
    bool lbFile2Visible = true;
    bool gbCheckBoxVisible = true;
    bool gbAnswerVisible = true;

    qint64 QuestionWidth = 826;
    qint64 QuestionHeight = 0;
    // Set when the run asks for an immediate repaint.
    bool repaint = false;

    void setAnswerGroupLeft(int left);
    void setAnswerGroupTop(int top);
};

// The exam types whose question view takes the window's full height, below
// which the band begins under the navigation group: the SME exams, whose
// questions are all multiple-choice.
bool fullHeightQuestionView(const QString& examType);

// Lays the controls out for a content area of width W and height H, the
// question type shown (compared without regard to case) and the exam type.
void fixDisplay(ExamLayout& g, int W, int H, const QString& questionType, const QString& examType = {});
