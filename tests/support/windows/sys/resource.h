// The test programs' sys/resource.h on Windows, which has no per-process file size limit: the
// calls fail, and the tests that need them skip on Windows.
#pragma once

#include <cerrno>

#define RLIMIT_FSIZE 1
#define SIGXFSZ 25
typedef unsigned long long rlim_t;
struct rlimit {
    rlim_t rlim_cur, rlim_max;
};
inline int getrlimit(int, rlimit*) {
    errno = ENOSYS;
    return -1;
}
inline int setrlimit(int, const rlimit*) {
    errno = ENOSYS;
    return -1;
}
