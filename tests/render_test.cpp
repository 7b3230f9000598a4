// Level drawing checked pixel by pixel with test pictures of known colours: the block window,
// rounded and square quarters, animations, the ship's frame, the countdown and the status line.
#include "common/media.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/video.h"
#include "race/collision.h"
#include "base/geometry.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// A colour different for every id below 2048 and never black, as the screen reads it back.
TestRGB idColour(int id) {
    Uint32 pixel =
        SDL_MapRGB(gfx_screen->format, Uint8(8 * (id % 32)), Uint8(4 * (id / 32 % 64)), 200);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, gfx_screen->format, &r, &g, &b);
    return {r, g, b};
}

SDL_Surface* makePicture(int w, int h) {
    const SDL_PixelFormat* f = gfx_screen->format;
    return testOwnPicture(
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0));
}

void fill(SDL_Surface* s, int x, int y, int w, int h, int id) {
    SDL_Rect r{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &r,
                 SDL_MapRGB(s->format, Uint8(8 * (id % 32)), Uint8(4 * (id / 32 % 64)), 200));
}

// Ids of the test pictures' parts.
int wallQuarterId(int colour, int corner, bool rounded) {
    return 10 + colour * 8 + corner * 2 + rounded;
}
int stripFrameId(int picture, int frame) {
    return 100 + picture * 10 + frame;
}
int shipFrameId(int n) {
    return 200 + n;
}
int markerFrameId(int m) {
    return 300 + m;
}
int iconId(int n) {
    return 400 + n;
}

const int SHIP = 16;

// Walls: each quarter of each half its own colour. Strips: each frame its own colour.
void makeMedia() {
    for (int c = 0; c < 4; c++) {
        SDL_Surface* s = makePicture(24, 48);
        const int at[4][2] = {{0, 0}, {12, 0}, {12, 12}, {0, 12}}; // corners 0..3
        for (int k = 0; k < 4; k++)
            for (int rounded = 0; rounded < 2; rounded++)
                fill(s, at[k][0], at[k][1] + 24 * rounded, 12, 12, wallQuarterId(c, k, rounded));
        media.block_colours[c] = s;
    }
    SDL_Surface** strips[6] = {&media.block_coin,   &media.block_plus,   &media.block_minus,
                               &media.block_killer, &media.block_pstart, &media.block_pfinish};
    const int frames[6] = {5, 5, 5, 2, 1, 1};
    for (int p = 0; p < 6; p++) {
        *strips[p] = makePicture(24 * frames[p], 24);
        for (int f = 0; f < frames[p]; f++)
            fill(*strips[p], 24 * f, 0, 24, 24, stripFrameId(p, f));
    }
    media.player_image = makePicture(SHIP, SHIP);
    media.player_rotations = makePicture(90 * SHIP, SHIP);
    for (int n = 0; n < 90; n++)
        fill(media.player_rotations, n * SHIP, 0, SHIP, SHIP, shipFrameId(n));
    media.start_marker = makePicture(231, 64);
    for (int m = 0; m < 3; m++)
        fill(media.start_marker, 36 * m, 0, 36, 64, markerFrameId(m));
    fill(media.start_marker, 108, 0, 123, 64, markerFrameId(3));
    SDL_Surface** icons[4] = {&media.small_coin, &media.small_fuel, &media.small_clock,
                              &media.small_whit};
    for (int n = 0; n < 4; n++) {
        *icons[n] = makePicture(8, 8);
        fill(*icons[n], 0, 0, 8, 8, iconId(n));
    }
}

void setGrid(int w, int h, const std::vector<std::pair<std::pair<int, int>, char>>& blocks) {
    lvl.w = w;
    lvl.h = h;
    lvl.grid.assign(w, std::vector<char>(h, '/'));
    for (const auto& b : blocks)
        lvl.grid[b.first.first][b.first.second] = b.second;
}

