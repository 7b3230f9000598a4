// The galactic map screen: walking the campaign graph, the node's best results, the player's
// totals, and starting a node's level. Also the heads-up display both map screens draw.
#include "campaign/galaxymap.h"
#include "campaign/mainmap.h"
#include "campaign/playedmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "campaign/textpages.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "base/geometry.h"
#include "race/level.h"
#include "base/mathfn.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const Uint32 BLACK = 0x000000FF;
const Uint32 PATH_GREY = 0xCCCCCCFF;

// What the player is doing on the map; reset on every entry.
struct GalaxyScreen {
    int cursor;
    int group; // -1 incoming paths, 0 none, +1 outgoing paths
    int outChoice, inChoice;
    double slide;
    int totalPoints, bronze, silver, gold;
};

GalaxyScreen gm;

// The paths as drawn, in plane coordinates: their ends depend only on the nodes' places, so they
// are found when the screen opens (and again should the graph differ from the one they were found
// for), not every frame. The cursor's arrow likewise, for the two places it was found for.
struct PathLine {
    double x1, y1, x2, y2;
};
struct GraphLines {
    std::vector<std::pair<int, int>> nodes; // the places they were found for
    std::vector<std::vector<int>> paths;
    std::vector<PathLine> lines;
};
GraphLines gm_lines;
void findGraphLines();
struct CursorArrow {
    bool found = false;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    double c = 0, s = 0; // cos and sin of the path's angle
};
CursorArrow gm_arrow;

enum GalaxyAction { STAY, LEAVE, START_LEVEL };

int pictureW(const SDL_Surface* s) {
    return s ? s->w : 0;
}
int pictureH(const SDL_Surface* s) {
    return s ? s->h : 0;
}

void drawText(double x, double y, const std::string& text) {
    gfxDrawString(gfx_screen, int(x), int(y), text, GFX_WHITE);
}

void drawPicture(SDL_Surface* s, double x, double y) {
    gfxDrawSprite(gfx_screen, s, nullptr, int(x), int(y));
}

bool nodeExists(int i) {
    return i >= 0 && i < mainmap.count && i < int(mainmap.entries.size());
}
const MainMapEntry& node(int i) {
    return mainmap.entries[size_t(i)];
}
bool nodeOpen(int i) {
    return nodeExists(i) && node(i).open == 1;
}

// A save that was never sized for this graph reads as untouched maps.
const MapResult& nodeResult(int i) {
    static const MapResult none = gameResetResult();
    if (i >= 0 && i < int(sav.results.size())) return sav.results[size_t(i)];
    return none;
}

std::string levelPath(int i) {
    return gameCampaignLevelPath(i);
}

SDL_Surface* medalIcon(int medal) {
    switch (medal) {
    case 1:
        return media.small_bronze;
    case 2:
        return media.small_silver;
    case 3:
        return media.small_gold;
    case 4:
        return media.small_perfect;
    default:
        return nullptr;
    }
}

void galaxyOpenNodes() {
    for (MainMapEntry& e : mainmap.entries)
        e.open = 0;
    for (int i = 0; nodeExists(i); i++) {
        if (nodeResult(i).completed != 1) continue;
        MainMapEntry& e = mainmap.entries[size_t(i)];
        e.open = 1;
        for (int t : e.paths)
            if (nodeExists(t)) mainmap.entries[size_t(t)].open = 1;
        for (int s : e.backPaths)
            if (nodeExists(s)) mainmap.entries[size_t(s)].open = 1;
    }
}

void galaxyCountMedal(int medal) {
    if (medal == 1) gm.bronze++;
    if (medal == 2) gm.silver++;
    if (medal == 3 || medal == 4) gm.gold++;
}

void galaxyTotals() {
    gm.totalPoints = gm.bronze = gm.silver = gm.gold = 0;
    for (int i = 0; nodeExists(i); i++) {
        const MapResult& r = nodeResult(i);
        // Saturating: a damaged save with huge bests must not overflow the sum.
        if (r.bestPoints > 0)
            gm.totalPoints =
                r.bestPoints > INT_MAX - gm.totalPoints ? INT_MAX : gm.totalPoints + r.bestPoints;
        galaxyCountMedal(r.timeMedal);
        galaxyCountMedal(r.coinMedal);
        galaxyCountMedal(r.crashMedal);
        galaxyCountMedal(r.pointsMedal);
    }
}

