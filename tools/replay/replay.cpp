// Playing recordings back frame by frame on the headless binding.
#include "tools/replay/replay.h"

#include "common/media.h"
#include "common/state.h"
#include "platform/binding_common.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "base/geometry.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The ghost's colour, and that of its label and of the finish's comparison.
constexpr int GHOST_R = 150, GHOST_G = 230, GHOST_B = 255;
constexpr Uint32 GHOST_LABEL = 0x96E6FFFF;

// Consumed frames of the key queue so far, given how many were queued.
long consumed(long queued) {
    return queued - headlessQueuedFrames();
}

// Sets the level running with the recording's fuel and queues its keys; returns the frames
// queued for the recording itself. Every run starts the virtual clock from 0, so that a run
// played again, or after another, keeps its time to the millisecond.
long startRun(const Recording& recording) {
    headlessResetClock();
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = recording.fuel;

    headlessClearKeys();
    long length = 0;
    for (const ReplayStep& s : recording.steps) {
        headlessQueueKeys(s.keys, s.frames);
        length += s.frames;
    }
    // Should the recording end inside the pause screen, these two frames leave it the way a
    // player who walks away would be taken out: no keys, then X.
    headlessQueueKeys(0, 1);
    headlessQueueKeys(KEY_X, 1);
    return length;
}

// Notes the ship of the frame just calculated and the coin it took in it, if any: the coin
// block near the ship that the level had and has no more.
struct Tracer {
    ReplayTrace* trace;
    std::vector<std::vector<char>> grid; // the level's blocks before the run
    int coins = 0;

    explicit Tracer(ReplayTrace* t) : trace(t) {
        if (trace) {
            *trace = ReplayTrace{};
            grid = lvl.grid;
        }
    }
    void frame() {
        if (!trace) return;
        const long f = long(game_levelframe);
        if (f >= 0 && size_t(f) == trace->ships.size())
            trace->ships.push_back({player.x, player.y, player.angle});
        if (player.coins == coins) return;
        coins = player.coins;
        const int ci = int(player.x / 24), cj = int(player.y / 24);
        for (int i = ci - 3; i <= ci + 3; i++)
            for (int j = cj - 3; j <= cj + 3; j++) {
                if (i < 0 || j < 0 || i >= gameGridW() || j >= gameGridH()) continue;
                if (grid[size_t(i)][size_t(j)] != '$' || lvl.grid[size_t(i)][size_t(j)] == '$')
                    continue;
                grid[size_t(i)][size_t(j)] = '/';
                trace->coins.push_back({i, j, int(f), lvl.time});
            }
    }
};

// The ship's picture strip made pale and light blue at three quarters of its opacity, made
// once: it stands out from the run's own ship and from the dark of space.
SDL_Surface* ghostStrip() {
    static SDL_Surface* strip = nullptr;
    static SDL_Surface* madeFrom = nullptr;
    if (strip && madeFrom == media.player_rotations) return strip;
    if (strip) SDL_FreeSurface(strip);
    strip = nullptr;
    madeFrom = media.player_rotations;
    if (!madeFrom || !SDL_GetVideoSurface()) return nullptr;
    strip = SDL_DisplayFormatAlpha(madeFrom);
    if (!strip) return nullptr;
    if (SDL_LockSurface(strip) == 0) {
        for (int y = 0; y < strip->h; y++) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(strip->pixels) +
                                                    y * strip->pitch);
            for (int x = 0; x < strip->w; x++) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(row[x], strip->format, &r, &g, &b, &a);
                row[x] = SDL_MapRGBA(strip->format, Uint8((r + 2 * GHOST_R) / 3),
                                     Uint8((g + 2 * GHOST_G) / 3), Uint8((b + 2 * GHOST_B) / 3),
                                     Uint8(a * 3 / 4));
            }
        }
        SDL_UnlockSurface(strip);
    }
    SDL_SetAlpha(strip, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return strip;
}

