// The full screen under sdl12-compat on an X server without a window manager (a kiosk, some game
// sessions). sdl12-compat puts SDL 1.2's full screen on SDL 2's "full screen desktop": SDL 2 asks
// the window manager to make the window cover the screen, and from then on draws the picture
// scaled to the screen's size. Without a window manager nobody answers: the window keeps its
// 1024 x 768 and shows only the top left of a picture drawn for 1920 x 1080. Here the window is
// made to cover the screen as a window manager would have made it; SDL 2 then draws into what it
// already takes the window to be. Classic SDL 1.2 covers the screen with a window of its own and
// needs none of it. Xlib is the one SDL 2 loaded; nothing is linked for it.
#include "platform/desktopscreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

// SDL 1.2 as sdl12-compat gives it: 1.2.50 and later (classic SDL ends at 1.2.15).
bool onSdl12Compat() {
    const SDL_version* v = SDL_Linked_Version();
    return v && SDL_VERSIONNUM(v->major, v->minor, v->patch) >= SDL_VERSIONNUM(1, 2, 50);
}

struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XGetGeometry) getGeometry = nullptr;
    decltype(&XMoveResizeWindow) moveResizeWindow = nullptr;
    decltype(&XRaiseWindow) raiseWindow = nullptr;
    decltype(&XFlush) flush = nullptr;
    bool load() {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return false;
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(lib, "XInternAtom"));
        getWindowProperty =
            reinterpret_cast<decltype(getWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
        free = reinterpret_cast<decltype(free)>(dlsym(lib, "XFree"));
        getGeometry = reinterpret_cast<decltype(getGeometry)>(dlsym(lib, "XGetGeometry"));
        moveResizeWindow =
            reinterpret_cast<decltype(moveResizeWindow)>(dlsym(lib, "XMoveResizeWindow"));
        raiseWindow = reinterpret_cast<decltype(raiseWindow)>(dlsym(lib, "XRaiseWindow"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(lib, "XFlush"));
        // Loaded by SDL 2 already, it stays loaded when this reference goes.
        dlclose(lib);
        return internAtom && getWindowProperty && free && getGeometry && moveResizeWindow &&
               raiseWindow && flush;
    }
};

// A window manager that follows today's conventions names its window on the root window.
bool hasWindowManager(const Xlib& x, Display* display, Window root) {
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const bool named = x.getWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &items, &after, &value) == Success &&
                       type == XA_WINDOW && items == 1;
    if (value) x.free(value);
    return named;
}

} // namespace

void bindFitFullScreen() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen || !(screen->flags & SDL_FULLSCREEN) || !onSdl12Compat()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    Xlib x;
    if (!display || !window || !x.load()) return;
    Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!x.getGeometry(display, window, &root, &left, &top, &width, &height, &border, &depth))
        return;
    if (hasWindowManager(x, display, root)) return;
    Window same = 0;
    int rootX = 0, rootY = 0;
    unsigned screenW = 0, screenH = 0;
    if (!x.getGeometry(display, root, &same, &rootX, &rootY, &screenW, &screenH, &border, &depth))
        return;
    if (left == 0 && top == 0 && width == screenW && height == screenH) return;
    x.moveResizeWindow(display, window, 0, 0, screenW, screenH);
    x.raiseWindow(display, window);
    x.flush(display);
}
