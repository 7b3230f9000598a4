// The editor's canvas: the painting rules for start and finish, the cursor's auto-repeat and its
// bounds, and painting only after B was released once the menu returned.
#include "editor/canvas.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "race/level.h"
#include "tests/fixtures/editor/editorsession.h"

using namespace edt;

namespace {

struct PaintCase {
    const char* name;
    const char* before;
    int cursor; // column on the one-row map
    int block;  // palette index
    int b, x, ready;
    const char* after;
};

// Palette indices used below.
enum { EMPTY = 0, RED = 1, COIN = 5, START = 9, FINISH = 10 };

const PaintCase PAINT_CASES[] = {
    {"BPlacesTheBlock", ">//<", 1, RED, 1, 0, 1, ">R/<"},
    {"XErases", ">R/<", 1, RED, 0, 1, 1, ">//<"},
    {"NothingBeforePaintReady", ">//<", 1, RED, 1, 0, 0, ">//<"},
    {"StartMoved", ">//<", 2, START, 1, 0, 1, "//><"},
    {"StartOnTheOnlyFinish", ">//<", 3, START, 1, 0, 1, "///>"},
    {"OnlyFinishKeptFromB", ">//<", 3, RED, 1, 0, 1, ">//<"},
    {"OnlyFinishKeptFromX", ">//<", 3, RED, 0, 1, 1, ">//<"},
    {"OnlyFinishKeptFromTheEmptyBlock", ">//<", 3, EMPTY, 1, 0, 1, ">//<"},
    {"FinishPaintedOverBesideAnother", ">/<<", 2, COIN, 1, 0, 1, ">/$<"},
    {"FinishErasedBesideAnother", ">/<<", 2, RED, 0, 1, 1, ">//<"},
    {"StartNeverPaintedOver", ">//<", 0, RED, 1, 0, 1, ">//<"},
    {"StartNeverErased", ">//<", 0, RED, 0, 1, 1, ">//<"},
    {"EmptyBlockErases", ">R/<", 1, EMPTY, 1, 0, 1, ">//<"},
    {"AnotherFinishPlaced", ">//<", 1, FINISH, 1, 0, 1, "></<"},
};

TEST(CanvasPaint, FollowsTheStartAndFinishRules) {
    for (const PaintCase& c : PAINT_CASES) {
        SCOPED_TRACE(c.name);
        setGrid({c.before});
        editor_cursor = EditorCursor{};
        editor_cursor.x = c.cursor;
        editor_cursor.block = Uint8(c.block);
        editorPaint(c.ready, c.b, c.x);
        EXPECT_EQ(gridRows()[0], c.after);
    }
}

class Canvas : public EditorTest {
  protected:
    // A 12 x 3 map with the start on the left and the finish on the right, loaded in the editor.
    void openWideMap() {
        testWriteFile("game/lvl/sq/wide.dat",
                      levelFile({">///////////", "////////////", "///////////<"}));
        loadMap("wide");
    }
};

TEST_F(Canvas, HoldingRightRepeatsEveryFiveFramesAfterTwentyFive) {
    // The press moves, then the held counter's values 29, 34, 39 move again.
    const struct {
        int frames, column;
    } cases[] = {{1, 1}, {28, 1}, {29, 2}, {33, 2}, {34, 3}, {38, 3}, {39, 4}};
    for (const auto& c : cases) {
        editor_cursor = EditorCursor{};
        openWideMap();
        hold(KEY_RIGHT, c.frames);
        quitFromCanvas();
        editor();
        EXPECT_EQ(editor_cursor.x, c.column) << "Right held for " << c.frames << " frames";
        EXPECT_EQ(headlessQueuedFrames(), 0);
    }
}

TEST_F(Canvas, CursorStaysOnTheMap) {
    openWideMap();
    tap(KEY_UP);
    tap(KEY_LEFT);
    hold(KEY_RIGHT | KEY_DOWN, 200);
    quitFromCanvas();
    editor();
    EXPECT_EQ(editor_cursor.x, 11);
    EXPECT_EQ(editor_cursor.y, 2);
    // The drawn cursor and the view have glided to the last block.
    EXPECT_NEAR(editor_cursor.drawX, 11 * 24, 0.5);
    EXPECT_NEAR(camera.x, 11 * 24 + 12, 0.5);
}

TEST_F(Canvas, OppositeKeysTogetherMoveOneAfterTheOther) {
    // Left then Right: in the middle and at the right edge the cursor ends where it was, at the
    // left edge only Right moves. Up and Down alike.
    const struct {
        int startX, startY, x, y;
    } cases[] = {{5, 1, 5, 1}, {11, 2, 11, 2}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startX) + ", " + std::to_string(c.startY));
        editor_cursor = EditorCursor{};
        openWideMap();
        tap(KEY_RIGHT, c.startX);
        tap(KEY_DOWN, c.startY);
        tap(KEY_LEFT | KEY_RIGHT | KEY_UP | KEY_DOWN);
        quitFromCanvas();
        editor();
        EXPECT_EQ(editor_cursor.x, c.x);
        EXPECT_EQ(editor_cursor.y, c.y);
    }
}

