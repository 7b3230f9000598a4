// The web build's surfaces: SDL 1.2's software surfaces, kept in the program's memory and drawn
// as SDL 1.2 draws them (colour keys, per-surface and per-pixel alpha, its rounding), in place of
// emscripten's SDL, which keeps every surface in a canvas of its own, copies all of it at every
// lock and unlock, and ignores colour keys. The screen goes to the page's canvas once a frame.
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <string>

namespace {

// What SDL 1.2 keeps in its pixel format and emscripten's headers have no place for.
struct WebSurface {
    SDL_Surface surface;
    SDL_PixelFormat format;
    SDL_Palette palette;
    SDL_Color colours[256];
    Uint32 colorkey;
    Uint8 alpha;
};

WebSurface* web(SDL_Surface* s) {
    return reinterpret_cast<WebSurface*>(s);
}
const WebSurface* web(const SDL_Surface* s) {
    return reinterpret_cast<const WebSurface*>(s);
}

SDL_Surface* screen = nullptr;
Uint32* canvasPixels = nullptr; // the screen as the canvas takes it: R, G, B, A bytes

void maskShiftLoss(Uint32 mask, Uint8& shift, Uint8& loss) {
    shift = 0;
    loss = 8;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        loss--;
    }
}

void setFormat(SDL_PixelFormat& f, int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    std::memset(&f, 0, sizeof f);
    f.BitsPerPixel = Uint8(depth);
    f.BytesPerPixel = Uint8((depth + 7) / 8);
    if (depth > 8 && !r && !g && !b) {
        // SDL 1.2's defaults: the bits shared out among red, green and blue, green taking the rest.
        const int bits = depth > 24 ? 24 : depth;
        const int each = bits / 3, green = each + bits % 3;
        b = (1u << each) - 1;
        g = ((1u << green) - 1) << each;
        r = ((1u << each) - 1) << (each + green);
    }
    f.Rmask = r;
    f.Gmask = g;
    f.Bmask = b;
    f.Amask = a;
    maskShiftLoss(r, f.Rshift, f.Rloss);
    maskShiftLoss(g, f.Gshift, f.Gloss);
    maskShiftLoss(b, f.Bshift, f.Bloss);
    maskShiftLoss(a, f.Ashift, f.Aloss);
}

Uint32 readPixel(const Uint8* p, int bpp) {
    switch (bpp) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    default:
        return *reinterpret_cast<const Uint32*>(p);
    }
}

void writePixel(Uint8* p, int bpp, Uint32 v) {
    switch (bpp) {
    case 1:
        *p = Uint8(v);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(p) = Uint16(v);
        break;
    case 3:
        p[0] = Uint8(v);
        p[1] = Uint8(v >> 8);
        p[2] = Uint8(v >> 16);
        break;
    default:
        *reinterpret_cast<Uint32*>(p) = v;
        break;
    }
}

// A pixel's channels as SDL 1.2's blits take them: shifted up, the low bits left empty (a 5-bit
// 31 is 248). SDL_GetRGB alone fills them (exact: true), so that 31 is 255.
void pixelRGBA(Uint32 pixel, const SDL_PixelFormat* f, unsigned& r, unsigned& g, unsigned& b,
               unsigned& a, bool exact = false) {
    if (f->BytesPerPixel == 1) {
        const SDL_Color& c = f->palette->colors[pixel & 0xFF];
        r = c.r;
        g = c.g;
        b = c.b;
        a = 255;
        return;
    }
    auto expand = [exact](Uint32 v, Uint8 loss) {
        return unsigned(v << loss) + (exact ? unsigned(v >> (8 - (loss << 1))) : 0u);
    };
    r = expand((pixel & f->Rmask) >> f->Rshift, f->Rloss);
    g = expand((pixel & f->Gmask) >> f->Gshift, f->Gloss);
    b = expand((pixel & f->Bmask) >> f->Bshift, f->Bloss);
    a = f->Amask ? expand((pixel & f->Amask) >> f->Ashift, f->Aloss) : 255;
}

