// The story and information screens at both screen sizes: their texts at their places, which B
// press turns a page, which frame is the last one shown, the click, and the new-game set-up.
#include "campaign/textpages.h"
#include "common/media.h"
#include "common/state.h"
#include "frontend/story.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "tests/fixtures/screens/screentest.h"

#include <gtest/gtest.h>
#include <vector>

using namespace screentest;

namespace {

class StoryTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    FrameKeeper frames;

    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        // A long silent click, so that "was it played" can be asked after the screen returned.
        media.sfx_button = testSilentChunk();
        frames.keepAll();
    }
    // The mixer's thread reads silence for as long as the click plays.
    void TearDown() override { Mix_HaltChannel(-1); }
    bool clicked() { return media.sfx_button && sfxChunkPlaying(media.sfx_button); }
    bool audio() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

    void expectText(long frame, int x, int y, const std::string& text) {
        std::string why;
        EXPECT_TRUE(textAt(frames.at(frame), x, y, text, &why)) << "frame " << frame << ": " << why;
    }
    int centred(const std::string& text) { return W / 2 - 4 * int(text.size()); }
    // The common frame: outline, and the rule under the title when asked for.
    void expectFrame(long frame, bool rule) {
        SDL_Surface* f = frames.at(frame);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(lit(f, 15, H / 2));
        EXPECT_TRUE(lit(f, W - 16, H / 2));
        EXPECT_TRUE(lit(f, W / 2, H - 16));
        EXPECT_EQ(lit(f, W / 2, 43), rule);
    }
    // The line below a paragraph as the word wrap lays it out.
    int paragraphEnd(int y, const std::string& text, int width) {
        SurfacePtr scratch(SDL_ConvertSurface(gfx_screen, gfx_screen->format, SDL_SWSURFACE));
        return gfxPrintStringBox(scratch.get(), 30, y, width, 0, text, 0xFFFFFFFF);
    }
};

INSTANTIATE_TEST_SUITE_P(BothScreens, StoryTest, ::testing::ValuesIn(SIZES));

TEST_P(StoryTest, CreditsSpreadEightLinesAndEndInThePressFrameWithAClick) {
    idle(2);
    press(KEY_B);
    gameCredits();
    // Two frames drawn; the frame of the press is not.
    EXPECT_EQ(headlessFramesPresented(), 2);
    EXPECT_EQ(headlessQueuedFrames(), 1);
    expectFrame(1, true);
    expectText(1, W / 2 - 28, 25, "Credits");
    const char* lines[8] = {"Programming: Tamberlo",
                            "Graphics: Tamberlo",
                            "",
                            "Platforms:",
                            "GP2X FX00: Oskit (Thanks!)",
                            "Dingoo A320: Pellwyn (Thanks!)",
                            "WiZ: Tamberlo",
                            "Caanoo: Tamberlo"};
    const int ys240[8] = {54, 76, 98, 120, 142, 164, 186, 208};
    const int ys768[8] = {87, 175, 263, 351, 439, 527, 615, 703};
    for (int i = 0; i < 8; i++) {
        const int y = H == 240 ? ys240[i] : ys768[i];
        expectText(2, centred(lines[i]), y, lines[i]);
    }
    // The empty line is empty.
    EXPECT_FALSE(anyLit(frames.at(1), 16, H == 240 ? 98 : 263, W - 32, 8));
    if (audio()) {
        EXPECT_TRUE(clicked());
    }
}

TEST_P(StoryTest, BHeldFromTheScreenBeforeTurnsNoPage) {
    // The screen before ended on a B that is still held.
    headlessQueueKeys(KEY_B, 1);
    cntrlUpdate();
    headlessQueueKeys(KEY_B, 5);
    idle(1);
    press(KEY_B);
    gameNotBuildScreen();
    // Five held frames, the release and the fresh press: all seven are shown.
    EXPECT_EQ(headlessFramesPresented(), 7);
    for (long f : {1L, 7L}) {
        expectFrame(f, true);
        expectText(f, W / 2 - 56, H / 2 - 12, "Not build yet!");
        expectText(f, W / 2 - 96, H / 2 + 4, " Please wait for updates!");
    }
}

