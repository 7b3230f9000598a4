// mkmedia: writes every picture and sound of the game into the ready-to-run folder given as its
// one argument. The output depends only on this program's source. With --scene it writes instead
// review scenes (a made-up level at a few frames) into one BMP; with --icons the application
// icons of the desktop, in the icon theme's folders; with --ico the Windows icon file.
#include "common/mediafiles.h"
#include "pictures.h"
#include "scene.h"
#include "sounds.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

bool store(const std::filesystem::path& root, const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = root / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (!writeFile(p.string(), bytes)) {
        std::fprintf(stderr, "mkmedia: cannot write '%s'\n", p.string().c_str());
        return false;
    }
    return true;
}

// The files drawn and synthesised are exactly those of the game's list, each of its kind.
bool matchesTheList(const std::vector<Picture>& pictures, const std::vector<Sound>& sounds) {
    std::map<std::string, bool> made; // path: is a sound
    for (const Picture& p : pictures)
        made[p.path] = false;
    for (const Sound& s : sounds)
        made[s.path] = true;
    bool ok = true;
    for (const MediaFileName& f : MEDIA_FILE_NAMES) {
        auto it = made.find(f.path);
        if (it == made.end() || it->second != f.sound) {
            std::fprintf(stderr, "mkmedia: nothing makes the %s '%s' of common/mediafiles.h\n",
                         f.sound ? "sound" : "picture", f.path);
            ok = false;
        }
        if (it != made.end()) made.erase(it);
    }
    for (const auto& [path, sound] : made) {
        std::fprintf(stderr, "mkmedia: '%s' is missing from common/mediafiles.h\n", path.c_str());
        ok = false;
    }
    return ok;
}

// A Windows icon file of the application icon at 16, 32, 48 and 256 pixels (Explorer's large
// views and high-DPI screens ask for 256), each stored as a PNG (which Windows reads in icon
// files since Vista): a directory of the images, then the images.
std::string icoEncode() {
    const int sizes[] = {16, 32, 48, 256};
    std::vector<std::string> pngs;
    for (int size : sizes)
        pngs.push_back(pngEncode(picAppIcon(size)));
    std::string out;
    auto le = [&out](unsigned v, int bytes) {
        for (int i = 0; i < bytes; i++)
            out += char((v >> (8 * i)) & 0xFF);
    };
    le(0, 2); // reserved
    le(1, 2); // an icon
    le(unsigned(pngs.size()), 2);
    unsigned offset = 6 + 16 * unsigned(pngs.size());
    for (size_t i = 0; i < pngs.size(); i++) {
        // 256 is written 0: the field is a byte.
        le(unsigned(sizes[i]) & 0xFF, 1);
        le(unsigned(sizes[i]) & 0xFF, 1);
        le(0, 1);  // no palette
        le(0, 1);  // reserved
        le(1, 2);  // planes
        le(32, 2); // bits per pixel
        le(unsigned(pngs[i].size()), 4);
        le(offset, 4);
        offset += unsigned(pngs[i].size());
    }
    for (const std::string& png : pngs)
        out += png;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--scene") {
        std::vector<Picture> pics = picAll();
        // Early in the countdown, at GO and in the race, side by side.
        const int frames[] = {20, 150, 430};
        Image sheet = imgMake(320, 3 * 240 + 2 * 4);
        for (int k = 0; k < 3; k++)
            imgBlit(sheet, sceneDraw(pics, frames[k], 320, 240), 0, k * 244);
        return writeFile(argv[2], bmpEncode(sheet, KEY_NONE)) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        // The icon theme's layout: one folder per size.
        bool ok = true;
        for (int size : {32, 48, 64, 128, 256}) {
            const std::string dir = std::to_string(size) + "x" + std::to_string(size);
            ok = store(argv[2], dir + "/apps/quorix.png", pngEncode(picAppIcon(size))) && ok;
        }
        return ok ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--ico") return writeFile(argv[2], icoEncode()) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmedia RUN_DIR | mkmedia --scene OUT.bmp | mkmedia --icons DIR"
                             " | mkmedia --ico OUT.ico\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    const std::vector<Picture> pictures = picAll();
    const std::vector<Sound> sounds = sndAll();
    if (!matchesTheList(pictures, sounds)) return 1;
    bool ok = true;
    for (const Picture& p : pictures)
        ok = store(root, p.path, bmpEncode(p.image, p.key)) && ok;
    for (const Sound& s : sounds)
        ok = store(root, s.path, wavEncode(s.samples)) && ok;
    return ok ? 0 : 1;
}
