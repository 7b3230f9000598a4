// Set-up shared by the fuzz targets: done once per process, so that an input costs only its own
// work.
#include "fuzz/fuzzsupport.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

SDL_Surface* standIn(int w, int h, int r, int g, int b) {
    SurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0, 0, 0, 0));
    if (!s) fuzzFail("no surface for a stand-in picture");
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b)));
    SDL_Surface* shown = SDL_DisplayFormat(s.get());
    SDL_SetColorKey(shown, SDL_SRCCOLORKEY, SDL_MapRGB(shown->format, 255, 0, 128));
    return shown;
}

// The media set with pictures of the sizes the game's own have, so that every sprite is drawn.
void makeStandInMedia() {
    media = MediaSet{};
    media.title = standIn(200, 40, 200, 200, 255);
    media.map_node = standIn(32, 32, 100, 100, 255);
    media.map_uncompleted = standIn(32, 32, 255, 100, 100);
    media.map_pathopen = standIn(10, 10, 100, 255, 100);
    media.map_pathclosed = standIn(10, 10, 255, 0, 0);
    media.map_marked = standIn(32, 32, 255, 255, 0);
    SDL_Surface** small[] = {&media.small_clock,  &media.small_coin, &media.small_fuel,
                             &media.small_whit,   &media.small_top,  &media.small_bronze,
                             &media.small_silver, &media.small_gold, &media.small_perfect,
                             &media.small_sum};
    for (SDL_Surface** s : small)
        *s = standIn(8, 8, 255, 255, 255);
    SDL_Surface** medals[] = {&media.medal_bronze, &media.medal_silver, &media.medal_gold,
                              &media.medal_perfect};
    for (SDL_Surface** s : medals)
        *s = standIn(28, 28, 200, 150, 50);
    for (int i = 0; i < 4; i++)
        media.block_colours[i] = standIn(24, 48, 60 * i, 255 - 60 * i, 128);
    media.block_coin = standIn(120, 24, 255, 220, 0);
    media.block_plus = standIn(120, 24, 0, 255, 0);
    media.block_minus = standIn(120, 24, 255, 0, 0);
    media.block_killer = standIn(48, 24, 128, 0, 0);
    media.block_pstart = standIn(24, 24, 0, 0, 255);
    media.block_pfinish = standIn(24, 24, 255, 255, 255);
    media.start_marker = standIn(231, 64, 255, 255, 255);
    SDL_SetAlpha(media.start_marker, SDL_SRCALPHA | SDL_RLEACCEL, 128);
    media.player_image = standIn(16, 16, 255, 255, 255);
    SDL_SetColorKey(media.player_image, SDL_SRCCOLORKEY,
                    SDL_MapRGB(media.player_image->format, 0, 0, 0));
    gameBuildRotations();
}

void enterScratchFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "quorix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) fuzzFail("no scratch folder");
    for (const char* dir : {"game/lvl/mm", "game/lvl/sq", "game/etc"})
        fs::create_directories(dir);
    // The folder goes with the process.
    static std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
}

bool keysLeft = false;

} // namespace

void fuzzFail(const char* what) {
    std::fprintf(stderr, "FUZZ FAULT: %s\n", what);
    std::abort();
}

void fuzzSetUp(bool withSound) {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    headlessSetScreen(320, 240);
    gfxInit(320, 240, 16, 0, 60);
    if (!gfx_screen) fuzzFail("no screen");
    // Every position is still computed for the whole screen, but only a small window of it is
    // filled and blitted: the pixel work that would otherwise cost most of an input's time.
    SDL_Rect window{144, 108, 32, 24};
    SDL_SetClipRect(gfx_screen, &window);
    if (withSound) sfxInit();
    cntrlInit();
    enterScratchFolder();
    makeStandInMedia();
    // Every screen is left once the queued keys have run out.
    headlessSetFrameHook([](long frame) {
        if (keysLeft || headlessQueuedFrames() > 0) return;
        headlessQueueKeys(frame % 2 ? KEY_X | KEY_B | KEY_START : 0u);
    });
}

void fuzzResetRun() {
    std::srand(1);
    headlessClearKeys();
    headlessResetClock();
    cntrl_key = ControlState{};
    gameMakeStars(gfx_screen->w, gfx_screen->h);
    game_mainrunning = 1;
    game_levelrunning = 0;
    game_gm_cselection = 0;
    game_mm_lastmap = 0;
    game_sq_lastmap = 0;
    game_levelframe = 0;
    keysLeft = true;
}

uint64_t fuzzHash(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

void fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void fuzzQueueKeys(uint64_t seed, int frames, unsigned allowed, int hold) {
    uint64_t x = seed | 1;
    for (int i = 0; i < frames; i += hold) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        headlessQueueKeys(unsigned(x) & allowed & ~unsigned(KEY_START | KEY_SELECT), hold);
    }
    keysLeft = false;
}
