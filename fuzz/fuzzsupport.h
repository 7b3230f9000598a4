// What every fuzz target shares: SDL and a screen opened once with the dummy drivers, a scratch
// game folder in memory, stand-in pictures, and a fresh start of the state an input may touch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens the 320 x 240 headless screen (clipped to a small window in its middle), makes stand-in
// pictures for the media set and changes into a scratch folder (under /dev/shm where there is one,
// so that saving costs no disk). Only the first call does anything.
void fuzzSetUp(bool withSound = false);

// A reproducible start for one input: random seed, keys, clock, star field, run flags.
void fuzzResetRun();

// A 64-bit hash of the input, the seed of whatever the target derives from it.
uint64_t fuzzHash(const uint8_t* data, size_t size);

// Writes the bytes exactly to path below the scratch folder.
void fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);

// Queues frames of keys drawn from seed, each set held for hold frames (never Start or Select,
// which open screens of their own), and makes sure every screen is left once they have run out:
// from then on the frames alternate between no key and X + B + Start.
void fuzzQueueKeys(uint64_t seed, int frames, unsigned allowed, int hold);

// Ends the process the way libFuzzer sees a fault, with the reason on standard error.
[[noreturn]] void fuzzFail(const char* what);
