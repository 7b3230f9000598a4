// A joystick for tests: loaded with LD_PRELOAD into a real SDL 1.2 program (classic SDL or
// sdl12-compat), it takes the place of SDL's joystick calls and plays the button, hat and axis
// states of a script, so that the game can be driven with a pad alone.
//
//   QUORIX_FAKEPAD=/path/to/script LD_PRELOAD=/path/to/libquorix_fakepad.so ./quorix-desktop
//
// With QUORIX_FAKEPAD unset every call goes on to SDL's own joysticks. With it set there is one
// joystick, index 0, named "Quorix stand-in pad", with 24 buttons, 1 hat and 6 axes; it is there
// whether or not the script exists yet.
//
// The script, one state a line:
//
//   MS TOKEN...
//
// From MS milliseconds after the script was read, the pad is as the tokens say, until the line
// with the next time; after the last line its state holds. Before the first line's time, and with
// no script, everything is up, centred and at rest. Times go up from line to line. Tokens:
//   bN      button N down (0-23), as the pad reports it
//   NAME    a button by its place on an Xbox-shaped pad, numbered as the real driver would (below):
//           south, east, west, north, lshoulder, rshoulder, back, start, guide, lstick, rstick,
//           dpad-up, dpad-down, dpad-left, dpad-right
//   hat=D   hat 0 leaning D: one or two of u, d, l, r ("ur" is up and right); hat=c is centred
//   aN=V    axis N at V (0-5, -32768 to 32767)
//   gone    the pad is unplugged: every button up, the hat centred, the axes at 0 (as SDL 2 leaves
//           a pad that went away), whatever else the line says
// A line with no token is everything up. Empty lines and lines starting with # are skipped; a
// line that cannot be read is reported on standard error and skipped.
//
// A real pad's numbers depend on what reads it. sdl12-compat's game-controller layer (an SDL 1.2 of
// 1.2.50 or later with SDL12COMPAT_USE_GAME_CONTROLLERS on) numbers it in SDL 2's game-controller
// order, d-pad as buttons 11-14. Otherwise the kernel's driver numbers it: A 0, B 1, X 2, Y 3, LB 4,
// RB 5, back 6, start 7, guide 8, the sticks 9 and 10, and the d-pad is hat 0. The stand-in speaks
// the order of the SDL it is loaded into, or the one QUORIX_FAKEPAD_ORDER names (controller or
// driver); names are read in it when a script is read.
//
// The script is read again whenever it changes (another file, size or time), and its times then
// count from that moment: a test presses a button by writing "0 b0" and "150" as a new script, and
// should write it beside and rename it over the old one, so that the pad never reads half a file.
// (A change is told by the file's inode, size and time, which the kernel keeps to a few
// milliseconds: two scripts of one size written within those may be taken for one.)
//
// Example: hold south (A) for two seconds, then lean the stick left for half a second.
//   0 b0
//   2000 a0=-32768
//   2500
//
// Plain C and POSIX only, no SDL header: it builds with any cross compiler for the machine the
// program runs on (g++ -shared -fPIC -o libquorix_fakepad.so fakepad.cpp -ldl). Under qemu-user,
// pass LD_PRELOAD to the emulated program only (qemu-aarch64 -E LD_PRELOAD=...).
#include <ctype.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

typedef struct _SDL_Joystick SDL_Joystick;

