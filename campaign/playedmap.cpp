// The map being played and the bookkeeping at the end of its run.
#include "campaign/playedmap.h"
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/notice.h"
#include "common/state.h"
#include "race/finish.h"
#include "race/level.h"
#include "race/recorder.h"
#include "race/scoring.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

std::string gameCampaignLevelPath(int node) {
    return "game/lvl/mm/" + std::to_string(node) + ".dat";
}

std::string gameSidequestLevelPath(const std::string& name) {
    return "game/lvl/sq/" + name + ".dat";
}

namespace {

// The record and display name of the map just played, as the map screens chose it. A map of the
// graph or the list that the records do not reach (the list read again after the save was
// loaded) gets fresh records up to its own, which the save then writes.
MapResult* playedRecord(std::string& name) {
    if (game_gm_cselection == 0) {
        const int i = game_mm_lastmap;
        if (i >= 0 && i < int(mainmap.entries.size())) {
            name = mainmap.entries[size_t(i)].name;
            if (i >= int(sav.results.size())) sav.results.resize(size_t(i) + 1, gameResetResult());
        }
        if (i >= 0 && i < int(sav.results.size())) return &sav.results[size_t(i)];
    } else {
        const int i = game_sq_lastmap;
        if (i >= 0 && i < int(sqlist.items.size())) {
            name = sqlist.items[size_t(i)].name;
            while (int(sav2.size()) <= i)
                sav2.push_back(gameResetResult(sqlist.items[sav2.size()].name));
        }
        if (i >= 0 && i < int(sav2.size())) return &sav2[size_t(i)];
    }
    return nullptr;
}

// The total a result line names, or -1 when it names none.
int resultPoints(const std::string& line) {
    const size_t at = line.find(" points=");
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const long points = std::strtol(line.c_str() + at + 8, &end, 10);
    return end != line.c_str() + at + 8 && points >= 0 && points <= INT_MAX ? int(points) : -1;
}

// Whether the run just finished goes in place of the recording kept at path. A new game starts
// the records afresh but leaves the kept runs, so the kept run itself is the one to beat: by the
// records' order (a higher total; a tie keeps the earlier run), measured on the result line it was
// written with against the held run's line. A recording of another version of the map or of the
// rules no longer tells this map's best and goes; one without a readable result is judged by the
// records.
bool beatsKeptRun(const std::string& path, bool bestByRecord) {
    std::error_code absent;
    if (!std::filesystem::exists(path, absent) && !absent) return true;
    Recording kept;
    std::string error;
    if (!replayReadFile(path, kept, error)) {
        std::fprintf(stderr, "'gameMapFinishScreen()': %s; the records judge the run\n",
                     error.c_str());
        return bestByRecord;
    }
    if (kept.levelSha256 != lvl.sha256 || kept.physics != std::to_string(REPLAY_PHYSICS))
        return true;
    const int keptPoints = kept.results.empty() ? -1 : resultPoints(kept.results.back());
    if (keptPoints < 0) return bestByRecord;
    return resultPoints(recResultLine()) > keptPoints;
}

// A run that beats the kept run of its map keeps its recording beside the saves, under the map's
// own name. A failed write costs nothing else: the save is already made.
void keepRecording(const FinishView& view, bool bestByRecord) {
    if (!recHeld()) return;
    std::string path, level;
    if (game_gm_cselection == 0) {
        path = recCampaignPath(game_mm_lastmap);
        level = gameCampaignLevelPath(game_mm_lastmap);
    } else if (game_sq_lastmap >= 0 && game_sq_lastmap < int(sqlist.items.size())) {
        const std::string& file = sqlist.items[size_t(game_sq_lastmap)].name;
        path = recSidequestPath(file);
        level = gameSidequestLevelPath(file);
    } else {
        return;
    }
    if (!beatsKeptRun(path, bestByRecord)) return;
    char date[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::vector<std::string> about = {
        "map: " + view.name + " (" + level + ")",
        std::string("date: ") + date,
        "time on the clock it was played on: " + std::to_string(lvl.time) + " ms",
    };
    std::string problem;
    if (recWrite(path, about, problem)) return;
    std::fprintf(stderr, "'gameMapFinishScreen()': '%s' couldn't be written: %s!\n", path.c_str(),
                 problem.c_str());
    gameShowNotice("Not saved!",
                   "The recording of your best run couldn't be saved. '" + path + "': " + problem +
                       ".",
                   [&view] { gameDrawFinishScreen(view); });
}

} // namespace

void gameMapFinishScreen() {
    ScoreResult score{};
    if (!gameFinishRun(score)) {
        recClear();
        return;
    }

    const int state = lvl.state;
    FinishView view{};
    view.state = state;
    view.coinCount = lvl.coinCount;
    view.completeMedal = lvl.completeMedal;
    MapResult* record = playedRecord(view.name);
    // A map that is in neither list has nowhere to keep its results: it is judged as a map without
    // a finished run, and not saved.
    MapResult unlisted = gameResetResult();
    view.record = record ? record : &unlisted;
    if (state == STATE_FINISHED) {
        view.score = &score;
        std::string problem;
        if (record) {
            const bool best = score.totalResult > record->bestPoints || record->bestPoints == -1;
            gameMergeResult(*record, score, lvl.completeMedal);
            // The results stay in memory and go with the next save that works.
            if (!gameSaveSav(&problem))
                gameShowNotice("Not saved!", "Your results couldn't be saved. " + problem,
                               [&view] { gameDrawFinishScreen(view); });
            keepRecording(view, best);
        } else {
            gameMergeResult(unlisted, score, lvl.completeMedal);
            std::fprintf(stderr, "'gameMapFinishScreen()': the map played has no result record; "
                                 "the run is not saved!\n");
        }
    }
    recClear();
    gameRunFinishScreen(view);
}
