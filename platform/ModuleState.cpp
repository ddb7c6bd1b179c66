/*
 * Collects reset functions as each ResetRegistration is built; resetModules() runs them all in
 * registration order.
 */
#include "platform/ModuleState.h"

#include <vector>

namespace platform {

namespace {
std::vector<void (*)()>& registry()
{
    // A function-local static exists before its first use, so registrations from other files'
    // static objects find it whatever their start order.
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

ResetRegistration::ResetRegistration(void (*reset)()) { registry().push_back(reset); }

void resetModules()
{
    for (auto reset : registry())
        reset();
}

} // namespace platform
