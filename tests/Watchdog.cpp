// Qt Test ends a test function after five minutes unless told otherwise,
// however long CTest allows the test, and in a run by hand as well. Every
// test binary links this object: before main runs, its watchdog becomes the
// tests' one limit (VLQ_TEST_WATCHDOG_MS), unless the environment names one.
// Asked with VLQ_TEST_WATCHDOG_SHOW set, the binary says its watchdog and
// ends, running nothing: the check of the tests' limits asks each binary.

#include <cstdio>
#include <cstdlib>

#define VLQ_TEST_TEXT_OF(x) #x
#define VLQ_TEST_TEXT(x) VLQ_TEST_TEXT_OF(x)

namespace {

[[maybe_unused]] const bool watchdogSet = [] {
    ::setenv("QTEST_FUNCTION_TIMEOUT", VLQ_TEST_TEXT(VLQ_TEST_WATCHDOG_MS), 0);
    if (std::getenv("VLQ_TEST_WATCHDOG_SHOW") != nullptr) {
        std::printf("watchdog %s\n", std::getenv("QTEST_FUNCTION_TIMEOUT"));
        std::fflush(stdout);
        std::_Exit(0);
    }
    return true;
}();

} // namespace
