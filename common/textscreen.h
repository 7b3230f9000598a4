// The black, framed text screens of the story and the campaign: the outline, the title rule, a
// paragraph of the 8-pixel font, and the B press that turns a page.
#pragma once

#include <string>

// The outline 15 pixels inside the screen's edges.
void storyOutline();
// The outline and the rule under the title line.
void storyFrame();
// The text wrapped into boxWidth from (30, y); returns the row below its last line.
int storyParagraph(int y, const std::string& text, int boxWidth);
// True on a fresh B press (a B held over from the screen before does not count); clicks.
bool storyAccepted();
