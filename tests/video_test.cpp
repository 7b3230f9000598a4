// The drawing layer on a real headless screen: sprite clipping, text boxes, presenting, pictures.
#include "platform/headless.h"
#include "platform/video.h"
#include "tests/support/testsupport.h"

#include <SDL_gfxPrimitives.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {
const TestRGB kBlack{0, 0, 0}, kRed{255, 0, 0};

SurfacePtr redSquare(int size) {
    SurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 255, 0, 0));
    return s;
}

int redPixels() {
    int n = 0;
    for (int y = 0; y < gfx_screen->h; y++)
        for (int x = 0; x < gfx_screen->w; x++)
            n += testPixel(x, y) == kRed;
    return n;
}
} // namespace

class VideoTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override { testOpenScreen(GetParam().first, GetParam().second); }
};

TEST_P(VideoTest, SpriteClippingAtAllFourEdges) {
    const int W = gfx_screen->w, H = gfx_screen->h;
    SurfacePtr sq = redSquare(10);
    const struct {
        int x, y, visible;
    } cases[] = {
        {W, 0, 0},      {-10, 0, 0},   {0, H, 0},      {0, -10, 0}, // touching: nothing
        {W - 1, 0, 10}, {-9, 0, 10},   {0, H - 1, 10}, {0, -9, 10}, // one pixel in
        {W - 4, 5, 40}, {-6, 5, 40},   {5, H - 4, 40}, {5, -6, 40}, // partly off
        {-40000, 0, 0}, {40000, 0, 0}, {0, 70000, 0},  {3, 3, 100}, // far off, inside
    };
    for (auto& c : cases) {
        SDL_FillRect(gfx_screen, nullptr, 0);
        gfxDrawSprite(gfx_screen, sq.get(), nullptr, c.x, c.y);
        EXPECT_EQ(redPixels(), c.visible) << c.x << "," << c.y;
    }
}

TEST_P(VideoTest, SpriteUsesTheSourceRectangleAndIgnoresNullSurfaces) {
    SurfacePtr sq = redSquare(10);
    SDL_Rect part{2, 2, 3, 4};
    gfxDrawSprite(gfx_screen, sq.get(), &part, 20, 20);
    EXPECT_EQ(redPixels(), 12);
    EXPECT_EQ(part.w, 3); // the caller's rectangle is left alone
    gfxDrawSprite(gfx_screen, nullptr, nullptr, 0, 0);
    gfxDrawSprite(nullptr, sq.get(), nullptr, 0, 0);
}

TEST_P(VideoTest, ShowScreenPresentsAndClearsAndAdvancesTheVirtualClock) {
    headlessResetClock();
    gfxDrawFilledRectangle(gfx_screen, 0, 0, 10, 10, 0xFF0000FF);
    EXPECT_EQ(testPixel(5, 5), kRed);
    gfxShowScreen();
    EXPECT_EQ(testPixel(5, 5), kBlack);
    for (int i = 1; i < 60; i++)
        gfxShowScreen();
    EXPECT_EQ(headlessTicks(), 1000u); // 16 or 17 ms a frame, no drift
    gfxShowScreen();
    EXPECT_EQ(headlessTicks(), 1016u);
}

TEST_P(VideoTest, RectangleCoversExactlyItsSize) {
    gfxDrawFilledRectangle(gfx_screen, 10, 10, 5, 3, 0xFF0000FF);
    EXPECT_EQ(redPixels(), 15);
    SDL_FillRect(gfx_screen, nullptr, 0);
    gfxDrawRectangle(gfx_screen, 10, 10, 5, 3, 0xFF0000FF);
    EXPECT_EQ(redPixels(), 12);
    EXPECT_EQ(testPixel(14, 12), kRed);
    EXPECT_EQ(testPixel(12, 11), kBlack);
}

