// The finish screen: sounds, scoring into the level, merging into the record and saving, the keys
// that leave it, and the layouts of finished and failed runs at both screen sizes.
#include "campaign/mainmap.h"
#include "campaign/playedmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "race/finish.h"
#include "race/level.h"
#include "race/scoring.h"
#include "tests/fixtures/screens/screentest.h"
#include "tests/support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const TestRGB BLACK{0, 0, 0};

// A square picture of one colour.
SDL_Surface* square(int side, Uint32 rgba) {
    SDL_Surface* s =
        testOwnPicture(SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 16, 0, 0, 0, 0));
    gfxDrawFilledRectangle(s, 0, 0, side, side, rgba);
    return s;
}

// A 20-second silent sound, so that a click is still playing when the test looks.
Mix_Chunk* silentChunk() {
    return testSilentChunk(20);
}
int playing(Mix_Chunk* chunk) {
    int n = 0;
    for (int c = 0; c < 16; c++)
        n += Mix_Playing(c) && Mix_GetChunk(c) == chunk;
    return n;
}

// The map of the scoring table's "bonus" run: 30 s, every coin of 8, no wall hit.
void setUpLevel() {
    lvl = Level{};
    lvl.w = lvl.h = 3;
    lvl.grid.assign(3, std::vector<char>(3, '/'));
    lvl.coinCount = 8;
    lvl.timeMax = 60000, lvl.timeBronze = 50000, lvl.timeSilver = 40000, lvl.timeGold = 30000;
    lvl.whitsMax = 20, lvl.whitsBronze = 10, lvl.whitsSilver = 5, lvl.whitsGold = 2;
    lvl.coinsBronze = 2, lvl.coinsSilver = 4, lvl.coinsGold = 6;
    lvl.totalBronze = 5000, lvl.totalSilver = 10000, lvl.totalGold = 20000;
    lvl.completeMedal = 2;
    lvl.state = STATE_FINISHED;
    lvl.time = 30000;
    player.coins = 8;
    player.whits = 0;
}

// Two campaign nodes and two sidequests, fresh records, in a scratch game/ folder.
void setUpGame() {
    testEnterTempDir(true);
    mainmap.entries.assign(2, MainMapEntry{});
    mainmap.entries[0].name = "Home";
    mainmap.entries[1].name = "Red Giant";
    mainmap.count = 2;
    gameFreeSidequestList();
    sqlist.items = {{"a"}, {"moon"}};
    sqlist.count = 2;
    gameResetSav();
    game_gm_cselection = 0;
    game_mm_lastmap = 1;
    game_sq_lastmap = 1;
    setUpLevel();
}

class FinishRun : public ::testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        setUpGame();
    }
};

TEST_F(FinishRun, AFinishedCampaignRunIsScoredMergedAndSaved) {
    headlessQueueKeys(0, 4);
    headlessQueueKeys(KEY_B);
    gameMapFinishScreen();
    EXPECT_EQ(headlessFramesPresented(), 4);
    EXPECT_EQ(lvl.timeResult, 30000);
    EXPECT_EQ(lvl.coinsResult, 8);
    EXPECT_EQ(lvl.whitsResult, 0);
    EXPECT_EQ(lvl.totalResult, 81000);
    EXPECT_EQ(lvl.timeMedal, 3);
    EXPECT_EQ(lvl.coinsMedal, 4);
    EXPECT_EQ(lvl.whitsMedal, 4);
    EXPECT_EQ(lvl.totalMedal, 3);
    const MapResult& r = sav.results[1];
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(r.bestTime, 30000);
    EXPECT_EQ(r.coinMedal, 4);
    EXPECT_EQ(sav.results[0].bestTime, -1);
    EXPECT_EQ(testReadFile("game/.sav"),
              "#0\n#0/-1/-1/-1/-1/-1/-1/-1/-1\n#1/30000/81000/0/8/3/3/4/4\n");
    EXPECT_EQ(testReadFile("game/.sav2"),
              "#a/0/-1/-1/-1/-1/-1/-1/-1/-1\n#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n");
}

