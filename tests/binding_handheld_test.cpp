// The handheld build's binding: joystick buttons, diagonals, bytes read unchanged.
#include "platform/binding.h"
#include "platform/binding_common.h"
#include "platform/files.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

static std::set<int> down;
static int fakeButton(int n) {
    return down.count(n) ? 1 : 0;
}

TEST(HandheldBinding, ButtonsMapToKeysAndDiagonalsCountTwice) {
    enum { UP, RIGHT, DOWN, LEFT, Y, B, X, A, L, R, START, SELECT, VOLDOWN, VOLUP };
    const struct {
        int button;
        std::set<int> keys;
    } table[] = {{0, {UP}},     {1, {UP, LEFT}},    {2, {LEFT}},  {3, {DOWN, LEFT}},
                 {4, {DOWN}},   {5, {DOWN, RIGHT}}, {6, {RIGHT}}, {7, {UP, RIGHT}},
                 {8, {START}},  {9, {SELECT}},      {10, {L}},    {11, {R}},
                 {12, {A}},     {13, {B}},          {14, {X}},    {15, {Y}},
                 {16, {VOLUP}}, {17, {VOLDOWN}}};
    for (auto& row : table) {
        down = {row.button};
        int raw[CNTRL_KEYS];
        bindKeysFromButtons(fakeButton, raw);
        for (int k = 0; k < CNTRL_KEYS; k++)
            EXPECT_EQ(raw[k], row.keys.count(k) ? 1 : 0) << "button " << row.button << " key " << k;
    }
}

TEST(HandheldBinding, ScreenAndFileRule) {
    EXPECT_EQ(bindScreenWidth(), 320);
    EXPECT_EQ(bindScreenHeight(), 240);
    EXPECT_EQ(bindTextMode(), 0);
    std::string path = testing::TempDir() + "quorix-handheld-bytes.dat";
    {
        std::ofstream out(path, std::ios::binary);
        out << "a\r\nb";
    }
    std::string bytes;
    ASSERT_TRUE(fileRead(path, bytes));
    EXPECT_EQ(bytes, "a\r\nb");
    ASSERT_TRUE(fileWriteAtomic(path, "x\n"));
    ASSERT_TRUE(fileRead(path, bytes));
    EXPECT_EQ(bytes, "x\n");
    unlink(path.c_str());
}
