// Start-up on a machine that lacks something: no display, no sound card, a damaged icon or sound.
// Each case runs in a child process of its own, as the program would, and must end in order.
#include "common/media.h"
#include "platform/headless.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "shell/game.h"
#include "tests/support/testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// A mono 16-bit WAV whose header claims the given channels and rate.
std::string wav(int channels, int rate) {
    auto le = [](std::string& s, unsigned v, int bytes) {
        for (int i = 0; i < bytes; i++)
            s += char((v >> (8 * i)) & 0xFF);
    };
    std::string s = "RIFF";
    le(s, 36 + 400, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, unsigned(channels), 2);
    le(s, unsigned(rate), 4);
    le(s, unsigned(rate) * 2, 4);
    le(s, 2, 2);
    le(s, 16, 2);
    s += "data";
    le(s, 400, 4);
    return s + std::string(400, '\x11');
}

void openDummyScreen(const char* audio = "dummy") {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audio, 1);
    headlessSetScreen(320, 240);
    gfxInit(320, 240, 16, 0, 60);
}

} // namespace

// sdl12-compat reads its variables when SDL starts: the program sets them first, and only where the
// player has not.
TEST(StartupTest, SdlStartsWithSharpScalingAndGameControllersUnlessThePlayerChoseOtherwise) {
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    setenv("SDL12COMPAT_SCALE_METHOD", "linear", 1);
    openDummyScreen();
    ASSERT_NE(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), nullptr);
    EXPECT_STREQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "1");
    EXPECT_STREQ(std::getenv("SDL12COMPAT_SCALE_METHOD"), "linear");
    SDL_Quit();

    unsetenv("SDL12COMPAT_SCALE_METHOD");
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    openDummyScreen();
    ASSERT_NE(std::getenv("SDL12COMPAT_SCALE_METHOD"), nullptr);
    EXPECT_STREQ(std::getenv("SDL12COMPAT_SCALE_METHOD"), "nearest");
    EXPECT_STREQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "0");
    SDL_Quit();
}

// No video driver that works: one that does not exist, or X without a display. The window icon is
// set before the mode, so with it present it must be left alone too.
TEST(StartupTest, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne) {
    if (const char* why = testCannotApply(TestNeed::X11Display)) GTEST_SKIP() << why;
    testEnterTempDir(true);
    // A child forked while an earlier test's mixer thread runs would inherit audio without its
    // thread, and qemu-user cannot start threads in such a child: close both here first.
    sfxShutdown();
    SDL_Quit();
    static const struct {
        const char* driver;
        bool icon;
    } cases[] = {{"no-such-driver", false}, {"no-such-driver", true}, {"x11", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.icon ? " with an icon" : ""));
        if (c.icon) {
            SurfacePtr pic(
                SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 24, 0xFF0000, 0xFF00, 0xFF, 0));
            ASSERT_EQ(SDL_SaveBMP(pic.get(), "icon32.bmp"), 0);
        }
        static const char* driver;
        driver = c.driver;
        std::string err;
        const int status = testInChild(
            [] {
                // An earlier test of this process may have opened a screen: the driver is chosen
                // anew.
                SDL_Quit();
                setenv("SDL_VIDEODRIVER", driver, 1);
                setenv("DISPLAY", ":4711", 1);
                std::exit(gameProgramMain());
            },
            &err);
        EXPECT_EQ(status, 1) << err;
        EXPECT_EQ(err.find("Could not initialize SDL: "), 0u) << err;
        EXPECT_NE(err.find("Could not initialize SDL_Video: "), std::string::npos) << err;
        EXPECT_NE(err.find("Quorix!: no screen could be opened, giving up.\n"), std::string::npos)
            << err;
    }
}

TEST(StartupTest, WithoutASoundCardOneMessageAndTheGameRunsSilently) {
    testEnterTempDir();
    testWriteFile("good.wav", wav(1, 22050));
    std::string err;
    const int status = testInChild(
        [] {
            openDummyScreen("nosuchcard");
            sfxInit();
            if (!gfx_screen || Mix_QuerySpec(nullptr, nullptr, nullptr)) std::exit(2);
            // Loading and playing go on without a word.
            Mix_Chunk* c = sfxLoadWAV("good.wav");
            sfxPlaySFX(c);
            sfxControlVolume(false, false);
            std::exit(c ? 3 : 0);
        },
        &err);
    EXPECT_EQ(status, 0) << err;
    const std::string message = "Could not open the audio device: ";
    ASSERT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find(message), err.rfind(message));
    EXPECT_NE(err.find("The game runs without sound.\n"), std::string::npos);
    EXPECT_EQ(err.find("sfxLoadWAV"), std::string::npos) << err;
}

TEST(StartupTest, AnIconThatCannotBeLoadedGetsTheLoadersMessage) {
    const struct {
        const char* what;
        std::string bytes; // empty: no icon file
        std::string message;
    } cases[] = {
        {"missing", "", "ERROR! 'gLoadBMP()' failed loading 'icon32.bmp' !\n"},
        {"damaged", "BM" + std::string(16, '\0'),
         "\t'gfxLoadBMP()': the picture 'icon32.bmp' can't be used: its info header has an "
         "unknown size of 0 bytes!\nERROR! 'gLoadBMP()' failed loading 'icon32.bmp' !\n"},
    };
    for (const auto& c : cases) {
        testEnterTempDir();
        if (!c.bytes.empty()) testWriteFile("icon32.bmp", c.bytes);
        std::string err;
        const int status = testInChild(
            [] {
                openDummyScreen();
                std::exit(gfx_screen ? 0 : 1);
            },
            &err);
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(err, c.message) << c.what;
    }
}

TEST(StartupTest, DamagedSoundsAreMissingSoundsAndTheRestLoads) {
    const struct {
        int channels, rate;
    } damaged[] = {{0, 22050}, {1, 0}, {1, 1}, {1, 11}, {1, 43}, {1, 40000000}};
    for (const auto& d : damaged) {
        testEnterTempDir();
        testWriteFile("game/sfx/button.wav", wav(d.channels, d.rate));
        testWriteFile("game/sfx/coin.wav", wav(1, 22050));
        std::string err;
        const int status = testInChild(
            [] {
                openDummyScreen();
                sfxInit();
                if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) std::exit(0);
                gameLoadMedia();
                std::exit(!media.sfx_button && media.sfx_coin ? 0 : 1);
            },
            &err);
        EXPECT_EQ(status, 0) << d.channels << " channels, " << d.rate << " Hz: " << err;
        EXPECT_NE(err.find("'sfxLoadWAV()': the sound 'game/sfx/button.wav' can't be played: "),
                  std::string::npos)
            << err;
    }
}
