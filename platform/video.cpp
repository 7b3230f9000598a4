// The screen and everything drawn on it: pictures, sprites, primitives, text, frame pacing.
#include "platform/video.h"
#include "platform/binding.h"
#include "platform/mediacheck.h"
#include "base/geometry.h"

#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

SDL_Surface* gfx_screen = nullptr;
FPSmanager* gfx_fpsmanager = nullptr;

namespace {
int plainDrawing = 0;
} // namespace

void gfxSetPlainDrawing(int on) {
    plainDrawing = on ? 1 : 0;
}
int gfxPlainDrawing() {
    return plainDrawing;
}

// A BMP as loaded, in its own format, once its header passed the check; the loader's message and
// null when it can't be used.
static SDL_Surface* gfxReadBMP(const std::string& path) {
    std::string bytes, reason;
    bool missing = false;
    SDL_Surface* loaded = nullptr;
    if (mediaReadFile(path, bytes, reason, &missing) && gfxCheckBMP(bytes, reason))
        loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    else if (!missing)
        std::fprintf(stderr, "\t'gfxLoadBMP()': the picture '%s' can't be used: %s!\n",
                     path.c_str(), reason.c_str());
    if (!loaded) std::fprintf(stderr, "ERROR! 'gLoadBMP()' failed loading '%s' !\n", path.c_str());
    return loaded;
}

