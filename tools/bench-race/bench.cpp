// Every screen's frames for callgrind to count, one process per screen: the race frame as the
// level loop runs it on a worst-case map (every block around the ship a wall, colours mixed so
// that corners vary), a typical one, a checkerboard of 2 x 2 groups of one colour in two colours,
// a camera gliding over the worst map, and a runway of speed-up pads into a thick wall; the menus,
// story pages, map screens, fuel menu, finish screen, pause and editor of the game itself; the
// start-up between the splash and the menu; the mixer with every channel busy. And the physics
// alone, timed, as a replay without drawing runs it. Each counted frame ends with a mark for the
// ARM counting plugin (tools/arm-insns/mark.h), which cuts the run into frames.
//
// And the game's sin, cos and atan2 (or the C library's, --libc), called N times over 4,096
// arguments drawn from the game's ranges (tools/mathbench/ranges.h), for the count of a call;
// --share prints which part of 100,000 such calls the quick path leaves to the careful one.
//
// quorix-bench-race --map worst|typical|checker|glide|runway --screen WxH [--frames N]
//                   [--first F] [--physics]
// quorix-bench-race --scene NAME --screen WxH [--frames N] [--first F]     (--list for the names)
// quorix-bench-race --maths sin|cos|atan2 [--libc] [--frames N] [--share]
#include "campaign/playedmap.h"
#include "tools/arm-insns/mark.h"
#include "tools/mathbench/ranges.h"
#include "tools/replay/replay.h"

#include "campaign/fuelmenu.h"
#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequestmap.h"
#include "campaign/sidequests.h"
#include "editor/editor.h"
#include "frontend/mainmenu.h"
#include "frontend/story.h"
#include "platform/sound.h"
#include "race/finish.h"
#include "shell/game.h"
#include "shell/setup.h"

#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"
#include "base/mathfn_paths.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT ((void)0)
#define CALLGRIND_DUMP_STATS_AT(s) ((void)0)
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

// Two-colour checkerboard of 2 x 2 groups of one colour: every wall has two rounded corners.
std::string checkerMap() {
    std::string rows;
    for (int y = 0; y < MAP_H; y++) {
        for (int x = 0; x < MAP_W; x++) {
            char c = ((x / 2) + (y / 2)) % 2 ? 'R' : 'G';
            if (std::abs(x - MAP_W / 2) < 2 && std::abs(y - MAP_H / 2) < 2) c = '/';
            rows += x == MAP_W / 2 && y == MAP_H / 2 ? '>' : c;
        }
        rows += "\r\n";
    }
    return rows;
}

// A runway of speed-up pads from the start into a wall 30 blocks thick, which a player can build:
// every frame on the pads multiplies the speed by 1.1, so the ship meets the wall very fast.
std::string runwayMap() {
    std::string rows;
    for (int y = 0; y < MAP_H; y++) {
        for (int x = 0; x < MAP_W; x++) {
            char c = 'B';
            if (y >= MAP_H / 2 - 1 && y <= MAP_H / 2 + 1 && x > 2 && x < MAP_W - 32)
                c = y == MAP_H / 2 && x > 4 ? '+' : '/';
            if (y == MAP_H / 2 && x == 4) c = '>';
            rows += c;
        }
        rows += "\r\n";
    }
    return rows;
}

// Held keys of frame f: thrust with a slow turn, so that the ship keeps meeting walls; straight
// down the runway.
bool straight = false;
unsigned keysOf(long f) {
    unsigned keys = KEY_B;
    if (!straight && f % 90 < 20) keys |= KEY_LEFT;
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
    SDL_SetAlpha(media.start_marker, SDL_SRCALPHA | SDL_RLEACCEL, 128);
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

// The camera glides over the map at a speed of its own, the ship standing still: fractional
// camera positions every frame.
__attribute__((noinline)) void glideFrame(long f) {
    headlessQueueKeys(0, 1);
    cntrlUpdate();
    const double dx = 1.37 * ((f / 200) % 2 ? -1 : 1), dy = 0.61 * ((f / 150) % 2 ? -1 : 1);
    camera.x += dx;
    camera.y += dy;
    gameScrollStars(dx, dy);
    gameDraw();
    gfxShowScreen();
    game_levelframe += 1;
}

// --- the screens of the game, measured from the frame hook: frame `first` starts the count, each
// later frame is dumped on its own, and after `frames` of them the process ends ---

long sceneFirst = 60, sceneFrames = 60;

void sceneHook(long n) {
    if (n >= sceneFirst) armInsnsMark();
    if (n == sceneFirst) CALLGRIND_TOGGLE_COLLECT;
    if (n > sceneFirst) CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(n)).c_str());
    if (n == sceneFirst + sceneFrames) {
        CALLGRIND_TOGGLE_COLLECT;
        std::fflush(stdout);
        std::_Exit(0);
    }
}

