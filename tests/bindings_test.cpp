// The pad's tables: every button of a standard game controller and of a pad in its drivers' own
// order, hat and stick directions to the logical keys, the stick's dead zone, which table the SDL
// in use asks for, and no pad at all.
#include "platform/binding_common.h"
#include "tests/support/padstate.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>

namespace {
using namespace testpad;

std::set<int> keysDown(const int* table = bind_pad_buttons) {
    int raw[CNTRL_KEYS];
    bindKeysFromPad({fakeButton, fakeHat, fakeAxis, table}, raw);
    std::set<int> keys;
    for (int k = 0; k < CNTRL_KEYS; k++) {
        EXPECT_TRUE(raw[k] == 0 || raw[k] == 1) << k;
        if (raw[k]) keys.insert(k);
    }
    return keys;
}
} // namespace

// SDL 2's SDL_GameControllerButton, as SDL_gamecontroller.h numbers it: what sdl12-compat's
// game-controller layer reports as SDL 1.2 button numbers.
enum SdlGameControllerButton {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
    SDL_CONTROLLER_BUTTON_MAX
};

struct ButtonRow {
    int button;
    std::set<int> keys;
    const char* name;
};

void expectButtons(const int* table, std::initializer_list<ButtonRow> rows, const char* order) {
    for (const auto& row : rows) {
        reset();
        down = {row.button};
        EXPECT_EQ(keysDown(table), row.keys) << order << ": " << row.name;
    }
    reset();
    EXPECT_EQ(keysDown(table), std::set<int>{}) << order;
    // No button gives two keys.
    std::set<int> buttons;
    for (int k = 0; k < CNTRL_KEYS; k++)
        if (table[k] >= 0) {
            EXPECT_TRUE(buttons.insert(table[k]).second) << order << ": " << table[k];
        }
}

TEST(GamepadBinding, EveryButtonOfAGameControllerGivesItsKey) {
    // Guide and the buttons of newer pads give nothing.
    expectButtons(bind_pad_buttons,
                  {
                      {SDL_CONTROLLER_BUTTON_A, {B}, "A (south)"},
                      {SDL_CONTROLLER_BUTTON_B, {X}, "B (east)"},
                      {SDL_CONTROLLER_BUTTON_X, {A}, "X (west)"},
                      {SDL_CONTROLLER_BUTTON_Y, {Y}, "Y (north)"},
                      {SDL_CONTROLLER_BUTTON_BACK, {SELECT}, "back"},
                      {SDL_CONTROLLER_BUTTON_GUIDE, {}, "guide"},
                      {SDL_CONTROLLER_BUTTON_START, {START}, "start"},
                      {SDL_CONTROLLER_BUTTON_LEFTSTICK, {VOLDOWN}, "left stick"},
                      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {VOLUP}, "right stick"},
                      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {L}, "left shoulder"},
                      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {R}, "right shoulder"},
                      {SDL_CONTROLLER_BUTTON_DPAD_UP, {UP}, "d-pad up"},
                      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {DOWN}, "d-pad down"},
                      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {LEFT}, "d-pad left"},
                      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {RIGHT}, "d-pad right"},
                      {SDL_CONTROLLER_BUTTON_MISC1, {}, "misc"},
                      {SDL_CONTROLLER_BUTTON_PADDLE1, {}, "paddle 1"},
                      {SDL_CONTROLLER_BUTTON_TOUCHPAD, {}, "touchpad"},
                      {SDL_CONTROLLER_BUTTON_MAX, {}, "beyond"},
                  },
                  "game controller");
    // Every logical key has a button.
    for (int k = 0; k < CNTRL_KEYS; k++)
        EXPECT_GE(bind_pad_buttons[k], 0) << k;
}

TEST(GamepadBinding, AnXboxPadInItsDriversOrderGivesTheSameKeys) {
    // The d-pad is the hat there (the next test); the buttons after the sticks give nothing.
    expectButtons(bind_pad_linux_buttons,
                  {{0, {B}, "A"}, {1, {X}, "B"}, {2, {A}, "X"}, {3, {Y}, "Y"}, {4, {L}, "LB"},
                   {5, {R}, "RB"}, {6, {SELECT}, "back"}, {7, {START}, "start"}, {8, {}, "guide"},
                   {9, {VOLDOWN}, "left stick"}, {10, {VOLUP}, "right stick"}, {11, {}, "beyond"}},
                  "Linux");
    expectButtons(bind_pad_winmm_buttons,
                  {{0, {B}, "A"}, {1, {X}, "B"}, {2, {A}, "X"}, {3, {Y}, "Y"}, {4, {L}, "LB"},
                   {5, {R}, "RB"}, {6, {SELECT}, "back"}, {7, {START}, "start"},
                   {8, {VOLDOWN}, "left stick"}, {9, {VOLUP}, "right stick"}, {10, {}, "beyond"}},
                  "winmm");
    // A button that does not exist is never asked for.
    for (const int* table : {bind_pad_linux_buttons, bind_pad_winmm_buttons}) {
        reset();
        int raw[CNTRL_KEYS];
        bindKeysFromPad({[](int n) {
                             if (n < 0) ADD_FAILURE() << "asked for button " << n;
                             return 0;
                         },
                         fakeHat, fakeAxis, table},
                        raw);
    }
}

