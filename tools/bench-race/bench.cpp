// The race frame as the level loop runs it, on a worst-case map (every block around the ship a
// wall, colours mixed so that corners vary) or a typical one, for callgrind to count; and the
// physics alone, timed, as a replay without drawing runs it.
//
// quorix-bench-race --map worst|typical --screen WxH [--frames N] [--first F] [--physics]
#include "tools/replay/replay.h"

#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"
#include "shell/media.h"
#include "shell/stars.h"
#include "shell/state.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT do {} while (0)
#define CALLGRIND_DUMP_STATS_AT(s) do {} while (0)
#endif

namespace {

const int MAP_W = 120, MAP_H = 90;

// A small deterministic generator, so that both maps are the same on every machine.
unsigned nextRandom(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
}

// Walls everywhere but the start block; runs of one colour broken at random, so that square and
// rounded quarters mix.
std::string worstMap() {
    unsigned seed = 7;
    const char colours[] = "RGBW";
    std::string rows;
    for (int y = 0; y < MAP_H; y++) {
        char c = 'R';
        for (int x = 0; x < MAP_W; x++) {
            if (nextRandom(seed) % 3 == 0) c = colours[nextRandom(seed) % 4];
            rows += x == MAP_W / 2 && y == MAP_H / 2 ? '>' : c;
        }
        rows += "\r\n";
    }
    return rows;
}

// Open ground with a border, scattered walls of mixed colours (about a quarter of the blocks),
// coins and pads, and an open square around the start.
std::string typicalMap() {
    unsigned seed = 11;
    const char colours[] = "RGBW";
    std::string rows;
    for (int y = 0; y < MAP_H; y++) {
        for (int x = 0; x < MAP_W; x++) {
            const unsigned r = nextRandom(seed) % 100;
            char c = '/';
            if (x == 0 || y == 0 || x == MAP_W - 1 || y == MAP_H - 1)
                c = 'B';
            else if (std::abs(x - MAP_W / 2) < 4 && std::abs(y - MAP_H / 2) < 4)
                c = '/';
            else if (r < 25)
                c = colours[nextRandom(seed) % 4];
            else if (r < 30)
                c = '$';
            else if (r < 32)
                c = '+';
            else if (r < 34)
                c = '-';
            if (x == MAP_W / 2 && y == MAP_H / 2) c = '>';
            rows += c;
        }
        rows += "\r\n";
    }
    return rows;
}

// Held keys of frame f: thrust with a slow turn, so that the ship keeps meeting walls.
unsigned keysOf(long f) {
    unsigned keys = KEY_B;
    if (f % 90 < 20) keys |= KEY_LEFT;
    return keys;
}

// Stand-ins of the sizes and kinds the game loads, for a run folder without generated pictures.
SDL_Surface* standIn(int w, int h, Uint32 key) {
    SDL_Surface* raw = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0, 0, 0, 0);
    SDL_Surface* s = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 120, 160, 200));
    SDL_Rect corner{0, 0, Uint16(w / 4), Uint16(h / 4)};
    SDL_FillRect(s, &corner, key);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
    return s;
}

bool makeStandIns() {
    if (media.block_colours[0]) return false;
    auto pink = [](SDL_Surface* s) { return SDL_MapRGB(s->format, 255, 0, 128); };
    SDL_Surface* probe = standIn(1, 1, 0);
    const Uint32 key = pink(probe);
    SDL_FreeSurface(probe);
    for (SDL_Surface*& s : media.block_colours)
        s = standIn(24, 48, key);
    media.block_coin = standIn(120, 24, key);
    media.block_plus = standIn(120, 24, key);
    media.block_minus = standIn(120, 24, key);
    media.block_killer = standIn(48, 24, key);
    media.block_pstart = standIn(24, 24, key);
    media.block_pfinish = standIn(24, 24, key);
    media.start_marker = standIn(231, 64, key);
    SDL_SetAlpha(media.start_marker, SDL_SRCALPHA, 128);
    for (SDL_Surface** s :
         {&media.small_coin, &media.small_fuel, &media.small_clock, &media.small_whit})
        *s = standIn(10, 10, key);
    media.player_image = standIn(16, 16, 0);
    gameBuildRotations();
    gameBuildWallTiles();
    return true;
}

