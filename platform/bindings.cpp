// The key tables of both builds, the game controller's and the handheld's way out; shared so that
// tests can check them.
#include "platform/binding_common.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

const SDLKey bind_desktop_keys[CNTRL_KEYS] = {
    SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT,     SDLK_w,         SDLK_d,        SDLK_s,
    SDLK_a,  SDLK_q,     SDLK_e,    SDLK_KP_ENTER, SDLK_KP_PERIOD, SDLK_KP_MINUS, SDLK_KP_PLUS,
};

// Most laptops have no keypad; without these a player could not pause, leave the galactic map or
// open the editor's menu, the only way to save a map. Plus is its own key on some layouts and
// shifted equals on others. Space is where players look first to accelerate and accept. The help
// pages, tips and pause name the handheld's buttons by letter, so those letters work too (A is
// already in the table).
const BindSecondKey bind_desktop_second_keys[BIND_SECOND_KEYS] = {
    {SDLK_SPACE, 5},      // b
    {SDLK_b, 5},          // b
    {SDLK_x, 6},          // x
    {SDLK_y, 4},          // y
    {SDLK_l, 8},          // l
    {SDLK_r, 9},          // r
    {SDLK_RETURN, 10},    // start
    {SDLK_BACKSPACE, 11}, // select
    {SDLK_MINUS, 12},     // voldown
    {SDLK_EQUALS, 13},    // volup
    {SDLK_PLUS, 13},      // volup
};

// GP2X buttons: 0..7 the stick clockwise from up, 8 Start, 9 Select, 10 L, 11 R, 12 A, 13 B, 14 X,
// 15 Y, 16 volume up, 17 volume down. A diagonal counts as both of its directions.
const int bind_handheld_buttons[CNTRL_KEYS][3] = {
    {0, 1, 7},    // up
    {6, 7, 5},    // right
    {4, 3, 5},    // down
    {2, 1, 3},    // left
    {15, -1, -1}, // y
    {13, -1, -1}, // b
    {14, -1, -1}, // x
    {12, -1, -1}, // a
    {10, -1, -1}, // l
    {11, -1, -1}, // r
    {8, -1, -1},  // start
    {9, -1, -1},  // select
    {17, -1, -1}, // voldown
    {16, -1, -1}, // volup
};

// A standard game controller as SDL 2's game-controller layer numbers it (sdl12-compat does with
// SDL12COMPAT_USE_GAME_CONTROLLERS=1): 0 A, 1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 7 left stick,
// 8 right stick, 9 left shoulder, 10 right shoulder, 11..14 the d-pad up, down, left, right. The
// face buttons keep their place in the hand: south (A) accelerates and accepts as the family's B,
// east goes back as its X, west and north are its A and Y. Pressing the sticks sets the volume;
// guide is left to the firmware or the desktop, which most pads give it to.
const int bind_pad_buttons[CNTRL_KEYS] = {
    11, // up
    14, // right
    12, // down
    13, // left
    3,  // y: north
    0,  // b: south
    1,  // x: east
    2,  // a: west
    9,  // l: left shoulder
    10, // r: right shoulder
    6,  // start
    4,  // select: back
    7,  // voldown: left stick pressed
    8,  // volup: right stick pressed
};

// A pad as the drivers number it when no game-controller layer stands between: an Xbox pad's
// buttons in the device's own order, which most other pads of its shape copy. Its d-pad is hat 0
// and gives no button.
const int bind_pad_linux_buttons[CNTRL_KEYS] = {
    -1, -1, -1, -1, // up, right, down, left: the hat
    3,              // y: Y (north)
    0,              // b: A (south)
    1,              // x: B (east)
    2,              // a: X (west)
    4,              // l: LB
    5,              // r: RB
    7,              // start
    6,              // select: back
    9,              // voldown: left stick pressed (8 is guide)
    10,             // volup: right stick pressed
};
// winmm, classic SDL's driver on Windows, has no guide button: the sticks come right after start.
const int bind_pad_winmm_buttons[CNTRL_KEYS] = {
    -1, -1, -1, -1, 3, 0, 1, 2, 4, 5, 7, 6, 8, 9,
};

