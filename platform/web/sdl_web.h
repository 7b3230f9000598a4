// Seen by every source of the web build before anything else: what the game uses of SDL 1.2 that
// emscripten's SDL headers (of the SDL 1.3 era) declare otherwise or not at all. The functions
// themselves are in platform/web/surfaces.cpp and platform/web/sdl_web.js.
#pragma once

#include <emscripten/version.h>
#if __EMSCRIPTEN_major__ != 3 || __EMSCRIPTEN_minor__ != 1 || __EMSCRIPTEN_tiny__ != 6
#error "platform/web/ is written for emscripten 3.1.6 (Debian 12's package) and its SDL library"
#endif

#include <SDL.h>

extern "C" {
// SDL 1.2's keyboard state, indexed as emscripten's SDL indexes it (webKeyIndex).
Uint8* SDL_GetKeyState(int* numkeys);
}

// SDL 1.2's one-argument event filter, over the two-argument one of SDL 1.3.
using SDL12EventFilter = int (*)(const SDL_Event*);
void SDL_SetEventFilter(SDL12EventFilter filter);

// Index into SDL_GetKeyState's array of a key constant of emscripten's headers: SDL 1.3's keys
// beyond the printable ones (bit 30) sit at bit 10 there.
constexpr int webKeyIndex(SDL_Keycode key) {
    return (key & (1 << 30)) ? ((key & ~(1 << 30)) | (1 << 10)) : int(key);
}
