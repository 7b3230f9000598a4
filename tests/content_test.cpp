// The shipped content: every level of game/lvl is playable and its proof run wins it at its
// required medal, the campaign graph holds together and pays a million, the tips read well.
#include "base/geometry.h"
#include "campaign/mainmap.h"
#include "common/media.h"
#include "editor/browser.h"
#include "platform/headless.h"
#include "race/level.h"
#include "race/recording.h"
#include "race/scoring.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

const std::string SOURCE = QUORIX_SOURCE_DIR;
const std::string PROOFS = SOURCE + "/proofs/";

// Level keys as "mm/7", "sq/Meadow" or "ex", in the order of their folders. A folder that cannot
// be listed to its end is named in error.
std::vector<std::string> shippedLevels(std::string* error = nullptr) {
    std::vector<std::string> out;
    std::vector<int> numbers;
    std::vector<std::string> names;
    for (const std::string& folder : {std::string("mm"), std::string("sq")}) {
        DIR* d = opendir((SOURCE + "/game/lvl/" + folder).c_str());
        if (!d) {
            if (error) *error += folder + ": " + std::strerror(errno) + "\n";
            continue;
        }
        for (;;) {
            errno = 0;
            const dirent* e = readdir(d);
            if (!e) {
                if (errno != 0 && error) *error += folder + ": " + std::strerror(errno) + "\n";
                break;
            }
            const std::string n = e->d_name;
            if (n.size() < 5 || n.compare(n.size() - 4, 4, ".dat") != 0) continue;
            const std::string stem = n.substr(0, n.size() - 4);
            if (folder == "mm" && stem != "main") numbers.push_back(std::atoi(stem.c_str()));
            if (folder == "sq") names.push_back(stem);
        }
        closedir(d);
    }
    std::sort(numbers.begin(), numbers.end());
    std::sort(names.begin(), names.end());
    for (int n : numbers)
        out.push_back("mm/" + std::to_string(n));
    for (const std::string& n : names)
        out.push_back("sq/" + n);
    out.push_back("ex");
    return out;
}

std::string levelPath(const std::string& key) {
    return SOURCE + "/game/lvl/" + key + ".dat";
}
bool hasProof(const std::string& key) {
    return key != "ex";
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The result line quorix-replay prints for the level and recording, and its exit status; run in
// a scratch folder, which takes its messages.
std::string replayLine(const std::string& level, const std::string& rec, int& status) {
    testEnterTempDir();
    const TestToolRun r = testRunTool("quorix-replay", "'" + level + "' '" + rec + "'");
    status = r.status;
    return r.out;
}

// A key=value number of a result line, or the fallback.
int lineValue(const std::string& line, const std::string& key, int fallback = -1) {
    const std::string spaced = " " + line;
    const size_t p = spaced.find(" " + key + "=");
    if (p == std::string::npos) return fallback;
    return std::atoi(spaced.c_str() + p + key.size() + 2);
}

int quietLoad(const std::string& path, int textMode = 0) {
    headlessSetTextMode(textMode);
    testing::internal::CaptureStderr();
    const int ok = gameLoadMap(path);
    testing::internal::GetCapturedStderr();
    headlessSetTextMode(0);
    return ok;
}

// Points of a run that lands exactly on one medal's time, coin and wall-hit lines.
ScoreResult runOnLine(int time, int coins, int whits) {
    ScoreInput in{time,
                  coins,
                  whits,
                  lvl.coinCount,
                  lvl.timeMax,
                  lvl.timeBronze,
                  lvl.timeSilver,
                  lvl.timeGold,
                  lvl.whitsMax,
                  lvl.whitsBronze,
                  lvl.whitsSilver,
                  lvl.whitsGold,
                  lvl.coinsBronze,
                  lvl.coinsSilver,
                  lvl.coinsGold,
                  lvl.totalBronze,
                  lvl.totalSilver,
                  lvl.totalGold};
    return scoreRun(in);
}

// 50 moved by whole steps of 0.4, as holding Left or Right in the fuel menu does.
bool fuelMenuCanSet(double fuel) {
    for (int dir = -1; dir <= 1; dir += 2) {
        double f = 50;
        for (int k = 0; k <= 130; k++) {
            if (std::fabs(f - fuel) < 1e-9) return true;
            f = geoLimit(f + dir * 0.4, 1.0, 100.0);
        }
    }
    return false;
}

class ShippedLevel : public testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, LoadsWithExactRowsOneStartAndAFinish) {
    const std::string key = GetParam();
    const std::string bytes = testReadFile(levelPath(key));
    ASSERT_EQ(quietLoad(levelPath(key)), 1) << key;
    // The editor's limits, so the map can be opened and saved there too.
    EXPECT_GE(lvl.w, 2);
    EXPECT_LE(lvl.w, 256);
    EXPECT_GE(lvl.h, 2);
    EXPECT_LE(lvl.h, 256);

