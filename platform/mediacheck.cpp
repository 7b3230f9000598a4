// Header checks of WAV and BMP files, done on their bytes. SDL's own loaders trust what a header
// says (a rate of 0 Hz overflows the stack of its rate converter, a short palette lets a blit read
// past its colour map), so only files whose every size and count has been checked here reach them.
#include "platform/mediacheck.h"

#include <cstdint>
#include <fstream>

namespace {

uint32_t le16(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t le32(const std::string& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

void putLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        s += char((v >> (8 * i)) & 0xFF);
}

// A chunk name as text, with anything unprintable shown as '?'.
std::string chunkName(const std::string& b, size_t at) {
    std::string name = b.substr(at, 4);
    for (char& c : name)
        if (c < 32 || c > 126) c = '?';
    return name;
}

bool refuse(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

// One colour mask SDL can turn into a shift and a loss: contiguous, at most 8 bits, within the
// pixel. 0 (no mask) is fine too.
bool maskUsable(uint32_t mask, uint32_t bpp) {
    if (mask == 0) return true;
    if (bpp < 32 && (mask >> bpp) != 0) return false;
    while ((mask & 1u) == 0)
        mask >>= 1;
    if ((mask & (mask + 1)) != 0) return false;
    int bits = 0;
    for (; mask; mask >>= 1)
        bits++;
    return bits <= 8;
}

// The largest palette index among the pixels, rows of rowBytes starting at offset.
uint32_t largestIndex(const std::string& b, size_t offset, uint64_t rowBytes, uint32_t w,
                      uint32_t h, uint32_t bpp) {
    uint32_t largest = 0;
    for (uint32_t y = 0; y < h; y++) {
        const size_t row = offset + size_t(rowBytes) * y;
        for (uint32_t x = 0; x < w; x++) {
            const uint32_t bit = x * bpp;
            const uint32_t byte = uint8_t(b[row + bit / 8]);
            const uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
            if (index > largest) largest = index;
        }
    }
    return largest;
}

} // namespace

bool mediaReadFile(const std::string& path, std::string& bytes, std::string& reason,
                   bool* missing) {
    if (missing) *missing = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (missing) *missing = true;
        return refuse(reason, "it can't be opened");
    }
    bytes.clear();
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, size_t(in.gcount()));
        if (long(bytes.size()) > MEDIA_FILE_LIMIT)
            return refuse(reason,
                          "it is larger than " + std::to_string(MEDIA_FILE_LIMIT) + " bytes");
    }
    if (in.bad()) return refuse(reason, "it can't be read");
    return true;
}

bool sfxCheckWAV(const std::string& b, std::string& wav, std::string& reason) {
    wav.clear();
    const size_t size = b.size();
    if (size < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return refuse(reason, "it is not a RIFF/WAVE file");
    const uint32_t riff = le32(b, 4);
    if (riff < 4)
        return refuse(reason, "its RIFF size of " + std::to_string(riff) +
                                  " bytes does not hold its WAVE mark");
    // Streaming writers leave the size unknown (0xFFFFFFFF) or count the whole file; SDL reads
    // such files to their end, and so do the chunks here.
    const size_t end = riff > size - 8 ? size : 8 + size_t(riff);

    bool haveFormat = false;
    uint32_t channels = 0, rate = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= end) {
        const std::string name = chunkName(b, pos);
        const uint32_t length = le32(b, pos + 4);
        const size_t body = pos + 8;
        if (length > end - body)
            return refuse(reason, "its '" + name + "' chunk of " + std::to_string(length) +
                                      " bytes runs past the end of the file");
        if (name == "fmt " && !haveFormat) {
            if (length < 16)
                return refuse(reason,
                              "its format chunk is only " + std::to_string(length) + " bytes long");
            const uint32_t tag = le16(b, body);
            channels = le16(b, body + 2);
            rate = le32(b, body + 4);
            bits = le16(b, body + 14);
            if (tag != 1)
                return refuse(reason,
                              "its samples are not plain PCM (format " + std::to_string(tag) + ")");
            if (channels < 1 || channels > 2)
                return refuse(reason,
                              "it has " + std::to_string(channels) + " channels, not 1 or 2");
            if (bits != 8 && bits != 16)
                return refuse(reason,
                              "it has " + std::to_string(bits) + " bits per sample, not 8 or 16");
            if (rate < 4000 || rate > 192000)
                return refuse(reason, "its rate of " + std::to_string(rate) +
                                          " Hz is outside 4000 to 192000 Hz");
            haveFormat = true;
        } else if (name == "data") {
            if (!haveFormat) return refuse(reason, "its data chunk comes before its format");
            const uint32_t frame = channels * bits / 8;
            if (length == 0) return refuse(reason, "it holds no samples");
            if (length % frame != 0)
                return refuse(reason, "its data chunk of " + std::to_string(length) +
                                          " bytes is not a whole number of " +
                                          std::to_string(frame) + "-byte frames");
            const uint32_t pad = length & 1u;
            wav = "RIFF";
            putLE(wav, 4 + 24 + 8 + length + pad, 4);
            wav += "WAVEfmt ";
            putLE(wav, 16, 4);
            putLE(wav, 1, 2);
            putLE(wav, channels, 2);
            putLE(wav, rate, 4);
            putLE(wav, rate * frame, 4);
            putLE(wav, frame, 2);
            putLE(wav, bits, 2);
            wav += "data";
            putLE(wav, length, 4);
            wav.append(b, body, length);
            if (pad) wav += '\0';
            return true;
        }
        // Chunks are word-aligned: an odd length is followed by a pad byte.
        pos = body + length + (length & 1u);
    }
    return refuse(reason, haveFormat ? "it has no data chunk" : "it has no format chunk");
}

