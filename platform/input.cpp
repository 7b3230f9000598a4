// The logical keys: sampled once per frame, with edges, hold counters and the ways out.
#include "platform/input.h"
#include "platform/binding.h"
#include "platform/sound.h"

#include <cstdio>

ControlState cntrl_key;
SDL_Joystick* cntrl_joystick = nullptr;
SDL_Event cntrl_event;

static void (*cntrl_tap)(const int raw[]) = nullptr;

void cntrlSetTap(void (*tap)(const int raw[])) {
    cntrl_tap = tap;
}

KeyState* cntrlKeyAt(int index) {
    return &cntrl_key.up + index;
}

void cntrlInit() {
    cntrl_joystick = SDL_JoystickOpen(0);
    if (!cntrl_joystick)
        std::fprintf(stderr, "Could not initialize SDL_Joystick: %s.\n", SDL_GetError());
    cntrl_key = ControlState{};
    std::printf("'cntrlInit()' done!\n");
}

void cntrlUpdate() {
    const Uint8* keys = SDL_GetKeyState(nullptr);
    SDL_GetMouseState(&cntrl_key.mouseX, &cntrl_key.mouseY);

    // The states are those of the previous update's pump; the drain below feeds the next one.
    int raw[CNTRL_KEYS];
    bindSampleKeys(keys, raw);
    if (cntrl_tap) cntrl_tap(raw);

    while (SDL_PollEvent(&cntrl_event))
        if (cntrl_event.type == SDL_QUIT) bindQuit();
    bindAfterEvents(keys);

    for (int i = 0; i < CNTRL_KEYS; i++) {
        KeyState* k = cntrlKeyAt(i);
        k->pressed = raw[i] && !k->held;
        k->released = !raw[i] && k->held;
        k->held = raw[i];
        k->frames = k->held ? k->frames + 1 : 0;
    }

    sfxControlVolume(cntrl_key.voldown.held, cntrl_key.volup.held);
}
