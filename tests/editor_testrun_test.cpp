// The test run: cancelling in the fuel menu, a finished run whose coins are put back, the
// editor's verdicts, and the save files left alone.
#include "common/state.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "editor/testrun.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/scoring.h"
#include "tests/fixtures/editor/editorsession.h"

#include <filesystem>

using namespace edt;
namespace fs = std::filesystem;

namespace {

class TestRun : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        testWriteFile("game/.sav", "campaign progress");
        testWriteFile("game/.sav2", "sidequest progress");
    }
    // A corridor the ship flies straight through: start, three coins, finish.
    void openCorridor(int completeMedal) {
        setGrid({">$$$<"});
        lvl.name = "corridor";
        lvl.completeMedal = completeMedal;
        editor_maploaded = 1;
        editor_mappath = "game/lvl/sq/corridor.dat";
    }
    // Accept 50 fuel, thrust until long after the finish, then leave the finish screen.
    static void flyThrough() {
        tap(KEY_B);
        hold(KEY_B, 600);
        headlessQueueKeys(KEY_B);
    }
    void expectSaveFilesUntouched() {
        EXPECT_EQ(testReadFile("game/.sav"), "campaign progress");
        EXPECT_EQ(testReadFile("game/.sav2"), "sidequest progress");
    }
};

// White pixels in the box x0 <= x < x1 on the verdict's line.
int verdictPixels(int x0, int x1) {
    const int y = gfx_screen->h - 28;
    int n = 0;
    for (int py = y; py < y + 8; py++)
        for (int px = x0; px < x1; px++)
            n += testPixel(px, py) == TestRGB{255, 255, 255};
    return n;
}

TEST_F(TestRun, CancellingTheFuelMenuShowsAndSavesNothing) {
    openCorridor(0);
    countClicks();
    media.sfx_success = media.sfx_failure = media.sfx_button;
    headlessQueueKeys(KEY_X);
    editorTestrun();
    EXPECT_EQ(headlessQueuedFrames(), 0) << "no finish screen waited for a key";
    EXPECT_EQ(lvl.state, STATE_CANCELLED);
    EXPECT_EQ(game_levelframe, 0.0) << "no level frame ran";
    EXPECT_EQ(clicks(), 1) << "the fuel menu's click, and no end sound";
    EXPECT_EQ(gridRows()[0], ">$$$<");
    expectSaveFilesUntouched();
}

TEST_F(TestRun, CoinsTakenInTheRunArePutBack) {
    openCorridor(0);
    lvl.coinCount = 0; // painting changes the coins; the test run counts them again
    flyThrough();
    editorTestrun();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(lvl.state, STATE_FINISHED);
    EXPECT_EQ(lvl.coinsResult, 3);
    EXPECT_EQ(lvl.coinCount, 3);
    EXPECT_EQ(lvl.coinsMedal, MEDAL_PERFECT) << "all three coins of the recount";
    EXPECT_EQ(gridRows()[0], ">$$$<");
    expectSaveFilesUntouched();
}

TEST_F(TestRun, VerdictIsTheRunsOwnMedalsAgainstTheRequiredOne) {
    // "...completed!" starts at W - 124, "...Failed! You got worse!" at W - 220, even on the
    // first test of a map.
    const int W = 320;
    for (int medal : {0, 3}) {
        SCOPED_TRACE(medal);
        openCorridor(medal);
        flyThrough();
        editorTestrun();
        ASSERT_EQ(lvl.state, STATE_FINISHED);
        const ScoreResult score = scoreRun(scoreInputOf(lvl, player));
        editorDrawMapFinish(&score);
        EXPECT_GT(verdictPixels(W - 124, W - 20), 0);
        if (medal == 0)
            EXPECT_EQ(verdictPixels(W - 220, W - 124), 0) << "completed";
        else
            EXPECT_GT(verdictPixels(W - 220, W - 124), 0) << "failed";
        SDL_FillRect(gfx_screen, nullptr, 0);
    }
    expectSaveFilesUntouched();
}

TEST_F(TestRun, TheShipStartsOnTheLastStartFoundOrWhereItStartedBefore) {
    // Columns are searched one after the other, each from the top.
    const struct {
        std::vector<std::string> rows;
        int column, row;
    } cases[] = {{{"/>/", ">//"}, 1, 0}, {{"//>", ">//"}, 2, 0}, {{"///", "///"}, 2, 0}};
    for (const auto& c : cases) {
        setGrid(c.rows);
        tap(KEY_X);
        editorTestrun();
        EXPECT_EQ(player.startX, c.column);
        EXPECT_EQ(player.startY, c.row);
        EXPECT_EQ(player.x, c.column * 24 + 12);
    }
}

TEST_F(TestRun, TestMapReturnsToTheMenuList) {
    testWriteFile("game/lvl/sq/m.dat", levelFile({">$<"}));
    loadMap("m");
    tap(KEY_START);
    tap(KEY_DOWN, 5);
    tap(KEY_B); // "Test Map" at once
    tap(KEY_X); // cancel in the fuel menu
    tap(KEY_UP, 5);
    tap(KEY_B); // "Return to map": the list was shown again
    quitFromCanvas();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(editor_running, 0);
    expectSaveFilesUntouched();
}

} // namespace
