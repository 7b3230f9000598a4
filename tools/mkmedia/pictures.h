// Every picture of the game, drawn from code: blocks, ship, countdown, icons, medals, map
// sprites, title, splash and window icon.
#pragma once

#include "raster.h"

#include <string>
#include <vector>

struct Picture {
    std::string path; // relative to the ready-to-run folder
    Image image;
    KeyKind key;
};

std::vector<Picture> picAll();
// The window icon's picture at size x size pixels.
Image picAppIcon(int size);

// The collision shape of a wall's rounded half: a pixel centre (x, y) inside the 24 x 24 square
// belongs to the core disc of radius 11 around (12, 12).
bool picInWallDisc(double x, double y);
