// The star field: random points at 13 depths that drift against the view.
#include "common/stars.h"
#include "platform/video.h"
#include "base/geometry.h"

#include <cstdlib>

Starfield background;

namespace {
// Stars are made at depths 2 to 14; a depth set by hand beyond that is divided by directly.
constexpr int MAX_DEPTH = 14;
} // namespace

void gameMakeStars(int w, int h) {
    background.count = w * h / 1500;
    background.xpos.assign(size_t(background.count), 0.0);
    background.ypos.assign(size_t(background.count), 0.0);
    background.depth.assign(size_t(background.count), 2);
    for (int i = 0; i < background.count; i++) {
        background.xpos[size_t(i)] = std::rand() % w;
        background.ypos[size_t(i)] = std::rand() % h;
        background.depth[size_t(i)] = std::rand() % 13 + 2;
    }
}

void gameScrollStars(double dx, double dy) {
    const double w = gfx_screen->w, h = gfx_screen->h;
    const double cutX = geoRoundF(dx, 3), cutY = geoRoundF(dy, 3);
    // One division per depth rather than per star (each a library call on the handheld): the
    // same operands, so the same quotients.
    double stepX[MAX_DEPTH + 1], stepY[MAX_DEPTH + 1];
    for (int d = 1; d <= MAX_DEPTH; d++) {
        stepX[d] = cutX / d;
        stepY[d] = cutY / d;
    }
    for (int i = 0; i < background.count; i++) {
        double& x = background.xpos[size_t(i)];
        double& y = background.ypos[size_t(i)];
        const int depth = background.depth[size_t(i)];
        const bool table = depth >= 1 && depth <= MAX_DEPTH;
        x -= table ? stepX[depth] : cutX / depth;
        y -= table ? stepY[depth] : cutY / depth;
        if (x < 0) x += w;
        if (y < 0) y += h;
        if (x >= w) x -= w;
        if (y >= h) y -= h;
    }
}

void gameDrawStars() {
    const bool plain = gfxPlainDrawing();
    for (int i = 0; i < background.count; i++) {
        // Near stars are brighter: 255 over a fifth of the depth, kept within 1 to 255.
        const int depth = background.depth[size_t(i)] / 5;
        const Uint32 g = plain ? Uint32(255 / int(geoLimit(depth, 1, 255)))
                               : Uint32(255 / (depth < 1     ? 1
                                               : depth > 255 ? 255
                                                             : depth));
        gfxDrawPixel(gfx_screen, int(background.xpos[size_t(i)]), int(background.ypos[size_t(i)]),
                     g * 0x01010100u + 0xFFu);
    }
}
