// Level files: the grid under both line rules, the settings, the start block, and the files the
// loader refuses.
#include "common/state.h"
#include "data/ini.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "race/collision.h"
#include "base/geometry.h"
#include "race/level.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Grid rows joined by CR LF, as the editor writes them, then the settings.
std::string levelFile(const std::vector<std::string>& rows, int w, int h,
                      const std::string& more = "") {
    std::string out;
    for (const std::string& r : rows)
        out += r + "\r\n";
    return out + "[size]\r\nw=" + std::to_string(w) + "\r\nh=" + std::to_string(h) + "\r\n" + more;
}

// Column-major grid back as rows, for readable comparisons.
std::vector<std::string> rowsOfGrid() {
    std::vector<std::string> rows(lvl.h, std::string(lvl.w, ' '));
    for (int x = 0; x < lvl.w; x++)
        for (int y = 0; y < lvl.h; y++)
            rows[y][x] = lvl.grid[x][y];
    return rows;
}

int load(const std::string& bytes, int textMode = 0) {
    headlessSetTextMode(textMode);
    testWriteFile("level.dat", bytes);
    testing::internal::CaptureStderr();
    int ok = gameLoadMap("level.dat");
    testing::internal::GetCapturedStderr();
    return ok;
}

class LevelLoad : public testing::TestWithParam<int> {
  protected:
    void SetUp() override { testEnterTempDir(); }
};

} // namespace

// Every case holds under the handheld's byte rule and under the desktop's text mode.
INSTANTIATE_TEST_SUITE_P(BothLineRules, LevelLoad, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("TextMode") : std::string("Handheld");
                         });

TEST_P(LevelLoad, ReadsGridSettingsStartAndCoins) {
    std::string more = "[start]\r\ndirection=90\r\n[time]\r\nmax=9000\r\nbronze=8000\r\n"
                       "silver=7000\r\ngold=6000\r\n[whits]\r\nmax=9\r\nbronze=3\r\nsilver=2\r\n"
                       "gold=1\r\n[coins]\r\nbronze=1\r\nsilver=2\r\ngold=3\r\n[total]\r\n"
                       "bronze=100\r\nsilver=200\r\ngold=300\r\n[complete]\r\nmedal=2\r\n";
    ASSERT_EQ(load(levelFile({"R$$/", "G>$<"}, 4, 2, more), GetParam()), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"R$$/", "G>$<"}));
    EXPECT_EQ(lvl.coinCount, 3);
    EXPECT_EQ(player.startX, 1);
    EXPECT_EQ(player.startY, 1);
    EXPECT_EQ(lvl.direction, 90);
    EXPECT_EQ(lvl.timeMax, 9000);
    EXPECT_EQ(lvl.timeGold, 6000);
    EXPECT_EQ(lvl.whitsBronze, 3);
    EXPECT_EQ(lvl.coinsGold, 3);
    EXPECT_EQ(lvl.totalSilver, 200);
    EXPECT_EQ(lvl.completeMedal, 2);
}

TEST_P(LevelLoad, ShortRowsAndEarlySettingsLeaveEmptyBlocks) {
    // Row 1 is short; the settings begin after row 2, so rows 3 and 4 stay empty.
    ASSERT_EQ(load(levelFile(
                       {
                           "RRRR",
                           "R",
                           "",
                       },
                       4, 5),
                   GetParam()),
              1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"RRRR", "R///", "////", "////", "////"}));
    // A '[' inside a row ends the grid there.
    ASSERT_EQ(load(levelFile({"RR[x"}, 4, 2), GetParam()), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"RR//", "////"}));
}

TEST_P(LevelLoad, MissingSizeMakesOneBlock) {
    ASSERT_EQ(load("$RR\r\nRRR\r\n[start]\r\ndirection=180\r\n", GetParam()), 1);
    EXPECT_EQ(lvl.w, 1);
    EXPECT_EQ(lvl.h, 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"$"}));
    EXPECT_EQ(lvl.coinCount, 1);
    EXPECT_EQ(lvl.direction, 180);
}

