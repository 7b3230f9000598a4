// The notice box: over the screen behind it, centred, wrapped, up for long enough to be read, and
// gone with the B that takes it away.
#include "common/media.h"
#include "common/notice.h"
#include "platform/input.h"
#include "tests/fixtures/screens/screentest.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

class NoticeTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    FrameKeeper frames;
    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        headlessClearKeys();
        frames.keepAll();
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        media.sfx_button = nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(BothScreens, NoticeTest, ::testing::ValuesIn(SIZES));

TEST_P(NoticeTest, StandsOverTheScreenBehindUntilBAfterTheReadingTime) {
    SoundLog sounds;
    sounds.install(frames, &media.sfx_button, nullptr);
    // An early B does nothing: the notice has not been up long enough.
    idle(5);
    press(KEY_B);
    idle(NOTICE_READ_FRAMES);
    press(KEY_B);
    const long first = nextFrame();
    int behindDrawn = 0;
    gameShowNotice("Not saved!", "Permission denied.", [&] {
        behindDrawn++;
        gfxDrawFilledRectangle(gfx_screen, 0, 0, W, H, 0x0000FFFF);
    });
    EXPECT_EQ(headlessQueuedFrames(), 1) << "the B after the reading time ends the notice";
    const long last = frames.last;
    EXPECT_EQ(last - first + 1, 5 + 2 + NOTICE_READ_FRAMES);
    EXPECT_EQ(behindDrawn, last - first + 1);
    if (SoundLog::audio()) {
        for (long n = first; n <= last; n++)
            EXPECT_FALSE(sounds.click(n)) << "frame " << n;
    }

    SDL_Surface* f = frames.at(last);
    const int title = centredRow(f, "Not saved!");
    const int line = centredRow(f, "Permission denied.");
    const int hint = centredRow(f, "Press B to go on.");
    ASSERT_GT(title, 0);
    EXPECT_GT(line, title);
    EXPECT_GT(hint, line);
    // A box in the middle: black inside its white outline, the screen behind all around it.
    const TestRGB blue = testScreenColour(0x0000FFFF), white = testScreenColour(0xFFFFFFFF);
    EXPECT_EQ(testPixel(W / 2, title - 10, f), white);
    EXPECT_EQ(testPixel(W / 2, title - 11, f), blue);
    EXPECT_EQ(testPixel(W / 2, title + 13, f), white) << "the rule under the title";
    EXPECT_EQ(testPixel(W / 2 + 4 * 19, hint + 3, f), TestRGB({0, 0, 0}));
    EXPECT_EQ(testPixel(3, H / 2, f), blue);
    EXPECT_EQ(testPixel(W - 4, H / 2, f), blue);
    EXPECT_LT((title - 10) + (hint + 18), H + 2);
    EXPECT_GT((title - 10) + (hint + 18), H - 2) << "centred from top to bottom";
}

TEST_P(NoticeTest, TheClickComesWithTheBThatEndsIt) {
    if (!SoundLog::audio()) GTEST_SKIP() << "no audio device";
    SoundLog sounds;
    sounds.install(frames, &media.sfx_button, nullptr);
    idle(NOTICE_READ_FRAMES);
    headlessQueueKeys(KEY_B, 1);
    gameShowNotice("Title", "Text");
    Mix_Chunk* click = media.sfx_button;
    EXPECT_EQ(sfxChunkPlaying(click), 1);
    EXPECT_EQ(cntrl_key.b.pressed, 0) << "the press is used up";
}

TEST_P(NoticeTest, LongTextsWrapWithinTheScreenAndLongWordsBreak) {
    const std::string path = "game/lvl/sq/" + std::string(70, 'x') + ".dat";
    const std::vector<std::string> lines =
        gameNoticeLines("The map couldn't be saved. '" + path + "': Permission denied.");
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(8 * int(l.size()), W - 80) << l;
        EXPECT_LE(l.size(), 48u) << l;
        joined += l;
    }
    EXPECT_NE(joined.find(std::string(30, 'x')), std::string::npos) << "no letter of it is lost";
    EXPECT_EQ(lines[0].rfind("The map couldn't be saved.", 0), 0u);

    // More text than the screen holds ends in dots inside the screen.
    std::string flood;
    for (int i = 0; i < 2000; i++)
        flood += "word ";
    const std::vector<std::string> cut = gameNoticeLines(flood);
    EXPECT_LE(10 * int(cut.size()) + 46, H);
    EXPECT_EQ(cut.back().substr(cut.back().size() - 3), "...");
}

} // namespace
