// The editor's canvas: cursor moves with auto-repeat, the gliding view, block choice, painting,
// and the drawing of the map with border, cursor brackets and block preview.
#include "editor/canvas.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "editor/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "race/level.h"
#include "race/render.h"

void editorSetupEditing() {
    editor_cursor.x = 0;
    editor_cursor.y = 0;
    editor_cursor.drawX = 0.0;
    editor_cursor.drawY = 0.0;
    camera.x = editor_cursor.drawX + 12;
    camera.y = editor_cursor.drawY + 12;
}

int editorKeyActs(const KeyState& key) {
    return key.pressed || (key.frames > 25 && key.frames % 5 == 4) ? 1 : 0;
}

// The cursor's cell, or null while the cursor is not on the grid.
static char* canvasCell() {
    const int x = editor_cursor.x, y = editor_cursor.y;
    if (x < 0 || y < 0 || x >= lvl.w || y >= lvl.h || x >= int(lvl.grid.size())) return nullptr;
    std::vector<char>& column = lvl.grid[size_t(x)];
    if (y >= int(column.size())) return nullptr;
    return &column[size_t(y)];
}

static bool canvasOtherFinish(const char* cell) {
    for (std::vector<char>& column : lvl.grid)
        for (char& c : column)
            if (c == BLOCK_FINISH && &c != cell) return true;
    return false;
}

void editorPaint(int paintReady, int bHeld, int xHeld) {
    char* cell = canvasCell();
    if (!cell || !paintReady) return;
    const int block = editor_cursor.block < BLOCK_TYPE_COUNT ? editor_cursor.block : 0;
    const char k = BLOCK_TYPES[block].code;
    // Each rule sees the cell as the rules before it left it.
    if (bHeld && *cell != BLOCK_START && *cell != BLOCK_FINISH) *cell = k;
    if (xHeld && *cell != BLOCK_START && *cell != BLOCK_FINISH) *cell = BLOCK_EMPTY;
    if (bHeld && k == BLOCK_START) {
        for (std::vector<char>& column : lvl.grid)
            for (char& c : column)
                if (c == BLOCK_START) c = BLOCK_EMPTY;
        *cell = BLOCK_START;
    }
    if (bHeld && *cell == BLOCK_FINISH && canvasOtherFinish(cell)) *cell = k;
    if (xHeld && *cell == BLOCK_FINISH && canvasOtherFinish(cell)) *cell = BLOCK_EMPTY;
}

SDL_Surface* editorBlockPicture(int block) {
    return block >= 0 && block < BLOCK_TYPE_COUNT ? blockPicture(BLOCK_TYPES[block]) : nullptr;
}

// Moves by whole blocks; the clicks are decided before the cursor moves.
static void canvasMove() {
    EditorCursor& c = editor_cursor;
    const int left = editorKeyActs(cntrl_key.left) && c.x > 0;
    const int right = editorKeyActs(cntrl_key.right) && c.x < lvl.w - 1;
    const int up = editorKeyActs(cntrl_key.up) && c.y > 0;
    const int down = editorKeyActs(cntrl_key.down) && c.y < lvl.h - 1;
    if (cntrl_key.b.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);
    for (int moved : {left, right, up, down})
        if (moved) sfxPlaySFX(media.sfx_button);
    // One after the other: Left and Right together at the right edge step left and back again.
    if (left) c.x--;
    if (editorKeyActs(cntrl_key.right) && c.x < lvl.w - 1) c.x++;
    if (up) c.y--;
    if (editorKeyActs(cntrl_key.down) && c.y < lvl.h - 1) c.y++;
}

static void canvasChooseBlock() {
    EditorCursor& c = editor_cursor;
    if (editorKeyActs(cntrl_key.l) && c.block > 0) c.block--;
    if (editorKeyActs(cntrl_key.r) && c.block <= BLOCK_TYPE_COUNT - 2) c.block++;
}

// The drawn cursor glides a fifth of the way each frame and the view follows it the same way.
static void canvasGlide() {
    EditorCursor& c = editor_cursor;
    c.drawX += (c.x * 24 - c.drawX) / 5;
    c.drawY += (c.y * 24 - c.drawY) / 5;
    const double dx = (c.drawX + 12 - camera.x) / 5;
    const double dy = (c.drawY + 12 - camera.y) / 5;
    camera.x += dx;
    camera.y += dy;
    gameScrollStars(dx, dy);
}

void editorCanvasLogic(int& paintReady) {
    if (!cntrl_key.b.held && !cntrl_key.x.held) paintReady = 1;
    canvasMove();
    canvasGlide();
    canvasChooseBlock();
    editorPaint(paintReady, cntrl_key.b.held, cntrl_key.x.held);
}

void editorParkShip() {
    player.x = -double(gfx_screen->w);
    player.y = -double(gfx_screen->h);
    if (game_levelframe < 181) game_levelframe = 181;
}

static int canvasSX(double px) {
    return int(px - camera.x + gfx_screen->w / 2);
}
static int canvasSY(double py) {
    return int(py - camera.y + gfx_screen->h / 2);
}

static void canvasLine(double x1, double y1, double x2, double y2) {
    gfxDrawLine(gfx_screen, canvasSX(x1), canvasSY(y1), canvasSX(x2), canvasSY(y2), GFX_WHITE);
}

void editorDrawCanvas() {
    SDL_Surface* s = gfx_screen;
    const EditorCursor& c = editor_cursor;
    gameDraw();
    gfxDrawRectangle(s, canvasSX(-4), canvasSY(-4), lvl.w * 24 + 8, lvl.h * 24 + 8, GFX_WHITE);

    const double x1 = c.drawX - 2, x2 = c.drawX + 25, y1 = c.drawY - 2, y2 = c.drawY + 25;
    canvasLine(x1, y1, x1 + 6, y1);
    canvasLine(x1, y1, x1, y1 + 6);
    canvasLine(x2, y1, x2 - 6, y1);
    canvasLine(x2, y1, x2, y1 + 6);
    canvasLine(x2, y2, x2 - 6, y2);
    canvasLine(x2, y2, x2, y2 - 6);
    canvasLine(x1, y2, x1 + 6, y2);
    canvasLine(x1, y2, x1, y2 - 6);

    SDL_Surface* preview = editorBlockPicture(c.block);
    if (preview) {
        SDL_Rect first{0, 0, 24, 24};
        // The block's own picture, lent half transparent for one blit; asking for the run-length
        // encoding again keeps it for the race, where SDL would otherwise drop it for good.
        const Uint32 rle = preview->flags & SDL_RLEACCELOK ? SDL_RLEACCEL : 0;
        SDL_SetAlpha(preview, SDL_SRCALPHA | rle, 192);
        gfxDrawSprite(s, preview, &first, canvasSX(c.drawX), canvasSY(c.drawY));
        SDL_SetAlpha(preview, SDL_SRCALPHA | rle, 255);
    }
}