Uint32 assemble(const SDL_PixelFormat* f, unsigned r, unsigned g, unsigned b, unsigned a) {
    return (r >> f->Rloss) << f->Rshift | (g >> f->Gloss) << f->Gshift |
           (b >> f->Bloss) << f->Bshift | ((a >> f->Aloss) << f->Ashift & f->Amask);
}

bool sameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BytesPerPixel == b->BytesPerPixel && a->BytesPerPixel > 1 && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// Clips r to the w x h rectangle at (cx, cy); false when nothing is left.
bool clip(SDL_Rect& r, int cx, int cy, int cw, int ch) {
    int x0 = r.x > cx ? r.x : cx, y0 = r.y > cy ? r.y : cy;
    int x1 = r.x + r.w < cx + cw ? r.x + r.w : cx + cw;
    int y1 = r.y + r.h < cy + ch ? r.y + r.h : cy + ch;
    r.x = x0;
    r.y = y0;
    r.w = x1 > x0 ? x1 - x0 : 0;
    r.h = y1 > y0 ? y1 - y0 : 0;
    return r.w > 0 && r.h > 0;
}

// The channels of a 5-6-5 pixel as SDL 1.2's tables for 5-6-5 to 8 bits a channel give them:
// red and blue scaled to 255 and rounded down, green from two halves looked up apart.
void table565(Uint32 p, unsigned& r, unsigned& g, unsigned& b, unsigned& a) {
    r = ((p >> 11) & 0x1F) * 255 / 31;
    b = (p & 0x1F) * 255 / 31;
    const unsigned g6 = (p >> 5) & 0x3F;
    g = (g6 & 0x38) * 255 / 63 + (g6 & 7) * 4;
    a = 255;
}

// SDL 1.2's blend of a colour channel by an 8-bit alpha.
inline unsigned blend(unsigned s, unsigned d, unsigned a) {
    return unsigned(((int(s) - int(d)) * int(a) + 255) >> 8) + d;
}

// Its 16-bit 5-6-5 blends: by a 5-bit alpha, and the half-and-half one of alpha 128.
inline Uint16 blend565(Uint32 s, Uint32 d, Uint32 alpha5) {
    s = (s | s << 16) & 0x07e0f81f;
    d = (d | d << 16) & 0x07e0f81f;
    d += (s - d) * alpha5 >> 5;
    d &= 0x07e0f81f;
    return Uint16(d | d >> 16);
}
inline Uint16 blend565Half(Uint32 s, Uint32 d) {
    const Uint32 mask = 0xf7de;
    return Uint16((((s & mask) + (d & mask)) >> 1) + (s & d & (~mask & 0xffff)));
}

