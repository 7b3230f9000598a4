// The entry of the tools and test programs on Windows. SDL's headers rename every main that sees
// them to SDL_main, which SDLmain would call from a WinMain that sends standard output and error
// to files. These are console programs whose output the caller reads: they start here instead,
// with the streams as they are. The game itself links SDLmain (a GUI program).
#include <SDL.h>

#undef main
int main(int argc, char** argv) {
    return SDL_main(argc, argv);
}
