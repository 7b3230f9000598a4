// The main menu at both screen sizes: the choices and their questions, the kept answer and the
// consumed B, the tip ticker, the gliding camera, and the five outcomes with their save files.
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/state.h"
#include "frontend/mainmenu.h"
#include "race/level.h"
#include "tests/fixtures/screens/screentest.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace screentest;
namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/screens/game/";

class MainMenuTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    FrameKeeper frames;
    std::vector<std::pair<double, double>> cameraAt; // camera of each presented frame

    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        testEnterTempDir(true);
        testWriteFile("game/lvl/ex.dat", testReadFile(FIXTURES + "lvl/ex.dat"));
        // Two nodes and one sidequest, so that the save files have something to hold.
        testWriteFile("game/lvl/mm/main.dat", testReadFile(FIXTURES + "lvl/mm/main.dat"));
        testWriteFile("game/lvl/sq/moon.dat", testReadFile(FIXTURES + "lvl/mm/0.dat"));
        gameLoadMainmap();
        gameLoadSidequestList();
        frames.keepAll();
        frames.also = [this](long) { cameraAt.push_back({camera.x, camera.y}); };
        game_mainrunning = 1;
    }

    void expectText(long frame, int x, int y, const std::string& text) {
        std::string why;
        EXPECT_TRUE(textAt(frames.at(frame), x, y, text, &why)) << "frame " << frame << ": " << why;
    }
    // Which of the five choices is underlined in a frame (-1 none, -2 several).
    int underlined(long frame) {
        SDL_Surface* f = frames.at(frame);
        const int xs[5] = {47, W / 3, W / 2, 2 * W / 3, W - 31};
        const int ys[5] = {H - 20, H - 35, H - 20, H - 35, H - 20};
        int found = -1;
        for (int i = 0; i < 5; i++)
            if (lit(f, xs[i], ys[i])) found = found == -1 ? i : -2;
        return found;
    }
    void expectChoices(long frame) {
        expectText(frame, 15, H - 30, "New Game");
        expectText(frame, W / 3 - 32, H - 45, "Continue");
        expectText(frame, W / 2 - 28, H - 30, "Credits");
        expectText(frame, 2 * W / 3 - 48, H - 45, "Map - Editor");
        expectText(frame, W - 47, H - 30, "Exit");
    }
    // The question with the answer underlined (0 Yes, 1 No).
    void expectQuestion(long frame, const std::string& question, int answer) {
        expectText(frame, W / 2 - 4 * int(question.size()), H - 45, question);
        expectText(frame, 15, H - 30, "Yes");
        expectText(frame, W - 36, H - 30, "No");
        SDL_Surface* f = frames.at(frame);
        EXPECT_EQ(lit(f, 10, H - 20) && lit(f, 44, H - 20), answer == 0) << "frame " << frame;
        EXPECT_EQ(lit(f, W - 41, H - 20) && lit(f, W - 15, H - 20), answer == 1)
            << "frame " << frame;
    }
    // Keys with two idle frames before each, so that every key is a fresh press.
    void keys(std::initializer_list<unsigned> list) {
        for (unsigned k : list) {
            idle(2);
            headlessQueueKeys(k, 1);
        }
    }
    std::string resetNode() { return "#0/-1/-1/-1/-1/-1/-1/-1/-1\n"; }
};

INSTANTIATE_TEST_SUITE_P(BothScreens, MainMenuTest, ::testing::ValuesIn(SIZES));

