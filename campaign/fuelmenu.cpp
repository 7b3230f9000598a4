// The fuel menu before every run: the map's name, a plan of its walls and the fuel scale.
#include "campaign/fuelmenu.h"
#include "common/media.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "base/geometry.h"
#include "race/level.h"

#include <algorithm>

static const Uint32 FUEL_BLACK = 0x000000FF;
static const Uint32 FUEL_RED = 0xFF0000FF;
static const Uint32 FUEL_MARKER = 0xAABBFFFF;

int gameFuelCellSize(int screenW, int screenH, int columns, int rows) {
    // A level without blocks has no plan (and nothing to divide by).
    if (columns <= 0 || rows <= 0) return 0;
    return std::max(0, std::min((screenH - 118) / rows, (screenW - 40) / columns));
}

SDL_Surface* gameFuelPlan(int cell) {
    const int columns = lvl.w, rows = lvl.h;
    if (cell <= 0 || int(lvl.grid.size()) < columns) return nullptr;
    SDL_Surface* plan = SDL_CreateRGBSurface(SDL_SRCCOLORKEY, columns * cell, rows * cell,
                                             gfx_screen->format->BitsPerPixel, 0, 0, 0, 0);
    if (!plan) return nullptr;
    for (int x = 0; x < columns; x++) {
        const std::vector<char>& column = lvl.grid[size_t(x)];
        for (int y = 0; y < rows && y < int(column.size()); y++) {
            const char b = column[size_t(y)];
            const bool wall = blockWallColour(b) >= 0;
            gfxDrawFilledRectangle(plan, x * cell, y * cell, cell, cell,
                                   wall ? GFX_WHITE : FUEL_BLACK);
            if (b == BLOCK_START || b == BLOCK_FINISH)
                gfxDrawFilledRectangle(plan, x * cell, y * cell, cell, cell, FUEL_RED);
        }
    }
    return plan;
}

void gameDrawFuelmenu(const std::string& name, SDL_Surface* plan, double fuel) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawLine(s, 15, 43, W - 16, 43, GFX_WHITE);
    gfxDrawLine(s, 15, H - 55, W - 16, H - 55, GFX_WHITE);
    gfxDrawLine(s, 30, H - 40, W - 30, H - 40, GFX_WHITE);
    gfxDrawLine(s, 30, H - 40, 20, H - 50, GFX_WHITE);
    gfxDrawLine(s, 30, H - 40, 20, H - 30, GFX_WHITE);
    gfxDrawLine(s, W - 30, H - 40, W - 20, H - 50, GFX_WHITE);
    gfxDrawLine(s, W - 30, H - 40, W - 20, H - 30, GFX_WHITE);

    gfxDrawCentred(s, W / 2, 25, name, GFX_WHITE);
    if (plan)
        gfxDrawSprite(s, plan, nullptr, W / 2 - plan->w / 2, (H - 118) / 2 - plan->h / 2 + 53);
    gfxDrawString(s, W / 2 - 32, H - 28, "Fuel: " + std::to_string(int(fuel)), GFX_WHITE);
    const int mx = int(fuel / 100 * (W - 60) + 30);
    gfxDrawLine(s, mx, H - 45, mx, H - 35, FUEL_MARKER);
}

// One frame's keys: the fuel moves while Left or Right is held. Returns 1 on accept, -1 on
// cancel, 0 to stay.
static int gameFuelmenuKeys(double& fuel) {
    if (cntrl_key.b.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.x.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.left.held) fuel -= 0.4;
    if (cntrl_key.right.held) fuel += 0.4;
    fuel = geoLimit(fuel, 1.0, 100.0);
    if (cntrl_key.b.pressed) return 1;
    if (cntrl_key.x.pressed || cntrl_key.start.pressed) return -1;
    return 0;
}

void gameFuelmenu(const std::string& name) {
    const int cell = gameFuelCellSize(gfx_screen->w, gfx_screen->h, lvl.w, lvl.h);
    SurfacePtr plan(gameFuelPlan(cell));
    player.fuel = 50.0;
    for (;;) {
        cntrlUpdate();
        const int choice = gameFuelmenuKeys(player.fuel);
        if (choice == 1) return;
        if (choice == -1) {
            lvl.state = STATE_CANCELLED;
            game_levelrunning = 0;
            return;
        }
        gameDrawFuelmenu(name, plan.get(), player.fuel);
        gfxShowScreen();
    }
}
