// The standard game controller's table: every button, hat direction and stick direction to the
// logical keys, the stick's dead zone, and no pad at all.
#include "platform/binding_common.h"

#include <gtest/gtest.h>
#include <set>

namespace {
enum { UP, RIGHT, DOWN, LEFT, Y, B, X, A, L, R, START, SELECT, VOLDOWN, VOLUP };

std::set<int> down;
int hat = 0;
int axes[6] = {};
int fakeButton(int n) {
    return down.count(n) ? 1 : 0;
}
int fakeHat() {
    return hat;
}
int fakeAxis(int n) {
    return n >= 0 && n < 6 ? axes[n] : 0;
}

std::set<int> keysDown() {
    int raw[CNTRL_KEYS];
    bindKeysFromPad({fakeButton, fakeHat, fakeAxis}, raw);
    std::set<int> keys;
    for (int k = 0; k < CNTRL_KEYS; k++) {
        EXPECT_TRUE(raw[k] == 0 || raw[k] == 1) << k;
        if (raw[k]) keys.insert(k);
    }
    return keys;
}

void reset() {
    down.clear();
    hat = 0;
    for (int& a : axes)
        a = 0;
}
} // namespace

TEST(GamepadBinding, EveryButtonGivesItsKey) {
    // SDL 2's game-controller order; guide (5) and the buttons of newer pads (15 on) give nothing.
    const struct {
        int button;
        std::set<int> keys;
        const char* name;
    } table[] = {
        {0, {B}, "A (south)"},
        {1, {X}, "B (east)"},
        {2, {A}, "X (west)"},
        {3, {Y}, "Y (north)"},
        {4, {SELECT}, "back"},
        {5, {}, "guide"},
        {6, {START}, "start"},
        {7, {VOLDOWN}, "left stick"},
        {8, {VOLUP}, "right stick"},
        {9, {L}, "left shoulder"},
        {10, {R}, "right shoulder"},
        {11, {UP}, "d-pad up"},
        {12, {DOWN}, "d-pad down"},
        {13, {LEFT}, "d-pad left"},
        {14, {RIGHT}, "d-pad right"},
        {15, {}, "misc"},
        {16, {}, "paddle 1"},
        {20, {}, "touchpad"},
    };
    for (const auto& row : table) {
        reset();
        down = {row.button};
        EXPECT_EQ(keysDown(), row.keys) << row.name;
    }
    reset();
    EXPECT_EQ(keysDown(), std::set<int>{});
    // Every logical key has a button, and no button two keys.
    std::set<int> buttons(std::begin(bind_pad_buttons), std::end(bind_pad_buttons));
    EXPECT_EQ(buttons.size(), size_t(CNTRL_KEYS));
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
        EXPECT_EQ(keysDown(), row.keys) << "hat " << row.hat << " x " << row.x << " y " << row.y;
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
