// The desktop build's binding: keyboard keys, Escape, text-mode data files.
#include "platform/binding.h"
#include "platform/binding_common.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gfxInit(64, 48, 16, 0, 60);
        cntrlInit();
        dir = testing::TempDir() + "quorix-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

TEST_F(DesktopTest, ScreenIsTheDesktopSize) {
    EXPECT_EQ(bindScreenWidth(), 1024);
    EXPECT_EQ(bindScreenHeight(), 768);
}

TEST_F(DesktopTest, KeyboardKeysMapToTheLogicalKeys) {
    // SDL 1.2 hands out its own key state array; setting it stands in for the keyboard.
    Uint8* keys = SDL_GetKeyState(nullptr);
    const struct {
        SDLKey key;
        KeyState* state;
    } table[] = {{SDLK_UP, &cntrl_key.up},
                 {SDLK_RIGHT, &cntrl_key.right},
                 {SDLK_DOWN, &cntrl_key.down},
                 {SDLK_LEFT, &cntrl_key.left},
                 {SDLK_a, &cntrl_key.a},
                 {SDLK_d, &cntrl_key.b},
                 {SDLK_s, &cntrl_key.x},
                 {SDLK_w, &cntrl_key.y},
                 {SDLK_q, &cntrl_key.l},
                 {SDLK_e, &cntrl_key.r},
                 {SDLK_KP_ENTER, &cntrl_key.start},
                 {SDLK_KP_PERIOD, &cntrl_key.select},
                 {SDLK_KP_PLUS, &cntrl_key.volup},
                 {SDLK_KP_MINUS, &cntrl_key.voldown},
                 // The second keys of keyboards without a keypad, and Space.
                 {SDLK_SPACE, &cntrl_key.b},
                 {SDLK_RETURN, &cntrl_key.start},
                 {SDLK_BACKSPACE, &cntrl_key.select},
                 {SDLK_MINUS, &cntrl_key.voldown},
                 {SDLK_EQUALS, &cntrl_key.volup},
                 {SDLK_PLUS, &cntrl_key.volup},
                 // The letters the screens print, which name the handheld's buttons.
                 {SDLK_b, &cntrl_key.b},
                 {SDLK_x, &cntrl_key.x},
                 {SDLK_y, &cntrl_key.y},
                 {SDLK_l, &cntrl_key.l},
                 {SDLK_r, &cntrl_key.r}};
    for (auto& row : table) {
        keys[row.key] = 1;
        cntrlUpdate();
        EXPECT_EQ(row.state->pressed, 1) << row.key;
        keys[row.key] = 0;
        cntrlUpdate();
        EXPECT_EQ(row.state->released, 1) << row.key;
    }
}

TEST_F(DesktopTest, SecondKeysShareOneLogicalKeyAndTakeNoKeyOfTheTable) {
    // Both keys of start down, then one of them let go: one press, still held, no release.
    Uint8* keys = SDL_GetKeyState(nullptr);
    keys[SDLK_KP_ENTER] = 1;
    cntrlUpdate();
    keys[SDLK_RETURN] = 1;
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.start.pressed, 0);
    keys[SDLK_KP_ENTER] = 0;
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.start.held, 1);
    EXPECT_EQ(cntrl_key.start.released, 0);
    EXPECT_EQ(cntrl_key.start.frames, 3);
    keys[SDLK_RETURN] = 0;
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.start.released, 1);

    // A second key that were also in the table (or Escape) would do two things at once.
    for (const BindSecondKey& k : bind_desktop_second_keys) {
        EXPECT_NE(k.key, SDLK_ESCAPE);
        for (SDLKey first : bind_desktop_keys)
            EXPECT_NE(k.key, first) << k.key;
        // Nothing but its own logical key goes down.
        keys[k.key] = 1;
        cntrlUpdate();
        for (int i = 0; i < CNTRL_KEYS; i++)
            EXPECT_EQ(cntrlKeyAt(i)->held, i == k.logical ? 1 : 0) << k.key << " " << i;
        keys[k.key] = 0;
        cntrlUpdate();
    }
}