void drawGhost(const ReplayTrace* ghost) {
    if (!ghost || ghost->ships.empty() || !gfx_screen || !media.player_image) return;
    SDL_Surface* strip = ghostStrip();
    if (!strip) return;
    const long f = long(game_levelframe);
    const ReplayShipAt& at =
        ghost->ships[f < 0 ? 0 : size_t(f) < ghost->ships.size() ? size_t(f)
                                                                  : ghost->ships.size() - 1];
    const int pw = media.player_image->w, ph = media.player_image->h;
    const int d = static_cast<int>(geoStandartAngle(at.angle) * 180 / GEO_PI);
    SDL_Rect src{Sint16(((d % 360) / 4) * pw), 0, Uint16(pw), Uint16(ph)};
    const int cx = int(at.x - camera.x) + gfx_screen->w / 2;
    const int cy = int(at.y - camera.y) + gfx_screen->h / 2;
    SDL_Rect dst{Sint16(cx - pw / 2), Sint16(cy - ph / 2), 0, 0};
    SDL_BlitSurface(strip, &src, gfx_screen, &dst);
    gfxDrawCentred(gfx_screen, cx, cy - ph / 2 - 10, "ghost", GHOST_LABEL);
}

void drawFrame(const ReplayTrace* ghost) {
    gameDraw();
    drawGhost(ghost);
}

std::string seconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d s", ms / 1000, ms % 1000);
    return text;
}

} // namespace

void replayOpenPlatform(int w, int h) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    replayOpenWindow(w, h);
}

ReplayResult replayRun(const Recording& recording, ReplayOptions& options) {
    Tracer tracer(options.trace);
    const std::vector<std::vector<char>> grid = lvl.grid;
    const long length = startRun(recording);
    const long queued = length + 2;

    options.shotTaken = false;
    while (game_levelrunning && consumed(queued) < length) {
        cntrlUpdate();
        gameCalculate();
        tracer.frame();
        if (options.draw) {
            drawFrame(options.ghost);
            if (long(game_levelframe) == options.shotFrame && !options.shotPath.empty())
                options.shotTaken = SDL_SaveBMP(gfx_screen, options.shotPath.c_str()) == 0;
            gfxShowScreen();
        } else {
            bindFrameWait();
        }
        game_levelframe += 1;
    }
    const bool ranOut = game_levelrunning != 0 || consumed(queued) > length;
    headlessClearKeys();

    const ReplayResult result =
        replayResultOf(lvl, player, int(game_levelframe), lvl.time, ranOut);
    lvl.grid = grid;
    return result;
}

ReplayTrace replayTraceOf(const Recording& recording) {
    ReplayTrace trace;
    ReplayOptions options;
    options.draw = false;
    options.trace = &trace;
    const ReplayResult result = replayRun(recording, options);
    trace.finished = result.state == STATE_FINISHED;
    trace.time = result.time;
    return trace;
}

std::vector<std::string> replayCoinDifferences(const ReplayTrace& run, const ReplayTrace& ghost) {
    std::vector<std::string> out;
    for (const ReplayCoin& c : run.coins)
        for (const ReplayCoin& g : ghost.coins) {
            if (c.i != g.i || c.j != g.j) continue;
            const int d = c.time - g.time;
            out.push_back("coin at " + std::to_string(c.i) + "," + std::to_string(c.j) + ": " +
                          seconds(c.time) + ", ghost " + seconds(g.time) + ", " +
                          (d < 0 ? "-" : "+") + seconds(d < 0 ? -d : d));
        }
    return out;
}

std::string replayFinishComparison(const ReplayTrace& run, const ReplayTrace& ghost) {
    std::string line = "finish: ";
    line += run.finished ? seconds(run.time) : std::string("not finished");
    line += ", ghost ";
    line += ghost.finished ? seconds(ghost.time) : std::string("not finished");
    if (run.finished && ghost.finished) {
        const int d = run.time - ghost.time;
        line += std::string(", ") + (d < 0 ? "-" : "+") + seconds(d < 0 ? -d : d);
        if (d == 0) return line + ": both at the same time";
        return line + (d < 0 ? ": the run finished first" : ": the ghost finished first");
    }
    if (run.finished) return line + ": only the run finished";
    if (ghost.finished) return line + ": only the ghost finished";
    return line + ": neither finished";
}

void replayOpenWindow(int w, int h) {
    headlessSetScreen(w, h);
    headlessRequireDisplay(1);
    std::fflush(stdout);
    int saved = dup(1);
    dup2(2, 1);
    gfxInit(w, h, 16, 0, 60);
    SDL_WM_SetCaption("Quorix! replay", "Quorix! replay");
    sfxInit();
    cntrlInit();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
}

