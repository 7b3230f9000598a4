// The generated pictures and sounds in the ready-to-run folder: each loads the way the game loads
// it and has the size its layout cuts it by, walls are drawn where the ship hits them, and the
// generator gives the same bytes on every run.
#include "common/media.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/collision.h"
#include "race/level.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string RUN = QUORIX_RUN_DIR;

// Size bounds of a picture: exact where the drawing code cuts it into frames or quarters.
struct PictureSize {
    const char* path;
    int minW, maxW, minH, maxH;
};

const PictureSize PICTURES[] = {
    {"game/gfx/menu/title.bmp", 120, 300, 30, 50}, // from y 10, ends above the tip ticker at y 60
    // Nodes leave 24 pixels free around their centre for the paths.
    {"game/gfx/map/map.bmp", 16, 48, 16, 48},
    {"game/gfx/map/uncompleted.bmp", 16, 48, 16, 48},
    {"game/gfx/map/pathopen.bmp", 6, 16, 6, 16},
    {"game/gfx/map/pathclosed.bmp", 6, 16, 6, 16},
    {"game/gfx/map/marked.bmp", 16, 48, 16, 48},
    // Texts start 10 pixels right of an icon.
    {"game/gfx/small/clock.bmp", 5, 10, 5, 10},
    {"game/gfx/small/coin.bmp", 5, 10, 5, 10},
    {"game/gfx/small/fuel.bmp", 5, 10, 5, 10},
    {"game/gfx/small/whit.bmp", 5, 10, 5, 10},
    {"game/gfx/small/top.bmp", 5, 10, 5, 10},
    {"game/gfx/small/bronze.bmp", 5, 10, 5, 10},
    {"game/gfx/small/silver.bmp", 5, 10, 5, 10},
    {"game/gfx/small/gold.bmp", 5, 10, 5, 10},
    {"game/gfx/small/perfect.bmp", 5, 10, 5, 10},
    {"game/gfx/small/sum.bmp", 5, 10, 5, 10},
    {"game/gfx/medal/bronze.bmp", 24, 32, 24, 32},
    {"game/gfx/medal/silver.bmp", 24, 32, 24, 32},
    {"game/gfx/medal/gold.bmp", 24, 32, 24, 32},
    {"game/gfx/medal/perfect.bmp", 24, 32, 24, 32},
    {"game/gfx/block/r.bmp", 24, 24, 48, 48},
    {"game/gfx/block/g.bmp", 24, 24, 48, 48},
    {"game/gfx/block/b.bmp", 24, 24, 48, 48},
    {"game/gfx/block/w.bmp", 24, 24, 48, 48},
    {"game/gfx/block/c.bmp", 120, 120, 24, 24},
    {"game/gfx/block/p.bmp", 120, 120, 24, 24},
    {"game/gfx/block/m.bmp", 120, 120, 24, 24},
    {"game/gfx/block/k.bmp", 48, 48, 24, 24},
    {"game/gfx/block/ps.bmp", 24, 24, 24, 24},
    {"game/gfx/block/pf.bmp", 24, 24, 24, 24},
    {"game/gfx/etc/start.bmp", 231, 231, 64, 64},
    {"game/gfx/player/player.bmp", 12, 20, 12, 20},
    {"game/gfx/etc/splash.bmp", 320, 320, 240, 240},
    {"icon32.bmp", 32, 32, 32, 32},
};

SurfacePtr load(const std::string& rel) {
    return SurfacePtr(gfxLoadBMP(RUN + "/" + rel));
}

bool keyed(SDL_Surface* s, int x, int y) {
    return gfxGetPixel(s, x, y) == s->format->colorkey;
}

// A frame of a strip is drawn when at least one of its pixels is not the key colour.
bool frameHasInk(SDL_Surface* s, int x0, int w) {
    for (int y = 0; y < s->h; y++)
        for (int x = x0; x < x0 + w; x++)
            if (!keyed(s, x, y)) return true;
    return false;
}

bool framesEqual(SDL_Surface* s, int xa, int xb, int w) {
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < w; x++)
            if (gfxGetPixel(s, xa + x, y) != gfxGetPixel(s, xb + x, y)) return false;
    return true;
}

