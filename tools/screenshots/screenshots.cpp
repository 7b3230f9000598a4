// quorix-screenshots OUT_DIR WIDTH HEIGHT [RECORDING]: plays the whole game headless from the
// working directory's game/ folder (New Game, node 0 won, back to the map, Exit) and saves the
// frames the README shows as OUT_DIR/<name>.bmp. Node 0 is won by holding thrust, or, with a
// recording of it, by the recording's keys and tank.
#include "campaign/savefile.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "shell/game.h"
#include "shell/setup.h"
#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

std::string outDir;
std::set<std::string> saved;
int finishFrames = 0, mapFramesAfterRun = 0;
bool useRecording = false, raceKeysQueued = false;
Recording recording;

// The galactic map's display frame: its top line from the left edge at y 26.
bool mapLineShown() {
    const Uint32 white = SDL_MapRGB(gfx_screen->format, 255, 255, 255);
    return gfxGetPixel(gfx_screen, 1, 26) == white && gfxGetPixel(gfx_screen, 8, 26) == white;
}

void save(const std::string& name) {
    if (saved.count(name)) return;
    const std::string path = outDir + "/" + name + ".bmp";
    if (SDL_SaveBMP(gfx_screen, path.c_str()) == 0) {
        saved.insert(name);
        std::printf("%s\n", path.c_str());
    } else {
        std::fprintf(stderr, "quorix-screenshots: '%s' couldn't be written: %s\n", path.c_str(),
                     SDL_GetError());
    }
}

// Which screen is up is read from the game's own state, so the shots do not depend on how many
// frames each screen takes.
void afterRace();

// The recording's keys from level frame `from` on, then the rest of the script. The hook runs
// after the frame's keys were read, so the next update reads level frame from.
void queueRace(long from) {
    headlessClearKeys();
    long at = 0;
    for (const ReplayStep& step : recording.steps) {
        const long end = at + step.frames;
        if (end > from) headlessQueueKeys(step.keys, int(end - std::max(at, from)));
        at = end;
    }
    afterRace();
}

void onFrame(long frame) {
    const bool level = gameLevelHasGrid() != 0;
    // The fuel menu runs with the level loaded at frame 0 too: the race is told by its second
    // frame.
    if (useRecording && level && game_levelrunning == 1 && game_levelframe >= 1 &&
        !raceKeysQueued) {
        raceKeysQueued = true;
        // The recording's tank, as if set in the fuel menu: the countdown burns none of it.
        player.fuel = recording.fuel;
        queueRace(long(game_levelframe) + 1);
    }
    if (frame == 240) save("mainmenu");
    if (level && game_levelrunning == 1 && game_levelframe == 100) save("countdown");
    if (level && game_levelrunning == 1 && game_levelframe == 200) save("race");
    if (level && game_levelrunning == 0 && lvl.state == STATE_FINISHED && ++finishFrames == 10)
        save("finish");
    const bool wonNodeZero = !sav.results.empty() && sav.results[0].completed == 1;
    // A new game's map with the path towards node 1 chosen, between the script's Down (frame
    // 368) and Up (429): the screen is told by the map display's top line, which runs from the
    // left edge (the story pages before it draw their frame from x 15).
    if (!level && game_mainrunning == 1 && game_gm_cselection == 0 && !wonNodeZero && frame > 368 &&
        frame < 429 && mapLineShown())
        save("newgame");
    if (!level && game_mainrunning == 1 && game_gm_cselection == 0 && wonNodeZero &&
        ++mapFramesAfterRun == 150)
        save("galaxymap");
}

void press(unsigned key, int idleBefore = 3) {
    headlessQueueKeys(0, idleBefore);
    headlessQueueKeys(key, 1);
}

// The player's keys from the main menu to the goodbye screen.
void script() {
    headlessQueueKeys(0, 260); // the menu with its gliding map and the tip ticker
    press(KEY_LEFT);           // New Game
    press(KEY_B);
    press(KEY_LEFT); // Yes
    press(KEY_B);
    press(KEY_B, 30); // the two story pages
    press(KEY_B, 30);
    press(KEY_DOWN, 30); // a new game's map: the path towards node 1, still closed
    press(KEY_UP, 60);
    press(KEY_B, 10); // node 0 on the galactic map
    press(KEY_B, 60); // the fuel menu's 50
    if (useRecording) {
        headlessQueueKeys(0, 600); // until the race's first frame takes over
        return;
    }
    headlessQueueKeys(KEY_B, 900); // full thrust to the finish
    afterRace();
}

void afterRace() {
    press(KEY_B, 60);      // past the finish screen
    press(KEY_DOWN, 60);   // the open path towards node 1
    press(KEY_START, 120); // back to the main menu
    for (unsigned key : {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B})
        press(key);
    press(KEY_B); // leaves the goodbye screen
    headlessQueueKeys(0, 2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: quorix-screenshots OUT_DIR WIDTH HEIGHT [RECORDING]\n");
        return 2;
    }
    if (argc == 5) {
        std::string error;
        if (!replayReadFile(argv[4], recording, error)) {
            std::fprintf(stderr, "quorix-screenshots: %s\n", error.c_str());
            return 2;
        }
        useRecording = true;
    }
    outDir = argv[1];
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    headlessSetScreen(w, h);
    gfxInit(w, h, 16, 0, 60);
    if (!gfx_screen) return 1;
    sfxInit();
    cntrlInit();
    script();
    headlessSetFrameHook(onFrame);
    game();
    for (const char* name : {"mainmenu", "newgame", "countdown", "race", "finish", "galaxymap"})
        if (!saved.count(name)) {
            std::fprintf(stderr, "quorix-screenshots: no '%s' frame came up\n", name);
            return 1;
        }
    return 0;
}
