// The application object's marking, results-code and results-file
// operations; the work is done in this folder.
#include "app/App.h"
#include "scoring/Marking.h"
#include "scoring/MarkingPass.h"
#include "scoring/ResultsCode.h"
#include "scoring/ResultsFiles.h"

// Their Boolean results are false on every path.
bool ExamApp::scorePartOne()
{
    Marking::scorePartOne();
    return false;
}
bool ExamApp::ScorePartTwo()
{
    Marking::ScorePartTwo();
    return false;
}
bool ExamApp::generateFinalCode()
{
    ResultsCode::generateFinalCode();
    return false;
}

QString ExamApp::AnswerStrip(const QString& text) { return Marking::AnswerStrip(text); }
QString ExamApp::alphabetize(const QString& text) { return Marking::alphabetize(text); }
bool ExamApp::writeFinalCode(const QString& code) { return ResultsFiles::writeFinalCode(code); }
bool ExamApp::fileSave(const QString& part) { return ResultsFiles::fileSave(part); }
