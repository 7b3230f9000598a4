// Drawing one frame of a level: stars, the blocks in view, the ship, the countdown strip and the
// status line. Only the blocks of the view window are visited and nothing is allocated.
#include "race/render.h"

#include "platform/video.h"
#include "race/collision.h"
#include "race/geometry.h"
#include "race/level.h"
#include "shell/media.h"
#include "shell/stars.h"
#include "shell/state.h"

#include <cstdio>
#include <string>

namespace {

const Uint32 TEXT_COLOUR = 0xFFFFFFFF;

// Source of each wall quarter in drawing order: corner, offset in the block, source x, source y
// in the square half (the rounded half lies 24 below).
struct Quarter {
    int corner, right, lower, srcX, srcY;
};
const Quarter QUARTERS[4] = {
    {0, 0, 0, 0, 0},   // top-left
    {3, 0, 1, 0, 12},  // bottom-left
    {1, 1, 0, 12, 0},  // top-right
    {2, 1, 1, 12, 12}, // bottom-right
};

void blit(SDL_Surface* picture, int srcX, int srcY, int w, int h, double x, double y) {
    SDL_Rect src;
    src.x = static_cast<Sint16>(srcX);
    src.y = static_cast<Sint16>(srcY);
    src.w = static_cast<Uint16>(w);
    src.h = static_cast<Uint16>(h);
    gfxDrawSprite(gfx_screen, picture, &src, static_cast<int>(x), static_cast<int>(y));
}

// A map point (mx, my) lands on the screen at (mx - camera.x + halfW, my - camera.y + halfH).
void drawWall(int i, int j, int colour, int halfW, int halfH) {
    SDL_Surface* picture = media.block_colours[colour];
    if (!picture) return;
    for (const Quarter& q : QUARTERS) {
        const double mx = q.right ? (i + 0.5) * 24 : 24.0 * i;
        const double my = q.lower ? (j + 0.5) * 24 : 24.0 * j;
        const double x = mx - camera.x + halfW;
        const double y = my - camera.y + halfH;
        const int srcY = q.srcY + (gameBlockCornerFree(i, j, q.corner) ? 24 : 0);
        blit(picture, q.srcX, srcY, 12, 12, x, y);
    }
}

void drawBlock(int i, int j, char code, int frame, int halfW, int halfH) {
    SDL_Surface* picture = nullptr;
    int srcX = 0;
    switch (code) {
    case 'R': drawWall(i, j, 0, halfW, halfH); return;
    case 'G': drawWall(i, j, 1, halfW, halfH); return;
    case 'B': drawWall(i, j, 2, halfW, halfH); return;
    case 'W': drawWall(i, j, 3, halfW, halfH); return;
    case '$':
        picture = media.block_coin;
        srcX = 24 * ((frame / 10) % 5);
        break;
    case '+':
        picture = media.block_plus;
        srcX = 24 * ((frame / 20) % 5);
        break;
    case '-':
        picture = media.block_minus;
        srcX = 24 * ((frame / 20) % 5);
        break;
    case '#':
        picture = media.block_killer;
        srcX = 24 * ((frame / 20) % 2);
        break;
    case '>': picture = media.block_pstart; break;
    case '<': picture = media.block_pfinish; break;
    default: return;
    }
    if (picture)
        blit(picture, srcX, 0, 24, 24, 24.0 * i - camera.x + halfW, 24.0 * j - camera.y + halfH);
}

void drawBlocks(int w, int h, int frame) {
    const int gw = gameGridW(), gh = gameGridH();
    if (gw == 0 || gh == 0) return;
    const int col0 = static_cast<int>(geoLimit((camera.x - w / 2) / 24, 0, gw));
    const int row0 = static_cast<int>(geoLimit((camera.y - h / 2) / 24, 0, gh));
    const int col1 = static_cast<int>(geoLimit(w / 24 + col0 + 2, 0, gw));
    const int row1 = static_cast<int>(geoLimit(h / 24 + row0 + 2, 0, gh));
    for (int i = col0; i < col1; i++) {
        const std::vector<char>& column = lvl.grid[i];
        for (int j = row0; j < row1; j++) drawBlock(i, j, column[j], frame, w / 2, h / 2);
    }
}

void drawShip(int w, int h) {
    if (!media.player_image || !media.player_rotations) return;
    const int pw = media.player_image->w, ph = media.player_image->h;
    const int d = static_cast<int>(geoStandartAngle(player.angle) * 180 / GEO_PI);
    const int n = (d % 360) / 4;
    blit(media.player_rotations, n * pw, 0, pw, ph, player.x - camera.x + w / 2 - pw / 2,
         player.y - camera.y + h / 2 - ph / 2);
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
                  std::to_string(player.coins) + "/" + std::to_string(lvl.coinCount), TEXT_COLOUR);
    gfxDrawSprite(gfx_screen, media.small_fuel, nullptr, w / 4, 5);
    gfxDrawString(gfx_screen, w / 4 + 10, 5, twoDecimals(player.fuel), TEXT_COLOUR);
    gfxDrawSprite(gfx_screen, media.small_clock, nullptr, w / 2, 5);
    gfxDrawString(gfx_screen, w / 2 + 10, 5, twoDecimals(lvl.time / 1000.0), TEXT_COLOUR);
    gfxDrawSprite(gfx_screen, media.small_whit, nullptr, (3 * w) / 4, 5);
    gfxDrawString(gfx_screen, (3 * w) / 4 + 10, 5, std::to_string(player.whits), TEXT_COLOUR);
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
