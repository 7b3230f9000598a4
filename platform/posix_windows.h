// The few POSIX calls the programs use that Windows' C library names otherwise or lacks; every
// C++ source of the Windows build sees this header first (cmake/windows.cmake).
#pragma once

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// Makes a new folder from a name ending in XXXXXX, as POSIX does.
inline char* mkdtemp(char* pattern) {
    const size_t n = strlen(pattern);
    for (int attempt = 0; attempt < 100; attempt++) {
        char* name = static_cast<char*>(malloc(n + 1));
        memcpy(name, pattern, n + 1);
        const bool made = _mktemp_s(name, n + 1) == 0 && _mkdir(name) == 0;
        if (made) memcpy(pattern, name, n + 1);
        free(name);
        if (made) return pattern;
    }
    return nullptr;
}
