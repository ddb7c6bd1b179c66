/*
 * Hands the quit request's scoring to the stored-answer marking of each part and to the
 * results-code maker, passing error through.
 */
#include "scoring/PartScoring.h"

#include "scoring/MarkingPass.h"
#include "scoring/ResultsCode.h"

bool PartScoring::scorePartOne(QString* error) { return Marking::markPartOne(error); }
bool PartScoring::ScorePartTwo(QString* error) { return Marking::markPartTwo(error); }
bool PartScoring::generateFinalCode(QString* error) { return ResultsCode::makeFinalCode(error); }