void keys(std::initializer_list<unsigned> list) {
    for (unsigned k : list) {
        headlessQueueKeys(0, 2);
        headlessQueueKeys(k, 1);
    }
}

void idleForEver() {
    headlessQueueKeys(0, 1000000);
}

void enterEditorCanvas() {
    keys({KEY_DOWN, KEY_B, KEY_LEFT, KEY_B}); // New Map, Yes: its values
    headlessQueueKeys(0, 5);
    keys({KEY_START}); // the canvas
}

// A scratch game folder whose pictures, sounds, tips and levels are the ready-to-run folder's;
// whatever the screens save stays in it.
std::string enterScratchFolder() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quorix-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "game");
    for (const char* sub : {"gfx", "sfx", "etc", "lvl"})
        fs::create_directory_symlink(fs::path(QUORIX_RUN_DIR) / "game" / sub, dir / "game" / sub);
    if (chdir(dir.string().c_str()) != 0) return "";
    return dir.string();
}

const char* const SCENES[] = {"startup", "menu",       "story",  "credits", "goodbye",
                              "galaxy",  "sidequests", "fuel",   "finish",  "pause",
                              "editor",  "values",     "canvas", "mixer",   "mixer-idle"};

// The mixer: every channel plays a sound in a loop (none for "mixer-idle") for two seconds of
// wall-clock time while the main thread sleeps. Callgrind counts each thread apart
// (--separate-threads=yes); the post-mix hook counts what the sound thread mixed from the start.
// Each mix call while the channels play ends with a mark for the ARM counting plugin.
long mixedBytes = 0;
int mixLength = 0;
bool markMixes = false;
void countMixed(void*, Uint8*, int len) {
    mixedBytes += len;
    mixLength = len;
    if (markMixes) armInsnsMark();
}

int runMixer(bool busy) {
    if (busy)
        for (int c = 0; c < SFX_CHANNELS; c++)
            Mix_PlayChannel(c, c % 2 ? media.sfx_fly : media.sfx_acc, -1);
    SDL_LockAudio();
    markMixes = true;
    SDL_UnlockAudio();
    SDL_Delay(2000);
    SDL_LockAudio();
    markMixes = false;
    SDL_UnlockAudio();
    Mix_HaltChannel(-1);
    SDL_LockAudio();
    const long bytes = mixedBytes;
    SDL_UnlockAudio();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // Frames of 1/60 s of sound mixed since the sound was opened.
    const double frames = bytes / double(freq * channels * 2) * 60;
    std::printf("mixer %s: %ld bytes mixed, %.1f frames of sound; bytes per call: %d, %d Hz, %d "
                "channels\n",
                busy ? "busy" : "idle", bytes, frames, mixLength, freq, channels);
    return 0;
}

