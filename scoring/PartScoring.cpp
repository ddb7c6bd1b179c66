#include "scoring/PartScoring.h"

#include "scoring/MarkingPass.h"
#include "scoring/ResultsCode.h"

void PartScoring::scorePartOne() { Marking::scorePartOne(); }
void PartScoring::ScorePartTwo() { Marking::ScorePartTwo(); }
void PartScoring::generateFinalCode() { ResultsCode::generateFinalCode(); }