void galaxyEnter(int reentry) {
    game_gm_cselection = 0;
    gm = GalaxyScreen{};
    gm.cursor = game_mm_lastmap;
    // The cursor names a node of this graph, whatever the last run left behind.
    if (!nodeExists(gm.cursor)) gm.cursor = 0;
    if (mainmap.count > 0) {
        camera.x = node(gm.cursor).x;
        camera.y = node(gm.cursor).y;
    }
    if (reentry) {
        camera.x = 5000.0;
        camera.y = 0.0;
        gm.slide = -5000.0;
    }
    galaxyOpenNodes();
    galaxyTotals();
    findGraphLines();
    if (gm.totalPoints > 999999 && sav.millionShown == 0) {
        gameMillionScreen();
        sav.millionShown = 1;
        std::string problem;
        if (!gameSaveSav(&problem))
            gameShowNotice("Not saved!", "Your progress couldn't be saved. " + problem,
                           [] { gameDrawStars(); });
    }
}

void galaxyDrawEmpty(bool sidequests) {
    const int w = gfxScreenW(), h = gfxScreenH();
    gameDrawStars();
    gfxDrawRectangle(gfx_screen, 15, 15, w - 30, h - 30, GFX_WHITE);
    gfxDrawLine(gfx_screen, 15, 43, w - 16, 43, GFX_WHITE);
    const std::string title = "Galactic map";
    const std::string lines[3] = {"No campaign is installed!",
                                  "Press B to return to the main menu.",
                                  sidequests ? "Press R to play the sidequests." : ""};
    drawText(w / 2 - 4 * int(title.size()), 25, title);
    for (int i = 0; i < 3; i++)
        drawText(w / 2 - 4 * int(lines[i].size()), h / 2 - 20 + 20 * i, lines[i]);
}

// Without a single node there is nothing to show or start; the player is told so and goes back
// (or on to the sidequests, which need no campaign), so the run loop never spins.
void galaxyEmpty() {
    const bool sidequests = sqlist.count > 0;
    for (;;) {
        cntrlUpdate();
        if (cntrl_key.b.pressed || cntrl_key.start.pressed) {
            sfxPlaySFX(media.sfx_button);
            game_levelrunning = 0;
            game_mainrunning = 0;
            return;
        }
        if (sidequests && cntrl_key.r.pressed) {
            game_gm_cselection = 1;
            return;
        }
        galaxyDrawEmpty(sidequests);
        gfxShowScreen();
    }
}

int chosenNode() {
    const MainMapEntry& c = node(gm.cursor);
    if (gm.group > 0 && gm.outChoice >= 0 && gm.outChoice < int(c.paths.size()))
        return c.paths[size_t(gm.outChoice)];
    if (gm.group < 0 && gm.inChoice >= 0 && gm.inChoice < int(c.backPaths.size()))
        return c.backPaths[size_t(gm.inChoice)];
    return -1;
}

int wrapChoice(int choice, int count) {
    if (choice < 0) choice += count;
    if (count > 0) choice %= count;
    return choice;
}

void galaxySounds() {
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);
    if (!cntrl_key.b.pressed) return;
    if (gm.group == 0)
        sfxPlaySFX(media.sfx_button);
    else if (nodeOpen(chosenNode()))
        sfxPlaySFX(media.sfx_fly);
}

void galaxyChoosePath() {
    const MainMapEntry& c = node(gm.cursor);
    if (cntrl_key.up.pressed) gm.group--;
    if (cntrl_key.down.pressed) gm.group++;
    gm.group = int(geoLimit(gm.group, -1, 1));
    if ((gm.group < 0 && c.backCount <= 0) || (gm.group > 0 && c.pathCount <= 0)) gm.group = 0;

    int& choice = gm.group > 0 ? gm.outChoice : gm.inChoice;
    if (gm.group != 0) {
        if (cntrl_key.left.pressed) choice++;
        if (cntrl_key.right.pressed) choice--;
    }
    gm.outChoice = wrapChoice(gm.outChoice, c.pathCount);
    gm.inChoice = wrapChoice(gm.inChoice, c.backCount);
}

void galaxyTravel() {
    if (!cntrl_key.b.pressed || gm.group == 0) return;
    const int target = chosenNode();
    if (!nodeOpen(target)) return;
    gm.cursor = target;
    gm.group = gm.outChoice = gm.inChoice = 0;
}

void galaxyGlide() {
    const MainMapEntry& c = node(gm.cursor);
    gameMapGlide(c.x, c.y, gm.slide);
}

