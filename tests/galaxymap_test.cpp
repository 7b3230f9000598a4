// The galactic map screen at both screen sizes: open nodes, path groups and choices, travel,
// starting a level or the not-built notice, totals, the million-points story, the fly-in and the
// heads-up display; and a campaign without nodes.
#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/state.h"
#include "base/geometry.h"
#include "race/level.h"
#include "tests/fixtures/screens/screentest.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace screentest;
namespace fs = std::filesystem;

namespace {

// Five nodes: 0 leads to 1 and 2, 1 to 3, 3 back to 1, and 4 to 0. Node 2 has only an incoming
// path, node 4 only an outgoing one.
// All of them lie within sight of node 0 on the small screen.
const char* const GRAPH = "\n[map0]\nname=Alpha#\nx=0\ny=0\npath0=1\npath1=2\n"
                          "[map1]\nname=Beta#\nx=100\ny=0\npath0=3\n"
                          "[map2]\nname=Gamma%Ray#\nx=0\ny=80\n"
                          "[map3]\nname=Delta#\nx=140\ny=-80\npath0=1\n"
                          "[map4]\nname=Eps#\nx=-100\ny=60\npath0=0\n";

struct Picture {
    SDL_Surface* surface;
    TestRGB colour;
};

class GalaxyMapTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    FrameKeeper frames;
    SoundLog sounds;
    Picture node, uncompleted, marked, open, closed;
    Picture clock, coin, whit, top, bronze, silver, gold, perfect, sum;

    Picture make(SDL_Surface** member, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        *member = solidPicture(w, h, r, g, b);
        return Picture{*member, testPixel(0, 0, *member)};
    }

    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        testEnterTempDir(true);
        // Plain pictures of distinct colours in place of the generated ones; no stars.
        node = make(&media.map_node, 16, 16, 0, 0, 255);
        uncompleted = make(&media.map_uncompleted, 8, 8, 255, 0, 0);
        marked = make(&media.map_marked, 4, 4, 0, 255, 0);
        open = make(&media.map_pathopen, 6, 6, 0, 255, 255);
        closed = make(&media.map_pathclosed, 6, 6, 255, 0, 255);
        clock = make(&media.small_clock, 10, 10, 255, 255, 0);
        coin = make(&media.small_coin, 10, 10, 128, 128, 0);
        whit = make(&media.small_whit, 10, 10, 0, 128, 128);
        top = make(&media.small_top, 10, 10, 128, 0, 128);
        bronze = make(&media.small_bronze, 10, 10, 160, 80, 0);
        silver = make(&media.small_silver, 10, 10, 120, 120, 120);
        gold = make(&media.small_gold, 10, 10, 255, 200, 0);
        perfect = make(&media.small_perfect, 10, 10, 0, 80, 160);
        sum = make(&media.small_sum, 10, 10, 80, 160, 0);
        frames.keepAll();
        sounds.install(frames, &media.sfx_button, &media.sfx_fly);
        game_mainrunning = game_levelrunning = 1;
        game_mm_lastmap = 0;
        game_gm_cselection = 0;
    }

    void loadGraph(const std::string& graph = GRAPH) {
        testWriteFile("game/lvl/mm/main.dat", graph);
        gameLoadMainmap();
        gameResetSav();
    }
    void levelFile(int i) {
        testWriteFile("game/lvl/mm/" + std::to_string(i) + ".dat",
                      ">/<\r\n\r\n[size]\r\nw=3\r\nh=1\r\n");
    }
    const MainMapEntry& entry(int i) { return mainmap.entries[size_t(i)]; }
    MapResult& result(int i) { return sav.results[size_t(i)]; }

    // Screen place of a plane point while the camera rests on node at.
    int sx(double px, int at) { return int(px - entry(at).x + W / 2); }
    int sy(double py, int at) { return int(py - entry(at).y + H / 2); }

    TestRGB centreOf(long frame, int i, int at) {
        return testPixel(sx(entry(i).x, at), sy(entry(i).y, at), frames.at(frame));
    }
    // The path marker stands 15 pixels beyond the node picture's edge, towards the chosen node.
    bool markerAt(long frame, const Picture& p, int at, int towards) {
        const MainMapEntry &c = entry(at), &t = entry(towards);
        const double a = geoStandartAngle(std::atan2(double(c.y - t.y), double(t.x - c.x)));
        const double px = c.x + std::cos(a) * 23, py = c.y - std::sin(a) * 23;
        return pictureAt(frames.at(frame), int(px - 3 - c.x + W / 2), int(py - 3 - c.y + H / 2), 6,
                         6, p.colour);
    }
    void expectText(long frame, int x, int y, const std::string& text) {
        std::string why;
        EXPECT_TRUE(textAt(frames.at(frame), x, y, text, &why)) << "frame " << frame << ": " << why;
    }
    void expectPicture(long frame, int x, int y, const Picture& p) {
        EXPECT_TRUE(pictureAt(frames.at(frame), x, y, 10, 10, p.colour))
            << "frame " << frame << " at (" << x << ", " << y << ")";
    }
};