// False, with the reason, when the video driver SDL chose will not do for this build.
static bool gfxDriverAccepted() {
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (bindAcceptsVideoDriver(driver)) return true;
    std::fprintf(stderr,
                 "No display was found (SDL offers only its '%s' video driver; name a driver in "
                 "SDL_VIDEODRIVER to use it anyway).\n",
                 driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

// sdl12-compat (SDL 1.2 on SDL 2) scales a full screen smoothly unless told otherwise, which blurs
// every pixel, and numbers a pad's buttons as its device does unless its game-controller layer is
// on. It reads both when SDL starts; what the player set stays, and classic SDL reads neither.
static void gfxAskSdl12Compat() {
    // putenv keeps the string itself (POSIX) or copies it (Windows): both live for the run.
    static char scale[] = "SDL12COMPAT_SCALE_METHOD=nearest";
    static char controllers[] = "SDL12COMPAT_USE_GAME_CONTROLLERS=1";
    if (!std::getenv("SDL12COMPAT_SCALE_METHOD")) putenv(scale);
    if (!std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS")) putenv(controllers);
}

// Sound starts apart: without a sound card SDL 2 undoes the whole of an SDL_Init that names audio,
// and the game plays silently (sfxInit says why). sdl12-compat on Windows reads SDL_VIDEODRIVER and
// then SDL_AUDIODRIVER into one buffer whenever a part of SDL starts, so that an audio driver named
// there would name the video driver too: it is out of sight until the sound starts.
static void gfxStartSdl() {
    static char audio[256];
    static char hidden[] = "SDL_AUDIODRIVER=";
    const char* named = std::getenv("SDL_AUDIODRIVER");
    // A copy first: the name may be this very buffer's, from an earlier start.
    const std::string driver = named ? named : "";
    const bool hide = named && std::snprintf(audio, sizeof audio, "SDL_AUDIODRIVER=%s",
                                             driver.c_str()) < int(sizeof audio);
    if (hide) putenv(hidden);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        std::fprintf(stderr, "Could not initialize SDL: %s.\n", SDL_GetError());
    if (hide) putenv(audio);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

void gfxInit(int width, int height, int bpp, int fullscreen, int rate) {
    gfx_screen = nullptr;
    gfxAskSdl12Compat();
    gfxStartSdl();
    // One manager for the whole run, never freed. It counts from SDL's clock, started above.
    static FPSmanager manager;
    gfx_fpsmanager = &manager;
    SDL_initFramerate(gfx_fpsmanager);
    SDL_setFramerate(gfx_fpsmanager, rate);

    // The icon must be set before the mode; without a video driver SDL has nothing to set it on
    // and crashes. Setting the mode tries the driver once more.
    const bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (videoUp) {
        if (!gfxDriverAccepted()) return;
        SDL_Surface* icon = gfxReadBMP("icon32.bmp");
        if (icon) {
            SDL_WM_SetIcon(icon, nullptr);
            SDL_FreeSurface(icon);
        }
    }

    Uint32 flags = fullscreen ? (SDL_FULLSCREEN | SDL_DOUBLEBUF) : SDL_DOUBLEBUF;
    gfx_screen = SDL_SetVideoMode(width, height, bpp, flags);
    if (!gfx_screen) {
        std::fprintf(stderr, "Could not initialize SDL_Video: %s.\n", SDL_GetError());
        return;
    }
    if (!videoUp && !gfxDriverAccepted()) {
        gfx_screen = nullptr;
        return;
    }
    std::printf("'gfxInit()' done!\n");
}

SDL_Surface* gfxLoadBMP(const std::string& path) {
    SDL_Surface* loaded = gfxReadBMP(path);
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!converted) {
        std::fprintf(stderr, "ERROR! 'gLoadBMP()' failed loading '%s' !\n", path.c_str());
        return nullptr;
    }
    SDL_SetColorKey(converted, SDL_SRCCOLORKEY | (plainDrawing ? 0 : SDL_RLEACCEL),
                    SDL_MapRGB(converted->format, 255, 0, 128));
    return converted;
}

namespace {

// geoLimit(v, 0, max) and geoRectcoll of gfxDrawSprite in integers: every operand is an integer
// that a double holds exactly, so the results are the same without a floating-point operation
// (a library call each on the handheld). 64 bits keep every sum from overflowing.
long long limitToZeroAnd(long long v, long long max) {
    if (0 > max) return v;
    if (v > max) return max;
    if (v < 0) return 0;
    return v;
}

bool rectsOverlap(long long x1, long long y1, long long w1, long long h1, long long w2,
                  long long h2) {
    const long long minX = x1 < 0 ? x1 : 0, maxX = x1 + w1 > w2 ? x1 + w1 : w2;
    const long long minY = y1 < 0 ? y1 : 0, maxY = y1 + h1 > h2 ? y1 + h1 : h2;
    return w1 + w2 > maxX - minX && h1 + h2 > maxY - minY;
}

} // namespace

void gfxDrawSprite(SDL_Surface* dst, SDL_Surface* src, const SDL_Rect* rect, int x, int y) {
    if (!dst || !src) return;
    SDL_Rect source = rect ? *rect : SDL_Rect{0, 0, Uint16(src->w), Uint16(src->h)};
    int cw, ch;
    if (plainDrawing) {
        double w = geoLimit(source.w, 0, double(dst->w) - x);
        double h = geoLimit(source.h, 0, double(dst->h) - y);
        cw = int(w);
        ch = int(h);
        if (!geoRectcoll(x, y, cw, ch, 0, 0, dst->w, dst->h)) return;
        if (double(dst->w) - x < 0 || double(dst->h) - y < 0) return;
    } else {
        const long long roomX = (long long)dst->w - x, roomY = (long long)dst->h - y;
        cw = int(limitToZeroAnd(source.w, roomX));
        ch = int(limitToZeroAnd(source.h, roomY));
        if (!rectsOverlap(x, y, cw, ch, dst->w, dst->h)) return;
        if (roomX < 0 || roomY < 0) return;
    }
    SDL_Rect from{source.x, source.y, Uint16(cw), Uint16(ch)};
    SDL_Rect to{Sint16(x), Sint16(y), Uint16(cw), Uint16(ch)};
    SDL_UpperBlit(src, &from, dst, &to);
}

// A keyed picture as the runs of its drawn pixels. The pixels are kept in the picture's own
// format, twice for two bytes a pixel: in the second copy each row starts a pixel later, so that
// whatever column of the screen the picture starts at, one copy has every pixel at the same place
// within a 32-bit word as on the screen, and runs are copied a word at a time (up to 16 bytes in
// one load and one store of four registers on the handheld). Runs of the same columns on rows one
// below the other make a band, copied row after row by one loop made for its width; for each copy
// of the pixels a band knows what a row of it takes: a lone first pixel, whole words, a last one.
// The runs of a row never overlap, so the order of the bands changes no pixel.
struct GfxRuns {
    struct Band {
        Uint16 top, rows, start, length; // rows and columns of the picture
        Uint16 head, words, tail;        // a row's copy from the copy of the pixels it is in
    };
    SDL_Surface* picture;
    int w, h, bpp;
    Uint32 rmask, gmask, bmask;
    size_t pitch; // bytes of a row in each copy of the pixels, a multiple of 4
    std::vector<Uint32> pixels[2];
    std::vector<Band> bands[2];
};

namespace {

// How a row of pixels a to b - 1 is copied from copy `kind` of the pixels: pixel a lies on a
// word's start where kind + a is even.
void bandCopy(GfxRuns::Band& band, int bpp, int kind, int a, int b) {
    const int head = bpp == 2 ? (kind + a) & 1 : 0;
    const int rest = b - a - head;
    band.head = Uint16(head);
    band.words = Uint16(bpp == 2 ? rest / 2 : rest);
    band.tail = Uint16(bpp == 2 ? rest & 1 : 0);
}

} // namespace

GfxRuns* gfxMakeRuns(SDL_Surface* picture) {
    if (!picture || picture->w <= 0 || picture->h <= 0 || picture->w > 4096 || picture->h > 4096)
        return nullptr;
    const SDL_PixelFormat* f = picture->format;
    const int bpp = f->BytesPerPixel;
    if ((bpp != 2 && bpp != 4) || f->Amask || (picture->flags & SDL_SRCALPHA)) return nullptr;
    const bool lock = SDL_MUSTLOCK(picture);
    if (lock && SDL_LockSurface(picture) != 0) return nullptr;
    auto made = std::make_unique<GfxRuns>();
    GfxRuns& r = *made;
    r.picture = picture;
    r.w = picture->w;
    r.h = picture->h;
    r.bpp = bpp;
    r.rmask = f->Rmask;
    r.gmask = f->Gmask;
    r.bmask = f->Bmask;
    r.pitch = (size_t(r.w + 1) * bpp + 3) / 4 * 4;
    const int kinds = bpp == 2 ? 2 : 1;
    for (int c = 0; c < kinds; c++)
        r.pixels[c].assign(r.pitch / 4 * size_t(r.h), 0);
    const bool keyed = (picture->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = keyed ? gfxColorKey(picture) : 0;
    struct Run {
        int start, length;
    };
    std::vector<std::vector<Run>> rows(size_t(r.h));
    for (int y = 0; y < r.h; y++) {
        const Uint8* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
        for (int c = 0; c < kinds; c++)
            std::memcpy(reinterpret_cast<Uint8*>(r.pixels[c].data()) + y * r.pitch + c * bpp, row,
                        size_t(r.w) * bpp);
        auto drawn = [&](int at) {
            Uint32 v = 0;
            if (bpp == 2) {
                Uint16 p;
                std::memcpy(&p, row + at * 2, 2);
                v = p;
            } else {
                std::memcpy(&v, row + at * 4, 4);
            }
            return !keyed || v != key;
        };
        for (int x = 0; x < r.w;) {
            while (x < r.w && !drawn(x)) x++;
            const int start = x;
            while (x < r.w && drawn(x)) x++;
            if (x > start) rows[size_t(y)].push_back({start, x - start});
        }
    }
    if (lock) SDL_UnlockSurface(picture);
    // A run extends the band of the row above that has its columns.
    for (int c = 0; c < kinds; c++) {
        std::vector<GfxRuns::Band>& bands = r.bands[c];
        std::vector<size_t> open, next; // the bands that reach the row above, and this row
        for (int y = 0; y < r.h; y++, open.swap(next)) {
            next.clear();
            for (const Run& run : rows[size_t(y)]) {
                size_t found = bands.size();
                for (size_t b : open)
                    if (bands[b].start == run.start && bands[b].length == run.length) found = b;
                if (found < bands.size()) {
                    bands[found].rows++;
                } else {
                    GfxRuns::Band band{Uint16(y), 1, Uint16(run.start), Uint16(run.length), 0, 0, 0};
                    bandCopy(band, bpp, c, run.start, run.start + run.length);
                    bands.push_back(band);
                }
                next.push_back(found);
            }
        }
    }
    return made.release();
}

void gfxFreeRuns(GfxRuns* runs) {
    delete runs;
}

namespace {

inline void copy16(Uint8* d, const Uint8* s) {
    std::memcpy(__builtin_assume_aligned(d, 2), __builtin_assume_aligned(s, 2), 2);
}

inline void copyWords(Uint8* d, const Uint8* s, int n) {
    for (; n >= 4; n -= 4, d += 16, s += 16)
        std::memcpy(__builtin_assume_aligned(d, 4), __builtin_assume_aligned(s, 4), 16);
    for (; n > 0; n--, d += 4, s += 4)
        std::memcpy(__builtin_assume_aligned(d, 4), __builtin_assume_aligned(s, 4), 4);
}

// The rows of a band: a lone pixel where it has one, `words` words, a lone pixel where it has
// one. Each width of a tile's runs has a loop of its own, inlined, with its words one unrolled
// copy.
template <int Words>
inline __attribute__((always_inline)) void copyRowsOf(Uint8* d, const Uint8* s, int dPitch,
                                                      size_t sPitch, int rows, int head,
                                                      int tail) {
    const int skip = 2 * head, last = skip + 4 * Words;
    for (; rows > 0; rows--, d += dPitch, s += sPitch) {
        if (head) copy16(d, s);
        std::memcpy(__builtin_assume_aligned(d + skip, 4), __builtin_assume_aligned(s + skip, 4),
                    4 * Words);
        if (tail) copy16(d + last, s + last);
    }
}

inline void copyRows(Uint8* d, const Uint8* s, int dPitch, size_t sPitch, int rows, int head,
                     int words, int tail) {
#define QUORIX_ROWS_OF(k)                                                                          \
    case k:                                                                                        \
        copyRowsOf<k>(d, s, dPitch, sPitch, rows, head, tail);                                     \
        return;
    switch (words) {
        QUORIX_ROWS_OF(0)
        QUORIX_ROWS_OF(1)
        QUORIX_ROWS_OF(2)
        QUORIX_ROWS_OF(3)
        QUORIX_ROWS_OF(4)
        QUORIX_ROWS_OF(5)
        QUORIX_ROWS_OF(6)
        QUORIX_ROWS_OF(7)
        QUORIX_ROWS_OF(8)
        QUORIX_ROWS_OF(9)
        QUORIX_ROWS_OF(10)
        QUORIX_ROWS_OF(11)
        QUORIX_ROWS_OF(12)
    default:
        break;
    }
#undef QUORIX_ROWS_OF
    const int skip = 2 * head, last = skip + 4 * words;
    for (; rows > 0; rows--, d += dPitch, s += sPitch) {
        if (head) copy16(d, s);
        copyWords(d + skip, s + skip, words);
        if (tail) copy16(d + last, s + last);
    }
}

} // namespace

void gfxDrawRuns(SDL_Surface* dst, const GfxRuns* runs, int x, int y) {
    if (!dst || !runs) return;
    const SDL_PixelFormat* f = dst->format;
    const int bpp = runs->bpp;
    // What the copies can't stand for goes to SDL: another format, a screen whose pixels are not
    // aligned as its format's, places beyond SDL's 16-bit coordinates.
    const bool own = !plainDrawing && f->BytesPerPixel == bpp && f->Rmask == runs->rmask &&
                     f->Gmask == runs->gmask && f->Bmask == runs->bmask && !f->Amask &&
                     dst->pitch % 4 == 0 && x == Sint16(x) && y == Sint16(y);
    const bool lock = own && SDL_MUSTLOCK(dst);
    if (!own || (lock && SDL_LockSurface(dst) != 0)) {
        gfxDrawSprite(dst, runs->picture, nullptr, x, y);
        return;
    }
    if (!dst->pixels || reinterpret_cast<uintptr_t>(dst->pixels) % 4) {
        if (lock) SDL_UnlockSurface(dst);
        gfxDrawSprite(dst, runs->picture, nullptr, x, y);
        return;
    }
    // SDL's blit: the picture at (x, y), cut to the clip rectangle.
    const SDL_Rect& clip = dst->clip_rect;
    const int left = std::max(0, clip.x - x), right = std::min(runs->w, clip.x + clip.w - x);
    const int top = std::max(0, clip.y - y), bottom = std::min(runs->h, clip.y + clip.h - y);
    const int kind = bpp == 2 ? x & 1 : 0;
    const Uint8* pixels = reinterpret_cast<const Uint8*>(runs->pixels[kind].data()) + kind * bpp;
    Uint8* at = static_cast<Uint8*>(dst->pixels);
    const int dPitch = dst->pitch;
    const size_t sPitch = runs->pitch;
    if (left == 0 && right == runs->w && top == 0 && bottom == runs->h) {
        at += y * dPitch + x * bpp;
        for (const GfxRuns::Band& b : runs->bands[kind])
            copyRows(at + b.top * dPitch + b.start * bpp, pixels + b.top * sPitch + b.start * bpp,
                     dPitch, sPitch, b.rows, b.head, b.words, b.tail);
    } else {
        for (GfxRuns::Band b : runs->bands[kind]) {
            const int r0 = std::max(int(b.top), top), r1 = std::min(b.top + b.rows, bottom);
            const int a = std::max(int(b.start), left), e = std::min(b.start + b.length, right);
            if (r0 >= r1 || a >= e) continue;
            bandCopy(b, bpp, kind, a, e);
            copyRows(at + (y + r0) * dPitch + (x + a) * bpp, pixels + r0 * sPitch + a * bpp,
                     dPitch, sPitch, r1 - r0, b.head, b.words, b.tail);
        }
    }
    if (lock) SDL_UnlockSurface(dst);
}

namespace {

// Black over the clip rectangle, as SDL_FillRect(s, nullptr, 0) does, written as memory clears of
// at most 1 KB: SDL's fill of a 16-bit screen costs more than an instruction a pixel, and a
// longer memset may become one string instruction per byte (rep stosb), which counts its bytes.
void clearToBlack(SDL_Surface* s) {
    if (plainDrawing || SDL_MUSTLOCK(s) || !s->pixels) {
        SDL_FillRect(s, nullptr, 0);
        return;
    }
    const SDL_Rect& c = s->clip_rect;
    const int bpp = s->format->BytesPerPixel;
    Uint8* row = static_cast<Uint8*>(s->pixels) + c.y * s->pitch + c.x * bpp;
    const size_t bytes = size_t(c.w) * size_t(bpp);
    constexpr size_t CHUNK = 1024;
    for (int y = 0; y < c.h; y++, row += s->pitch)
        for (size_t done = 0; done < bytes; done += CHUNK)
            std::memset(row + done, 0, std::min(CHUNK, bytes - done));
}

} // namespace

void gfxShowScreen() {
    bindFrameWait();
    SDL_Flip(gfx_screen);
    clearToBlack(gfx_screen);
}

void gfxDrawRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    rectangleColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + h - 1), colour);
}

namespace {

// True when the corners of a w x h box at (x, y) survive SDL_gfx's 16-bit coordinates unchanged.
bool fitsSint16(int x, int y, int w, int h) {
    return x >= -32768 && y >= -32768 && w > 0 && h > 0 && x + w - 1 <= 32767 && y + h - 1 <= 32767;
}

} // namespace

void gfxDrawFilledRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    // An opaque box is a fill: SDL_gfx writes the mapped colour itself, clipped alike.
    if (!plainDrawing && s && (colour & 0xFF) == 0xFF && fitsSint16(x, y, w, h)) {
        const SDL_Rect& clip = s->clip_rect;
        const int x0 = std::max(x, int(clip.x)), y0 = std::max(y, int(clip.y));
        const int x1 = std::min(x + w, clip.x + int(clip.w)),
                  y1 = std::min(y + h, clip.y + int(clip.h));
        if (x0 >= x1 || y0 >= y1) return;
        SDL_Rect r{Sint16(x0), Sint16(y0), Uint16(x1 - x0), Uint16(y1 - y0)};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, Uint8(colour >> 24), Uint8(colour >> 16),
                                 Uint8(colour >> 8), 0xFF));
        return;
    }
    boxColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + h - 1), colour);
}

void gfxDrawCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour) {
    circleColor(s, Sint16(x), Sint16(y), Sint16(radius), colour);
}

void gfxDrawFilledCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour) {
    filledCircleColor(s, Sint16(x), Sint16(y), Sint16(radius), colour);
}

// SDL_gfx takes 16-bit coordinates. A line that reaches beyond them (a node of the galactic map
// far off screen) is first cut to the part near the surface, so that it is not wrapped round
// onto it. Lines within the range are handed over untouched, pixel for pixel as always.
static bool gfxClipFarLine(const SDL_Surface* s, int& x1, int& y1, int& x2, int& y2) {
    constexpr int near = 16000;
    auto inRange = [](int v) { return v >= -near && v <= near; };
    if (inRange(x1) && inRange(y1) && inRange(x2) && inRange(y2)) return true;
    const double left = -1, top = -1, right = s ? s->w : 0, bottom = s ? s->h : 0;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0 && t > t0) t0 = t;
        if (p[i] > 0 && t < t1) t1 = t;
    }
    if (t0 > t1) return false;
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
    x1 = int(std::lround(ax));
    y1 = int(std::lround(ay));
    x2 = int(std::lround(bx));
    y2 = int(std::lround(by));
    return true;
}

void gfxDrawLine(SDL_Surface* s, int x1, int y1, int x2, int y2, Uint32 colour) {
    if (!gfxClipFarLine(s, x1, y1, x2, y2)) return;
    lineColor(s, Sint16(x1), Sint16(y1), Sint16(x2), Sint16(y2), colour);
}

