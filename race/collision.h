// What the ship touches in the grid: walls (with their rounded corners), pads, coins, killers and
// the finish. Each test looks at the 3 x 3 blocks around the ship only.
#pragma once

#include <cstdint>

// 0 no wall contact, 1 a solid quarter, 2 a core disc.
int gamePlayerEnvColl();
// 1 when the ship's centre lies in a wall block of the grid. Every point of a block lies within
// the reach of its core disc, so gamePlayerEnvColl is then certainly non-zero: a cheap test first.
int gamePlayerInsideWall();
// gamePlayerInsideWall(), and when it is 1 the bits of the first and the last place along x
// (axis 0) or y (axis 1) that keep the centre in the same block (positive doubles order as their
// bits): with the other coordinate as it is, the answer is 1 at every one of them.
int gamePlayerInsideWallAlong(int axis, uint64_t& first, uint64_t& last);
// gamePlayerEnvColl() != 0 as 1 or 0, for the back-off's steps out of a wall's edge: the test of
// the contact that last answered yes (a quarter or a core disc) is asked first. It is one of the
// tests gamePlayerEnvColl reaches when its block is in the scan window and a wall, and the tests
// before it can only answer sooner with another non-zero value, so when it still touches the
// answer is non-zero either way; else the whole test.
int gamePlayerTouchesWall();
// Right after one of those two tests answered yes: 1 when gamePlayerTouchesWall will ask what
// touched first at every place along x (axis 0) or y (axis 1) whose bits lie within
// [first, last], the other coordinate as it is (positive doubles order as their bits), with
// [low, high] where its reach along that axis would end beside a quarter's side or through a core
// disc's centre (a first guess, exact for a side); and whether what touched touches the ship
// where it is now. Along one axis the places where it does form an interval, so a back-off that
// finds it touching at two places knows every step between.
int gamePlayerKeptTouchAlong(int axis, uint64_t& first, uint64_t& last, double& low, double& high);
int gamePlayerKeptTouchTouches();
// 1 when corner k (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) of the block in column
// i, row j is rounded, else 0. The drawing uses the same rule, so what is seen is what is hit.
int gameBlockCornerFree(int i, int j, int k);
// The same rule for all four corners at once: bit k set when corner k is rounded.
int gameBlockCornersFree(int i, int j);
// Wall colour for the corner rule: 0 R, 1 G, 2 B, 3 W; -1 for anything else or outside the grid.
int gameWallColour(int i, int j);

// 1 when a block of that kind lies within 20 pixels of the ship's centre.
int gamePlayerSpeedUpColl();
int gamePlayerSlowDownColl();
// Also takes the coin (its cell becomes empty); one coin per call.
int gamePlayerCoinColl();
int gamePlayerKillerColl();
int gamePlayerPFinishColl();
