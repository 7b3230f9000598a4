// The test run of the map under edit: fuel menu, a normal run and a finish screen that scores
// without recording; the coins are put back afterwards.
#pragma once

void editorTestrun();

// The finish screen of a test run: scored like a race, no record, nothing saved.
void editorMapFinishScreen();
