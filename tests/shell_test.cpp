// Start-up state: star field, media set, rotation strip, tips, and the program's way in and out.
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "base/geometry.h"
#include "shell/game.h"
#include "shell/setup.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(StarsTest, CountFollowsTheScreenSize) {
    for (auto size : {std::make_pair(320, 240), std::make_pair(1024, 768)}) {
        gameMakeStars(size.first, size.second);
        EXPECT_EQ(background.count, size.first * size.second / 1500);
        for (int i = 0; i < background.count; i++) {
            EXPECT_GE(background.depth[size_t(i)], 2);
            EXPECT_LE(background.depth[size_t(i)], 14);
            EXPECT_LT(background.xpos[size_t(i)], size.first);
        }
    }
    gameMakeStars(320, 240);
    EXPECT_EQ(background.count, 51);
    gameMakeStars(1024, 768);
    EXPECT_EQ(background.count, 524);
}

class StarScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        background.count = 1;
        background.xpos = {0.2};
        background.ypos = {100};
        background.depth = {2};
    }
};

TEST_F(StarScrollTest, StarsMoveAgainstTheViewByDepthAndWrap) {
    gameScrollStars(1.0, 0);
    EXPECT_NEAR(background.xpos[0], 320 - 0.3, 1e-9);
    gameScrollStars(-1.0, -800);
    EXPECT_NEAR(background.xpos[0], 0.2, 1e-9);       // 319.7 + 0.5 = 320.2 wraps
    EXPECT_NEAR(background.ypos[0], 500 - 240, 1e-9); // one wrap per edge and call
}

TEST_F(StarScrollTest, DisplacementIsCutToThreeDecimalsFirst) {
    gameScrollStars(0.0004, 0.0019);
    EXPECT_DOUBLE_EQ(background.xpos[0], 0.2);
    EXPECT_DOUBLE_EQ(background.ypos[0], 100 - 0.001 / 2);
}

TEST_F(StarScrollTest, BrightnessByDepth) {
    background.count = 2;
    background.xpos = {10, 20};
    background.ypos = {10, 10};
    background.depth = {9, 10};
    gameDrawStars();
    EXPECT_EQ(testPixel(10, 10), (TestRGB{255, 255, 255}));
    TestRGB grey = testPixel(20, 10);
    EXPECT_NEAR(grey.r, 127, 4); // 16-bit screen rounds to its 5/6-bit steps
    EXPECT_NEAR(grey.g, 127, 4);
}

TEST(SetupTest, RunFlagsAndAnEmptySidequestList) {
    testOpenScreen(320, 240);
    game_mainrunning = 0;
    game_gm_cselection = 1;
    game_mm_lastmap = game_sq_lastmap = 4;
    sqlist.count = 1;
    sqlist.items.push_back({"x"});
    gameMainSetup();
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(game_mm_lastmap, 0);
    EXPECT_EQ(game_sq_lastmap, 0);
    EXPECT_EQ(sqlist.count, 0);
    EXPECT_TRUE(sqlist.items.empty());
    EXPECT_EQ(background.count, 51);
}

TEST(TipsTest, CountStopsAtTheFirstGapAndSpacesAreRestored) {
    testOpenScreen(320, 240);
    testEnterTempDir();
    testWriteFile("tips.dat", "\n[tips]\ntip0=Use%the%fuel#\ntip1=Brake#\ntip3=Never%read#\n");
    gameLoadTips("tips.dat");
    ASSERT_EQ(tips.count, 2);
    EXPECT_EQ(tips.text[0], "Use the fuel");
    EXPECT_EQ(tips.text[1], "Brake");
    gameLoadTips("missing.dat");
    EXPECT_EQ(tips.count, 0);
}

class RotationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        // A 16 x 16 ship: a white bar from the centre to the right edge, on black.
        SurfacePtr ship(SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0, 0, 0, 0));
        SDL_Rect bar{8, 7, 8, 2};
        SDL_FillRect(ship.get(), &bar, SDL_MapRGB(ship->format, 255, 255, 255));
        media.player_image = testOwnPicture(SDL_DisplayFormat(ship.get()));
        SDL_SetColorKey(media.player_image, SDL_SRCCOLORKEY, 0);
        gameBuildRotations();
        testOwnPicture(media.player_rotations);
    }
    // Brightest column/row of frame n of the strip.
    bool lit(int n, int x, int y) {
        return testPixel(n * 16 + x, y, media.player_rotations).r > 128;
    }
};

TEST_F(RotationTest, StripHoldsNinetyHeadingsCounterClockwise) {
    ASSERT_NE(media.player_rotations, nullptr);
    EXPECT_EQ(media.player_rotations->w, 90 * 16);
    EXPECT_EQ(media.player_rotations->h, 16);
    EXPECT_TRUE(media.player_rotations->flags & SDL_SRCCOLORKEY);
    // Converted for plain blits onto the screen, with black as its transparent colour.
    EXPECT_EQ(media.player_rotations->format->BitsPerPixel, gfx_screen->format->BitsPerPixel);
    EXPECT_EQ(media.player_rotations->format->colorkey,
              SDL_MapRGB(media.player_rotations->format, 0, 0, 0));
    EXPECT_TRUE(lit(0, 14, 7)); // frame 0: pointing right
    EXPECT_FALSE(lit(0, 1, 7));
    EXPECT_TRUE(lit(45, 4, 8) || lit(45, 4, 9)); // frame 45, turned by 180 degrees: left
    EXPECT_FALSE(lit(45, 13, 8) || lit(45, 13, 9));
    EXPECT_TRUE(lit(22, 7, 3) || lit(22, 8, 3)); // frame 22, 88 degrees: up
    EXPECT_FALSE(lit(22, 7, 13) || lit(22, 8, 13));
}