TEST_F(DesktopTest, AltReturnIsNoStartUntilReturnIsLetGo) {
    // Alt+Return switches full screen and window: it must not pause a race or accept a question
    // as well, whichever Alt, and whichever key the player lets go first. Keypad Enter is the
    // start key all the same, and Return pressed anew is one again.
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (SDLKey alt : {SDLK_LALT, SDLK_RALT})
        for (bool altUpFirst : {true, false}) {
            keys[alt] = 1;
            cntrlUpdate();
            keys[SDLK_RETURN] = 1;
            EXPECT_EQ(bindAltReturn(keys), 1);
            cntrlUpdate();
            EXPECT_EQ(cntrl_key.start.held, 0) << alt;
            keys[SDLK_KP_ENTER] = 1;
            cntrlUpdate();
            EXPECT_EQ(cntrl_key.start.pressed, 1) << alt;
            keys[SDLK_KP_ENTER] = 0;
            keys[altUpFirst ? alt : SDLK_RETURN] = 0;
            cntrlUpdate();
            EXPECT_EQ(cntrl_key.start.held, 0) << alt << altUpFirst;
            keys[altUpFirst ? SDLK_RETURN : alt] = 0;
            cntrlUpdate();
            EXPECT_EQ(cntrl_key.start.held, 0) << alt << altUpFirst;
            keys[SDLK_RETURN] = 1;
            cntrlUpdate();
            EXPECT_EQ(cntrl_key.start.pressed, 1) << alt << altUpFirst;
            keys[SDLK_RETURN] = 0;
            cntrlUpdate();
        }
    // Alt alone and Alt with the table's keys are the table's keys.
    keys[SDLK_LALT] = 1;
    keys[SDLK_d] = 1;
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.b.pressed, 1);
    keys[SDLK_LALT] = keys[SDLK_d] = 0;
    cntrlUpdate();
}

TEST_F(DesktopTest, EscapeEndsTheProgramWithStatusZero) {
    EXPECT_EXIT(
        {
            SDL_GetKeyState(nullptr)[SDLK_ESCAPE] = 1;
            cntrlUpdate();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DesktopTest, DataFilesAreTextStreams) {
    const std::string path = dir + "/f.dat";
    {
        std::ofstream out(path, std::ios::binary);
        out << "a\r\nb\rc\n\r\n";
    }
    std::string text;
    ASSERT_TRUE(fileRead(path, text));
    EXPECT_EQ(text, "a\nb\rc\n\n");

    ASSERT_TRUE(fileWriteAtomic(path, "x\ny\n"));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "x\r\ny\r\n");
}

TEST(DesktopDisplayTest, OnlyARealDisplayUnlessThePlayerNamesTheDriver) {
    const struct {
        const char* named; // SDL_VIDEODRIVER, null when unset
        const char* driver;
        int accepted;
    } cases[] = {
        {nullptr, "x11", 1},   {nullptr, "fbcon", 1}, {nullptr, "windib", 1}, {nullptr, "caca", 0},
        {nullptr, "aalib", 0}, {nullptr, "dummy", 0}, {"", "caca", 0},        {"caca", "caca", 1},
        {"aalib", "aalib", 1}, {"dummy", "dummy", 1},
    };
    for (const auto& c : cases) {
        if (c.named)
            setenv("SDL_VIDEODRIVER", c.named, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(bindAcceptsVideoDriver(c.driver), c.accepted)
            << (c.named ? c.named : "unset") << " " << c.driver;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// SDL chose a driver the player did not name (here its dummy one, standing in for the terminal
// drivers SDL falls back to): no screen, and the reason.
static void startOnAFallbackDriver() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) std::exit(2);
    unsetenv("SDL_VIDEODRIVER");
    gfxInit(64, 48, 16, 0, 60);
    std::exit(gfx_screen ? 3 : 0);
}

TEST(DesktopDisplayTest, AFallbackDriverMeansNoDisplayWasFound) {
    EXPECT_EXIT(startOnAFallbackDriver(), ::testing::ExitedWithCode(0),
                "No display was found \\(SDL offers only its 'dummy' video driver; name a driver "
                "in SDL_VIDEODRIVER to use it anyway\\)");
}
