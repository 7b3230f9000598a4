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
#include "base/geometry.h"
#include "race/level.h"
#include "base/mathfn.h"

#include <cmath>

namespace {

constexpr int COUNTDOWN_FRAMES = 135;
// Written as a difference on purpose: it is 0.049999999999999996, not 0.05.
constexpr double THRUST_K = 0.09 - 0.04;
constexpr double BACK_OFF = 0.2;
constexpr double SLOW_BRAKE = 0.05;
constexpr double FRICTION = 0.02;
constexpr int WHIT_SPACING = 10;

int ticks() {
    return static_cast<int>(bindTicks());
}

// Pushes one axis back in 0.2-pixel steps until the ship is free, never behind where it was.
// Returns 1 when the ship met a wall. A very fast ship can end deep in a thick wall, a step for
// every 0.2 pixels of it: while its centre is inside a wall it cannot be free, and the full
// contact test waits until it can.
int backOff(double& pos, double old, int dir) {
    int hit = 0;
    const double step = dir * BACK_OFF;
    while (dir != 0 && (gamePlayerInsideWall() || gamePlayerEnvColl() != 0)) {
        hit = 1;
        pos -= step;
        if ((dir == 1 && pos <= old) || (dir == -1 && pos >= old)) {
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
    hitX = backOff(player.x, oldX, direction(player.x, oldX));
    player.y += -geoSin(player.moveAngle) * player.speed - geoSin(player.angle) * thrust;
    hitY = backOff(player.y, oldY, direction(player.y, oldY));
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