void gfxDrawPixel(SDL_Surface* s, int x, int y, Uint32 colour) {
    pixelColor(s, Sint16(x), Sint16(y), colour);
}

namespace {

// The 8 x 8 font in one opaque colour: each character a small run-length encoded picture of the
// target's pixel format, keyed on a value the colour does not map to, made the first time it is
// needed. SDL_gfx itself draws the glyph, so a blit puts exactly the pixels characterColor puts,
// at a fraction of its cost. (One picture per glyph, not a strip: a run-length encoded picture
// is walked from its start to reach any column.)
struct GlyphSet {
    Uint32 colour;
    Uint8 bpp;
    Uint32 rmask, gmask, bmask;
    SurfacePtr glyphs[256];
};
std::vector<std::unique_ptr<GlyphSet>> glyphSets;
// A handful of colours are in use; beyond this many the oldest set is dropped.
constexpr size_t MAX_GLYPH_SETS = 16;

GlyphSet* glyphSet(SDL_Surface* target, Uint32 colour) {
    const SDL_PixelFormat* f = target->format;
    for (auto& g : glyphSets)
        if (g->colour == colour && g->bpp == f->BitsPerPixel && g->rmask == f->Rmask &&
            g->gmask == f->Gmask && g->bmask == f->Bmask)
            return g.get();
    if (glyphSets.size() >= MAX_GLYPH_SETS) glyphSets.erase(glyphSets.begin());
    auto set = std::make_unique<GlyphSet>();
    set->colour = colour;
    set->bpp = f->BitsPerPixel;
    set->rmask = f->Rmask;
    set->gmask = f->Gmask;
    set->bmask = f->Bmask;
    glyphSets.push_back(std::move(set));
    return glyphSets.back().get();
}

SDL_Surface* glyph(GlyphSet& set, SDL_Surface* target, unsigned char c) {
    if (set.glyphs[c]) return set.glyphs[c].get();
    const SDL_PixelFormat* f = target->format;
    SurfacePtr g(SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, f->BitsPerPixel, f->Rmask, f->Gmask,
                                      f->Bmask, f->Amask));
    if (!g) return nullptr;
    const Uint32 ink = SDL_MapRGB(g->format, Uint8(set.colour >> 24), Uint8(set.colour >> 16),
                                  Uint8(set.colour >> 8));
    const Uint32 key = ink == 0 ? 1 : 0;
    SDL_FillRect(g.get(), nullptr, key);
    characterColor(g.get(), 0, 0, char(c), set.colour);
    SDL_SetColorKey(g.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    set.glyphs[c] = std::move(g);
    return set.glyphs[c].get();
}

} // namespace

