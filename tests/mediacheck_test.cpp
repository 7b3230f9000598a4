// The front door of sounds and pictures: damaged headers are refused with the file and the reason
// before SDL sees them, good files of every supported layout still load with the right content.
#include "platform/mediacheck.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "tests/support/testsupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

void le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        s += char((v >> (8 * i)) & 0xFF);
}

struct WavLayout {
    uint32_t tag = 1, channels = 1, rate = 22050, bits = 16;
    uint32_t frames = 100;
    int64_t fmtLength = -1;  // the fmt chunk's length field; -1: 16
    int64_t dataLength = -1; // -1: frames * frame size
    int64_t riffSize = -1;   // -1: the true size
    std::string before;      // chunks before fmt
    bool dataFirst = false;
    size_t cut = 0; // keep only this many bytes (0: all)
};

std::string wavBytes(const WavLayout& w) {
    const uint32_t frame = w.channels * w.bits / 8;
    std::string fmt = "fmt ";
    le(fmt, w.fmtLength < 0 ? 16 : uint32_t(w.fmtLength), 4);
    le(fmt, w.tag, 2);
    le(fmt, w.channels, 2);
    le(fmt, w.rate, 4);
    le(fmt, w.rate * frame, 4);
    le(fmt, frame, 2);
    le(fmt, w.bits, 2);
    const uint32_t length = w.dataLength < 0 ? w.frames * frame : uint32_t(w.dataLength);
    std::string data = "data";
    le(data, length, 4);
    for (uint32_t i = 0; i < w.frames * frame; i++)
        data += char(i * 37);
    std::string body = "WAVE" + w.before + (w.dataFirst ? data + fmt : fmt + data);
    std::string s = "RIFF";
    le(s, w.riffSize < 0 ? uint32_t(body.size()) : uint32_t(w.riffSize), 4);
    s += body;
    if (w.cut) s.resize(w.cut);
    return s;
}

std::string chunk(const std::string& name, const std::string& body) {
    std::string s = name;
    le(s, uint32_t(body.size()), 4);
    return s + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

struct BmpLayout {
    int32_t w = 4, h = 3;
    uint32_t bpp = 24, info = 40, compression = 0, planes = 1;
    uint32_t colours = 0;          // palette entries stored (clrUsed); 0: 2^bpp for <= 8 bits
    uint32_t masks[3] = {0, 0, 0}; // written after the header when compression is 3
    uint8_t index = 1;             // palette index of every pixel
    int64_t offset = -1;           // the pixel offset field; -1: right after header and palette
    size_t cut = 0;
};

// Pixels: palette pictures use index for every pixel with colour i = (10 i, 20, 30); direct
// colour pictures are RGB (200, 100, 50) everywhere.
std::string bmpBytes(const BmpLayout& p) {
    const bool core = p.info == 12;
    std::string header;
    le(header, p.info, 4);
    le(header, uint32_t(p.w), core ? 2 : 4);
    le(header, uint32_t(p.h), core ? 2 : 4);
    le(header, p.planes, 2);
    le(header, p.bpp, 2);
    if (!core) {
        le(header, p.compression, 4);
        le(header, 0, 4);
        le(header, 2835, 4);
        le(header, 2835, 4);
        le(header, p.colours, 4);
        le(header, 0, 4);
        if (p.compression == 3)
            for (uint32_t m : p.masks)
                le(header, m, 4);
        while (header.size() < p.info)
            header += '\0';
    }
    std::string palette;
    if (p.bpp <= 8) {
        const uint32_t n = p.colours ? p.colours : 1u << p.bpp;
        for (uint32_t i = 0; i < n; i++) {
            palette += char(30); // blue, green, red
            palette += char(20);
            palette += char(10 * i);
            if (!core) palette += '\0';
        }
    }
    // Sizes no picture can have get no pixels at all.
    const int64_t height = p.h < 0 ? -int64_t(p.h) : p.h;
    const uint32_t w = p.w > 0 && p.w <= 8192 ? uint32_t(p.w) : 0;
    const uint32_t h = height <= 8192 ? uint32_t(height) : 0;
    const uint32_t rowBytes = (w * p.bpp + 31) / 32 * 4;
    std::string pixels;
    for (uint32_t y = 0; y < h; y++) {
        std::string row(rowBytes, '\0');
        for (uint32_t x = 0; x < w; x++) {
            if (p.bpp <= 8) {
                const uint32_t bit = x * p.bpp;
                row[bit / 8] = char(uint8_t(row[bit / 8]) | p.index << (8 - p.bpp - bit % 8));
            } else if (p.bpp == 24) {
                row[3 * x] = char(50);
                row[3 * x + 1] = char(100);
                row[3 * x + 2] = char(200);
            } else if (p.bpp == 32) {
                row[4 * x] = char(50);
                row[4 * x + 1] = char(100);
                row[4 * x + 2] = char(200);
            } else { // 16 bits, 5-5-5 by default or 5-6-5 masks
                const bool six = p.compression == 3 && p.masks[1] == 0x07E0;
                const uint32_t v = six ? (25u << 11 | 25u << 5 | 6u) : (25u << 10 | 12u << 5 | 6u);
                row[2 * x] = char(v & 0xFF);
                row[2 * x + 1] = char(v >> 8);
            }
        }
        pixels += row;
    }
    const uint32_t offset =
        p.offset < 0 ? uint32_t(14 + header.size() + palette.size()) : uint32_t(p.offset);
    std::string s = "BM";
    le(s, uint32_t(14 + header.size() + palette.size() + pixels.size()), 4);
    le(s, 0, 4);
    le(s, offset, 4);
    s += header + palette + pixels;
    if (p.cut) s.resize(p.cut);
    return s;
}

template <class Layout> Layout with(void (*edit)(Layout&)) {
    Layout s;
    edit(s);
    return s;
}

struct Refused {
    const char* what;
    std::string bytes;
    const char* reason; // part of the reason given
};

} // namespace