TEST_P(StoryTest, NewGamePagesThenTheCampaignOpensOnNodeZero) {
    game_mm_lastmap = 7;
    game_gm_cselection = 1;
    idle(1);
    press(KEY_B);
    press(KEY_B);
    gameNewGameScreen();
    // Page 0, then page 1 from the first press on, then the bare frame of the second press.
    EXPECT_EQ(headlessFramesPresented(), 4);
    EXPECT_EQ(headlessQueuedFrames(), 1);

    expectFrame(1, true);
    expectText(1, W / 2 - 32, 25, "Welcome!");
    expectText(1, 30, 50, "Quorix!");
    const std::string welcome =
        "Quorix! is a racing game: in a giant net of maps you have to make your way to the "
        "champions location, you have to reach highscores, earn yourself medals and train your "
        "reaction, planing and strategic skills. Read the tips in the mainmenu carefully! Quorix! "
        "saves automaticly!!! ";
    const int y = paragraphEnd(50, welcome, W - 45);
    const char* keys[5] = {"Left/Right: Rotate", "B: Accelerate / Accept", "X: Back / Return",
                           "L: SlowMotion", "Menu: Upper Menu / Pause"};
    for (int i = 0; i < 5; i++)
        expectText(1, centred(keys[i]), y + 20 + 10 * i, keys[i]);
    // The last word of the paragraph is drawn (the text ends with a space).
    EXPECT_TRUE(anyLit(frames.at(1), 30, y - 10, W - 60, 8));

    for (long f : {2L, 3L}) {
        expectText(f, W / 2 - 52, 25, "Further Infos");
        expectText(f, 30, 50, "You");
    }
    expectFrame(4, true);
    EXPECT_FALSE(anyLit(frames.at(4), 16, 16, W - 32, 27));
    EXPECT_FALSE(anyLit(frames.at(4), 16, 44, W - 32, H - 60));

    EXPECT_EQ(game_mm_lastmap, 0);
    EXPECT_EQ(game_gm_cselection, 0);
}

TEST_P(StoryTest, MillionStoryFourPagesTitleOnEveryFrame) {
    idle(1);
    for (int i = 0; i < 4; i++)
        press(KEY_B);
    gameMillionScreen();
    // Page 0, then pages 1 to 3 each on their press frame and the release after it, then the
    // frame of the last press.
    ASSERT_EQ(headlessFramesPresented(), 8);
    for (long f = 1; f <= 8; f++) {
        expectFrame(f, true);
        expectText(f, W / 2 - 116, 25, "You reached 1 million points!");
    }
    expectText(1, 30, 50, "Congratulations!");
    expectText(1, 30, 85, "That");
    expectText(3, 30, 50, "So,");
    expectText(3, 30, 95, "You");
    expectText(5, 30, 50, "Shivering");
    expectText(5, 30, 75, "As");
    expectText(7, 30, 50, "But");
    expectText(7, W - 97, H - 30, "Much fun!");
    // The press that ends the story shows the title alone.
    EXPECT_FALSE(anyLit(frames.at(8), 16, 44, W - 32, H - 60));
    // The fixed second paragraphs stand clear of the first ones even on the narrow screen.
    for (long f : {1L, 3L, 5L}) {
        const int second = f == 1 ? 85 : f == 3 ? 95 : 75;
        EXPECT_FALSE(anyLit(frames.at(f), 16, second - 2, W - 32, 2)) << "page " << f / 2;
    }
}

TEST_P(StoryTest, GoodbyeEndsInThePressFrameWithoutClickAndFitsAboveItsLastWord) {
    idle(1);
    press(KEY_B);
    gameGoodbyeScreen();
    EXPECT_EQ(headlessFramesPresented(), 1);
    expectFrame(1, false);
    expectText(1, W / 2 - 76, 25, "Thanks for playing!");
    expectText(1, 30, 50, "The");
    expectText(1, W - 87, H - 35, "Goodbye!");
    // Both paragraphs end above the farewell, which has its line to itself.
    EXPECT_FALSE(anyLit(frames.at(1), 16, H - 45, W - 32, 10));
    EXPECT_FALSE(anyLit(frames.at(1), 16, H - 35, W - 87 - 16, 8));
    if (audio()) {
        EXPECT_FALSE(clicked());
    }
}

} // namespace
