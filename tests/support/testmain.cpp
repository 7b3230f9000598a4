// The main of every test program: GoogleTest's own, and the end of sound and SDL once all tests
// have run. It comes before exit handlers and static destructors, which free buffers the mixer's
// thread may still be playing (a test's sound kept in a function's static, say).
#include "platform/sound.h"

#include <gtest/gtest.h>

namespace {
class CloseSoundAndSdl : public testing::Environment {
  public:
    void TearDown() override {
        sfxShutdown();
        SDL_Quit();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new CloseSoundAndSdl); // GoogleTest owns and deletes it
    return RUN_ALL_TESTS();
}
