// Scoring a finished run: points and medals in the four categories from the map's thresholds.
// A pure function of its input, shared by the race's and the editor's finish screens and the
// replay tool.
#pragma once

#include <string>

struct Level;
struct Player;

enum { MEDAL_NONE = 0, MEDAL_BRONZE = 1, MEDAL_SILVER = 2, MEDAL_GOLD = 3, MEDAL_PERFECT = 4 };

// What the run did and what the map asks for (times in milliseconds).
struct ScoreInput {
    int time, coins, whits;
    int coinCount; // coin blocks the map had when it was loaded
    int timeMax, timeBronze, timeSilver, timeGold;
    int whitsMax, whitsBronze, whitsSilver, whitsGold;
    int coinsBronze, coinsSilver, coinsGold;
    int totalBronze, totalSilver, totalGold;
};

// Best results of one map; -1 means no finished run yet. Each best travels with its medal.
struct MapResult {
    std::string name; // sidequests only: the key of the line in "game/.sav2"
    int completed;
    int bestTime, bestPoints, bestCrashes, bestCoins;
    int timeMedal, pointsMedal, crashMedal, coinMedal;
};

struct ScoreResult {
    int timeResult, coinsResult, whitsResult, totalResult;
    int timeMedal, coinsMedal, whitsMedal, totalMedal;
    // Shown on the finish screens only, never stored.
    int timePoints, coinPoints, crashPoints, bonus;
};

ScoreResult scoreRun(const ScoreInput& in);

// The input of the run just played: the race time and thresholds of level, the coins and wall
// hits of ship.
ScoreInput scoreInputOf(const Level& level, const Player& ship);

// Writes the results and medals into level's result fields.
void scoreStore(const ScoreResult& r, Level& level);

// 1 when all four medals reach the required medal, so the run completes the map.
int scoreCompletes(const ScoreResult& r, int completeMedal);
