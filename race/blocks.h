// The block codes of a level's grid, one byte a block, and what each block is: the one table that
// the level reader, the collisions, the drawing, the editor and the fuel menu's plan share.
#pragma once

#include "common/media.h"

constexpr char BLOCK_EMPTY = '/';
constexpr char BLOCK_RED = 'R';
constexpr char BLOCK_GREEN = 'G';
constexpr char BLOCK_BLUE = 'B';
constexpr char BLOCK_WHITE = 'W';
constexpr char BLOCK_COIN = '$';
constexpr char BLOCK_SPEED_UP = '+';
constexpr char BLOCK_SLOW_DOWN = '-';
constexpr char BLOCK_KILLER = '#';
constexpr char BLOCK_START = '>';
constexpr char BLOCK_FINISH = '<';

struct BlockType {
    char code;
    int wall;                        // colour of a wall: 0 R, 1 G, 2 B, 3 W; -1 for no wall
    SDL_Surface* MediaSet::*picture; // strip of 24 x 24 frames; a wall's is block_colours[wall]
    int frames, period;              // frames in the strip, game frames each one shows
};

// In the order the editor's L and R step through them.
inline constexpr BlockType BLOCK_TYPES[] = {
    {BLOCK_EMPTY, -1, nullptr, 1, 1},
    {BLOCK_RED, 0, nullptr, 1, 1},
    {BLOCK_GREEN, 1, nullptr, 1, 1},
    {BLOCK_BLUE, 2, nullptr, 1, 1},
    {BLOCK_WHITE, 3, nullptr, 1, 1},
    {BLOCK_COIN, -1, &MediaSet::block_coin, 5, 10},
    {BLOCK_SPEED_UP, -1, &MediaSet::block_plus, 5, 20},
    {BLOCK_SLOW_DOWN, -1, &MediaSet::block_minus, 5, 20},
    {BLOCK_KILLER, -1, &MediaSet::block_killer, 2, 20},
    {BLOCK_START, -1, &MediaSet::block_pstart, 1, 1},
    {BLOCK_FINISH, -1, &MediaSet::block_pfinish, 1, 1},
};
inline constexpr int BLOCK_TYPE_COUNT = sizeof BLOCK_TYPES / sizeof BLOCK_TYPES[0];

// The row of each byte in BLOCK_TYPES, -1 for a byte that is no block code: a table, because the
// drawing and the collisions ask for several per block and frame.
struct BlockIndex {
    signed char of[256];
    constexpr BlockIndex() : of() {
        for (int c = 0; c < 256; c++)
            of[c] = -1;
        for (int t = 0; t < BLOCK_TYPE_COUNT; t++)
            of[static_cast<unsigned char>(BLOCK_TYPES[t].code)] = static_cast<signed char>(t);
    }
};
inline constexpr BlockIndex BLOCK_INDEX;

// The type of a block code, null for a byte that is none.
inline const BlockType* blockType(char code) {
    const int t = BLOCK_INDEX.of[static_cast<unsigned char>(code)];
    return t < 0 ? nullptr : &BLOCK_TYPES[t];
}

// The wall colour of a block code (0 R, 1 G, 2 B, 3 W), -1 for anything else.
inline int blockWallColour(char code) {
    const BlockType* type = blockType(code);
    return type ? type->wall : -1;
}

// The picture of a block type in the media set, null for the empty block or a missing picture.
inline SDL_Surface* blockPicture(const BlockType& type) {
    if (type.wall >= 0) return media.block_colours[type.wall];
    return type.picture ? media.*type.picture : nullptr;
}
