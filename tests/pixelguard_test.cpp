// Every faster drawing path against the plain one, pixel for pixel: a scripted session through
// the splash, the menus, the story, the galactic and sidequest maps, a race to its finish screen,
// the pause, the editor and the goodbye, and the proof run of every shipped map, each played once
// with the plain drawing and once without. Every presented frame is hashed; the first frame that
// differs is named. The comparison is made at run time, so new pictures or maps need no update.
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/binding.h"
#include "race/level.h"
#include "shell/game.h"
#include "tests/fixtures/screens/screentest.h"
#include "tools/replay/replay.h"

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace screentest;

namespace {

const std::string SOURCE = QUORIX_SOURCE_DIR;
const std::string FIXTURES = SOURCE + "/tests/fixtures/screens/game/";

// 64-bit words of every row (the rows of both screens are a multiple of 8 bytes), mixed.
Uint64 frameHash(SDL_Surface* s) {
    Uint64 h = 1469598103934665603ull;
    const int bytes = s->w * s->format->BytesPerPixel;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        int x = 0;
        for (; x + 8 <= bytes; x += 8) {
            Uint64 w;
            std::memcpy(&w, row + x, 8);
            h = (h ^ w) * 0x100000001b3ull;
            h ^= h >> 29;
        }
        for (; x < bytes; x++)
            h = (h ^ row[x]) * 0x100000001b3ull;
    }
    SDL_UnlockSurface(s);
    return h;
}

struct FrameHashes {
    std::vector<Uint64> hashes;
    void record() { hashes.push_back(frameHash(gfx_screen)); }
};

// The index of the first frame that differs, or -1 when both runs showed the same frames.
long firstDifference(const std::vector<Uint64>& a, const std::vector<Uint64>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

// --- the whole program, from its splash to its goodbye, in a child process per drawing path ---

int sessionW = 320, sessionH = 240;
int sessionPlain = 0;
const char* SESSION_HASHES = "hashes.bin";

void keys(std::initializer_list<unsigned> list) {
    for (unsigned k : list) {
        headlessQueueKeys(0, 2);
        headlessQueueKeys(k, 1);
    }
}

void scriptSession() {
    headlessQueueKeys(0, 150);                 // the menu's attract run and its ticker
    keys({KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}); // Credits, Yes
    headlessQueueKeys(0, 20);
    keys({KEY_B});                            // leave them
    keys({KEY_LEFT, KEY_B, KEY_LEFT, KEY_B}); // New Game, Yes
    headlessQueueKeys(0, 20);
    keys({KEY_B, KEY_B});     // both story pages
    headlessQueueKeys(0, 60); // the galactic map
    keys({KEY_B});            // node 0: its fuel menu
    headlessQueueKeys(0, 20);
    keys({KEY_B});                   // the default fuel
    headlessQueueKeys(KEY_B, 180);   // full thrust to the finish ...
    headlessQueueKeys(KEY_START, 1); // ... with a pause on the way
    headlessQueueKeys(0, 10);
    keys({KEY_B});
    headlessQueueKeys(KEY_B, 400);
    headlessQueueKeys(0, 60); // the finish screen
    keys({KEY_B});
    headlessQueueKeys(0, 60);
    keys({KEY_R}); // the sidequest map
    headlessQueueKeys(0, 130);
    keys({KEY_START});                                    // back to the main menu
    keys({KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}); // Map - Editor, Yes
    keys({KEY_DOWN, KEY_B, KEY_LEFT, KEY_B});             // New Map, Yes: its values
    headlessQueueKeys(0, 20);
    keys({KEY_START});                // the canvas
    headlessQueueKeys(KEY_RIGHT, 40); // scrolls and paints
    headlessQueueKeys(KEY_DOWN | KEY_B, 40);
    keys({KEY_START});                                               // the editor's menu
    keys({KEY_START, KEY_B});                                        // the editor's way out
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}); // Exit, Yes
    headlessQueueKeys(0, 20);
    keys({KEY_B}); // leave the goodbye screen
}

void runSession() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    headlessSetScreen(sessionW, sessionH);
    headlessResetClock();
    headlessSetRandomSeed(true, 5);
    gfxSetPlainDrawing(sessionPlain);
    scriptSession();
    static FrameHashes frames;
    static int idleFrames = 0;
    headlessSetFrameHook([](long) {
        frames.record();
        // A screen that outlives the script would wait for keys for ever.
        idleFrames = headlessQueuedFrames() > 0 ? 0 : idleFrames + 1;
        if (idleFrames > 600) std::_Exit(3);
    });
    const int status = gameProgramMain();
    std::ofstream out(SESSION_HASHES, std::ios::binary);
    out.write(reinterpret_cast<const char*>(frames.hashes.data()),
              std::streamsize(frames.hashes.size() * sizeof(Uint64)));
    out.close();
    std::_Exit(out ? status : 4);
}

std::vector<Uint64> sessionHashes(int w, int h, int plain) {
    sessionW = w;
    sessionH = h;
    sessionPlain = plain;
    std::remove(SESSION_HASHES);
    std::string err;
    EXPECT_EQ(testInChild(runSession, &err), 0) << err;
    const std::string bytes = testReadFile(SESSION_HASHES);
    std::vector<Uint64> hashes(bytes.size() / sizeof(Uint64));
    if (!hashes.empty()) std::memcpy(hashes.data(), bytes.data(), hashes.size() * sizeof(Uint64));
    return hashes;
}

