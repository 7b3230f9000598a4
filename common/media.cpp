// The media set: every picture and sound, the ship's rotation strip, the tips.
#include "common/media.h"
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
        for (int shape = 0; shape < 16; shape++) {
            gfxFreeRuns(media.wall_runs[c][shape]);
            media.wall_runs[c][shape] = nullptr;
            SDL_FreeSurface(media.wall_tiles[c][shape]);
            media.wall_tiles[c][shape] = nullptr;
        }
        media.wall_tiles_of[c] = nullptr;
        SDL_Surface* picture = media.block_colours[c];
        if (!picture || !(picture->flags & SDL_SRCCOLORKEY) || picture->w < 24 || picture->h < 48)
            continue;
        const SDL_PixelFormat* f = picture->format;
        const Uint32 key = gfxColorKey(picture);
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
            media.wall_runs[c][shape] = gfxMakeRuns(tile);
        }
        media.wall_tiles_of[c] = picture;
    }
}

std::vector<MediaSlot> gameMediaSlots(MediaSet& set) {
#define QUORIX_MEDIA_SLOT_PICTURE(member, path) {path, &set.member, nullptr},
#define QUORIX_MEDIA_SLOT_WALL(index, path) {path, &set.block_colours[index], nullptr},
#define QUORIX_MEDIA_SLOT_SOUND(member, path) {path, nullptr, &set.member},
#define QUORIX_MEDIA_SLOT_OTHER(path) {path, nullptr, nullptr},
    return {QUORIX_MEDIA_FILES(QUORIX_MEDIA_SLOT_PICTURE, QUORIX_MEDIA_SLOT_WALL,
                               QUORIX_MEDIA_SLOT_SOUND, QUORIX_MEDIA_SLOT_OTHER)};
#undef QUORIX_MEDIA_SLOT_PICTURE
#undef QUORIX_MEDIA_SLOT_WALL
#undef QUORIX_MEDIA_SLOT_SOUND
#undef QUORIX_MEDIA_SLOT_OTHER
}

void gameFreeMedia() {
    sfxHaltAll();
    for (const MediaSlot& slot : gameMediaSlots(media)) {
        if (slot.sound) Mix_FreeChunk(*slot.sound);
        if (slot.picture) SDL_FreeSurface(*slot.picture);
    }
    SDL_FreeSurface(media.player_rotations);
    for (auto& tiles : media.wall_tiles)
        for (SDL_Surface* tile : tiles)
            SDL_FreeSurface(tile);
    for (auto& runs : media.wall_runs)
        for (GfxRuns* tile : runs)
            gfxFreeRuns(tile);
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
    for (const MediaSlot& slot : gameMediaSlots(media)) {
        if (slot.picture) *slot.picture = gfxLoadBMP(slot.path);
        if (slot.sound) *slot.sound = sfxLoadWAV(slot.path);
    }
    gameBuildWallTiles();
    // Run-length encoding changes no pixel of the half-transparent strip and halves its cost.
    if (media.start_marker) SDL_SetAlpha(media.start_marker, SDL_SRCALPHA | SDL_RLEACCEL, 128);
    if (media.player_image)
        SDL_SetColorKey(media.player_image, SDL_SRCCOLORKEY,
                        SDL_MapRGB(media.player_image->format, 0, 0, 0));
    gameBuildRotations();

    gameLoadTips("game/etc/tips.dat");
}