void gfxPrepareText(SDL_Surface* s, Uint32 colour) {
    if (plainDrawing || !s || (colour & 0xFF) != 0xFF || s->format->BitsPerPixel <= 8) return;
    GlyphSet* set = glyphSet(s, colour);
    for (int c = 1; c < 256; c++)
        glyph(*set, s, static_cast<unsigned char>(c));
}

void gfxDrawString(SDL_Surface* s, int x, int y, const std::string& text, Uint32 colour) {
    // Half-transparent text blends with what lies below: only SDL_gfx draws that.
    GlyphSet* set = !plainDrawing && s && (colour & 0xFF) == 0xFF && s->format->BitsPerPixel > 8
                        ? glyphSet(s, colour)
                        : nullptr;
    if (!set) {
        stringColor(s, Sint16(x), Sint16(y), text.c_str(), colour);
        return;
    }
    // SDL_gfx steps its 16-bit x by 8 per character and stops at the first NUL.
    Sint16 cx = Sint16(x);
    const Sint16 cy = Sint16(y);
    for (unsigned char c : text) {
        if (c == 0) break;
        SDL_Surface* g = glyph(*set, s, c);
        if (!g) {
            characterColor(s, cx, cy, char(c), colour);
        } else {
            SDL_Rect to{cx, cy, 8, 8};
            SDL_BlitSurface(g, nullptr, s, &to);
        }
        cx = Sint16(cx + 8);
    }
}