int bindGameControllerLayer(const SDL_version* linked, const char* useGameControllers) {
    if (!linked || !useGameControllers) return 0;
    const int version = SDL_VERSIONNUM(linked->major, linked->minor, linked->patch);
    // sdl12-compat reads the variable as a number, as SDL 2 reads its hints.
    return version >= SDL_VERSIONNUM(1, 2, 50) && std::atoi(useGameControllers) != 0 ? 1 : 0;
}

const int* bindPadButtons() {
    return bindGameControllerLayer(SDL_Linked_Version(),
                                   std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"))
               ? bind_pad_buttons
               : bindDriverPadButtons();
}

void bindKeysFromKeyboard(const Uint8* keys, int raw[CNTRL_KEYS]) {
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] = keys && keys[bind_desktop_keys[i]] ? 1 : 0;
    if (!keys) return;
    // From Alt+Return on, Return is no start key until it is let go, whichever key goes up first.
    static int returnSwitched = 0;
    returnSwitched = keys[SDLK_RETURN] && (returnSwitched || bindAltReturn(keys));
    for (const BindSecondKey& k : bind_desktop_second_keys)
        if (keys[k.key] && !(returnSwitched && k.key == SDLK_RETURN)) raw[k.logical] = 1;
}

int bindAltReturn(const Uint8* keys) {
    return keys && keys[SDLK_RETURN] && (keys[SDLK_LALT] || keys[SDLK_RALT]) ? 1 : 0;
}

void bindKeysFromButtons(int (*button)(int), int raw[CNTRL_KEYS]) {
    for (int i = 0; i < CNTRL_KEYS; i++) {
        raw[i] = 0;
        for (int b : bind_handheld_buttons[i])
            if (b >= 0 && button(b)) raw[i] = 1;
    }
}

void bindKeysFromPad(const BindPad& pad, int raw[CNTRL_KEYS]) {
    enum { UP, RIGHT, DOWN, LEFT };
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] = pad.buttons[i] >= 0 && pad.button(pad.buttons[i]) ? 1 : 0;
    const int hat = pad.hat();
    const int x = pad.axis(0), y = pad.axis(1);
    if ((hat & SDL_HAT_UP) || y < -BIND_PAD_DEAD_ZONE) raw[UP] = 1;
    if ((hat & SDL_HAT_RIGHT) || x > BIND_PAD_DEAD_ZONE) raw[RIGHT] = 1;
    if ((hat & SDL_HAT_DOWN) || y > BIND_PAD_DEAD_ZONE) raw[DOWN] = 1;
    if ((hat & SDL_HAT_LEFT) || x < -BIND_PAD_DEAD_ZONE) raw[LEFT] = 1;
}

namespace {
SDL_Joystick* pad_joystick = nullptr;
// Only what the pad has: SDL sets an error for every read beyond it.
int padButton(int n) {
    return n < SDL_JoystickNumButtons(pad_joystick) ? SDL_JoystickGetButton(pad_joystick, n) : 0;
}
int padHat() {
    return SDL_JoystickNumHats(pad_joystick) > 0 ? SDL_JoystickGetHat(pad_joystick, 0) : 0;
}
int padAxis(int n) {
    return n < SDL_JoystickNumAxes(pad_joystick) ? SDL_JoystickGetAxis(pad_joystick, n) : 0;
}
} // namespace

void bindKeysFromGamepad(SDL_Joystick* joystick, int raw[CNTRL_KEYS]) {
    if (!joystick) {
        for (int i = 0; i < CNTRL_KEYS; i++)
            raw[i] = 0;
        return;
    }
    pad_joystick = joystick;
    bindKeysFromPad({padButton, padHat, padAxis, bindPadButtons()}, raw);
}

int bindIsDisplayDriver(const char* driver) {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) return 1;
    for (const char* fallback : {"aalib", "caca", "dummy", "offscreen"})
        if (std::strcmp(driver, fallback) == 0) return 0;
    return 1;
}

void bindStartHandheldMenu() {
    if (chdir("/usr/gp2x") == 0) execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char*)nullptr);
}