TEST_F(Canvas, HoldingBWhileMovingPaintsThePathButNotStartOrFinish) {
    openWideMap();
    tap(KEY_R); // red wall
    tap(KEY_DOWN);
    hold(KEY_B | KEY_RIGHT, 200);
    quitFromCanvas();
    editor();
    const std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], ">///////////");
    // In the first frame the cursor moves before B paints, so the first block stays empty.
    EXPECT_EQ(rows[1], "/RRRRRRRRRRR");
    EXPECT_EQ(rows[2], "///////////<");
}

TEST_F(Canvas, BHeldFromTheMenuPaintsOnlyAfterANewPress) {
    for (int pressAgain : {0, 1}) {
        editor_cursor = EditorCursor{};
        openWideMap();
        tap(KEY_R);
        tap(KEY_RIGHT);
        tap(KEY_START);
        // "Return to map" acts on B; B stays held on the canvas.
        hold(KEY_B, 20);
        if (pressAgain) tap(KEY_B);
        quitFromCanvas();
        editor();
        EXPECT_EQ(gridRows()[0], pressAgain ? ">R//////////" : ">///////////");
    }
}

TEST_F(Canvas, ChoosingBlocksStopsAtBothEndsOfThePalette) {
    openWideMap();
    tap(KEY_L);
    hold(KEY_R, 200);
    tap(KEY_RIGHT);
    tap(KEY_B);
    tap(KEY_RIGHT);
    tap(KEY_L);
    tap(KEY_B);
    quitFromCanvas();
    editor();
    // The last entry is the finish; one step back is the start, which moved on its B.
    EXPECT_EQ(gridRows()[0], "/<>/////////");
    EXPECT_EQ(editor_cursor.block, 9);
}

TEST_F(Canvas, ClicksOnlyForMovesThatHappenAndForBAndStart) {
    countClicks();
    openWideMap();             // "Load Map", Yes and the chosen map: 3 clicks
    tap(KEY_LEFT);             // at the left edge: none
    tap(KEY_UP);               // at the top edge: none
    tap(KEY_RIGHT | KEY_DOWN); // two moves: 2
    tap(KEY_R);                // block choice: none
    tap(KEY_X);                // none
    tap(KEY_B);                // 1
    quitFromCanvas();          // Start on the canvas 1, Start in the list none, Yes 1
    editor();
    EXPECT_EQ(clicks(), 3 + 2 + 1 + 1 + 1);
}

} // namespace

namespace {

TEST_F(Canvas, DrawsBorderBracketsAndAHalfTransparentPreview) {
    setGrid({"//", "//"});
    editor_cursor = EditorCursor{};
    editorSetupEditing();
    SDL_Surface* red = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 48, 16, 0, 0, 0, 0);
    SDL_FillRect(red, nullptr, SDL_MapRGB(red->format, 255, 0, 0));
    media.block_colours[0] = red;
    editor_cursor.block = 1;
    editorDrawCanvas();

    // Map point (px, py) lands at (px - 12 + 160, py - 12 + 120) with the camera on block (0, 0).
    const TestRGB white{255, 255, 255};
    EXPECT_EQ(testPixel(144, 104), white) << "border, 4 pixels outside the map";
    EXPECT_EQ(testPixel(144 + 2 * 24 + 7, 104 + 2 * 24 + 7), white) << "border, far corner";
    EXPECT_EQ(testPixel(146, 106), white) << "top-left bracket";
    EXPECT_EQ(testPixel(152, 106), white) << "end of its 6-pixel stroke";
    EXPECT_EQ(testPixel(173, 133), white) << "bottom-right bracket";
    EXPECT_EQ(testPixel(173, 127), white);
    EXPECT_FALSE(testPixel(160, 106) == white) << "between the brackets";

    const TestRGB preview = testPixel(150, 110);
    EXPECT_GT(preview.r, 150);
    EXPECT_LT(preview.r, 230) << "the preview is drawn with alpha 192 over black";
    EXPECT_EQ(preview.g, 0);
    EXPECT_EQ(red->format->alpha, 255) << "the picture's alpha is set back afterwards";
    media.block_colours[0] = nullptr;
    SDL_FreeSurface(red);
}

} // namespace