TEST_F(FinishRun, AFinishedSidequestRunGoesIntoItsOwnRecord) {
    game_gm_cselection = 1;
    lvl.time = 45000;
    player.coins = 3;
    player.whits = 7;
    headlessQueueKeys(KEY_X);
    gameMapFinishScreen();
    EXPECT_EQ(headlessFramesPresented(), 0);
    const MapResult& r = sav2[1];
    EXPECT_EQ(r.completed, 0);
    EXPECT_EQ(r.bestTime, 45000);
    EXPECT_EQ(r.bestCoins, 3);
    EXPECT_EQ(r.bestCrashes, 7);
    EXPECT_EQ(r.bestPoints, lvl.totalResult);
    EXPECT_EQ(sav.results[1].bestTime, -1);
    EXPECT_EQ(testReadFile("game/.sav2"), "#a/0/-1/-1/-1/-1/-1/-1/-1/-1\n#moon/0/45000/" +
                                              std::to_string(lvl.totalResult) + "/7/3/1/3/1/1\n");
}

TEST_F(FinishRun, FailedAndCancelledRunsRecordNothing) {
    const int states[] = {STATE_RUNNING, STATE_CANCELLED, STATE_KILLED, STATE_NOFUEL, 9};
    for (int state : states) {
        SCOPED_TRACE(state);
        headlessResetClock();
        lvl.state = state;
        lvl.timeResult = 123;
        lvl.totalMedal = 2;
        headlessQueueKeys(0, 2);
        headlessQueueKeys(KEY_B);
        gameMapFinishScreen();
        // The cancelled run returns at once and leaves the keys to whoever comes next.
        EXPECT_EQ(headlessFramesPresented(), state == STATE_CANCELLED ? 0 : 2);
        EXPECT_EQ(headlessQueuedFrames(), state == STATE_CANCELLED ? 3 : 0);
        headlessClearKeys();
        EXPECT_EQ(lvl.timeResult, 123);
        EXPECT_EQ(lvl.totalMedal, 2);
        EXPECT_EQ(sav.results[1].bestTime, -1);
        EXPECT_FALSE(fs::exists("game/.sav"));
        EXPECT_FALSE(fs::exists("game/.sav2"));
    }
}

TEST_F(FinishRun, SoundsOnEntryAndAClickForEachOfBAndX) {
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) GTEST_SKIP() << "no audio device";
    media.sfx_success = silentChunk();
    media.sfx_failure = silentChunk();
    media.sfx_button = silentChunk();
    struct Case {
        int state;
        int success, failure;
    };
    for (const Case& c :
         {Case{STATE_FINISHED, 1, 0}, Case{STATE_RUNNING, 0, 1}, Case{STATE_KILLED, 0, 1},
          Case{STATE_NOFUEL, 0, 1}, Case{7, 0, 1}, Case{STATE_CANCELLED, 0, 0}}) {
        SCOPED_TRACE(c.state);
        lvl.state = c.state;
        // B goes up in between, or the next press would be no press.
        headlessQueueKeys(0);
        headlessQueueKeys(KEY_B);
        gameMapFinishScreen();
        headlessClearKeys();
        EXPECT_EQ(playing(media.sfx_success), c.success);
        EXPECT_EQ(playing(media.sfx_failure), c.failure);
        EXPECT_EQ(playing(media.sfx_button), c.state == STATE_CANCELLED ? 0 : 1);
        Mix_HaltChannel(-1);
    }
    // B and X in one frame: two clicks, one way out.
    lvl.state = STATE_KILLED;
    headlessQueueKeys(0);
    headlessQueueKeys(KEY_B | KEY_X);
    headlessQueueKeys(KEY_B);
    gameMapFinishScreen();
    EXPECT_EQ(playing(media.sfx_button), 2);
    EXPECT_EQ(headlessQueuedFrames(), 1);
    Mix_HaltChannel(-1);
}

