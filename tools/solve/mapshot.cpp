// quorix-mapshot OUT.bmp [--screen WxH] [--node N] [--completed LIST] [--proofs DIR] [--down K]:
// a picture of the campaign as the galactic map screen itself draws it, for reviewing the graph.
// LIST is like 0-8,10: those nodes count as completed, with the results of their proof runs
// (DIR/N.line) when given. --down presses Down K times to show the path markers. Run it where
// game/ is, as the game is run.
#include "tools/replay/replay.h"

#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<int> parseList(const std::string& text) {
    std::set<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        size_t dash = part.find('-');
        int a = std::atoi(part.c_str());
        int b = dash == std::string::npos ? a : std::atoi(part.c_str() + dash + 1);
        for (int i = a; i <= b; i++)
            out.insert(i);
    }
    return out;
}

// The four bests and medals of a stored proof line.
void fillFromLine(MapResult& r, const std::string& line) {
    auto value = [&](const std::string& key) {
        size_t p = line.find(" " + key + "=");
        return p == std::string::npos ? -1 : std::atoi(line.c_str() + p + key.size() + 2);
    };
    r.bestTime = value("time");
    r.bestCoins = value("coins");
    r.bestCrashes = value("whits");
    r.bestPoints = value("points");
    size_t m = line.find(" medals=");
    if (m != std::string::npos)
        std::sscanf(line.c_str() + m + 8, "%d,%d,%d,%d", &r.timeMedal, &r.coinMedal, &r.crashMedal,
                    &r.pointsMedal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorix-mapshot OUT.bmp [--screen WxH] [--node N] "
                             "[--completed LIST] [--proofs DIR] [--down K]\n");
        return 2;
    }
    const std::string out = argv[1];
    int w = 320, h = 240, cursor = 0, down = 0;
    std::set<int> completed;
    std::string proofs;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--screen")
            std::sscanf(value.c_str(), "%dx%d", &w, &h);
        else if (arg == "--node")
            cursor = std::atoi(value.c_str());
        else if (arg == "--completed")
            completed = parseList(value);
        else if (arg == "--proofs")
            proofs = value;
        else if (arg == "--down")
            down = std::atoi(value.c_str());
    }
    replayOpenPlatform(w, h);
    std::srand(1);
    gameMakeStars(w, h);
    gameLoadMedia();
    gameLoadMainmap();
    gameLoadSidequestList();
    gameResetSav();
    sav.millionShown = 1;
    for (int i : completed) {
        if (i < 0 || i >= int(sav.results.size())) continue;
        sav.results[size_t(i)].completed = 1;
        std::string line;
        if (!proofs.empty() && fileRead(proofs + "/" + std::to_string(i) + ".line", line))
            fillFromLine(sav.results[size_t(i)], line);
    }
    game_mm_lastmap = cursor;

    // A few frames to settle, the picture, then Start to leave the screen.
    const int settle = 3;
    bool saved = false;
    headlessSetFrameHook([&](long frame) {
        if (frame == settle + down * 2) saved = SDL_SaveBMP(gfx_screen, out.c_str()) == 0;
    });
    for (int k = 0; k < down; k++) {
        headlessQueueKeys(KEY_DOWN, 1);
        headlessQueueKeys(0, 1);
    }
    headlessQueueKeys(0, settle);
    headlessQueueKeys(KEY_START, 1);
    gameMainMap(0);
    headlessSetFrameHook(nullptr);
    if (!saved) {
        std::fprintf(stderr, "quorix-mapshot: no picture written.\n");
        return 1;
    }
    return 0;
}
