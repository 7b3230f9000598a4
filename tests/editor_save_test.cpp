// Map saving: the exact bytes on both builds' line rules, repeated saves, the largest maps read
// back whole by the race's loader, the sidequest list, and a write that fails.
#include "campaign/sidequests.h"
#include "common/notice.h"
#include "editor/editor.h"
#include "editor/save.h"
#include "editor/state.h"
#include "race/level.h"
#include "tests/fixtures/editor/editorsession.h"
#include "tests/fixtures/screens/screentest.h"

#include <filesystem>
#include <random>

using namespace edt;
namespace fs = std::filesystem;

namespace {

class Saving : public EditorTest {
  protected:
    void TearDown() override {
        headlessSetTextMode(0);
        EditorTest::TearDown();
    }
};

// The 2 x 2 map with the start top-left, the finish bottom-right and every value 0, with its
// grid rows ended by gridEnd and every other line by LF.
std::string twoByTwo(const std::string& gridEnd, const std::string& lineEnd) {
    const char* lines[] = {
        "",         "[start]",  "direction=0", "",         "[size]",   "h=2",     "w=2",
        "",         "[total]",  "gold=0",      "silver=0", "bronze=0", "",        "[time]",
        "gold=0",   "silver=0", "bronze=0",    "max=0",    "",         "[whits]", "gold=0",
        "silver=0", "bronze=0", "max=0",       "",         "[coins]",  "gold=0",  "silver=0",
        "bronze=0", "",         "[complete]",  "medal=0"};
    std::string text = ">/" + gridEnd + "/<" + gridEnd;
    for (const char* line : lines)
        text += std::string(line) + lineEnd;
    return text;
}

TEST_F(Saving, TheTwoByTwoMapByteForByteOnBothBuilds) {
    // The handheld writes the grid's CR LF itself; the desktop's text-mode writer turns every
    // LF into CR LF, so there every line ends with CR LF.
    const struct {
        int textMode;
        std::string bytes;
    } cases[] = {{0, twoByTwo("\r\n", "\n")}, {1, twoByTwo("\r\n", "\r\n")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textMode ? "desktop" : "handheld");
        headlessSetTextMode(c.textMode);
        setGrid({">/", "/<"});
        editor_mappath = "game/lvl/sq/two.dat";
        editorSaveMap();
        EXPECT_EQ(testReadFile("game/lvl/sq/two.dat"), c.bytes);
        editorSaveMap();
        EXPECT_EQ(testReadFile("game/lvl/sq/two.dat"), c.bytes) << "a second save is the same";
        EXPECT_EQ(fs::directory_iterator("game/lvl/sq")->path().filename(), "two.dat")
            << "no temporary file is left";
    }
}

// Every field the file carries, set to distinct values.
void setValues() {
    lvl.direction = 135;
    lvl.completeMedal = 2;
    int v = 100;
    for (int Level::*f :
         {&Level::timeMax, &Level::timeBronze, &Level::timeSilver, &Level::timeGold,
          &Level::whitsMax, &Level::whitsBronze, &Level::whitsSilver, &Level::whitsGold,
          &Level::coinsBronze, &Level::coinsSilver, &Level::coinsGold, &Level::totalBronze,
          &Level::totalSilver, &Level::totalGold})
        lvl.*f = v++;
    lvl.timeGold = -50;
}

TEST_F(Saving, MapsOfEverySizeUpTo256ReadBackWhole) {
    const struct {
        int w, h, textMode;
    } cases[] = {{256, 256, 0}, {256, 256, 1}, {2, 256, 0}, {256, 2, 1}, {37, 11, 0}};
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) +
                     (c.textMode ? " desktop" : " handheld"));
        headlessSetTextMode(c.textMode);
        std::vector<std::string> rows(size_t(c.h), std::string(size_t(c.w), '/'));
        for (std::string& row : rows)
            for (char& cell : row)
                cell = "/RGBW$+-#"[random() % 9];
        rows[3 % c.h][5 % c.w] = '>';
        rows[size_t(c.h - 1)][size_t(c.w - 1)] = '<';
        int coins = 0;
        for (const std::string& row : rows)
            coins += int(std::count(row.begin(), row.end(), '$'));
        setGrid(rows);
        setValues();
        const Level saved = lvl;
        editor_mappath = "game/lvl/sq/big.dat";
        editorSaveMap();

        gameUnloadMap();
        ASSERT_EQ(gameLoadMap("game/lvl/sq/big.dat"), 1);
        EXPECT_EQ(lvl.w, c.w);
        EXPECT_EQ(lvl.h, c.h);
        EXPECT_TRUE(lvl.grid == saved.grid);
        EXPECT_EQ(lvl.coinCount, coins);
        EXPECT_EQ(player.startX, 5 % c.w);
        EXPECT_EQ(player.startY, 3 % c.h);
        for (int Level::*f :
             {&Level::direction, &Level::completeMedal, &Level::timeMax, &Level::timeBronze,
              &Level::timeSilver, &Level::timeGold, &Level::whitsMax, &Level::whitsBronze,
              &Level::whitsSilver, &Level::whitsGold, &Level::coinsBronze, &Level::coinsSilver,
              &Level::coinsGold, &Level::totalBronze, &Level::totalSilver, &Level::totalGold})
            EXPECT_EQ(lvl.*f, saved.*f);
    }
}

