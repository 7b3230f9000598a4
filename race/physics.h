// One frame of a run: steering, motion against the walls, blocks, fuel, clock, pause, camera.
#pragma once

void gameCalculate();
