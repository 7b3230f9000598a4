// The level solver: distance fields over a fine grid of the level, an order in which to take the
// coins, and a beam search over held keys that runs the real race frame for every candidate.
#include "tools/solve/solve.h"

#include "base/geometry.h"
#include "base/mathfn.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "race/collision.h"
#include "race/level.h"
#include "race/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <queue>
#include <unordered_map>

namespace {

constexpr int COUNTDOWN = 135;
constexpr double RES = 6.0; // pixels per cell of the fine grid: four cells to a block
constexpr float FAR = 1e9f;
// A field cell whose neighbourhood touches a wall costs more, so the guide line keeps off walls.
constexpr float TIGHT_COST = 1.8f;

// ---- the fine grid ------------------------------------------------------------------------

enum : uint8_t { CELL_BLOCKED = 0, CELL_FREE = 1, CELL_TIGHT = 2 };

struct Grid {
    int fw = 0, fh = 0;
    std::vector<uint8_t> cell;     // for travel towards the finish
    std::vector<uint8_t> noFinish; // the same with the finish blocked (while coins remain)
    std::vector<uint8_t> finish;   // 1 where the ship's centre touches the finish
};

struct Field {
    std::vector<float> d;
};

struct Coin {
    int cx, cy; // block
    Field field;
};

Grid grid;
Field finishField;
std::vector<Coin> coins;

bool touchesWall(double x, double y) {
    player.x = x;
    player.y = y;
    return gamePlayerEnvColl() != 0;
}

void buildGrid() {
    const Player saved = player;
    grid.fw = int(std::ceil(lvl.w * BLOCK_SIZE / RES));
    grid.fh = int(std::ceil(lvl.h * BLOCK_SIZE / RES));
    const size_t n = size_t(grid.fw) * grid.fh;
    grid.cell.assign(n, CELL_BLOCKED);
    grid.noFinish.assign(n, CELL_BLOCKED);
    grid.finish.assign(n, 0);
    const double around[8][2] = {{5, 0}, {-5, 0}, {0, 5},  {0, -5},
                                 {4, 4}, {4, -4}, {-4, 4}, {-4, -4}};
    for (int j = 0; j < grid.fh; j++)
        for (int i = 0; i < grid.fw; i++) {
            const double x = (i + 0.5) * RES, y = (j + 0.5) * RES;
            const size_t k = size_t(j) * grid.fw + i;
            player.x = x;
            player.y = y;
            if (gamePlayerEnvColl() || gamePlayerKillerColl()) continue;
            bool tight = false;
            for (const auto& a : around)
                if (touchesWall(x + a[0], y + a[1])) tight = true;
            player.x = x;
            player.y = y;
            grid.cell[k] = tight ? CELL_TIGHT : CELL_FREE;
            grid.finish[k] = gamePlayerPFinishColl() ? 1 : 0;
            grid.noFinish[k] = grid.finish[k] ? uint8_t(CELL_BLOCKED) : grid.cell[k];
        }
    player = saved;
}

// Distances in pixels from every cell to the nearest target cell, through cells that are not
// blocked, eight neighbours to a cell.
void buildField(Field& f, const std::vector<uint8_t>& cells, const std::vector<int>& targets) {
    const int fw = grid.fw, fh = grid.fh;
    f.d.assign(size_t(fw) * fh, FAR);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int t : targets) {
        f.d[t] = 0;
        open.push({0.0f, t});
    }
    const int di[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    const int dj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const float len[8] = {1, 1, 1, 1, 1.41421356f, 1.41421356f, 1.41421356f, 1.41421356f};
    while (!open.empty()) {
        Item top = open.top();
        open.pop();
        if (top.first > f.d[top.second]) continue;
        const int i = top.second % fw, j = top.second / fw;
        for (int k = 0; k < 8; k++) {
            const int ni = i + di[k], nj = j + dj[k];
            if (ni < 0 || nj < 0 || ni >= fw || nj >= fh) continue;
            const int n = nj * fw + ni;
            if (cells[n] == CELL_BLOCKED) continue;
            // Diagonal steps may not cut a blocked corner.
            if (k >= 4 &&
                (cells[j * fw + ni] == CELL_BLOCKED || cells[nj * fw + i] == CELL_BLOCKED))
                continue;
            const float cost = float(RES) * len[k] * (cells[n] == CELL_TIGHT ? TIGHT_COST : 1.0f);
            const float nd = top.first + cost;
            if (nd < f.d[n]) {
                f.d[n] = nd;
                open.push({nd, n});
            }
        }
    }
}

// The field at a map point: bilinear between the four nearest cell centres where all are known,
// else the nearest known cell nearby, else far.
float fieldAt(const Field& f, double x, double y) {
    const double gx = x / RES - 0.5, gy = y / RES - 0.5;
    const int i0 = int(std::floor(gx)), j0 = int(std::floor(gy));
    const double fx = gx - i0, fy = gy - j0;
    float v[4];
    bool all = true;
    float best = FAR;
    for (int k = 0; k < 4; k++) {
        const int i = i0 + (k & 1), j = j0 + (k >> 1);
        v[k] =
            (i < 0 || j < 0 || i >= grid.fw || j >= grid.fh) ? FAR : f.d[size_t(j) * grid.fw + i];
        if (v[k] >= FAR) all = false;
        best = std::min(best, v[k]);
    }
    if (all)
        return float((v[0] * (1 - fx) + v[1] * fx) * (1 - fy) + (v[2] * (1 - fx) + v[3] * fx) * fy);
    if (best < FAR) return best + float(RES);
    const int ci = int(x / RES), cj = int(y / RES);
    for (int r = 1; r <= 3; r++)
        for (int j = cj - r; j <= cj + r; j++)
            for (int i = ci - r; i <= ci + r; i++) {
                if (i < 0 || j < 0 || i >= grid.fw || j >= grid.fh) continue;
                best = std::min(best, f.d[size_t(j) * grid.fw + i] + float(r * RES));
            }
    return best;
}

void buildFields() {
    buildGrid();
    std::vector<int> targets;
    for (size_t k = 0; k < grid.finish.size(); k++)
        if (grid.finish[k]) targets.push_back(int(k));
    buildField(finishField, grid.cell, targets);

    coins.clear();
    for (int x = 0; x < gameGridW(); x++)
        for (int y = 0; y < gameGridH(); y++)
            if (lvl.grid[x][y] == '$') coins.push_back({x, y, {}});
    for (Coin& c : coins) {
        const double mx = (c.cx + 0.5) * BLOCK_SIZE, my = (c.cy + 0.5) * BLOCK_SIZE;
        targets.clear();
        for (int j = 0; j < grid.fh; j++)
            for (int i = 0; i < grid.fw; i++) {
                const double x = (i + 0.5) * RES, y = (j + 0.5) * RES;
                const size_t k = size_t(j) * grid.fw + i;
                if (grid.noFinish[k] != CELL_BLOCKED && std::hypot(x - mx, y - my) <= 18.0)
                    targets.push_back(int(k));
            }
        buildField(c.field, grid.noFinish, targets);
    }
}

// ---- the order of the coins ---------------------------------------------------------------

std::vector<int> route; // coin indices in the order the run takes them

double coinCentreX(int c) {
    return (coins[c].cx + 0.5) * BLOCK_SIZE;
}
double coinCentreY(int c) {
    return (coins[c].cy + 0.5) * BLOCK_SIZE;
}

// Distance from stop a to stop b; stops are coins, -1 the start, -2 the finish.
double legLength(int a, int b) {
    double x = a == -1 ? player.startX * 24 + 12 : coinCentreX(a);
    double y = a == -1 ? player.startY * 24 + 12 : coinCentreY(a);
    return b == -2 ? fieldAt(finishField, x, y) : fieldAt(coins[b].field, x, y);
}

double routeLength(const std::vector<int>& r) {
    double sum = 0;
    int prev = -1;
    for (int c : r) {
        sum += legLength(prev, c);
        prev = c;
    }
    return sum + legLength(prev, -2);
}

// Nearest neighbour, then segment reversals and single moves while they shorten the route.
void planRoute(int wanted) {
    route.clear();
    std::vector<bool> used(coins.size(), false);
    int prev = -1;
    for (size_t n = 0; n < coins.size(); n++) {
        int best = -1;
        double bestLen = 0;
        for (size_t c = 0; c < coins.size(); c++) {
            if (used[c]) continue;
            double l = legLength(prev, int(c));
            if (best < 0 || l < bestLen) {
                best = int(c);
                bestLen = l;
            }
        }
        used[best] = true;
        route.push_back(best);
        prev = best;
    }
    auto improve = [&]() {
        bool better = true;
        double len = routeLength(route);
        while (better) {
            better = false;
            for (size_t a = 0; a < route.size(); a++)
                for (size_t b = a + 1; b < route.size(); b++) {
                    std::vector<int> r = route;
                    std::reverse(r.begin() + a, r.begin() + b + 1);
                    double l = routeLength(r);
                    if (l + 1e-3 < len) {
                        route.swap(r);
                        len = l;
                        better = true;
                    }
                }
            for (size_t a = 0; a < route.size(); a++)
                for (size_t b = 0; b < route.size(); b++) {
                    if (a == b) continue;
                    std::vector<int> r = route;
                    int c = r[a];
                    r.erase(r.begin() + a);
                    r.insert(r.begin() + b, c);
                    double l = routeLength(r);
                    if (l + 1e-3 < len) {
                        route.swap(r);
                        len = l;
                        better = true;
                    }
                }
        }
    };
    improve();
    // Fewer coins wanted: drop the ones whose detour is longest.
    while (int(route.size()) > wanted) {
        size_t drop = 0;
        double bestLen = 0;
        for (size_t a = 0; a < route.size(); a++) {
            std::vector<int> r = route;
            r.erase(r.begin() + a);
            double l = routeLength(r);
            if (a == 0 || l < bestLen) {
                drop = a;
                bestLen = l;
            }
        }
        route.erase(route.begin() + drop);
        improve();
    }
}

// ---- states of the search -----------------------------------------------------------------

struct Snapshot {
    Player p;
    Camera cam;
    double frame;
    std::vector<uint64_t> taken; // bit per coin of coins
};

struct Candidate {
    Snapshot s;
    int node;    // its place in the history
    float score; // smaller is better
    uint64_t bucket;
};

struct HistoryNode {
    int parent;
    unsigned keys;
    int frames;
};

std::vector<HistoryNode> history;

bool isTaken(const std::vector<uint64_t>& bits, size_t c) {
    return (bits[c / 64] >> (c % 64)) & 1u;
}

// Puts the grid's coins as the state has them; the grid is checked cell by cell, because a run
// that ended in the middle of a step may have taken a coin that no state keeps.
void syncCoins(const std::vector<uint64_t>& taken) {
    for (size_t c = 0; c < coins.size(); c++) {
        char& cell = lvl.grid[coins[c].cx][coins[c].cy];
        const char want = isTaken(taken, c) ? '/' : '$';
        if (cell != want) cell = want;
    }
}

void readCoins(std::vector<uint64_t>& taken) {
    for (size_t c = 0; c < coins.size(); c++)
        if (lvl.grid[coins[c].cx][coins[c].cy] != '$') taken[c / 64] |= uint64_t(1) << (c % 64);
}

void load(const Snapshot& s) {
    player = s.p;
    camera = s.cam;
    game_levelframe = s.frame;
    lvl.state = STATE_RUNNING;
    game_levelrunning = 1;
    syncCoins(s.taken);
}

void save(Snapshot& s) {
    s.p = player;
    s.cam = camera;
    s.frame = game_levelframe;
}

void holdKeys(unsigned keys) {
    cntrl_key.left.held = (keys & KEY_LEFT) ? 1 : 0;
    cntrl_key.right.held = (keys & KEY_RIGHT) ? 1 : 0;
    cntrl_key.b.held = (keys & KEY_B) ? 1 : 0;
    cntrl_key.l.held = (keys & KEY_L) ? 1 : 0;
    cntrl_key.start.pressed = 0;
}

// Runs frames of the race with keys held; stops early when the run ends.
void runFrames(unsigned keys, int frames) {
    for (int f = 0; f < frames && game_levelrunning; f++) {
        holdKeys(keys);
        gameCalculate();
        game_levelframe += 1;
    }
}

struct Goal {
    int coins;
    int whits;
    double fuel;
};

// How far the ship still has to go: to the next coin of the route it has not taken, along the
// rest of the route, to the finish.
// The countdown from the loaded state, turning for |turn| frames first (right when negative, left
// when positive), noted in the history; returns the node of its last frame.
int playCountdown(int turn) {
    const unsigned keys = turn < 0 ? KEY_RIGHT : turn > 0 ? KEY_LEFT : 0;
    const int n = std::abs(turn);
    int node = -1;
    if (n > 0) {
        history.push_back({node, keys, n});
        node = int(history.size()) - 1;
        runFrames(keys, n);
    }
    history.push_back({node, 0, COUNTDOWN - n});
    runFrames(0, COUNTDOWN - n);
    return int(history.size()) - 1;
}

float remaining(const Snapshot& s, int* next) {
    float sum = 0;
    int at = -3; // the ship
    for (int c : route) {
        if (isTaken(s.taken, size_t(c))) continue;
        if (at == -3) {
            sum += fieldAt(coins[c].field, s.p.x, s.p.y);
            if (next) *next = c;
        } else {
            sum += float(legLength(at, c));
        }
        at = c;
    }
    if (at == -3) {
        if (next) *next = -2;
        return sum + fieldAt(finishField, s.p.x, s.p.y);
    }
    return sum + float(legLength(at, -2));
}

float score(const Snapshot& s, const Goal& goal) {
    int next = -2;
    const float h = remaining(s, &next);
    const Field& f = next == -2 ? finishField : coins[next].field;
    // Speed along the guide line counts for a few frames of travel.
    const float gx = fieldAt(f, s.p.x + 3, s.p.y) - fieldAt(f, s.p.x - 3, s.p.y);
    const float gy = fieldAt(f, s.p.x, s.p.y + 3) - fieldAt(f, s.p.x, s.p.y - 3);
    const float g = std::sqrt(gx * gx + gy * gy);
    float along = 0;
    if (g > 1e-3f && g < 100) {
        const float vx = float(geoCos(s.p.moveAngle) * s.p.speed);
        const float vy = float(-geoSin(s.p.moveAngle) * s.p.speed);
        along = -(vx * gx + vy * gy) / g;
    }
    // Braking burns ten times the fuel of thrust; a run that brakes without need runs dry.
    const float burnt = float(goal.fuel - s.p.fuel);
    return h - 6.0f * along + (goal.whits > 0 ? 120.0f * s.p.whits : 0.0f) + 20.0f * burnt;
}

uint64_t bucketOf(const Snapshot& s, int takenCount) {
    const uint64_t bx = uint64_t(std::max(0.0, s.p.x / 6 + 64)) & 0xFFF;
    const uint64_t by = uint64_t(std::max(0.0, s.p.y / 6 + 64)) & 0xFFF;
    const uint64_t dir = uint64_t(geoStandartAngle(s.p.moveAngle) / 6.283185308 * 12) % 12;
    const uint64_t face = uint64_t(geoStandartAngle(s.p.angle) / 6.283185308 * 8) % 8;
    const uint64_t sp = uint64_t(std::min(15.0, s.p.speed / 0.6));
    return bx | by << 12 | dir << 24 | face << 28 | sp << 32 | uint64_t(takenCount & 0xFFF) << 40 |
           uint64_t(s.p.whits & 0xFF) << 52;
}

int countTaken(const std::vector<uint64_t>& bits) {
    int n = 0;
    for (uint64_t w : bits)
        n += __builtin_popcountll(w);
    return n;
}

const unsigned ACTIONS[] = {
    KEY_B, KEY_B | KEY_LEFT, KEY_B | KEY_RIGHT, 0, KEY_LEFT, KEY_RIGHT,
    KEY_L, KEY_L | KEY_LEFT, KEY_L | KEY_RIGHT,
};

struct Found {
    bool ok = false;
    int node = -1;
    int frames = 0;
    int whits = 0;
    int coins = 0;
};

// Speed bands of the beam: a slow ship is behind now but may be the only one that makes the
// next hairpin, so every band keeps a share of the beam whatever the fast ones score.
int speedBand(double speed) {
    static const double EDGES[] = {1.0, 2.0, 3.0, 4.5, 6.0, 8.0};
    int band = 0;
    for (double e : EDGES)
        if (speed >= e) band++;
    return band;
}
constexpr int SPEED_BANDS = 7;

double speedOf(const Candidate& c) {
    return c.s.p.speed;
}

template <typename C> void keepBest(std::vector<C>& all, size_t size) {
    if (all.size() <= size) return;
    std::sort(all.begin(), all.end(), [](const C& a, const C& b) { return a.score < b.score; });
    const size_t quota = size / (2 * SPEED_BANDS);
    std::vector<size_t> inBand(SPEED_BANDS, 0);
    std::vector<bool> keep(all.size(), false);
    size_t kept = 0;
    for (size_t i = 0; i < all.size() && kept < size; i++) {
        size_t& n = inBand[speedBand(speedOf(all[i]))];
        if (n < quota) {
            n++;
            keep[i] = true;
            kept++;
        }
    }
    for (size_t i = 0; i < all.size() && kept < size; i++)
        if (!keep[i]) {
            keep[i] = true;
            kept++;
        }
    size_t out = 0;
    for (size_t i = 0; i < all.size(); i++)
        if (keep[i]) {
            if (out != i) all[out] = std::move(all[i]);
            out++;
        }
    all.resize(out);
}

// One beam search at a fixed fuel and wall-hit limit.
Found beamSearch(const SolveOptions& options, const Goal& goal) {
    history.clear();
    Found found;
    const size_t words = (coins.size() + 63) / 64;
    syncCoins(std::vector<uint64_t>(words, 0));

    // The countdown: only turning counts, so every start heading is one candidate.
    std::vector<Candidate> beam;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = goal.fuel;
    Snapshot start;
    save(start);
    start.taken.assign(words, 0);
    for (int turn = -31; turn <= 31; turn++) {
        load(start);
        const int node = playCountdown(turn);
        Candidate c;
        save(c.s);
        c.s.taken.assign(start.taken.begin(), start.taken.end());
        c.node = node;
        c.score = score(c.s, goal);
        beam.push_back(c);
    }

    std::vector<Candidate> next;
    std::unordered_map<uint64_t, size_t> buckets;
    long frame = COUNTDOWN;
    float bestEver = FAR;
    long bestFrame = frame;
    while (!beam.empty() && frame < options.maxFrames) {
        next.clear();
        buckets.clear();
        for (const Candidate& c : beam) {
            for (unsigned keys : ACTIONS) {
                load(c.s);
                const int coinsBefore = player.coins;
                const double frameBefore = game_levelframe;
                runFrames(keys, options.step);
                const int ran = int(game_levelframe - frameBefore);
                if (player.whits > goal.whits) continue;
                if (!game_levelrunning) {
                    if (lvl.state != STATE_FINISHED || player.coins < goal.coins) continue;
                    const int frames = int(game_levelframe);
                    if (!found.ok || frames < found.frames ||
                        (frames == found.frames && player.whits < found.whits)) {
                        history.push_back({c.node, keys, ran});
                        found = {true, int(history.size()) - 1, frames, player.whits, player.coins};
                    }
                    continue;
                }
                Candidate n;
                save(n.s);
                n.s.taken.assign(c.s.taken.begin(), c.s.taken.end());
                if (player.coins != coinsBefore) readCoins(n.s.taken);
                n.node = -1;
                n.score = score(n.s, goal);
                if (n.score >= FAR / 2) continue;
                n.bucket = bucketOf(n.s, countTaken(n.s.taken));
                auto it = buckets.find(n.bucket);
                // Keep the history small: a node is only made for candidates that stay.
                n.s.frame = game_levelframe;
                if (it == buckets.end()) {
                    history.push_back({c.node, keys, ran});
                    n.node = int(history.size()) - 1;
                    buckets.emplace(n.bucket, next.size());
                    next.push_back(std::move(n));
                } else if (n.score < next[it->second].score) {
                    history.push_back({c.node, keys, ran});
                    n.node = int(history.size()) - 1;
                    next[it->second] = std::move(n);
                }
            }
        }
        if (found.ok) break;
        frame += options.step;
        keepBest(next, size_t(options.beam));
        beam.swap(next);
        // A beam that makes no headway for twenty seconds of play is stuck (out of fuel, or
        // circling); giving up lets a larger tank or a looser wall-hit limit have a go.
        for (const Candidate& c : beam)
            if (c.score < bestEver - 1) {
                bestEver = c.score;
                bestFrame = frame;
            }
        if (frame - bestFrame > 1200) break;
        if (options.verbose && frame % 240 < options.step) {
            const Candidate* best = &beam[0];
            for (const Candidate& c : beam)
                if (c.score < best->score) best = &c;
            std::fprintf(stderr,
                         "  frame %ld: %zu states, best %.0f at %.0f,%.0f, speed %.2f, %d coins, "
                         "fuel %.2f\n",
                         frame, beam.size(), best->score, best->s.p.x, best->s.p.y, best->s.p.speed,
                         countTaken(best->s.taken), best->s.p.fuel);
        }
    }
    syncCoins(std::vector<uint64_t>(words, 0));
    return found;
}

// ---- the human-like players --------------------------------------------------------------

// The frames by which timing k of a model is late (or, negative, early) at decision i.
int jitterOf(const HumanModel& m, int k, long i) {
    if (m.jitterFrames <= 0 || (k == 0 && m.exactFirst)) return 0;
    uint32_t h = m.seed * 2654435761u ^ uint32_t(k) * 40503u ^ uint32_t(i) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return int(h % uint32_t(2 * m.jitterFrames + 1)) - m.jitterFrames;
}

struct HumanCandidate {
    std::vector<Snapshot> s; // one per timing
    unsigned held = 0;       // the keys of the last decision
    int node = -1;           // the first timing's history
    float score = 0;
    uint64_t bucket = 0;
};

double speedOf(const HumanCandidate& c) {
    return c.s[0].p.speed;
}

// The beam search with coarse, late and unsteady decisions: every candidate is played under
// all the model's timings, keeps within the wall-hit limit under each and is scored by its worst.
Found humanSearch(const SolveOptions& options, const Goal& goal) {
    const HumanModel& m = options.human;
    const int K = std::max(1, m.timings);
    const int P = std::max(1, m.decisionFrames);
    history.clear();
    Found found;
    const size_t words = (coins.size() + 63) / 64;
    syncCoins(std::vector<uint64_t>(words, 0));

    std::vector<HumanCandidate> beam;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = goal.fuel;
    Snapshot start;
    save(start);
    start.taken.assign(words, 0);
    // Turning during the countdown is planned at leisure: the start is the same every time.
    for (int turn = -31; turn <= 31; turn += m.countdownTurn > 1 ? 1 : 2) {
        if (turn != 0 && std::abs(turn) < m.countdownTurn) continue;
        load(start);
        const int node = playCountdown(turn);
        HumanCandidate c;
        Snapshot s;
        save(s);
        s.taken.assign(start.taken.begin(), start.taken.end());
        c.s = std::vector<Snapshot>(size_t(K), s);
        c.node = node;
        c.score = score(s, goal);
        beam.push_back(c);
    }

    std::vector<HumanCandidate> next;
    std::unordered_map<uint64_t, size_t> buckets;
    long frame = COUNTDOWN;
    long decision = 0;
    float bestEver = FAR;
    long bestFrame = frame;
    while (!beam.empty() && frame < options.maxFrames) {
        next.clear();
        buckets.clear();
        for (const HumanCandidate& c : beam) {
            for (unsigned keys : ACTIONS) {
                if ((keys & KEY_L) && !m.slowMotion) continue;
                HumanCandidate n;
                n.held = keys;
                n.s.resize(size_t(K));
                bool dead = false, allDone = true;
                int lateFirst = 0, ranFirst = 0;
                float worst = -FAR;
                for (int k = 0; k < K && !dead; k++) {
                    const Snapshot& from = c.s[size_t(k)];
                    Snapshot& to = n.s[size_t(k)];
                    to.p = from.p;
                    to.cam = from.cam;
                    to.frame = from.frame;
                    to.taken.assign(from.taken.begin(), from.taken.end());
                    if (from.p.x < -1e8) continue; // this timing has finished already
                    load(from);
                    const int late =
                        std::min(P, std::max(0, m.delayFrames + jitterOf(m, k, decision)));
                    const double before = game_levelframe;
                    const int coinsBefore = player.coins;
                    runFrames(c.held, late);
                    runFrames(keys, P - late);
                    if (player.whits > goal.whits) dead = true;
                    if (k == 0) {
                        lateFirst = late;
                        ranFirst = int(game_levelframe - before);
                    }
                    save(to);
                    if (player.coins != coinsBefore) readCoins(to.taken);
                    if (!game_levelrunning) {
                        if (lvl.state != STATE_FINISHED || player.coins < goal.coins) dead = true;
                        to.p.x = -1e9; // marks the timing finished
                        continue;
                    }
                    allDone = false;
                    worst = std::max(worst, score(to, goal));
                }
                if (dead) continue;
                // The first timing's keys as they were held: the old ones until the change.
                auto record = [&](int parent) {
                    int node = parent;
                    const int held = std::min(lateFirst, ranFirst);
                    if (held > 0) {
                        history.push_back({node, c.held, held});
                        node = int(history.size()) - 1;
                    }
                    if (ranFirst > held) {
                        history.push_back({node, keys, ranFirst - held});
                        node = int(history.size()) - 1;
                    }
                    return node;
                };
                if (allDone) {
                    // The first timing may have finished steps ago; its snapshot keeps its end.
                    const Snapshot& end = n.s[0];
                    if (!found.ok)
                        found = {true, record(c.node), int(end.frame), end.p.whits, end.p.coins};
                    continue;
                }
                n.score = worst;
                if (n.score >= FAR / 2) continue;
                const Snapshot& lead = n.s[0].p.x < -1e8 ? n.s[K - 1] : n.s[0];
                n.bucket = bucketOf(lead, countTaken(lead.taken)) ^ uint64_t(keys) << 60;
                auto it = buckets.find(n.bucket);
                if (it == buckets.end()) {
                    n.node = record(c.node);
                    buckets.emplace(n.bucket, next.size());
                    next.push_back(std::move(n));
                } else if (n.score < next[it->second].score) {
                    n.node = record(c.node);
                    next[it->second] = std::move(n);
                }
            }
        }
        if (found.ok) break;
        frame += P;
        decision++;
        keepBest(next, size_t(options.beam));
        beam.swap(next);
        for (const HumanCandidate& c : beam)
            if (c.score < bestEver - 1) {
                bestEver = c.score;
                bestFrame = frame;
            }
        if (frame - bestFrame > 1200) break;
        if (options.verbose && frame % 240 < P && !beam.empty())
            std::fprintf(stderr, "  frame %ld: %zu states, best %.0f\n", frame, beam.size(),
                         beam[0].score);
    }
    syncCoins(std::vector<uint64_t>(words, 0));
    return found;
}

Recording recordingOf(int node, double fuel, int frames) {
    std::vector<ReplayStep> steps;
    for (int n = node; n >= 0; n = history[n].parent)
        steps.push_back({history[n].frames, history[n].keys});
    std::reverse(steps.begin(), steps.end());
    Recording r;
    r.fuel = fuel;
    int total = 0;
    for (ReplayStep s : steps) {
        s.frames = std::min(s.frames, frames - total);
        if (s.frames <= 0) break;
        total += s.frames;
        if (!r.steps.empty() && r.steps.back().keys == s.keys)
            r.steps.back().frames += s.frames;
        else
            r.steps.push_back(s);
    }
    return r;
}

void countKeys(const Recording& r, int& thrust, int& brake) {
    thrust = brake = 0;
    int frame = 0;
    for (const ReplayStep& s : r.steps) {
        for (int f = 0; f < s.frames; f++, frame++) {
            if (frame < COUNTDOWN) continue;
            if (s.keys & KEY_B) thrust++;
            if (s.keys & KEY_L) brake++;
        }
    }
}

bool better(const SolveResult& a, const SolveResult& b) {
    if (!b.found) return a.found;
    if (!a.found) return false;
    if (a.whits != b.whits) return a.whits < b.whits;
    return a.frames < b.frames;
}

} // namespace

