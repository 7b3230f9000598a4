// A mark in a run that the counting plugin (tools/arm-insns/plugin.cpp, marks=FILE) notes with the
// instructions executed so far: a write of MARK_LENGTH bytes to descriptor -1, which every system
// refuses (EBADF) without reading the buffer. Costs one system call; anywhere else it does nothing.
#pragma once

#include <unistd.h>

inline void armInsnsMark() {
    constexpr size_t MARK_LENGTH = 0x5133;
    static const char none[MARK_LENGTH] = {};
    [[maybe_unused]] const ssize_t refused = ::write(-1, none, MARK_LENGTH);
}
