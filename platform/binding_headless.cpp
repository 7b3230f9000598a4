// The headless binding of tests and tools: scripted keys, a virtual clock, no sleeping.
#include "platform/binding_common.h"
#include "platform/headless.h"

#include <cstdlib>
#include <ctime>
#include <deque>

namespace {
int screenW = 320, screenH = 240;
int textMode = 0;
int requireDisplay = 0;
bool escapeNext = false;
std::function<unsigned(const Uint8*)> keyReader;
std::deque<unsigned> script;
Uint32 clockMs = 0;
unsigned clockRemainder = 0; // thousandths of a frame's 1000/60 ms carried to the next frame
long framesPresented = 0;
bool clockHeld = false;
std::function<void(long)> frameHook;
bool seedFixed = false;
unsigned seed = 0;
} // namespace

void headlessSetScreen(int w, int h) {
    screenW = w;
    screenH = h;
}
void headlessReset() {
    headlessSetScreen(320, 240);
    headlessClearKeys();
    escapeNext = false;
    headlessResetClock();
    headlessSetTextMode(0);
    headlessRequireDisplay(0);
    headlessSetFrameHook(nullptr);
    headlessSetKeyReader(nullptr);
    headlessSetRandomSeed(false);
}
void headlessQueueKeys(unsigned mask, int frames) {
    for (int i = 0; i < frames; i++)
        script.push_back(mask);
}
void headlessClearKeys() {
    script.clear();
}
int headlessQueuedFrames() {
    return int(script.size());
}
void headlessSetKeyReader(std::function<unsigned(const Uint8*)> reader) {
    keyReader = std::move(reader);
}
void headlessPressEscape() {
    escapeNext = true;
}
Uint32 headlessTicks() {
    return clockMs;
}
void headlessResetClock() {
    clockMs = 0;
    clockRemainder = 0;
    framesPresented = 0;
}
long headlessFramesPresented() {
    return framesPresented;
}
void headlessHoldClock(int on) {
    clockHeld = on != 0;
}
void headlessSetTextMode(int on) {
    textMode = on;
}
void headlessSetFrameHook(std::function<void(long)> hook) {
    frameHook = std::move(hook);
}

int bindScreenWidth() {
    return screenW;
}
int bindScreenHeight() {
    return screenH;
}
void headlessRequireDisplay(int on) {
    requireDisplay = on;
}
int bindAcceptsVideoDriver(const char* driver) {
    return requireDisplay ? bindIsDisplayDriver(driver) : 1;
}
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]) {
    unsigned mask = 0;
    if (keyReader) {
        mask = keyReader(keys);
    } else if (!script.empty()) {
        mask = script.front();
        script.pop_front();
    }
    for (int i = 0; i < CNTRL_KEYS; i++)
        raw[i] = (mask >> i) & 1u;
}
void bindQuit() {
    std::exit(0);
}
void bindAfterEvents(const Uint8*) {
    if (escapeNext) std::exit(0);
}
void bindShutdown() {}
Uint32 bindTicks() {
    return clockMs;
}
void bindFrameWait() {
    if (!clockHeld) {
        clockRemainder += 1000;
        clockMs += clockRemainder / 60;
        clockRemainder %= 60;
    }
    framesPresented++;
    if (frameHook) frameHook(framesPresented);
}
void headlessSetRandomSeed(bool fixed, unsigned value) {
    seedFixed = fixed;
    seed = value;
}
unsigned bindRandomSeed() {
    return seedFixed ? seed : unsigned(std::time(nullptr));
}
void bindDelay(Uint32 ms) {
    clockMs += ms;
}
int bindTextMode() {
    return textMode;
}
