// Classic SDL 1.2 on Windows reads a pad through winmm.
#include "platform/binding_common.h"

const int* bindDriverPadButtons() {
    return bind_pad_winmm_buttons;
}
