// Any bytes through the picture check; what passes goes on into SDL's loader, the conversion to
// the screen's format and a blit, as the game loads and draws its pictures.
#include "fuzz/fuzzsupport.h"
#include "platform/mediacheck.h"
#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    if (!gfxCheckBMP(bytes, reason)) {
        if (reason.empty()) fuzzFail("a picture was refused without a reason");
        return 0;
    }
    SurfacePtr loaded(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
    if (!loaded) fuzzFail("SDL refused a picture that passed the check");
    SurfacePtr shown(SDL_DisplayFormat(loaded.get()));
    if (!shown) fuzzFail("a checked picture could not be converted");
    gfxDrawSprite(gfx_screen, shown.get(), nullptr, 0, 0);
    return 0;
}
