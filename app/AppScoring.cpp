// Marking and the results code belong to scoring, which is not built yet.
// Until then leaving a part marks nothing and builds no code; like the real
// operations these answer False.
#include "app/App.h"

bool ExamApp::scorePartOne() { return false; }
bool ExamApp::ScorePartTwo() { return false; }
bool ExamApp::generateFinalCode() { return false; }
