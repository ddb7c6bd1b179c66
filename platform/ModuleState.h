#pragma once
// Module-level state (tables and values a module keeps between calls) that a
// test puts back to its value at program start. Each module registers its
// reset function once, beside the state it resets; the test environment calls
// resetModules().

namespace platform {

struct ResetRegistration {
    explicit ResetRegistration(void (*reset)());
};

void resetModules();

} // namespace platform
