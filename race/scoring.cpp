// Points and medals of a finished run, against the thresholds stored with the map.
#include "race/scoring.h"
#include "race/level.h"

#include <climits>

// Thresholds come from files a player can edit; sums are made wide and pinned to the int range
// so that absurd values give absurd scores, never overflow.
static int scoreClamp(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

static void scoreTime(const ScoreInput& in, ScoreResult& r) {
    if (in.time > in.timeMax) return;
    long long points = (static_cast<long long>(in.timeMax) - in.time) * 2;
    if (in.time <= in.timeBronze) {
        if (in.time > in.timeSilver) {
            r.timeMedal = MEDAL_BRONZE;
            points += 1000;
        } else if (in.time > in.timeGold) {
            r.timeMedal = MEDAL_SILVER;
            points += 3000;
        } else {
            r.timeMedal = MEDAL_GOLD;
            points += 6000;
        }
    }
    r.timePoints = scoreClamp(points);
}

static void scoreCoins(const ScoreInput& in, ScoreResult& r) {
    long long points = static_cast<long long>(in.coins) * 250;
    if (in.coins >= in.coinsBronze) {
        if (in.coins < in.coinsSilver) {
            r.coinsMedal = MEDAL_BRONZE;
            points += 300;
        } else if (in.coins < in.coinsGold) {
            r.coinsMedal = MEDAL_SILVER;
            points += 750;
        } else {
            r.coinsMedal = MEDAL_GOLD;
            points += 1500;
        }
        if (in.coins == in.coinCount) {
            r.coinsMedal = MEDAL_PERFECT;
            points += 2000;
        }
    }
    r.coinPoints = scoreClamp(points);
}

static void scoreWallHits(const ScoreInput& in, ScoreResult& r) {
    if (in.whits > in.whitsMax) return;
    long long points = (static_cast<long long>(in.whitsMax) - in.whits) * 100;
    if (in.whits <= in.whitsBronze) {
        if (in.whits > in.whitsSilver) {
            r.whitsMedal = MEDAL_BRONZE;
            points += 300;
        } else if (in.whits > in.whitsGold) {
            r.whitsMedal = MEDAL_SILVER;
            points += 500;
        } else {
            r.whitsMedal = MEDAL_GOLD;
            points += 1000;
        }
    }
    // A clean run is perfect even on a map whose bronze asks for fewer than no hits.
    if (in.whits == 0) {
        r.whitsMedal = MEDAL_PERFECT;
        points += 2500;
    }
    r.crashPoints = scoreClamp(points);
}

ScoreResult scoreRun(const ScoreInput& in) {
    ScoreResult r{};
    r.timeResult = in.time;
    r.coinsResult = in.coins;
    r.whitsResult = in.whits;
    scoreTime(in, r);
    scoreCoins(in, r);
    scoreWallHits(in, r);
    if (r.timeMedal == MEDAL_GOLD && in.coins == in.coinCount && in.whits == 0) r.bonus = 4000;
    r.totalResult =
        scoreClamp(static_cast<long long>(r.coinPoints) + r.timePoints + r.crashPoints + r.bonus);
    if (r.totalResult >= in.totalBronze) {
        if (r.totalResult < in.totalSilver)
            r.totalMedal = MEDAL_BRONZE;
        else if (r.totalResult < in.totalGold)
            r.totalMedal = MEDAL_SILVER;
        else
            r.totalMedal = MEDAL_GOLD;
    }
    return r;
}

ScoreInput scoreInputOf(const Level& level, const Player& ship) {
    ScoreInput in{};
    in.time = level.time;
    in.coins = ship.coins;
    in.whits = ship.whits;
    in.coinCount = level.coinCount;
    in.timeMax = level.timeMax;
    in.timeBronze = level.timeBronze;
    in.timeSilver = level.timeSilver;
    in.timeGold = level.timeGold;
    in.whitsMax = level.whitsMax;
    in.whitsBronze = level.whitsBronze;
    in.whitsSilver = level.whitsSilver;
    in.whitsGold = level.whitsGold;
    in.coinsBronze = level.coinsBronze;
    in.coinsSilver = level.coinsSilver;
    in.coinsGold = level.coinsGold;
    in.totalBronze = level.totalBronze;
    in.totalSilver = level.totalSilver;
    in.totalGold = level.totalGold;
    return in;
}

void scoreStore(const ScoreResult& r, Level& level) {
    level.timeResult = r.timeResult;
    level.coinsResult = r.coinsResult;
    level.whitsResult = r.whitsResult;
    level.totalResult = r.totalResult;
    level.timeMedal = r.timeMedal;
    level.coinsMedal = r.coinsMedal;
    level.whitsMedal = r.whitsMedal;
    level.totalMedal = r.totalMedal;
}

int scoreCompletes(const ScoreResult& r, int completeMedal) {
    return r.timeMedal >= completeMedal && r.coinsMedal >= completeMedal &&
                   r.whitsMedal >= completeMedal && r.totalMedal >= completeMedal
               ? 1
               : 0;
}
