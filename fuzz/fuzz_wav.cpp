// Any bytes through the sound check; what passes goes on into SDL_mixer, which must load it, and
// its minimal file must pass again unchanged.
#include "fuzz/fuzzsupport.h"
#include "platform/mediacheck.h"

#include <SDL_mixer.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string wav, reason;
    if (!sfxCheckWAV(bytes, wav, reason)) {
        if (reason.empty()) fuzzFail("a sound was refused without a reason");
        return 0;
    }
    std::string again;
    if (!sfxCheckWAV(wav, again, reason) || again != wav)
        fuzzFail("a checked sound's minimal file does not pass unchanged");
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) fuzzFail("SDL_mixer refused a sound that passed the check");
    Mix_FreeChunk(chunk);
    return 0;
}