INSTANTIATE_TEST_SUITE_P(BothScreens, GalaxyMapTest, ::testing::ValuesIn(SIZES));

TEST_P(GalaxyMapTest, FreshGameNothingOpensPathsStaySilentAndBStartsNodeZero) {
    loadGraph();
    levelFile(0);
    idle(1);
    press(KEY_DOWN); // frame 2: outgoing group, towards node 1
    press(KEY_B);    // frame 4: closed, so no travel and no sound
    press(KEY_UP);   // frame 6: no group
    press(KEY_UP);   // frame 8: incoming group, from node 4
    press(KEY_DOWN); // frame 10: no group
    press(KEY_B);    // frame 12: start node 0, not drawn
    const std::optional<ChosenMap> chosen = gameMainMap(0);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, "game/lvl/mm/0.dat");
    EXPECT_EQ(chosen->name, "Alpha"); // as the fuel menu shows it
    EXPECT_EQ(game_mm_lastmap, 0);
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(headlessFramesPresented(), 11);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(entry(i).open, 0) << "node " << i;

    // Every node uncompleted, the cursor node marked on top, each node picture centred.
    EXPECT_EQ(centreOf(1, 0, 0), marked.colour);
    for (int i = 1; i < 5; i++)
        EXPECT_EQ(centreOf(1, i, 0), uncompleted.colour) << "node " << i;
    EXPECT_EQ(testPixel(W / 2 - 8, H / 2 - 8, frames.at(1)), node.colour);
    EXPECT_FALSE(testPixel(W / 2 - 9, H / 2 - 9, frames.at(1)) == node.colour);
    EXPECT_EQ(centreOf(1, 2, 0), uncompleted.colour);

    EXPECT_TRUE(markerAt(2, closed, 0, 1));
    EXPECT_EQ(centreOf(2, 0, 0), uncompleted.colour); // no mark while a group is chosen
    EXPECT_TRUE(markerAt(4, closed, 0, 1));
    EXPECT_EQ(centreOf(6, 0, 0), marked.colour);
    EXPECT_TRUE(markerAt(8, closed, 0, 4));
    if (SoundLog::audio()) {
        for (long f = 1; f <= 11; f++)
            EXPECT_FALSE(sounds.click(f) || sounds.fly(f)) << f;
        EXPECT_TRUE(sfxChunkPlaying(media.sfx_button)); // the start
    }

    // The display of a node without results.
    expectText(1, W / 2 - 48, H - 12, "Uncompleted!");
    expectText(1, W / 2 - 20, 25, "Alpha");
    const Picture* icons[4] = {&clock, &coin, &whit, &top};
    for (int k = 0; k < 4; k++) {
        const int left = k * W / 4;
        expectText(1, left + 15, 5, "/");
        expectPicture(1, left + 5, 5, *icons[k]);
        EXPECT_FALSE(anyLit(frames.at(1), left + 10, 15, 20, 10)) << "a medal under " << k;
    }
    expectText(1, 20, H - 16, "0");
    expectPicture(1, 8, H - 16, sum);
    for (int inset : {16, 48, 80})
        expectText(1, W - inset - 4 - 5, H - 10, "0");
    expectPicture(1, W - 25, H - 22, gold);
    expectPicture(1, W - 57, H - 22, silver);
    expectPicture(1, W - 89, H - 22, bronze);
}

