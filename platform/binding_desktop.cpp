// The desktop build: keyboard and pad, 1024 x 768, Escape and a quit event end the program,
// Alt+Return switches full screen and window, text-mode files.
#include "platform/binding_common.h"
#include "platform/desktopscreen.h"
#include "platform/input.h"
#include "platform/video.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

int bindScreenWidth() {
    return 1024;
}
int bindScreenHeight() {
    return 768;
}
int bindAcceptsVideoDriver(const char* driver) {
    return bindIsDisplayDriver(driver);
}
// The keyboard and joystick 0 as a game controller, either giving a key.
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]) {
    bindKeysFromKeyboard(keys, raw);
    int pad[CNTRL_KEYS];
    bindKeysFromGamepad(cntrl_joystick, pad);
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] |= pad[i];
}
void bindQuit() {
    std::exit(0);
}
void bindAfterEvents(const Uint8* keys) {
    if (keys && keys[SDLK_ESCAPE]) std::exit(0);
    // Once per press; drivers that cannot switch (SDL's dummy one) leave the screen as it is.
    static int altReturnHeld = 0;
    static bool fitted = false;
    const int altReturn = bindAltReturn(keys);
    if (altReturn && !altReturnHeld && SDL_GetVideoSurface()) {
        SDL_WM_ToggleFullScreen(SDL_GetVideoSurface());
        fitted = false;
    }
    altReturnHeld = altReturn;
    if (!fitted && SDL_GetVideoSurface()) {
        bindFitFullScreen();
        fitted = true;
    }
}
void bindShutdown() {}
Uint32 bindTicks() {
    return SDL_GetTicks();
}
void bindFrameWait() {
    SDL_framerateDelay(gfx_fpsmanager);
}
unsigned bindRandomSeed() {
    return unsigned(std::time(nullptr));
}
void bindDelay(Uint32 ms) {
    SDL_Delay(ms);
}
int bindTextMode() {
    return 1;
}