    // h rows of exactly w block codes, each ended by CR LF, then the settings.
    size_t pos = 0;
    for (int y = 0; y < lvl.h; y++) {
        const size_t end = bytes.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << key << " row " << y;
        const std::string row = bytes.substr(pos, end - pos);
        EXPECT_EQ(int(row.size()), lvl.w) << key << " row " << y;
        EXPECT_EQ(row.find_first_not_of("/RGBW$+-#><"), std::string::npos) << key << " row " << y;
        pos = end + 2;
    }
    EXPECT_EQ(bytes[pos], '[') << key;
    // Every line of the file, the settings too, ends with CR LF.
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << key << " byte " << i;
        }
    }

    int starts = 0, finishes = 0, coins = 0;
    for (int x = 0; x < lvl.w; x++)
        for (int y = 0; y < lvl.h; y++) {
            starts += lvl.grid[x][y] == '>';
            finishes += lvl.grid[x][y] == '<';
            coins += lvl.grid[x][y] == '$';
        }
    EXPECT_EQ(starts, 1) << key;
    EXPECT_GE(finishes, 1) << key;
    EXPECT_EQ(coins, lvl.coinCount);
    // Shipped sidequests stay out of the editor's browser: an edit would part them from their
    // proofs, and the next build would put the shipped file back over it.
    if (key.compare(0, 3, "sq/") == 0) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(editorMapEditable(levelPath(key)), 0) << key;
        testing::internal::GetCapturedStderr();
    }

    // The desktop build reads the file in text mode: the same grid.
    const std::vector<std::vector<char>> grid = lvl.grid;
    const int w = lvl.w, h = lvl.h;
    ASSERT_EQ(quietLoad(levelPath(key), 1), 1);
    EXPECT_EQ(lvl.w, w);
    EXPECT_EQ(lvl.h, h);
    EXPECT_TRUE(lvl.grid == grid) << key << " reads differently in text mode";
}

TEST_P(ShippedLevel, ThresholdsKeepTheValueMenusOrderAndItsRanges) {
    const std::string key = GetParam();
    ASSERT_EQ(quietLoad(levelPath(key)), 1);
    if (key == "ex") return; // the demonstration map is never scored
    EXPECT_GE(lvl.completeMedal, 1) << key;
    EXPECT_LE(lvl.completeMedal, 3) << key;
    const int time[] = {lvl.timeMax, lvl.timeBronze, lvl.timeSilver, lvl.timeGold};
    const int whits[] = {lvl.whitsMax, lvl.whitsBronze, lvl.whitsSilver, lvl.whitsGold};
    for (int i = 0; i < 3; i++) {
        EXPECT_GE(time[i], time[i + 1]) << key << " time " << i;
        EXPECT_GE(whits[i], whits[i + 1]) << key << " whits " << i;
    }
    EXPECT_GT(lvl.timeGold, 0) << key;
    EXPECT_LE(lvl.timeMax, 256000) << key;
    EXPECT_GE(lvl.whitsGold, 0) << key;
    EXPECT_LE(lvl.whitsMax, 256) << key;
    EXPECT_LE(0, lvl.coinsBronze) << key;
    EXPECT_LE(lvl.coinsBronze, lvl.coinsSilver) << key;
    EXPECT_LE(lvl.coinsSilver, lvl.coinsGold) << key;
    EXPECT_LE(lvl.coinsGold, lvl.coinCount) << key;
    EXPECT_LE(0, lvl.totalBronze) << key;
    EXPECT_LE(lvl.totalBronze, lvl.totalSilver) << key;
    EXPECT_LE(lvl.totalSilver, lvl.totalGold) << key;
    EXPECT_LE(lvl.totalGold, 256000) << key;

    // A run exactly on the time, coin and wall-hit lines of a medal also earns it in points.
    const int lines[3][3] = {{lvl.timeBronze, lvl.coinsBronze, lvl.whitsBronze},
                             {lvl.timeSilver, lvl.coinsSilver, lvl.whitsSilver},
                             {lvl.timeGold, lvl.coinsGold, lvl.whitsGold}};
    for (int m = 0; m < 3; m++) {
        const ScoreResult r = runOnLine(lines[m][0], lines[m][1], lines[m][2]);
        EXPECT_EQ(r.timeMedal, m + 1) << key;
        EXPECT_GE(std::min(r.coinsMedal, 3), m + 1) << key;
        EXPECT_GE(std::min(r.whitsMedal, 3), m + 1) << key;
        EXPECT_EQ(r.totalMedal, m + 1) << key << " medal " << m + 1;
    }
}