TEST_P(GalaxyMapTest, CompletedNodeOpensItsNeighboursInBothDirectionsOnly) {
    loadGraph();
    MapResult& r = result(0);
    r.completed = 1;
    r.bestTime = 12340, r.bestCoins = 3, r.bestCrashes = 2, r.bestPoints = 5000;
    r.timeMedal = 3, r.coinMedal = 4, r.crashMedal = 1, r.pointsMedal = 2;
    frames.keep({1, 2, 105, 106, 109, 112, 115});
    idle(1);
    press(KEY_DOWN); // frame 2: towards node 1, open
    press(KEY_B);    // frame 4: fly to node 1
    idle(100);       // frames 6-105: the camera glides over
    press(KEY_DOWN); // frame 106: towards node 3, closed
    press(KEY_B);    // frame 108: stays
    press(KEY_UP);
    press(KEY_UP); // frame 112: incoming group of node 1, node 0 first
    press(KEY_B);  // frame 114: back to node 0
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(headlessFramesPresented(), 115);
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(game_levelrunning, 0);
    EXPECT_EQ(game_mm_lastmap, 0); // travelling starts nothing
    const int want[5] = {1, 1, 1, 0, 1};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(entry(i).open, want[i]) << "node " << i;

    EXPECT_TRUE(markerAt(2, open, 0, 1));
    EXPECT_EQ(centreOf(1, 0, 0), marked.colour);
    EXPECT_EQ(testPixel(W / 2 + 3, H / 2 + 3, frames.at(1)), node.colour); // no uncompleted mark
    expectText(105, W / 2 - 16, 25, "Beta");
    expectText(105, W / 2 - 48, H - 12, "Uncompleted!");
    EXPECT_EQ(centreOf(105, 1, 1), marked.colour);
    EXPECT_TRUE(markerAt(106, closed, 1, 3));
    expectText(109, W / 2 - 16, 25, "Beta");
    EXPECT_TRUE(markerAt(112, open, 1, 0));
    expectText(115, W / 2 - 20, 25, "Alpha");
    if (SoundLog::audio()) {
        EXPECT_TRUE(sounds.fly(4));
        EXPECT_FALSE(sounds.fly(108) || sounds.click(108));
        EXPECT_TRUE(sounds.fly(114));
    }

    // Node 0's results, their medals and the totals.
    expectText(1, W / 2 - 40, H - 12, "Completed!");
    expectText(1, 15, 5, "12.34");
    expectPicture(1, 15 + 20 - 4, 15, gold);
    expectText(1, W / 4 + 15, 5, "3");
    expectPicture(1, W / 4 + 15, 15, perfect);
    expectText(1, W / 2 + 15, 5, "2");
    expectPicture(1, W / 2 + 15, 15, bronze);
    expectText(1, 3 * W / 4 + 15, 5, "5000");
    expectPicture(1, 3 * W / 4 + 27, 15, silver);
    expectText(1, 20, H - 16, "5000");
    expectText(1, W - 25, H - 10, "2"); // gold: time and the perfect coins
    expectText(1, W - 57, H - 10, "1");
    expectText(1, W - 89, H - 10, "1");
}

TEST_P(GalaxyMapTest, GroupsNeedPathsAndChoicesWrapBothWays) {
    loadGraph();
    game_mm_lastmap = 2; // only an incoming path
    idle(1);
    press(KEY_DOWN); // frame 2: stays without a group
    press(KEY_UP);   // frame 4: incoming group
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(centreOf(2, 2, 2), marked.colour);
    EXPECT_TRUE(markerAt(4, closed, 2, 0));
    EXPECT_EQ(game_mm_lastmap, 2);

    headlessClearKeys();
    game_mainrunning = 1;
    game_mm_lastmap = 4; // only an outgoing path
    const long base = headlessFramesPresented();
    idle(1);
    press(KEY_UP);   // stays without a group
    press(KEY_DOWN); // outgoing group
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(centreOf(base + 2, 4, 4), marked.colour);
    EXPECT_TRUE(markerAt(base + 4, closed, 4, 0));

    // Node 0 has two outgoing paths: 1 then 2.
    headlessClearKeys();
    game_mainrunning = 1;
    game_mm_lastmap = 0;
    const long b2 = headlessFramesPresented();
    idle(1);
    press(KEY_DOWN);  // +2: first path (node 1)
    press(KEY_RIGHT); // +4: Right on the first wraps to the last (node 2)
    press(KEY_LEFT);  // +6: Left on the last wraps to the first
    press(KEY_LEFT);  // +8: the next one
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_TRUE(markerAt(b2 + 2, closed, 0, 1));
    EXPECT_TRUE(markerAt(b2 + 4, closed, 0, 2));
    EXPECT_TRUE(markerAt(b2 + 6, closed, 0, 1));
    EXPECT_TRUE(markerAt(b2 + 8, closed, 0, 2));
}