unsigned le16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

unsigned long le32(const std::string& b, size_t at) {
    return le16(b, at) | static_cast<unsigned long>(le16(b, at + 2)) << 16;
}

} // namespace

TEST(MediaFiles, EveryPictureLoadsWithTheSizeItsLayoutNeeds) {
    testOpenScreen(320, 240);
    for (const MediaFileName& f : MEDIA_FILE_NAMES) {
        if (f.sound) continue;
        bool bounded = false;
        for (const PictureSize& p : PICTURES)
            bounded = bounded || std::string(p.path) == f.path;
        EXPECT_TRUE(bounded) << f.path << " has no size bounds here";
    }
    for (const PictureSize& p : PICTURES) {
        SurfacePtr s = load(p.path);
        ASSERT_NE(s, nullptr) << p.path;
        EXPECT_GE(s->w, p.minW) << p.path;
        EXPECT_LE(s->w, p.maxW) << p.path;
        EXPECT_GE(s->h, p.minH) << p.path;
        EXPECT_LE(s->h, p.maxH) << p.path;
    }
}

TEST(MediaFiles, EverySoundIsAShort22050Hz16BitWaveThatTheMixerTakes) {
    testOpenScreen(320, 240);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    const bool audio = Mix_QuerySpec(&rate, &format, &channels) != 0;
    for (const MediaFileName& f : MEDIA_FILE_NAMES) {
        if (!f.sound) continue;
        const char* path = f.path;
        const std::string bytes = testReadFile(RUN + "/" + path);
        ASSERT_GE(bytes.size(), 44u) << path;
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0) << path;
        EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0) << path;
        EXPECT_EQ(le16(bytes, 20), 1u) << path; // PCM
        const unsigned ch = le16(bytes, 22);
        EXPECT_EQ(le32(bytes, 24), 22050u) << path;
        EXPECT_EQ(le16(bytes, 34), 16u) << path;
        EXPECT_EQ(bytes.compare(36, 4, "data"), 0) << path;
        const unsigned long data = le32(bytes, 40);
        EXPECT_EQ(data + 44, bytes.size()) << path;
        const double seconds = static_cast<double>(data) / (2 * ch * 22050);
        EXPECT_GT(seconds, 0.02) << path;
        EXPECT_LT(seconds, 1.5) << path;
        // Silent at both ends: the engine burst is restarted whenever it ends, and any sound may
        // be cut short, so neither end may click.
        const size_t n = (bytes.size() - 44) / 2;
        const auto sample = [&](size_t i) { return static_cast<Sint16>(le16(bytes, 44 + 2 * i)); };
        EXPECT_LT(std::abs(sample(0)), 330) << path;
        EXPECT_LT(std::abs(sample(n - 1)), 330) << path;
        if (audio) {
            Mix_Chunk* chunk = sfxLoadWAV((RUN + "/" + path).c_str());
            EXPECT_NE(chunk, nullptr) << path;
            if (chunk) Mix_FreeChunk(chunk);
        }
    }
}

TEST(MediaFiles, TheGameLoadsTheWholeSetWithoutAMessage) {
    testOpenScreen(320, 240);
    testEnterTempDir(true);
    testing::internal::CaptureStderr();
    gameLoadMedia();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("gLoadBMP"), std::string::npos) << err;
    for (const MediaSlot& slot : gameMediaSlots(media)) {
        if (slot.picture) {
            EXPECT_NE(*slot.picture, nullptr) << slot.path;
        }
        if (slot.sound && Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
            EXPECT_NE(*slot.sound, nullptr) << slot.path;
        }
    }
    EXPECT_NE(media.player_rotations, nullptr);
    // Freed while its sounds play: the channels stop first, and the set is empty after.
    for (Mix_Chunk* c : {media.sfx_button, media.sfx_fly})
        sfxPlaySFX(c);
    gameFreeMedia();
    EXPECT_EQ(Mix_Playing(-1), 0);
    for (const MediaSlot& slot : gameMediaSlots(media)) {
        if (slot.picture) {
            EXPECT_EQ(*slot.picture, nullptr) << slot.path;
        }
        if (slot.sound) {
            EXPECT_EQ(*slot.sound, nullptr) << slot.path;
        }
    }
    EXPECT_EQ(media.player_rotations, nullptr);
}

