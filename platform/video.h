// The screen, pictures, sprites, primitives and text over SDL 1.2 and SDL_gfx, with frame pacing.
#pragma once

#include <SDL.h>
#include <SDL_framerate.h>
#include <memory>
#include <string>
#include <vector>

extern SDL_Surface* gfx_screen;
extern FPSmanager* gfx_fpsmanager;

// The colour of nearly every text and frame.
constexpr Uint32 GFX_WHITE = 0xFFFFFFFF;

// The open screen's size in pixels.
inline int gfxScreenW() {
    return gfx_screen->w;
}
inline int gfxScreenH() {
    return gfx_screen->h;
}

// Frees an SDL surface; for screens that own a temporary picture.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The straightforward drawing (SDL_gfx text and boxes, walls quarter by quarter, the whole menu
// under its frame), kept callable so that tests hold every faster path to it pixel for pixel.
// Off unless a test turns it on.
void gfxSetPlainDrawing(int on);
int gfxPlainDrawing();

// Starts SDL and the frame-rate manager, sets the icon and the video mode. gfx_screen stays null
// (with the reason on standard error) when SDL, a display the binding accepts, or the mode cannot
// be had.
void gfxInit(int width, int height, int bpp, int fullscreen, int rate);
// Loads a BMP whose header passes gfxCheckBMP in the display format with colour key
// RGB (255, 0, 128), run-length encoded but with the plain drawing (from its first blit on, its
// pixels are only there while it is locked); null with the loader's message (and the reason, for
// a damaged file) on failure.
SDL_Surface* gfxLoadBMP(const std::string& path);
// Blits rect of src (all of src when null) with its top-left corner at (x, y).
void gfxDrawSprite(SDL_Surface* dst, SDL_Surface* src, const SDL_Rect* rect, int x, int y);
// A keyed picture kept as the runs of its drawn pixels, row by row, for one drawn many times a
// frame: SDL's blitter costs the handheld a library copy per run and a decoding per row. Made from
// the picture as it is now (two or four bytes a pixel, no alpha), which must outlive it; null for
// any other.
struct GfxRuns;
GfxRuns* gfxMakeRuns(SDL_Surface* picture);
void gfxFreeRuns(GfxRuns* runs);
// The pixels gfxDrawSprite(dst, picture, nullptr, x, y) puts, copied by the game itself where dst
// has the picture's format (by gfxDrawSprite elsewhere, and in the plain drawing).
void gfxDrawRuns(SDL_Surface* dst, const GfxRuns* runs, int x, int y);
// Waits for the frame boundary, flips, clears the screen to black.
void gfxShowScreen();

void gfxDrawRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour);
void gfxDrawFilledRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour);
void gfxDrawCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour);
void gfxDrawFilledCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour);
void gfxDrawLine(SDL_Surface* s, int x1, int y1, int x2, int y2, Uint32 colour);
void gfxDrawPixel(SDL_Surface* s, int x, int y, Uint32 colour);
// Text in the 8 x 8 font at (x, y), exactly as SDL_gfx's stringColor draws it: opaque colours from
// glyphs it drew once, translucent ones by stringColor itself.
void gfxDrawString(SDL_Surface* s, int x, int y, const std::string& text, Uint32 colour);
// The same text centred on column `centre`: it starts 4 pixels left of it per character.
void gfxDrawCentred(SDL_Surface* s, int centre, int y, const std::string& text, Uint32 colour);

// Makes every glyph of an opaque colour for text on s now rather than at its first use, so that
// later frames draw that colour's text without making anything.
void gfxPrepareText(SDL_Surface* s, Uint32 colour);

// Word-wrapped text in a box of width w (h is not used). Only words followed by a space are
// drawn. Returns the y of the line below the last one used.
int gfxPrintStringBox(SDL_Surface* s, int x, int y, int w, int h, const std::string& text,
                      Uint32 colour);

// The colour key of a picture that has one (SDL_SRCCOLORKEY set), in its own format.
Uint32 gfxColorKey(const SDL_Surface* s);

// Pixel value of (r, g, b), each clamped to [0, 255], in the format of gfx_screen.
Uint32 gfxRGB(int r, int g, int b);
// The raw pixel at (x, y) by the surface's bytes per pixel; the surface is locked only where SDL
// needs that (a run-length encoded picture).
Uint32 gfxGetPixel(SDL_Surface* s, int x, int y);
