// The browser build: the desktop's keys while the page has focus, 1024 x 768 on a canvas the page
// scales, no way out (a tab is closed, not quit), one yield to the browser every frame.
#include "platform/binding_common.h"

#include <cstdlib>
#include <ctime>
#include <emscripten.h>

extern "C" {
double quorix_clock();
int quorix_page_hidden();
}

namespace {
int down(const Uint8* keys, SDL_Keycode key) {
    return keys && keys[webKeyIndex(key)] ? 1 : 0;
}
} // namespace

int bindScreenWidth() {
    return 1024;
}
int bindScreenHeight() {
    return 768;
}
int bindAcceptsVideoDriver(const char*) {
    return 1;
}
// The desktop's keys, as emscripten's SDL numbers them.
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]) {
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] = down(keys, bind_desktop_keys[i]);
    for (const BindSecondKey& k : bind_desktop_second_keys)
        if (down(keys, k.key)) raw[k.logical] = 1;
}
// The page closes when the player closes the tab; the saves are already written back.
void bindQuit() {
    std::exit(0);
}
// Escape leaves the browser's full screen, and nothing else.
void bindAfterEvents(const Uint8*) {}
void bindShutdown() {}
// The page's clock, which stops while the page is hidden (platform/web/sdl_web.js).
Uint32 bindTicks() {
    return Uint32(quorix_clock());
}
// 60 frames a second by the page's clock, handing the browser the time left of each frame (at
// least once a frame, so that the page draws and takes keys even when a frame runs long). While
// the page is hidden the game waits, as if paused.
void bindFrameWait() {
    static double next = 0;
    while (quorix_page_hidden())
        emscripten_sleep(100);
    const double now = quorix_clock();
    next += 1000.0 / 60.0;
    // Behind by more than a few frames (a tab in the background): start counting afresh.
    if (next < now - 100.0 || next > now + 100.0) next = now;
    const double left = next - now;
    emscripten_sleep(left > 0 ? unsigned(left) : 0);
    // When the frame's work began, for the benchmark (tools/bench-web).
    EM_ASM({ Module['quorixWoke'] = performance.now(); });
}
unsigned bindRandomSeed() {
    return unsigned(std::time(nullptr));
}
void bindDelay(Uint32 ms) {
    emscripten_sleep(ms);
}
int bindTextMode() {
    return 1;
}