// One frame of the level loop; callgrind collects inside this function only.
__attribute__((noinline)) void benchFrame(long f) {
    headlessQueueKeys(keysOf(f), 1);
    cntrlUpdate();
    gameCalculate();
    gameDraw();
    gfxShowScreen();
    game_levelframe += 1;
}

int usage() {
    std::fprintf(stderr, "usage: quorix-bench-race --map worst|typical --screen WxH [--frames N] "
                         "[--first F] [--physics]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string map = "worst";
    int w = 320, h = 240;
    long frames = 60, first = 120;
    bool physics = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--map" && i + 1 < argc)
            map = argv[++i];
        else if (a == "--screen" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) return usage();
        } else if (a == "--frames" && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (a == "--first" && i + 1 < argc)
            first = std::atol(argv[++i]);
        else if (a == "--physics")
            physics = true;
        else
            return usage();
    }
    if ((map != "worst" && map != "typical") || frames < 1 || first < 0) return usage();

    // The pictures are those of the ready-to-run folder; the level file is written beside.
    const std::string level = "/tmp/quorix-bench-" + map + "-" + std::to_string(getpid()) + ".dat";
    {
        std::string bytes = map == "worst" ? worstMap() : typicalMap();
        bytes += "[size]\r\nw=" + std::to_string(MAP_W) + "\r\nh=" + std::to_string(MAP_H) + "\r\n";
        FILE* f = std::fopen(level.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    if (chdir(QUORIX_RUN_DIR) != 0) std::fprintf(stderr, "no run folder %s\n", QUORIX_RUN_DIR);
    replayOpenPlatform(w, h);
    std::srand(1);
    gameMakeStars(w, h);
    std::fflush(stdout);
    gameLoadMedia();
    if (makeStandIns())
        std::fprintf(stderr,
                     "quorix-bench-race: the game's pictures are missing; drawing stand-ins "
                     "of the same sizes\n");
    const int loaded = gameLoadMap(level);
    std::remove(level.c_str());
    if (!loaded) return 1;

    if (physics) {
        // A replay without drawing: the recording keeps the ship thrusting and turning.
        Recording rec;
        rec.fuel = 100;
        for (long f = 0; f < frames; f++)
            rec.steps.push_back({1, keysOf(f)});
        ReplayOptions options;
        options.draw = false;
        // The tank holds 100: a long run ends when it is empty, so refill it per 5000 frames.
        const auto start = std::chrono::steady_clock::now();
        long run = 0;
        while (run < frames) {
            Recording part;
            part.fuel = 100;
            const long n = frames - run < 5000 ? frames - run : 5000;
            part.steps.assign(rec.steps.begin() + run, rec.steps.begin() + run + n);
            CALLGRIND_TOGGLE_COLLECT;
            ReplayResult r = replayRun(part, options);
            CALLGRIND_TOGGLE_COLLECT;
            run += r.frames > 0 ? r.frames : n;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CALLGRIND_DUMP_STATS_AT("physics");
        std::printf("physics %s: %ld frames in %.3f s: %.0f frames/s, %.0f times real time\n",
                    map.c_str(), run, seconds, run / seconds, run / seconds / 60);
        return 0;
    }

    // The level loop from its start; frames before `first` are not counted.
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = 100;
    for (long f = 0; f < first + frames; f++) {
        if (f >= first) CALLGRIND_TOGGLE_COLLECT;
        benchFrame(f);
        if (f >= first) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(f)).c_str());
        }
        if (!game_levelrunning) break;
    }
    std::printf("frames %s %dx%d: %ld from frame %ld, ship at %.1f %.1f, %d wall hits\n",
                map.c_str(), w, h, frames, first, player.x, player.y, player.whits);
    return 0;
}
