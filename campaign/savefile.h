// The player's progress: best results per campaign node ("game/.sav") and per sidequest
// ("game/.sav2"), and the million-points flag.
#pragma once

#include "race/scoring.h"

#include <string>
#include <vector>

struct SaveGame {
    std::vector<MapResult> results; // one per galactic-map node
    int millionShown;
};

extern SaveGame sav;
extern std::vector<MapResult> sav2; // one per sidequest list entry, same order

// A record as a map without any finished run has it.
MapResult gameResetResult(const std::string& name = std::string());
// Fresh records sized by mainmap and sqlist; nothing is written.
void gameResetSav();
// gameResetSav, then both files read into the records. Without a readable "game/.sav" the
// records stay as reset.
void gameLoadSav();
// Rewrites both files whole (see fileWriteAtomic). A file that cannot be written is reported on
// standard error; returns false then, with the first failure in words for the player in problem.
bool gameSaveSav(std::string* problem = nullptr);
// Index of the first sidequest named exactly name, or -1.
int gameSidequestID(const std::string& name);

// Merges a finished run into its map's record: each better value replaces the best and its medal,
// and the map becomes completed (never uncompleted) when every medal reaches completeMedal.
void gameMergeResult(MapResult& record, const ScoreResult& run, int completeMedal);
