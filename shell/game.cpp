// Start-up, the run loop that decides which screen runs next, and shutdown.
#include "shell/game.h"
#include "campaign/fuelmenu.h"
#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/playedmap.h"
#include "campaign/sidequestmap.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/stars.h"
#include "common/state.h"
#include "frontend/mainmenu.h"
#include "frontend/story.h"
#include "platform/binding.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/finish.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/recorder.h"
#include "race/render.h"
#include "shell/setup.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

int game_mainrunning = 0;
int game_levelrunning = 0;
int game_gm_cselection = 0;
int game_mm_lastmap = 0;
int game_sq_lastmap = 0;
double game_levelframe = 0;

void terminate() {
    std::fclose(stdout);
    std::fclose(stderr);
    sfxShutdown();
    SDL_Quit();
    bindShutdown();
}

namespace {
constexpr Uint32 SPLASH_MS = 3000;
} // namespace

int gameProgramMain() {
    // Every file the game reads or writes is below game/ in the working directory; started anywhere
    // else it would run with every picture missing and lose every save.
    struct stat data {};
    if (stat("game", &data) != 0 || !S_ISDIR(data.st_mode)) {
        std::fprintf(stderr,
                     "Quorix!: there is no 'game' folder in the working directory; start the game "
                     "in its ready-to-run folder, or installed, with the command 'quorix'.\n");
        return 1;
    }
    const int w = bindScreenWidth(), h = bindScreenHeight();
    gfxInit(w, h, 16, 1, 60);
    if (!gfx_screen) {
        std::fprintf(stderr, "Quorix!: no screen could be opened, giving up.\n");
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Quorix!", "Quorix!");
    std::atexit(terminate);
    sfxInit();
    cntrlInit();
    SDL_ShowCursor(0);

    SurfacePtr splash(gfxLoadBMP("game/gfx/etc/splash.bmp"));
    gfxDrawSprite(gfx_screen, splash.get(), nullptr, w / 2 - 160, h / 2 - 120);
    gfxShowScreen();
    // The splash stands for three seconds; what the game loads before its menu is loaded in
    // that time, so that the menu follows the splash at once.
    const Uint32 shown = bindTicks();
    gameStartUp();
    const Uint32 spent = bindTicks() - shown;
    if (spent < SPLASH_MS) bindDelay(SPLASH_MS - spent);
    splash.reset();

    gameRun();
    return 0;
}

// One pass of the map screens: hands over between them until one chooses a map.
static std::optional<ChosenMap> gameChooseMap() {
    std::optional<ChosenMap> chosen;
    int reentry = 0;
    do {
        if (game_gm_cselection == 0) {
            chosen = gameMainMap(reentry);
            if (chosen) break;
            reentry = 1;
        }
        if (game_gm_cselection == 1) {
            chosen = gameSidequestMap(reentry);
            if (chosen) break;
            reentry = 1;
        }
    } while (game_mainrunning == 1);
    return chosen;
}

// Every run is noted as a recording, which the finish screen keeps when it sets a record.
void gameLevelLoop() {
    recBegin();
    while (game_mainrunning == 1 && game_levelrunning == 1) {
        cntrlUpdate();
        gameCalculate();
        gameDraw();
        gfxShowScreen();
        game_levelframe += 1.0;
    }
    recEnd();
}

static void gameCampaignLoop() {
    while (game_mainrunning == 1) {
        const std::optional<ChosenMap> chosen = gameChooseMap();
        if (game_mainrunning == 0 || !chosen) break;
        // A level without a usable grid is never run: the player is told why and goes back to
        // the map screen.
        std::string problem;
        if (!gameLoadMap(chosen->path, &problem)) {
            gameUnloadMap();
            gameShowNotice("Can't play this map!", "This map can't be played. " + problem,
                           [] { gameDrawStars(); });
            continue;
        }
        game_levelrunning = 1;
        gameMapSetup();
        gameFuelmenu(chosen->name);
        gameLevelLoop();
        gameMapFinishScreen();
        gameUnloadMap();
    }
}

void gameStartUp() {
    gameMainSetup();
    // Nearly every text is white, the race's status line among them.
    gfxPrepareText(gfx_screen, GFX_WHITE);
    gameLoadMedia();
    gameLoadMainmap();
    gameLoadSidequestList();
}

void gameRun() {
    while (gameMainmenu())
        gameCampaignLoop();
    gameGoodbyeScreen();
    gameFreeMedia();
}

void game() {
    gameStartUp();
    gameRun();
}
