// A review scene: a made-up level drawn from the generated pictures as the game draws them.
#pragma once

#include "pictures.h"

// The scene at a frame of the run on a w x h screen.
Image sceneDraw(const std::vector<Picture>& pics, int frame, int w, int h);