TEST_P(ShippedLevel, ProofRunReplaysToItsStoredLineAndCompletesTheMap) {
    const std::string key = GetParam();
    if (!hasProof(key)) return;
    const std::string rec = PROOFS + key + ".rec";
    const std::string expected = trimmed(testReadFile(PROOFS + key + ".line"));
    ASSERT_FALSE(expected.empty()) << "no stored line for " << key;

    // A player can load the proof's tank: the fuel menu reaches it.
    const std::string text = "\n" + testReadFile(rec);
    const size_t fuelAt = text.find("\nfuel ");
    ASSERT_NE(fuelAt, std::string::npos) << key;
    EXPECT_TRUE(fuelMenuCanSet(std::strtod(text.c_str() + fuelAt + 6, nullptr))) << key;
    int status = 0;
    const std::string line = trimmed(replayLine(levelPath(key), rec, status));
    ASSERT_EQ(status, 0) << key;
    EXPECT_EQ(line, expected) << key;
    EXPECT_EQ(lineValue(line, "state"), STATE_FINISHED) << key;
    EXPECT_EQ(lineValue(line, "completed"), 1) << key;
    EXPECT_EQ(line.find("unfinished"), std::string::npos) << key;
}

// Every proof and model run names the map it was made on, and it is the shipped one: a map
// changed without its proofs made anew (or re-stamped, when their lines still hold) shows here.
TEST_P(ShippedLevel, ProofRunsNameTheirMapAsShipped) {
    const std::string key = GetParam();
    if (!hasProof(key)) return;
    ASSERT_EQ(quietLoad(levelPath(key)), 1);
    for (const std::string who : {"", "skilled/", "novice/", "newcomer/"}) {
        const std::string rec = PROOFS + who + key + ".rec";
        if (access(rec.c_str(), R_OK) != 0) continue;
        Recording run;
        std::string error;
        ASSERT_TRUE(replayReadFile(rec, run, error)) << error;
        EXPECT_EQ(run.levelSha256, lvl.sha256)
            << "proofs/" << who << key << ".rec was made for another version of game/lvl/" << key
            << ".dat. Make its proofs anew (tools/solve/calibrate.sh), or when their lines still "
               "hold, re-stamp them: bash scripts/stamp-proofs.sh";
        EXPECT_EQ(run.format, std::to_string(REPLAY_FORMAT)) << rec;
        EXPECT_EQ(run.physics, std::to_string(REPLAY_PHYSICS))
            << rec << ": re-stamp the proofs with bash scripts/stamp-proofs.sh";
    }
}