TEST_P(GalaxyMapTest, TotalOfDamagedHugeBestsSaturates) {
    loadGraph();
    result(0).bestPoints = INT_MAX;
    result(1).bestPoints = INT_MAX;
    sav.millionShown = 1;
    sqlist.count = 0;
    idle(1);
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    expectText(1, 20, H - 16, "2147483647");
}

TEST_P(GalaxyMapTest, MillionPointsStoryOnceAndSaved) {
    loadGraph();
    result(0).bestPoints = 600000;
    result(1).bestPoints = 399999;
    result(2).bestPoints = -1;
    sqlist.count = 0;
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(headlessFramesPresented(), 0); // 999999: straight to the map, left at once
    EXPECT_EQ(sav.millionShown, 0);
    EXPECT_EQ(testReadFile("game/.sav"), "");

    result(1).bestPoints = 400000;
    headlessClearKeys();
    game_mainrunning = 1;
    idle(1);
    for (int i = 0; i < 4; i++)
        press(KEY_B);
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(headlessFramesPresented(), 9); // the four pages, then one map frame
    expectText(1, W / 2 - 116, 25, "You reached 1 million points!");
    expectText(9, W / 2 - 20, 25, "Alpha");
    expectText(9, 20, H - 16, "1000000");
    EXPECT_EQ(sav.millionShown, 1);
    EXPECT_EQ(testReadFile("game/.sav").substr(0, 3), "#1\n");

    game_mainrunning = 1;
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(headlessFramesPresented(), 10); // not again: one map frame for the Start release
}

TEST_P(GalaxyMapTest, AMillionFlagThatCannotBeSavedIsToldAfterTheStory) {
    loadGraph();
    result(0).bestPoints = 1000000;
    sqlist.count = 0;
    // A folder in the save file's place: no write can succeed, not even as root.
    fs::create_directory("game/.sav");
    const long first = nextFrame();
    idle(1);
    for (int i = 0; i < 4; i++)
        press(KEY_B);
    idle(NOTICE_READ_FRAMES - 1);
    press(KEY_B);
    headlessQueueKeys(KEY_START, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gameMainMap(0).has_value());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'game/.sav' couldn't be written"), std::string::npos) << err;
    EXPECT_EQ(headlessQueuedFrames(), 0);
    // The four pages, the notice, then the map.
    const long notice = first + 8, map = notice + NOTICE_READ_FRAMES;
    bool seen = false;
    for (int y = 44; y < H - 30 && !seen; y++)
        seen = textAt(frames.at(notice), W / 2 - 40, y, "Not saved!");
    EXPECT_TRUE(seen);
    expectText(map, W / 2 - 20, 25, "Alpha");
    EXPECT_EQ(sav.millionShown, 1);
}

TEST_P(GalaxyMapTest, ReentryFliesInAndShowsTheTextsFromThe114thFrame) {
    loadGraph();
    frames.keep({90, 113, 114, 120});
    idle(120);
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(1).has_value());
    double m = -5000.0, x = 5000.0, m90 = 0;
    for (int f = 1; f <= 120; f++) {
        m -= m / 15;
        if (f == 90) m90 = m;
        x += (0 - x) / 15;
        const bool arrived = int(m) >= -1;
        EXPECT_EQ(arrived, f >= 114) << f;
        if (f == 113) {
            EXPECT_FALSE(anyLit(frames.at(f), W / 2 - 60, 25, 120, 8));
        }
        if (f == 114 || f == 120) {
            expectText(f, int(W / 2 + m - 20), 25, "Alpha");
            expectText(f, int(m + W / 2 - 48), H - 12, "Uncompleted!");
            expectText(f, int(m + 15), 5, "/");
        }
    }
    // The frame slides with the display: the centre box's left edge line.
    EXPECT_TRUE(lit(frames.at(90), int(W / 2 + m90 - 85), 30));
    EXPECT_FALSE(lit(frames.at(90), W / 2 - 85, 30));
    EXPECT_NEAR(camera.x, x, 1e-6);
    EXPECT_NEAR(camera.y, 0.0, 1e-9);
}