// Each faster primitive against the plain one on edge cases no screen of the game reaches: black
// and half-transparent text, text cut by a NUL or by the clip rectangle, boxes of no size, beyond
// the edges or the 16-bit range, sprites far off and half on. Drawn over a patterned background
// and compared pixel for pixel.
TEST_P(VideoTest, FastPrimitivesDrawWhatThePlainOnesDraw) {
    const int W = gfx_screen->w, H = gfx_screen->h;
    SDL_ShowCursor(0); // SDL's own pointer would stand on the first frame only
    SurfacePtr sprite = redSquare(13);
    SDL_SetColorKey(sprite.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_Rect hole{3, 3, 4, 5};
    SDL_FillRect(sprite.get(), &hole, 0);
    auto scene = [&](int plain) {
        gfxSetPlainDrawing(plain);
        for (int y = 0; y < H; y += 7)
            gfxDrawLine(gfx_screen, 0, y, W - 1, (y * 3) % H, 0x3366CCFF);
        const Uint32 colours[] = {0xFFFFFFFF, 0x000000FF, 0xAABBCCFF, 0xFF000080, 0x00FF0001};
        int row = 0;
        for (Uint32 c : colours) {
            gfxDrawString(gfx_screen, -13, row, "Cut off at the left!", c);
            gfxDrawString(gfx_screen, W - 40, row + 9, "and the right", c);
            gfxDrawString(gfx_screen, 20, row + 18, std::string("before\0after", 12), c);
            gfxDrawString(gfx_screen, 30, H - 5, "\x7f\x80\xff low", c);
            row += 30;
        }
        SDL_Rect window{25, 40, Uint16(W / 2), Uint16(H / 3)};
        SDL_SetClipRect(gfx_screen, &window);
        gfxDrawString(gfx_screen, 20, 45, "clipped by the window around it", 0xFFFFFFFF);
        gfxDrawFilledRectangle(gfx_screen, 10, 50, W, 8, 0x44FF44FF);
        SDL_SetClipRect(gfx_screen, nullptr);
        const struct {
            int x, y, w, h;
        } boxes[] = {{5, 150, 0, 9}, {9, 160, 7, -3}, {-5, -5, 12, 12},        {W - 3, H - 3, 9, 9},
                     {W, 10, 5, 5},  {40, 200, 1, 1}, {-40000, 120, 40050, 3}, {60, 170, 30, 20}};
        for (const auto& b : boxes)
            gfxDrawFilledRectangle(gfx_screen, b.x, b.y, b.w, b.h, 0xFFAA00FF);
        gfxDrawFilledRectangle(gfx_screen, 100, 100, 30, 30, 0x0000FF80); // blended: SDL_gfx
        const int spots[][2] = {{-12, 60},   {-13, 60}, {W - 1, 70}, {W, 70},    {80, -12},
                                {80, H - 1}, {80, H},   {-70000, 5}, {5, 70000}, {W / 2, H / 2}};
        for (const auto& p : spots)
            gfxDrawSprite(gfx_screen, sprite.get(), nullptr, p[0], p[1]);
        SDL_Rect part{2, 2, 9, 6};
        gfxDrawSprite(gfx_screen, sprite.get(), &part, W - 5, H - 3);
        gfxSetPlainDrawing(0);
    };
    scene(1);
    SurfacePtr plain(SDL_ConvertSurface(gfx_screen, gfx_screen->format, SDL_SWSURFACE));
    gfxShowScreen();
    scene(0);
    int differing = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            differing += !(testPixel(x, y) == testPixel(x, y, plain.get()));
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, VideoTest,
                         ::testing::Values(std::make_pair(320, 240), std::make_pair(1024, 768)));

class TextBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { testOpenScreen(320, 240); }
    // Whether anything is drawn in the 8 x 8 cell at (x, y).
    bool inked(int x, int y) {
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 8; i++)
                if (!(testPixel(x + i, y + j) == kBlack)) return true;
        return false;
    }
};

TEST_F(TextBoxTest, OnlyWordsFollowedByASpaceAreDrawn) {
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 0, 0, 200, 0, "ab cd", -1), 10);
    EXPECT_TRUE(inked(0, 0));
    EXPECT_FALSE(inked(24, 0));
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 0, 20, 200, 0, "ab cd ", -1), 30);
    EXPECT_TRUE(inked(24, 20));
}

