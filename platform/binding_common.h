// Pieces the three bindings share: the key table of the keyboard and the joystick.
#pragma once

#include "platform/binding.h"

// Keyboard keys of the desktop build, in ControlState order.
extern const SDLKey bind_desktop_keys[CNTRL_KEYS];
// Keys every keyboard has that also give a logical key of the table above (index in ControlState
// order).
struct BindSecondKey {
    SDLKey key;
    int logical;
};
enum { BIND_SECOND_KEYS = 5 };
extern const BindSecondKey bind_desktop_second_keys[BIND_SECOND_KEYS];
// Joystick buttons of the handheld build (up to three per key, -1 for none), in ControlState order.
extern const int bind_handheld_buttons[CNTRL_KEYS][3];

// A window a person looks at: any driver the player named in SDL_VIDEODRIVER, otherwise none of
// those SDL falls back to without a display (drawing into the terminal, or nowhere at all; SDL 2
// under sdl12-compat names the latter "offscreen").
int bindIsDisplayDriver(const char* driver);
// Raw state of the logical keys from the desktop keyboard state array.
void bindKeysFromKeyboard(const Uint8* keys, int raw[CNTRL_KEYS]);
// Raw state of the logical keys from a button reader (any listed button down).
void bindKeysFromButtons(int (*button)(int), int raw[CNTRL_KEYS]);
// The handheld's way out: change to "/usr/gp2x" and replace the process with its menu program.
// Returns only when that failed.
void bindStartHandheldMenu();
