// The screen after every run: scoring it and showing its results against the map's bests.
#pragma once

#include <string>

struct MapResult;
struct ScoreResult;

// The start of both finish screens: plays the end sound of the run in lvl and scores a finished
// run into score and lvl's results. Returns 0 for a cancelled run, which shows nothing.
int gameFinishRun(ScoreResult& score);

// What a finish screen shows about one run. The editor's test run has no record: its screen
// draws no record markers and judges the run by its own medals only.
struct FinishView {
    std::string name;         // the map's display name
    int state;                // end state of the run
    const ScoreResult* score; // the scored run; used when state is the finished state
    int coinCount;            // coins the map had
    int completeMedal;        // medal the map asks for in every category
    const MapResult* record;  // the map's bests after merging, or null
};

// The result screen's frames until B or X is pressed (a click for each).
void gameRunFinishScreen(const FinishView& view);
// One frame of it into gfx_screen, without presenting it.
void gameDrawFinishScreen(const FinishView& view);
