// The map being played, as the map screens chose it (a galactic-map node or a sidequest), and
// the bookkeeping at the end of its run: the result merged into its record, the saves written, a
// best run's recording kept, the finish screen shown.
#pragma once

#include <string>

// The level file of galactic-map node `node`, and of the sidequest of the list named `name`.
std::string gameCampaignLevelPath(int node);
std::string gameSidequestLevelPath(const std::string& name);

// Plays the end sound; for a finished run scores it into lvl, merges it into the map's saved
// record and saves; then shows the result until B or X. A cancelled run shows and records nothing.
void gameMapFinishScreen();