// A free-standing wall block has every corner free, so the ship meets only its core disc; the
// rounded half must be drawn exactly there. For every pixel of the rounded half, the ship is put
// against that pixel from outside, along the line from the block's centre through it: it touches
// the wall exactly when the pixel is drawn.
TEST(WallPictures, RoundedHalfIsDrawnExactlyWhereTheShipHitsTheCoreDisc) {
    testOpenScreen(320, 240);
    lvl.w = 3;
    lvl.h = 3;
    lvl.grid.assign(3, std::vector<char>(3, '/'));
    const struct {
        const char* path;
        char code;
    } walls[] = {{"game/gfx/block/r.bmp", 'R'},
                 {"game/gfx/block/g.bmp", 'G'},
                 {"game/gfx/block/b.bmp", 'B'},
                 {"game/gfx/block/w.bmp", 'W'}};
    // A few pixels named: (x, y) in the rounded half, drawn or not.
    const struct {
        int x, y;
        bool drawn;
    } named[] = {{12, 12, true}, {11, 1, true},  {12, 0, false}, {0, 0, false},   {23, 23, false},
                 {1, 12, true},  {0, 12, false}, {19, 19, true}, {20, 20, false}, {4, 4, true},
                 {3, 3, false},  {22, 11, true}, {23, 11, false}};
    for (const auto& wall : walls) {
        SurfacePtr s = load(wall.path);
        ASSERT_NE(s, nullptr) << wall.path;
        lvl.grid[1][1] = wall.code;
        SDL_LockSurface(s.get());
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
                EXPECT_FALSE(keyed(s.get(), x, y)) << wall.path << " square " << x << "," << y;
        for (const auto& p : named)
            EXPECT_EQ(!keyed(s.get(), p.x, 24 + p.y), p.drawn)
                << wall.path << " " << p.x << "," << p.y;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                const double dx = x + 0.5 - 12, dy = y + 0.5 - 12, r = std::hypot(dx, dy);
                player.x = 36 + dx / r * (r + 8);
                player.y = 36 + dy / r * (r + 8);
                EXPECT_EQ(!keyed(s.get(), x, 24 + y), gamePlayerEnvColl() != 0)
                    << wall.path << " rounded " << x << "," << y;
            }
        SDL_UnlockSurface(s.get());
    }
}

TEST(StripPictures, AnimationFramesDifferAndTheCountdownFramesStayApart) {
    testOpenScreen(320, 240);
    const struct {
        const char* path;
        int frames;
    } strips[] = {{"game/gfx/block/c.bmp", 5},
                  {"game/gfx/block/p.bmp", 5},
                  {"game/gfx/block/m.bmp", 5},
                  {"game/gfx/block/k.bmp", 2}};
    for (const auto& strip : strips) {
        SurfacePtr s = load(strip.path);
        ASSERT_NE(s, nullptr) << strip.path;
        SDL_LockSurface(s.get());
        for (int f = 0; f < strip.frames; f++) {
            EXPECT_TRUE(frameHasInk(s.get(), 24 * f, 24)) << strip.path << " frame " << f;
            EXPECT_FALSE(framesEqual(s.get(), 24 * f, 24 * ((f + 1) % strip.frames), 24))
                << strip.path << " frame " << f;
        }
        SDL_UnlockSurface(s.get());
    }
    // Frames 3, 2, 1 at x 0, 36, 72 and the wide one from 108: each is drawn, and no frame runs
    // into its neighbour's columns, so a cut never shows a sliver of the next sign.
    SurfacePtr s = load("game/gfx/etc/start.bmp");
    ASSERT_NE(s, nullptr);
    SDL_LockSurface(s.get());
    const int starts[] = {0, 36, 72, 108}, widths[] = {36, 36, 36, 123};
    // The race blits each frame with its middle on the screen's centre, where the ship waits on
    // its start block through the whole countdown: the ship's square (the size of its picture,
    // at any heading) stays clear.
    SurfacePtr ship = load("game/gfx/player/player.bmp");
    ASSERT_NE(ship, nullptr);
    for (int f = 0; f < 4; f++) {
        EXPECT_TRUE(frameHasInk(s.get(), starts[f], widths[f])) << f;
        for (int y = 0; y < 64; y++) {
            EXPECT_TRUE(keyed(s.get(), starts[f], y)) << f << " left edge " << y;
            EXPECT_TRUE(keyed(s.get(), starts[f] + widths[f] - 1, y)) << f << " right edge " << y;
        }
        const int x0 = starts[f] + widths[f] / 2 - ship->w / 2, y0 = 32 - ship->h / 2;
        for (int y = y0; y < y0 + ship->h; y++)
            for (int x = x0; x < x0 + ship->w; x++)
                EXPECT_TRUE(keyed(s.get(), x, y))
                    << "frame " << f << " covers the ship at " << x << "," << y;
    }
    SDL_UnlockSurface(s.get());
}

