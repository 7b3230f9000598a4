// Sprite-sheet animations: an INI file's frames over a sheet, advanced by their time and drawn.
#include "common/animation.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {
const TestRGB kRed{255, 0, 0};
} // namespace

TEST(AnimationTest, FramesAdvanceByTheirTimeAndWrap) {
    testOpenScreen(320, 240);
    testEnterTempDir();
    testWriteFile("a.ani", "\n[ani]\npath=sheet.bmp#\n[frame0]\nx=0\nw=4\nh=4\ntime=2\n"
                           "[frame1]\nx=4\nw=4\nh=4\ntime=1\n");
    SurfacePtr sheet(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0));
    SDL_Rect right{4, 0, 4, 4};
    SDL_FillRect(sheet.get(), &right, SDL_MapRGB(sheet->format, 255, 0, 0));
    SDL_SaveBMP(sheet.get(), "sheet.bmp");

    GfxAnimation a = gfxLoadAnimation("a.ani");
    ASSERT_EQ(a.data->count, 2);
    gfxAnimate(&a);
    EXPECT_DOUBLE_EQ(a.position, 0.5);
    gfxAnimate(&a);
    EXPECT_DOUBLE_EQ(a.position, 1.0);
    gfxDrawAnimation(gfx_screen, &a, 0, 0);
    EXPECT_EQ(testPixel(0, 0), kRed);
    gfxAnimate(&a);
    EXPECT_DOUBLE_EQ(a.position, 0.0);
    gfxAnimate(nullptr);
    gfxDrawAnimation(gfx_screen, nullptr, 0, 0);
}