namespace {

// What the last frame of a watched run says: how it ended, and beside the ghost's finish who was
// first; each line fits the small screen.
std::vector<std::string> finishLines(const ReplayTrace& run, const ReplayTrace* ghost) {
    auto ended = [](const ReplayTrace& t) {
        return t.finished ? "finished in " + seconds(t.time) : std::string("not finished");
    };
    std::vector<std::string> lines{"run: " + ended(run)};
    if (ghost) {
        lines.push_back("ghost: " + ended(*ghost));
        const int d = run.time - ghost->time;
        const std::string by = " by " + seconds(d < 0 ? -d : d);
        if (run.finished && ghost->finished)
            lines.push_back(d == 0  ? std::string("both at the same time")
                            : d < 0 ? "the run was first" + by
                                    : "the ghost was first" + by);
    }
    lines.push_back("press a key");
    return lines;
}

void drawFinish(const std::vector<std::string>& lines) {
    if (!gfx_screen) return;
    const int h = int(lines.size()) * 12 + 8;
    const int top = gfx_screen->h / 2 - h / 2;
    gfxDrawFilledRectangle(gfx_screen, gfx_screen->w / 2 - 150, top, 300, h, 0x000000C0);
    for (size_t i = 0; i < lines.size(); i++)
        gfxDrawCentred(gfx_screen, gfx_screen->w / 2, top + 6 + int(i) * 12, lines[i],
                       i == 1 && lines.size() > 2 ? GHOST_LABEL : 0xFFFFFFFF);
}

} // namespace

const char* const WATCH_SPEED_NAMES[WATCH_SPEEDS] = {"x1/4", "x1/2", "x1", "x2", "x4", "x8"};

namespace {

// Keys pressed since the last look, however briefly: the keyboard's state alone misses a tap
// that goes down and up between two looks.
unsigned keyboardTaps = 0;
bool escapeTapped = false, anyTapped = false;

int noteTaps(const SDL_Event* event) {
    if (event->type == SDL_KEYDOWN) anyTapped = true;
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym < SDLK_LAST) {
        static Uint8 one[SDLK_LAST];
        one[event->key.keysym.sym] = 1;
        int raw[CNTRL_KEYS];
        bindKeysFromKeyboard(one, raw);
        one[event->key.keysym.sym] = 0;
        for (int i = 0; i < CNTRL_KEYS; i++)
            if (raw[i]) keyboardTaps |= 1u << i;
        if (event->key.keysym.sym == SDLK_ESCAPE) escapeTapped = true;
    }
    return 1;
}

WatchKeys keyboardKeys() {
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    WatchKeys out;
    int raw[CNTRL_KEYS];
    bindKeysFromKeyboard(keys, raw);
    for (int i = 0; i < CNTRL_KEYS; i++)
        if (raw[i]) out.mask |= 1u << i;
    out.taps = keyboardTaps;
    keyboardTaps = 0;
    out.any = anyTapped;
    anyTapped = false;
    // Closing the window leaves as Escape does, paused or not.
    SDL_Event quit;
    out.escape = (keys && keys[SDLK_ESCAPE]) || escapeTapped ||
                 SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
    escapeTapped = false;
    return out;
}

} // namespace

