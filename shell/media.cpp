// The media set: every picture and sound, the ship's rotation strip, the tips.
#include "shell/media.h"
#include "data/ini.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <SDL_rotozoom.h>

MediaSet media;
TipList tips;

void gameBuildRotations() {
    media.player_rotations = nullptr;
    SDL_Surface* ship = media.player_image;
    if (!ship) return; // no ship picture: no strip, and no ship is drawn
    const int pw = ship->w, ph = ship->h;
    SurfacePtr strip(SDL_CreateRGBSurface(SDL_SWSURFACE, 90 * pw, ph, 32, 0, 0, 0, 0));
    if (!strip) return;
    for (int i = 0; i < 90; i++) {
        SurfacePtr rotated(rotozoomSurface(ship, 4.0 * i, 1.0, SMOOTHING_ON));
        if (!rotated) continue;
        SDL_Rect centre{Sint16(rotated->w / 2 - pw / 2), Sint16(rotated->h / 2 - ph / 2),
                        Uint16(pw), Uint16(ph)};
        gfxDrawSprite(strip.get(), rotated.get(), &centre, i * pw, 0);
    }
    media.player_rotations = SDL_DisplayFormat(strip.get());
    if (media.player_rotations)
        SDL_SetColorKey(media.player_rotations, SDL_SRCCOLORKEY,
                        SDL_MapRGB(media.player_rotations->format, 0, 0, 0));
}

void gameBuildWallTiles() {
    for (int c = 0; c < 4; c++) {
        for (SDL_Surface*& tile : media.wall_tiles[c]) {
            SDL_FreeSurface(tile);
            tile = nullptr;
        }
        media.wall_tiles_of[c] = nullptr;
        SDL_Surface* picture = media.block_colours[c];
        if (!picture || !(picture->flags & SDL_SRCCOLORKEY) || picture->w < 24 || picture->h < 48)
            continue;
        const SDL_PixelFormat* f = picture->format;
        const Uint32 key = f->colorkey;
        for (int shape = 0; shape < 16; shape++) {
            SDL_Surface* tile = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, f->BitsPerPixel,
                                                     f->Rmask, f->Gmask, f->Bmask, f->Amask);
            if (!tile) continue;
            SDL_FillRect(tile, nullptr, key);
            // Quarter k: the square half of the picture, or the rounded half 24 rows below.
            for (int k = 0; k < 4; k++) {
                const Sint16 x = k == 0 || k == 3 ? 0 : 12, y = k < 2 ? 0 : 12;
                SDL_Rect from{x, Sint16(y + (shape & (1 << k) ? 24 : 0)), 12, 12};
                SDL_Rect to{x, y, 12, 12};
                SDL_BlitSurface(picture, &from, tile, &to);
            }
            SDL_SetColorKey(tile, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
            media.wall_tiles[c][shape] = tile;
        }
        media.wall_tiles_of[c] = picture;
    }
}

void gameFreeMedia() {
    sfxHaltAll();
    for (Mix_Chunk* c : {media.sfx_button, media.sfx_whit, media.sfx_coin, media.sfx_failure,
                         media.sfx_success, media.sfx_acc, media.sfx_fly})
        Mix_FreeChunk(c);
    for (SDL_Surface* s : {media.title,
                           media.map_node,
                           media.map_uncompleted,
                           media.map_pathopen,
                           media.map_pathclosed,
                           media.map_marked,
                           media.small_clock,
                           media.small_coin,
                           media.small_fuel,
                           media.small_whit,
                           media.small_top,
                           media.small_bronze,
                           media.small_silver,
                           media.small_gold,
                           media.small_perfect,
                           media.small_sum,
                           media.medal_bronze,
                           media.medal_silver,
                           media.medal_gold,
                           media.medal_perfect,
                           media.start_marker,
                           media.player_image,
                           media.player_rotations,
                           media.block_colours[0],
                           media.block_colours[1],
                           media.block_colours[2],
                           media.block_colours[3],
                           media.block_coin,
                           media.block_plus,
                           media.block_minus,
                           media.block_killer,
                           media.block_pstart,
                           media.block_pfinish})
        SDL_FreeSurface(s);
    for (auto& tiles : media.wall_tiles)
        for (SDL_Surface* tile : tiles)
            SDL_FreeSurface(tile);
    media = MediaSet{};
}

