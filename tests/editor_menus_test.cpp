// The editor's main menu and map browser: availability, questions and their kept answer, the way
// back from the browser, the listing rule, new maps, and loading a map the loader refuses.
#include "common/notice.h"
#include "editor/browser.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "race/level.h"
#include "tests/fixtures/editor/editorsession.h"
#include "tests/fixtures/screens/screentest.h"

#include <filesystem>

using namespace edt;
namespace fs = std::filesystem;

namespace {

class Menus : public EditorTest {};

TEST_F(Menus, WithoutAMapOnlyNewLoadAndExitReact) {
    countClicks();
    tap(KEY_X); // no map to return to
    tap(KEY_B); // "Return to map"
    tap(KEY_DOWN, 3);
    tap(KEY_B); // "Save Map"
    tap(KEY_DOWN);
    tap(KEY_B); // "Edit Values"
    tap(KEY_DOWN);
    tap(KEY_B); // "Test Map"
    quitFromMenu();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0) << "the menu stayed until the quit question was answered";
    EXPECT_EQ(editor_maploaded, 0);
    EXPECT_EQ(editor_running, 0);
    EXPECT_EQ(clicks(), 1) << "only the Yes of the quit question clicks";
    EXPECT_TRUE(fs::is_empty("game/lvl/sq"));
}

TEST_F(Menus, StartJumpsToTheQuitQuestionAndASecondStartOnlyClicks) {
    countClicks();
    tap(KEY_DOWN, 2);
    tap(KEY_START);
    tap(KEY_START);
    headlessQueueKeys(KEY_B);
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(editor_running, 0);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(Menus, TheNextQuestionOpensOnTheAnswerChosenLast) {
    tap(KEY_DOWN);
    tap(KEY_B);     // "New map? ..."
    tap(KEY_RIGHT); // No
    tap(KEY_B);     // back to the list
    tap(KEY_START); // "Quit? ..." opens on No
    tap(KEY_B);     // so this only closes it
    tap(KEY_START);
    tap(KEY_LEFT);
    headlessQueueKeys(KEY_B);
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(editor_running, 0);
    EXPECT_EQ(editor_maploaded, 0);
}

TEST_F(Menus, ItemsWithoutAQuestionActOnTheFirstBAfterANo) {
    testWriteFile("game/lvl/sq/m.dat", levelFile({">//", "//<"}));
    loadMap("m");
    tap(KEY_START);
    tap(KEY_DOWN);
    tap(KEY_B);
    tap(KEY_RIGHT);
    tap(KEY_B);       // "New Map" answered No
    tap(KEY_DOWN, 3); // "Edit Values"
    tap(KEY_B);
    tap(KEY_R);
    tap(KEY_RIGHT); // one block wider
    tap(KEY_SELECT);
    tap(KEY_UP, 4); // "Return to map"
    tap(KEY_B);
    quitFromCanvas();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(lvl.w, 4);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">///", "//</"}));
}

TEST_F(Menus, BackingOutOfTheBrowserKeepsTheLoadQuestion) {
    testWriteFile("game/lvl/sq/moon.dat", levelFile({">/", "/<"}));
    tap(KEY_DOWN, 2);
    tap(KEY_B);
    tap(KEY_B); // Yes: the browser
    tap(KEY_X); // back: the question is still shown
    tap(KEY_B); // Yes again
    tap(KEY_B); // moon
    quitFromCanvas();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(lvl.name, "moon");
    EXPECT_EQ(editor_mappath, "game/lvl/sq/moon.dat");
}

TEST_F(Menus, LoadWithNoEditableMapKeepsTheQuestion) {
    testWriteFile("game/lvl/sq/locked.dat", levelFile({"><"}, "[Editor]\neditable=0\n"));
    tap(KEY_DOWN, 2);
    tap(KEY_B);
    tap(KEY_B);     // Yes: nothing to list, the question stays
    tap(KEY_RIGHT); // No
    tap(KEY_B);     // back to the list
    tap(KEY_START);
    tap(KEY_LEFT);
    headlessQueueKeys(KEY_B);
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(editor_maploaded, 0);
}

TEST_F(Menus, BrowserListsEditableMapsByTheirNames) {
    const std::string sq = "game/lvl/sq/";
    testWriteFile(sq + "a.b.dat", levelFile({"><"}));
    testWriteFile(sq + "plain.dat", levelFile({"><"}));
    testWriteFile(sq + ".dat", levelFile({"><"}));
    testWriteFile(sq + "two.dat", levelFile({"><"}, "[Editor]\neditable=2\n"));
    testWriteFile(sq + "hidden.dat", levelFile({"><"}, "[Editor]\neditable=0\n"));
    testWriteFile(sq + "x.dat.dat", levelFile({"><"}));
    testWriteFile(sq + "x.data", levelFile({"><"}));
    testWriteFile(sq + "x.dat.tmp", levelFile({"><"}));
    testWriteFile(sq + "notes.txt", "");
    std::vector<std::string> names = editorListMaps();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "a.b", "plain", "two"}));

    EXPECT_EQ(editorMapEditable(sq + "hidden.dat"), 0);
    EXPECT_EQ(editorMapEditable(sq + "plain.dat"), 1);
    EXPECT_EQ(editorMapEditable(sq + "missing.dat"), 1);
}