int runScene(const std::string& scene) {
    const std::string dir = enterScratchFolder();
    if (dir.empty()) return 1;
    struct Cleanup {
        std::string dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    };
    if (scene == "startup") {
        // From the splash to the menu's first frame: every start-up load in between.
        headlessSetFrameHook([&dir](long n) {
            if (n == 1) CALLGRIND_TOGGLE_COLLECT;
            if (n == 2) {
                CALLGRIND_TOGGLE_COLLECT;
                CALLGRIND_DUMP_STATS_AT("startup");
                std::filesystem::remove_all(dir);
                std::_Exit(0);
            }
        });
        idleForEver();
        return gameProgramMain();
    }
    Cleanup cleanup{dir};
    std::srand(1);
    gameMainSetup();
    gameLoadMedia();
    gameLoadMainmap();
    gameLoadSidequestList();
    gameResetSav();
    if (scene == "mixer" || scene == "mixer-idle") return runMixer(scene == "mixer");
    headlessSetFrameHook(sceneHook);
    if (scene == "menu") {
        idleForEver();
        gameMainmenu();
    } else if (scene == "story") {
        idleForEver();
        gameNewGameScreen();
    } else if (scene == "credits") {
        idleForEver();
        gameCredits();
    } else if (scene == "goodbye") {
        idleForEver();
        gameGoodbyeScreen();
    } else if (scene == "galaxy" || scene == "sidequests") {
        idleForEver();
        game_gm_cselection = scene == "galaxy" ? 0 : 1;
        if (scene == "galaxy")
            gameMainMap(0);
        else
            gameSidequestMap(0);
    } else if (scene == "fuel" || scene == "finish" || scene == "pause") {
        if (mainmap.entries.empty()) return 1;
        game_gm_cselection = 0;
        game_mm_lastmap = 0;
        if (!gameLoadMap("game/lvl/mm/0.dat")) return 1;
        game_levelrunning = 1;
        gameMapSetup();
        if (scene == "fuel") {
            idleForEver();
            gameFuelmenu(mainmap.entries[0].name);
        } else if (scene == "pause") {
            player.fuel = 50;
            headlessQueueKeys(KEY_B, 150);
            headlessQueueKeys(KEY_START, 1);
            idleForEver();
            while (game_levelrunning) {
                cntrlUpdate();
                gameCalculate();
                gameDraw();
                gfxShowScreen();
                game_levelframe += 1;
            }
        } else {
            // A finished run with every coin and no crash.
            lvl.state = STATE_FINISHED;
            lvl.time = 6000;
            player.coins = lvl.coinCount;
            player.whits = 0;
            idleForEver();
            gameMapFinishScreen();
        }
    } else if (scene == "editor" || scene == "values" || scene == "canvas") {
        if (scene == "values") keys({KEY_DOWN, KEY_B, KEY_LEFT, KEY_B});
        if (scene == "canvas") {
            enterEditorCanvas();
            // Scrolls and paints for the whole count.
            headlessQueueKeys(KEY_RIGHT | KEY_DOWN, 400);
        }
        idleForEver();
        editor();
    } else {
        return 2;
    }
    std::fprintf(stderr, "quorix-bench-race: the %s screen ended before its frames were counted\n",
                 scene.c_str());
    return 1;
}

// --- the maths functions, a call at a time ---

volatile double mathsSink;

