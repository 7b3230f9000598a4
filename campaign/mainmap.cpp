// Reading the campaign graph: nodes, their places on the plane and the paths between them.
#include "campaign/mainmap.h"
#include "data/ini.h"

#include <cstdio>

MainMap mainmap;

static const char* const MAINMAP_PATH = "game/lvl/mm/main.dat";

// The galactic map draws with differences of positions in int; a plane this wide is far more
// than any campaign needs and keeps them clear of overflow.
static int mainmapCoordinate(int v, int node, const char* key) {
    if (v >= -MAINMAP_COORD_LIMIT && v <= MAINMAP_COORD_LIMIT) return v;
    const int kept = v < 0 ? -MAINMAP_COORD_LIMIT : MAINMAP_COORD_LIMIT;
    std::fprintf(stderr,
                 "'gameLoadMainmap()': %s=%i of node %i lies beyond the map's edge; %i is used!\n",
                 key, v, node, kept);
    return kept;
}

static MainMapEntry mainmapReadNode(IniFile* ini, int i, int count) {
    const std::string section = "map" + std::to_string(i);
    MainMapEntry e;
    e.name = iniGetStr(ini, section, "name", "ERROR!");
    e.x = mainmapCoordinate(iniGetInt(ini, section, "x", 0), i, "x");
    e.y = mainmapCoordinate(iniGetInt(ini, section, "y", 0), i, "y");
    const int keys = iniNKeys(ini, section, "path");
    for (int k = 0; k < keys; k++) {
        int target = iniGetInt(ini, section, "path" + std::to_string(k), 0);
        // Every screen indexes the graph with these, so a target that names no node goes.
        if (target < 0 || target >= count) {
            std::fprintf(stderr,
                         "'gameLoadMainmap()': path%i of node %i leads to node %i, which doesn't "
                         "exist; the path is dropped!\n",
                         k, i, target);
            continue;
        }
        e.paths.push_back(target);
    }
    e.pathCount = int(e.paths.size());
    e.backCount = 0;
    e.open = 0;
    return e;
}

// Incoming paths of j: every other node k in order, once for each of its paths that leads to j.
static void mainmapBuildBackPaths() {
    for (int j = 0; j < mainmap.count; j++) {
        MainMapEntry& target = mainmap.entries[size_t(j)];
        target.backPaths.clear();
        for (int k = 0; k < mainmap.count; k++) {
            if (k == j) continue;
            for (int p : mainmap.entries[size_t(k)].paths)
                if (p == j) target.backPaths.push_back(k);
        }
        target.backCount = int(target.backPaths.size());
    }
}

void gameLoadMainmap() {
    mainmap.entries.clear();
    mainmap.count = 0;
    IniFile* ini = iniLoad(MAINMAP_PATH);
    if (!ini) return;
    const int count = iniNSections(ini, "map");
    for (int i = 0; i < count; i++)
        mainmap.entries.push_back(mainmapReadNode(ini, i, count));
    mainmap.count = count;
    mainmapBuildBackPaths();
    iniClose(ini);
}