TEST_P(GalaxyMapTest, MissingLevelShowsTheNoticeAndStaysOnTheNode) {
    loadGraph();
    idle(1);
    press(KEY_B); // opens the notice, whose first frame is frame 2
    press(KEY_B); // confirms it in frame 3 (still shown); the map's frame goes on as frame 4
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(headlessFramesPresented(), 5);
    expectText(2, W / 2 - 56, H / 2 - 12, "Not build yet!");
    expectText(3, W / 2 - 56, H / 2 - 12, "Not build yet!");
    expectText(4, W / 2 - 20, 25, "Alpha");
    EXPECT_EQ(centreOf(5, 0, 0), marked.colour);
    EXPECT_EQ(game_mm_lastmap, 0);
}

TEST_P(GalaxyMapTest, RSwitchesToTheSidequestsWithoutEndingTheCampaign) {
    loadGraph();
    press(KEY_R);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(game_gm_cselection, 1);
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(game_levelrunning, 1);
}

TEST_P(GalaxyMapTest, PathsToNodesAtTheFarEdgeOfThePlaneRunStraightOffTheScreen) {
    // Positions at the ends of the int range are clamped on load; their paths, far longer than
    // 16-bit screen coordinates, still leave node 0 right and up and nowhere else.
    testing::internal::CaptureStderr();
    loadGraph("[map0]\nname=Home#\nx=0\ny=0\npath0=1\npath1=2\n"
              "[map1]\nname=East#\nx=2147483647\ny=0\npath0=2\n"
              "[map2]\nname=North#\nx=0\ny=-2147483648\n");
    testing::internal::GetCapturedStderr();
    const long first = nextFrame();
    idle(1);
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    SDL_Surface* f = frames.at(first);
    ASSERT_NE(f, nullptr);
    const TestRGB grey = testScreenColour(0xCCCCCCFF), black{0, 0, 0};
    const int cx = W / 2, cy = H / 2;
    for (int x = 0; x < W; x++) {
        if (x >= cx - 8 && x < cx + 8) continue; // node 0
        EXPECT_EQ(testPixel(x, cy, f), x >= cx + 24 ? grey : black) << "x " << x;
    }
    for (int y = 36; y < H - 31; y++) {
        if (y >= cy - 8 && y < cy + 8) continue;
        EXPECT_EQ(testPixel(cx, y, f), y <= cy - 24 ? grey : black) << "y " << y;
    }
}

TEST_P(GalaxyMapTest, WithoutNodesItSaysSoAndGoesBackOnBOrStart) {
    loadGraph("\n[map1]\nname=Orphan#\n");
    ASSERT_EQ(mainmap.count, 0);
    idle(3);
    press(KEY_B);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(game_levelrunning, 0);
    EXPECT_EQ(headlessFramesPresented(), 3);
    const std::string text = "No campaign is installed!";
    expectText(3, W / 2 - 4 * int(text.size()), H / 2 - 20, text);

    game_mainrunning = 1;
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(game_mainrunning, 0);

    // With sidequests R leads there; without, R does nothing.
    game_mainrunning = 1;
    press(KEY_R);
    press(KEY_START);
    EXPECT_FALSE(gameMainMap(1).has_value());
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(game_mainrunning, 0);
    sqlist.items.push_back(SidequestEntry{"moon"});
    sqlist.count = 1;
    game_mainrunning = 1;
    press(KEY_R);
    EXPECT_FALSE(gameMainMap(0).has_value());
    EXPECT_EQ(game_gm_cselection, 1);
    EXPECT_EQ(game_mainrunning, 1);
}

} // namespace