GalaxyAction galaxyInput() {
    galaxySounds();
    if (cntrl_key.start.pressed) {
        game_levelrunning = 0;
        game_mainrunning = 0;
        return LEAVE;
    }
    if (cntrl_key.r.pressed) {
        game_gm_cselection = 1;
        return LEAVE;
    }
    if (cntrl_key.b.pressed && gm.group == 0) {
        if (std::FILE* f = std::fopen(levelPath(gm.cursor).c_str(), "r")) {
            std::fclose(f);
            game_mm_lastmap = gm.cursor;
            return START_LEVEL;
        }
        gameNotBuildScreen();
    }
    galaxyChoosePath();
    galaxyTravel();
    galaxyGlide();
    return STAY;
}

// Screen position of a plane coordinate.
double toScreenX(double px) {
    return px - camera.x + gfxScreenW() / 2;
}
double toScreenY(double py) {
    return py - camera.y + gfxScreenH() / 2;
}

bool graphLinesCurrent() {
    size_t n = 0;
    for (int i = 0; nodeExists(i); i++, n++) {
        const MainMapEntry& e = node(i);
        if (n >= gm_lines.nodes.size() || gm_lines.nodes[n] != std::make_pair(e.x, e.y) ||
            gm_lines.paths[n] != e.paths)
            return false;
    }
    return n == gm_lines.nodes.size();
}

void findGraphLines() {
    gm_lines = GraphLines{};
    for (int i = 0; nodeExists(i); i++) {
        const MainMapEntry& e = node(i);
        gm_lines.nodes.emplace_back(e.x, e.y);
        gm_lines.paths.push_back(e.paths);
        for (int t : e.paths) {
            if (!nodeExists(t)) continue;
            const MainMapEntry& to = node(t);
            const double a = geoStandartAngle(geoAtan2(double(e.y - to.y), double(to.x - e.x)));
            const double c = geoCos(a), s = geoSin(a);
            gm_lines.lines.push_back({e.x + 24 * c, e.y - 24 * s, to.x - 24 * c, to.y + 24 * s});
        }
    }
}

void galaxyDrawGraph() {
    if (!graphLinesCurrent()) findGraphLines();
    // Each node's picture, then the paths leaving it, as they always were drawn.
    size_t line = 0;
    for (int i = 0; nodeExists(i); i++) {
        const MainMapEntry& e = node(i);
        gameMapDrawCentred(media.map_node, e.x, e.y);
        for (int t : e.paths) {
            if (!nodeExists(t)) continue;
            const PathLine& l = gm_lines.lines[line++];
            gfxDrawLine(gfx_screen, int(toScreenX(l.x1)), int(toScreenY(l.y1)),
                        int(toScreenX(l.x2)), int(toScreenY(l.y2)), PATH_GREY);
        }
    }
    for (int i = 0; nodeExists(i); i++)
        if (nodeResult(i).completed == 0)
            gameMapDrawCentred(media.map_uncompleted, node(i).x, node(i).y);
}

void galaxyDrawCursor() {
    const MainMapEntry& c = node(gm.cursor);
    if (gm.group == 0) {
        gameMapDrawCentred(media.map_marked, c.x, c.y);
        return;
    }
    const int chosen = chosenNode();
    if (!nodeExists(chosen)) return;
    const MainMapEntry& to = node(chosen);
    CursorArrow& w = gm_arrow;
    if (!w.found || w.fromX != c.x || w.fromY != c.y || w.toX != to.x || w.toY != to.y) {
        const double a = geoStandartAngle(geoAtan2(double(c.y - to.y), double(to.x - c.x)));
        w = {true, c.x, c.y, to.x, to.y, geoCos(a), geoSin(a)};
    }
    const double px = c.x + w.c * (pictureW(media.map_node) / 2 + 15);
    const double py = c.y - w.s * (pictureH(media.map_node) / 2 + 15);
    gameMapDrawCentred(nodeOpen(chosen) ? media.map_pathopen : media.map_pathclosed, px, py);
}

// Total points at the bottom left; the medal counts at the bottom right, gold outermost.
void galaxyDrawTotals() {
    const int w = gfxScreenW(), h = gfxScreenH();
    const double m = gm.slide;
    drawText(m + 20, h - 16, std::to_string(gm.totalPoints));
    drawPicture(media.small_sum, m + 8, h - 16);
    const struct {
        int count, inset;
        SDL_Surface* icon;
    } counts[3] = {{gm.gold, 16, media.small_gold},
                   {gm.silver, 48, media.small_silver},
                   {gm.bronze, 80, media.small_bronze}};
    for (const auto& c : counts) {
        const std::string text = std::to_string(c.count);
        drawText(w + m - c.inset - 4 * int(text.size()) - 5, h - 10, text);
        drawPicture(c.icon, w + m - c.inset - 9, h - 22);
    }
}