TEST_P(LevelLoad, LastStartBlockWinsAndNoneKeepsThePreviousOne) {
    EXPECT_EQ(player.startX, 0); // before any level
    ASSERT_EQ(load(levelFile({">/>", "/>/"}, 3, 2), GetParam()), 1);
    EXPECT_EQ(player.startX, 1);
    EXPECT_EQ(player.startY, 1);
    gameUnloadMap();
    ASSERT_EQ(load(levelFile({"RRR", "RRR", "RRR"}, 3, 3), GetParam()), 1);
    EXPECT_EQ(player.startX, 1);
    EXPECT_EQ(player.startY, 1);
}

TEST_P(LevelLoad, OtherBytesAreKeptAsEmptyBlocksAndCoinsTakenLaterDoNotCount) {
    ASSERT_EQ(load(levelFile({"\xC3\xA4$", "$ =", "\t$$"}, 3, 3), GetParam()), 1);
    EXPECT_EQ(lvl.grid[0][0], '\xC3');
    EXPECT_EQ(lvl.grid[0][2], '\t');
    EXPECT_EQ(lvl.grid[1][1], ' ');
    EXPECT_EQ(lvl.coinCount, 4);
    lvl.grid[2][0] = '/';
    EXPECT_EQ(lvl.coinCount, 4);
}

TEST(LevelLoadLineRules, CrLfFileGivesTheSameLevelUnderBothRules) {
    testEnterTempDir();
    const std::string file = levelFile({"RGBW", "$+-#", "><", "/R"}, 4, 4);
    ASSERT_EQ(load(file, 0), 1);
    std::vector<std::string> handheld = rowsOfGrid();
    int coins = lvl.coinCount;
    gameUnloadMap();
    ASSERT_EQ(load(file, 1), 1);
    EXPECT_EQ(rowsOfGrid(), handheld);
    EXPECT_EQ(lvl.coinCount, coins);
    EXPECT_EQ(handheld, (std::vector<std::string>{"RGBW", "$+-#", "><//", "/R//"}));
}

TEST(LevelLoadLineRules, RowsLongerThanTheWidthFollowEachBuildsRule) {
    testEnterTempDir();
    // Both stop at w and take the fifth block as the row's end byte. The handheld then drops the
    // CR, so its next row starts with the LF as a block; in text mode the LF ends an empty row.
    const std::string file = levelFile({"RRRRG", "BBB", "WWW"}, 4, 3);
    ASSERT_EQ(load(file, 0), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"RRRR", "\nBBB", "WWW/"}));
    ASSERT_EQ(load(file, 1), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{"RRRR", "////", "BBB/"}));
}

TEST(LevelLoadLineRules, HandheldReadsLfOnlyRowsAsBlocks) {
    testEnterTempDir();
    // Without CRs the handheld sees no row end: the LF is an (empty) block byte, the next byte
    // ends the full row and one more is dropped.
    ASSERT_EQ(load(">R\nRR\n[size]\nw=3\nh=2\n", 0), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{">R\n", "\n//"}));
    ASSERT_EQ(load(">R\nRR\n[size]\nw=3\nh=2\n", 1), 1);
    EXPECT_EQ(rowsOfGrid(), (std::vector<std::string>{">R/", "RR/"}));
}

namespace {

using namespace std::string_literals;

struct BadFile {
    std::string name;
    bool exists;
    std::string bytes;
    std::string problem; // part of the message
};

const BadFile BAD_FILES[] = {
    {"Missing", false, "", "couldnt be opened"},
    {"WidthZero", true, "RR\r\n[size]\r\nw=0\r\nh=1\r\n", "0 x 1 blocks"},
    {"HeightNegative", true, "RR\r\n[size]\r\nw=2\r\nh=-4\r\n", "2 x -4 blocks"},
    {"WidthTooLarge", true, "RR\r\n[size]\r\nw=1025\r\nh=1\r\n", "1025 x 1 blocks"},
    {"HeightTooLarge", true, "RR\r\n[size]\r\nw=1\r\nh=99999\r\n", "1 x 99999 blocks"},
    {"NulByte", true, "R\0R\r\n[size]\r\nw=2\r\nh=1\r\n"s, "NUL byte at offset 1"},
    // Settings behind more than the settings reader keeps would be lost.
    {"SettingsCutOff", true,
     std::string(size_t(INI_LOAD_LIMIT), 'R') + "[size]\r\nw=1024\r\nh=1024\r\n",
     "longer than the 2097152 characters"},
};

void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.name;
}