void blitRect(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
    const WebSurface* ws = web(src);
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    const int sb = sf->BytesPerPixel, db = df->BytesPerPixel;
    const bool pixelAlpha = (src->flags & SDL_SRCALPHA) && sf->Amask;
    const bool surfaceAlpha = (src->flags & SDL_SRCALPHA) && !sf->Amask && ws->alpha != 255;
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) && !pixelAlpha;
    const Uint32 key = ws->colorkey & ~sf->Amask;
    const bool same = sameFormat(sf, df);
    const bool is565 = same && sb == 2 && sf->Gmask == 0x7e0;
    const unsigned sa = ws->alpha;
    // SDL 1.2 converts 5-6-5 to 8 bits a channel through tables of its own (table565), where
    // neither key nor alpha is involved and the target has one of four byte orders.
    const bool table =
        !keyed && !pixelAlpha && !surfaceAlpha && sb == 2 && db == 4 && sf->Rmask == 0xF800 &&
        sf->Gmask == 0x7E0 && sf->Bmask == 0x1F &&
        df->Gmask == (df->Rmask == 0xFF000000 || df->Bmask == 0xFF000000 ? 0xFF0000u : 0xFF00u) &&
        ((df->Rmask == 0xFF0000 && df->Bmask == 0xFF) ||
         (df->Rmask == 0xFF && df->Bmask == 0xFF0000) ||
         (df->Rmask == 0xFF000000 && df->Bmask == 0xFF00) ||
         (df->Rmask == 0xFF00 && df->Bmask == 0xFF000000));
    for (int y = 0; y < from.h; y++) {
        const Uint8* sp =
            static_cast<const Uint8*>(src->pixels) + (from.y + y) * src->pitch + from.x * sb;
        Uint8* dp = static_cast<Uint8*>(dst->pixels) + (to.y + y) * dst->pitch + to.x * db;
        if (!keyed && !pixelAlpha && !surfaceAlpha && same) {
            std::memmove(dp, sp, size_t(from.w) * size_t(sb));
            continue;
        }
        for (int x = 0; x < from.w; x++, sp += sb, dp += db) {
            const Uint32 s = readPixel(sp, sb);
            if (keyed && (s & ~sf->Amask) == key) continue;
            if (surfaceAlpha && is565) {
                const Uint32 d = readPixel(dp, db);
                // Run-length encoded pictures, and those without a key, take the exact halving.
                const bool half = sa == 128 && ((src->flags & SDL_RLEACCEL) || !keyed);
                writePixel(dp, db, half ? blend565Half(s, d) : blend565(s, d, sa >> 3));
                continue;
            }
            unsigned r, g, b, a;
            if (table)
                table565(s, r, g, b, a);
            else
                pixelRGBA(s, sf, r, g, b, a);
            if (!pixelAlpha && !surfaceAlpha) {
                writePixel(dp, db, same ? s : assemble(df, r, g, b, a));
                continue;
            }
            const unsigned alpha = pixelAlpha ? a : sa;
            if (pixelAlpha && alpha == 0) continue;
            unsigned dr, dg, dbl, da;
            pixelRGBA(readPixel(dp, db), df, dr, dg, dbl, da);
            writePixel(dp, db,
                       assemble(df, blend(r, dr, alpha), blend(g, dg, alpha), blend(b, dbl, alpha),
                                pixelAlpha ? da : (df->Amask ? 255 : 0)));
        }
    }
}

SDL_Surface* convert(SDL_Surface* src, const SDL_PixelFormat* f, Uint32 flags) {
    SDL_Surface* out = SDL_CreateRGBSurface(flags, src->w, src->h, f->BitsPerPixel, f->Rmask,
                                            f->Gmask, f->Bmask, f->Amask);
    if (!out) return nullptr;
    // Copied as they are: neither key nor alpha applies to the copy itself.
    const Uint32 kept = src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL);
    src->flags &= ~(SDL_SRCCOLORKEY | SDL_SRCALPHA);
    SDL_Rect all{0, 0, src->w, src->h};
    blitRect(src, all, out, all);
    src->flags |= kept;
    if (kept & SDL_SRCCOLORKEY) {
        unsigned r, g, b, a;
        pixelRGBA(web(src)->colorkey, src->format, r, g, b, a, true);
        SDL_SetColorKey(out, int(kept & (SDL_SRCCOLORKEY | SDL_RLEACCEL)),
                        assemble(out->format, r, g, b, 0));
    }
    if (kept & SDL_SRCALPHA) SDL_SetAlpha(out, SDL_SRCALPHA, web(src)->alpha);
    return out;
}

Uint32 le32(const Uint8* p) {
    return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16 | Uint32(p[3]) << 24;
}

