// The editor's canvas: the map under edit drawn as in a race, the bracket cursor, block choice and
// painting with the start and finish rules, and the state the whole editor shares.
#pragma once

#include <SDL.h>
#include <string>

struct KeyState;

struct EditorCursor {
    int x, y;            // block column and row, inside the map
    double drawX, drawY; // drawn position in map pixels, gliding toward x * 24, y * 24
    Uint8 block;         // row of BLOCK_TYPES (race/blocks.h)
};

extern EditorCursor editor_cursor;
extern int editor_running;         // cleared by "Exit Editor"
extern int editor_maploaded;       // 1 once a map was loaded or created; the canvas runs only then
extern std::string editor_mappath; // file of the map under edit, empty until there is one
// 1 when the file at editor_mappath holds the map under edit (or the empty file made for a new
// map), so that renaming the map may move it; 0 when that file belongs to another map.
extern int editor_ownfile;

// The editor offers every block type, in the table's order.
enum { EDITOR_BLOCKS = 11 };

// Cursor on block (0, 0) and the camera on its centre; the chosen block stays.
void editorSetupEditing();

// A direction key, L or R acts on its press and then every 5 frames once held past 25.
int editorKeyActs(const KeyState& key);

// The painting rules on the cursor's cell for the held keys: start blocks only move, a finish is
// replaced or erased only while another one exists, but placing the start replaces it.
void editorPaint(int paintReady, int bHeld, int xHeld);

// The picture B would place (its first 24 x 24 frame is shown), null for the empty block.
SDL_Surface* editorBlockPicture(int block);

// One canvas frame's drawing: the map as in a race, its border, the cursor and the preview.
void editorDrawCanvas();
