// Painting, shapes and BMP output for the media generator.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

Image imgMake(int w, int h) {
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0});
    return img;
}

void imgPaint(Image& img, int x0, int y0, int w, int h,
              const std::function<Rgba(double, double)>& shader, int ss) {
    for (int y = 0; y < h; y++) {
        int py = y0 + y;
        if (py < 0 || py >= img.h) continue;
        for (int x = 0; x < w; x++) {
            int px = x0 + x;
            if (px < 0 || px >= img.w) continue;
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; sy++)
                for (int sx = 0; sx < ss; sx++) {
                    Rgba s = shader(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss);
                    double sa = clamp01(s.a);
                    r += s.r * sa;
                    g += s.g * sa;
                    b += s.b * sa;
                    a += sa;
                }
            double n = static_cast<double>(ss) * ss;
            r /= n;
            g /= n;
            b /= n;
            a /= n;
            Rgba& d = img.px[static_cast<size_t>(py) * img.w + px];
            d.r = r + d.r * (1 - a);
            d.g = g + d.g * (1 - a);
            d.b = b + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
    }
}

void imgKeepOnly(Image& img, int x0, int y0, int w, int h,
                 const std::function<bool(double, double)>& keep) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
            if (!keep(x + 0.5, y + 0.5))
                img.px[static_cast<size_t>(py) * img.w + px] = Rgba{0, 0, 0, 0};
        }
}

void imgBlit(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h; sy++)
        for (int sx = 0; sx < src.w; sx++) {
            int px = x + sx, py = y + sy;
            if (px < 0 || py < 0 || px >= dst.w || py >= dst.h) continue;
            const Rgba& s = src.px[static_cast<size_t>(sy) * src.w + sx];
            Rgba& d = dst.px[static_cast<size_t>(py) * dst.w + px];
            d.r = s.r + d.r * (1 - s.a);
            d.g = s.g + d.g * (1 - s.a);
            d.b = s.b + d.b * (1 - s.a);
            d.a = s.a + d.a * (1 - s.a);
        }
}

static int toByte(double v) {
    return static_cast<int>(std::lround(clamp01(v) * 255.0));
}

static void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

static void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string bmpEncode(const Image& img, KeyKind key) {
    int rowBytes = (img.w * 3 + 3) / 4 * 4;
    uint32_t dataSize = static_cast<uint32_t>(rowBytes) * img.h;
    std::string s;
    s += "BM";
    put32(s, 54 + dataSize);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(img.w));
    put32(s, static_cast<uint32_t>(img.h)); // positive: rows stored bottom-up
    put16(s, 1);
    put16(s, 24);
    put32(s, 0); // no compression
    put32(s, dataSize);
    put32(s, 2835); // 72 dpi
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (int y = img.h - 1; y >= 0; y--) {
        int written = 0;
        for (int x = 0; x < img.w; x++) {
            const Rgba& p = img.px[static_cast<size_t>(y) * img.w + x];
            int r, g, b;
            if (key != KEY_NONE && p.a < 0.5) {
                if (key == KEY_MAGENTA) {
                    r = 255, g = 0, b = 128;
                } else {
                    r = g = b = 0;
                }
            } else {
                r = toByte(p.r), g = toByte(p.g), b = toByte(p.b);
                if (key == KEY_MAGENTA && r >= 248 && g < 8 && b >= 128 && b < 136) g = 8;
                if (key == KEY_BLACK && r < 8 && g < 8 && b < 8) r = 8, g = 8, b = 12;
            }
            s.push_back(static_cast<char>(b));
            s.push_back(static_cast<char>(g));
            s.push_back(static_cast<char>(r));
            written += 3;
        }
        for (; written < rowBytes; written++)
            s.push_back('\0');
    }
    return s;
}

namespace {

uint32_t pngCrc(const std::string& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); i++) {
        c ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void putBE32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBE32(out, static_cast<uint32_t>(data.size()));
    const size_t from = out.size();
    out += type;
    out += data;
    putBE32(out, pngCrc(out, from));
}

} // namespace

std::string pngEncode(const Image& img) {
    // Rows of filter byte 0 and straight RGBA; the coverage is the alpha.
    std::string raw;
    for (int y = 0; y < img.h; y++) {
        raw.push_back('\0');
        for (int x = 0; x < img.w; x++) {
            const Rgba& p = img.px[static_cast<size_t>(y) * img.w + x];
            const double a = clamp01(p.a);
            const double k = a > 0 ? 1.0 / a : 0.0;
            for (double v : {p.r * k, p.g * k, p.b * k, a})
                raw.push_back(static_cast<char>(toByte(v)));
        }
    }
    // A zlib stream of stored blocks: the icons are small, and no compressor is needed.
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? '\x01' : '\x00');
        for (uint32_t v : {static_cast<uint32_t>(n), static_cast<uint32_t>(~n & 0xFFFF)}) {
            z.push_back(static_cast<char>(v & 0xFF));
            z.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
        z.append(raw, at, n);
    }
    uint32_t s1 = 1, s2 = 0;
    for (char c : raw) {
        s1 = (s1 + static_cast<unsigned char>(c)) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    putBE32(z, (s2 << 16) | s1);

    std::string ihdr;
    putBE32(ihdr, static_cast<uint32_t>(img.w));
    putBE32(ihdr, static_cast<uint32_t>(img.h));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", "");
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

Rgb rgb(int r, int g, int b) {
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double k) {
    return Rgb{c.r * k, c.g * k, c.b * k};
}

Rgba paint(Rgb c, double a) {
    return Rgba{c.r, c.g, c.b, a};
}

Rgba over(Rgba top, Rgba under) {
    double ta = clamp01(top.a), ua = clamp01(under.a);
    double a = ta + ua * (1 - ta);
    if (a <= 0) return CLEAR;
    return Rgba{(top.r * ta + under.r * ua * (1 - ta)) / a,
                (top.g * ta + under.g * ua * (1 - ta)) / a,
                (top.b * ta + under.b * ua * (1 - ta)) / a, a};
}

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

double smooth(double e0, double e1, double v) {
    double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

double sdCircle(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

double sdBox(double x, double y, double cx, double cy, double hw, double hh) {
    double dx = std::fabs(x - cx) - hw, dy = std::fabs(y - cy) - hh;
    double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0);
}

double sdRoundBox(double x, double y, double cx, double cy, double hw, double hh, double rad) {
    return sdBox(x, y, cx, cy, hw - rad, hh - rad) - rad;
}

double distSegment(double x, double y, double ax, double ay, double bx, double by) {
    double vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
    double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? clamp01((wx * vx + wy * vy) / len2) : 0;
    return std::hypot(wx - vx * t, wy - vy * t);
}

double sdPolygon(double x, double y, const std::vector<Pt>& poly) {
    double d = 1e30;
    bool inside = false;
    size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt& a = poly[j];
        const Pt& b = poly[i];
        d = std::min(d, distSegment(x, y, a.x, a.y, b.x, b.y));
        if (((b.y > y) != (a.y > y)) && (x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x))
            inside = !inside;
    }
    return inside ? -d : d;
}

std::vector<Pt> starPolygon(double cx, double cy, double rOuter, double rInner, int n, double rot) {
    std::vector<Pt> pts;
    for (int i = 0; i < 2 * n; i++) {
        double a = rot + PI * i / n;
        double r = (i % 2 == 0) ? rOuter : rInner;
        pts.push_back(Pt{cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return pts;
}

double hashNoise(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

double valueNoise(double x, double y, int seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    double a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    double c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}
