// The run being played, noted as a recording while it runs: the fuel chosen and the raw keys of
// every update of the race, the pause screen's included, so that the replay tool plays it again
// frame for frame.
#pragma once

#include "race/recording.h"

#include <string>
#include <vector>

// Starts noting a run of the loaded level with the fuel of player.fuel. The buffers are kept
// from run to run and grow only when a run changes its keys more often than any run before.
void recBegin();
// Stops noting; the run stays held until recClear or the next recBegin.
void recEnd();
// 1 while a whole run is held (recEnd came after recBegin).
int recHeld();
// The held run.
const Recording& recTaken();
// Updates the held run lasts, the pause screen's included.
long recLength();
// The race time that the replay's virtual clock gives the held run: the clock starts with the
// run, advances 1000/60 ms for every frame shown, and skips the countdown and the paused frames
// as the race clock does.
int recReplayTime();
// The line quorix-replay prints for the held run: the end state, ship and counts as the run left
// them, with the race time and scores of the replay's clock.
std::string recResultLine();
// Writes the held run atomically to path, making its folder when needed: a "# " comment line for
// each of about, the lines naming its level's hash, format and rules, the result line, then the
// recording. False on failure, with the reason in words for the player in error; where no
// temporary file can be made beside it, the old recording is kept (see fileReplaceOrKeep).
bool recWrite(const std::string& path, const std::vector<std::string>& about, std::string& error);
// Forgets the held run.
void recClear();

// Where a map's best run is kept, beside the saves: "game/rec/mm/N.rec" for campaign node N,
// "game/rec/sq/NAME.rec" for the sidequest of "game/lvl/sq/NAME.dat".
std::string recCampaignPath(int node);
std::string recSidequestPath(const std::string& name);
