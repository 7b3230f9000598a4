// Controls of the headless binding, for tests and tools: scripted keys, chosen screen size,
// a virtual clock that only moves when frames are presented.
#pragma once

#include <SDL.h>
#include <functional>

// Bit masks of the logical keys, in ControlState order.
enum {
    KEY_UP = 1 << 0,
    KEY_RIGHT = 1 << 1,
    KEY_DOWN = 1 << 2,
    KEY_LEFT = 1 << 3,
    KEY_Y = 1 << 4,
    KEY_B = 1 << 5,
    KEY_X = 1 << 6,
    KEY_A = 1 << 7,
    KEY_L = 1 << 8,
    KEY_R = 1 << 9,
    KEY_START = 1 << 10,
    KEY_SELECT = 1 << 11,
    KEY_VOLDOWN = 1 << 12,
    KEY_VOLUP = 1 << 13,
};

// Screen size that bindScreenWidth/Height report (default 320 x 240).
void headlessSetScreen(int w, int h);

// Everything below back as at start-up: screen size, key script and reader, Escape, clock,
// random seed, text mode and frame hook. A program that runs many scripted sessions starts each one
// from here.
void headlessReset();

// Appends frames updates during which exactly the keys of mask are held. Once the queue is
// empty, every key reads as up.
void headlessQueueKeys(unsigned mask, int frames = 1);
void headlessClearKeys();
int headlessQueuedFrames();

// While set, updates take their keys (a mask as above) from reader, which is given SDL's keyboard
// state, instead of the queue, which keeps its frames: a recording watched in a window lets its
// watcher pause it. An empty function goes back to the queue.
void headlessSetKeyReader(std::function<unsigned(const Uint8* keys)> reader);

// Makes the next update behave as if the Escape key were down (ends the program like the
// desktop build does).
void headlessPressEscape();

// The virtual clock: starts at 0, advances by 1000/60 ms per presented frame (remainder carried)
// and by the full time of every delay.
Uint32 headlessTicks();
void headlessResetClock();
// While on, presented frames leave the virtual clock where it is: a watcher's pause of a replayed
// run shows frames of its own without changing the run's time.
void headlessHoldClock(int on);
long headlessFramesPresented();

// With fixed, bindRandomSeed returns value instead of the time of day, so that two runs of the
// game draw the same stars and glide the same way.
void headlessSetRandomSeed(bool fixed, unsigned value = 0);

// With on, a video driver is accepted only where a person can see the window, as on the desktop
// build (tools that open one to be watched); default off, any driver.
void headlessRequireDisplay(int on);

// Text-mode rule of data files (default off, as on the handheld).
void headlessSetTextMode(int on);

// Called for every presented frame just before it is flipped and cleared, with its number
// (counting from 1, as headlessFramesPresented does): tests and tools read the finished picture
// there. An empty function removes the hook.
void headlessSetFrameHook(std::function<void(long frame)> hook);
