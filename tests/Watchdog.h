#pragma once
// Qt Test ends a test function after five minutes unless told otherwise,
// however long CTest allows the test, and in a run by hand as well. Every
// test binary gets this header before its own code: its watchdog is set to
// VLQ_TEST_WATCHDOG_MS before main runs, unless the environment names one.

#include <cstdlib>

#define VLQ_TEST_TEXT_OF(x) #x
#define VLQ_TEST_TEXT(x) VLQ_TEST_TEXT_OF(x)
[[maybe_unused]] static const int vlqTestWatchdogSet
    = ::setenv("QTEST_FUNCTION_TIMEOUT", VLQ_TEST_TEXT(VLQ_TEST_WATCHDOG_MS), 0);