ReplayResult replayWatch(const Recording& recording, const WatchOptions& options) {
    const std::function<WatchKeys()> readKeys = options.keys ? options.keys : keyboardKeys;
    if (!options.keys) SDL_SetEventFilter(noteTaps);
    const std::vector<std::vector<char>> grid = lvl.grid;
    long length = startRun(recording);
    long queued = length + 2;
    int speed = WATCH_NORMAL_SPEED;
    bool paused = false, left = false;
    unsigned held = readKeys().mask;
    std::string title;
    // Frames of the run per tick from x1 up; below it, ticks per frame.
    const int PER_TICK[WATCH_SPEEDS] = {1, 1, 1, 2, 4, 8};
    const int TICKS_PER_FRAME[WATCH_SPEEDS] = {4, 2, 1, 1, 1, 1};
    int waited = 0;
    bool drawn = false;
    // A pause screen the player opened in the run shows its frames inside the race's update: they
    // are paced as the race's own.
    bool updating = false;
    headlessSetFrameHook([&updating](long) {
        if (updating) SDL_framerateDelay(gfx_fpsmanager);
    });
    while (game_levelrunning && consumed(queued) < length) {
        const WatchKeys keys = readKeys();
        const unsigned pressed = (keys.mask & ~held) | keys.taps;
        held = keys.mask;
        if (keys.escape || (pressed & KEY_X)) {
            left = true;
            break;
        }
        if (pressed & KEY_SELECT) {
            lvl.grid = grid;
            length = startRun(recording);
            queued = length + 2;
            waited = 0;
            drawn = false;
        }
        if (pressed & KEY_START) paused = !paused;
        if ((pressed & KEY_L) && speed > 0) speed--;
        if ((pressed & KEY_Y) && speed < WATCH_SPEEDS - 1) speed++;
        int frames = 0;
        if (pressed & KEY_R) {
            paused = true;
            frames = 1;
        } else if (!paused && ++waited >= TICKS_PER_FRAME[speed]) {
            waited = 0;
            frames = PER_TICK[speed];
        }
        for (int k = 0; k < frames && game_levelrunning && consumed(queued) < length; k++) {
            updating = true;
            cntrlUpdate();
            gameCalculate();
            updating = false;
            if (k + 1 == frames) {
                drawFrame(options.ghost);
                gfxShowScreen();
                drawn = true;
            } else {
                bindFrameWait();
            }
            game_levelframe += 1;
        }
        if (frames == 0 || !drawn) {
            // The same frame shown again: the run's clock stands still meanwhile.
            headlessHoldClock(1);
            if (drawn) game_levelframe -= 1;
            drawFrame(options.ghost);
            if (drawn) game_levelframe += 1;
            gfxShowScreen();
            headlessHoldClock(0);
        }
        const std::string now = std::string("Quorix! replay  ") + WATCH_SPEED_NAMES[speed] +
                                "  " + seconds(lvl.time) + "  frame " +
                                std::to_string(long(game_levelframe)) +
                                (paused ? "  paused" : "");
        if (now != title) {
            title = now;
            if (options.title)
                options.title(title);
            else
                SDL_WM_SetCaption(title.c_str(), "Quorix! replay");
        }
        SDL_framerateDelay(gfx_fpsmanager);
    }
    const bool ranOut = left || game_levelrunning != 0 || consumed(queued) > length;
    headlessSetFrameHook(nullptr);
    headlessClearKeys();
    const ReplayResult result =
        replayResultOf(lvl, player, int(game_levelframe), lvl.time, ranOut);
    if (!left && options.holdAtEnd) {
        ReplayTrace end;
        end.finished = result.state == STATE_FINISHED;
        end.time = result.time;
        const std::vector<std::string> lines = finishLines(end, options.ghost);
        std::string said = options.ghost ? replayFinishComparison(end, *options.ghost) : lines[0];
        said = "Quorix! replay  " + said + "  press a key";
        if (options.title)
            options.title(said);
        else
            SDL_WM_SetCaption(said.c_str(), "Quorix! replay");
        for (;;) {
            const WatchKeys keys = readKeys();
            const unsigned pressed = (keys.mask & ~held) | keys.taps;
            held = keys.mask;
            if (keys.escape || keys.any || pressed) break;
            headlessHoldClock(1);
            game_levelframe -= 1;
            drawFrame(options.ghost);
            game_levelframe += 1;
            drawFinish(lines);
            gfxShowScreen();
            headlessHoldClock(0);
            SDL_framerateDelay(gfx_fpsmanager);
        }
    }
    SDL_SetEventFilter(nullptr);
    lvl.grid = grid;
    return result;
}

std::string replayStamp(const std::string& text, const std::string& levelSha256) {
    const bool crlf = text.find("\r\n") != std::string::npos;
    std::string lines = replayHeaderLines(levelSha256);
    if (crlf) {
        std::string converted;
        for (char c : lines)
            converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
        lines = converted;
    }
    const char* const marks[] = {REPLAY_LEVEL_HASH_COMMENT, REPLAY_FORMAT_COMMENT,
                                 REPLAY_PHYSICS_COMMENT};
    std::string out;
    bool placed = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        bool header = false;
        for (const char* mark : marks)
            header = header || line.compare(0, std::strlen(mark), mark) == 0;
        // "# format: my notes" is a comment of the player's, no format line.
        const size_t formatMark = std::strlen(REPLAY_FORMAT_COMMENT);
        if (header && line.compare(0, formatMark, REPLAY_FORMAT_COMMENT) == 0) {
            std::string value = line.substr(formatMark);
            while (!value.empty() && std::strchr(" \t\r\n", value.back())) value.pop_back();
            header = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        }
        if (header) continue;
        const bool comment = !line.empty() && line[0] == '#';
        const std::string result = REPLAY_RESULT_COMMENT;
        if (!placed && (!comment || line.compare(0, result.size(), result) == 0)) {
            out += lines;
            placed = true;
        }
        out += line;
    }
    if (!placed) out += lines;
    return out;
}