class LevelBadFile : public testing::TestWithParam<BadFile> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Refused, LevelBadFile, testing::ValuesIn(BAD_FILES),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             return info.param.name;
                         });

TEST_P(LevelBadFile, ClearMessageAndNoGrid) {
    const BadFile& bad = GetParam();
    testEnterTempDir();
    // A good level first: a refused file must not leave its grid or start behind.
    testWriteFile("good.dat", levelFile({"//", "/>"}, 2, 2));
    testing::internal::CaptureStderr();
    ASSERT_EQ(gameLoadMap("good.dat"), 1);
    testing::internal::GetCapturedStderr();
    if (bad.exists) testWriteFile("bad.dat", bad.bytes);
    for (int textMode : {0, 1}) {
        headlessSetTextMode(textMode);
        testing::internal::CaptureStderr();
        int ok = gameLoadMap("bad.dat");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(gameLevelHasGrid(), 0);
        EXPECT_TRUE(lvl.grid.empty());
        EXPECT_EQ(lvl.w, 0);
        EXPECT_EQ(lvl.h, 0);
        EXPECT_EQ(lvl.coinCount, 0);
        EXPECT_EQ(player.startX, 1);
        EXPECT_EQ(player.startY, 1);
        EXPECT_NE(err.find("'bad.dat'"), std::string::npos) << err;
        EXPECT_NE(err.find(bad.problem), std::string::npos) << err;
    }
}

namespace {

// Files that look damaged but are levels all the same.
struct PlayedFile {
    std::string name;
    std::string bytes;
    std::vector<std::string> rows;
    int medal; // [complete] medal as read
};

const PlayedFile PLAYED_FILES[] = {
    // Control bytes inside the grid are blocks like any other unknown byte: empty.
    {"ControlBytesInTheGrid",
     "\x01\x02\x03>\r\n\x1b\x7f\x08\x1a\r\n\x0c\x05\x06<\r\n[size]\r\nw=4\r\nh=3\r\n"
     "[complete]\r\nmedal=2\r\n",
     {"\x01\x02\x03>", "\x1b\x7f\x08\x1a", "\x0c\x05\x06<"},
     2},
    // Old editors end a text file with a DOS end-of-file mark.
    {"DosEndOfFileAfterTheSettings",
     ">/<\r\n[size]\r\nw=3\r\nh=1\r\n[complete]\r\nmedal=3\r\n\x1a",
     {">/<"},
     3},
    {"DosEndOfFileRightAfterAValue",
     ">/<\r\n[size]\r\nw=3\r\nh=1\r\n[complete]\r\nmedal=1\x1a",
     {">/<"},
     1},
    // What "New Map" leaves when the editor is left unsaved: a 1 x 1 level of the defaults.
    {"Empty", "", {"/"}, 0},
    // Bytes of a picture before the settings: the row takes what fits, the rest is dropped.
    {"BinaryLookingRow", "BM\x36\x04\x01\x02\x03[size]\r\nw=2\r\nh=1\r\n", {"BM"}, 0},
};

void PrintTo(const PlayedFile& f, std::ostream* os) {
    *os << f.name;
}

class LevelPlayedFile : public testing::TestWithParam<PlayedFile> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Played, LevelPlayedFile, testing::ValuesIn(PLAYED_FILES),
                         [](const testing::TestParamInfo<PlayedFile>& info) {
                             return info.param.name;
                         });