int runMaths(const std::string& name, bool libc, long calls, bool share) {
    using namespace mathargs;
    const int fn = name == "sin" ? SIN : name == "cos" ? COS : name == "atan2" ? ATAN2 : -1;
    if (fn < 0) return 2;
    // The arguments, drawn the same whatever the count, so that two counts' difference is calls.
    const auto draw = [fn](Rng& rng, long i, double& x, double& y) {
        if (fn == ATAN2) DELTAS[i % RANGES].draw(rng, y, x);
        else ANGLES[i % RANGES].draw(rng, x, y);
    };
    constexpr int ARGS = 4096;
    static double xs[ARGS], ys[ARGS];
    Rng rng{33};
    for (long i = 0; i < ARGS; i++) draw(rng, i, xs[i], ys[i]);
    double sum = 0;
    for (long i = 0; i < calls; i++) {
        const double x = xs[i % ARGS], y = ys[i % ARGS];
        if (fn == SIN) sum += libc ? std::sin(x) : geoSin(x);
        else if (fn == COS) sum += libc ? std::cos(x) : geoCos(x);
        else sum += libc ? std::atan2(y, x) : geoAtan2(y, x);
    }
    mathsSink = sum;
    if (share) {
        long careful = 0;
        const long n = 100000;
        Rng more{34};
        for (long i = 0; i < n; i++) {
            double x = 0, y = 0, out;
            draw(more, i, x, y);
            careful += !(fn == SIN   ? geoQuickSin(x, out)
                         : fn == COS ? geoQuickCos(x, out)
                                     : geoQuickAtan2(y, x, out));
        }
        std::printf("%s: the careful path in %ld of %ld calls\n", name.c_str(), careful, n);
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: quorix-bench-race --map worst|typical|checker|glide|runway --screen WxH "
                 "[--frames N] [--first F] [--physics]\n"
                 "       quorix-bench-race --scene NAME --screen WxH [--frames N] [--first F]\n"
                 "       quorix-bench-race --maths sin|cos|atan2 [--libc] [--frames N] [--share]\n"
                 "       quorix-bench-race --list\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string map = "worst", scene, maths;
    int w = 320, h = 240;
    long frames = 60, first = 120;
    bool physics = false, firstGiven = false, libc = false, share = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--map" && i + 1 < argc)
            map = argv[++i];
        else if (a == "--scene" && i + 1 < argc)
            scene = argv[++i];
        else if (a == "--maths" && i + 1 < argc)
            maths = argv[++i];
        else if (a == "--libc")
            libc = true;
        else if (a == "--share")
            share = true;
        else if (a == "--list") {
            for (const char* name : SCENES)
                std::printf("%s\n", name);
            return 0;
        } else if (a == "--screen" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) return usage();
        } else if (a == "--frames" && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (a == "--first" && i + 1 < argc) {
            first = std::atol(argv[++i]);
            firstGiven = true;
        } else if (a == "--physics")
            physics = true;
        else
            return usage();
    }
    if (frames < 1 || first < 0) return usage();
    if (!maths.empty()) return runMaths(maths, libc, frames, share) == 0 ? 0 : usage();
    if (!scene.empty()) {
        if (chdir(QUORIX_RUN_DIR) != 0) std::fprintf(stderr, "no run folder %s\n", QUORIX_RUN_DIR);
        sceneFirst = firstGiven ? first : 30;
        sceneFrames = frames;
        headlessSetScreen(w, h);
        headlessSetRandomSeed(true, 1);
        if (scene != "startup") replayOpenPlatform(w, h);
        Mix_SetPostMix(countMixed, nullptr);
        return runScene(scene);
    }
    if (map != "worst" && map != "typical" && map != "checker" && map != "glide" && map != "runway")
        return usage();
    straight = map == "runway";

    // The pictures are those of the ready-to-run folder; the level file is written beside.
    const std::string level = "/tmp/quorix-bench-" + map + "-" + std::to_string(getpid()) + ".dat";
    {
        std::string bytes = map == "worst" || map == "glide" ? worstMap()
                            : map == "typical"               ? typicalMap()
                            : map == "checker"               ? checkerMap()
                                                             : runwayMap();
        bytes += "[size]\r\nw=" + std::to_string(MAP_W) + "\r\nh=" + std::to_string(MAP_H) + "\r\n";
        FILE* f = std::fopen(level.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    if (chdir(QUORIX_RUN_DIR) != 0) std::fprintf(stderr, "no run folder %s\n", QUORIX_RUN_DIR);
    replayOpenPlatform(w, h);
    // The race's own work only: the sound thread's mixing would fall into whichever frames the
    // wall clock picks (the mixer is measured as a scene of its own).
    SDL_PauseAudio(1);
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
        if (f == first) armInsnsMark();
        if (f >= first) CALLGRIND_TOGGLE_COLLECT;
        if (map == "glide")
            glideFrame(f);
        else
            benchFrame(f);
        if (f >= first) {
            CALLGRIND_TOGGLE_COLLECT;
            armInsnsMark();
            CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(f)).c_str());
        }
        if (!game_levelrunning) break;
    }
    std::printf("frames %s %dx%d: %ld from frame %ld, ship at %.1f %.1f, %d wall hits, speed %g\n",
                map.c_str(), w, h, frames, first, player.x, player.y, player.whits, player.speed);
    return 0;
}
