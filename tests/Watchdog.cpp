// Qt Test ends a test function after five minutes unless told otherwise,
// however long CTest allows the test, and in a run by hand as well. Every
// test binary links this object: before main runs, its watchdog becomes the
// tests' one limit (VLQ_TEST_WATCHDOG_MS), unless the environment names one.
// Asked with VLQ_TEST_WATCHDOG_SHOW set, the binary says its watchdog and
// ends, running nothing: the check of the tests' limits asks each binary.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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
// leaves it there: a test binary gets one of its own instead, gone at its
// end. The binary holds a lock on it for its life, so the folder a killed
// binary leaves is removed by the next binary to start, once that lock is
// free (folders of old binaries, which hold none, are left alone).
constexpr char kRuntimePrefix[] = "vlq-test-runtime-";
std::string runtimeFolder;

void removeTree(const std::string& folder)
{
    ::nftw(
        folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 8,
        FTW_DEPTH | FTW_PHYS);
}

void removeLeftFolders(const std::string& tmp)
{
    DIR* dir = ::opendir(tmp.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kRuntimePrefix, sizeof kRuntimePrefix - 1) != 0
            || std::strchr(name + sizeof kRuntimePrefix - 1, '-') == nullptr)
            continue;
        const std::string folder = tmp + '/' + name;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st = {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeTree(folder);
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(dir);
}

[[maybe_unused]] const bool runtimeSet = [] {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
        return false;
    const char* given = std::getenv("TMPDIR");
    const std::string tmp = given && *given == '/' ? given : "/tmp";
    removeLeftFolders(tmp);
    // Another binary may remove the folder between its making and its lock:
    // then it is made again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string folder = tmp + '/' + kRuntimePrefix + program_invocation_short_name + "-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            return false;
        const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st = {};
        if (held < 0 || ::flock(held, LOCK_EX) != 0 || ::fstat(held, &st) != 0 || st.st_nlink == 0) {
            ::rmdir(folder.c_str());
            if (held >= 0)
                ::close(held);
            continue;
        }
        runtimeFolder = folder;
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        std::atexit([] { removeTree(runtimeFolder); });
        return true;
    }
    return false;
}();

} // namespace

// The binary's runtime folder, or empty where the environment named one: a
// test keeps there what a kill must not leave behind.
const std::string& testRuntimeFolder() { return runtimeFolder; }
