// Drawing one frame of a level.
#pragma once

void gameDraw();