TEST_F(Saving, BytesThatAreNoBlockCodeAreWrittenAsEmpty) {
    // A row break or '[' inside the grid would cut the rows short or start the settings.
    setGrid({">\n[", "= <"});
    editor_mappath = "game/lvl/sq/odd.dat";
    editorSaveMap();
    ASSERT_EQ(gameLoadMap(editor_mappath), 1);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">//", "//<"}));
    EXPECT_EQ(lvl.w, 3);
}

TEST_F(Saving, ANewNameJoinsTheSidequestList) {
    testWriteFile("game/lvl/sq/old.dat", levelFile({"><"}));
    gameLoadSidequestList();
    setGrid({">/", "/<"});
    editor_mappath = "game/lvl/sq/fresh.dat";
    editorSaveMap();
    std::vector<std::string> names;
    for (const SidequestEntry& e : sqlist.items)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "old"}));
}

TEST_F(Saving, AFailedWriteSaysSoAndLeavesWhatWasThere) {
    // A folder where the file should be: the replacement cannot happen.
    fs::create_directories("game/lvl/sq/taken.dat/inside");
    setGrid({">/", "/<"});
    editor_mappath = "game/lvl/sq/taken.dat";
    ::testing::internal::CaptureStderr();
    editorSaveMap();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'editorSaveMap()': 'game/lvl/sq/taken.dat' couldn't be written"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_directory("game/lvl/sq/taken.dat/inside"));
    EXPECT_FALSE(fs::exists("game/lvl/sq/taken.dat.tmp"));
}

TEST_F(Saving, SaveMapFromTheMenuWritesThePaintedMap) {
    testWriteFile("game/lvl/sq/m.dat", levelFile({">//", "//<"}));
    loadMap("m");
    tap(KEY_RIGHT);
    tap(KEY_R);
    tap(KEY_B); // a red wall beside the start
    tap(KEY_START);
    tap(KEY_DOWN, 3);
    tap(KEY_B);
    tap(KEY_B); // "Save? Perhaps overwrites!" Yes
    quitFromMenu();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    ASSERT_EQ(gameLoadMap("game/lvl/sq/m.dat"), 1);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">R/", "//<"}));
}

TEST_F(Saving, SaveMapThatFailsIsShownOverTheMenuAndTheMapStaysUnderEdit) {
    testWriteFile("game/lvl/sq/m.dat", levelFile({">//", "//<"}));
    loadMap("m");
    tap(KEY_START);
    tap(KEY_DOWN, 3);
    tap(KEY_B);
    tap(KEY_B); // "Save? Perhaps overwrites!" Yes
    headlessQueueKeys(0, NOTICE_READ_FRAMES);
    tap(KEY_B); // the notice goes
    tap(KEY_UP, 3);
    tap(KEY_B); // "Return to map": the map is still there
    quitFromCanvas();
    // Once the map is loaded a folder takes its file's place: no write can succeed, not even as
    // root.
    screentest::FrameKeeper frames;
    frames.keepAll();
    long saved = -1, noticed = -1, gone = -1;
    frames.also = [&](long n) {
        if (editor_maploaded && fs::is_regular_file("game/lvl/sq/m.dat")) {
            fs::remove("game/lvl/sq/m.dat");
            fs::create_directory("game/lvl/sq/m.dat");
        }
        SDL_Surface* f = frames.at(n);
        bool notice = false;
        for (int y = 44; y < 200 && !notice; y++)
            notice = screentest::textAt(f, 160 - 40, y, "Not saved!");
        if (screentest::textAt(f, 160 - 36, 120 - 4, "Saving...")) saved = n;
        if (notice && noticed < 0) {
            noticed = n;
            EXPECT_TRUE(screentest::textAt(f, 160 - 80, 25, "MapEditor - Mainmenu"));
        }
        if (!notice && noticed > 0 && gone < 0) gone = n;
        frames.kept.erase(n);
    };
    testing::internal::CaptureStderr();
    editor();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_NE(err.find("'game/lvl/sq/m.dat' couldn't be written"), std::string::npos) << err;
    ASSERT_GT(saved, 0);
    EXPECT_EQ(noticed, saved + 1);
    // Up for the release of the Yes press and the reading time.
    EXPECT_EQ(gone, noticed + 1 + NOTICE_READ_FRAMES);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">//", "//<"}));
}

} // namespace
