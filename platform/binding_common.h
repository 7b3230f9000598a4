// Pieces the three bindings share: the key tables of the keyboard, the family's joystick and a
// standard game controller.
#pragma once

#include "platform/binding.h"

// Keyboard keys of the desktop build, in ControlState order.
extern const SDLKey bind_desktop_keys[CNTRL_KEYS];
// Keys every keyboard has that also give a logical key of the table above (index in ControlState
// order). Return gives nothing from Alt+Return until it is let go: that switches full screen and
// window.
struct BindSecondKey {
    SDLKey key;
    int logical;
};
enum { BIND_SECOND_KEYS = 11 };
extern const BindSecondKey bind_desktop_second_keys[BIND_SECOND_KEYS];
// Joystick buttons of the handheld build (up to three per key, -1 for none), in ControlState order.
extern const int bind_handheld_buttons[CNTRL_KEYS][3];
// Buttons of a standard game controller (SDL 2's game-controller order), in ControlState order.
extern const int bind_pad_buttons[CNTRL_KEYS];
// The same pad in its drivers' own order (-1 where it has no button): Linux's kernel driver, read
// by classic SDL 1.2 or SDL 2's plain joysticks, and winmm, classic SDL's on Windows.
extern const int bind_pad_linux_buttons[CNTRL_KEYS];
extern const int bind_pad_winmm_buttons[CNTRL_KEYS];
// 1 when sdl12-compat's game-controller layer numbers the pad: a linked SDL 1.2 of 1.2.50 or later
// (classic SDL ends at 1.2.15) with SDL12COMPAT_USE_GAME_CONTROLLERS on.
int bindGameControllerLayer(const SDL_version* linked, const char* useGameControllers);
// The table of this system's drivers (platform/padorder_*.cpp).
const int* bindDriverPadButtons();
// The table for the pad as the SDL the program runs on numbers it.
const int* bindPadButtons();
// How far the left stick must lean (of 32767) before it counts as a direction.
enum { BIND_PAD_DEAD_ZONE = 16384 };
// What a game controller reads: a button (0/1), hat 0 (SDL_HAT_* bits, 0 without a hat), an axis
// (-32768..32767, 0 without it).
struct BindPad {
    int (*button)(int);
    int (*hat)();
    int (*axis)(int);
    const int* buttons = bind_pad_buttons; // the button of each logical key, -1 for none
};

// A window a person looks at: any driver the player named in SDL_VIDEODRIVER, otherwise none of
// those SDL falls back to without a display (drawing into the terminal, or nowhere at all; SDL 2
// under sdl12-compat names the latter "offscreen").
int bindIsDisplayDriver(const char* driver);
// Raw state of the logical keys from the desktop keyboard state array.
void bindKeysFromKeyboard(const Uint8* keys, int raw[CNTRL_KEYS]);
// 1 when the keyboard state holds Alt+Return, the desktop's switch between full screen and window.
int bindAltReturn(const Uint8* keys);
// Raw state of the logical keys from a button reader (any listed button down).
void bindKeysFromButtons(int (*button)(int), int raw[CNTRL_KEYS]);
// Raw state of the logical keys from a pad: its buttons as its table says, and the directions from
// the d-pad's buttons, hat 0 or the left stick.
void bindKeysFromPad(const BindPad& pad, int raw[CNTRL_KEYS]);
// The same from an open SDL joystick in the table of bindPadButtons(); every key up without one
// (null).
void bindKeysFromGamepad(SDL_Joystick* joystick, int raw[CNTRL_KEYS]);
// The handheld build's pad: the family's buttons or a game controller, as the build chose
// (QUORIX_HANDHELD_PAD, one file of platform/handheld_pad/); the second also takes the keyboard's
// keys (SDL's keyboard state array).
void bindSampleHandheldPad(const Uint8* keys, int raw[CNTRL_KEYS]);
// The handheld's way out: change to "/usr/gp2x" and replace the process with its menu program.
// Returns only when that failed.
void bindStartHandheldMenu();
