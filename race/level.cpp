// Level files in and out of memory: the settings through the INI store, the block grid byte by
// byte under the build's line rule, and the set-up of a run.
#include "race/level.h"

#include "common/state.h"
#include "data/ini.h"
#include "platform/binding.h"
#include "platform/files.h"
#include "race/blocks.h"
#include "base/geometry.h"
#include "race/sha256.h"

#include <cstdio>

Level lvl;
Player player;
Camera camera;

namespace {

// Largest side a level may have; beyond it a file is taken as damaged rather than a big map.
constexpr int MAX_SIDE = 1024;
// The largest grid, with CR LF rows and 64 KiB of settings behind it, is read whole.
static_assert(long(MAX_SIDE) * (MAX_SIDE + 2) + 65536 <= INI_LOAD_LIMIT);

void readSettings(const std::string& path) {
    IniFile* ini = iniLoad(path);
    lvl.direction = iniGetInt(ini, "start", "direction", 0);
    lvl.w = iniGetInt(ini, "size", "w", 1);
    lvl.h = iniGetInt(ini, "size", "h", 1);
    lvl.totalBronze = iniGetInt(ini, "total", "bronze", 0);
    lvl.totalSilver = iniGetInt(ini, "total", "silver", 0);
    lvl.totalGold = iniGetInt(ini, "total", "gold", 0);
    lvl.timeMax = iniGetInt(ini, "time", "max", 0);
    lvl.timeBronze = iniGetInt(ini, "time", "bronze", 0);
    lvl.timeSilver = iniGetInt(ini, "time", "silver", 0);
    lvl.timeGold = iniGetInt(ini, "time", "gold", 0);
    lvl.whitsMax = iniGetInt(ini, "whits", "max", 0);
    lvl.whitsBronze = iniGetInt(ini, "whits", "bronze", 0);
    lvl.whitsSilver = iniGetInt(ini, "whits", "silver", 0);
    lvl.whitsGold = iniGetInt(ini, "whits", "gold", 0);
    lvl.coinsBronze = iniGetInt(ini, "coins", "bronze", 0);
    lvl.coinsSilver = iniGetInt(ini, "coins", "silver", 0);
    lvl.coinsGold = iniGetInt(ini, "coins", "gold", 0);
    lvl.completeMedal = iniGetInt(ini, "complete", "medal", 0);
    iniClose(ini);
}

int refuse(const std::string& path, const std::string& problem, std::string* out) {
    std::fprintf(stderr, "The level file '%s' can't be played: %s.\n", path.c_str(),
                 problem.c_str());
    if (out) *out = "'" + path + "': " + problem + ".";
    return 0;
}

// The grid bytes under the build's line rule. Rows the file does not reach, because the settings
// begin early or the file ends (an empty file has none at all), stay empty. Any byte that is no
// block code, a control byte included, is kept as an empty block.
void readGrid(const std::string& bytes, std::vector<std::vector<char>>& grid, int& startX,
              int& startY, int& coins) {
    const bool textMode = bindTextMode() != 0;
    const char rowEnd = textMode ? '\n' : '\r';
    const int eof = -1;
    size_t pos = 0;
    auto next = [&]() -> int {
        return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : eof;
    };
    grid.assign(lvl.w, std::vector<char>(lvl.h, BLOCK_EMPTY));
    for (int y = 0; y < lvl.h && pos < bytes.size(); y++) {
        int x = 0;
        int b = next();
        while (x < lvl.w && b != rowEnd && b != 0 && b != '[' && b != eof) {
            grid[x][y] = static_cast<char>(b);
            if (b == BLOCK_START) {
                startX = x;
                startY = y;
            }
            if (b == BLOCK_COIN) coins++;
            b = next();
            x++;
        }
        if (b == '[') break;
        // On the handheld the byte after a row's CR is its LF; the desktop's text stream already
        // folded CR LF into the LF that ended the row.
        if (!textMode && b != eof) next();
    }
}

} // namespace

int gameLoadMap(const std::string& path, std::string* problem) {
    lvl.coinCount = 0;
    readSettings(path);
    lvl.coinCount = 0;
    lvl.grid.clear();

    // Whatever goes wrong below, a level without a grid has no blocks to visit.
    const int fileW = lvl.w, fileH = lvl.h;
    lvl.w = 0;
    lvl.h = 0;

    lvl.sha256.clear();
    std::string bytes;
    if (!fileRead(path, bytes)) {
        std::fprintf(stderr, "The data - file '%s' couldnt be opened!\n", path.c_str());
        if (problem) *problem = "'" + path + "' couldn't be opened.";
        return 0;
    }
    lvl.sha256 = sha256Hex(bindTextMode() ? bytes : fileTextIn(bytes));
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        return refuse(path, "it holds a NUL byte at offset " + std::to_string(nul), problem);
    }
    // The settings follow the grid; in a file longer than the settings reader keeps, they were
    // cut off and the size read above is only the default.
    long kept = 0;
    for (char c : bytes)
        kept += c != ' ' && c != '\t';
    if (kept > INI_LOAD_LIMIT) {
        return refuse(path,
                      "it is longer than the " + std::to_string(INI_LOAD_LIMIT) +
                          " characters whose settings can be read",
                      problem);
    }
    if (fileW < 1 || fileW > MAX_SIDE || fileH < 1 || fileH > MAX_SIDE) {
        return refuse(path,
                      "its [size] is " + std::to_string(fileW) + " x " + std::to_string(fileH) +
                          " blocks, each side must be 1 to " + std::to_string(MAX_SIDE),
                      problem);
    }

    lvl.w = fileW;
    lvl.h = fileH;
    std::vector<std::vector<char>> grid;
    int startX = player.startX, startY = player.startY, coins = 0;
    readGrid(bytes, grid, startX, startY, coins);
    lvl.grid.swap(grid);
    lvl.coinCount = coins;
    player.startX = startX;
    player.startY = startY;
    return 1;
}

void gameMapSetup() {
    player.x = player.startX * 24 + 12;
    player.y = player.startY * 24 + 12;
    player.angle = lvl.direction * GEO_PI / 180;
    player.moveAngle = 0;
    player.speed = 0;
    player.accelerating = 0;
    player.turnSpeed = 0.1;
    player.coins = 0;
    player.whits = 0;
    player.lastWhitFrame = 0;
    player.slowMotion = 0;
    camera.x = player.x;
    camera.y = player.y;
    lvl.state = STATE_RUNNING;
    lvl.time = 0;
    game_levelframe = 0;
    lvl.lastTicks = static_cast<int>(bindTicks());
}

void gameUnloadMap() {
    lvl = Level{};
}

int gameLevelHasGrid() {
    return lvl.grid.empty() ? 0 : 1;
}
