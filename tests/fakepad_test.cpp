// The joystick stand-in that end-to-end tests preload (tests/support/fakepad.cpp), opened here
// as a library: what a script's lines make of the pad, a new script taking over, an unplugged pad,
// lines it cannot read.
#include <SDL.h>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct Pad {
    void* lib = dlopen(QUORIX_FAKEPAD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <typename F>
    F call(const char* name) {
        return reinterpret_cast<F>(dlsym(lib, name));
    }
    ~Pad() {
        if (lib) dlclose(lib);
    }
};

class FakepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(pad.lib, nullptr) << dlerror();
        script = testing::TempDir() + "quorix-fakepad-" + std::to_string(getpid()) + ".txt";
        setenv("QUORIX_FAKEPAD", script.c_str(), 1);
        open = pad.call<SDL_Joystick* (*)(int)>("SDL_JoystickOpen");
        button = pad.call<Uint8 (*)(SDL_Joystick*, int)>("SDL_JoystickGetButton");
        hat = pad.call<Uint8 (*)(SDL_Joystick*, int)>("SDL_JoystickGetHat");
        axis = pad.call<Sint16 (*)(SDL_Joystick*, int)>("SDL_JoystickGetAxis");
        close = pad.call<void (*)(SDL_Joystick*)>("SDL_JoystickClose");
        ASSERT_TRUE(open && button && hat && axis && close);
    }
    void TearDown() override {
        unlink(script.c_str());
        unsetenv("QUORIX_FAKEPAD");
    }
    // A new script, renamed into place as the tests do it.
    void write(const std::string& text) {
        const std::string next = script + ".new";
        FILE* f = std::fopen(next.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
        ASSERT_EQ(std::rename(next.c_str(), script.c_str()), 0);
    }
    // Buttons 0-23 down as a bit set.
    unsigned buttons(SDL_Joystick* j) {
        unsigned bits = 0;
        for (int b = 0; b < 24; b++)
            if (button(j, b)) bits |= 1u << b;
        return bits;
    }

    Pad pad;
    std::string script;
    SDL_Joystick* (*open)(int);
    Uint8 (*button)(SDL_Joystick*, int);
    Uint8 (*hat)(SDL_Joystick*, int);
    Sint16 (*axis)(SDL_Joystick*, int);
    void (*close)(SDL_Joystick*);
};

} // namespace

TEST_F(FakepadTest, TheScriptsLinesAreThePadsStates) {
    // No script yet: a pad at rest. Only joystick 0 exists.
    ASSERT_EQ(open(1), nullptr);
    SDL_Joystick* j = open(0);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(pad.call<int (*)()>("SDL_NumJoysticks")(), 1);
    EXPECT_EQ(buttons(j), 0u);

    // Each line holds from its time on, the last one of a time winning; the line far ahead is
    // never reached. Comments, empty lines and whole lines it cannot read are skipped: any of
    // those, taken even in part, would put button 5 down.
    const struct {
        const char* line;
        unsigned buttons;
        int hat, axis0, axis5;
    } table[] = {
        {"0 b0", 1u << 0, SDL_HAT_CENTERED, 0, 0},
        {"0 b23 b6", 1u << 23 | 1u << 6, SDL_HAT_CENTERED, 0, 0},
        {"0 hat=ul", 0, SDL_HAT_LEFTUP, 0, 0},
        {"0 hat=r a0=-32768 a5=32767", 0, SDL_HAT_RIGHT, -32768, 32767},
        {"0 b1 hat=d a0=5 gone", 0, SDL_HAT_CENTERED, 0, 0},
        {"0", 0, SDL_HAT_CENTERED, 0, 0},
    };
    for (const auto& row : table) {
        write(std::string("# a comment\n0 b5\n\n") + row.line +
              "\n0 b5 b24\n0 b5 hat=ud\n0 b5 hat=x\n0 b5 a6=1\n0 b5 a0=40000\n0 b5 q\n0b5\n" +
              "1000000 b2\n0 b5\n");
        usleep(3000); // the script is looked at once a millisecond at most
        EXPECT_EQ(buttons(j), row.buttons) << row.line;
        EXPECT_EQ(hat(j, 0), row.hat) << row.line;
        EXPECT_EQ(axis(j, 0), row.axis0) << row.line;
        EXPECT_EQ(axis(j, 5), row.axis5) << row.line;
    }

    // A closed pad reads as at rest.
    write("0 b3\n");
    usleep(3000);
    EXPECT_EQ(buttons(j), 1u << 3);
    close(j);
    EXPECT_EQ(buttons(j), 0u);
}

TEST_F(FakepadTest, TimesCountFromTheScriptsArrival) {
    SDL_Joystick* j = open(0);
    // A press of 30 ms: down at once, up after it (seconds apart, however slow the machine).
    write("0 b4\n30\n");
    usleep(3000);
    EXPECT_EQ(buttons(j), 1u << 4);
    usleep(300000);
    EXPECT_EQ(buttons(j), 0u);
    // The same script once more is a new press.
    write("0 b4\n30\n");
    usleep(3000);
    EXPECT_EQ(buttons(j), 1u << 4);
    // Gone: the pad is at rest though the script still holds a button.
    unlink(script.c_str());
    usleep(3000);
    EXPECT_EQ(buttons(j), 0u);
}

TEST_F(FakepadTest, NamedButtonsAreNumberedAsTheRealDriverWould) {
    SDL_Joystick* j = open(0);
    const struct {
        const char* name;
        int controller, driver; // button, or in the driver's order -(hat 0's direction)
    } table[] = {
        {"south", 0, 0},      {"east", 1, 1},          {"west", 2, 2},
        {"north", 3, 3},      {"back", 4, 6},          {"guide", 5, 8},
        {"start", 6, 7},      {"lstick", 7, 9},        {"rstick", 8, 10},
        {"lshoulder", 9, 4},  {"rshoulder", 10, 5},    {"dpad-up", 11, -SDL_HAT_UP},
        {"dpad-down", 12, -SDL_HAT_DOWN}, {"dpad-left", 13, -SDL_HAT_LEFT},
        {"dpad-right", 14, -SDL_HAT_RIGHT},
    };
    for (const char* order : {"controller", "driver"}) {
        setenv("QUORIX_FAKEPAD_ORDER", order, 1);
        for (const auto& row : table) {
            write(std::string("0 ") + row.name + "\n");
            usleep(3000);
            const int want = order[0] == 'c' ? row.controller : row.driver;
            EXPECT_EQ(buttons(j), want >= 0 ? 1u << want : 0u) << order << " " << row.name;
            EXPECT_EQ(hat(j, 0), want >= 0 ? SDL_HAT_CENTERED : -want) << order << " " << row.name;
        }
    }
    // Unnamed, the order is the SDL's that the stand-in is loaded with: sdl12-compat's
    // game-controller layer from 1.2.50 on when asked for, the kernel's otherwise.
    unsetenv("QUORIX_FAKEPAD_ORDER");
    const bool compat = SDL_Linked_Version()->patch >= 50;
    for (const char* use : {"1", "0"}) {
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", use, 1);
        write(std::string("0 start\n# ") + use + "\n");
        usleep(3000);
        EXPECT_EQ(buttons(j), compat && use[0] == '1' ? 1u << 6 : 1u << 7) << use;
    }
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
}