TEST(MediaTest, MissingPicturesLeaveNullMembersAndNoShipStrip) {
    testOpenScreen(320, 240);
    testEnterTempDir();
    testing::internal::CaptureStderr();
    gameLoadMedia();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(media.player_image, nullptr);
    EXPECT_EQ(media.player_rotations, nullptr);
    EXPECT_EQ(media.block_colours[3], nullptr);
    EXPECT_EQ(media.sfx_button, nullptr);
    // In the loader's order: title first, ship last, then the tips.
    EXPECT_EQ(err.find("ERROR! 'gLoadBMP()' failed loading 'game/gfx/menu/title.bmp' !\n"), 0u);
    EXPECT_LT(err.find("block/pf.bmp"), err.find("etc/start.bmp"));
    EXPECT_LT(err.find("etc/start.bmp"), err.find("map/map.bmp"));
    EXPECT_LT(err.find("map/marked.bmp"), err.find("player/player.bmp"));
    EXPECT_NE(err.find("'iniLoad()': 'game/etc/tips.dat' couldn't be opened!\n"),
              std::string::npos);
}

static void runProgram() {
    headlessSetScreen(320, 240);
    headlessResetClock();
    // The main menu opens on Continue: three steps right to Exit, confirm Yes, leave the goodbye.
    for (unsigned key : {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B, KEY_B}) {
        headlessQueueKeys(0, 2);
        headlessQueueKeys(key, 1);
    }
    headlessQueueKeys(0, 2);
    // The program's standard output goes to a file the test reads back.
    if (!std::freopen("stdout.txt", "w", stdout)) std::exit(2);
    std::exit(gameProgramMain() + 10);
}

TEST(ProgramTest, SplashThenMenuExitEndsWithStatusZeroThroughTheExitHandler) {
    testEnterTempDir(true);
    int status = testInChild(runProgram);
    // The main menu's Exit returns from main (status 0 + 10); terminate has run by then and
    // closed the streams, which does not change the status.
    EXPECT_EQ(status, 10);
    std::string text = testReadText("stdout.txt");
    EXPECT_NE(text.find("'gfxInit()' done!\n"), std::string::npos);
    EXPECT_NE(text.find("'cntrlInit()' done!\n"), std::string::npos);
}

// The first presented frame is the splash, centred as a 320 x 240 picture; the next frame comes
// three seconds later.
static void splashOnTheLargeScreen() {
    headlessSetScreen(1024, 768);
    headlessResetClock();
    static Uint32 splashShownAt = 0;
    headlessSetFrameHook([](long frame) {
        if (frame == 1) {
            const int x0 = gfx_screen->w / 2 - 160, y0 = gfx_screen->h / 2 - 120;
            const TestRGB red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
            bool placed = testPixel(x0, y0) == red && testPixel(x0 + 319, y0 + 239) == blue &&
                          testPixel(x0 - 1, y0) == black && testPixel(x0 + 320, y0 + 239) == black;
            if (!placed) std::_Exit(2);
            splashShownAt = headlessTicks();
        } else {
            std::_Exit(headlessTicks() - splashShownAt >= 3000 ? 0 : 3);
        }
    });
    std::exit(gameProgramMain() + 10);
}

TEST(ProgramTest, SplashIsCentredAndShownForThreeSeconds) {
    testEnterTempDir();
    SurfacePtr pic(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0));
    SDL_FillRect(pic.get(), nullptr, SDL_MapRGB(pic->format, 0, 128, 0));
    SDL_Rect topLeft{0, 0, 1, 1}, bottomRight{319, 239, 1, 1};
    SDL_FillRect(pic.get(), &topLeft, SDL_MapRGB(pic->format, 255, 0, 0));
    SDL_FillRect(pic.get(), &bottomRight, SDL_MapRGB(pic->format, 0, 0, 255));
    std::filesystem::create_directories("game/gfx/etc");
    ASSERT_EQ(SDL_SaveBMP(pic.get(), "game/gfx/etc/splash.bmp"), 0);
    EXPECT_EQ(testInChild(splashOnTheLargeScreen), 0);
}

static void programWithoutGameFolder() {
    std::exit(gameProgramMain());
}

TEST(ProgramTest, NoGameFolderEndsWithStatusOneBeforeAnyScreenOpens) {
    testEnterTempDir();
    // A file of that name is no folder either.
    for (bool plainFile : {false, true}) {
        if (plainFile) testWriteFile("game", "");
        std::string err;
        EXPECT_EQ(testInChild(programWithoutGameFolder, &err), 1) << plainFile;
        EXPECT_NE(err.find("there is no 'game' folder in the working directory"), std::string::npos)
            << err;
        EXPECT_EQ(err.find("SDL_Video"), std::string::npos) << err;
    }
}
