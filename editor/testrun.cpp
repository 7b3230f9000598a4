// The test run: the map under edit played from the editor through the fuel menu and a normal
// level loop, then scored on the editor's finish screen; the coins taken are put back.
#include "editor/testrun.h"
#include "campaign/fuelmenu.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"

#include <vector>

void editorTestrun() {
    // Column by column, as the grid is stored: the last start found wins, and the coins are
    // counted afresh since painting changed them.
    std::vector<int> coinX, coinY;
    lvl.coinCount = 0;
    for (int x = 0; x < lvl.w && x < int(lvl.grid.size()); x++) {
        const std::vector<char>& column = lvl.grid[size_t(x)];
        for (int y = 0; y < lvl.h && y < int(column.size()); y++) {
            if (column[size_t(y)] == BLOCK_START) {
                player.startX = x;
                player.startY = y;
            }
            if (column[size_t(y)] == BLOCK_COIN) {
                lvl.coinCount++;
                coinX.push_back(x);
                coinY.push_back(y);
            }
        }
    }

    game_levelrunning = 1;
    gameMapSetup();
    gameFuelmenu(lvl.name);
    while (game_levelrunning == 1) {
        cntrlUpdate();
        gameCalculate();
        gameDraw();
        gfxShowScreen();
        game_levelframe += 1;
    }
    editorMapFinishScreen();

    for (size_t i = 0; i < coinX.size(); i++)
        lvl.grid[size_t(coinX[i])][size_t(coinY[i])] = BLOCK_COIN;
}