// The galactic map: an uncompleted node's mark rings its planet and leaves it in view (a node
// still to do must not look shut), and the two path markers differ in outline and in hue, so
// open and closed tell apart at a glance.
TEST(MapPictures, UncompletedMarkLeavesThePlanetAndPathMarkersDifferInShapeAndHue) {
    testOpenScreen(320, 240);
    SurfacePtr node = load("game/gfx/map/map.bmp"), mark = load("game/gfx/map/uncompleted.bmp");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(mark, nullptr);
    SDL_LockSurface(mark.get());
    int ringed = 0;
    for (int y = 0; y < mark->h; y++)
        for (int x = 0; x < mark->w; x++) {
            const double r = std::hypot(x + 0.5 - mark->w / 2.0, y + 0.5 - mark->h / 2.0);
            if (r < 0.36 * node->w) {
                EXPECT_TRUE(keyed(mark.get(), x, y)) << x << "," << y;
            }
            ringed += !keyed(mark.get(), x, y);
        }
    SDL_UnlockSurface(mark.get());
    EXPECT_GT(ringed, 40);

    std::string masks[2];
    const char* names[2] = {"pathopen", "pathclosed"};
    long red[2] = {0, 0}, green[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
        SurfacePtr s = load(std::string("game/gfx/map/") + names[k] + ".bmp");
        ASSERT_NE(s, nullptr) << names[k];
        SDL_LockSurface(s.get());
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                const bool drawn = !keyed(s.get(), x, y);
                masks[k] += drawn ? '#' : '.';
                if (!drawn) continue;
                const TestRGB p = testPixel(x, y, s.get());
                red[k] += p.r;
                green[k] += p.g;
            }
        SDL_UnlockSurface(s.get());
    }
    EXPECT_NE(masks[0], masks[1]);
    EXPECT_GT(green[0], red[0] * 3 / 2);
    EXPECT_GT(red[1], green[1] * 3 / 2);
}

TEST(ShipPicture, PointsRightOnBlackAndFitsEveryHeadingOfTheRotationStrip) {
    testOpenScreen(320, 240);
    SurfacePtr s = load("game/gfx/player/player.bmp");
    ASSERT_NE(s, nullptr);
    const TestRGB black{0, 0, 0};
    const int w = s->w, h = s->h;
    EXPECT_FALSE(testPixel(w / 2, h / 2, s.get()) == black);
    // The strip keeps the centre w x h of each rotated copy: a pixel farther from the centre
    // than half the width would be cut off at some heading.
    int noseX = -1;
    double noseRows = 0, noseCount = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (testPixel(x, y, s.get()) == black) continue;
            EXPECT_LE(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0), w / 2.0) << x << "," << y;
            if (x > noseX) {
                noseX = x;
                noseRows = noseCount = 0;
            }
            if (x == noseX) {
                noseRows += y + 0.5;
                noseCount++;
            }
        }
    // The nose: the rightmost drawn column, centred on the middle.
    EXPECT_GE(noseX, w - 3);
    EXPECT_NEAR(noseRows / noseCount, h / 2.0, 1.0);
}

