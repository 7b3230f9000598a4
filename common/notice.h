// A notice in a framed box over the screen the player is on: a save that failed, a map that
// cannot be played.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Frames a notice stays up at least before B takes it away, so that it can be read.
enum { NOTICE_READ_FRAMES = 60 };

// Shows title and text (word-wrapped) in a framed black box in the middle of the screen, over
// what behind draws each frame (nothing when empty), until B is pressed after NOTICE_READ_FRAMES
// frames; that press clicks and is used up. One call is the whole notice: any screen can call it
// where something went wrong and then go on as before.
void gameShowNotice(const std::string& title, const std::string& text,
                    const std::function<void()>& behind = {});

// The lines of text as the notice box breaks them for the screen size in gfx_screen.
std::vector<std::string> gameNoticeLines(const std::string& text);
