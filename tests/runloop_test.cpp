// The run loop played through its screens on the small screen: every presented frame is told apart
// by what it shows, and the order of screens, the re-entry fly-ins, the frame counter and the save
// files are checked as a player's key presses lead from the menu into the campaign and back.
#include "campaign/savefile.h"
#include "common/notice.h"
#include "common/state.h"
#include "race/level.h"
#include "shell/game.h"
#include "tests/fixtures/screens/screentest.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

using namespace screentest;

namespace {

const std::string FIXTURES = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/screens/game/";
const int W = 320, H = 240;

bool shows(int x, int y, const std::string& text) {
    return textAt(gfx_screen, x, y, text);
}
bool showsCentred(int y, const std::string& text) {
    return shows(W / 2 - 4 * int(text.size()), y, text);
}

// One letter per presented frame: M main menu, S new-game story, C credits, E editor, G/g the
// galactic map with/without its texts (g while the display slides in), Q/q the same for the
// sidequest map, N the notice of a missing campaign, K that of a map that can't be played, F fuel
// menu, L level, P pause, X failure screen, B goodbye, ? anything else.
char screenOf() {
    if (shows(W / 2 - 76, 25, "Thanks for playing!")) return 'B';
    if (shows(15, H - 30, "New Game") || shows(15, H - 30, "Yes")) return 'M';
    if (shows(W / 2 - 32, 25, "Welcome!") || shows(W / 2 - 52, 25, "Further Infos")) return 'S';
    if (shows(W / 2 - 28, 25, "Credits")) return 'C';
    if (shows(W / 2 - 80, 25, "MapEditor - Mainmenu")) return 'E';
    if (shows(W / 2 - 32, H - 28, "Fuel: 50")) return 'F';
    if (shows(W / 2 - 44, H / 2 - 15, "GAME PAUSED")) return 'P';
    if (showsCentred(25, "You failed on First Light!")) return 'X';
    if (showsCentred(H / 2 - 20, "No campaign is installed!")) return 'N';
    for (int y = 44; y < H - 30; y++)
        if (showsCentred(y, "Can't play this map!")) return 'K';
    // The story's last frame: its frame alone.
    if (lit(gfx_screen, 15, H / 2) && lit(gfx_screen, W / 2, 43) &&
        !anyLit(gfx_screen, 16, 16, W - 32, 27) && !anyLit(gfx_screen, 16, 44, W - 32, H - 60))
        return 'S';
    if (gameLevelHasGrid()) return 'L';
    // While the display slides, its texts stand a pixel or two away from their place.
    bool texts = false;
    for (int d = -2; d <= 2; d++)
        texts = texts || shows(W / 2 - 48 + d, H - 12, "Uncompleted!") ||
                shows(W / 2 - 40 + d, H - 12, "Completed!");
    if (game_gm_cselection == 0) return texts ? 'G' : 'g';
    if (game_gm_cselection == 1) return texts ? 'Q' : 'q';
    return '?';
}

class RunLoopTest : public ::testing::Test {
  protected:
    FrameKeeper frames;
    std::string trace;
    std::vector<double> levelframe; // game_levelframe as each frame was shown

    void SetUp() override {
        testOpenScreen(W, H);
        // Stars from the time of day could now and then stand among a text's dark pixels.
        headlessSetRandomSeed(true, 1);
        testEnterTempDir(true);
        // The same stars on every run: seeded by the time of day, now and then three of them fell
        // among a text's dark pixels and the frame was taken for another screen.
        headlessSetRandomSeed(true, 1);
        for (const char* f : {"lvl/ex.dat", "lvl/mm/main.dat", "lvl/mm/0.dat", "etc/tips.dat"})
            testWriteFile(std::string("game/") + f, testReadFile(FIXTURES + f));
        testWriteFile("game/lvl/sq/moon.dat", testReadFile(FIXTURES + "lvl/mm/0.dat"));
        frames.keep({});
        frames.also = [this](long) {
            trace += screenOf();
            levelframe.push_back(game_levelframe);
        };
    }
    void keys(std::initializer_list<unsigned> list) {
        for (unsigned k : list) {
            idle(2);
            headlessQueueKeys(k, 1);
        }
    }
    void exitFromMenu() {
        keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}); // Exit, Yes
        keys({KEY_B});                                                   // leave the goodbye screen
    }
    void newGame() { keys({KEY_LEFT, KEY_B, KEY_LEFT, KEY_B, KEY_B, KEY_B}); }
    // The trace with every run of one letter folded into that letter and its length.
    std::string runs() const {
        std::string out;
        for (size_t i = 0; i < trace.size();) {
            size_t j = i;
            while (j < trace.size() && trace[j] == trace[i])
                j++;
            out += trace[i] + std::to_string(j - i) + " ";
            i = j;
        }
        return out;
    }
    void expectScreens(const std::string& pattern) {
        EXPECT_TRUE(std::regex_match(trace, std::regex(pattern))) << runs();
    }
    // Index of the first frame of the n-th run of letter c (0-based), or -1.
    long runStart(char c, int n) const {
        int seen = 0;
        for (size_t i = 0; i < trace.size(); i++)
            if (trace[i] == c && (i == 0 || trace[i - 1] != c) && seen++ == n) return long(i);
        return -1;
    }
};

