// The value menu: the 2 x 2 minimum, the threshold ordering passes, limits and steps, the key
// repeats, the name picker, and what leaving does: rename, resize, the cursor pulled inside.
#include "campaign/sidequests.h"
#include "editor/state.h"
#include "editor/valuemenu.h"
#include "race/level.h"
#include "tests/fixtures/editor/editorsession.h"
#include "tests/fixtures/screens/screentest.h"

#include <filesystem>

using namespace edt;
namespace fs = std::filesystem;

namespace {

enum { PAGE_NAME, PAGE_GENERAL, PAGE_TOTAL, PAGE_TIME, PAGE_WHITS, PAGE_COINS };

class ValueMenu : public EditorTest {
  protected:
    // A 3 x 3 map named name, editing its own file.
    void openMap(const std::string& name = "map") {
        setGrid({">RG", "B$+", "-#<"});
        lvl.name = name;
        editor_mappath = "game/lvl/sq/" + name + ".dat";
        editor_ownfile = 1;
        editor_cursor = EditorCursor{};
    }
    static void toPage(int page, int item = 0) {
        tap(KEY_R, page);
        tap(KEY_DOWN, item);
    }
    static void leave() { headlessQueueKeys(KEY_SELECT); }
    static void run() {
        editorValuemenu();
        EXPECT_EQ(headlessQueuedFrames(), 0);
    }
};

TEST_F(ValueMenu, AOneByOneMapIsTwoByTwoWhenLeftInAnyFrame) {
    for (int idleFrames : {0, 1}) {
        SCOPED_TRACE(idleFrames);
        setGrid({"/"});
        headlessQueueKeys(0, idleFrames);
        leave();
        run();
        EXPECT_EQ(lvl.w, 2);
        EXPECT_EQ(lvl.h, 2);
        EXPECT_EQ(gridRows(), (std::vector<std::string>{"//", "//"}));
    }
}

TEST_F(ValueMenu, TimePageRaisesOneThresholdPerFrame) {
    // Gold raised above the other three lifts silver at once, bronze a frame later and the
    // maximal time one frame after that.
    const struct {
        int framesAfter;
        int max, bronze, silver, gold;
    } cases[] = {{0, 500, 500, 600, 600}, {1, 500, 600, 600, 600}, {2, 600, 600, 600, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesAfter);
        openMap();
        lvl.timeMax = lvl.timeBronze = lvl.timeSilver = lvl.timeGold = 500;
        toPage(PAGE_TIME, 3);
        headlessQueueKeys(KEY_RIGHT);
        headlessQueueKeys(0, c.framesAfter);
        leave();
        run();
        EXPECT_EQ(lvl.timeMax, c.max);
        EXPECT_EQ(lvl.timeBronze, c.bronze);
        EXPECT_EQ(lvl.timeSilver, c.silver);
        EXPECT_EQ(lvl.timeGold, c.gold);
    }
}

TEST_F(ValueMenu, TimePageUndoesAMaximalTimeBelowBronze) {
    openMap();
    lvl.timeMax = lvl.timeBronze = 1000;
    toPage(PAGE_TIME);
    tap(KEY_LEFT);
    leave();
    run();
    EXPECT_EQ(lvl.timeMax, 1000);
}

TEST_F(ValueMenu, TimePageShowsTheStoredMillisecondsAsSeconds) {
    openMap();
    lvl.timeMax = 256000;
    lvl.timeBronze = 2000;
    lvl.timeSilver = 1950; // off the step's grid, as a hand-written file may be
    lvl.timeGold = 0;
    tap(KEY_R, PAGE_TIME);
    screentest::FrameKeeper frames;
    frames.keepAll();
    leave();
    run();
    ASSERT_FALSE(frames.kept.empty());
    SDL_Surface* shown = frames.kept.rbegin()->second.get();
    for (const char* text : {"Maximal: 256.0 seconds", "Bronze: 2.0 seconds", "Silver: 2.0 seconds",
                             "Gold: 0.0 seconds"})
        EXPECT_GE(screentest::centredRow(shown, text), 0) << text;
    EXPECT_EQ(lvl.timeBronze, 2000);
    EXPECT_EQ(lvl.timeSilver, 1950);
}

TEST_F(ValueMenu, CoinPageCarriesARaiseThroughInOneFrame) {
    for (unsigned key : {unsigned(KEY_RIGHT), unsigned(KEY_LEFT)}) {
        openMap();
        lvl.coinsBronze = lvl.coinsSilver = lvl.coinsGold = 5;
        toPage(PAGE_COINS);
        headlessQueueKeys(key);
        leave();
        run();
        if (key == KEY_RIGHT) {
            EXPECT_EQ(lvl.coinsBronze, 6);
            EXPECT_EQ(lvl.coinsSilver, 6);
            EXPECT_EQ(lvl.coinsGold, 6);
        } else {
            // Lowering bronze below silver is allowed.
            EXPECT_EQ(lvl.coinsBronze, 4);
            EXPECT_EQ(lvl.coinsSilver, 5);
            EXPECT_EQ(lvl.coinsGold, 5);
        }
    }
}

TEST_F(ValueMenu, OrderIsKeptOnlyOnThePageShown) {
    openMap();
    lvl.coinsBronze = 9;
    lvl.coinsSilver = 1;
    lvl.timeMax = 100;
    lvl.timeGold = 900;
    toPage(PAGE_TOTAL);
    leave();
    run();
    EXPECT_EQ(lvl.coinsSilver, 1);
    EXPECT_EQ(lvl.timeMax, 100);
}

TEST_F(ValueMenu, StepsAreTestedBeforeTheyAreMade) {
    // The limit test comes before the step, so values off the step's grid pass a limit once.
    struct Case {
        int page, item;
        int Level::*field;
        int from;
        unsigned key;
        int taps, to;
    };
    const Case cases[] = {
        {PAGE_TIME, 3, &Level::timeGold, 150, KEY_LEFT, 1, 50},
        {PAGE_TIME, 3, &Level::timeGold, 150, KEY_LEFT, 2, -50},
        {PAGE_TIME, 3, &Level::timeGold, 150, KEY_LEFT, 3, -50},
        {PAGE_TOTAL, 2, &Level::totalGold, 255900, KEY_RIGHT, 2, 256150},
        {PAGE_GENERAL, 2, &Level::direction, 270, KEY_RIGHT, 3, 360},
        {PAGE_GENERAL, 2, &Level::direction, 0, KEY_LEFT, 1, 0},
        {PAGE_GENERAL, 3, &Level::completeMedal, 2, KEY_RIGHT, 2, 3},
        {PAGE_GENERAL, 0, &Level::w, 255, KEY_RIGHT, 3, 256},
        {PAGE_WHITS, 3, &Level::whitsGold, 1, KEY_LEFT, 2, 0},
        {PAGE_COINS, 2, &Level::coinsGold, 510, KEY_RIGHT, 4, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " item " + std::to_string(c.item) +
                     " taps " + std::to_string(c.taps));
        openMap();
        lvl.*c.field = c.from;
        toPage(c.page, c.item);
        tap(c.key, c.taps);
        leave();
        run();
        EXPECT_EQ(lvl.*c.field, c.to);
    }
}

TEST_F(ValueMenu, LeftAndRightRepeatOnOddCountsAfterTen) {
    const struct { int frames, width; } cases[] = {{1, 4}, {10, 4}, {11, 5}, {12, 5}, {15, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        openMap();
        toPage(PAGE_GENERAL);
        hold(KEY_RIGHT, c.frames);
        leave();
        run();
        EXPECT_EQ(lvl.w, c.width);
    }
}

TEST_F(ValueMenu, HoldingXDeletesOnceThenEveryThirdFrameAfterTen) {
    const struct {
        int frames, deleted;
    } cases[] = {{1, 1}, {10, 1}, {11, 2}, {13, 2}, {14, 3}, {20, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        openMap("abcdefghijklmnopqr");
        hold(KEY_X, c.frames);
        leave();
        run();
        EXPECT_EQ(lvl.name.size(), 18u - size_t(c.deleted));
    }
}

TEST_F(ValueMenu, PickerMovesByCharactersAndRowsAndAppendsUpToEighteen) {
    openMap("");
    hold(KEY_RIGHT, 14); // the press and the counts 9 and 14: 'c'
    tap(KEY_B);
    tap(KEY_DOWN); // one row of 20 on: 'w'
    tap(KEY_B);
    tap(KEY_UP, 2); // and back up, stopping at the space
    tap(KEY_B);
    hold(KEY_DOWN, 30); // held: stops at the last character, '0'
    tap(KEY_B, 20);
    leave();
    run();
    EXPECT_EQ(lvl.name, "cw 000000000000000");
}

TEST_F(ValueMenu, LOnTheFirstPageAndROnTheLastDoNothing) {
    countClicks();
    openMap();
    tap(KEY_L);
    tap(KEY_R, 6); // five pages on, the sixth R is past the last
    tap(KEY_RIGHT);
    leave();
    run();
    EXPECT_EQ(lvl.coinsBronze, 1) << "the coin page is shown";
    EXPECT_EQ(clicks(), 5 + 1 + 1);
}

TEST_F(ValueMenu, AnEmptyNameMakesTheFileDotDat) {
    openMap("ab");
    testWriteFile("game/lvl/sq/ab.dat", "the map");
    tap(KEY_X, 3);
    leave();
    testing::internal::CaptureStderr();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
        << "a map without a recording moves alone";
    EXPECT_EQ(lvl.name, "");
    EXPECT_EQ(editor_mappath, "game/lvl/sq/.dat");
    EXPECT_EQ(testReadFile("game/lvl/sq/.dat"), "the map");
    EXPECT_FALSE(fs::exists("game/lvl/sq/ab.dat"));
}

TEST_F(ValueMenu, RenamingOntoAnotherMapReplacesItsFile) {
    openMap("moon");
    testWriteFile("game/lvl/sq/moon.dat", "moon's map");
    testWriteFile("game/lvl/sq/sun.dat", "sun's map");
    testWriteFile("game/rec/sq/moon.rec", "moon's best run");
    testWriteFile("game/rec/sq/sun.rec", "sun's best run");
    gameLoadSidequestList();
    tap(KEY_X, 4);
    // ' ' is 0, 'a' 1: s 19, u 21, n 14.
    tap(KEY_RIGHT, 19);
    tap(KEY_B);
    tap(KEY_RIGHT, 2);
    tap(KEY_B);
    tap(KEY_LEFT, 7);
    tap(KEY_B);
    leave();
    run();
    EXPECT_EQ(lvl.name, "sun");
    EXPECT_EQ(editor_mappath, "game/lvl/sq/sun.dat");
    EXPECT_EQ(testReadFile("game/lvl/sq/sun.dat"), "moon's map");
    EXPECT_FALSE(fs::exists("game/lvl/sq/moon.dat"));
    EXPECT_EQ(testReadFile("game/rec/sq/sun.rec"), "moon's best run") << "the run moves with it";
    EXPECT_FALSE(fs::exists("game/rec/sq/moon.rec"));
    std::vector<std::string> names;
    for (const SidequestEntry& e : sqlist.items)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sun"})) << "the sidequest list was rebuilt";
}

TEST_F(ValueMenu, ResizingKeepsTheBlocksAndPullsTheCursorIn) {
    const struct {
        int dw, dh;
        std::vector<std::string> rows;
    } cases[] = {
        {+2, -1, {">RG//", "B$+//"}},
        {-1, +1, {">R", "B$", "-#", "//"}},
    };
    for (const auto& c : cases) {
        openMap();
        editor_cursor.x = 2;
        editor_cursor.y = 2;
        toPage(PAGE_GENERAL);
        tap(c.dw > 0 ? KEY_RIGHT : KEY_LEFT, std::abs(c.dw));
        tap(KEY_DOWN);
        tap(c.dh > 0 ? KEY_RIGHT : KEY_LEFT, std::abs(c.dh));
        leave();
        run();
        EXPECT_EQ(gridRows(), c.rows);
        ASSERT_EQ(int(lvl.grid.size()), lvl.w);
        for (const std::vector<char>& column : lvl.grid)
            EXPECT_EQ(int(column.size()), lvl.h);
        EXPECT_EQ(editor_cursor.x, std::min(2, lvl.w - 1));
        EXPECT_EQ(editor_cursor.y, std::min(2, lvl.h - 1));
    }
}

} // namespace
