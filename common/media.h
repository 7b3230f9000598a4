// Every picture and sound of the game, loaded once at start-up, and the main menu's tips.
#pragma once

#include "common/mediafiles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <string>
#include <vector>

struct GfxRuns;

// One member per PICTURE and SOUND row of common/mediafiles.h, and what the game builds from them.
#define QUORIX_MEDIA_MEMBER_PICTURE(member, path) SDL_Surface* member;
#define QUORIX_MEDIA_MEMBER_SOUND(member, path) Mix_Chunk* member;
#define QUORIX_MEDIA_MEMBER_NONE(...)
struct MediaSet {
    QUORIX_MEDIA_FILES(QUORIX_MEDIA_MEMBER_PICTURE, QUORIX_MEDIA_MEMBER_NONE,
                       QUORIX_MEDIA_MEMBER_SOUND, QUORIX_MEDIA_MEMBER_NONE)
    SDL_Surface* block_colours[4]; // R, G, B, W: the WALL rows
    SDL_Surface* player_rotations; // built from player_image
    // Each wall whole: one 24 x 24 picture per colour and corner shape (bit k set when corner k
    // is rounded), put together from the quarters of the wall picture it was built from.
    SDL_Surface* wall_tiles[4][16];
    GfxRuns* wall_runs[4][16]; // the same tiles as runs of pixels, for the race's drawing
    SDL_Surface* wall_tiles_of[4];
};
#undef QUORIX_MEDIA_MEMBER_PICTURE
#undef QUORIX_MEDIA_MEMBER_SOUND
#undef QUORIX_MEDIA_MEMBER_NONE

// A file of the list with the place of a media set it fills: a picture or a sound, or neither for
// a file the game reads elsewhere.
struct MediaSlot {
    const char* path;
    SDL_Surface** picture;
    Mix_Chunk** sound;
};
std::vector<MediaSlot> gameMediaSlots(MediaSet& set);

struct TipList {
    int count;
    int current;     // tip the main menu shows
    int shown_since; // game_levelframe when it started to scroll
    std::vector<std::string> text;
};

extern MediaSet media;
extern TipList tips;

// Loads every picture and sound, builds the ship's 90-heading strip, reads the tips.
void gameLoadMedia();
// Stops every channel, then frees every picture and sound of the set and empties it: the mixer's
// thread never plays a sound that is gone.
void gameFreeMedia();
// Builds media.player_rotations from media.player_image (nothing when the ship is missing).
void gameBuildRotations();
// Builds media.wall_tiles from media.block_colours (none for a missing or unkeyed picture).
void gameBuildWallTiles();
// Reads the tips of the given file into tips.
void gameLoadTips(const std::string& path);
