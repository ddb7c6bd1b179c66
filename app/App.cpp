#include "app/App.h"

ExamApp App;

void ExamApp::reset()
{
    ExamApp fresh;
    cnnStr = fresh.cnnStr;
    Exam_Type = fresh.Exam_Type;
    q_type = fresh.q_type;
    question = fresh.question;
    answerSt = fresh.answerSt;
    db_Q = fresh.db_Q;
    RS_Q = fresh.RS_Q;
    RecNo = fresh.RecNo;
    Subcat = fresh.Subcat;
    File1 = fresh.File1;
    File2 = fresh.File2;
    RotateOut = fresh.RotateOut;
    AnswCorr1 = fresh.AnswCorr1;
    AnswCorr2 = fresh.AnswCorr2;
    AnswCorr3 = fresh.AnswCorr3;
    AnswCorr4 = fresh.AnswCorr4;
    examTypeTitle = fresh.examTypeTitle;
    exam_Part = fresh.exam_Part;
    AnswerArray = fresh.AnswerArray;
    CodeST = fresh.CodeST;
    ktCancelClose = fresh.ktCancelClose;
    TimeStart = fresh.TimeStart;
    Cheated = fresh.Cheated;
    finalCode = fresh.finalCode;
    ktQuit = fresh.ktQuit;
    code1 = fresh.code1;
    noWebResult = fresh.noWebResult;
    UserID = fresh.UserID;
    examPart = fresh.examPart;
    ktDirectory = fresh.ktDirectory;
}
