// Sprite-sheet animations read from an INI file (kept for map makers; the game itself does not
// animate this way).
#pragma once

#include "platform/video.h"

#include <memory>
#include <string>
#include <vector>

struct GfxAnimationFrame {
    int time; // how many gfxAnimate calls the frame lasts
    SDL_Rect rect;
};
struct GfxAnimationData {
    int count;
    SurfacePtr sheet; // freed with the last animation that shares it
    std::vector<GfxAnimationFrame> frames;
};
struct GfxAnimation {
    double position;
    std::shared_ptr<GfxAnimationData> data;
};
GfxAnimation gfxLoadAnimation(const std::string& path);
void gfxAnimate(GfxAnimation* animation);
void gfxDrawAnimation(SDL_Surface* s, const GfxAnimation* animation, int x, int y);
