// One frame of a run: steering, motion against the walls, blocks, fuel, clock, pause, camera.
#pragma once

void gameCalculate();
// The pause screen, a loop of its own inside a frame: B goes on (the time spent here is not
// added to the race time), X ends the run as quit.
void gamePauseScreen();
