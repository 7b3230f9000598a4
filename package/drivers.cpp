// The SDL drivers of the device package. Debian's static SDL has every driver built in, each
// pulling in its libraries (X11, PulseAudio, ALSA, libcaca); a framebuffer handheld uses the
// framebuffer console and OSS sound, and the dummy drivers serve tests. Defining the other drivers'
// entries here as never available keeps their code, and the libraries it needs, out of the link.
//
// The two records are SDL 1.2's own driver entries, declared here as its sources define them.
struct SDL_VideoDevice;
struct SDL_AudioDevice;

extern "C" {
struct VideoBootStrap {
    const char* name;
    const char* desc;
    int (*available)();
    SDL_VideoDevice* (*create)(int devindex);
};
struct AudioBootStrap {
    const char* name;
    const char* desc;
    int (*available)();
    SDL_AudioDevice* (*create)(int devindex);
};

static int leftOut() {
    return 0;
}

VideoBootStrap X11_bootstrap = {"x11", "left out of this build", leftOut, nullptr};
VideoBootStrap DGA_bootstrap = {"dga", "left out of this build", leftOut, nullptr};
VideoBootStrap CACA_bootstrap = {"caca", "left out of this build", leftOut, nullptr};
AudioBootStrap PULSE_bootstrap = {"pulse", "left out of this build", leftOut, nullptr};
AudioBootStrap ALSA_bootstrap = {"alsa", "left out of this build", leftOut, nullptr};
AudioBootStrap DMA_bootstrap = {"dma", "left out of this build", leftOut, nullptr};
AudioBootStrap DISKAUD_bootstrap = {"disk", "left out of this build", leftOut, nullptr};
}

// SDL_mixer's MIDI player through FluidSynth, of which Debian ships no static library; the game
// plays no music. Its start-up reports it unavailable, so that nothing else of it is ever called.
extern "C" {
int Mix_InitFluidSynth() {
    return -1;
}
void Mix_QuitFluidSynth() {}
int fluidsynth_init() {
    return -1;
}
void* fluidsynth_loadsong_RW() {
    return nullptr;
}
void fluidsynth_freesong() {}
void fluidsynth_start() {}
void fluidsynth_stop() {}
int fluidsynth_active() {
    return 0;
}
void fluidsynth_setvolume() {}
int fluidsynth_playsome() {
    return 0;
}
}
