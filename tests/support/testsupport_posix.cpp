// The test support's parts that start processes and make folders, on POSIX systems.
#include "tests/support/testsupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Scratch folders with the process that made them: each is removed when that process ends (a
// forked child leaves its parent's alone), so that suite runs leave nothing in the temp folder.
std::vector<std::pair<pid_t, std::string>> scratchDirs;

void removeScratchDirs() {
    if (scratchDirs.empty()) return;
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(ignored), ignored);
    for (const auto& [pid, dir] : scratchDirs)
        if (pid == getpid()) fs::remove_all(dir, ignored);
}
} // namespace

std::string testMakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "quorix-test-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data()) ? pattern : std::string();
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
    if (scratchDirs.empty()) std::atexit(removeScratchDirs);
    scratchDirs.emplace_back(getpid(), dir);
    return dir;
}

void testLinkFolder(const fs::path& target, const fs::path& link) {
    fs::create_directory_symlink(target, link);
}

const char* testCannotApply(TestNeed) {
    return nullptr;
}

namespace {
const char* watchdogMessage = "";

void onAlarm(int) {
    ssize_t ignored = write(2, watchdogMessage, std::strlen(watchdogMessage));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(3);
}
} // namespace

void testStartWatchdog(int seconds, const char* message) {
    watchdogMessage = message;
    std::signal(SIGALRM, onAlarm);
    alarm(unsigned(seconds));
}

void testStopWatchdog() {
    alarm(0);
}

std::string testToolCommand(const std::string& name) {
    return std::string(QUORIX_EMULATOR) + "'" + QUORIX_BINARY_DIR + "/tools/" + name + "'";
}

TestToolRun testRunTool(const std::string& name, const std::string& args) {
    const std::string cmd = testToolCommand(name) + " " + args + " 2>tool-stderr.txt";
    TestToolRun r{-1, "", ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = testReadFile("tool-stderr.txt");
    return r;
}

int testInChild(void (*fn)(), std::string* err) {
    std::fflush(nullptr);
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], 2);
        fn();
        std::exit(0);
    }
    close(pipefd[1]);
    std::string captured;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        captured.append(buf, size_t(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (err) *err = captured;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// fn in a child that, when the tests run as root, becomes nobody, first giving it the current
// folder and everything in it when the folder is to be the child's own.
static int asNobody(const std::function<void()>& fn, bool ownsFolder) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            if (ownsFolder) {
                std::error_code ec;
                if (lchown(".", nobody, nobody) != 0) _exit(2);
                for (const auto& entry : fs::recursive_directory_iterator(".", ec))
                    if (lchown(entry.path().c_str(), nobody, nobody) != 0) _exit(2);
            }
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            if (geteuid() == 0) _exit(2);
        }
        if (ownsFolder && access(".", R_OK | W_OK | X_OK) != 0) _exit(2);
        fn();
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int testAsPlayer(const std::function<void()>& fn) {
    return asNobody(fn, true);
}

TestToolRun testRunToolAfter(const std::string& name, const std::string& args,
                             const std::function<void(long pid)>& before) {
    TestToolRun r{-1, "", ""};
    int out[2], go[2];
    if (pipe(out) != 0) return r;
    if (pipe(go) != 0) return r;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(go[1]);
        dup2(out[1], 1);
        char c;
        if (read(go[0], &c, 1) != 1) _exit(127);
        // exec keeps the process id, through the shell's exec too.
        const std::string cmd =
            "exec " + testToolCommand(name) + " " + args + " 2>tool-stderr.txt";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(go[0]);
    if (pid > 0) before(long(pid));
    if (write(go[1], "g", 1) != 1) {
    }
    close(go[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = testReadFile("tool-stderr.txt");
    return r;
}

long testLargestChildKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0) return -1;
    return long(usage.ru_maxrss);
}

int testAsOtherUser(const std::function<void()>& fn) {
    return asNobody(fn, false);
}

void testKilledAfter(int microseconds, const std::function<void()>& fn) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        fn();
        _exit(0);
    }
    if (pid < 0) return;
    usleep(useconds_t(microseconds));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