// The finish screens draw a big medal centred 4 rows below the top of a column's label and 6 rows
// below the top of the total's line: the band of both labels' eight rows stays clear, so that
// the label reads through. The small medals differ in outline, not only in colour.
TEST(MedalPictures, BigOnesLeaveTheLabelBandClearAndSmallOnesDifferInShape) {
    testOpenScreen(320, 240);
    for (const char* m : {"bronze", "silver", "gold", "perfect"}) {
        SurfacePtr s = load(std::string("game/gfx/medal/") + m + ".bmp");
        ASSERT_NE(s, nullptr) << m;
        const int bandTop = s->h / 2 - 6, bandEnd = s->h / 2 + 4;
        SDL_LockSurface(s.get());
        int above = 0, below = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                const bool drawn = !keyed(s.get(), x, y);
                if (y >= bandTop && y < bandEnd) {
                    EXPECT_FALSE(drawn) << m << " " << x << "," << y;
                }
                above += drawn && y < bandTop;
                below += drawn && y >= bandEnd;
            }
        SDL_UnlockSurface(s.get());
        EXPECT_GT(above, 80) << m;
        EXPECT_GT(below, 80) << m;
    }
    std::vector<std::string> masks;
    for (const char* m : {"bronze", "silver", "gold"}) {
        SurfacePtr s = load(std::string("game/gfx/small/") + m + ".bmp");
        ASSERT_NE(s, nullptr) << m;
        std::string mask;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                mask += keyed(s.get(), x, y) ? '.' : '#';
        masks.push_back(mask);
    }
    EXPECT_NE(masks[0], masks[1]);
    EXPECT_NE(masks[1], masks[2]);
    EXPECT_NE(masks[0], masks[2]);
}

// The heading reads at every turn of the rotation strip the game builds: the white nose lies
// ahead of the ship's centre and the orange engine glow behind it.
TEST(ShipPicture, NoseAheadAndGlowBehindAtEveryHeadingOfTheStrip) {
    testOpenScreen(320, 240);
    SurfacePtr ship = load("game/gfx/player/player.bmp");
    ASSERT_NE(ship, nullptr);
    // Keyed black, as the game loads it.
    SDL_SetColorKey(ship.get(), SDL_SRCCOLORKEY, SDL_MapRGB(ship->format, 0, 0, 0));
    media.player_image = ship.get();
    gameBuildRotations();
    ASSERT_NE(media.player_rotations, nullptr);
    SDL_Surface* strip = media.player_rotations;
    const int w = ship->w, h = ship->h;
    SDL_LockSurface(strip);
    for (int i = 0; i < 90; i++) {
        const double a = 4.0 * i * M_PI / 180, hx = std::cos(a), hy = -std::sin(a);
        double nose = 0, noseN = 0, glow = 0, glowN = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const TestRGB c = testPixel(i * w + x, y, strip);
                const double along = (x + 0.5 - w / 2.0) * hx + (y + 0.5 - h / 2.0) * hy;
                // White, not the glow's pale core (blue near 156); the bound leaves room for the
                // way SDL 1.2 and sdl12-compat widen 16-bit colours, a unit or two apart.
                if (c.r > 195 && c.g > 195 && c.b > 195) {
                    nose += along;
                    noseN++;
                }
                if (c.r > 170 && c.r - c.g > 30 && c.r - c.b > 80) { // orange
                    glow += along;
                    glowN++;
                }
            }
        ASSERT_GT(noseN, 0) << "heading " << 4 * i;
        ASSERT_GT(glowN, 0) << "heading " << 4 * i;
        EXPECT_GT(nose / noseN, 2.0) << "heading " << 4 * i;
        EXPECT_LT(glow / glowN, -2.0) << "heading " << 4 * i;
    }
    SDL_UnlockSurface(strip);
    SDL_FreeSurface(media.player_rotations);
    media.player_rotations = nullptr;
    media.player_image = nullptr;
}

TEST(MediaGenerator, WritesTheSameBytesOnEveryRun) {
    if (const char* why = testCannotApply(TestNeed::HostPrograms)) GTEST_SKIP() << why;
    const std::string dir = testEnterTempDir();
    const std::string cmd = std::string(QUORIX_MKMEDIA_COMMAND) + " '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const MediaFileName& f : MEDIA_FILE_NAMES)
        EXPECT_TRUE(testReadFile(dir + "/" + f.path) == testReadFile(RUN + "/" + f.path)) << f.path;
}
