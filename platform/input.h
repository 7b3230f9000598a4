// The fourteen logical keys with their edges and hold counters, refreshed once per frame.
#pragma once

#include <SDL.h>

struct KeyState {
    int held;     // down at this update
    int frames;   // consecutive updates down, this one included; 0 while up
    int pressed;  // went down at this update
    int released; // went up at this update
};

struct ControlState {
    KeyState up, right, down, left, y, b, x, a, l, r, start, select, voldown, volup;
    int mouseX, mouseY;
};

extern ControlState cntrl_key;
extern SDL_Joystick* cntrl_joystick;
extern SDL_Event cntrl_event;

// Opens joystick 0 and clears every key. Called once after sfxInit.
void cntrlInit();
// Samples the keys, drains the events (a quit request ends the program), derives edges and
// hold counts, applies the volume keys. Called once per frame by every screen.
void cntrlUpdate();
// Gives every later update's raw key states (0/1, ControlState order), before its edges are
// derived, to tap; null stops it. The race notes its runs this way.
void cntrlSetTap(void (*tap)(const int raw[]));
// The key records in ControlState order (0 up ... 13 volup).
KeyState* cntrlKeyAt(int index);
