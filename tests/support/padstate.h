// A pad's state for the binding tables' tests: the buttons held, the hat and the six axes, read
// through the same three calls the bindings read a real joystick with.
#pragma once

#include <set>

namespace testpad {
// The logical keys in the input controller's order.
enum { UP, RIGHT, DOWN, LEFT, Y, B, X, A, L, R, START, SELECT, VOLDOWN, VOLUP };

inline std::set<int> down;
inline int hat = 0;
inline int axes[6] = {};

inline int fakeButton(int n) {
    return down.count(n) ? 1 : 0;
}
inline int fakeHat() {
    return hat;
}
inline int fakeAxis(int n) {
    return n >= 0 && n < 6 ? axes[n] : 0;
}

inline void reset() {
    down.clear();
    hat = 0;
    for (int& a : axes)
        a = 0;
}
} // namespace testpad
