// One frame of a run: steering, motion against the walls axis by axis, the blocks, fuel, the race
// clock, the pause screen and the camera that follows the ship.
#include "race/physics.h"

#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/collision.h"
#include "base/bits.h"
#include "base/geometry.h"
#include "race/level.h"
#include "base/mathfn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int COUNTDOWN_FRAMES = 135;
// Written as a difference on purpose: it is 0.049999999999999996, not 0.05.
constexpr double THRUST_K = 0.09 - 0.04;
constexpr double BACK_OFF = 0.2;
constexpr double SLOW_BRAKE = 0.05;
constexpr double FRICTION = 0.02;
constexpr int WHIT_SPACING = 10;
// The edge's steps are searched once the back-off has stayed in it for SEARCH_AFTER of them, and
// at least MIN_SEARCH are left.
constexpr int SEARCH_AFTER = 3;
constexpr uint64_t MIN_SEARCH = 4;

int ticks() {
    return static_cast<int>(bindTicks());
}

// Cuts the bits [first, last] to the places at which the back-off does not stop at `old`. A bit
// step only gives positive normal numbers p, and geoNotAbove(p, old) compares the bits when old
// is +0 to +infinity; a negative old lies below every p (going up, the back-off stops at once).
void beforeOld(double old, int dir, uint64_t& first, uint64_t& last) {
    const uint64_t o = geoBitsOf(old);
    const bool plain = o <= 0x7ff0000000000000ULL;
    if (dir == 1 && plain) first = std::max(first, o + 1);
    if (dir == -1) {
        if (plain && o > 0)
            last = std::min(last, o - 1);
        else
            first = 1, last = 0;
    }
}

// Moves pos on by the most of at most `most` steps after which what touched still touches,
// asking first at `guess` steps and the one after (where a side's reach ends), then by halves:
// it touches at pos, and its places along the axis are an interval (race/collision.h), so it
// touches after every smaller count too.
void lastTouching(double& pos, const GeoStepper& back, uint64_t most, uint64_t guess) {
    const double from = pos;
    const auto touchesAfter = [&](uint64_t n) {
        pos = back.after(from, n);
        return gamePlayerKeptTouchTouches() != 0;
    };
    uint64_t yes = 0, no = most + 1;
    if (guess > 0 && guess <= most) {
        if (!touchesAfter(guess))
            no = guess;
        else if (guess == most || !touchesAfter(guess + 1))
            yes = guess, no = guess + 1;
        else
            yes = guess + 1;
    }
    while (no - yes > 1) {
        const uint64_t mid = yes + (no - yes) / 2;
        (touchesAfter(mid) ? yes : no) = mid;
    }
    pos = back.after(from, yes);
}

// The bits of a place as a bound of positive places: a negative one lies below them all.
uint64_t boundBits(double v) {
    const uint64_t b = geoBitsOf(v);
    return b > 0x7ff0000000000000ULL ? 0 : b;
}

// In the wall's edge, right after a contact test touched: takes the steps on which what touched
// goes on touching (each of them would touch again and go on), where they keep the scan window
// and stop short of `old`.
void stayTouching(double& pos, double old, int dir, int axis, const GeoStepper& back) {
    uint64_t from = 0, to = ~uint64_t(0), first, last;
    beforeOld(old, dir, from, to);
    double low, high;
    if (back.stepsWithin(pos, from, to) < MIN_SEARCH ||
        !gamePlayerKeptTouchAlong(axis, first, last, low, high))
        return;
    first = std::max(first, from);
    last = std::min(last, to);
    const uint64_t guess = dir == 1
                               ? back.stepsWithin(pos, std::max(first, boundBits(low)), last)
                               : back.stepsWithin(pos, first, std::min(last, boundBits(high)));
    lastTouching(pos, back, back.stepsWithin(pos, first, last), guess);
}

// Pushes one axis (0 x, 1 y) back in 0.2-pixel steps until the ship is free, never behind where
// it was. Returns 1 when the ship met a wall. A very fast ship can end deep in a thick wall, a
// step for every 0.2 pixels of it, and dozens more in the wall's edge. While its centre is inside
// a wall it cannot be free: the full contact test waits, and the steps that stay in the centre's
// block and short of `old` are taken at once. In the edge, what touched at the last step is asked
// first (race/collision.h), and the steps on which it goes on touching are found by halves.
// Every step skipped would have answered yes and gone on, so the place reached is the same
// double; the steps and the comparisons are done on the bits (base/geometry.h).
int backOff(double& pos, double old, int dir, int axis) {
    int hit = 0;
    GeoStepper back(dir * BACK_OFF);
    bool edge = false; // the last contact test touched
    int touching = 0;  // of the edge's contact tests in a row
    while (dir != 0) {
        uint64_t first, last;
        if (gamePlayerInsideWallAlong(axis, first, last)) {
            beforeOld(old, dir, first, last);
            pos = back.after(pos, back.stepsWithin(pos, first, last));
            touching = SEARCH_AFTER; // out of the inside, the edge is a ship's radius deep
        } else {
            edge = edge ? gamePlayerTouchesWall() != 0 : gamePlayerEnvColl() != 0;
            if (!edge) break;
            // A ship that grazes a wall is free in a step or two, cheaper than a search.
            if (++touching >= SEARCH_AFTER) stayTouching(pos, old, dir, axis, back);
        }
        hit = 1;
        pos = back.next(pos);
        if ((dir == 1 && geoNotAbove(pos, old)) || (dir == -1 && geoNotAbove(old, pos))) {
            pos = old;
            break;
        }
    }
    return hit;
}

