// The sidequest map screen at both screen sizes: the row and its ends, the difficulty labels and
// when they are read, starting a sidequest, switching and leaving, the fly-in, an empty or
// shortened list.
#include "campaign/savefile.h"
#include "campaign/sidequestmap.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/state.h"
#include "race/level.h"
#include "tests/fixtures/screens/screentest.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

class SidequestMapTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    FrameKeeper frames;
    SoundLog sounds;
    TestRGB nodeColour, uncompletedColour, markedColour;

    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        testEnterTempDir(true);
        media.map_node = solidPicture(16, 16, 0, 0, 255);
        media.map_uncompleted = solidPicture(8, 8, 255, 0, 0);
        media.map_marked = solidPicture(4, 4, 0, 255, 0);
        nodeColour = testPixel(0, 0, media.map_node);
        uncompletedColour = testPixel(0, 0, media.map_uncompleted);
        markedColour = testPixel(0, 0, media.map_marked);
        frames.keepAll();
        sounds.install(frames, &media.sfx_button, &media.sfx_fly);
        game_mainrunning = game_levelrunning = 1;
        game_gm_cselection = 1;
        game_sq_lastmap = 0;
    }

    // Sidequests with their required medals; -1 writes a level without a [complete] section.
    void makeList(const std::vector<std::pair<std::string, int>>& quests) {
        gameFreeSidequestList();
        for (const auto& q : quests) {
            std::string file = ">/<\r\n\r\n[size]\r\nw=3\r\nh=1\r\n";
            if (q.second >= 0) file += "[complete]\r\nmedal=" + std::to_string(q.second) + "\r\n";
            testWriteFile("game/lvl/sq/" + q.first + ".dat", file);
            sqlist.items.push_back(SidequestEntry{q.first});
        }
        sqlist.count = int(sqlist.items.size());
        gameResetSav();
    }
    void expectText(long frame, int x, int y, const std::string& text) {
        std::string why;
        EXPECT_TRUE(textAt(frames.at(frame), x, y, text, &why)) << "frame " << frame << ": " << why;
    }
    void expectLabel(long frame, const std::string& label) { expectText(frame, 15, H - 20, label); }
    void expectName(long frame, const std::string& name) {
        expectText(frame, W / 2 - 4 * int(name.size()), 25, name);
    }
};

INSTANTIATE_TEST_SUITE_P(BothScreens, SidequestMapTest, ::testing::ValuesIn(SIZES));

TEST_P(SidequestMapTest, RowEndsDoNotWrapAndLabelsFollowTheRequiredMedal) {
    makeList({{"moon", 2}, {"mars", -1}, {"venus", 3}, {"pluto", 1}, {"io", 7}});
    frames.keep({1, 2, 4, 106, 208, 310, 412});
    idle(1);
    press(KEY_LEFT); // frame 2: already first, nothing and silent
    const char* labels[5] = {"Medium!", "Too easy!", "Hard!!!", "Easy!", "Too easy!"};
    const char* names[5] = {"moon", "mars", "venus", "pluto", "io"};
    for (int i = 1; i < 5; i++) {
        press(KEY_RIGHT); // frames 4, 6, 8, 10
        idle(100);
    }
    press(KEY_RIGHT); // last: nothing and silent
    press(KEY_B);
    const std::optional<ChosenMap> chosen = gameSidequestMap(0);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, "game/lvl/sq/io.dat");
    EXPECT_EQ(chosen->name, "io");
    EXPECT_EQ(game_sq_lastmap, 4);
    EXPECT_EQ(game_mainrunning, 1);

    expectName(1, "moon");
    expectLabel(1, "Medium!");
    expectName(2, "moon");
    for (int i = 1; i < 5; i++) {
        const long moved = 2 + long(i - 1) * 102 + 2;
        expectName(moved, names[i]);
        expectLabel(moved, labels[i]);
        if (SoundLog::audio()) {
            EXPECT_TRUE(sounds.fly(moved)) << names[i];
        }
    }
    const long lastRight = 2 + 4 * 102 + 2;
    expectName(lastRight, "io");
    if (SoundLog::audio()) {
        EXPECT_FALSE(sounds.fly(2) || sounds.click(2));
        EXPECT_FALSE(sounds.fly(lastRight) || sounds.click(lastRight));
        EXPECT_TRUE(sfxChunkPlaying(media.sfx_button)); // the B that started io
    }

    // The row: nodes 150 pixels apart joined by grey lines, the cursor marked, all uncompleted.
    SDL_Surface* first = frames.at(1);
    EXPECT_EQ(testPixel(W / 2, H / 2, first), markedColour);
    EXPECT_EQ(testPixel(W / 2 + 3, H / 2 + 3, first), uncompletedColour);
    EXPECT_EQ(testPixel(W / 2 + 150 + 3, H / 2 + 3, first), uncompletedColour);
    EXPECT_EQ(testPixel(W / 2 + 150 + 7, H / 2 + 7, first), nodeColour);
    EXPECT_FALSE(testPixel(W / 2 + 150 + 8, H / 2 + 8, first) == nodeColour);
    const TestRGB line = testPixel(W / 2 + 75, H / 2, first);
    EXPECT_NEAR(line.r, 0xCC, 8);
    EXPECT_EQ(line.r, line.b);
    EXPECT_FALSE(lit(first, W / 2 + 75, H / 2 + 1));
    EXPECT_FALSE(lit(first, W / 2 + 23, H / 2)); // 24 pixels clear of the node's centre
    expectText(1, W / 2 - 48, H - 12, "Uncompleted!");
    for (int left : {0, W / 4, W / 2, 3 * W / 4})
        expectText(1, left + 15, 5, "/");
}

