// The star field behind every map and menu.
#pragma once

#include <vector>

struct Starfield {
    int count;
    std::vector<double> xpos;
    std::vector<double> ypos;
    std::vector<int> depth; // 2 to 14: parallax divisor and brightness class
};

extern Starfield background;

// Makes count = W * H / 1500 stars at random places and depths (three rand() calls per star).
void gameMakeStars(int w, int h);
// Moves the stars against a displacement of the view and wraps them around the screen.
void gameScrollStars(double dx, double dy);
// Draws one pixel per star onto gfx_screen.
void gameDrawStars();
