// The campaign graph of "game/lvl/mm/main.dat".
#pragma once

#include <string>
#include <vector>

// Node positions are kept within this distance of the origin on either axis.
constexpr int MAINMAP_COORD_LIMIT = 1000000;

struct MainMapEntry {
    int x, y;
    std::string name;
    int pathCount;
    std::vector<int> paths;
    int backCount;
    std::vector<int> backPaths;
    int open;
};

struct MainMap {
    int count;
    std::vector<MainMapEntry> entries;
};

extern MainMap mainmap;

void gameLoadMainmap();
