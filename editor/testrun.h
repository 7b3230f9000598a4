// The test run of the map under edit: fuel menu, a normal run and a finish screen that scores
// without recording; the coins are put back afterwards.
#pragma once

struct ScoreResult;

void editorTestrun();

// The finish screen of a test run: scored like a race, no record, nothing saved.
void editorMapFinishScreen();

// One frame of that screen for the run in lvl, without presenting it; score is the scored run,
// used when the run was finished.
void editorDrawMapFinish(const ScoreResult* score);
