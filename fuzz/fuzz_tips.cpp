// Any tips file through its loader, then the main menu's ticker running through the tips; the
// clock jumps ahead between frames so that one input sees many tips hand over.
#include "common/media.h"
#include "common/state.h"
#include "frontend/mainmenu.h"
#include "fuzz/fuzzsupport.h"
#include "platform/headless.h"

namespace {
uint64_t jumps = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    fuzzResetRun();
    jumps = fuzzHash(data, size);
    headlessSetTextMode(int(jumps & 1));
    fuzzWriteFile("game/etc/tips.dat", data, size);
    gameLoadTips("game/etc/tips.dat");
    // A few frames of the ticker, then right to Exit and Yes.
    headlessQueueKeys(0, 40);
    for (unsigned key : {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B}) {
        headlessQueueKeys(key);
        headlessQueueKeys(0);
    }
    headlessSetFrameHook([](long) {
        jumps = jumps * 6364136223846793005ull + 1442695040888963407ull;
        game_levelframe += double(jumps >> 54); // 0 to 1023 frames
    });
    if (gameMainmenu() != 0) fuzzFail("the main menu did not end on Exit");
    headlessSetFrameHook(nullptr);
    return 0;
}
