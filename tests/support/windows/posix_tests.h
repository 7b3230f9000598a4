// The POSIX names the test programs use beside the game's own (platform/posix_windows.h): every
// test source of the Windows build sees this header first. Windows has no users: the one running
// is never root.
#pragma once

#include "platform/posix_windows.h"

inline unsigned geteuid() {
    return 1000;
}