void gameLoadTips(const std::string& path) {
    IniFile* doc = iniLoad(path);
    tips.count = iniNKeys(doc, "tips", "tip");
    tips.text.clear();
    for (int i = 0; i < tips.count; i++)
        tips.text.push_back(iniGetStr(doc, "tips", "tip" + std::to_string(i), "ERROR!"));
    iniClose(doc);
}

void gameLoadMedia() {
    const std::string gfx = "game/gfx/", sfx = "game/sfx/";
    media.title = gfxLoadBMP(gfx + "menu/title.bmp");
    media.small_clock = gfxLoadBMP(gfx + "small/clock.bmp");
    media.small_coin = gfxLoadBMP(gfx + "small/coin.bmp");
    media.small_fuel = gfxLoadBMP(gfx + "small/fuel.bmp");
    media.small_whit = gfxLoadBMP(gfx + "small/whit.bmp");
    media.small_top = gfxLoadBMP(gfx + "small/top.bmp");
    media.small_bronze = gfxLoadBMP(gfx + "small/bronze.bmp");
    media.small_silver = gfxLoadBMP(gfx + "small/silver.bmp");
    media.small_gold = gfxLoadBMP(gfx + "small/gold.bmp");
    media.small_perfect = gfxLoadBMP(gfx + "small/perfect.bmp");
    media.small_sum = gfxLoadBMP(gfx + "small/sum.bmp");
    media.medal_bronze = gfxLoadBMP(gfx + "medal/bronze.bmp");
    media.medal_silver = gfxLoadBMP(gfx + "medal/silver.bmp");
    media.medal_gold = gfxLoadBMP(gfx + "medal/gold.bmp");
    media.medal_perfect = gfxLoadBMP(gfx + "medal/perfect.bmp");
    const char* walls[4] = {"r", "g", "b", "w"};
    for (int i = 0; i < 4; i++)
        media.block_colours[i] = gfxLoadBMP(gfx + "block/" + walls[i] + ".bmp");
    gameBuildWallTiles();
    media.block_coin = gfxLoadBMP(gfx + "block/c.bmp");
    media.block_plus = gfxLoadBMP(gfx + "block/p.bmp");
    media.block_minus = gfxLoadBMP(gfx + "block/m.bmp");
    media.block_killer = gfxLoadBMP(gfx + "block/k.bmp");
    media.block_pstart = gfxLoadBMP(gfx + "block/ps.bmp");
    media.block_pfinish = gfxLoadBMP(gfx + "block/pf.bmp");
    media.start_marker = gfxLoadBMP(gfx + "etc/start.bmp");
    // Run-length encoding changes no pixel of the half-transparent strip and halves its cost.
    if (media.start_marker) SDL_SetAlpha(media.start_marker, SDL_SRCALPHA | SDL_RLEACCEL, 128);

    media.sfx_button = sfxLoadWAV((sfx + "button.wav").c_str());
    media.sfx_whit = sfxLoadWAV((sfx + "whit.wav").c_str());
    media.sfx_coin = sfxLoadWAV((sfx + "coin.wav").c_str());
    media.sfx_failure = sfxLoadWAV((sfx + "failure.wav").c_str());
    media.sfx_success = sfxLoadWAV((sfx + "success.wav").c_str());
    media.sfx_acc = sfxLoadWAV((sfx + "acc.wav").c_str());
    media.sfx_fly = sfxLoadWAV((sfx + "fly.wav").c_str());

    media.map_node = gfxLoadBMP(gfx + "map/map.bmp");
    media.map_uncompleted = gfxLoadBMP(gfx + "map/uncompleted.bmp");
    media.map_pathopen = gfxLoadBMP(gfx + "map/pathopen.bmp");
    media.map_pathclosed = gfxLoadBMP(gfx + "map/pathclosed.bmp");
    media.map_marked = gfxLoadBMP(gfx + "map/marked.bmp");

    media.player_image = gfxLoadBMP(gfx + "player/player.bmp");
    if (media.player_image)
        SDL_SetColorKey(media.player_image, SDL_SRCCOLORKEY,
                        SDL_MapRGB(media.player_image->format, 0, 0, 0));
    gameBuildRotations();

    gameLoadTips("game/etc/tips.dat");
}