TEST(GamepadBinding, TheGameControllerTableOnlyWhereSdl12CompatsLayerNumbersThePad) {
    const struct {
        SDL_version linked;
        const char* variable;
        int layer;
    } table[] = {
        {{1, 2, 15}, "1", 0},  // classic SDL 1.2 ignores the variable
        {{1, 2, 49}, "1", 0},  // sdl12-compat before its game-controller layer
        {{1, 2, 50}, "1", 1},
        {{1, 2, 76}, "1", 1},
        {{1, 3, 0}, "1", 1},
        {{1, 2, 76}, "2", 1},
        {{1, 2, 76}, "0", 0},  // the player turned it off: SDL 2's plain joystick, the driver's order
        {{1, 2, 76}, "", 0},
        {{1, 2, 76}, "true", 0}, // sdl12-compat reads a number
        {{1, 2, 76}, nullptr, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(bindGameControllerLayer(&row.linked, row.variable), row.layer)
            << int(row.linked.major) << "." << int(row.linked.minor) << "." << int(row.linked.patch)
            << " " << (row.variable ? row.variable : "unset");
    EXPECT_EQ(bindGameControllerLayer(nullptr, "1"), 0);
    // The SDL this test runs on.
    const SDL_version* linked = SDL_Linked_Version();
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
    EXPECT_EQ(bindPadButtons(), linked->patch >= 50 ? bind_pad_buttons : bindDriverPadButtons());
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    EXPECT_EQ(bindPadButtons(), bindDriverPadButtons());
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
}

TEST(GamepadBinding, HatAndLeftStickGiveDirectionsDiagonalsBoth) {
    const int M = 32767, N = -32768, Z = BIND_PAD_DEAD_ZONE;
    const struct {
        int hat, x, y;
        std::set<int> keys;
    } table[] = {
        {SDL_HAT_UP, 0, 0, {UP}},
        {SDL_HAT_RIGHT, 0, 0, {RIGHT}},
        {SDL_HAT_DOWN, 0, 0, {DOWN}},
        {SDL_HAT_LEFT, 0, 0, {LEFT}},
        {SDL_HAT_RIGHTUP, 0, 0, {UP, RIGHT}},
        {SDL_HAT_RIGHTDOWN, 0, 0, {DOWN, RIGHT}},
        {SDL_HAT_LEFTDOWN, 0, 0, {DOWN, LEFT}},
        {SDL_HAT_LEFTUP, 0, 0, {UP, LEFT}},
        {SDL_HAT_CENTERED, 0, 0, {}},
        // The stick: up is negative y, as SDL reports it.
        {0, 0, N, {UP}},
        {0, M, 0, {RIGHT}},
        {0, 0, M, {DOWN}},
        {0, N, 0, {LEFT}},
        {0, M, N, {UP, RIGHT}},
        {0, N, M, {DOWN, LEFT}},
        // The dead zone: leaning up to it is rest, one step beyond is a direction.
        {0, Z, -Z, {}},
        {0, -Z, Z, {}},
        {0, Z + 1, 0, {RIGHT}},
        {0, 0, -Z - 1, {UP}},
        {0, -Z - 1, Z + 1, {DOWN, LEFT}},
        // Hat and stick at once: each adds its own, opposite ones too.
        {SDL_HAT_UP, M, 0, {UP, RIGHT}},
        {SDL_HAT_LEFT, M, 0, {LEFT, RIGHT}},
    };
    for (const auto& row : table) {
        reset();
        hat = row.hat;
        axes[0] = row.x;
        axes[1] = row.y;
        // The right stick and the triggers are not directions.
        axes[2] = axes[3] = axes[4] = axes[5] = M;
        for (const int* buttons : {bind_pad_buttons, bind_pad_linux_buttons, bind_pad_winmm_buttons})
            EXPECT_EQ(keysDown(buttons), row.keys)
                << "hat " << row.hat << " x " << row.x << " y " << row.y;
    }
}

TEST(GamepadBinding, NoPadGivesEveryKeyUp) {
    int raw[CNTRL_KEYS];
    for (int& r : raw)
        r = 1;
    bindKeysFromGamepad(nullptr, raw);
    for (int k = 0; k < CNTRL_KEYS; k++)
        EXPECT_EQ(raw[k], 0) << k;
}