HumanModel solveNovice() {
    HumanModel m;
    m.decisionFrames = 20; // a third of a second
    m.delayFrames = 10;
    m.jitterFrames = 4;
    m.timings = 2;
    m.seed = 7;
    return m;
}

HumanModel solveSkilled() {
    HumanModel m;
    m.decisionFrames = 15; // 0.25 s
    m.delayFrames = 6;
    m.jitterFrames = 2;
    m.timings = 2;
    m.seed = 11;
    return m;
}

HumanModel solveNewcomer() {
    HumanModel m;
    m.decisionFrames = 24; // 0.4 s
    m.delayFrames = 6;
    m.jitterFrames = 6;
    m.timings = 8;
    m.seed = 13;
    m.exactFirst = true; // the other timings move each key change as the trials do
    m.slowMotion = false;
    m.countdownTurn = 24; // no turn in the countdown, or one held 0.4 s
    return m;
}

namespace {
// splitmix64: the same numbers on every platform, unlike the standard library's distributions.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

Recording solveShifted(const Recording& plan, int shift, unsigned seed, int trial) {
    Recording out = plan;
    out.steps.clear();
    uint64_t state = mix(uint64_t(seed) << 32 ^ uint32_t(trial));
    long start = 0, at = 0; // where the current step begins, as shifted; in the plan
    for (size_t i = 0; i < plan.steps.size(); i++) {
        at += plan.steps[i].frames;
        long end = at;
        if (i + 1 < plan.steps.size()) {
            state = mix(state);
            end += long(state % uint64_t(2 * shift + 1)) - shift;
        } else {
            end += 60L * 60 * 10; // the last keys stay held, ten minutes at most
        }
        end = std::max(end, start); // a change moved before the one before it: the step is gone
        if (end > start) {
            if (!out.steps.empty() && out.steps.back().keys == plan.steps[i].keys)
                out.steps.back().frames += int(end - start);
            else
                out.steps.push_back({int(end - start), plan.steps[i].keys});
        }
        start = end;
    }
    return out;
}

bool solveTrials(const std::string& levelPath, const Recording& plan, int trials, int shift,
                 unsigned seed, TrialResult& out, bool verbose, std::vector<ReplayResult>* runs) {
    out = TrialResult{};
    for (int t = 0; t < trials; t++) {
        ReplayResult r;
        headlessResetClock();
        if (!gameLoadMap(levelPath)) return false;
        ReplayOptions options;
        options.draw = false;
        r = replayRun(solveShifted(plan, shift, seed, t), options);
        out.trials++;
        if (r.state == STATE_FINISHED) out.finished++;
        if (r.completed) out.completed++;
        if (verbose) std::fprintf(stderr, "trial %d: %s\n", t, replayFormatLine(r).c_str());
        if (runs) runs->push_back(r);
    }
    return true;
}

double solveMenuFuel(double wanted) {
    double best = 50, bestGap = std::fabs(wanted - 50);
    for (int dir = -1; dir <= 1; dir += 2) {
        double f = 50;
        for (int k = 0; k < 130; k++) {
            f = geoLimit(f + dir * 0.4, 1.0, 100.0);
            if (std::fabs(wanted - f) < bestGap) {
                best = f;
                bestGap = std::fabs(wanted - f);
            }
        }
    }
    return best;
}

bool solveLevel(const SolveOptions& options, SolveResult& result) {
    result = SolveResult{};
    if (!gameLevelHasGrid()) return false;
    buildFields();
    const int wanted =
        options.coins < 0 ? int(coins.size()) : std::min<int>(options.coins, int(coins.size()));
    planRoute(wanted);
    if (options.verbose)
        std::fprintf(stderr, "route of %zu coins, %.0f pixels\n", route.size(), routeLength(route));
    if (fieldAt(finishField, player.startX * 24 + 12, player.startY * 24 + 12) >= FAR / 2) {
        std::fprintf(stderr, "quorix-solve: the finish cannot be reached from the start.\n");
        return false;
    }

    std::vector<int> limits;
    if (options.whitsLimit >= 0)
        limits = {options.whitsLimit};
    else if (options.human.decisionFrames > 0)
        limits = {3, 8, 16, 32, 64}; // a person grazes walls; a clean run is not what they aim at
    else
        limits = {0, 2, 5, 10, 20, 40};

    for (int limit : limits) {
        std::vector<double> fuels;
        if (options.fuel > 0)
            fuels = {options.fuel};
        else
            fuels = {50.0, 100.0};
        for (size_t k = 0; k < fuels.size(); k++) {
            Goal goal{wanted, limit, fuels[k]};
            if (options.verbose)
                std::fprintf(stderr, "search: fuel %.2f, at most %d wall hits\n", goal.fuel, limit);
            Found f = options.human.decisionFrames > 0 ? humanSearch(options, goal)
                                                       : beamSearch(options, goal);
            if (!f.ok) continue;
            // A full tank is only the fallback when the usual one runs dry.
            if (k == 0 && fuels.size() > 1) fuels.pop_back();
            SolveResult r;
            r.found = true;
            r.recording = recordingOf(f.node, goal.fuel, f.frames);
            r.frames = f.frames;
            r.whits = f.whits;
            r.coins = f.coins;
            countKeys(r.recording, r.thrustFrames, r.brakeFrames);
            if (options.verbose)
                std::fprintf(stderr, "  found: %d frames, %d wall hits, %d coins, fuel used %.2f\n",
                             r.frames, r.whits, r.coins,
                             r.thrustFrames * 0.01 + r.brakeFrames * 0.1);
            if (better(r, result)) result = r;
            // With the fuel the run used known, a lighter tank thrusts harder.
            if (options.fuel <= 0 && k == 0) {
                const double used = r.thrustFrames * 0.01 + r.brakeFrames * 0.1;
                for (double factor : {1.5, 2.2}) {
                    double fuel = solveMenuFuel(used * factor + 1.0);
                    if (fuel < fuels[0] - 1) fuels.push_back(fuel);
                }
            }
        }
        if (result.found) break;
    }
    return result.found;
}

bool solveReplay(const std::string& levelPath, const Recording& recording, ReplayResult& out) {
    headlessResetClock();
    if (!gameLoadMap(levelPath)) return false;
    ReplayOptions options;
    out = replayRun(recording, options);
    return true;
}
