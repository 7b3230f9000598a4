// Shared helpers of the test programs.
#include "tests/support/testsupport.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

void testOpenScreen(int w, int h) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    headlessSetScreen(w, h);
    gfxInit(w, h, 16, 0, 60);
    sfxInit();
    cntrlInit();
}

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

std::string testEnterTempDir(bool withGame) {
    std::string pattern = (fs::temp_directory_path() / "quorix-test-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data()) ? pattern : std::string();
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
    if (scratchDirs.empty()) std::atexit(removeScratchDirs);
    scratchDirs.emplace_back(getpid(), dir);
    if (withGame) {
        fs::create_directories("game/lvl/mm");
        fs::create_directories("game/lvl/sq");
        fs::create_directories("game/etc");
        const fs::path run = QUORIX_RUN_DIR;
        for (const char* sub : {"gfx", "sfx"})
            if (fs::exists(run / "game" / sub))
                fs::create_directory_symlink(run / "game" / sub, fs::path("game") / sub);
    }
    return dir;
}

void testWriteFile(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string testReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TestRGB testPixel(int x, int y, SDL_Surface* s) {
    if (!s) s = gfx_screen;
    Uint8 r, g, b;
    SDL_LockSurface(s);
    SDL_GetRGB(gfxGetPixel(s, x, y), s->format, &r, &g, &b);
    SDL_UnlockSurface(s);
    return {r, g, b};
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

TestRGB testScreenColour(Uint32 rgba) {
    Uint8 r, g, b;
    SDL_GetRGB(
        SDL_MapRGB(gfx_screen->format, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8)),
        gfx_screen->format, &r, &g, &b);
    return {r, g, b};
}

void testExpectText(const std::string& text, int x, int y) {
    SurfacePtr ref(SDL_CreateRGBSurface(SDL_SWSURFACE, 8 * int(text.size()), 8, 16, 0, 0, 0, 0));
    gfxDrawString(ref.get(), 0, 0, text, 0xFFFFFFFF);
    const TestRGB white = testScreenColour(0xFFFFFFFF);
    int lit = 0;
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < 8 * int(text.size()); dx++) {
            const bool on = testPixel(dx, dy, ref.get()).r > 128;
            lit += on;
            ASSERT_EQ(testPixel(x + dx, y + dy) == white, on)
                << "'" << text << "' at (" << x << ", " << y << "), pixel " << dx << ", " << dy;
        }
    ASSERT_GT(lit, 0);
}

void testSetGrid(const std::vector<std::string>& rows) {
    lvl.h = int(rows.size());
    lvl.w = int(rows[0].size());
    lvl.grid.assign(size_t(lvl.w), std::vector<char>(size_t(lvl.h), '/'));
    for (int y = 0; y < lvl.h; y++)
        for (int x = 0; x < lvl.w; x++)
            lvl.grid[size_t(x)][size_t(y)] = rows[size_t(y)][size_t(x)];
}

int testAsPlayer(const std::function<void()>& fn) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            std::error_code ec;
            if (lchown(".", nobody, nobody) != 0) _exit(2);
            for (const auto& entry : fs::recursive_directory_iterator(".", ec))
                if (lchown(entry.path().c_str(), nobody, nobody) != 0) _exit(2);
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            if (geteuid() == 0) _exit(2);
        }
        if (access(".", R_OK | W_OK | X_OK) != 0) _exit(2);
        fn();
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