TEST_P(MainMenuTest, OpensOnContinueAsksWithNoAndNoClosesWithoutReopening) {
    keys({KEY_B, KEY_B, KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
          KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    EXPECT_EQ(game_mainrunning, 0);
    expectChoices(1);
    EXPECT_EQ(underlined(1), 1);
    EXPECT_EQ(underlined(2), 1);
    // Frame 3: B asks, with No chosen.
    expectQuestion(3, "Continue the saved game?", 1);
    // Frame 6: B on No closes the question in that frame and does not open it again.
    expectChoices(6);
    EXPECT_EQ(underlined(6), 1);
    EXPECT_EQ(underlined(8), 1);
    // Left, then Right five times: the row ends hold.
    EXPECT_EQ(underlined(9), 0);
    EXPECT_EQ(underlined(12), 1);
    EXPECT_EQ(underlined(21), 4);
    EXPECT_EQ(underlined(27), 4);
    expectQuestion(30, "Exit this game?", 1);
    expectQuestion(33, "Exit this game?", 0);
    // Yes leaves before the frame is drawn; the demonstration map is gone.
    EXPECT_EQ(headlessFramesPresented(), 35);
    EXPECT_EQ(gameLevelHasGrid(), 0);
}

TEST_P(MainMenuTest, YesIsKeptForTheNextQuestionAndXCloses) {
    keys({KEY_B, KEY_LEFT, KEY_X, KEY_RIGHT, KEY_B, KEY_RIGHT, KEY_X, KEY_LEFT, KEY_LEFT, KEY_B});
    keys({KEY_X, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    expectQuestion(3, "Continue the saved game?", 1);
    expectQuestion(6, "Continue the saved game?", 0);
    expectChoices(9);
    expectQuestion(15, "View the credits?", 0);
    expectQuestion(18, "View the credits?", 1);
    EXPECT_EQ(underlined(21), 2);
    expectQuestion(30, "Start a new game - delete old one?", 1);
    expectQuestion(48, "Exit this game?", 1);
    EXPECT_EQ(headlessFramesPresented(), 53);
}

TEST_P(MainMenuTest, TickerRunsLeftAndHandsOverOnceTheTipHasGone) {
    testWriteFile("game/etc/tips.dat", "\n[tips]\ntip0=Go#\ntip1=Brake%early#\n");
    gameLoadTips("game/etc/tips.dat");
    std::srand(7);
    const int first = std::rand() % 2;
    std::srand(7);
    const std::string texts[2] = {"*Tip: Go*", "*Tip: Brake early*"};
    const std::string& now = texts[first];
    const std::string& next = texts[1 - first];
    // The tip has gone in the first frame k with W - 1.5 k + 8 n below 0.
    int k = 1;
    while (W - 1.5 * k + 8.0 * now.size() >= 0)
        k++;
    frames.keep({1, 100, long(k), long(k + 1), long(k + 100)});
    idle(k + 100);
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    gameMainmenu();
    expectText(100, int(W - 150.0), 60, now);
    EXPECT_FALSE(anyLit(frames.at(k), 0, 60, W, 8));
    expectText(k + 1, int(W - 1.5), 60, next);
    expectText(k + 100, int(W - 150.0), 60, next);
    EXPECT_EQ(tips.current, 1 - first);
}

TEST_P(MainMenuTest, CameraGlidesOnePixelAFrameAndStaysOverTheMap) {
    frames.keep({});
    idle(600);
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    gameMainmenu();
    ASSERT_GT(cameraAt.size(), 600u);
    // The start block of the demonstration map is column 2, row 2.
    EXPECT_NEAR(std::hypot(cameraAt[0].first - 60, cameraAt[0].second - 60), 1.0, 1e-9);
    for (size_t i = 1; i < cameraAt.size(); i++) {
        const double d = std::hypot(cameraAt[i].first - cameraAt[i - 1].first,
                                    cameraAt[i].second - cameraAt[i - 1].second);
        ASSERT_NEAR(d, 1.0, 1e-9) << "frame " << i + 1;
        ASSERT_GE(cameraAt[i].first, -5.0);
        ASSERT_LE(cameraAt[i].first, 24 * 24 + 5.0);
        ASSERT_GE(cameraAt[i].second, -5.0);
        ASSERT_LE(cameraAt[i].second, 24 * 12 + 5.0);
    }
}

TEST_P(MainMenuTest, NewGameWritesFreshSavesAndShowsTheStory) {
    testWriteFile("game/.sav", "#1\n#1/5/5/5/5/1/1/1/1\n");
    game_mm_lastmap = 1;
    game_gm_cselection = 1;
    keys({KEY_LEFT, KEY_B, KEY_LEFT, KEY_B});
    keys({KEY_B, KEY_B}); // the two story pages
    EXPECT_EQ(gameMainmenu(), 1);
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n" + resetNode() + resetNode());
    EXPECT_EQ(testReadFile("game/.sav2"), "#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n");
    EXPECT_EQ(sav.millionShown, 0);
    EXPECT_EQ(game_mm_lastmap, 0);
    EXPECT_EQ(game_gm_cselection, 0);
    EXPECT_EQ(gameLevelHasGrid(), 0);
}

TEST_P(MainMenuTest, ANewGameThatCannotBeSavedSaysSoBeforeTheStory) {
    // A folder in the save file's place: no write can succeed, not even as root.
    fs::create_directory("game/.sav");
    keys({KEY_LEFT, KEY_B, KEY_LEFT, KEY_B});
    const long yes = nextFrame() + 11; // the first frame after the Yes
    idle(NOTICE_READ_FRAMES);
    keys({KEY_B});        // the notice goes
    keys({KEY_B, KEY_B}); // the two story pages
    testing::internal::CaptureStderr();
    EXPECT_EQ(gameMainmenu(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_NE(err.find("'game/.sav' couldn't be written"), std::string::npos) << err;
    const std::string title = "Not saved!";
    auto noticeIn = [&](long n) {
        for (int y = 0; y + 8 <= H; y++)
            if (textAt(frames.at(n), W / 2 - 4 * int(title.size()), y, title)) return true;
        return false;
    };
    EXPECT_FALSE(noticeIn(yes - 1));
    EXPECT_TRUE(noticeIn(yes));
    EXPECT_TRUE(noticeIn(yes + NOTICE_READ_FRAMES + 1));
    EXPECT_FALSE(noticeIn(yes + NOTICE_READ_FRAMES + 2));
    expectText(yes + NOTICE_READ_FRAMES + 2, W / 2 - 32, 25, "Welcome!");
    // The game goes on from its fresh records, and the sidequest file was written.
    EXPECT_EQ(game_mainrunning, 1);
    EXPECT_EQ(sav.results[0].bestTime, -1);
    EXPECT_EQ(testReadFile("game/.sav2").rfind("#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\n", 0), 0u);
}

TEST_P(MainMenuTest, ContinueLoadsTheSaveOrStartsANewGameWithoutOne) {
    testWriteFile("game/.sav", "#1\n#1/9000/4000/2/3/1/2/3/4\n");
    keys({KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 1);
    const long menuFrames = headlessFramesPresented();
    EXPECT_EQ(menuFrames, 8); // no story screen
    EXPECT_EQ(game_mainrunning, 1);
    ASSERT_EQ(sav.results.size(), 2u);
    EXPECT_EQ(sav.results[0].completed, 1);
    EXPECT_EQ(sav.results[0].bestPoints, 4000);
    EXPECT_EQ(sav.millionShown, 1);
    EXPECT_EQ(testReadFile("game/.sav"), "#1\n#1/9000/4000/2/3/1/2/3/4\n"); // not rewritten

    std::remove("game/.sav");
    keys({KEY_B, KEY_LEFT, KEY_B});
    keys({KEY_B, KEY_B});
    EXPECT_EQ(gameMainmenu(), 1);
    EXPECT_EQ(headlessQueuedFrames(), 0); // the story took its two presses
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n" + resetNode() + resetNode());
    EXPECT_EQ(sav.results[0].completed, 0);
}

TEST_P(MainMenuTest, CreditsAndEditorComeBackToAFreshMenuVisit) {
    keys({KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    keys({KEY_B}); // leaves the credits
    EXPECT_EQ(gameMainmenu(), 1);
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(testReadFile("game/.sav"), "");

    game_mainrunning = 1;
    const long base = headlessFramesPresented();
    keys({KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    // The editor opens on its own menu: Start asks to quit there, B confirms.
    keys({KEY_START, KEY_B});
    EXPECT_EQ(gameMainmenu(), 1);
    EXPECT_EQ(game_mainrunning, 0);
    EXPECT_EQ(underlined(base + 1), 1);
    EXPECT_EQ(testReadFile("game/.sav"), "");

    const long again = headlessFramesPresented();
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    EXPECT_EQ(underlined(again + 1), 1);
    EXPECT_EQ(headlessQueuedFrames(), 0);
}

TEST_P(MainMenuTest, BlackFrameLeavesAWindowOnTheMapAndTheTitleSitsOnTop) {
    for (SDL_Surface*& wall : media.block_colours)
        wall = solidPicture(24, 48, 255, 255, 0);
    media.title = solidPicture(100, 50, 0, 255, 255);
    const TestRGB wall = testPixel(0, 0, media.block_colours[0]);
    const TestRGB title = testPixel(0, 0, media.title);
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    SDL_Surface* f = frames.at(1);
    // The camera starts on the start block's centre (60, 60): the map's top row of walls lies
    // across the top band's lower edge on the small screen, its right column across the right
    // band on the large one.
    if (H == 240) {
        EXPECT_EQ(testPixel(W / 2, 80, f), wall);
        EXPECT_FALSE(lit(f, W / 2, 72));
    } else {
        EXPECT_EQ(testPixel(W - 18, H / 2, f), wall);
        EXPECT_FALSE(lit(f, W - 9, H / 2));
    }
    EXPECT_EQ(testPixel(W / 2 - 50, 10, f), title);
    EXPECT_EQ(testPixel(W / 2 + 49, 59, f), title);
    EXPECT_FALSE(lit(f, W / 2 - 51, 30));
}

TEST_P(MainMenuTest, WithoutDemonstrationMapTitleOrTipsTheMenuStillWorks) {
    std::remove("game/lvl/ex.dat");
    media.title = nullptr;
    tips.count = 0;
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    expectChoices(1);
    EXPECT_FALSE(anyLit(frames.at(1), 0, 0, W, 75));
}

} // namespace

TEST_P(MainMenuTest, TheCallersClipRectangleIsGivenBackAfterTheMapWindow) {
    SDL_Rect clip{8, 8, Uint16(W / 2), Uint16(H / 2)};
    SDL_SetClipRect(gfx_screen, &clip);
    std::vector<SDL_Rect> seen;
    frames.also = [&seen](long) { seen.push_back(gfx_screen->clip_rect); };
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
    EXPECT_EQ(gameMainmenu(), 0);
    SDL_SetClipRect(gfx_screen, nullptr);
    ASSERT_FALSE(seen.empty());
    for (const SDL_Rect& r : seen) {
        EXPECT_EQ(r.x, clip.x);
        EXPECT_EQ(r.y, clip.y);
        EXPECT_EQ(r.w, clip.w);
        EXPECT_EQ(r.h, clip.h);
    }
}