TEST(SoundCheckTest, DamagedHeadersAreRefusedWithTheReason) {
    const Refused cases[] = {
        {"zero channels", wavBytes(with<WavLayout>([](WavLayout& w) { w.channels = 0; })),
         "has 0 channels"},
        {"three channels", wavBytes(with<WavLayout>([](WavLayout& w) { w.channels = 3; })),
         "has 3 channels"},
        {"0 Hz", wavBytes(with<WavLayout>([](WavLayout& w) { w.rate = 0; })), "rate of 0 Hz"},
        {"1 Hz", wavBytes(with<WavLayout>([](WavLayout& w) { w.rate = 1; })), "rate of 1 Hz"},
        {"43 Hz", wavBytes(with<WavLayout>([](WavLayout& w) { w.rate = 43; })), "rate of 43 Hz"},
        {"3999 Hz", wavBytes(with<WavLayout>([](WavLayout& w) { w.rate = 3999; })), "3999 Hz"},
        {"40 MHz", wavBytes(with<WavLayout>([](WavLayout& w) { w.rate = 40000000; })),
         "rate of 40000000 Hz"},
        {"24 bits", wavBytes(with<WavLayout>([](WavLayout& w) { w.bits = 24; })), "24 bits"},
        {"ADPCM", wavBytes(with<WavLayout>([](WavLayout& w) { w.tag = 2; })), "format 2"},
        {"huge fmt chunk",
         wavBytes(with<WavLayout>([](WavLayout& w) { w.fmtLength = 0xfffffff0; })),
         "'fmt ' chunk of 4294967280 bytes runs past"},
        {"short fmt chunk", wavBytes(with<WavLayout>([](WavLayout& w) { w.fmtLength = 14; })),
         "format chunk is only 14"},
        {"cut after 36 bytes", wavBytes(with<WavLayout>([](WavLayout& w) { w.cut = 36; })),
         "no data chunk"},
        {"RIFF size below its WAVE mark",
         wavBytes(with<WavLayout>([](WavLayout& w) { w.riffSize = 3; })), "RIFF size of 3"},
        {"cut after 36 bytes, size mended", wavBytes(with<WavLayout>([](WavLayout& w) {
             w.cut = 36;
             w.riffSize = 28;
         })),
         "no data chunk"},
        {"data past the end", wavBytes(with<WavLayout>([](WavLayout& w) { w.dataLength = 9999; })),
         "'data' chunk of 9999 bytes runs past"},
        {"half a frame", wavBytes(with<WavLayout>([](WavLayout& w) {
             w.channels = 2;
             w.dataLength = 398;
         })),
         "not a whole number of 4-byte frames"},
        {"no samples", wavBytes(with<WavLayout>([](WavLayout& w) { w.frames = 0; })), "no samples"},
        {"data before fmt", wavBytes(with<WavLayout>([](WavLayout& w) { w.dataFirst = true; })),
         "comes before its format"},
        // A RIFF size past the end is the end of the file: the data chunk still has to fit it.
        {"data past the end, RIFF size unknown", wavBytes(with<WavLayout>([](WavLayout& w) {
             w.riffSize = 0xFFFFFFFF;
             w.dataLength = 9999;
         })),
         "'data' chunk of 9999 bytes runs past"},
        {"AIFF", "FORM" + std::string(40, '\0'), "not a RIFF/WAVE"},
        {"empty", "", "not a RIFF/WAVE"},
    };
    testOpenScreen(320, 240);
    testEnterTempDir();
    for (const Refused& c : cases) {
        std::string wav, reason;
        EXPECT_FALSE(sfxCheckWAV(c.bytes, wav, reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_EQ(wav, "") << c.what;
        // The game's loader names the file and the reason, and there is no sound.
        testWriteFile("bad.wav", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sfxLoadWAV("bad.wav"), nullptr) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "'sfxLoadWAV()': the sound 'bad.wav' can't be played: " + reason + "!\n");
    }
}

TEST(SoundCheckTest, GoodSoundsPassAsTheirMinimalFileAndLoad) {
    const WavLayout plain;
    const WavLayout cases[] = {
        plain,
        with<WavLayout>([](WavLayout& w) {
            w.bits = 8;
            w.frames = 101; // odd data length, pad byte
        }),
        with<WavLayout>([](WavLayout& w) { w.channels = 2; }),
        with<WavLayout>([](WavLayout& w) { w.rate = 4000; }),
        with<WavLayout>([](WavLayout& w) { w.rate = 192000; }),
        // Streaming writers: the RIFF size unknown, the whole file's size, or any size past the
        // end.
        with<WavLayout>([](WavLayout& w) { w.riffSize = 0xFFFFFFFF; }),
        with<WavLayout>([](WavLayout& w) { w.riffSize = 8 + 4 + 24 + 8 + 200; }),
        with<WavLayout>([](WavLayout& w) { w.riffSize = 5000; }),
        // Extra chunks (an odd-sized list with its pad byte, a fact chunk) and a longer fmt.
        with<WavLayout>([](WavLayout& w) {
            w.before = chunk("LIST", "INFOx") + chunk("fact", "abcd");
            w.fmtLength = 16;
        }),
    };
    testOpenScreen(320, 240);
    testEnterTempDir();
    for (const WavLayout& layout : cases) {
        WavLayout minimal = layout;
        minimal.before.clear();
        minimal.riffSize = -1;
        std::string expected = wavBytes(minimal);
        if (expected.size() % 2) {
            expected += '\0';
            expected[4] = char(expected[4] + 1);
        }
        std::string wav, reason;
        ASSERT_TRUE(sfxCheckWAV(wavBytes(layout), wav, reason)) << reason;
        EXPECT_EQ(wav, expected) << layout.channels << " " << layout.bits << " " << layout.rate;
        if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) continue;
        testWriteFile("good.wav", wavBytes(layout));
        Mix_Chunk* c = sfxLoadWAV("good.wav");
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->alen, 0u);
        Mix_FreeChunk(c);
    }
}

