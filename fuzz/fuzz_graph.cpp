// Any campaign graph through its loader, then the galactic map on it: travel along its paths with
// keys drawn from the file, over a save in which some nodes are completed.
#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/state.h"
#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    fuzzResetRun();
    uint64_t seed = fuzzHash(data, size);
    headlessSetTextMode(int(seed & 1));
    fuzzWriteFile("game/lvl/mm/main.dat", data, size);
    sqlist.count = int(seed >> 1 & 1);
    sqlist.items.assign(size_t(sqlist.count), SidequestEntry{"side"});
    gameLoadMainmap();
    gameResetSav();
    for (size_t i = 0; i < sav.results.size(); i++) {
        MapResult& r = sav.results[i];
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        r.completed = int(seed >> 62 & 1);
        r.bestPoints = r.completed ? int(seed >> 40 & 0xFFFFF) : -1;
        r.timeMedal = r.coinMedal = r.crashMedal = r.pointsMedal = int(seed >> 50 & 7) - 1;
    }
    game_mm_lastmap = int(seed >> 20 & 0xFF) - 8;
    fuzzQueueKeys(seed, 60, KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT | KEY_B, 2);
    gameMainMap(int(seed >> 30 & 1));
    return 0;
}
