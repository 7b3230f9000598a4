// Program entry of both builds; the binding linked beside it makes the difference. SDL's header
// comes first: on Windows it makes this main the SDL_main that SDLmain starts.
#include <SDL.h>

#include "shell/game.h"

int main(int, char**) {
    return gameProgramMain();
}
