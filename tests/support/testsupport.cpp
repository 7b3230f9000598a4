// Shared helpers of the test programs.
#include "tests/support/testsupport.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

std::string testEnterTempDir(bool withGame) {
    std::string pattern = (fs::temp_directory_path() / "quorix-test-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data()) ? pattern : std::string();
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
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