// Every map a player can reach has a record, also one that the records read with the save do not
// reach yet; only a map in neither list has nowhere to keep its results. Each is judged by the
// rules as a map that was not completed before. The run misses the medal the map asks for.
TEST_F(FinishRun, AMapTheRecordsDoNotReachGetsOneAndAMapOfNoListIsNotSaved) {
    const struct {
        const char* what;
        int selection, node, quest;
        bool graphGrows, listGrows; // a node or sidequest added after the records were made
        const char* sav;            // the files afterwards ("" when not written)
        const char* sav2;
    } cases[] = {
        {"campaign node beyond the records", 0, 2, 1, true, false,
         "#0\n#0/-1/-1/-1/-1/-1/-1/-1/-1\n#0/-1/-1/-1/-1/-1/-1/-1/-1\n"
         "#0/30000/81000/0/8/3/3/4/4\n",
         "#a/0/-1/-1/-1/-1/-1/-1/-1/-1\n#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n"},
        {"sidequest beyond the records", 1, 1, 3, false, true,
         "#0\n#0/-1/-1/-1/-1/-1/-1/-1/-1\n#0/-1/-1/-1/-1/-1/-1/-1/-1\n",
         "#a/0/-1/-1/-1/-1/-1/-1/-1/-1\n#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n"
         "#b/0/-1/-1/-1/-1/-1/-1/-1/-1\n#zed/0/30000/81000/0/8/3/3/4/4\n"},
        {"node of no graph", 0, 5, 1, false, false, "", ""},
        {"sidequest of no list", 1, 1, 7, false, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUpGame();
        lvl.completeMedal = 4;
        if (c.graphGrows) mainmap.entries.emplace_back().name = "Far Away";
        if (c.listGrows) sqlist.items.insert(sqlist.items.end(), {{"b"}, {"zed"}});
        mainmap.count = int(mainmap.entries.size());
        sqlist.count = int(sqlist.items.size());
        game_gm_cselection = c.selection;
        game_mm_lastmap = c.node;
        game_sq_lastmap = c.quest;
        headlessClearKeys();
        headlessQueueKeys(0);
        headlessQueueKeys(KEY_B);
        screentest::FrameKeeper frames;
        frames.keep({screentest::nextFrame()});
        testing::internal::CaptureStderr();
        gameMapFinishScreen();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lvl.totalResult, 81000);
        EXPECT_TRUE(screentest::textAt(frames.at(*frames.wanted.begin()), 320 - 204, 240 - 28,
                                       "...remains uncompleten!"));
        EXPECT_EQ(err.find("not saved") != std::string::npos, *c.sav == '\0') << err;
        EXPECT_EQ(fs::exists("game/.sav") ? testReadFile("game/.sav") : "", c.sav);
        EXPECT_EQ(fs::exists("game/.sav2") ? testReadFile("game/.sav2") : "", c.sav2);
    }
}

TEST_F(FinishRun, ASaveThatFailsIsShownOverTheResultsUntilB) {
    // A folder in the save file's place: no write can succeed, not even as root.
    fs::create_directory("game/.sav");
    screentest::FrameKeeper frames;
    frames.keepAll();
    headlessClearKeys();
    screentest::idle(NOTICE_READ_FRAMES);
    screentest::press(KEY_B);
    screentest::idle(2);
    headlessQueueKeys(KEY_X);
    const long first = screentest::nextFrame();
    testing::internal::CaptureStderr();
    gameMapFinishScreen();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_NE(err.find("'game/.sav' couldn't be written"), std::string::npos) << err;
    // The run stays merged in memory for the next save that works.
    EXPECT_EQ(sav.results[1].bestTime, 30000);
    EXPECT_EQ(testReadFile("game/.sav2"),
              "#a/0/-1/-1/-1/-1/-1/-1/-1/-1\n#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n");

    // The notice is up from the first frame until the B after the reading time.
    const long after = first + NOTICE_READ_FRAMES;
    ASSERT_EQ(frames.last, after + 2);
    for (long n : {first, after - 1}) {
        SDL_Surface* f = frames.at(n);
        EXPECT_TRUE(screentest::textAt(f, 160 - 4 * 24, 25, "You finished 'Red Giant'"));
        EXPECT_GT(screentest::centredRow(f, "Not saved!"), 43) << "frame " << n;
        EXPECT_GT(screentest::centredRow(f, "Press B to go on."), 43) << "frame " << n;
    }
    SDL_Surface* f = frames.at(after);
    EXPECT_EQ(screentest::centredRow(f, "Not saved!"), -1);
    EXPECT_TRUE(screentest::textAt(f, 160 - 4 * 24, 25, "You finished 'Red Giant'"));
}