// An uncompressed BMP of 8, 24 or 32 bits a pixel (the kinds the game ships); null otherwise.
SDL_Surface* readBMP(const Uint8* b, size_t size) {
    if (size < 54 || b[0] != 'B' || b[1] != 'M') return nullptr;
    const Uint32 offset = le32(b + 10), header = le32(b + 14);
    const int w = int(le32(b + 18));
    int h = int(le32(b + 22));
    const int bpp = b[28] | b[29] << 8;
    const Uint32 compression = le32(b + 30);
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || (compression != 0 && compression != 3))
        return nullptr;
    if (bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
    const size_t rowBytes = (size_t(w) * size_t(bpp) / 8 + 3) & ~size_t(3);
    if (offset > size || rowBytes * size_t(h) > size - offset) return nullptr;
    SDL_Surface* s = nullptr;
    if (bpp == 8) {
        s = SDL_CreateRGBSurface(0, w, h, 8, 0, 0, 0, 0);
        if (!s) return nullptr;
        Uint32 colours = le32(b + 46);
        if (colours == 0 || colours > 256) colours = 256;
        const size_t table = 14 + size_t(header);
        for (Uint32 i = 0; i < colours && table + 4 * i + 3 < offset; i++) {
            SDL_Color& c = web(s)->colours[i];
            c.b = b[table + 4 * i];
            c.g = b[table + 4 * i + 1];
            c.r = b[table + 4 * i + 2];
        }
    } else if (bpp == 24) {
        s = SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    } else {
        Uint32 r = 0xFF0000, g = 0xFF00, bl = 0xFF, a = 0;
        if (compression == 3 && header >= 40 && 14 + header + 12 <= size) {
            r = le32(b + 54);
            g = le32(b + 58);
            bl = le32(b + 62);
            if (header >= 56) a = le32(b + 66);
        }
        s = SDL_CreateRGBSurface(0, w, h, 32, r, g, bl, a);
    }
    if (!s) return nullptr;
    for (int y = 0; y < h; y++) {
        const Uint8* row = b + offset + rowBytes * size_t(topDown ? y : h - 1 - y);
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, row,
                    size_t(w) * size_t(bpp / 8));
    }
    return s;
}

} // namespace

extern "C" {

// The bytes behind one of emscripten's SDL_RWops (platform/web/sdl_web.js).
int quorix_rw_bytes(SDL_RWops* rw, Uint8** bytes, int* size);
void quorix_rw_free(SDL_RWops* rw);
void quorix_canvas_size(int w, int h);
void quorix_canvas_show(const Uint32* pixels, int w, int h);
int quorix_rw_write(SDL_RWops* rw, const Uint8* bytes, int size);

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g,
                                  Uint32 b, Uint32 a) {
    if (w < 0 || h < 0 || (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return nullptr;
    WebSurface* ws = static_cast<WebSurface*>(std::calloc(1, sizeof(WebSurface)));
    if (!ws) return nullptr;
    SDL_Surface& s = ws->surface;
    setFormat(ws->format, depth, r, g, b, a);
    if (depth == 8) {
        ws->palette.ncolors = 256;
        ws->palette.colors = ws->colours;
        ws->format.palette = &ws->palette;
    }
    s.format = &ws->format;
    s.w = w;
    s.h = h;
    s.pitch = (w * ws->format.BytesPerPixel + 3) & ~3;
    s.pixels = std::calloc(size_t(s.pitch) * size_t(h ? h : 1), 1);
    if (!s.pixels) {
        std::free(ws);
        return nullptr;
    }
    s.flags = a ? SDL_SRCALPHA : 0;
    s.flags |= flags & SDL_RLEACCEL;
    s.clip_rect = SDL_Rect{0, 0, w, h};
    s.refcount = 1;
    ws->alpha = 255;
    return &s;
}

void SDL_FreeSurface(SDL_Surface* s) {
    if (!s || --s->refcount > 0) return;
    if (s == screen) return;
    std::free(s->pixels);
    std::free(web(s));
}

int SDL_LockSurface(SDL_Surface*) {
    return 0;
}
void SDL_UnlockSurface(SDL_Surface*) {}

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    if (screen) {
        screen->refcount = 0;
        std::free(screen->pixels);
        std::free(web(screen));
        screen = nullptr;
    }
    std::free(canvasPixels);
    screen =
        SDL_CreateRGBSurface(0, w, h, bpp == 16 || bpp == 15 || bpp == 24 ? bpp : 32, 0, 0, 0, 0);
    canvasPixels = static_cast<Uint32*>(std::calloc(size_t(w) * size_t(h), 4));
    if (!screen || !canvasPixels) return nullptr;
    screen->flags |= flags & (SDL_FULLSCREEN | SDL_DOUBLEBUF);
    quorix_canvas_size(w, h);
    return screen;
}

SDL_Surface* SDL_GetVideoSurface() {
    return screen;
}

int SDL_Flip(SDL_Surface* s) {
    if (!s || s != screen) return 0;
    const SDL_PixelFormat* f = s->format;
    Uint32* out = canvasPixels;
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++, row += f->BytesPerPixel) {
            unsigned r, g, b, a;
            pixelRGBA(readPixel(row, f->BytesPerPixel), f, r, g, b, a, true);
            *out++ = 0xFF000000u | b << 16 | g << 8 | r;
        }
    }
    quorix_canvas_show(canvasPixels, s->w, s->h);
    return 0;
}

