/*
 * Hands out the registered record, or a module-local fallback while none is registered.
 */
#include "questions/CurrentQuestion.h"

namespace questions {

namespace {
CurrentQuestion fallback;
constinit CurrentQuestion* record = nullptr;
} // namespace

CurrentQuestion& current() { return record ? *record : fallback; }

void setCurrent(CurrentQuestion* r) { record = r; }

} // namespace questions
