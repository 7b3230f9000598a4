// The level under play or edit, the ship and the view, and bringing a level file in and out.
#pragma once

#include <string>
#include <vector>

enum { BLOCK_SIZE = 24 };

// End states of a run.
enum {
    STATE_RUNNING = 0,
    STATE_CANCELLED = 1,
    STATE_KILLED = 2,
    STATE_NOFUEL = 3,
    STATE_FINISHED = 4
};

struct Level {
    std::string name; // set and owned by the editor only
    // SHA-256 of the level file as read, each CR LF taken as LF (as the reader does in either
    // file rule): recordings name the map they were made on by it.
    std::string sha256;
    int direction;    // start heading in whole degrees
    int completeMedal;
    int state;
    int time;      // race time in ms
    int lastTicks; // clock reading at the last clock update
    int coinCount;
    int w, h;
    std::vector<std::vector<char>> grid; // grid[x][y], column-major; empty when no grid was made
    int timeMax, timeBronze, timeSilver, timeGold;
    int whitsMax, whitsBronze, whitsSilver, whitsGold;
    int coinsBronze, coinsSilver, coinsGold;
    int totalBronze, totalSilver, totalGold;
    int timeResult, coinsResult, whitsResult, totalResult;
    int timeMedal, coinsMedal, whitsMedal, totalMedal;
};

struct Player {
    double x, y;
    int startX, startY;
    double angle;
    double moveAngle;
    double speed;
    int accelerating;
    int slowMotion;
    double turnSpeed;
    double fuel;
    int coins;
    int whits;
    int lastWhitFrame;
};

struct Camera {
    double x, y;
};

extern Level lvl;
extern Player player;
extern Camera camera;

// Reads a level file into lvl and the start block into player. Returns 1 when a usable grid was
// made, 0 when not (message on standard error, and in words for the player in problem); a level
// without a grid is never run or drawn.
int gameLoadMap(const std::string& path, std::string* problem = nullptr);
// Prepares player, camera, the clock and game_levelframe for a new run of the loaded level.
void gameMapSetup();
// Releases the grid and clears lvl.
void gameUnloadMap();
// 1 while lvl holds a usable grid.
int gameLevelHasGrid();

// Columns and rows that can be read from the grid: w and h, never more than the grid holds.
inline int gameGridW() {
    return lvl.w < static_cast<int>(lvl.grid.size()) ? lvl.w : static_cast<int>(lvl.grid.size());
}
inline int gameGridH() {
    if (lvl.grid.empty()) return 0;
    int rows = static_cast<int>(lvl.grid[0].size());
    return lvl.h < rows ? lvl.h : rows;
}