TEST_F(Menus, BrowserScrollsWithTheSelectionAndRepeatsAfterThirtyFrames) {
    // Twelve maps on a screen of nine rows; the sixth listed is chosen by holding Down.
    for (int i = 0; i < 12; i++)
        testWriteFile("game/lvl/sq/map" + std::to_string(i) + ".dat", levelFile({"><"}));
    const std::vector<std::string> names = editorListMaps();
    tap(KEY_DOWN, 2);
    tap(KEY_B);
    tap(KEY_B);
    // The press and the held counter's values 34, 41, 48 and 55: five moves.
    hold(KEY_DOWN, 55);
    tap(KEY_B);
    quitFromCanvas();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(lvl.name, names[5]);
}

TEST_F(Menus, NewMapHasStartAndFinishWhateverTheValueMenuSet) {
    newMap();
    tap(KEY_R);
    tap(KEY_RIGHT, 3); // 5 wide (the menu made it 2 x 2 first)
    tap(KEY_DOWN);
    tap(KEY_RIGHT); // 3 high
    tap(KEY_SELECT);
    quitFromCanvas();
    editor();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(lvl.name, "void");
    EXPECT_EQ(editor_mappath, "game/lvl/sq/void.dat");
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">////", "/<///", "/////"}));
    ASSERT_TRUE(fs::exists("game/lvl/sq/void.dat"));
    EXPECT_EQ(fs::file_size("game/lvl/sq/void.dat"), 0u);
}

TEST_F(Menus, NewMapLeavesAMapSavedAsVoidAlone) {
    // Renaming the new map moves the empty file made for it, but never a map saved as void.
    const std::string saved = levelFile({">$<"});
    for (bool voidIsAMap : {false, true}) {
        SCOPED_TRACE(voidIsAMap ? "void.dat holds a map" : "void.dat is empty");
        fs::remove_all("game/lvl/sq");
        fs::create_directories("game/lvl/sq");
        if (voidIsAMap) testWriteFile("game/lvl/sq/void.dat", saved);
        newMap();
        tap(KEY_X, 4);  // the name is empty
        tap(KEY_RIGHT); // 'a'
        tap(KEY_B);
        tap(KEY_SELECT);
        quitFromCanvas();
        editor();
        EXPECT_EQ(lvl.name, "a");
        EXPECT_EQ(editor_mappath, "game/lvl/sq/a.dat");
        if (voidIsAMap) {
            EXPECT_EQ(testReadFile("game/lvl/sq/void.dat"), saved);
            EXPECT_FALSE(fs::exists("game/lvl/sq/a.dat"));
        } else {
            EXPECT_FALSE(fs::exists("game/lvl/sq/void.dat"));
            EXPECT_TRUE(fs::exists("game/lvl/sq/a.dat"));
        }
    }
}

TEST_F(Menus, TheEmptyVoidMapNewMapLeavesLoadsAsOneBlock) {
    testWriteFile("game/lvl/sq/void.dat", "");
    loadMap("void");
    quitFromCanvas();
    testing::internal::CaptureStderr();
    editor();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(err.find("can't be"), std::string::npos) << err;
    EXPECT_EQ(editor_maploaded, 1);
    EXPECT_EQ(lvl.name, "void");
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"/"}));
}

TEST_F(Menus, AMapTheLoaderRefusesLeavesTheMapUnderEdit) {
    testWriteFile("game/lvl/sq/good.dat", levelFile({">R/", "//<"}));
    testWriteFile("game/lvl/sq/bad.dat", ">/<\r\n\n[size]\nw=-3\nh=1\n");
    const std::vector<std::string> names = editorListMaps();
    const int bad = int(std::find(names.begin(), names.end(), "bad") - names.begin());
    loadMap("good");
    tap(KEY_START);
    tap(KEY_DOWN, 2);
    tap(KEY_B);
    tap(KEY_B);
    tap(KEY_DOWN, bad);
    tap(KEY_B); // refused: a notice says why, over the question that stays
    headlessQueueKeys(0, NOTICE_READ_FRAMES);
    tap(KEY_B);
    tap(KEY_X); // close it
    tap(KEY_X); // back to the canvas
    quitFromCanvas();
    int noticeFrames = 0;
    headlessSetFrameHook([&noticeFrames](long) {
        const std::string title = "Can't edit this map!";
        for (int y = 44; y < 200; y++)
            if (screentest::textAt(gfx_screen, 160 - 4 * int(title.size()), y, title)) {
                noticeFrames++;
                break;
            }
    });
    editor();
    headlessSetFrameHook(nullptr);
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_EQ(noticeFrames, 1 + NOTICE_READ_FRAMES);
    EXPECT_EQ(lvl.name, "good");
    EXPECT_EQ(editor_mappath, "game/lvl/sq/good.dat");
    EXPECT_EQ(gridRows(), (std::vector<std::string>{">R/", "//<"}));
}

} // namespace
