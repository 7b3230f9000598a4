// The handheld build: a pad (the family's joystick or a game controller, platform/handheld_pad/),
// 320 x 240, leaving starts the handheld's menu program.
#include "platform/binding_common.h"
#include "platform/video.h"

#include <cstdlib>
#include <ctime>

int bindScreenWidth() {
    return 320;
}
int bindScreenHeight() {
    return 240;
}
int bindAcceptsVideoDriver(const char*) {
    return 1;
}
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]) {
    bindSampleHandheldPad(keys, raw);
}
void bindQuit() {
    bindStartHandheldMenu();
    std::exit(0);
}
void bindAfterEvents(const Uint8*) {}
void bindShutdown() {
    bindStartHandheldMenu();
}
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
    return 0;
}