TEST_P(LevelPlayedFile, LoadsAsTheLevelFormatSaysUnderBothLineRules) {
    const PlayedFile& f = GetParam();
    testEnterTempDir();
    for (int textMode : {0, 1}) {
        SCOPED_TRACE(textMode ? "text mode" : "handheld");
        player.startX = player.startY = 0;
        testWriteFile("level.dat", f.bytes);
        headlessSetTextMode(textMode);
        testing::internal::CaptureStderr();
        std::string problem = "untouched";
        const int ok = gameLoadMap("level.dat", &problem);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(ok, 1) << err;
        EXPECT_EQ(err.find("can't be played"), std::string::npos) << err;
        EXPECT_EQ(problem, "untouched");
        EXPECT_EQ(rowsOfGrid(), f.rows);
        EXPECT_EQ(lvl.completeMedal, f.medal);
        EXPECT_EQ(lvl.direction, 0);
        EXPECT_EQ(lvl.timeMax, 0);
        // Nothing but the codes of the table is solid, anywhere in the grid.
        for (int x = 0; x < lvl.w; x++)
            for (int y = 0; y < lvl.h; y++) {
                if (std::string("RGBW").find(lvl.grid[x][y]) != std::string::npos) continue;
                EXPECT_EQ(gameWallColour(x, y), -1) << x << ", " << y;
            }
        player.x = 24 + 12;
        player.y = 24 + 12;
        if (f.name == "ControlBytesInTheGrid") {
            EXPECT_EQ(gamePlayerEnvColl(), 0);
        }
    }
    headlessSetTextMode(0);
}

TEST(LevelBadFileProblem, TheReasonIsGivenForThePlayerToo) {
    testEnterTempDir();
    testWriteFile("bad.dat", "R\0R\r\n[size]\r\nw=2\r\nh=1\r\n"s);
    std::string problem;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gameLoadMap("bad.dat", &problem), 0);
    EXPECT_EQ(gameLoadMap("missing.dat", nullptr), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem, "'bad.dat': it holds a NUL byte at offset 1.");
    testing::internal::CaptureStderr();
    EXPECT_EQ(gameLoadMap("missing.dat", &problem), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem, "'missing.dat' couldn't be opened.");
}

TEST(LevelLoadLimits, LargestMapLoadsWithItsSettingsUnderBothLineRules) {
    testEnterTempDir();
    const std::string settings = "[start]\r\ndirection=90\r\n[size]\r\nw=1024\r\nh=1024\r\n"
                                 "[time]\r\nmax=99999\r\nbronze=3\r\nsilver=2\r\ngold=1\r\n"
                                 "[complete]\r\nmedal=2\r\n[Editor]\r\neditable=1\r\n";
    std::string full;
    for (int y = 0; y < 1024; y++)
        full += std::string(1023, 'R') + (y == 1023 ? ">" : "$") + "\r\n";
    std::string narrow;
    for (int y = 0; y < 1024; y++)
        narrow += y == 1023 ? ">\r\n" : "R\r\n";
    for (const std::string& rows : {full, narrow}) {
        const bool wide = rows.size() == full.size();
        testWriteFile("big.dat", rows + (wide ? settings : "[size]\r\nw=1\r\nh=1024\r\n"));
        for (int textMode : {0, 1}) {
            SCOPED_TRACE(std::string(wide ? "1024 x 1024" : "1 x 1024") + " text mode " +
                         std::to_string(textMode));
            headlessSetTextMode(textMode);
            ASSERT_EQ(gameLoadMap("big.dat"), 1);
            EXPECT_EQ(lvl.w, wide ? 1024 : 1);
            EXPECT_EQ(lvl.h, 1024);
            EXPECT_EQ(player.startX, wide ? 1023 : 0);
            EXPECT_EQ(player.startY, 1023);
            if (!wide) continue;
            EXPECT_EQ(lvl.coinCount, 1023);
            EXPECT_EQ(lvl.timeMax, 99999);
            EXPECT_EQ(lvl.completeMedal, 2);
            EXPECT_EQ(lvl.grid[1022][0], 'R');
        }
    }
}

