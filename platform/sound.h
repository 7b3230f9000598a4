// Sound effects on 16 mixing channels and the master volume.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

enum { SFX_CHANNELS = 16 };

extern double sfxVolume;

// Opens audio at 22050 Hz, 16-bit stereo, allocates the channels, volume 64. A device that can't
// be opened is reported once on standard error; every sound is then silent. The first call also
// arranges for sfxShutdown and SDL_Quit at the exit of this process (not of forked children), so
// that no program ends with the mixer's thread still running.
void sfxInit();
// Halts every channel; nothing when audio is closed (SDL_mixer's own halt then reads freed
// channels).
void sfxHaltAll();
// Halts every channel and closes audio as often as it was opened; nothing when it is closed.
void sfxShutdown();
// Loads a WAV whose header passes sfxCheckWAV; null on failure: silently for a missing file or
// closed audio, with the file and the reason on standard error for a damaged one.
Mix_Chunk* sfxLoadWAV(const char* path);
// First channel that is not playing; 0 when all are busy.
int sfxGetFreeChannel();
// Plays chunk once on a free channel; returns the channel. A null chunk plays nothing.
int sfxPlaySFX(Mix_Chunk* chunk);
// 1 while chunk plays on any channel.
int sfxChunkPlaying(Mix_Chunk* chunk);
// Turns the master volume down or up by a step for each volume key held; called by cntrlUpdate at
// every update.
void sfxControlVolume(bool downHeld, bool upHeld);
