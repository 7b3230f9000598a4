// The test support's parts that start processes and make folders, on Windows: programs start
// through CreateProcess with their arguments quoted for Windows' command line, a "child" is this
// program started again on the running test alone, and folders are copied where POSIX links them.
#include "tests/support/testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <io.h>
#include <direct.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            slashes++;
            continue;
        }
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

// The words of a POSIX shell's argument list: blanks part them, single quotes keep everything,
// double quotes all but backslash escapes, a backslash keeps the next character.
std::vector<std::string> shellWords(const std::string& s) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < s.size(); i++) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t end = s.find('\'', i + 1);
            word += s.substr(i + 1, end - i - 1);
            i = end == std::string::npos ? s.size() : end;
        } else if (c == '"') {
            for (i++; i < s.size() && s[i] != '"'; i++) {
                if (s[i] == '\\' && i + 1 < s.size() && std::strchr("\"\\$`", s[i + 1])) i++;
                word += s[i];
            }
        } else if (c == '\\' && i + 1 < s.size()) {
            word += s[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Windows' text streams end lines with CR LF; the tests compare LF lines.
std::string withoutCr(std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

std::string readAll(HANDLE h) {
    std::string out;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    return out;
}

// Starts the command line with the given standard output and error in the folder (the current
// one when null) and waits for it; its exit code, -1 when it could not start or crashed.
int runAndWait(const std::wstring& program, std::wstring commandLine, HANDLE out, HANDLE err,
               HANDLE reader, std::string* read, const wchar_t* folder = nullptr) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                        0, nullptr, folder, &si, &pi);
    // The child holds its own copies: the pipe ends when the child's end closes.
    CloseHandle(out);
    if (err != out) CloseHandle(err);
    if (!started) {
        CloseHandle(reader);
        return -1;
    }
    *read = readAll(reader);
    CloseHandle(reader);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Exceptions (an access violation, say) end a process with an NTSTATUS code.
    return code >= 0xC0000000u ? -1 : int(code);
}

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

bool makePipe(HANDLE& reader, HANDLE& writer) {
    if (!CreatePipe(&reader, &writer, &inherited, 0)) return false;
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// The child's part: which call of which test it runs, and the folder its parent was in then.
const std::string childCall = [] {
    const char* v = std::getenv("QUORIX_TEST_CHILD");
    return std::string(v ? v : "");
}();
const std::string childFolder = [] {
    const char* v = std::getenv("QUORIX_TEST_CHILD_FOLDER");
    return std::string(v ? v : "");
}();
const std::wstring startFolder = fs::current_path().wstring();
// The standard output and error the process was started with: a child's are its parent's.
const HANDLE startOut = GetStdHandle(STD_OUTPUT_HANDLE);
const HANDLE startErr = GetStdHandle(STD_ERROR_HANDLE);

// Points the C library's stream fd at the handle again, whatever the test did with it since.
void restoreStream(FILE* stream, HANDLE handle) {
    std::fflush(stream);
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    const int fd = _open_osfhandle(intptr_t(copy), 0);
    if (fd >= 0) {
        _dup2(fd, _fileno(stream));
        _close(fd);
    }
}

std::vector<std::string> scratchDirs;

void removeScratchDirs() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(ignored), ignored);
    for (const std::string& dir : scratchDirs)
        fs::remove_all(wide(dir), ignored);
}

} // namespace

std::string testMakeTempDir() {
    const fs::path base = fs::temp_directory_path();
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; n = n * 1103515245u + 12345u) {
        char name[32];
        std::snprintf(name, sizeof name, "quorix-test-%08x", n);
        const fs::path dir = base / name;
        if (_wmkdir(dir.wstring().c_str()) != 0) {
            if (errno == EEXIST) continue;
            std::abort();
        }
        fs::current_path(dir);
        if (scratchDirs.empty()) std::atexit(removeScratchDirs);
        scratchDirs.push_back(dir.u8string());
        return dir.u8string();
    }
}

