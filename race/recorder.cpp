// Noting the run being played as a recording, and writing it with the result it replays to.
#include "race/recorder.h"

#include "common/state.h"
#include "platform/binding.h"
#include "platform/files.h"
#include "platform/input.h"
#include "race/level.h"

#include <cerrno>
#include <cstring>

namespace {

// Frames of the countdown, in which the race clock is held at 0.
constexpr long COUNTDOWN_FRAMES = 135;

// Frames of the run with updates of the pause screen: how many updates the pause took.
struct PausedFrame {
    long frame;
    long updates;
};

struct Recorder {
    bool noting = false;
    bool held = false;
    Recording run;
    std::string levelSha256; // of the level the run is on, as it was loaded
    std::vector<PausedFrame> pauses;
    long length = 0;     // updates noted
    long lastFrame = -1; // game_levelframe at the last update
    // Keys down since before the run, left out until they are let go.
    bool stuck[CNTRL_KEYS] = {};
};

Recorder rec;

// The replay starts with every key up. A key already held when the run began (B from the fuel
// menu, say) would give it a press the run never saw; such keys are noted as up until they are
// let go, except the four the ship reads as held from the first frame on.
bool readAsHeld(int key) {
    const KeyState* k = cntrlKeyAt(key);
    return k == &cntrl_key.right || k == &cntrl_key.left || k == &cntrl_key.b || k == &cntrl_key.l;
}

void recTap(const int raw[]) {
    unsigned mask = 0;
    for (int i = 0; i < CNTRL_KEYS; i++) {
        if (!raw[i]) rec.stuck[i] = false;
        if (raw[i] && !rec.stuck[i]) mask |= 1u << i;
    }
    std::vector<ReplayStep>& steps = rec.run.steps;
    if (!steps.empty() && steps.back().keys == mask && steps.back().frames < REPLAY_MAX_FRAMES)
        steps.back().frames++;
    else
        steps.push_back({1, mask});
    rec.length++;

    // The pause screen updates the keys inside a frame of the run, whose count stays.
    const long frame = long(game_levelframe);
    if (frame != rec.lastFrame) {
        rec.lastFrame = frame;
    } else if (!rec.pauses.empty() && rec.pauses.back().frame == frame) {
        rec.pauses.back().updates++;
    } else {
        rec.pauses.push_back({frame, 1});
    }
}

long virtualTicks(long long frames) {
    return long(frames * 1000 / 60);
}

} // namespace

void recBegin() {
    rec.run.fuel = player.fuel;
    rec.levelSha256 = lvl.sha256;
    rec.run.steps.clear();
    rec.pauses.clear();
    if (rec.run.steps.capacity() < 4096) rec.run.steps.reserve(4096);
    if (rec.pauses.capacity() < 64) rec.pauses.reserve(64);
    rec.length = 0;
    rec.lastFrame = -1;
    for (int i = 0; i < CNTRL_KEYS; i++)
        rec.stuck[i] = !readAsHeld(i) && cntrlKeyAt(i)->held;
    rec.noting = true;
    rec.held = false;
    cntrlSetTap(recTap);
}

void recEnd() {
    if (!rec.noting) return;
    cntrlSetTap(nullptr);
    rec.noting = false;
    rec.held = true;
}

int recHeld() {
    return rec.held ? 1 : 0;
}

const Recording& recTaken() {
    return rec.run;
}

long recLength() {
    return rec.length;
}

// The race clock of the run replayed: each frame reads the clock once, after its update and
// before it is shown; leaving the pause reads it again, after every pause update but the last
// has shown a frame of its own.
int recReplayTime() {
    long long shown = 0;
    long last = 0, time = 0;
    size_t pause = 0;
    for (long f = 0; f <= rec.lastFrame; f++) {
        const long now = virtualTicks(shown);
        if (f < COUNTDOWN_FRAMES) {
            last = now;
            time = 0;
        }
        time += now - last;
        last = now;
        if (pause < rec.pauses.size() && rec.pauses[pause].frame == f) {
            shown += rec.pauses[pause].updates - 1;
            last = virtualTicks(shown);
            pause++;
        }
        shown++;
    }
    return int(time);
}

std::string recResultLine() {
    return replayFormatLine(
        replayResultOf(lvl, player, int(rec.lastFrame + 1), recReplayTime(), false));
}

bool recWrite(const std::string& path, const std::vector<std::string>& about, std::string& error) {
    error.clear();
    if (!rec.held) {
        error = "no run was noted";
        return false;
    }
    if (rec.length > REPLAY_MAX_FRAMES) {
        error = "the run is longer than a recording may be";
        return false;
    }
    std::string text;
    for (const std::string& line : about)
        text += "# " + line + "\n";
    text += replayHeaderLines(rec.levelSha256);
    text += REPLAY_RESULT_COMMENT + recResultLine() + "\n";
    text += replayToText(rec.run);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !fileMakeFolders(path.substr(0, slash))) {
        error = std::string(std::strerror(errno)) + " (its folder could not be made)";
        return false;
    }
    return fileReplaceOrKeep(path, text, &error);
}

void recClear() {
    recEnd();
    rec.held = false;
    rec.run.steps.clear();
    rec.pauses.clear();
    rec.length = 0;
    rec.lastFrame = -1;
}

std::string recCampaignPath(int node) {
    return "game/rec/mm/" + std::to_string(node) + ".rec";
}

std::string recSidequestPath(const std::string& name) {
    return "game/rec/sq/" + name + ".rec";
}
