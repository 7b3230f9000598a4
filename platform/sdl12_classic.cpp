// What SDL 1.2 keeps in its own structures, read where it keeps them (Linux, Windows, the
// handheld; the web build reads its own, platform/web/).
#include "platform/video.h"

Uint32 gfxColorKey(const SDL_Surface* s) {
    return s->format->colorkey;
}