TEST(PictureCheckTest, DamagedHeadersAreRefusedWithTheReason) {
    const Refused cases[] = {
        {"70000 wide", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.w = 70000; })),
         "70000 x 3 pixels, more than the 4096"},
        {"4097 high", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.h = 4097;
             p.w = 1;
         })),
         "1 x 4097 pixels"},
        {"no width", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.w = 0; })), "0 x 3 pixels"},
        {"negative width", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.w = -4; })), "-4 x 3"},
        {"lowest height", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.h = INT32_MIN; })),
         "4 x 2147483648 pixels"},
        {"2 bits", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.bpp = 2; })), "2 bits per pixel"},
        {"two planes", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.planes = 2; })), "2 planes"},
        {"run-length", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.compression = 1;
         })),
         "compressed (method 1)"},
        {"masks on 24 bits", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.compression = 3; })),
         "method 3"},
        {"overlapping masks", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 32;
             p.compression = 3;
             p.masks[0] = 0xFF0000;
             p.masks[1] = 0x0FF000;
             p.masks[2] = 0xFF;
         })),
         "colour masks"},
        {"10-bit mask", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 32;
             p.compression = 3;
             p.masks[0] = 0x3FF00000;
             p.masks[1] = 0xFF00;
             p.masks[2] = 0xFF;
         })),
         "colour masks"},
        {"mask with a gap", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 16;
             p.compression = 3;
             p.masks[0] = 0xF001;
             p.masks[1] = 0x07E0;
             p.masks[2] = 0x1E;
         })),
         "colour masks"},
        {"300 colours", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.colours = 300;
         })),
         "palette has 300 colours"},
        {"pixel beyond a short palette", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.colours = 16;
             p.index = 200;
         })),
         "uses colour 200 of a palette of 16"},
        {"4-bit pixel beyond the palette", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 4;
             p.colours = 3;
             p.index = 9;
         })),
         "uses colour 9 of a palette of 3"},
        // SDL would take the colours from the header's tail.
        {"8 bits behind a version 5 header", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.info = 124;
             p.index = 20;
         })),
         "palette follows an info header of 124 bytes"},
        {"unknown info size", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.info = 20; })),
         "unknown size of 20"},
        {"cut in the info header", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.cut = 30; })),
         "ends inside its info header"},
        {"cut in the palette", bmpBytes(with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.cut = 14 + 40 + 100;
         })),
         "ends inside its palette"},
        {"cut in the pixels", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.cut = 14 + 40 + 20; })),
         "ends before its 3 rows"},
        {"pixels far away", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.offset = 0x7FFFFFF0; })),
         "ends before its 3 rows"},
        {"pixels in the header", bmpBytes(with<BmpLayout>([](BmpLayout& p) { p.offset = 20; })),
         "start inside its header"},
        {"not a BMP", "GIF89a" + std::string(60, '\0'), "not a BMP"},
    };
    testOpenScreen(320, 240);
    testEnterTempDir();
    for (const Refused& c : cases) {
        std::string reason;
        EXPECT_FALSE(gfxCheckBMP(c.bytes, reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        testWriteFile("bad.bmp", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(gfxLoadBMP("bad.bmp"), nullptr) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "\t'gfxLoadBMP()': the picture 'bad.bmp' can't be used: " + reason +
                      "!\nERROR! 'gLoadBMP()' failed loading 'bad.bmp' !\n");
    }
}

TEST(PictureCheckTest, GoodPicturesOfEveryLayoutPassAndLoadWithTheirColours) {
    const struct {
        const char* what;
        BmpLayout layout;
        TestRGB colour;
    } cases[] = {
        {"24 bits", BmpLayout{}, {200, 100, 50}},
        {"top-down", with<BmpLayout>([](BmpLayout& p) { p.h = -3; }), {200, 100, 50}},
        {"core header", with<BmpLayout>([](BmpLayout& p) { p.info = 12; }), {200, 100, 50}},
        {"version 5 header", with<BmpLayout>([](BmpLayout& p) { p.info = 124; }), {200, 100, 50}},
        {"32 bits", with<BmpLayout>([](BmpLayout& p) { p.bpp = 32; }), {200, 100, 50}},
        {"16 bits 5-5-5", with<BmpLayout>([](BmpLayout& p) { p.bpp = 16; }), {200, 96, 48}},
        {"16 bits 5-6-5 masks",
         with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 16;
             p.compression = 3;
             p.masks[0] = 0xF800;
             p.masks[1] = 0x07E0;
             p.masks[2] = 0x1F;
         }),
         {200, 100, 48}},
        {"8 bits, full palette",
         with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.index = 20;
         }),
         {200, 20, 30}},
        {"8 bits, short palette",
         with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 8;
             p.colours = 16;
             p.index = 15;
         }),
         {150, 20, 30}},
        {"4 bits",
         with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 4;
             p.w = 5;
             p.index = 7;
         }),
         {70, 20, 30}},
        {"1 bit",
         with<BmpLayout>([](BmpLayout& p) {
             p.bpp = 1;
             p.w = 9;
             p.colours = 2;
         }),
         {10, 20, 30}},
    };
    testOpenScreen(320, 240);
    testEnterTempDir();
    for (const auto& c : cases) {
        const std::string bytes = bmpBytes(c.layout);
        std::string reason;
        EXPECT_TRUE(gfxCheckBMP(bytes, reason)) << c.what << ": " << reason;
        testWriteFile("good.bmp", bytes);
        SurfacePtr loaded(gfxLoadBMP("good.bmp"));
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(loaded->w, c.layout.w) << c.what;
        SDL_FillRect(gfx_screen, nullptr, 0);
        gfxDrawSprite(gfx_screen, loaded.get(), nullptr, 0, 0);
        // Compared on the 16-bit screen, where every colour loses its low bits.
        const TestRGB want =
            testScreenColour(Uint32(c.colour.r) << 24 | c.colour.g << 16 | c.colour.b << 8 | 0xFF);
        EXPECT_EQ(testPixel(c.layout.w - 1, 2), want) << c.what;
    }
}
