// The desktop build's full screen where the system does not make it so by itself.
#pragma once

// Makes the full screen of the video surface cover the screen where no window manager does: see
// platform/desktopscreen_posix.cpp. Call it after every change of the video mode.
void bindFitFullScreen();