TEST(LevelSetup, PlacesShipAndCameraAndResetsTheRun) {
    testEnterTempDir();
    ASSERT_EQ(load(levelFile({"///", "//>"}, 3, 2, "[start]\r\ndirection=90\r\n")), 1);
    player.coins = 4;
    player.whits = 2;
    player.speed = 3;
    player.fuel = 42;
    lvl.state = STATE_FINISHED;
    lvl.time = 999;
    game_levelframe = 77;
    bindDelay(1234);
    gameMapSetup();
    EXPECT_EQ(player.x, 2 * 24 + 12);
    EXPECT_EQ(player.y, 1 * 24 + 12);
    EXPECT_EQ(player.angle, 90 * 3.141592654 / 180);
    EXPECT_EQ(player.turnSpeed, 0.1);
    EXPECT_EQ(player.speed, 0);
    EXPECT_EQ(player.moveAngle, 0);
    EXPECT_EQ(player.coins, 0);
    EXPECT_EQ(player.whits, 0);
    EXPECT_EQ(player.lastWhitFrame, 0);
    EXPECT_EQ(player.fuel, 42); // the fuel menu fills the tank afterwards
    EXPECT_EQ(camera.x, player.x);
    EXPECT_EQ(camera.y, player.y);
    EXPECT_EQ(lvl.state, 0);
    EXPECT_EQ(lvl.time, 0);
    EXPECT_EQ(lvl.lastTicks, 1234);
    EXPECT_EQ(game_levelframe, 0);
}

TEST(LevelSetup, UnloadClearsTheLevelButNotTheShip) {
    testEnterTempDir();
    ASSERT_EQ(load(levelFile({"$>"}, 2, 1, "[time]\r\nmax=5000\r\n")), 1);
    lvl.name = "moon";
    lvl.state = STATE_FINISHED;
    lvl.timeResult = 1234;
    player.coins = 1;
    gameUnloadMap();
    EXPECT_TRUE(lvl.grid.empty());
    EXPECT_TRUE(lvl.name.empty());
    EXPECT_EQ(lvl.w, 0);
    EXPECT_EQ(lvl.state, 0);
    EXPECT_EQ(lvl.timeMax, 0);
    EXPECT_EQ(lvl.timeResult, 0);
    EXPECT_EQ(lvl.coinCount, 0);
    EXPECT_EQ(player.coins, 1);
    EXPECT_EQ(player.startX, 1);
}

TEST(LevelLoadLimits, ArbitraryBytesNeverGiveAGridOfTheWrongSize) {
    // Whatever a file holds, a loaded grid is exactly w x h and the block tests stay inside it
    // (run under AddressSanitizer to see the latter).
    testEnterTempDir();
    const std::string alphabet = std::string("RGBW$+-#></[=x5\r\n\r\n\x01\xff", 22) + '\0';
    unsigned seed = 1;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int file = 0; file < 300; file++) {
        std::string bytes;
        const unsigned length = next(200);
        for (unsigned i = 0; i < length; i++)
            bytes += alphabet[next(unsigned(alphabet.size()))];
        if (next(3))
            bytes += "[size]\r\nw=" + std::to_string(int(next(30)) - 3) +
                     "\r\nh=" + std::to_string(int(next(30)) - 3) + "\r\n";
        for (int textMode : {0, 1}) {
            if (!load(bytes, textMode)) {
                EXPECT_TRUE(lvl.grid.empty());
                continue;
            }
            ASSERT_GE(lvl.w, 1);
            ASSERT_GE(lvl.h, 1);
            ASSERT_EQ(int(lvl.grid.size()), lvl.w);
            for (const std::vector<char>& column : lvl.grid)
                ASSERT_EQ(int(column.size()), lvl.h);
            for (int probe = 0; probe < 20; probe++) {
                player.x = double(next(24 * 40)) - 48;
                player.y = double(next(24 * 40)) - 48;
                gamePlayerEnvColl();
                gamePlayerCoinColl();
                gamePlayerPFinishColl();
            }
        }
    }
}
