// The sidequest list, read from the folder of sidequest levels, and a level's required medal.
#include "campaign/sidequests.h"
#include "data/ini.h"
#include "platform/files.h"

SidequestList sqlist;

static const char* const SIDEQUEST_DIR = "game/lvl/sq";

// Listing order, unsorted: it is the order of the row on the sidequest map.
void gameLoadSidequestList() {
    for (const std::string& name : fileListFolder(SIDEQUEST_DIR, ".dat", "gameLoadSidequestList"))
        sqlist.items.push_back(SidequestEntry{name});
    sqlist.count = int(sqlist.items.size());
}

void gameFreeSidequestList() {
    sqlist.items.clear();
    sqlist.count = 0;
}

int gameMapDifficulty(const std::string& path) {
    IniFile* ini = iniLoad(path);
    const int medal = iniGetInt(ini, "complete", "medal", 0);
    iniClose(ini);
    return medal;
}