void galaxyDraw() {
    gameDrawStars();
    galaxyDrawGraph();
    galaxyDrawCursor();
    gameMapDrawFrame(gm.slide);
    // The texts wait until the sliding display has arrived.
    if (int(gm.slide) >= -1) {
        gameMapDrawRecord(nodeResult(gm.cursor), node(gm.cursor).name, gm.slide);
        galaxyDrawTotals();
    }
}

std::string resultText(int value, bool seconds) {
    if (value == -1) return "/";
    if (value < 0) value = 0;
    if (!seconds) return std::to_string(value);
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << value / 1000.0;
    return s.str();
}

} // namespace

void gameMapGlide(double x, double y, double& slide) {
    const double dx = (x - camera.x) / 15, dy = (y - camera.y) / 15;
    camera.x += dx;
    camera.y += dy;
    gameScrollStars(dx, dy);
    slide -= slide / 15;
}

void gameMapDrawCentred(SDL_Surface* picture, double px, double py) {
    if (!picture) return;
    gfxDrawSprite(gfx_screen, picture, nullptr,
                  int(px - picture->w / 2 - camera.x + gfxScreenW() / 2),
                  int(py - picture->h / 2 - camera.y + gfxScreenH() / 2));
}

void gameMapDrawFrame(double m) {
    const int w = gfxScreenW(), h = gfxScreenH();
    const int half = w / 2;
    auto box = [](double x, int y, int bw, int bh) {
        gfxDrawFilledRectangle(gfx_screen, int(x), y, bw, bh, BLACK);
    };
    auto line = [](double x1, int y1, double x2, int y2) {
        gfxDrawLine(gfx_screen, int(x1), y1, int(x2), y2, GFX_WHITE);
    };
    box(half + m - 85, 0, 170, 35);
    box(m, 0, half - 85, 26);
    box(half + m + 85, 0, half - 85, 26);
    line(m, 26, half + m - 85, 26);
    line(half + m - 85, 26, half + m - 85, 35);
    line(half + m - 85, 35, half + m + 85, 35);
    line(half + m + 85, 35, half + m + 85, 26);
    line(half + m + 85, 26, w + m, 26);

    box(half + m - 58, h - 18, 116, 18);
    box(m, h - 29, half - 58, 29);
    box(half + m + 58, h - 29, half - 58, 29);
    line(m, h - 30, half + m - 58, h - 30);
    line(half + m - 58, h - 30, half + m - 58, h - 18);
    line(half + m - 58, h - 18, half + m + 58, h - 18);
    line(half + m + 58, h - 18, half + m + 58, h - 30);
    line(half + m + 58, h - 30, w + m, h - 30);
}

void gameMapDrawRecord(const MapResult& r, const std::string& name, double m) {
    const int w = gfxScreenW(), h = gfxScreenH();
    if (r.completed == 1)
        drawText(m + w / 2 - 40, h - 12, "Completed!");
    else
        drawText(m + w / 2 - 48, h - 12, "Uncompleted!");
    drawText(w / 2 + m - 4 * int(name.size()), 25, name);

    const struct {
        int left;
        SDL_Surface* icon;
        std::string text;
        int medal;
    } results[4] = {
        {0, media.small_clock, resultText(r.bestTime, true), r.timeMedal},
        {w / 4, media.small_coin, resultText(r.bestCoins, false), r.coinMedal},
        {w / 2, media.small_whit, resultText(r.bestCrashes, false), r.crashMedal},
        {3 * w / 4, media.small_top, resultText(r.bestPoints, false), r.pointsMedal},
    };
    for (const auto& e : results) {
        drawPicture(e.icon, e.left + m + 5, 5);
        drawText(e.left + m + 15, 5, e.text);
        drawPicture(medalIcon(e.medal), e.left + m + 15 + 4 * int(e.text.size()) - 4, 15);
    }
}

std::optional<ChosenMap> gameMainMap(int reentry) {
    galaxyEnter(reentry);
    if (mainmap.count <= 0 || !nodeExists(gm.cursor)) {
        galaxyEmpty();
        return std::nullopt;
    }
    for (;;) {
        cntrlUpdate();
        const GalaxyAction action = galaxyInput();
        if (action == LEAVE) return std::nullopt;
        if (action == START_LEVEL) break;
        galaxyDraw();
        gfxShowScreen();
    }
    return ChosenMap{levelPath(gm.cursor), node(gm.cursor).name};
}