// The layout on both screens.
struct Screen {
    int w, h;
    int m[3], r[3];
};
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}
class FinishLayout : public ::testing::TestWithParam<Screen> {
  protected:
    int W = 0, H = 0;
    ScoreResult score{};
    MapResult record{};
    FinishView view{};
    void SetUp() override {
        W = GetParam().w;
        H = GetParam().h;
        testOpenScreen(W, H);
        setUpGame();
        lvl.time = 41234;
        player.coins = 3;
        player.whits = 2;
        score = scoreRun(scoreInputOf(lvl, player));
        record = gameResetResult();
        gameMergeResult(record, score, lvl.completeMedal);
        view.name = "Red Giant";
        view.state = STATE_FINISHED;
        view.score = &score;
        view.coinCount = 8;
        view.completeMedal = 2;
        view.record = &record;
    }
    void draw() {
        SDL_FillRect(gfx_screen, nullptr, 0);
        gameDrawFinishScreen(view);
    }
};

TEST_P(FinishLayout, FrameTextsAndColumnsOfAFinishedRun) {
    const Screen& s = GetParam();
    const TestRGB white = testScreenColour(0xFFFFFFFF);
    // The figures the layout formulas give on this screen.
    EXPECT_EQ((W - 30) / 6 + 15, s.m[0]);
    EXPECT_EQ((3 * W - 90) / 6 + 15, s.m[1]);
    EXPECT_EQ((5 * W - 150) / 6 + 15, s.m[2]);
    draw();
    for (int x : {15, W / 2 + 3, W - 16}) {
        EXPECT_EQ(testPixel(x, 15), white);
        EXPECT_EQ(testPixel(x, 43), white);
        EXPECT_EQ(testPixel(x, H - 69), white);
        EXPECT_EQ(testPixel(x, H - 33), white);
        EXPECT_EQ(testPixel(x, H - 16), white);
    }
    for (int x : {(W - 30) / 3 + 15, (2 * W - 60) / 3 + 15}) {
        EXPECT_EQ(testPixel(x, 44), white);
        EXPECT_EQ(testPixel(x, H - 70), white);
        EXPECT_EQ(testPixel(x, 42), BLACK);
        EXPECT_EQ(testPixel(x, H - 68), BLACK);
    }
    EXPECT_EQ(testPixel(15, H / 2), white);
    EXPECT_EQ(testPixel(W - 16, H / 2), white);
    EXPECT_EQ(testPixel(14, H / 2), BLACK);
    EXPECT_EQ(testPixel(W - 15, H / 2), BLACK);

    testExpectText("You finished 'Red Giant'", W / 2 - 96, 25);
    const char* labels[3] = {"Time", "Coins", "Crashs"};
    const std::string values[3] = {"41.23 sec", "3/8", "2"};
    const int points[3] = {score.timePoints, score.coinPoints, score.crashPoints};
    EXPECT_EQ(points[0], 2 * (60000 - 41234) + 1000);
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(labels[c]);
        const int m = s.m[c];
        const std::string label = labels[c], value = values[c], sum = std::to_string(points[c]);
        testExpectText(label, m - 4 * int(label.size()), 58);
        testExpectText(value, m - 4 * int(value.size()), s.r[0]);
        testExpectText("=", m - 4, s.r[1]);
        testExpectText(sum, m - 4 * int(sum.size()), s.r[2]);
    }
    const std::string total = "Total points: " + std::to_string(score.totalResult);
    testExpectText(total, W / 2 - 4 * int(total.size()), H - 57);
    testExpectText("...remains uncompleten!", W - 204, H - 28);
}

