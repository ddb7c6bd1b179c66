// The application object's marking and results-code operations. Until they
// are built leaving a part marks nothing and builds no code; like the real
// operations these answer False.
#include "app/App.h"

bool ExamApp::scorePartOne() { return false; }
bool ExamApp::ScorePartTwo() { return false; }
bool ExamApp::generateFinalCode() { return false; }
// Writes no answers backup file yet.
bool ExamApp::fileSave(const QString&) { return false; }
