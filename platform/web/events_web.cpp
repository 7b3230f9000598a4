// SDL 1.2's one-argument event filter for the web build's headers. Emscripten's SDL filters no
// events; the replay tool's filter only notes the keys a watched run is given, which the browser
// build does not watch.
#include <SDL.h>

namespace {
SDL12EventFilter webFilter = nullptr;
}

void SDL_SetEventFilter(SDL12EventFilter filter) {
    webFilter = filter;
}
