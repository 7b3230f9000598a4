// The desktop build: keyboard, 1024 x 768, Escape and a quit event end the program, text-mode
// files.
#include "platform/binding_common.h"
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
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]) {
    bindKeysFromKeyboard(keys, raw);
}
void bindQuit() {
    std::exit(0);
}
void bindAfterEvents(const Uint8* keys) {
    if (keys && keys[SDLK_ESCAPE]) std::exit(0);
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