TEST_P(FinishLayout, VerdictsEndAtTheRightEdge) {
    struct Case {
        const char* what;
        int completeMedal;
        int completedBefore;
        bool withRecord;
        const char* verdict;
        int x;
    };
    const Case cases[] = {
        {"completed now", 1, 0, true, "...completed!", W - 124},
        {"required medal 0", 0, 0, true, "...completed!", W - 124},
        {"completed earlier", 2, 1, true, "...Failed! You got worse!", W - 220},
        {"still uncompleted", 2, 0, true, "...remains uncompleten!", W - 204},
        {"no record (test run)", 2, 0, false, "...Failed! You got worse!", W - 220},
        {"no record, completed", 1, 0, false, "...completed!", W - 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.completeMedal = c.completeMedal;
        record.completed = c.completedBefore;
        view.record = c.withRecord ? &record : nullptr;
        draw();
        testExpectText(c.verdict, c.x, H - 28);
        EXPECT_EQ(c.x + 8 * int(std::string(c.verdict).size()), W - 20);
    }
}

TEST_P(FinishLayout, IconsMedalsAndRecordMarkers) {
    const Screen& s = GetParam();
    media.small_clock = square(8, 0x00FF00FF);
    media.small_coin = square(8, 0x0000FFFF);
    media.small_whit = square(8, 0xFFFF00FF);
    media.small_top = square(8, 0x00FFFFFF);
    media.medal_bronze = square(20, 0xFF0000FF);
    media.medal_silver = square(20, 0xFF0000FF);
    media.medal_gold = square(20, 0xFF0000FF);
    media.medal_perfect = square(20, 0xFF0000FF);
    const TestRGB top = testScreenColour(0x00FFFFFF);
    auto isMedal = [](TestRGB p) { return p.r > 175 && p.r < 205 && p.g == 0 && p.b == 0; };

    // This run: time medal 1 (41.2 s), coin medal 1 (3 coins), wall-hit medal 3 (2 hits).
    ASSERT_EQ(score.timeMedal, 1);
    ASSERT_EQ(score.whitsMedal, 3);
    // The coin best is older and higher; the time best is equal, so it still earns the markers.
    record.bestCoins = 5;
    draw();
    const TestRGB icons[3] = {testScreenColour(0x00FF00FF), testScreenColour(0x0000FFFF),
                              testScreenColour(0xFFFF00FF)};
    const int halves[3] = {16, 20, 24};
    const bool marked[3] = {true, false, true};
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        const int m = s.m[c];
        EXPECT_EQ(testPixel(m - halves[c] - 12, 58), icons[c]);
        EXPECT_EQ(testPixel(m - halves[c] - 5, 65), icons[c]);
        EXPECT_EQ(testPixel(m - halves[c] - 13, 58), BLACK);
        EXPECT_EQ(testPixel(m + halves[c] + 4, 58), icons[c]);
        EXPECT_EQ(testPixel(m + halves[c] + 11, 65), icons[c]);
        EXPECT_EQ(testPixel(m + halves[c] + 12, 58), BLACK);
        // The medal, half transparent over black, centred on (m, 62).
        EXPECT_TRUE(isMedal(testPixel(m - 10, 52)));
        EXPECT_TRUE(isMedal(testPixel(m + 9, 71)));
        EXPECT_EQ(testPixel(m - 11, 52), BLACK);
        EXPECT_EQ(testPixel(m + 10, 71), BLACK);
        EXPECT_EQ(testPixel(m - 10, 51), BLACK);
        for (int x : {m - 20, m - 13, m + 12, m + 19})
            EXPECT_EQ(testPixel(x, s.r[1]) == top, marked[c]) << x;
    }
    // The total: a new best, with its markers beside the text and the medal below its centre.
    const std::string total = "Total points: " + std::to_string(score.totalResult);
    const int n = int(total.size());
    EXPECT_EQ(testPixel(W / 2 - 4 * n - 12, H - 57), top);
    EXPECT_EQ(testPixel(W / 2 + 4 * n + 11, H - 50), top);
    EXPECT_TRUE(isMedal(testPixel(W / 2 - 10, H - 61)));
    EXPECT_TRUE(isMedal(testPixel(W / 2 + 9, H - 42)));
    EXPECT_EQ(testPixel(W / 2 - 10, H - 62), BLACK);
    EXPECT_EQ(testPixel(W / 2 + 10, H - 42), BLACK);

    // Medal 0 draws no picture; the editor's screen (no record) draws no markers.
    score.timeMedal = 0;
    score.totalMedal = 0;
    view.record = nullptr;
    draw();
    EXPECT_EQ(testPixel(s.m[0] - 10, 52), BLACK);
    EXPECT_EQ(testPixel(W / 2 - 10, H - 61), BLACK);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(testPixel(s.m[c] - 20, s.r[1]), BLACK);
    EXPECT_EQ(testPixel(W / 2 - 4 * n - 12, H - 57), BLACK);
}

