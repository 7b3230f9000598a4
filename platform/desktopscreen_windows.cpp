// Windows makes a full-screen window cover the screen itself: nothing to do.
#include "platform/desktopscreen.h"

void bindFitFullScreen() {}