TEST_P(SidequestMapTest, LabelIsReadWhenTheCursorMovesNotEveryFrame) {
    makeList({{"moon", 2}, {"mars", 1}});
    // The file changes under the screen after frame 2.
    auto sound = frames.also;
    frames.also = [&](long n) {
        sound(n);
        if (n == 2) testWriteFile("game/lvl/sq/moon.dat", "[complete]\r\nmedal=3\r\n");
    };
    idle(5);
    press(KEY_RIGHT); // frame 6
    press(KEY_LEFT);  // frame 8: read again
    press(KEY_START);
    EXPECT_FALSE(gameSidequestMap(0).has_value());
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(game_levelrunning, 0);
    expectLabel(5, "Medium!");
    expectLabel(6, "Easy!");
    expectLabel(8, "Hard!!!");
}

TEST_P(SidequestMapTest, CompletedQuestsLoseTheirMarkAndShowTheirResults) {
    makeList({{"moon", 0}, {"mars", 0}});
    MapResult& r = sav2[0];
    r.completed = 1;
    r.bestTime = 1500, r.bestCoins = 0, r.bestCrashes = 7, r.bestPoints = 321;
    game_sq_lastmap = 0;
    idle(1);
    press(KEY_L);
    EXPECT_FALSE(gameSidequestMap(0).has_value());
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(testPixel(W / 2 + 3, H / 2 + 3, frames.at(1)), nodeColour);
    EXPECT_EQ(testPixel(W / 2 + 150 + 3, H / 2 + 3, frames.at(1)), uncompletedColour);
    expectText(1, W / 2 - 40, H - 12, "Completed!");
    expectText(1, 15, 5, "1.50");
    expectText(1, W / 4 + 15, 5, "0");
    expectText(1, W / 2 + 15, 5, "7");
    expectText(1, 3 * W / 4 + 15, 5, "321");
    expectLabel(1, "Too easy!");
}

TEST_P(SidequestMapTest, ReentryFliesInFromTheLeftAndShowsTheTextsFromThe114thFrame) {
    makeList({{"moon", 1}, {"mars", 1}});
    game_sq_lastmap = 1;
    frames.keep({113, 114, 120});
    idle(120);
    press(KEY_START);
    EXPECT_FALSE(gameSidequestMap(1).has_value());
    double s = 5000.0, x = -5000.0;
    for (int f = 1; f <= 120; f++) {
        s -= s / 15;
        x += (150 - x) / 15;
        if (f == 113) {
            EXPECT_FALSE(anyLit(frames.at(f), W / 2 - 30, 25, 60, 8));
            EXPECT_FALSE(anyLit(frames.at(f), 15, H - 20, 80, 8));
        }
        if (f == 114 || f == 120) {
            expectText(f, int(W / 2 + s - 16), 25, "mars");
            expectText(f, int(W / 2 + s - 48), H - 12, "Uncompleted!");
            expectLabel(f, "Easy!"); // not shifted
        }
    }
    EXPECT_NEAR(camera.x, x, 1e-6);
}

TEST_P(SidequestMapTest, EmptyListGoesStraightBackToTheGalacticMap) {
    makeList({});
    EXPECT_FALSE(gameSidequestMap(1).has_value());
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(headlessFramesPresented(), 0);
}

TEST_P(SidequestMapTest, ChoiceOfALongerListIsClampedIntoAShorterOne) {
    makeList({{"moon", 0}, {"mars", 0}, {"venus", 0}});
    game_sq_lastmap = 9;
    press(KEY_B);
    const std::optional<ChosenMap> chosen = gameSidequestMap(0);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, "game/lvl/sq/venus.dat");
    EXPECT_EQ(chosen->name, "venus");
    EXPECT_EQ(game_sq_lastmap, 2);
}

TEST_P(SidequestMapTest, ALongRowDrawsOnlyWhatIsOnScreenWithoutLinesWrappingRound) {
    // Beyond about 186 sidequests the row is wider than 16-bit screen coordinates.
    std::vector<std::pair<std::string, int>> quests;
    for (int i = 0; i < 400; i++)
        quests.push_back({"q" + std::to_string(i), 0});
    makeList(quests);
    const TestRGB grey = testScreenColour(0xCCCCCCFF);
    for (int cursor : {0, 217, 399}) {
        SCOPED_TRACE("cursor " + std::to_string(cursor));
        game_sq_lastmap = cursor;
        const long first = nextFrame();
        idle(1);
        press(KEY_START);
        EXPECT_FALSE(gameSidequestMap(0).has_value());
        SDL_Surface* f = frames.at(first);
        ASSERT_NE(f, nullptr);
        const int y = H / 2;
        // Along the row: the nodes every 150 pixels with the grey lines between them, nothing
        // before the first node and after the last, and no line across the screen.
        for (int x = 0; x < W; x++) {
            const int plane = x - W / 2 + 150 * cursor; // the row's plane x under this pixel
            const int i = (plane + 75) / 150 - (plane + 75 < 0 ? 1 : 0);
            const int d = plane - 150 * i;
            TestRGB want{0, 0, 0};
            if (i >= 0 && i < 400 && d >= -8 && d < 8) want = nodeColour;
            if (i >= 0 && i < 399 && d >= 24 && d <= 126 - 150 + 150) want = grey;
            if (i >= 1 && i <= 399 && d >= 24 - 150 && d <= 126 - 150) want = grey;
            if (i == cursor && d >= -2 && d < 2) want = markedColour;
            if (i >= 0 && i < 400 && d >= -4 && d < 4 && !(i == cursor && d >= -2 && d < 2))
                want = uncompletedColour;
            EXPECT_EQ(testPixel(x, y, f), want) << "x " << x;
        }
    }
}

} // namespace
