// The sidequest list, read from the folder of sidequest levels, and a level's required medal.
#include "campaign/sidequests.h"
#include "data/ini.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>

SidequestList sqlist;

static const char* const SIDEQUEST_DIR = "game/lvl/sq";

void gameLoadSidequestList() {
    DIR* dir = opendir(SIDEQUEST_DIR);
    if (!dir) {
        std::fprintf(stderr,
                     "'gameLoadSidequestList()': the folder '%s' couldn't be opened (%s)!\n",
                     SIDEQUEST_DIR, std::strerror(errno));
        return;
    }
    // Listing order, unsorted: it is the order of the row on the sidequest map. readdir ends the
    // listing with null both at its end and on an error (EOVERFLOW on 32-bit builds without large
    // file offsets); only errno tells a broken listing from the last entry.
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) break;
        const std::string file = entry->d_name;
        const size_t dat = file.find(".dat");
        if (dat == std::string::npos || dat + 4 != file.size()) continue;
        sqlist.items.push_back(SidequestEntry{file.substr(0, dat)});
    }
    if (errno != 0)
        std::fprintf(
            stderr,
            "'gameLoadSidequestList()': the folder '%s' couldn't be read to its end (%s)!\n",
            SIDEQUEST_DIR, std::strerror(errno));
    closedir(dir);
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
