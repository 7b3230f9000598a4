// quorix-levelshot LEVEL OUT.bmp [--max PIXELS]: the whole level drawn by the race's own renderer
// on one screen as large as the level (at most PIXELS a side, default 4096), for reviewing maps.
// Run it where game/gfx is, as the game is run.
#include "tools/replay/replay.h"

#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorix-levelshot LEVEL OUT.bmp [--max PIXELS]\n");
        return 2;
    }
    int most = 4096;
    if (argc >= 5 && std::string(argv[3]) == "--max") most = std::max(64, std::atoi(argv[4]));
    // The size is known only once the level is read; read it once without a screen for that.
    if (!gameLoadMap(argv[1])) return 1;
    const int w = std::min(most, lvl.w * BLOCK_SIZE), h = std::min(most, lvl.h * BLOCK_SIZE + 16);
    gameUnloadMap();
    replayOpenPlatform(w, h);
    std::srand(1);
    gameMakeStars(w, h);
    gameLoadMedia();
    if (!gameLoadMap(argv[1])) return 1;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = 50;
    // Past the countdown picture; the view shows the whole map, or its top-left part.
    game_levelframe = 200;
    camera.x = w / 2;
    camera.y = h / 2;
    gameDraw();
    if (SDL_SaveBMP(gfx_screen, argv[2]) != 0) {
        std::fprintf(stderr, "quorix-levelshot: can't write '%s'.\n", argv[2]);
        return 1;
    }
    return 0;
}
