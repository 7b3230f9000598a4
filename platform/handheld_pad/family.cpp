// The handheld build's pad: the family's joystick and its button numbers.
#include "platform/binding_common.h"
#include "platform/input.h"

static int joystickButton(int n) {
    return cntrl_joystick ? SDL_JoystickGetButton(cntrl_joystick, n) : 0;
}

void bindSampleHandheldPad(const Uint8*, int raw[CNTRL_KEYS]) {
    bindKeysFromButtons(joystickButton, raw);
}
