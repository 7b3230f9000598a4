// Any pair of save files (split at the first NUL byte: "game/.sav", then "game/.sav2") through
// loading, a merged run, saving and loading again, which must give back every record.
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"
#include "race/scoring.h"

#include <cstring>

namespace {

bool same(const MapResult& a, const MapResult& b) {
    return a.name == b.name && a.completed == b.completed && a.bestTime == b.bestTime &&
           a.bestPoints == b.bestPoints && a.bestCrashes == b.bestCrashes &&
           a.bestCoins == b.bestCoins && a.timeMedal == b.timeMedal &&
           a.pointsMedal == b.pointsMedal && a.crashMedal == b.crashMedal &&
           a.coinMedal == b.coinMedal;
}

bool sameRecords(const SaveGame& s, const std::vector<MapResult>& s2) {
    if (s.millionShown != sav.millionShown || s.results.size() != sav.results.size() ||
        s2.size() != sav2.size())
        return false;
    for (size_t i = 0; i < s.results.size(); i++)
        if (!same(s.results[i], sav.results[i])) return false;
    for (size_t i = 0; i < s2.size(); i++)
        if (!same(s2[i], sav2[i])) return false;
    return true;
}

// A campaign of 23 nodes and the shipped sidequests' names, two of them alike but for case.
void makeCampaign() {
    mainmap.count = 23;
    mainmap.entries.assign(23, MainMapEntry{});
    sqlist.items.clear();
    for (const char* name : {"Carousel", "Labyrinth", "Meadow", "Minefield", "Odyssey", "Pinball",
                             "Razor", "Serpent", "serpent", "my#map"})
        sqlist.items.push_back(SidequestEntry{name});
    sqlist.count = int(sqlist.items.size());
}

int pick(uint64_t& x, int lo, int hi) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return lo + int((x >> 33) % uint64_t(hi - lo + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    static bool campaign = false;
    if (!campaign) makeCampaign();
    campaign = true;
    uint64_t x = fuzzHash(data, size);
    headlessSetTextMode(int(x & 1));

    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t first = nul ? size_t(nul - data) : size;
    fuzzWriteFile("game/.sav", data, first);
    if (nul)
        fuzzWriteFile("game/.sav2", nul + 1, size - first - 1);
    else
        std::remove("game/.sav2");
    gameLoadSav();

    ScoreResult run{};
    run.timeResult = pick(x, 0, 200000);
    run.coinsResult = pick(x, 0, 50);
    run.whitsResult = pick(x, 0, 30);
    run.totalResult = pick(x, -1000, 1000000);
    run.timeMedal = pick(x, 0, 3);
    run.coinsMedal = pick(x, 0, 4);
    run.whitsMedal = pick(x, 0, 4);
    run.totalMedal = pick(x, 0, 3);
    const int medal = pick(x, 0, 4);
    if (pick(x, 0, 1) && !sav2.empty())
        gameMergeResult(sav2[size_t(pick(x, 0, int(sav2.size()) - 1))], run, medal);
    else if (!sav.results.empty())
        gameMergeResult(sav.results[size_t(pick(x, 0, int(sav.results.size()) - 1))], run, medal);

    if (!gameSaveSav()) fuzzFail("saving into the scratch folder failed");
    const SaveGame saved = sav;
    const std::vector<MapResult> saved2 = sav2;
    gameLoadSav();
    if (!sameRecords(saved, saved2)) fuzzFail("the saved records read back different");
    return 0;
}
