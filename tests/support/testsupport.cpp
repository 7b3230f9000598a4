// Shared helpers of the test programs.
#include "tests/support/testsupport.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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
    const std::string dir = testMakeTempDir();
    if (withGame) {
        fs::create_directories("game/lvl/mm");
        fs::create_directories("game/lvl/sq");
        fs::create_directories("game/etc");
        const fs::path run = QUORIX_RUN_DIR;
        for (const char* sub : {"gfx", "sfx"})
            if (fs::exists(run / "game" / sub)) testLinkFolder(run / "game" / sub, fs::path("game") / sub);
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

std::string testReadText(const std::string& path) {
    const std::string bytes = testReadFile(path);
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

TestRGB testPixel(int x, int y, SDL_Surface* s) {
    if (!s) s = gfx_screen;
    Uint8 r, g, b;
    SDL_LockSurface(s);
    SDL_GetRGB(gfxGetPixel(s, x, y), s->format, &r, &g, &b);
    SDL_UnlockSurface(s);
    return {r, g, b};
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