void testLinkFolder(const fs::path& target, const fs::path& link) {
    fs::copy(target, link, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

const char* testCannotApply(TestNeed need) {
    switch (need) {
    case TestNeed::PosixFiles:
        return "Windows has no POSIX links, file modes, owners, root or file size limit for saves "
               "to meet";
    case TestNeed::PosixShell:
        return "Windows has no POSIX shell to run the test's command line";
    case TestNeed::HostPrograms:
        return "the build machine's programs (this cross build's media generator) do not run on "
               "Windows";
    case TestNeed::X11Display:
        return "Windows draws through SDL's windib driver: there is no X11 display to miss";
    }
    return nullptr;
}

namespace {
HANDLE watchdog = nullptr;

void CALLBACK onWatchdog(void* message, BOOLEAN) {
    const char* m = static_cast<const char*>(message);
    std::fprintf(stderr, "%s\n", m);
    std::fflush(stderr);
    _exit(3);
}
} // namespace

void testStartWatchdog(int seconds, const char* message) {
    testStopWatchdog();
    CreateTimerQueueTimer(&watchdog, nullptr, onWatchdog, const_cast<char*>(message),
                          DWORD(seconds) * 1000, 0, WT_EXECUTEONLYONCE);
}

void testStopWatchdog() {
    if (watchdog) DeleteTimerQueueTimer(nullptr, watchdog, INVALID_HANDLE_VALUE);
    watchdog = nullptr;
}

std::string testToolCommand(const std::string& name) {
    return std::string(QUORIX_BINARY_DIR) + "/tools/" + name + ".exe";
}

TestToolRun testRunTool(const std::string& name, const std::string& args) {
    TestToolRun r{-1, "", ""};
    const std::wstring program = wide(testToolCommand(name));
    std::wstring commandLine = quoted(program);
    for (const std::string& word : shellWords(args))
        commandLine += L" " + quoted(wide(word));
    HANDLE reader, writer;
    if (!makePipe(reader, writer)) return r;
    HANDLE err = CreateFileW(L"tool-stderr.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    r.status = runAndWait(program, commandLine, writer, err, reader, &r.out);
    r.out = withoutCr(r.out);
    r.err = withoutCr(testReadFile("tool-stderr.txt"));
    return r;
}

int testInChild(void (*fn)(), std::string* err) {
    std::fflush(nullptr);
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string test =
        info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
    static std::string lastTest;
    static int calls = 0;
    if (test != lastTest) {
        lastTest = test;
        calls = 0;
    }
    const std::string call = test + "#" + std::to_string(calls++);
    if (call == childCall) {
        // Up to here the child ran in scratch folders of its own; fn runs in its parent's, and
        // writes to its parent's streams, as a forked child would.
        fs::current_path(wide(childFolder));
        restoreStream(stdout, startOut);
        restoreStream(stderr, startErr);
        fn();
        std::exit(0);
    }

    wchar_t self[32768];
    const DWORD n = GetModuleFileNameW(nullptr, self, 32768);
    const std::wstring program(self, n);
    const std::wstring commandLine = quoted(program) + L" " + quoted(L"--gtest_filter=" + wide(test));
    HANDLE reader, writer;
    if (!makePipe(reader, writer)) return -1;
    // Standard output is the parent's, wherever the test has sent it by now.
    HANDLE out = nullptr;
    DuplicateHandle(GetCurrentProcess(), HANDLE(_get_osfhandle(_fileno(stdout))),
                    GetCurrentProcess(), &out, 0, TRUE, DUPLICATE_SAME_ACCESS);
    _putenv_s("QUORIX_TEST_CHILD", call.c_str());
    _putenv_s("QUORIX_TEST_CHILD_FOLDER", fs::current_path().u8string().c_str());
    std::string captured;
    const int status =
        runAndWait(program, commandLine, out, writer, reader, &captured, startFolder.c_str());
    _putenv_s("QUORIX_TEST_CHILD", "");
    _putenv_s("QUORIX_TEST_CHILD_FOLDER", "");
    if (err) *err = withoutCr(captured);
    return status;
}

int testAsPlayer(const std::function<void()>&) {
    ADD_FAILURE() << "no players without root's rights here: skip the test with "
                     "testCannotApply(TestNeed::PosixFiles)";
    return 2;
}

TestToolRun testRunToolAfter(const std::string&, const std::string&,
                             const std::function<void(long pid)>&) {
    ADD_FAILURE() << "no process id to know beforehand here: skip the test with "
                     "testCannotApply(TestNeed::PosixFiles)";
    return TestToolRun{-1, "", ""};
}

long testLargestChildKiB() {
    return -1;
}

int testAsOtherUser(const std::function<void()>&) {
    ADD_FAILURE() << "no other users here: skip the test with "
                     "testCannotApply(TestNeed::PosixFiles)";
    return 2;
}

void testKilledAfter(int, const std::function<void()>&) {
    ADD_FAILURE() << "no processes to kill here: skip the test with "
                     "testCannotApply(TestNeed::PosixFiles)";
}