// A frame after the countdown with the camera at (cx, cy), drawn onto a black screen.
void draw(double cx, double cy, double frame = 200) {
    SDL_FillRect(gfx_screen, nullptr, 0);
    camera.x = cx;
    camera.y = cy;
    game_levelframe = frame;
    gameDraw();
}

const TestRGB BLACK{0, 0, 0};

class RenderAtSize : public testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        testOpenScreen(GetParam().first, GetParam().second);
        makeMedia();
        W = gfx_screen->w;
        H = gfx_screen->h;
        player.x = player.y = -1000; // the ship is drawn only where a test puts it
    }
    int W = 0, H = 0;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(BothScreens, RenderAtSize,
                         testing::Values(std::make_pair(320, 240), std::make_pair(1024, 768)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST_P(RenderAtSize, BlockWindowAtTheGridsEdges) {
    const int lastCol = W / 24, lastRow = H / 24 - 1; // partly and fully visible at the far edge
    setGrid(lastCol + 5, lastRow + 5, {{{0, 0}, 'R'}, {{lastCol, lastRow}, 'G'}, {{1, 3}, 'B'}});
    // Camera at (W/2, H/2): the grid's top-left corner is the screen's.
    draw(W / 2, H / 2);
    EXPECT_EQ(testPixel(2, 2), idColour(wallQuarterId(0, 0, true)));
    EXPECT_EQ(testPixel(24 * lastCol + 2, 24 * lastRow + 2), idColour(wallQuarterId(1, 0, true)));
    // Left of and above the map: everything shifts right and down by the distance.
    draw(W / 2 - 30, H / 2 - 10);
    EXPECT_EQ(testPixel(29, 20), BLACK);
    EXPECT_EQ(testPixel(30, 20), idColour(wallQuarterId(0, 0, true)));
    EXPECT_EQ(testPixel(30 + 23, 10 + 23), idColour(wallQuarterId(0, 2, true)));
    // Scrolled right by 30: column 0 is gone, column 1 peeks in at x = -6 (truncated, clipped).
    draw(W / 2 + 30, H / 2);
    EXPECT_EQ(testPixel(0, 72), idColour(wallQuarterId(2, 0, true)));
    EXPECT_EQ(testPixel(5, 72), idColour(wallQuarterId(2, 0, true)));
    EXPECT_EQ(testPixel(6, 72), idColour(wallQuarterId(2, 1, true)));
    EXPECT_EQ(testPixel(17, 95), idColour(wallQuarterId(2, 2, true)));
    EXPECT_EQ(testPixel(18, 72), BLACK);
    // Far right of and below the grid nothing is drawn and nothing is read.
    draw(1e6, 1e6);
    for (int x = 0; x < W; x += 7)
        ASSERT_EQ(testPixel(x, H / 2), BLACK);
}

TEST_P(RenderAtSize, RoundedAndSquareQuarters) {
    // (1, 1) and (2, 1) are a red pair; (5, 1) a lone white block; (1, 3) red beside green.
    setGrid(8, 5, {{{1, 1}, 'R'}, {{2, 1}, 'R'}, {{5, 1}, 'W'}, {{1, 3}, 'R'}, {{2, 3}, 'G'}});
    draw(W / 2, H / 2);
    auto quarter = [](int i, int j, int k) {
        const int dx[4] = {3, 15, 15, 3}, dy[4] = {3, 3, 15, 15};
        return testPixel(24 * i + dx[k], 24 * j + dy[k]);
    };
    // The pair is square where it joins, rounded outside.
    EXPECT_EQ(quarter(1, 1, 0), idColour(wallQuarterId(0, 0, true)));
    EXPECT_EQ(quarter(1, 1, 1), idColour(wallQuarterId(0, 1, false)));
    EXPECT_EQ(quarter(1, 1, 2), idColour(wallQuarterId(0, 2, false)));
    EXPECT_EQ(quarter(1, 1, 3), idColour(wallQuarterId(0, 3, true)));
    EXPECT_EQ(quarter(2, 1, 0), idColour(wallQuarterId(0, 0, false)));
    EXPECT_EQ(quarter(2, 1, 1), idColour(wallQuarterId(0, 1, true)));
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(quarter(5, 1, k), idColour(wallQuarterId(3, k, true))) << k;
        EXPECT_EQ(quarter(1, 3, k), idColour(wallQuarterId(0, k, true))) << k;
        EXPECT_EQ(quarter(2, 3, k), idColour(wallQuarterId(1, k, true))) << k;
    }
}

TEST_P(RenderAtSize, AnimatedAndPlainBlocks) {
    // Sampled at y = 20, below the status line.
    setGrid(
        6, 1,
        {{{0, 0}, '$'}, {{1, 0}, '+'}, {{2, 0}, '-'}, {{3, 0}, '#'}, {{4, 0}, '>'}, {{5, 0}, '<'}});
    struct Case {
        int frame;
        int coin, pad, killer;
    };
    const Case cases[] = {{0, 0, 0, 0},   {9, 0, 0, 0},  {10, 1, 0, 0}, {19, 1, 0, 0},
                          {20, 2, 1, 1},  {49, 4, 2, 0}, {50, 0, 2, 0}, {99, 4, 4, 0},
                          {100, 0, 0, 1}, {250, 0, 2, 0}};
    for (const Case& c : cases) {
        draw(W / 2, H / 2, c.frame);
        EXPECT_EQ(testPixel(12, 20), idColour(stripFrameId(0, c.coin))) << c.frame;
        EXPECT_EQ(testPixel(36, 20), idColour(stripFrameId(1, c.pad))) << c.frame;
        EXPECT_EQ(testPixel(60, 20), idColour(stripFrameId(2, c.pad))) << c.frame;
        EXPECT_EQ(testPixel(84, 20), idColour(stripFrameId(3, c.killer))) << c.frame;
        EXPECT_EQ(testPixel(108, 20), idColour(stripFrameId(4, 0))) << c.frame;
        EXPECT_EQ(testPixel(132, 20), idColour(stripFrameId(5, 0))) << c.frame;
    }
}

TEST_P(RenderAtSize, ShipFrameFromTheAngle) {
    setGrid(1, 1, {});
    struct Case {
        double angle;
        int frame;
    };
    const Case cases[] = {
        {0, 0},
        {90 * 3.141592654 / 180, 22}, // d = 90
        {3.141592653589793 / 2, 22},  // d = 89
        {-0.1, 88},                   // brought into range first: d = 354
        {6.283185308 + 0.1, 1},       // a turn further: d = 5
        {100 * 0.1, 53},              // 10 rad, as after 100 frames of turning: d = 212
    };
    for (const Case& c : cases) {
        player.angle = c.angle;
        player.x = 100.7;
        player.y = 50.2;
        draw(100.7, 50.2);
        // Centred: the 16 x 16 frame covers W/2 - 8 .. W/2 + 7.
        EXPECT_EQ(testPixel(W / 2 - 8, H / 2 - 8), idColour(shipFrameId(c.frame))) << c.angle;
        EXPECT_EQ(testPixel(W / 2 + 7, H / 2 + 7), idColour(shipFrameId(c.frame))) << c.angle;
        EXPECT_EQ(testPixel(W / 2 - 9, H / 2), BLACK);
        EXPECT_EQ(testPixel(W / 2 + 8, H / 2), BLACK);
    }
    // Away from the camera by (30, -20).
    player.angle = 0;
    player.x = 130.5;
    player.y = 30.25;
    draw(100.5, 50.25);
    EXPECT_EQ(testPixel(W / 2 + 30 - 8, H / 2 - 20 - 8), idColour(shipFrameId(0)));
}

TEST_P(RenderAtSize, CountdownStrip) {
    setGrid(1, 1, {});
    struct Case {
        double frame;
        int m; // -1: none
    };
    for (const Case& c : {Case{0, 0}, Case{44, 0}, Case{45, 1}, Case{134, 2}, Case{134.5, 2},
                          Case{135, 3}, Case{179, 3}, Case{179.9, 3}, Case{180, -1}}) {
        draw(W / 2, H / 2, c.frame);
        const int wd = c.m == 3 ? 123 : 36;
        const int left = W / 2 - wd / 2, top = H / 2 - 32;
        if (c.m < 0) {
            EXPECT_EQ(testPixel(W / 2, H / 2), BLACK) << c.frame;
            continue;
        }
        const TestRGB want = idColour(markerFrameId(c.m));
        EXPECT_EQ(testPixel(left, top), want) << c.frame;
        EXPECT_EQ(testPixel(left + wd - 1, top + 63), want) << c.frame;
        EXPECT_EQ(testPixel(left - 1, top), BLACK) << c.frame;
        EXPECT_EQ(testPixel(left + wd, top), BLACK) << c.frame;
        EXPECT_EQ(testPixel(left, top + 64), BLACK) << c.frame;
    }
}

TEST_P(RenderAtSize, StatusLineTextsAndIcons) {
    setGrid(3, 3, {});
    player.startX = player.startY = 1;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = 50;
    game_levelframe = 135;
    headlessQueueKeys(KEY_B, 1);
    cntrlUpdate();
    gameCalculate(); // one thrusting frame from 50
    player.coins = 3;
    lvl.coinCount = 10;
    lvl.time = 1500;
    player.whits = 7;
    draw(player.x, player.y, 300);

    EXPECT_EQ(testPixel(5, 5), idColour(iconId(0)));
    EXPECT_EQ(testPixel(W / 4, 5), idColour(iconId(1)));
    EXPECT_EQ(testPixel(W / 2, 5), idColour(iconId(2)));
    EXPECT_EQ(testPixel((3 * W) / 4 + 7, 12), idColour(iconId(3)));
    if (W == 320) {
        EXPECT_EQ(W / 4, 80);
        EXPECT_EQ((3 * W) / 4, 240);
    }

    // The texts, compared with the same texts drawn where they belong.
    std::vector<TestRGB> drawn;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < W; x++)
            drawn.push_back(testPixel(x, y));
    SDL_FillRect(gfx_screen, nullptr, 0);
    gfxDrawSprite(gfx_screen, media.small_coin, nullptr, 5, 5);
    gfxDrawSprite(gfx_screen, media.small_fuel, nullptr, W / 4, 5);
    gfxDrawSprite(gfx_screen, media.small_clock, nullptr, W / 2, 5);
    gfxDrawSprite(gfx_screen, media.small_whit, nullptr, (3 * W) / 4, 5);
    gfxDrawString(gfx_screen, 15, 5, "3/10", 0xFFFFFFFF);
    gfxDrawString(gfx_screen, W / 4 + 10, 5, "49.99", 0xFFFFFFFF);
    gfxDrawString(gfx_screen, W / 2 + 10, 5, "1.50", 0xFFFFFFFF);
    gfxDrawString(gfx_screen, (3 * W) / 4 + 10, 5, "7", 0xFFFFFFFF);
    int white = 0, differ = 0;
    for (int y = 0, n = 0; y < 16; y++)
        for (int x = 0; x < W; x++, n++) {
            if (!(drawn[n] == testPixel(x, y))) differ++;
            if (drawn[n] == TestRGB{255, 255, 255}) white++;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(white, 40);
}

TEST(Render, MissingPicturesDrawNothingAndNoGridIsHarmless) {
    testOpenScreen(320, 240);
    setGrid(4, 4, {{{0, 0}, 'R'}, {{1, 0}, '$'}});
    player.x = player.y = 12;
    draw(160, 120, 300);
    int lit = 0;
    for (int y = 20; y < 240; y += 2)
        for (int x = 0; x < 320; x += 2)
            lit += testPixel(x, y) == BLACK ? 0 : 1;
    EXPECT_EQ(lit, 0);
    lvl = Level{};
    lvl.w = 50; // a size without a grid must not be walked
    lvl.h = 50;
    draw(160, 120, 300);
}

TEST_P(RenderAtSize, WallsMatchQuarterByQuarterDrawingAtAnyCameraPosition) {
    // Mixed colours, so that every kind of corner occurs, and camera positions whose fractions
    // truncate differently on either side of the screen's edges.
    const int gw = W / 24 + 8, gh = H / 24 + 8;
    std::vector<std::pair<std::pair<int, int>, char>> blocks;
    unsigned seed = 3;
    for (int x = 0; x < gw; x++)
        for (int y = 0; y < gh; y++) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = (seed >> 16) % 6;
            if (r < 4) blocks.push_back({{x, y}, "RGBW"[r]});
        }
    setGrid(gw, gh, blocks);
    // Without icons the status line is white text only, so the top rows, where quarters cut by
    // the screen's edge join at negative positions, can be compared too.
    media.small_coin = media.small_fuel = media.small_clock = media.small_whit = nullptr;
    const double cams[][2] = {{W / 2.0, H / 2.0},
                              {W / 2.0 - 5.5, H / 2.0 - 0.25},
                              {W / 2.0 + 30.7, H / 2.0 + 13.3},
                              {W / 2.0 + 100.0000001, H / 2.0 + 1e-9},
                              {W / 2.0 + 6.5, H / 2.0 + 99.99},
                              {W / 2.0 + 185.5, H / 2.0 + 175.5},
                              // -12.5 and -0.5 truncate to -12 and 0: joined across the edge.
                              {W / 2.0 + 36.5, H / 2.0 + 12.5},
                              // -11.5 and 0.5 truncate to -11 and 0: overlapping, not joined.
                              {W / 2.0 + 11.5, H / 2.0 + 23.75}};
    const TestRGB white{255, 255, 255};
    for (const auto& cam : cams) {
        draw(cam[0], cam[1]);
        std::vector<TestRGB> drawn;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                drawn.push_back(testPixel(x, y));
        // The drawing rule taken literally: four quarters per wall, positions truncated.
        SDL_FillRect(gfx_screen, nullptr, 0);
        const int col0 = int(geoLimit((cam[0] - W / 2) / 24, 0, gw));
        const int row0 = int(geoLimit((cam[1] - H / 2) / 24, 0, gh));
        for (int i = col0; i < geoLimit(W / 24 + col0 + 2, 0, gw); i++)
            for (int j = row0; j < geoLimit(H / 24 + row0 + 2, 0, gh); j++) {
                const int c = std::string("RGBW").find(lvl.grid[i][j]);
                if (c == int(std::string::npos)) continue;
                const int corners[4] = {0, 3, 1, 2};
                for (int k : corners) {
                    const double mx = k == 1 || k == 2 ? (i + 0.5) * 24 : 24.0 * i;
                    const double my = k == 2 || k == 3 ? (j + 0.5) * 24 : 24.0 * j;
                    SDL_Rect src{Sint16(k == 1 || k == 2 ? 12 : 0),
                                 Sint16((k == 2 || k == 3 ? 12 : 0) +
                                        (gameBlockCornerFree(i, j, k) ? 24 : 0)),
                                 12, 12};
                    gfxDrawSprite(gfx_screen, media.block_colours[c], &src,
                                  int(mx - cam[0] + W / 2), int(my - cam[1] + H / 2));
                }
            }
        int differ = 0;
        for (int y = 0, n = 0; y < H; y++)
            for (int x = 0; x < W; x++, n++)
                differ += drawn[n] == white || drawn[n] == testPixel(x, y) ? 0 : 1;
        EXPECT_EQ(differ, 0) << cam[0] << " " << cam[1];
    }
}