bool gfxCheckBMP(const std::string& b, std::string& reason) {
    const size_t size = b.size();
    if (size < 18 || b.compare(0, 2, "BM") != 0) return refuse(reason, "it is not a BMP file");
    const uint32_t offBits = le32(b, 10);
    const uint32_t info = le32(b, 14);
    if (info != 12 && info != 40 && info != 52 && info != 56 && info != 108 && info != 124)
        return refuse(reason,
                      "its info header has an unknown size of " + std::to_string(info) + " bytes");
    const size_t headers = 14 + size_t(info);
    if (headers > size) return refuse(reason, "the file ends inside its info header");

    int64_t w, h;
    uint32_t planes, bpp, compression = 0, colours = 0, paletteEntry = 4;
    if (info == 12) {
        w = le16(b, 18);
        h = le16(b, 20);
        planes = le16(b, 22);
        bpp = le16(b, 24);
        paletteEntry = 3;
    } else {
        w = int32_t(le32(b, 18));
        h = int32_t(le32(b, 22));
        planes = le16(b, 26);
        bpp = le16(b, 28);
        compression = le32(b, 30);
        colours = le32(b, 46);
    }
    if (h < 0) h = -h; // rows stored top-down
    const std::string dims = std::to_string(w) + " x " + std::to_string(h);
    if (w < 1 || h < 1) return refuse(reason, "it is " + dims + " pixels");
    if (w > GFX_MAX_PICTURE_SIDE || h > GFX_MAX_PICTURE_SIDE)
        return refuse(reason, "it is " + dims + " pixels, more than the " +
                                  std::to_string(GFX_MAX_PICTURE_SIDE) + " a side can have");
    if (planes != 1) return refuse(reason, "it has " + std::to_string(planes) + " planes");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return refuse(reason, "it has " + std::to_string(bpp) + " bits per pixel");
    const bool packed = bpp == 16 || bpp == 32;
    if (compression != 0 && !(compression == 3 && packed))
        return refuse(reason, "it is compressed (method " + std::to_string(compression) + ")");

    // SDL reads three masks after the classic header fields for masked pictures, and also for
    // unmasked ones whose pixels do not follow the header at once.
    if (packed && (compression == 3 || offBits != headers)) {
        const size_t at = 14 + (info == 12 ? 12 : 40);
        if (at + 12 > size) return refuse(reason, "the file ends inside its colour masks");
        const uint32_t r = le32(b, at), g = le32(b, at + 4), bl = le32(b, at + 8);
        if (!maskUsable(r, bpp) || !maskUsable(g, bpp) || !maskUsable(bl, bpp) || (r & g) != 0 ||
            (r & bl) != 0 || (g & bl) != 0)
            return refuse(reason, "its colour masks are not three separate runs of up to 8 bits");
    }

    uint32_t paletteSize = 0;
    if (bpp <= 8) {
        // SDL 1.2 reads the palette right after the classic header fields, so a palette picture
        // with a longer header would be drawn with its colours taken from the header's tail.
        if (info > 40)
            return refuse(reason, "its palette follows an info header of " + std::to_string(info) +
                                      " bytes, not 12 or 40");
        paletteSize = colours != 0 ? colours : 1u << bpp;
        if (paletteSize > 256)
            return refuse(reason, "its palette has " + std::to_string(paletteSize) + " colours");
        if (uint64_t(paletteSize) * paletteEntry > size - headers)
            return refuse(reason, "the file ends inside its palette");
    }

    const uint64_t rowBytes = (uint64_t(w) * bpp + 31) / 32 * 4;
    if (offBits < headers) return refuse(reason, "its pixels start inside its header");
    if (offBits > size || rowBytes * uint64_t(h) > size - offBits)
        return refuse(reason, "the file ends before its " + std::to_string(h) + " rows of pixels");
    // A palette shorter than the pixel's range must cover every index that is used: SDL maps
    // colours through a table of only that many entries.
    if (bpp <= 8 && colours != 0 && colours < (1u << bpp)) {
        const uint32_t largest = largestIndex(b, offBits, rowBytes, uint32_t(w), uint32_t(h), bpp);
        if (largest >= paletteSize)
            return refuse(reason, "a pixel uses colour " + std::to_string(largest) +
                                      " of a palette of " + std::to_string(paletteSize));
    }
    return true;
}
