// The sidequest list: every level file in "game/lvl/sq".
#pragma once

#include <string>
#include <vector>

struct SidequestEntry {
    std::string name; // file name without ".dat"
};

struct SidequestList {
    int count;
    std::vector<SidequestEntry> items;
};

extern SidequestList sqlist;

void gameLoadSidequestList();
void gameFreeSidequestList();
// Required medal of a level file: [complete] medal, 0 when missing.
int gameMapDifficulty(const std::string& path);
