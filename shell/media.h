// Every picture and sound of the game, loaded once at start-up, and the main menu's tips.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <string>
#include <vector>

struct MediaSet {
    SDL_Surface* title;
    SDL_Surface* map_node;
    SDL_Surface* map_uncompleted;
    SDL_Surface* map_pathopen;
    SDL_Surface* map_pathclosed;
    SDL_Surface* map_marked;
    SDL_Surface* small_clock;
    SDL_Surface* small_coin;
    SDL_Surface* small_fuel;
    SDL_Surface* small_whit;
    SDL_Surface* small_top;
    SDL_Surface* small_bronze;
    SDL_Surface* small_silver;
    SDL_Surface* small_gold;
    SDL_Surface* small_perfect;
    SDL_Surface* small_sum;
    SDL_Surface* medal_bronze;
    SDL_Surface* medal_silver;
    SDL_Surface* medal_gold;
    SDL_Surface* medal_perfect;
    Mix_Chunk* sfx_button;
    Mix_Chunk* sfx_whit;
    Mix_Chunk* sfx_coin;
    Mix_Chunk* sfx_failure;
    Mix_Chunk* sfx_success;
    Mix_Chunk* sfx_acc;
    Mix_Chunk* sfx_fly;
    SDL_Surface* start_marker;
    SDL_Surface* player_image;
    SDL_Surface* player_rotations;
    SDL_Surface* block_colours[4]; // R, G, B, W
    SDL_Surface* block_coin;
    SDL_Surface* block_plus;
    SDL_Surface* block_minus;
    SDL_Surface* block_killer;
    SDL_Surface* block_pstart;
    SDL_Surface* block_pfinish;
    // Each wall whole: one 24 x 24 picture per colour and corner shape (bit k set when corner k
    // is rounded), put together from the quarters of the wall picture it was built from.
    SDL_Surface* wall_tiles[4][16];
    SDL_Surface* wall_tiles_of[4];
};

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