class SessionGuard : public ::testing::TestWithParam<std::pair<int, int>> {};

// Each run starts from the same fresh folder: the screens' own small campaign, whose first map
// is a straight run from the start to the finish.
void enterSessionFolder() {
    testEnterTempDir(true);
    for (const char* f : {"lvl/ex.dat", "lvl/mm/main.dat", "lvl/mm/0.dat", "etc/tips.dat"})
        testWriteFile(std::string("game/") + f, testReadFile(FIXTURES + f));
    testWriteFile("game/lvl/sq/moon.dat", testReadFile(FIXTURES + "lvl/mm/0.dat"));
}

TEST_P(SessionGuard, EveryFrameOfAWholeSessionMatchesThePlainDrawing) {
    const auto [w, h] = GetParam();
    enterSessionFolder();
    const std::vector<Uint64> plain = sessionHashes(w, h, 1);
    // The session is the one the script means: the finish screen was reached and saved.
    EXPECT_NE(testReadFile("game/.sav").find("#1"), std::string::npos) << testReadFile("game/.sav");
    enterSessionFolder();
    const std::vector<Uint64> fast = sessionHashes(w, h, 0);
    // The script reaches the goodbye screen; every screen on the way shows many frames.
    ASSERT_GT(plain.size(), 1000u);
    const long d = firstDifference(plain, fast);
    EXPECT_EQ(d, -1) << "frame " << d + 1 << " of " << plain.size() << " differs";
}

INSTANTIATE_TEST_SUITE_P(BothScreens, SessionGuard,
                         ::testing::Values(std::make_pair(320, 240), std::make_pair(1024, 768)));

// --- the proof runs of the shipped maps, in this process ---

std::vector<std::string> proofKeys() {
    std::vector<std::string> keys;
    for (const char* folder : {"mm", "sq"}) {
        DIR* d = opendir((SOURCE + "/proofs/" + folder).c_str());
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rec") == 0)
                keys.push_back(std::string(folder) + "/" + name.substr(0, name.size() - 4));
        }
        closedir(d);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The pictures as each drawing loads them (the plain one without run-length encoding).
MediaSet plainMedia, fastMedia;

// The frames of one proof run with the given drawing; at most maxFrames of its recording.
std::vector<Uint64> proofHashes(const std::string& key, int plain, long maxFrames,
                                std::string& line) {
    Recording rec;
    std::string error;
    EXPECT_TRUE(replayReadFile(SOURCE + "/proofs/" + key + ".rec", rec, error)) << error;
    long kept = 0;
    for (size_t i = 0; i < rec.steps.size(); i++) {
        if (kept + rec.steps[i].frames > maxFrames) {
            rec.steps[i].frames = int(maxFrames - kept);
            rec.steps.resize(i + 1);
            break;
        }
        kept += rec.steps[i].frames;
    }
    gfxSetPlainDrawing(plain);
    media = plain ? plainMedia : fastMedia;
    headlessResetClock();
    std::srand(1);
    gameMakeStars(gfx_screen->w, gfx_screen->h);
    EXPECT_TRUE(gameLoadMap(SOURCE + "/game/lvl/" + key + ".dat")) << key;
    FrameHashes frames;
    headlessSetFrameHook([&frames](long) { frames.record(); });
    ReplayOptions options;
    line = replayFormatLine(replayRun(rec, options));
    headlessSetFrameHook(nullptr);
    gameUnloadMap();
    gfxSetPlainDrawing(0);
    return frames.hashes;
}

// Every proof whole on the small screen; on the large one, whose frames cost ten times as much,
// the first 240 frames of each (the countdown and nearly two seconds of flight).
void guardProofs(int w, int h, long maxFrames) {
    testOpenScreen(w, h);
    SDL_ShowCursor(0); // SDL's own pointer would stand on the first frame only
    ASSERT_EQ(chdir(QUORIX_RUN_DIR), 0);
    gfxSetPlainDrawing(1);
    gameLoadMedia();
    plainMedia = media;
    media = MediaSet{}; // else loading again frees the wall tiles the first set still holds
    gfxSetPlainDrawing(0);
    gameLoadMedia();
    fastMedia = media;
    const std::vector<std::string> keys = proofKeys();
    ASSERT_GE(keys.size(), 20u);
    for (const std::string& key : keys) {
        std::string plainLine, fastLine;
        const std::vector<Uint64> plain = proofHashes(key, 1, maxFrames, plainLine);
        const std::vector<Uint64> fast = proofHashes(key, 0, maxFrames, fastLine);
        // The stored result line of each proof is content_test's to check; here both drawings
        // only have to agree.
        EXPECT_EQ(plainLine, fastLine) << key;
        ASSERT_GT(plain.size(), 100u) << key;
        const long d = firstDifference(plain, fast);
        EXPECT_EQ(d, -1) << key << ": frame " << d << " of " << plain.size() << " differs";
    }
    for (const MediaSet& set : {plainMedia, fastMedia}) {
        media = set;
        gameFreeMedia();
    }
}

TEST(ProofGuard, EveryProofRunOnTheSmallScreenMatchesThePlainDrawing) {
    guardProofs(320, 240, REPLAY_MAX_FRAMES);
}

TEST(ProofGuard, TheStartOfEveryProofRunOnTheLargeScreenMatchesThePlainDrawing) {
    guardProofs(1024, 768, 240);
}

} // namespace