TEST_P(FinishLayout, FailedRunsShowTheirCause) {
    const TestRGB white = testScreenColour(0xFFFFFFFF);
    struct Case {
        int state;
        const char* cause;
    };
    for (const Case& c :
         {Case{STATE_RUNNING, "You left the map!"}, Case{STATE_KILLED, "You hitted the death!"},
          Case{STATE_NOFUEL, "You ran out of fuel!"}, Case{9, "Unknown failure!"}}) {
        SCOPED_TRACE(c.cause);
        view.state = c.state;
        draw();
        EXPECT_EQ(testPixel(15, 15), white);
        EXPECT_EQ(testPixel(W - 16, H - 16), white);
        EXPECT_EQ(testPixel(W / 3, 43), white);
        EXPECT_EQ(testPixel((W - 30) / 3 + 15, 44), BLACK);
        EXPECT_EQ(testPixel(W / 3, H - 69), BLACK);
        testExpectText("You failed on Red Giant!", W / 2 - 96, 25);
        const int n = int(std::string(c.cause).size());
        testExpectText(c.cause, W / 2 - 4 * n, H / 2 + 10);
    }
}

// The shipped medal pictures at their fixed places: whichever medal a category earns, the rows
// of its label (with the icons beside it) and of "Total points" read as they do with no medal at
// all, and every figure and the verdict still read.
TEST_P(FinishLayout, ShippedMedalsLeaveTheLabelRowsAndFiguresUncovered) {
    const Screen& s = GetParam();
    auto shipped = [](const char* rel) {
        SDL_Surface* p = gfxLoadBMP(std::string(QUORIX_RUN_DIR) + "/game/gfx/" + rel);
        EXPECT_NE(p, nullptr) << rel;
        return testOwnPicture(p);
    };
    media.small_clock = shipped("small/clock.bmp");
    media.small_coin = shipped("small/coin.bmp");
    media.small_whit = shipped("small/whit.bmp");
    media.small_top = shipped("small/top.bmp");
    SDL_Surface* medals[4] = {shipped("medal/bronze.bmp"), shipped("medal/silver.bmp"),
                              shipped("medal/gold.bmp"), shipped("medal/perfect.bmp")};
    const std::string total = "Total points: " + std::to_string(score.totalResult);
    const int labelRows[2] = {58, H - 57}; // the three column labels, the total's line
    auto rowsOf = [&]() {
        std::vector<TestRGB> px;
        for (int top : labelRows)
            for (int y = top; y < top + 8; y++)
                for (int x = 0; x < W; x++)
                    px.push_back(testPixel(x, y));
        return px;
    };
    ASSERT_TRUE(score.timeMedal && score.coinsMedal && score.whitsMedal && score.totalMedal);
    media.medal_bronze = media.medal_silver = media.medal_gold = media.medal_perfect = nullptr;
    draw();
    const std::vector<TestRGB> bare = rowsOf();
    for (int m = 0; m < 4; m++) {
        SCOPED_TRACE("medal " + std::to_string(m + 1));
        // Every category draws this picture, whichever medal it earned.
        media.medal_bronze = media.medal_silver = media.medal_gold = media.medal_perfect =
            medals[m];
        draw();
        EXPECT_TRUE(rowsOf() == bare);
        const char* labels[3] = {"Time", "Coins", "Crashs"};
        const std::string values[3] = {"41.23 sec", "3/8", "2"};
        const int points[3] = {score.timePoints, score.coinPoints, score.crashPoints};
        for (int c = 0; c < 3; c++) {
            const std::string label = labels[c], sum = std::to_string(points[c]);
            testExpectText(label, s.m[c] - 4 * int(label.size()), 58);
            testExpectText(values[c], s.m[c] - 4 * int(values[c].size()), s.r[0]);
            testExpectText(sum, s.m[c] - 4 * int(sum.size()), s.r[2]);
        }
        testExpectText(total, W / 2 - 4 * int(total.size()), H - 57);
        testExpectText("...remains uncompleten!", W - 204, H - 28);
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, FinishLayout,
                         ::testing::Values(Screen{320, 240, {63, 160, 256}, {93, 119, 144}},
                                           Screen{1024, 768, {180, 512, 843}, {225, 383, 540}}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

} // namespace
