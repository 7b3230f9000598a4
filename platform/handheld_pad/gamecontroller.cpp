// The handheld build's pad on today's Linux handhelds: a standard game controller, as SDL 2 under
// sdl12-compat numbers it with SDL12COMPAT_USE_GAME_CONTROLLERS=1, and the keyboard, which is
// what the port manager's key mapper drives when SDL 2 has no mapping for the device's pad.
#include "platform/handheld_pad/gamecontroller.h"

#include "platform/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// SDL 2 names the buttons by their place on an Xbox pad: 0 A (south), 1 B (east), 2 X (west),
// 3 Y (north), 4 back, 5 guide, 6 start, 7 / 8 the sticks pressed, 9 / 10 the shoulders, 11..14 the
// d-pad up, down, left, right. The game's screens name the family handheld's B (accelerate,
// accept), X (back), A and Y: each goes to the button printed with that letter. Guide is the menu
// button of many of these devices, so it pauses as Start does.
const int bind_port_pad_buttons[BIND_LABEL_STYLES][CNTRL_KEYS][2] = {
    {
        // Nintendo's labels: south B, east A, west Y, north X.
        {11, -1}, // up: d-pad up
        {14, -1}, // right: d-pad right
        {12, -1}, // down: d-pad down
        {13, -1}, // left: d-pad left
        {2, -1},  // y: west
        {0, -1},  // b: south
        {3, -1},  // x: north
        {1, -1},  // a: east
        {9, -1},  // l: left shoulder
        {10, -1}, // r: right shoulder
        {6, 5},   // start: start or guide
        {4, -1},  // select: back
        {7, -1},  // voldown: left stick pressed
        {8, -1},  // volup: right stick pressed
    },
    {
        // Xbox's labels: south A, east B, west X, north Y.
        {11, -1}, // up: d-pad up
        {14, -1}, // right: d-pad right
        {12, -1}, // down: d-pad down
        {13, -1}, // left: d-pad left
        {3, -1},  // y: north
        {1, -1},  // b: east
        {2, -1},  // x: west
        {0, -1},  // a: south
        {9, -1},  // l: left shoulder
        {10, -1}, // r: right shoulder
        {6, 5},   // start: start or guide
        {4, -1},  // select: back
        {7, -1},  // voldown: left stick pressed
        {8, -1},  // volup: right stick pressed
    },
};

int bindPortPadLabelsNamed(const char* named) {
    if (named && std::strcmp(named, "xbox") == 0) return BIND_LABELS_XBOX;
    if (named && *named && std::strcmp(named, "nintendo") != 0)
        std::fprintf(stderr, "QUORIX_PAD_LABELS is '%s', not nintendo or xbox: Nintendo's labels\n",
                     named);
    return BIND_LABELS_NINTENDO;
}

int bindPortPadLabels() {
    static const int labels = bindPortPadLabelsNamed(std::getenv("QUORIX_PAD_LABELS"));
    return labels;
}

void bindKeysFromPortPad(const BindPad& pad, int labels, const Uint8* keys, int raw[CNTRL_KEYS]) {
    enum { DIRECTIONS = 4 };
    // The directions as every game controller gives them: d-pad, hat 0 or the left stick.
    bindKeysFromPad(pad, raw);
    for (int i = DIRECTIONS; i < CNTRL_KEYS; i++) {
        raw[i] = 0;
        for (int b : bind_port_pad_buttons[labels][i])
            if (b >= 0 && pad.button(b)) raw[i] = 1;
    }
    int typed[CNTRL_KEYS];
    bindKeysFromKeyboard(keys, typed);
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] |= typed[i];
}

namespace {
// Only what the pad has: SDL sets an error for every read beyond it.
int padButton(int n) {
    return n < SDL_JoystickNumButtons(cntrl_joystick) ? SDL_JoystickGetButton(cntrl_joystick, n)
                                                      : 0;
}
int padHat() {
    return SDL_JoystickNumHats(cntrl_joystick) > 0 ? SDL_JoystickGetHat(cntrl_joystick, 0) : 0;
}
int padAxis(int n) {
    return n < SDL_JoystickNumAxes(cntrl_joystick) ? SDL_JoystickGetAxis(cntrl_joystick, n) : 0;
}
int noButton(int) {
    return 0;
}
int noHat() {
    return 0;
}
int noAxis(int) {
    return 0;
}
} // namespace

void bindSampleHandheldPad(const Uint8* keys, int raw[CNTRL_KEYS]) {
    const BindPad pad =
        cntrl_joystick ? BindPad{padButton, padHat, padAxis} : BindPad{noButton, noHat, noAxis};
    bindKeysFromPortPad(pad, bindPortPadLabels(), keys, raw);
}
