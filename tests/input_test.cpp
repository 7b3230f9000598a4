// The logical keys through the headless binding: edges, hold counts, the ways out.
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { testOpenScreen(320, 240); }
};

TEST_F(InputTest, HeldKeyCountsFramesAndReportsEdgesOnce) {
    headlessQueueKeys(KEY_B, 3);
    headlessQueueKeys(0, 1);
    const int want[4][4] = {{1, 1, 1, 0}, {1, 2, 0, 0}, {1, 3, 0, 0}, {0, 0, 0, 1}};
    for (auto& w : want) {
        cntrlUpdate();
        EXPECT_EQ(cntrl_key.b.held, w[0]);
        EXPECT_EQ(cntrl_key.b.frames, w[1]);
        EXPECT_EQ(cntrl_key.b.pressed, w[2]);
        EXPECT_EQ(cntrl_key.b.released, w[3]);
    }
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.b.released, 0);
}

TEST_F(InputTest, KeyDownAtStartIsPressedAtFirstUpdate) {
    headlessQueueKeys(KEY_START | KEY_LEFT, 1);
    cntrlUpdate();
    EXPECT_EQ(cntrl_key.start.pressed, 1);
    EXPECT_EQ(cntrl_key.left.pressed, 1);
    EXPECT_EQ(cntrl_key.right.held, 0);
}

TEST_F(InputTest, EveryMaskBitDrivesItsOwnKeyInRecordOrder) {
    for (int i = 0; i < 14; i++) {
        headlessQueueKeys(1u << i, 1);
        cntrlUpdate();
        for (int j = 0; j < 14; j++)
            EXPECT_EQ(cntrlKeyAt(j)->held, i == j ? 1 : 0) << i << " " << j;
    }
    EXPECT_EQ(cntrlKeyAt(13), &cntrl_key.volup);
    EXPECT_EQ(cntrlKeyAt(5), &cntrl_key.b);
}

static void quitEventExits() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    cntrlUpdate();
    std::exit(3); // not reached when the quit request ends the program
}

static void escapeExits() {
    headlessPressEscape();
    cntrlUpdate();
    std::exit(3);
}

TEST_F(InputTest, QuitRequestAndEscapeEndTheProgramWithStatusZero) {
    EXPECT_EQ(testInChild(quitEventExits), 0);
    EXPECT_EQ(testInChild(escapeExits), 0);
}

TEST_F(InputTest, VolumeKeysChangeTheVolumeEveryHeldFrameWithinLimits) {
    headlessQueueKeys(KEY_VOLUP, 3);
    for (int i = 0; i < 3; i++)
        cntrlUpdate();
    EXPECT_DOUBLE_EQ(sfxVolume, 70.0);
    headlessQueueKeys(KEY_VOLUP | KEY_VOLDOWN, 5);
    for (int i = 0; i < 5; i++)
        cntrlUpdate();
    EXPECT_DOUBLE_EQ(sfxVolume, 70.0);
    headlessQueueKeys(KEY_VOLUP, 40);
    for (int i = 0; i < 40; i++)
        cntrlUpdate();
    EXPECT_DOUBLE_EQ(sfxVolume, 128.0);
    headlessQueueKeys(KEY_VOLDOWN, 80);
    for (int i = 0; i < 80; i++)
        cntrlUpdate();
    EXPECT_DOUBLE_EQ(sfxVolume, 0.0);
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
        EXPECT_EQ(Mix_Volume(0, -1), 0);
    }
}
