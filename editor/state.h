// The state the whole editor shares: the cursor, the map under edit and its file, and whether the
// editor still runs.
#pragma once

#include <SDL.h>
#include <string>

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
