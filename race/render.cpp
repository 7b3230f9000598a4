// Drawing one frame of a level: stars, the blocks in view, the ship, the countdown strip and the
// status line. Only the blocks of the view window are visited and nothing is allocated (the
// white glyphs of the status line are made at start-up).
#include "race/render.h"

#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "race/collision.h"
#include "base/geometry.h"
#include "race/level.h"

#include <cstdio>
#include <string>

namespace {

void blit(SDL_Surface* picture, int srcX, int srcY, int w, int h, int x, int y) {
    SDL_Rect src;
    src.x = static_cast<Sint16>(srcX);
    src.y = static_cast<Sint16>(srcY);
    src.w = static_cast<Uint16>(w);
    src.h = static_cast<Uint16>(h);
    gfxDrawSprite(gfx_screen, picture, &src, x, y);
}

// Where a block's halves start on the screen: its left and top edge and its middle, each
// truncated from the camera's position as a double. The same for a whole column or row, so they
// are worked out once per column and row of the view, not once per block.
struct Place {
    int left, right, top, bottom;
};

int screenX(double blocks, int halfW) {
    return static_cast<int>(blocks * 24 - camera.x + halfW);
}
int screenY(double blocks, int halfH) {
    return static_cast<int>(blocks * 24 - camera.y + halfH);
}

// A wall is four 12 x 12 quarters, each from the square half of its picture (source y 0) or the
// rounded half (24 below). Positions are truncated one by one, so quarters only join where their
// truncated positions are exactly 12 apart: there the wall's pre-built tile of its corner shape
// is one blit. Elsewhere (a wall cut by the screen's top or left edge) quarters that lie side by
// side in the picture as they do on the screen are blitted in one call.
void drawWall(int i, int j, int colour, const Place& place) {
    SDL_Surface* picture = media.block_colours[colour];
    if (!picture) return;
    const int left = place.left, right = place.right, top = place.top, bottom = place.bottom;
    // The window's last column and row may lie wholly beyond the screen.
    if (left >= gfx_screen->w || top >= gfx_screen->h) return;
    const int freeCorners = gameBlockCornersFree(i, j);
    const bool joinX = right == left + 12, joinY = bottom == top + 12;
    SDL_Surface* tile =
        media.wall_tiles_of[colour] == picture ? media.wall_tiles[colour][freeCorners] : nullptr;
    if (tile && joinX && joinY && !gfxPlainDrawing()) {
        if (const GfxRuns* runs = media.wall_runs[colour][freeCorners])
            gfxDrawRuns(gfx_screen, runs, left, top);
        else
            gfxDrawSprite(gfx_screen, tile, nullptr, left, top);
        return;
    }
    auto sourceY = [freeCorners](int corner, int squareY) {
        return squareY + (freeCorners & (1 << corner) ? 24 : 0);
    };
    const int y0 = sourceY(0, 0), y1 = sourceY(1, 0), y2 = sourceY(2, 12), y3 = sourceY(3, 12);
    const bool leftColumn = joinY && y3 == y0 + 12, rightColumn = joinY && y2 == y1 + 12;
    const bool topRow = joinX && y1 == y0, bottomRow = joinX && y2 == y3;
    if (leftColumn && rightColumn && topRow) {
        blit(picture, 0, y0, 24, 24, left, top);
    } else if (topRow && bottomRow && !(leftColumn && rightColumn)) {
        blit(picture, 0, y0, 24, 12, left, top);
        blit(picture, 0, y3, 24, 12, left, bottom);
    } else {
        if (leftColumn) {
            blit(picture, 0, y0, 12, 24, left, top);
        } else {
            blit(picture, 0, y0, 12, 12, left, top);
            blit(picture, 0, y3, 12, 12, left, bottom);
        }
        if (rightColumn) {
            blit(picture, 12, y1, 12, 24, right, top);
        } else {
            blit(picture, 12, y1, 12, 12, right, top);
            blit(picture, 12, y2, 12, 12, right, bottom);
        }
    }
}

void drawBlock(int i, int j, char code, int frame, const Place& place) {
    const BlockType* type = blockType(code);
    if (!type) return;
    if (type->wall >= 0) {
        drawWall(i, j, type->wall, place);
        return;
    }
    SDL_Surface* picture = blockPicture(*type);
    const int srcX = 24 * ((frame / type->period) % type->frames);
    if (picture) blit(picture, srcX, 0, 24, 24, place.left, place.top);
}

void drawBlocks(int w, int h, int frame) {
    const int gw = gameGridW(), gh = gameGridH();
    if (gw == 0 || gh == 0) return;
    const int col0 = static_cast<int>(geoLimit((camera.x - w / 2) / 24, 0, gw));
    const int row0 = static_cast<int>(geoLimit((camera.y - h / 2) / 24, 0, gh));
    const int col1 = static_cast<int>(geoLimit(w / 24 + col0 + 2, 0, gw));
    const int row1 = static_cast<int>(geoLimit(h / 24 + row0 + 2, 0, gh));
    // 24.0 * i and (i + 0.5) * 24 as the expressions of one block wrote them: the same doubles.
    constexpr int MAX_ROWS = 512;
    int tops[MAX_ROWS], bottoms[MAX_ROWS];
    const bool table = row1 - row0 <= MAX_ROWS;
    if (table)
        for (int j = row0; j < row1; j++) {
            tops[j - row0] = screenY(j, h / 2);
            bottoms[j - row0] = screenY(j + 0.5, h / 2);
        }
    for (int i = col0; i < col1; i++) {
        const std::vector<char>& column = lvl.grid[i];
        Place place{screenX(i, w / 2), screenX(i + 0.5, w / 2), 0, 0};
        for (int j = row0; j < row1; j++) {
            place.top = table ? tops[j - row0] : screenY(j, h / 2);
            place.bottom = table ? bottoms[j - row0] : screenY(j + 0.5, h / 2);
            drawBlock(i, j, column[j], frame, place);
        }
    }
}

void drawShip(int w, int h) {
    if (!media.player_image || !media.player_rotations) return;
    const int pw = media.player_image->w, ph = media.player_image->h;
    const int d = static_cast<int>(geoStandartAngle(player.angle) * 180 / GEO_PI);
    const int n = (d % 360) / 4;
    blit(media.player_rotations, n * pw, 0, pw, ph,
         static_cast<int>(player.x - camera.x + w / 2 - pw / 2),
         static_cast<int>(player.y - camera.y + h / 2 - ph / 2));
}

void drawCountdown(int w, int h) {
    if (!(game_levelframe < 180)) return;
    const int m = static_cast<int>(game_levelframe / 45);
    const int wd = m == 3 ? 123 : 36;
    if (media.start_marker) blit(media.start_marker, 36 * m, 0, wd, 64, w / 2 - wd / 2, h / 2 - 32);
}

std::string twoDecimals(double v) {
    std::string out(std::snprintf(nullptr, 0, "%.2f", v), '\0');
    std::snprintf(&out[0], out.size() + 1, "%.2f", v);
    return out;
}

void drawStatusLine(int w) {
    gfxDrawSprite(gfx_screen, media.small_coin, nullptr, 5, 5);
    gfxDrawString(gfx_screen, 15, 5,
                  std::to_string(player.coins) + "/" + std::to_string(lvl.coinCount), GFX_WHITE);
    gfxDrawSprite(gfx_screen, media.small_fuel, nullptr, w / 4, 5);
    gfxDrawString(gfx_screen, w / 4 + 10, 5, twoDecimals(player.fuel), GFX_WHITE);
    gfxDrawSprite(gfx_screen, media.small_clock, nullptr, w / 2, 5);
    gfxDrawString(gfx_screen, w / 2 + 10, 5, twoDecimals(lvl.time / 1000.0), GFX_WHITE);
    gfxDrawSprite(gfx_screen, media.small_whit, nullptr, (3 * w) / 4, 5);
    gfxDrawString(gfx_screen, (3 * w) / 4 + 10, 5, std::to_string(player.whits), GFX_WHITE);
}

} // namespace

void gameDraw() {
    if (!gfx_screen) return;
    const int w = gfx_screen->w, h = gfx_screen->h;
    gameDrawStars();
    drawBlocks(w, h, static_cast<int>(game_levelframe));
    drawShip(w, h);
    drawCountdown(w, h);
    drawStatusLine(w);
}