void SDL_UpdateRect(SDL_Surface* s, Sint32, Sint32, Uint32, Uint32) {
    SDL_Flip(s);
}
void SDL_UpdateRects(SDL_Surface* s, int, SDL_Rect*) {
    SDL_Flip(s);
}

SDL_bool SDL_SetClipRect(SDL_Surface* s, const SDL_Rect* r) {
    if (!s) return SDL_FALSE;
    SDL_Rect c = r ? *r : SDL_Rect{0, 0, s->w, s->h};
    const bool any = clip(c, 0, 0, s->w, s->h);
    s->clip_rect = c;
    return any ? SDL_TRUE : SDL_FALSE;
}

void SDL_GetClipRect(SDL_Surface* s, SDL_Rect* r) {
    if (s && r) *r = s->clip_rect;
}

int SDL_SetColorKey(SDL_Surface* s, int flag, Uint32 key) {
    if (!s) return -1;
    if (flag & SDL_SRCCOLORKEY) {
        s->flags |= SDL_SRCCOLORKEY;
        web(s)->colorkey = key;
    } else {
        s->flags &= ~SDL_SRCCOLORKEY;
        web(s)->colorkey = 0;
    }
    if (flag & SDL_RLEACCEL)
        s->flags |= SDL_RLEACCEL;
    else if (!(s->flags & SDL_SRCALPHA))
        s->flags &= ~SDL_RLEACCEL;
    return 0;
}

int SDL_GetColorKey(SDL_Surface* s, Uint32* key) {
    if (!s || !(s->flags & SDL_SRCCOLORKEY)) return -1;
    if (key) *key = web(s)->colorkey;
    return 0;
}

int SDL_SetAlpha(SDL_Surface* s, Uint32 flag, Uint8 alpha) {
    if (!s) return -1;
    if (flag & SDL_SRCALPHA) {
        s->flags |= SDL_SRCALPHA;
        web(s)->alpha = alpha;
    } else {
        s->flags &= ~SDL_SRCALPHA;
        web(s)->alpha = 255;
    }
    if (flag & SDL_RLEACCEL) s->flags |= SDL_RLEACCEL;
    return 0;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b) {
    return SDL_MapRGBA(f, r, g, b, 255);
}

Uint32 SDL_MapRGBA(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (f->BytesPerPixel == 1) {
        // The nearest colour of the palette.
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < f->palette->ncolors; i++) {
            const SDL_Color& c = f->palette->colors[i];
            const long d =
                long(c.r - r) * (c.r - r) + long(c.g - g) * (c.g - g) + long(c.b - b) * (c.b - b);
            if (bestDistance < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return Uint32(best);
    }
    return assemble(f, r, g, b, a);
}

void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat* f, Uint8* r, Uint8* g, Uint8* b) {
    Uint8 a;
    SDL_GetRGBA(pixel, f, r, g, b, &a);
}

void SDL_GetRGBA(Uint32 pixel, const SDL_PixelFormat* f, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    unsigned R, G, B, A;
    pixelRGBA(pixel, f, R, G, B, A, true);
    *r = Uint8(R);
    *g = Uint8(G);
    *b = Uint8(B);
    *a = Uint8(A);
}

int SDL_FillRect(SDL_Surface* s, const SDL_Rect* rect, Uint32 colour) {
    if (!s) return -1;
    SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, s->w, s->h};
    if (!clip(r, s->clip_rect.x, s->clip_rect.y, s->clip_rect.w, s->clip_rect.h)) return 0;
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < r.h; y++) {
        Uint8* p = static_cast<Uint8*>(s->pixels) + (r.y + y) * s->pitch + r.x * bpp;
        if (bpp == 2) {
            Uint16* q = reinterpret_cast<Uint16*>(p);
            for (int x = 0; x < r.w; x++)
                q[x] = Uint16(colour);
        } else if (bpp == 4) {
            Uint32* q = reinterpret_cast<Uint32*>(p);
            for (int x = 0; x < r.w; x++)
                q[x] = colour;
        } else {
            for (int x = 0; x < r.w; x++, p += bpp)
                writePixel(p, bpp, colour);
        }
    }
    return 0;
}

