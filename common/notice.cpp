// The notice box: the game's framed white-on-black style, shown over the screen it interrupts.
#include "common/notice.h"
#include "common/media.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <vector>

namespace {

const Uint32 NOTICE_BLACK = 0x000000FF;
const char* const NOTICE_HINT = "Press B to go on.";

// Characters a line holds: the screen's width less a margin, and no wider than reads well.
int noticeColumns() {
    const int fit = (gfx_screen->w - 80) / 8;
    return fit < 48 ? (fit > 8 ? fit : 8) : 48;
}

// Most text lines the box holds on this screen.
int noticeRows() {
    const int rows = (gfx_screen->h - 100) / 10;
    return rows > 1 ? rows : 1;
}

void noticeDraw(const std::string& title, const std::vector<std::string>& lines) {
    const int W = gfx_screen->w, H = gfx_screen->h;
    const int bw = 8 * noticeColumns() + 24;
    const int bh = 10 + 8 + 10 + 10 * int(lines.size()) + 10 + 8 + 10;
    const int x = W / 2 - bw / 2, y = H / 2 - bh / 2;
    gfxDrawFilledRectangle(gfx_screen, x, y, bw, bh, NOTICE_BLACK);
    gfxDrawRectangle(gfx_screen, x, y, bw, bh, GFX_WHITE);
    gfxDrawCentred(gfx_screen, W / 2, y + 10, title, GFX_WHITE);
    gfxDrawLine(gfx_screen, x, y + 23, x + bw - 1, y + 23, GFX_WHITE);
    for (size_t i = 0; i < lines.size(); i++)
        gfxDrawCentred(gfx_screen, W / 2, y + 28 + 10 * int(i), lines[i], GFX_WHITE);
    gfxDrawCentred(gfx_screen, W / 2, y + bh - 18, NOTICE_HINT, GFX_WHITE);
}

} // namespace

std::vector<std::string> gameNoticeLines(const std::string& text) {
    const size_t columns = size_t(noticeColumns());
    std::vector<std::string> lines;
    std::string line;
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ')
            p++;
        size_t end = text.find(' ', p);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(p, end - p);
        p = end;
        if (word.empty()) break;
        // A word longer than a line (a long path) is broken where the line ends.
        while (word.size() > columns) {
            if (!line.empty()) lines.push_back(line);
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
            line.clear();
        }
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    const size_t rows = size_t(noticeRows());
    if (lines.size() > rows) {
        lines.resize(rows);
        std::string& last = lines.back();
        last = last.substr(0, columns > 3 ? columns - 3 : 0) + "...";
    }
    return lines;
}

void gameShowNotice(const std::string& title, const std::string& text,
                    const std::function<void()>& behind) {
    const std::vector<std::string> lines = gameNoticeLines(text);
    for (int frame = 0;; frame++) {
        cntrlUpdate();
        if (frame >= NOTICE_READ_FRAMES && cntrl_key.b.pressed) {
            sfxPlaySFX(media.sfx_button);
            cntrl_key.b.pressed = 0;
            return;
        }
        if (behind) behind();
        noticeDraw(title, lines);
        gfxShowScreen();
    }
}
