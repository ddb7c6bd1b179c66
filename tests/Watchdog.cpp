// Qt Test ends a test function after five minutes unless told otherwise,
// however long CTest allows the test, and in a run by hand as well. Every
// test binary links this object: before main runs, its watchdog becomes the
// tests' one limit (VLQ_TEST_WATCHDOG_MS), unless the environment names one.
// Asked with VLQ_TEST_WATCHDOG_SHOW set, the binary says its watchdog and
// ends, running nothing: the check of the tests' limits asks each binary.

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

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

// Qt makes /tmp/runtime-<account> where no runtime folder is named, and
// leaves it there: a test binary gets one of its own instead, gone at its end.
std::string runtimeFolder;

[[maybe_unused]] const bool runtimeSet = [] {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
        return false;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/vlq-test-runtime-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return false;
    runtimeFolder = folder;
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    std::atexit([] {
        ::nftw(
            runtimeFolder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 8,
            FTW_DEPTH | FTW_PHYS);
    });
    return true;
}();

} // namespace