// The player models' runs that set the medal lines: each kept run replays to its stored line.
// The skilled player completes every map and earns at least silver; the novice earns bronze, never
// a silver time (silver is for beating the novice), and completes every map that asks for bronze.
// Gold time lies between the par run and the skilled run (rounded up to a tenth of a second).
TEST_P(ShippedLevel, PlayerModelRunsReplayAndEarnTheirMedals) {
    const std::string key = GetParam();
    if (!hasProof(key)) return;
    ASSERT_EQ(quietLoad(levelPath(key)), 1);
    const int needs = lvl.completeMedal, timeGold = lvl.timeGold;
    const struct {
        const char* who;
        int medal;
        bool completes;
    } models[] = {{"skilled", MEDAL_SILVER, true}, {"novice", MEDAL_BRONZE, needs <= MEDAL_BRONZE}};
    for (const auto& m : models) {
        const std::string rec = PROOFS + m.who + "/" + key + ".rec";
        if (access(rec.c_str(), R_OK) != 0) {
            ADD_FAILURE() << "no " << m.who << " run for " << key;
            continue;
        }
        // Held at a person's pace: after the countdown, keys change no faster than a choice
        // every 0.25 s less twice the timing noise (the last hold may be cut by the finish).
        std::istringstream steps(testReadFile(rec));
        std::string text;
        std::vector<std::pair<long, long>> holds; // start frame, length
        long at = 0;
        while (std::getline(steps, text)) {
            if (text.empty() || text[0] == '#' || text.compare(0, 5, "fuel ") == 0) continue;
            const long n = std::atol(text.c_str());
            holds.push_back({at, n});
            at += n;
        }
        for (size_t i = 0; i + 1 < holds.size(); i++)
            if (holds[i].first >= 135) {
                EXPECT_GE(holds[i].second, 11)
                    << key << " " << m.who << " at frame " << holds[i].first;
            }
        int status = 0;
        const std::string line = trimmed(replayLine(levelPath(key), rec, status));
        ASSERT_EQ(status, 0) << key << " " << m.who;
        EXPECT_EQ(line, trimmed(testReadFile(PROOFS + m.who + "/" + key + ".line")))
            << key << " " << m.who;
        EXPECT_EQ(lineValue(line, "state"), STATE_FINISHED) << key << " " << m.who;
        const size_t medals = line.find(" medals=");
        ASSERT_NE(medals, std::string::npos) << line;
        const int total = std::atoi(line.c_str() + line.rfind(',') + 1);
        const int timeMedal = std::atoi(line.c_str() + medals + 8);
        EXPECT_GE(total, m.medal) << key << " " << m.who << ": " << line;
        if (m.completes) {
            EXPECT_EQ(lineValue(line, "completed"), 1) << key << " " << m.who << ": " << line;
        }
        if (std::string(m.who) == "novice") {
            EXPECT_LT(timeMedal, MEDAL_SILVER) << key << " novice: " << line;
        } else {
            const int skilled = lineValue(line, "time");
            const int par = lineValue(trimmed(testReadFile(PROOFS + key + ".line")), "time");
            EXPECT_GE(timeGold, par) << key;
            EXPECT_LE(timeGold, (skilled + 99) / 100 * 100) << key;
        }
    }
}

// The first hour forgives a late key: the newcomer's plan (fuel 50, keys held 0.4 s, no slow
// motion) completes the first maps in most of 200 trials that move each of its key changes by up
// to 6 frames. The share each needs, in per cent; other maps keep their plans for the record.
TEST_P(ShippedLevel, NewcomersPlanSurvivesLateKeysOnTheFirstMaps) {
    const std::string key = GetParam();
    const std::map<std::string, int> needs = {{"mm/0", 80}, {"mm/1", 80},      {"mm/2", 80},
                                              {"mm/3", 50}, {"mm/4", 50},      {"mm/5", 50},
                                              {"mm/6", 50}, {"sq/Meadow", 50}, {"sq/Carousel", 50}};
    const auto need = needs.find(key);
    if (need == needs.end()) return;
    const std::string rec = PROOFS + "newcomer/" + key + ".rec";
    ASSERT_EQ(access(rec.c_str(), R_OK), 0) << "no newcomer's plan for " << key;
    Recording plan;
    std::string error;
    ASSERT_TRUE(replayReadFile(rec, plan, error)) << error;
    EXPECT_EQ(plan.fuel, 50.0) << key << ": the fuel menu's default";
    testEnterTempDir();
    const TestToolRun r = testRunTool("quorix-solve", "'" + levelPath(key) + "' --plan '" + rec +
                                                          "' --trials 200 --shift 6 --seed 1");
    ASSERT_EQ(r.status, 0) << r.err;
    const int completed = lineValue(r.out, "completed");
    EXPECT_GE(completed * 100, need->second * 200) << key << ": " << r.out;
}

INSTANTIATE_TEST_SUITE_P(Game, ShippedLevel, testing::ValuesIn(shippedLevels()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });

// The galactic map as the game reads it from the repository's tree.
void loadCampaign() {
    ASSERT_EQ(chdir(SOURCE.c_str()), 0);
    testing::internal::CaptureStderr();
    gameLoadMainmap();
    testing::internal::GetCapturedStderr();
}

// The tests above are made from the listing: a listing that fails or finds nothing would pass them
// all by running none.
TEST(Campaign, EveryNodeHasAShippedLevelAndSidequestsAreShipped) {
    std::string error;
    const std::vector<std::string> levels = shippedLevels(&error);
    EXPECT_EQ(error, "");
    const auto inFolder = [&](const std::string& folder) {
        return std::count_if(levels.begin(), levels.end(), [&](const std::string& key) {
            return key.compare(0, folder.size(), folder) == 0;
        });
    };
    loadCampaign();
    ASSERT_GE(mainmap.count, 20);
    EXPECT_EQ(inFolder("mm/"), mainmap.count);
    EXPECT_GE(inFolder("sq/"), 1);
}

TEST(Campaign, EveryPathLeadsToANodeWithALevelAndNodeZeroReachesAll) {
    loadCampaign();
    ASSERT_GE(mainmap.count, 20);
    std::vector<std::set<int>> joined(mainmap.count);
    for (int i = 0; i < mainmap.count; i++) {
        const MainMapEntry& e = mainmap.entries[i];
        EXPECT_NE(e.name, "ERROR!") << "node " << i;
        // The name must fit the box at the top of the galactic map.
        EXPECT_LE(e.name.size(), 20u) << e.name;
        EXPECT_EQ(quietLoad("game/lvl/mm/" + std::to_string(i) + ".dat"), 1) << "node " << i;
        for (int t : e.paths) {
            ASSERT_GE(t, 0) << "node " << i;
            ASSERT_LT(t, mainmap.count) << "node " << i;
            EXPECT_NE(t, i);
            joined[i].insert(t);
            joined[t].insert(i);
        }
    }
    // Travel and opening work along a path in both directions.
    std::vector<bool> seen(mainmap.count, false);
    std::vector<int> todo{0};
    seen[0] = true;
    while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        for (int m : joined[n])
            if (!seen[m]) {
                seen[m] = true;
                todo.push_back(m);
            }
    }
    for (int i = 0; i < mainmap.count; i++)
        EXPECT_TRUE(seen[i]) << "node " << i << " is cut off";
}

TEST(Campaign, RoutesRiseInMedalsToTheChampionsAtTheEnd) {
    loadCampaign();
    ASSERT_GT(mainmap.count, 0);
    std::vector<int> medal(mainmap.count);
    for (int i = 0; i < mainmap.count; i++) {
        ASSERT_EQ(quietLoad("game/lvl/mm/" + std::to_string(i) + ".dat"), 1);
        medal[i] = lvl.completeMedal;
    }
    for (int i = 0; i < mainmap.count; i++)
        for (int t : mainmap.entries[i].paths)
            EXPECT_GE(medal[t], medal[i]) << "path " << i << " -> " << t;
    EXPECT_EQ(medal[0], MEDAL_BRONZE);
    const int last = mainmap.count - 1;
    const MainMapEntry& champions = mainmap.entries[last];
    EXPECT_NE(champions.name.find("Champions"), std::string::npos) << champions.name;
    EXPECT_EQ(medal[last], MEDAL_GOLD);
    EXPECT_TRUE(champions.paths.empty());
    // Several routes: more than one way in, and each way in is itself reachable some other way.
    ASSERT_GE(champions.backCount, 2);
    std::set<int> before;
    for (int s : champions.backPaths)
        for (int b : mainmap.entries[s].backPaths)
            before.insert(b);
    EXPECT_GE(before.size(), 2u);
    // Every bronze step comes before every silver and gold one.
    for (int m = MEDAL_BRONZE; m <= MEDAL_GOLD; m++)
        EXPECT_NE(std::count(medal.begin(), medal.end(), m), 0) << "no map asks for medal " << m;
}