int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) return -1;
    SDL_Rect from = srcrect ? *srcrect : SDL_Rect{0, 0, src->w, src->h};
    SDL_Rect to{dstrect ? dstrect->x : 0, dstrect ? dstrect->y : 0, from.w, from.h};
    // The source rectangle within its surface, moving the target alike.
    SDL_Rect within = from;
    clip(within, 0, 0, src->w, src->h);
    to.x += within.x - from.x;
    to.y += within.y - from.y;
    to.w = within.w;
    to.h = within.h;
    from = within;
    SDL_Rect target = to;
    const bool any =
        from.w > 0 && from.h > 0 &&
        clip(target, dst->clip_rect.x, dst->clip_rect.y, dst->clip_rect.w, dst->clip_rect.h);
    if (!any) {
        if (dstrect) dstrect->w = dstrect->h = 0;
        return 0;
    }
    from.x += target.x - to.x;
    from.y += target.y - to.y;
    from.w = target.w;
    from.h = target.h;
    blitRect(src, from, dst, target);
    if (dstrect) *dstrect = target;
    return 0;
}

SDL_Surface* SDL_ConvertSurface(SDL_Surface* src, SDL_PixelFormat* f, Uint32 flags) {
    return src && f ? convert(src, f, flags) : nullptr;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* src) {
    if (!src || !screen) return nullptr;
    return convert(src, screen->format, src->flags & SDL_RLEACCEL);
}

SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* src) {
    if (!src || !screen) return nullptr;
    // As SDL 1.2: 8 bits a channel with alpha, the colour key's pixels clear.
    SDL_PixelFormat f;
    setFormat(f, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    const Uint32 kept = src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA);
    src->flags &= ~SDL_SRCALPHA;
    SDL_Surface* out =
        SDL_CreateRGBSurface(0, src->w, src->h, 32, f.Rmask, f.Gmask, f.Bmask, f.Amask);
    if (out) {
        out->flags &= ~SDL_SRCALPHA;
        SDL_FillRect(out, nullptr, 0);
        SDL_Rect all{0, 0, src->w, src->h};
        blitRect(src, all, out, all);
        out->flags |= SDL_SRCALPHA;
    }
    src->flags |= kept;
    return out;
}

SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* rw, int freesrc) {
    Uint8* bytes = nullptr;
    int size = 0;
    SDL_Surface* s = nullptr;
    if (quorix_rw_bytes(rw, &bytes, &size)) s = readBMP(bytes, size_t(size));
    std::free(bytes);
    if (freesrc) quorix_rw_free(rw);
    return s;
}

int SDL_SaveBMP_RW(SDL_Surface* s, SDL_RWops* rw, int freedst) {
    // As 24 bits a pixel, bottom row first.
    if (!s) return -1;
    const size_t row = (size_t(s->w) * 3 + 3) & ~size_t(3);
    std::string b(54 + row * size_t(s->h), '\0');
    auto put = [&](size_t at, Uint32 v, int n) {
        for (int i = 0; i < n; i++)
            b[at + size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, Uint32(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, Uint32(s->w), 4);
    put(22, Uint32(s->h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, Uint32(row * size_t(s->h)), 4);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            unsigned r, g, bl, a;
            pixelRGBA(readPixel(static_cast<const Uint8*>(s->pixels) + y * s->pitch +
                                    x * s->format->BytesPerPixel,
                                s->format->BytesPerPixel),
                      s->format, r, g, bl, a);
            const size_t at = 54 + row * size_t(s->h - 1 - y) + size_t(x) * 3;
            b[at] = char(bl);
            b[at + 1] = char(g);
            b[at + 2] = char(r);
        }
    const int ok = quorix_rw_write(rw, reinterpret_cast<const Uint8*>(b.data()), int(b.size()));
    if (freedst) quorix_rw_free(rw);
    return ok ? 0 : -1;
}

} // extern "C"

Uint32 gfxColorKey(const SDL_Surface* s) {
    return web(s)->colorkey;
}