namespace {

enum { BUTTONS = 24, HATS = 1, AXES = 6, MAX_STEPS = 4096 };
enum { HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8 };

struct PadState {
    unsigned buttons; // bit N: button N down
    int hat;
    int axes[AXES];
};
struct Step {
    long ms;
    PadState state;
};

// The one joystick: its address is the handle the program gets.
char pad_handle;
bool pad_open = false;

Step steps[MAX_STEPS];
int step_count = 0;
long script_start = 0;      // ms of the clock when the script was read
long last_check = -1000;    // ms of the clock when the script was last looked at
struct stat script_stat;    // what the script was when read
bool script_seen = false;

long nowMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

const char* scriptPath() {
    const char* p = getenv("QUORIX_FAKEPAD");
    return p && *p ? p : nullptr;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool readNumber(const char*& p, long lo, long hi, long& out) {
    char* end;
    errno = 0;
    long v = strtol(p, &end, 10);
    if (end == p || errno || v < lo || v > hi) return false;
    p = end;
    out = v;
    return true;
}

// True when the pad is read through sdl12-compat's game-controller layer.
bool controllerOrder() {
    const char* order = getenv("QUORIX_FAKEPAD_ORDER");
    if (order && strcmp(order, "controller") == 0) return true;
    if (order && strcmp(order, "driver") == 0) return false;
    struct Version {
        unsigned char major, minor, patch;
    };
    auto linked = reinterpret_cast<const Version* (*)(void)>(dlsym(RTLD_DEFAULT, "SDL_Linked_Version"));
    const Version* v = linked ? linked() : nullptr;
    const char* use = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    return v && (v->major * 1000 + v->minor * 100 + v->patch) >= 1250 && use && atoi(use) != 0;
}

// A named button into the state; false for a name it does not know.
bool readNamedButton(const char* name, PadState& s) {
    static const struct {
        const char* name;
        int controller, driver; // button, or in the driver's order -(hat bits)
    } names[] = {
        {"south", 0, 0},          {"east", 1, 1},
        {"west", 2, 2},           {"north", 3, 3},
        {"back", 4, 6},           {"guide", 5, 8},
        {"start", 6, 7},          {"lstick", 7, 9},
        {"rstick", 8, 10},        {"lshoulder", 9, 4},
        {"rshoulder", 10, 5},     {"dpad-up", 11, -HAT_UP},
        {"dpad-down", 12, -HAT_DOWN}, {"dpad-left", 13, -HAT_LEFT},
        {"dpad-right", 14, -HAT_RIGHT},
    };
    const bool controller = controllerOrder();
    for (const auto& n : names) {
        if (strcmp(n.name, name) != 0) continue;
        const int b = controller ? n.controller : n.driver;
        if (b >= 0)
            s.buttons |= 1u << b;
        else
            s.hat |= -b;
        return true;
    }
    return false;
}

// One token into the state; false when it cannot be read.
bool readToken(const char* t, size_t n, PadState& s, bool& gone) {
    char token[64];
    if (n >= sizeof token) return false;
    memcpy(token, t, n);
    token[n] = 0;
    const char* p = token;
    long a, v;
    if (strcmp(token, "gone") == 0) {
        gone = true;
        return true;
    }
    if (readNamedButton(token, s)) return true;
    if (*p == 'b') {
        p++;
        if (!readNumber(p, 0, BUTTONS - 1, a) || *p) return false;
        s.buttons |= 1u << a;
        return true;
    }
    if (strncmp(p, "hat=", 4) == 0) {
        p += 4;
        if (strcmp(p, "c") == 0) {
            s.hat = 0;
            return true;
        }
        int hat = 0;
        for (; *p; p++) {
            int bit = *p == 'u' ? HAT_UP : *p == 'd' ? HAT_DOWN : *p == 'l' ? HAT_LEFT
                    : *p == 'r' ? HAT_RIGHT : 0;
            if (!bit || (hat & bit)) return false;
            hat |= bit;
        }
        if (!hat || ((hat & HAT_UP) && (hat & HAT_DOWN)) || ((hat & HAT_LEFT) && (hat & HAT_RIGHT)))
            return false;
        s.hat = hat;
        return true;
    }
    if (*p == 'a') {
        p++;
        if (!readNumber(p, 0, AXES - 1, a) || *p != '=') return false;
        p++;
        if (!readNumber(p, -32768, 32767, v) || *p) return false;
        s.axes[a] = int(v);
        return true;
    }
    return false;
}

void loadScript(const char* path) {
    step_count = 0;
    FILE* f = fopen(path, "r");
    if (!f) return;
    char line[1024];
    int number = 0;
    long last = -1;
    while (fgets(line, sizeof line, f)) {
        number++;
        const char* p = line;
        while (isspace((unsigned char)*p))
            p++;
        if (!*p || *p == '#') continue;
        Step step;
        memset(&step, 0, sizeof step);
        bool ok = readNumber(p, 0, 1L << 30, step.ms) && step.ms >= last &&
                  (!*p || isspace((unsigned char)*p));
        bool gone = false;
        while (ok) {
            while (isspace((unsigned char)*p))
                p++;
            if (!*p) break;
            const char* t = p;
            while (*p && !isspace((unsigned char)*p))
                p++;
            ok = readToken(t, size_t(p - t), step.state, gone);
        }
        if (!ok || step_count == MAX_STEPS) {
            fprintf(stderr, "quorix fakepad: %s:%d: skipped, not a state of the pad: %s", path,
                    number, line);
            continue;
        }
        if (gone) memset(&step.state, 0, sizeof step.state);
        steps[step_count++] = step;
        last = step.ms;
    }
    fclose(f);
}

// The state as of now, the script read again first if it changed.
const PadState& current() {
    static PadState rest;
    const char* path = scriptPath();
    const long now = nowMs();
    if (path && now != last_check) {
        last_check = now;
        struct stat st;
        bool exists = stat(path, &st) == 0;
        if (exists != script_seen || (exists && !sameFile(st, script_stat))) {
            script_seen = exists;
            if (exists) script_stat = st;
            script_start = now;
            if (exists)
                loadScript(path);
            else
                step_count = 0;
        }
    }
    const PadState* s = &rest;
    for (int i = 0; i < step_count && steps[i].ms <= now - script_start; i++)
        s = &steps[i].state;
    return *s;
}

bool ours(SDL_Joystick* j) {
    return j == reinterpret_cast<SDL_Joystick*>(&pad_handle);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// SDL 1.2's joystick calls, as SDL_joystick.h declares them (Uint8 and Sint16 spelt out).
extern "C" {

int SDL_NumJoysticks(void) {
    if (scriptPath()) return 1;
    auto real = next<int (*)(void)>("SDL_NumJoysticks");
    return real ? real() : 0;
}

const char* SDL_JoystickName(int index) {
    if (scriptPath()) return index == 0 ? "Quorix stand-in pad" : nullptr;
    auto real = next<const char* (*)(int)>("SDL_JoystickName");
    return real ? real(index) : nullptr;
}

SDL_Joystick* SDL_JoystickOpen(int index) {
    if (scriptPath()) {
        if (index != 0) return nullptr;
        pad_open = true;
        current();
        return reinterpret_cast<SDL_Joystick*>(&pad_handle);
    }
    auto real = next<SDL_Joystick* (*)(int)>("SDL_JoystickOpen");
    return real ? real(index) : nullptr;
}

int SDL_JoystickOpened(int index) {
    if (scriptPath()) return index == 0 && pad_open ? 1 : 0;
    auto real = next<int (*)(int)>("SDL_JoystickOpened");
    return real ? real(index) : 0;
}

int SDL_JoystickIndex(SDL_Joystick* j) {
    if (ours(j)) return 0;
    auto real = next<int (*)(SDL_Joystick*)>("SDL_JoystickIndex");
    return real ? real(j) : -1;
}

#define QUORIX_FAKEPAD_COUNT(name, ours_value)                                                   \
    int name(SDL_Joystick* j) {                                                                  \
        if (ours(j)) return ours_value;                                                          \
        auto real = next<int (*)(SDL_Joystick*)>(#name);                                  \
        return real ? real(j) : 0;                                                               \
    }
QUORIX_FAKEPAD_COUNT(SDL_JoystickNumAxes, AXES)
QUORIX_FAKEPAD_COUNT(SDL_JoystickNumBalls, 0)
QUORIX_FAKEPAD_COUNT(SDL_JoystickNumHats, HATS)
QUORIX_FAKEPAD_COUNT(SDL_JoystickNumButtons, BUTTONS)
#undef QUORIX_FAKEPAD_COUNT

void SDL_JoystickUpdate(void) {
    if (scriptPath()) {
        current();
        return;
    }
    auto real = next<void (*)(void)>("SDL_JoystickUpdate");
    if (real) real();
}

short SDL_JoystickGetAxis(SDL_Joystick* j, int axis) {
    if (ours(j)) return pad_open && axis >= 0 && axis < AXES ? short(current().axes[axis]) : 0;
    auto real = next<short (*)(SDL_Joystick*, int)>("SDL_JoystickGetAxis");
    return real ? real(j, axis) : 0;
}

unsigned char SDL_JoystickGetHat(SDL_Joystick* j, int hat) {
    if (ours(j)) return pad_open && hat == 0 ? (unsigned char)(current().hat) : 0;
    auto real = next<unsigned char (*)(SDL_Joystick*, int)>("SDL_JoystickGetHat");
    return real ? real(j, hat) : 0;
}

int SDL_JoystickGetBall(SDL_Joystick* j, int ball, int* dx, int* dy) {
    if (ours(j)) return -1;
    auto real = next<int (*)(SDL_Joystick*, int, int*, int*)>("SDL_JoystickGetBall");
    return real ? real(j, ball, dx, dy) : -1;
}

unsigned char SDL_JoystickGetButton(SDL_Joystick* j, int button) {
    if (ours(j))
        return pad_open && button >= 0 && button < BUTTONS ? (current().buttons >> button) & 1 : 0;
    auto real = next<unsigned char (*)(SDL_Joystick*, int)>("SDL_JoystickGetButton");
    return real ? real(j, button) : 0;
}

void SDL_JoystickClose(SDL_Joystick* j) {
    if (ours(j)) {
        pad_open = false;
        return;
    }
    auto real = next<void (*)(SDL_Joystick*)>("SDL_JoystickClose");
    if (real) real(j);
}

} // extern "C"
