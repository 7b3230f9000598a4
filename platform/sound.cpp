// Sound effects: the first idle of 16 channels, and the volume keys.
#include "platform/sound.h"
#include "platform/mediacheck.h"
#include "base/geometry.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

double sfxVolume = 64.0;

namespace {
pid_t openedBy = 0; // the process whose Mix_OpenAudio started the mixer's thread

int openCount() {
    int frequency, channels;
    Uint16 format;
    return Mix_QuerySpec(&frequency, &format, &channels);
}

// The mixer's thread keeps reading chunks and calling back until audio is closed; a process that
// ends while it runs can crash in it after its work is done (seen on ARM and on sdl12-compat).
// A forked child that inherited open audio has no such thread and must not wait for it.
void closeAtExit() {
    if (getpid() != openedBy) return;
    sfxShutdown();
    SDL_Quit();
}
} // namespace

void sfxInit() {
    static bool registered = false;
    const bool wasOpen = openCount() > 0;
    // Without a sound card the game still plays, silently; the player is told why once.
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0)
        std::fprintf(stderr, "Could not open the audio device: %s. The game runs without sound.\n",
                     Mix_GetError());
    if (!wasOpen && openCount() > 0) {
        openedBy = getpid();
        if (!registered) std::atexit(closeAtExit);
        registered = true;
    }
    Mix_AllocateChannels(SFX_CHANNELS);
    sfxVolume = 64.0;
    for (int c = 0; c < SFX_CHANNELS; c++)
        Mix_Volume(c, 64);
}

Mix_Chunk* sfxLoadWAV(const char* path) {
    std::string bytes, wav, reason;
    bool missing = false;
    if (!mediaReadFile(path, bytes, reason, &missing) || !sfxCheckWAV(bytes, wav, reason)) {
        // A missing sound is simply not heard; one that is there but unusable is worth a word.
        if (!missing)
            std::fprintf(stderr, "'sfxLoadWAV()': the sound '%s' can't be played: %s!\n", path,
                         reason.c_str());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (chunk) Mix_VolumeChunk(chunk, int(sfxVolume));
    return chunk;
}

int sfxGetFreeChannel() {
    for (int c = 0; c < SFX_CHANNELS; c++)
        if (Mix_Playing(c) == 0) return c;
    return 0;
}

int sfxPlaySFX(Mix_Chunk* chunk) {
    int channel = sfxGetFreeChannel();
    if (chunk) Mix_PlayChannelTimed(channel, chunk, 0, -1);
    return channel;
}

int sfxChunkPlaying(Mix_Chunk* chunk) {
    if (!chunk) return 0;
    for (int c = 0; c < SFX_CHANNELS; c++)
        if (Mix_GetChunk(c) == chunk && Mix_Playing(c)) return 1;
    return 0;
}

void sfxControlVolume(bool downHeld, bool upHeld) {
    if (downHeld) sfxVolume -= 2.0;
    if (upHeld) sfxVolume += 2.0;
    sfxVolume = geoLimit(sfxVolume, 0.0, 128.0);
    for (int c = 0; c < SFX_CHANNELS; c++)
        Mix_Volume(c, int(sfxVolume));
}

void sfxHaltAll() {
    if (openCount() > 0) Mix_HaltChannel(-1);
}

void sfxShutdown() {
    if (openCount() == 0) return;
    Mix_HaltChannel(-1);
    while (openCount() > 0)
        Mix_CloseAudio();
}