int direction(double now, double old) {
    return now > old ? 1 : now < old ? -1 : 0;
}

void drawPause() {
    const int w = gfx_screen->w, h = gfx_screen->h;
    gfxDrawRectangle(gfx_screen, 15, 15, w - 30, h - 30, GFX_WHITE);
    gfxDrawString(gfx_screen, w / 2 - 44, h / 2 - 15, "GAME PAUSED", GFX_WHITE);
    gfxDrawString(gfx_screen, w / 2 - 48, h / 2, "B - Continue", GFX_WHITE);
    gfxDrawString(gfx_screen, w / 2 - 32, h / 2 + 15, "X - Exit", GFX_WHITE);
}

// Steps 8 to 11: move each axis and resolve its wall contact, the vertical with the new x.
void moveAxes(double thrust, int& hitX, int& hitY, double oldX, double oldY) {
    player.x += geoCos(player.moveAngle) * player.speed + geoCos(player.angle) * thrust;
    hitX = backOff(player.x, oldX, direction(player.x, oldX), 0);
    player.y += -geoSin(player.moveAngle) * player.speed - geoSin(player.angle) * thrust;
    hitY = backOff(player.y, oldY, direction(player.y, oldY), 1);
}

// Steps 12 to 14: the velocity is rebuilt from the distance actually travelled.
void rebuildVelocity(int hitX, int hitY, double oldX, double oldY) {
    player.speed =
        std::sqrt((oldX - player.x) * (oldX - player.x) + (oldY - player.y) * (oldY - player.y)) -
        player.slowMotion * SLOW_BRAKE * player.speed;
    player.speed = geoLimit(player.speed, 0, GEO_HUGE);
    player.moveAngle = geoStandartAngle(geoAtan2(-(player.y - oldY), player.x - oldX));
    if (hitX || hitY) {
        player.speed = player.speed / 3 + 1;
        double cm = geoCos(player.moveAngle);
        double sm = geoSin(player.moveAngle);
        if (hitX) cm = -cm;
        if (hitY) sm = -sm;
        player.moveAngle = geoStandartAngle(geoAtan2(sm, cm));
    }
}

// Steps 17 to 21: pads, coins, killers and the finish.
void touchBlocks() {
    if (gamePlayerSpeedUpColl()) player.speed *= 1.1;
    if (gamePlayerSlowDownColl()) player.speed *= 0.9;
    if (gamePlayerCoinColl()) {
        sfxPlaySFX(media.sfx_coin);
        player.coins += 1;
    }
    if (gamePlayerKillerColl()) {
        lvl.state = STATE_KILLED;
        game_levelrunning = 0;
    }
    if (gamePlayerPFinishColl()) {
        lvl.state = STATE_FINISHED;
        game_levelrunning = 0;
    }
}

} // namespace

// The pause is a loop of its own inside the frame; the race clock skips the time spent here.
void gamePauseScreen() {
    for (;;) {
        cntrlUpdate();
        if (cntrl_key.b.pressed) sfxPlaySFX(media.sfx_button);
        if (cntrl_key.x.pressed) sfxPlaySFX(media.sfx_button);
        if (cntrl_key.x.pressed) {
            lvl.state = STATE_RUNNING;
            game_levelrunning = 0;
            return;
        }
        if (cntrl_key.b.pressed) {
            lvl.lastTicks = ticks();
            return;
        }
        drawPause();
        gfxShowScreen();
    }
}

void gameCalculate() {
    if (game_levelframe < COUNTDOWN_FRAMES) {
        cntrl_key.b.held = 0;
        cntrl_key.l.held = 0;
        lvl.lastTicks = ticks();
        lvl.time = 0;
    }
    lvl.time += ticks() - lvl.lastTicks;
    lvl.lastTicks = ticks();
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);

    if (cntrl_key.left.held) player.angle += player.turnSpeed;
    if (cntrl_key.right.held) player.angle -= player.turnSpeed;
    player.accelerating = cntrl_key.b.held ? 1 : 0;
    player.slowMotion = cntrl_key.l.held ? 1 : 0;

    int hitX = 0, hitY = 0;
    const double oldX = player.x, oldY = player.y;
    const double thrust = (((100 - player.fuel) / 100) * THRUST_K + 0.04) * player.accelerating;
    moveAxes(thrust, hitX, hitY, oldX, oldY);
    rebuildVelocity(hitX, hitY, oldX, oldY);

    if (player.accelerating == 1 && sfxChunkPlaying(media.sfx_acc) == 0) sfxPlaySFX(media.sfx_acc);
    if ((hitX || hitY) && game_levelframe - player.lastWhitFrame >= WHIT_SPACING) {
        sfxPlaySFX(media.sfx_whit);
        player.whits += 1;
        player.lastWhitFrame = static_cast<int>(game_levelframe);
    }
    touchBlocks();

    player.speed = geoRoundF(geoLimit(player.speed - FRICTION, 0, GEO_HUGE), 3);
    player.fuel =
        geoLimit(player.fuel - player.accelerating * 0.01 - player.slowMotion * 0.1, 0, GEO_HUGE);
    // An empty tank ends the run even when a killer or the finish was touched this frame.
    if (player.fuel <= 0) {
        lvl.state = STATE_NOFUEL;
        game_levelrunning = 0;
    }
    if (cntrl_key.start.pressed) gamePauseScreen();

    const double dx = (player.x - camera.x) / 10;
    const double dy = (player.y - camera.y) / 10;
    camera.x += dx;
    camera.y += dy;
    gameScrollStars(dx, dy);
}
