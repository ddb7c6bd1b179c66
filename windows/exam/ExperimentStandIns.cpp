// The experiment simulator's checks and response, as answer recording calls
// them. Until the simulator is built no setting passes its check, so a "DOE2"
// question records the response 0, as it does for settings out of range.
#include "windows/exam/wndDOEmain.h"

bool wndDOEmain::checkInputs(const QString&) { return false; }

bool wndDOEmain::computeResponse(const QString&) { return true; }