TEST_F(TextBoxTest, WrapsWhenTheWordWouldReachTheRightEdge) {
    // "ab " ends at 24; "cd" needs 24 + 16 + 8 = 48: with w = 48 it is moved down, with 49 it fits.
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 0, 0, 48, 0, "ab cd ", -1), 20);
    EXPECT_TRUE(inked(0, 10));
    SDL_FillRect(gfx_screen, nullptr, 0);
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 0, 0, 49, 0, "ab cd ", -1), 10);
    EXPECT_TRUE(inked(24, 0));
}

TEST_F(TextBoxTest, AWordWiderThanTheBoxGoesBelowAnEmptyLine) {
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 10, 10, 30, 0, "abcdef ", -1), 30);
    EXPECT_FALSE(inked(10, 10));
    EXPECT_TRUE(inked(10, 20));
}

TEST_F(TextBoxTest, DoubleSpacesMakeEmptyWords) {
    EXPECT_EQ(gfxPrintStringBox(gfx_screen, 0, 0, 300, 0, "a  b ", -1), 10);
    EXPECT_TRUE(inked(24, 0)); // "a" 0..8, the empty word 16, "b" at 24
}

TEST(PictureTest, LoadedPicturesHaveTheMagentaKeyAndMissingOnesReportTheirPath) {
    testOpenScreen(320, 240);
    std::string dir = testEnterTempDir();
    SurfacePtr pic(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0));
    SDL_FillRect(pic.get(), nullptr, SDL_MapRGB(pic->format, 255, 0, 128));
    SDL_SaveBMP(pic.get(), "p.bmp");

    SurfacePtr loaded(gfxLoadBMP("p.bmp"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->w, 4);
    EXPECT_EQ(loaded->format->BitsPerPixel, gfx_screen->format->BitsPerPixel);
    EXPECT_TRUE(loaded->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(loaded->format->colorkey, SDL_MapRGB(loaded->format, 255, 0, 128));
    // Keyed pixels leave the screen alone.
    gfxDrawSprite(gfx_screen, loaded.get(), nullptr, 0, 0);
    EXPECT_EQ(testPixel(1, 1), kBlack);

    testing::internal::CaptureStderr();
    EXPECT_EQ(gfxLoadBMP("none/missing.bmp"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR! 'gLoadBMP()' failed loading 'none/missing.bmp' !\n");
}

TEST(PictureTest, RgbClampsAndGetPixelReadsBackWhatWasDrawn) {
    testOpenScreen(320, 240);
    EXPECT_EQ(gfxRGB(300, -5, 255), SDL_MapRGB(gfx_screen->format, 255, 0, 255));
    gfxDrawPixel(gfx_screen, 7, 3, 0x00FF00FF);
    EXPECT_EQ(gfxGetPixel(gfx_screen, 7, 3), SDL_MapRGB(gfx_screen->format, 0, 255, 0));
}

// Pictures kept as runs against SDL's own blit of the same picture, on the two pixel sizes the
// runs are made for: keyed pixels in odd and even runs, rows wholly keyed or wholly drawn, a
// picture wider than the unrolled copies, at every column parity, cut by each edge of the target
// and of a clip rectangle inside it.
TEST(RunsTest, RunsDrawWhatSdlsBlitDraws) {
    testOpenScreen(320, 240);
    const struct {
        int bits;
        Uint32 r, g, b;
    } formats[] = {{16, 0xF800, 0x07E0, 0x001F}, {32, 0xFF0000, 0x00FF00, 0x0000FF}};
    const int sizes[][2] = {{24, 24}, {61, 7}, {1, 1}, {3, 30}};
    for (const auto& f : formats)
        for (const auto& size : sizes) {
            SurfacePtr pic(SDL_CreateRGBSurface(SDL_SWSURFACE, size[0], size[1], f.bits, f.r, f.g,
                                                f.b, 0));
            const Uint32 key = SDL_MapRGB(pic->format, 255, 0, 128);
            unsigned seed = 7;
            for (int y = 0; y < pic->h; y++)
                for (int x = 0; x < pic->w; x++) {
                    seed = seed * 1103515245u + 12345u;
                    const unsigned v = seed >> 8;
                    // Row 1 all keyed, row 2 all drawn, the rest mixed in runs of any length.
                    const bool keyed = y == 1 || (y != 2 && (v >> 20) % 3 == 0);
                    SDL_Rect px{Sint16(x), Sint16(y), 1, 1};
                    SDL_FillRect(pic.get(), &px,
                                 keyed ? key : SDL_MapRGB(pic->format, v & 0xFF, (v >> 8) & 0xFF, 7));
                }
            SDL_SetColorKey(pic.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
            GfxRuns* runs = gfxMakeRuns(pic.get());
            ASSERT_NE(runs, nullptr) << f.bits;
            SurfacePtr viaRuns(SDL_CreateRGBSurface(SDL_SWSURFACE, 90, 50, f.bits, f.r, f.g, f.b, 0));
            SurfacePtr viaSdl(SDL_CreateRGBSurface(SDL_SWSURFACE, 90, 50, f.bits, f.r, f.g, f.b, 0));
            const SDL_Rect window{7, 5, 50, 33};
            for (int clipped = 0; clipped < 2; clipped++)
                for (int y = -size[1] - 1; y <= 51; y += 3)
                    for (int x = -size[0] - 1; x <= 91; x++) {
                        for (SDL_Surface* s : {viaRuns.get(), viaSdl.get()}) {
                            SDL_SetClipRect(s, nullptr);
                            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 20, 30));
                            SDL_SetClipRect(s, clipped ? &window : nullptr);
                        }
                        gfxDrawRuns(viaRuns.get(), runs, x, y);
                        gfxDrawSprite(viaSdl.get(), pic.get(), nullptr, x, y);
                        int differ = 0;
                        for (int j = 0; j < 50; j++)
                            differ += std::memcmp(static_cast<Uint8*>(viaRuns->pixels) + j * viaRuns->pitch,
                                                  static_cast<Uint8*>(viaSdl->pixels) + j * viaSdl->pitch,
                                                  size_t(90) * (f.bits / 8)) != 0;
                        ASSERT_EQ(differ, 0) << f.bits << " bits, " << size[0] << " x " << size[1]
                                             << " at " << x << "," << y << (clipped ? " clipped" : "");
                    }
            // Another format is SDL's to convert; the plain drawing is SDL's too.
            SurfacePtr other(SDL_CreateRGBSurface(SDL_SWSURFACE, 30, 30, f.bits == 16 ? 32 : 16,
                                                  0, 0, 0, 0));
            SurfacePtr otherSdl(SDL_ConvertSurface(other.get(), other->format, SDL_SWSURFACE));
            gfxDrawRuns(other.get(), runs, 2, 3);
            gfxDrawSprite(otherSdl.get(), pic.get(), nullptr, 2, 3);
            for (int j = 0; j < 30; j++)
                EXPECT_EQ(std::memcmp(static_cast<Uint8*>(other->pixels) + j * other->pitch,
                                      static_cast<Uint8*>(otherSdl->pixels) + j * otherSdl->pitch,
                                      size_t(other->pitch)),
                          0);
            gfxFreeRuns(runs);
        }
    // Only pictures of two or four bytes a pixel and without alpha are kept as runs.
    SurfacePtr bytes(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0));
    SurfacePtr alpha(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF,
                                          0xFF000000));
    SurfacePtr blended(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_SetAlpha(blended.get(), SDL_SRCALPHA, 128);
    EXPECT_EQ(gfxMakeRuns(bytes.get()), nullptr);
    EXPECT_EQ(gfxMakeRuns(alpha.get()), nullptr);
    EXPECT_EQ(gfxMakeRuns(blended.get()), nullptr);
    EXPECT_EQ(gfxMakeRuns(nullptr), nullptr);
    gfxDrawRuns(gfx_screen, nullptr, 0, 0);
}
