// Qt Test ends a test function after five minutes unless told otherwise,
// however long CTest allows the test, and in a run by hand as well. Every
// test binary links this object: before main runs, its watchdog becomes the
// tests' one limit (VLQ_TEST_WATCHDOG_MS), unless the environment names one.

#include <cstdlib>

#define VLQ_TEST_TEXT_OF(x) #x
#define VLQ_TEST_TEXT(x) VLQ_TEST_TEXT_OF(x)

namespace {

[[maybe_unused]] const int watchdogSet = ::setenv("QTEST_FUNCTION_TIMEOUT", VLQ_TEST_TEXT(VLQ_TEST_WATCHDOG_MS), 0);

} // namespace
