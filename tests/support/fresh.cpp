// Every test starts on the game's globals as a fresh process has them, whether the program runs
// one test, all of them, or all of them shuffled; and the sounds and pictures a test made end
// with it.
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/recorder.h"
#include "tests/support/testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// What the running test made or handed over through the helpers below; freed when it ends, the
// sounds before the samples they play.
struct Owned {
    std::vector<Mix_Chunk*> chunks;
    std::vector<std::unique_ptr<std::vector<Uint8>>> samples;
    std::vector<SurfacePtr> pictures;
};
// Never destroyed: a test's forked child that exits halfway through the test still holds them
// when the leak check looks at its end.
Owned& owned = *new Owned;

// The folder the program was started in: tests change into scratch folders, and the next test
// must not find itself in one that a former test left (or removed).
const std::string startFolder = std::filesystem::current_path().string();

void freeOwned() {
    // Mix_FreeChunk stops every channel that plays the chunk under the mixer's lock, so the
    // mixer's thread never reads samples that are gone.
    for (Mix_Chunk* c : owned.chunks)
        Mix_FreeChunk(c);
    owned.chunks.clear();
    owned.samples.clear();
    owned.pictures.clear();
}

class FreshGame : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testFreshGame(); }
    void OnTestEnd(const testing::TestInfo&) override {
        sfxHaltAll();
        freeOwned();
        // No test may leave another its pictures: the media set points at nothing.
        media = MediaSet{};
    }
};

const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshGame);
    return true;
}();

} // namespace

void testFreshGame() {
    (void)listening;
    if (chdir(startFolder.c_str()) != 0) std::abort();
    headlessReset();
    recEnd();
    recClear();
    cntrlSetTap(nullptr);
    cntrl_key = ControlState{};
    gfxSetPlainDrawing(0);
    sfxVolume = 64.0;
    lvl = Level{};
    player = Player{};
    camera = Camera{};
    sav = SaveGame{};
    sav2.clear();
    sqlist = SidequestList{};
    mainmap = MainMap{};
    editor_cursor = EditorCursor{};
    editor_running = editor_maploaded = editor_ownfile = 0;
    editor_mappath.clear();
    background = Starfield{};
    media = MediaSet{};
    tips = TipList{};
    game_mainrunning = game_levelrunning = game_gm_cselection = 0;
    game_mm_lastmap = game_sq_lastmap = 0;
    game_levelframe = 0;
    // rand() as a fresh process has it: the star field is drawn from it.
    std::srand(1);
}

Mix_Chunk* testSilentChunk(int seconds) {
    owned.samples.push_back(std::make_unique<std::vector<Uint8>>(size_t(22050 * 4 * seconds), 0));
    std::vector<Uint8>& silence = *owned.samples.back();
    return testOwnChunk(Mix_QuickLoad_RAW(silence.data(), Uint32(silence.size())));
}

Mix_Chunk* testOwnChunk(Mix_Chunk* chunk) {
    if (chunk) owned.chunks.push_back(chunk);
    return chunk;
}

SDL_Surface* testOwnPicture(SDL_Surface* picture) {
    if (picture) owned.pictures.emplace_back(picture);
    return picture;
}
