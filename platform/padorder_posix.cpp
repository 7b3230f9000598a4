// Classic SDL 1.2 on Linux reads a pad through the kernel's joystick driver.
#include "platform/binding_common.h"

const int* bindDriverPadButtons() {
    return bind_pad_linux_buttons;
}
