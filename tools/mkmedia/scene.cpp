// A made-up level put together from the generated pictures the way the game draws them: wall
// quarters chosen by the corner rule, animated blocks, the ship, the countdown, the status
// icons. For reviewing the art in context; the game never reads it.
#include "scene.h"

#include <cmath>
#include <map>

namespace {

const char* const GRID[] = {
    "WWWWWWWWWWWWW", "W/>/$$$//#/RW", "W//////+/R/RW", "W/GGG///RR/BW", "W/G////-///BW",
    "W/G/$/BB/G/#W", "W/////B//G//W", "WRGB//$$//<WW", "WWWWWWWWWWWWW",
};
const int GRID_W = 13, GRID_H = 9;

char cell(int i, int j) {
    if (i < 0 || j < 0 || i >= GRID_W || j >= GRID_H) return '/';
    return GRID[j][i];
}

int wallColour(char c) {
    switch (c) {
    case 'R':
        return 0;
    case 'G':
        return 1;
    case 'B':
        return 2;
    case 'W':
        return 3;
    default:
        return -1;
    }
}

bool cornerFree(int i, int j, int k) {
    int own = wallColour(cell(i, j));
    int side = wallColour(cell(k == 0 || k == 3 ? i - 1 : i + 1, j));
    int vert = wallColour(cell(i, k == 0 || k == 1 ? j - 1 : j + 1));
    return side != own && vert != own;
}

// Copies the rectangle of src to (x, y), keyed like the game: opaque where painted.
void blitRect(Image& dst, const Image& src, int sx, int sy, int w, int h, int x, int y,
              double alpha = 1.0) {
    for (int v = 0; v < h; v++)
        for (int u = 0; u < w; u++) {
            int px = x + u, py = y + v;
            if (px < 0 || py < 0 || px >= dst.w || py >= dst.h) continue;
            const Rgba& s = src.px[static_cast<size_t>(sy + v) * src.w + sx + u];
            if (s.a < 0.5) continue;
            Rgba& d = dst.px[static_cast<size_t>(py) * dst.w + px];
            d.r = s.r * alpha + d.r * (1 - alpha);
            d.g = s.g * alpha + d.g * (1 - alpha);
            d.b = s.b * alpha + d.b * (1 - alpha);
            d.a = 1;
        }
}

} // namespace

Image sceneDraw(const std::vector<Picture>& pics, int frame, int w, int h) {
    std::map<std::string, const Image*> by;
    for (const Picture& p : pics)
        by[p.path] = &p.image;
    auto pic = [&](const std::string& name) { return *by.at("game/gfx/" + name); };

    Image img = imgMake(w, h);
    imgPaint(
        img, 0, 0, w, h, [](double, double) { return paint(rgb(0, 0, 0)); }, 1);
    // Stars in the way the game spreads them: a fixed sequence, two brightnesses.
    unsigned s = 777u;
    for (int k = 0; k < w * h / 1500; k++) {
        s = s * 1103515245u + 12345u;
        int x = static_cast<int>((s >> 8) % static_cast<unsigned>(w));
        s = s * 1103515245u + 12345u;
        int y = static_cast<int>((s >> 8) % static_cast<unsigned>(h));
        s = s * 1103515245u + 12345u;
        double g = ((s >> 8) % 13 + 2) < 10 ? 1.0 : 0.5;
        img.px[static_cast<size_t>(y) * w + x] = Rgba{g, g, g, 1};
    }
    const int ox = (w - GRID_W * 24) / 2, oy = (h - GRID_H * 24) / 2 + 6;
    const char* walls = "RGBW";
    for (int j = 0; j < GRID_H; j++)
        for (int i = 0; i < GRID_W; i++) {
            char c = cell(i, j);
            int x = ox + 24 * i, y = oy + 24 * j;
            int col = wallColour(c);
            if (col >= 0) {
                const Image& src =
                    pic(std::string("block/") + static_cast<char>(walls[col] + 32) + ".bmp");
                const int qx[4] = {0, 12, 12, 0}, qy[4] = {0, 0, 12, 12};
                for (int k = 0; k < 4; k++)
                    blitRect(img, src, qx[k], qy[k] + (cornerFree(i, j, k) ? 24 : 0), 12, 12,
                             x + qx[k], y + qy[k]);
                continue;
            }
            switch (c) {
            case '$':
                blitRect(img, pic("block/c.bmp"), 24 * ((frame / 10) % 5), 0, 24, 24, x, y);
                break;
            case '+':
                blitRect(img, pic("block/p.bmp"), 24 * ((frame / 20) % 5), 0, 24, 24, x, y);
                break;
            case '-':
                blitRect(img, pic("block/m.bmp"), 24 * ((frame / 20) % 5), 0, 24, 24, x, y);
                break;
            case '#':
                blitRect(img, pic("block/k.bmp"), 24 * ((frame / 20) % 2), 0, 24, 24, x, y);
                break;
            case '>':
                blitRect(img, pic("block/ps.bmp"), 0, 0, 24, 24, x, y);
                break;
            case '<':
                blitRect(img, pic("block/pf.bmp"), 0, 0, 24, 24, x, y);
                break;
            default:
                break;
            }
        }
    const Image& ship = pic("player/player.bmp");
    blitRect(img, ship, 0, 0, ship.w, ship.h, ox + 24 * 2 + 12 - ship.w / 2,
             oy + 24 * 2 + 12 - ship.h / 2);
    blitRect(img, ship, 0, 0, ship.w, ship.h, ox + 24 * 5 + 4, oy + 24 * 4 + 4);
    const Image& countdown = pic("etc/start.bmp");
    int m = frame / 45 < 3 ? frame / 45 : 3;
    int wd = m == 3 ? 123 : 36;
    if (frame < 180) blitRect(img, countdown, 36 * m, 0, wd, 64, w / 2 - wd / 2, h / 2 - 32, 0.5);
    const char* icons[] = {"small/coin.bmp", "small/fuel.bmp", "small/clock.bmp", "small/whit.bmp"};
    for (int k = 0; k < 4; k++) {
        const Image& icon = pic(icons[k]);
        blitRect(img, icon, 0, 0, icon.w, icon.h, k == 0 ? 5 : k * w / 4, 5);
    }
    return img;
}