void gfxDrawCentred(SDL_Surface* s, int centre, int y, const std::string& text, Uint32 colour) {
    gfxDrawString(s, centre - 4 * int(text.size()), y, text, colour);
}

int gfxPrintStringBox(SDL_Surface* s, int x, int y, int w, int, const std::string& text,
                      Uint32 colour) {
    int cx = x, cy = y;
    size_t p = 0;
    while (p < text.size()) {
        size_t space = text.find(' ', p);
        if (space == std::string::npos) break;
        int len = int(space - p);
        if (cx + 8 * len + 8 >= x + w) {
            cx = x;
            cy += 10;
        }
        gfxDrawString(s, cx, cy, text.substr(p, space - p), colour);
        cx += 8 * len + 8;
        p = space + 1;
    }
    return cy + 10;
}

Uint32 gfxRGB(int r, int g, int b) {
    return SDL_MapRGB(gfx_screen->format, Uint8(geoLimit(r, 0, 255)), Uint8(geoLimit(g, 0, 255)),
                      Uint8(geoLimit(b, 0, 255)));
}

Uint32 gfxGetPixel(SDL_Surface* s, int x, int y) {
    // A run-length encoded picture keeps no pixels until it is locked.
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) return 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
    case 1:
        v = *p;
        break;
    case 2:
        v = *reinterpret_cast<const Uint16*>(p);
        break;
    case 3:
        v = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
        break;
    case 4:
        v = *reinterpret_cast<const Uint32*>(p);
        break;
    default:
        break;
    }
    if (lock) SDL_UnlockSurface(s);
    return v;
}