TEST(Campaign, NodesReadWellOnTheSmallScreen) {
    loadCampaign();
    // From a node the camera centres, a joined node stays in view between the two bars of the
    // display (320 x 240: 35 pixels at the top, 30 at the bottom) with its 32-pixel picture, and
    // no two pictures overlap.
    for (int i = 0; i < mainmap.count; i++) {
        const MainMapEntry& a = mainmap.entries[i];
        for (int t : a.paths) {
            const MainMapEntry& b = mainmap.entries[t];
            EXPECT_LE(std::abs(b.x - a.x), 160 - 16) << i << " -> " << t;
            EXPECT_LE(std::abs(b.y - a.y), 120 - 35 - 16) << i << " -> " << t;
            EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), 80) << i << " -> " << t;
        }
        for (int j = i + 1; j < mainmap.count; j++) {
            const MainMapEntry& b = mainmap.entries[j];
            EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), 64) << i << " and " << j;
        }
    }
    // Names end with '#', so that the desktop build's text mode does not run them on.
    const std::string bytes = testReadFile(SOURCE + "/game/lvl/mm/main.dat");
    int names = 0;
    for (size_t p = bytes.find("\nname="); p != std::string::npos;
         p = bytes.find("\nname=", p + 1)) {
        const size_t end = bytes.find("\r\n", p + 1);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(bytes[end - 1], '#') << bytes.substr(p + 1, end - p - 1);
        names++;
    }
    EXPECT_EQ(names, mainmap.count);
}

TEST(Campaign, ProofRunsAndGoldRunsPassAMillionPoints) {
    loadCampaign();
    long proofs = 0, goldLines = 0;
    for (int i = 0; i < mainmap.count; i++) {
        const std::string key = "mm/" + std::to_string(i);
        const std::string line = trimmed(testReadFile(PROOFS + key + ".line"));
        ASSERT_FALSE(line.empty()) << key;
        proofs += lineValue(line, "points", 0);
        ASSERT_EQ(quietLoad(levelPath(key)), 1);
        goldLines += runOnLine(lvl.timeGold, lvl.coinsGold, lvl.whitsGold).totalResult;
    }
    EXPECT_GE(proofs, 1000000);
    // A player who takes gold on every map, even only just, reaches the million story.
    EXPECT_GE(goldLines, 1000000);
}

TEST(Tips, LoadWithTheirSpacesAndThereAreEnough) {
    testing::internal::CaptureStderr();
    gameLoadTips(SOURCE + "/game/etc/tips.dat");
    testing::internal::GetCapturedStderr();
    EXPECT_GE(tips.count, 15);
    ASSERT_EQ(int(tips.text.size()), tips.count);
    const std::vector<std::string> handheld = tips.text;
    std::set<std::string> distinct;
    for (const std::string& t : tips.text) {
        EXPECT_NE(t, "ERROR!");
        EXPECT_EQ(t.find('%'), std::string::npos) << t;
        EXPECT_EQ(t.find_first_of("\r\n#["), std::string::npos) << t;
        EXPECT_NE(t.find(' '), std::string::npos) << t;
        EXPECT_GT(t.size(), 20u) << t;
        distinct.insert(t);
    }
    EXPECT_EQ(int(distinct.size()), tips.count);
    // The desktop build reads them in text mode, where only '#' ends a value.
    headlessSetTextMode(1);
    testing::internal::CaptureStderr();
    gameLoadTips(SOURCE + "/game/etc/tips.dat");
    testing::internal::GetCapturedStderr();
    headlessSetTextMode(0);
    EXPECT_EQ(tips.text, handheld);
}

// Every proof and player model run belongs to a shipped level, so none is left behind when a
// map goes.
TEST(Proofs, BelongToShippedLevels) {
    const std::vector<std::string> levels = shippedLevels();
    const std::set<std::string> known(levels.begin(), levels.end());
    for (const std::string& model : {std::string(""), std::string("skilled/"),
                                     std::string("novice/"), std::string("newcomer/")})
        for (const std::string& kind : {std::string("mm"), std::string("sq")}) {
            const std::string folder = model + kind;
            DIR* d = opendir((PROOFS + folder).c_str());
            ASSERT_NE(d, nullptr) << folder;
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                const size_t dot = n.rfind('.');
                ASSERT_NE(dot, std::string::npos) << n;
                EXPECT_TRUE(n.substr(dot) == ".rec" || n.substr(dot) == ".line") << n;
                EXPECT_TRUE(known.count(kind + "/" + n.substr(0, dot))) << folder << "/" << n;
            }
            closedir(d);
        }
}

} // namespace