TEST_F(RunLoopTest, CreditsAndEditorLeadBackToTheMenuWithoutAMapScreen) {
    keys({KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});            // Credits, Yes
    keys({KEY_B});                                        // leave them
    keys({KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}); // Map - Editor, Yes
    keys({KEY_START, KEY_B});                             // the editor's own way out
    exitFromMenu();
    game();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    expectScreens("M+C+M+E+M+B+");
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(testReadFile("game/.sav"), "");
}

TEST_F(RunLoopTest, BackingOutOfTheFuelMenuThenAPausedRunLeftFromThePause) {
    newGame();
    keys({KEY_B}); // the galactic map starts node 0
    keys({KEY_X}); // the fuel menu backs out: no level frame, no failure screen
    keys({KEY_B}); // node 0 again
    keys({KEY_B}); // accept the fuel
    idle(20);
    keys({KEY_START}); // pause
    keys({KEY_X});     // leave the run
    keys({KEY_B});     // past the failure screen
    keys({KEY_START}); // back to the main menu
    exitFromMenu();
    game();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    expectScreens("M+S+G+F+G+F+L+P+LX+G+M+B+");

    // The level counts its own frames from 0; the pause, the failure screen and the map after it
    // leave the count alone.
    const long l = runStart('L', 0), p = runStart('P', 0), x = runStart('X', 0);
    ASSERT_GT(l, 0);
    ASSERT_GT(p, l);
    for (long i = l; i < p; i++)
        EXPECT_DOUBLE_EQ(levelframe[size_t(i)], double(i - l)) << i;
    const double n = double(p - l);
    for (long i = p; i < x - 1; i++)
        EXPECT_DOUBLE_EQ(levelframe[size_t(i)], n);
    EXPECT_DOUBLE_EQ(levelframe[size_t(x - 1)], n); // the level frame that ends the run
    for (long i = x; trace[size_t(i)] == 'X' || trace[size_t(i)] == 'G'; i++)
        EXPECT_DOUBLE_EQ(levelframe[size_t(i)], n + 1) << i;
    // The fuel menu runs on a set-up level whose count stays 0.
    EXPECT_DOUBLE_EQ(levelframe[size_t(runStart('F', 1))], 0.0);

    // A quit run records nothing: the save files are those New Game wrote.
    const std::string reset = "#0/-1/-1/-1/-1/-1/-1/-1/-1\n";
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n" + reset + reset);
    EXPECT_EQ(testReadFile("game/.sav2"), "#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n");
}

TEST_F(RunLoopTest, SwitchingMapScreensFliesInWithReentryAndAfterARunWithout) {
    newGame();
    keys({KEY_R}); // to the sidequests
    idle(130);
    keys({KEY_L}); // back to the galactic map
    idle(130);
    keys({KEY_R});
    idle(10);
    keys({KEY_B}); // start the sidequest at once
    keys({KEY_X}); // and back out of its fuel menu
    keys({KEY_START});
    exitFromMenu();
    game();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    expectScreens("M+S+G+q{113}Q+g{113}G+q+F+Q+M+B+");
    EXPECT_EQ(game_sq_lastmap, 0);
}

TEST_F(RunLoopTest, ASidequestThatCannotBePlayedIsToldOnScreenAnEmptyOneIsPlayed) {
    const struct {
        std::string bytes;
        bool refused;
        std::string screens;
    } cases[] = {
        {std::string("R\0R\r\n[size]\r\nw=2\r\nh=1\r\n", 19), true, "M+S+G+q+Q+K{60}Q+M+B+"},
        // The empty file the editor's New Map leaves is a 1 x 1 map of the defaults.
        {"", false, "M+S+G+q+Q+F+Q+M+B+"},
    };
    for (const auto& c : cases) {
        trace.clear();
        testWriteFile("game/lvl/sq/moon.dat", c.bytes);
        newGame();
        keys({KEY_R}); // to the sidequests
        idle(130);
        keys({KEY_B}); // start moon
        if (c.refused) {
            idle(NOTICE_READ_FRAMES - 2);
            keys({KEY_B}); // the notice goes once it has been read
        } else {
            keys({KEY_X}); // the fuel menu backs out
        }
        keys({KEY_START});
        exitFromMenu();
        testing::internal::CaptureStderr();
        game();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(headlessQueuedFrames(), 0);
        expectScreens(c.screens);
        EXPECT_EQ(err.find("can't be played") != std::string::npos, c.refused) << err;
    }
}

TEST_F(RunLoopTest, WithoutACampaignTheMapScreensWaitForThePlayerInsteadOfSpinning) {
    std::remove("game/lvl/mm/main.dat");
    std::remove("game/lvl/sq/moon.dat");
    newGame();
    idle(30);
    keys({KEY_R}); // no sidequests either: nothing to switch to
    idle(30);
    keys({KEY_B}); // back to the main menu
    exitFromMenu();
    game();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    expectScreens("M+S+N+M+B+");
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n");
}

} // namespace
