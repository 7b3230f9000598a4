// Sound effects under the dummy audio driver: channels, the busy case, playing state, volume.
#include "common/media.h"
#include "platform/sound.h"
#include "tests/support/testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A mono 16-bit WAV of the given length in samples at 22050 Hz.
std::string wav(int samples) {
    auto le = [](std::string& s, unsigned v, int bytes) {
        for (int i = 0; i < bytes; i++)
            s += char((v >> (8 * i)) & 0xFF);
    };
    std::string s = "RIFF";
    le(s, 36 + 2 * samples, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, 1, 2);
    le(s, 22050, 4);
    le(s, 44100, 4);
    le(s, 2, 2);
    le(s, 16, 2);
    s += "data";
    le(s, 2 * samples, 4);
    for (int i = 0; i < samples; i++)
        le(s, (i % 50) * 300, 2);
    return s;
}
} // namespace

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        testEnterTempDir();
        testWriteFile("long.wav", wav(22050 * 30));
        testWriteFile("short.wav", wav(200));
        if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) GTEST_SKIP() << "no audio device";
    }
};

TEST_F(SoundTest, LoadedChunksCarryTheVolumeAndMissingOnesAreNullWithoutAMessage) {
    Mix_Chunk* c = testOwnChunk(sfxLoadWAV("long.wav"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->volume, 64);
    testing::internal::CaptureStderr();
    EXPECT_EQ(sfxLoadWAV("missing.wav"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sfxPlaySFX(nullptr), 0);
    EXPECT_EQ(sfxChunkPlaying(nullptr), 0);
}

TEST_F(SoundTest, SoundsTakeTheFirstIdleChannelAndTheSeventeenthReplacesChannelZero) {
    Mix_Chunk* longer = testOwnChunk(sfxLoadWAV("long.wav"));
    Mix_Chunk* other = testOwnChunk(sfxLoadWAV("long.wav"));
    EXPECT_EQ(sfxChunkPlaying(longer), 0);
    for (int i = 0; i < SFX_CHANNELS; i++)
        EXPECT_EQ(sfxPlaySFX(longer), i);
    EXPECT_EQ(sfxGetFreeChannel(), 0);
    EXPECT_EQ(sfxPlaySFX(other), 0);
    EXPECT_EQ(Mix_GetChunk(0), other);
    EXPECT_EQ(sfxChunkPlaying(other), 1);
    Mix_HaltChannel(-1);
    EXPECT_EQ(sfxChunkPlaying(longer), 0);
}

TEST_F(SoundTest, AShortSoundStopsPlayingWhenItEnds) {
    Mix_Chunk* c = testOwnChunk(sfxLoadWAV("short.wav"));
    sfxPlaySFX(c);
    for (int i = 0; i < 200 && sfxChunkPlaying(c); i++)
        SDL_Delay(10);
    EXPECT_EQ(sfxChunkPlaying(c), 0);
}

// Set in a child process that is to end with audio and SDL closed. ELF destructors run after every
// exit handler, so this sees the state the process really ends in.
bool checkClosedAtTheEnd = false;
__attribute__((destructor)) void failUnlessClosed() {
    if (checkClosedAtTheEnd &&
        (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0 || SDL_WasInit(SDL_INIT_EVERYTHING) != 0))
        _exit(3);
}

void exitWhilePlaying() {
    checkClosedAtTheEnd = true;
    testOpenScreen(320, 240);
    // Held by the media set, as the game holds its sounds to the end: not a leak.
    media.sfx_button = sfxLoadWAV("long.wav");
    sfxPlaySFX(media.sfx_button);
    std::exit(0);
}

TEST_F(SoundTest, ShutdownClosesEveryOpeningAndAProcessEndsWithAudioAndSdlClosed) {
    sfxInit();
    sfxPlaySFX(testOwnChunk(sfxLoadWAV("long.wav")));
    sfxShutdown();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    sfxShutdown();
    SDL_Quit();
    // A child that opens audio of its own and exits mid-sound.
    std::string childErr;
    EXPECT_EQ(testInChild(exitWhilePlaying, &childErr), 0) << childErr;
}
