// The handheld build's pad on today's Linux handhelds: a standard game controller, as SDL 2 under
// sdl12-compat numbers it with SDL12COMPAT_USE_GAME_CONTROLLERS=1.
#include "platform/binding_common.h"
#include "platform/input.h"

void bindSampleHandheldPad(int raw[CNTRL_KEYS]) {
    bindKeysFromGamepad(cntrl_joystick, raw);
}
