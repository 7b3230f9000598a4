// Map saving: the grid rows, then the eighteen values put into the same document through the INI
// store, written whole in one atomic replacement, and the sidequest list rebuilt.
#include "editor/save.h"
#include "campaign/sidequests.h"
#include "data/ini.h"
#include "editor/state.h"
#include "platform/binding.h"
#include "platform/files.h"
#include "race/blocks.h"
#include "race/level.h"

#include <cstdio>

namespace {

// Any byte that is no block code reads as empty; writing it as '/' keeps a stray line break or
// '[' of a damaged map from breaking the rows or starting the settings early.
char saveCode(int x, int y) {
    if (x >= int(lvl.grid.size()) || y >= int(lvl.grid[size_t(x)].size())) return BLOCK_EMPTY;
    const char c = lvl.grid[size_t(x)][size_t(y)];
    return blockType(c) ? c : BLOCK_EMPTY;
}

} // namespace

std::string editorMapDocument() {
    // Every row ends with CR LF on disk. A text-mode writer turns LF into CR LF itself, so the
    // document then holds the LF alone, as the text-mode reader would give it back.
    const std::string rowEnd = bindTextMode() ? "\n" : "\r\n";
    IniFile doc;
    doc.path = editor_mappath;
    doc.data.reserve(size_t(lvl.h) * size_t(lvl.w + 2) + 512);
    for (int y = 0; y < lvl.h; y++) {
        for (int x = 0; x < lvl.w; x++)
            doc.data += saveCode(x, y);
        doc.data += rowEnd;
    }
    // Each new key goes first into its section, so the keys come out in reverse order; the level
    // reader finds them by name all the same.
    iniPutInt(&doc, "start", "direction", lvl.direction);
    iniPutInt(&doc, "size", "w", lvl.w);
    iniPutInt(&doc, "size", "h", lvl.h);
    iniPutInt(&doc, "total", "bronze", lvl.totalBronze);
    iniPutInt(&doc, "total", "silver", lvl.totalSilver);
    iniPutInt(&doc, "total", "gold", lvl.totalGold);
    iniPutInt(&doc, "time", "max", lvl.timeMax);
    iniPutInt(&doc, "time", "bronze", lvl.timeBronze);
    iniPutInt(&doc, "time", "silver", lvl.timeSilver);
    iniPutInt(&doc, "time", "gold", lvl.timeGold);
    iniPutInt(&doc, "whits", "max", lvl.whitsMax);
    iniPutInt(&doc, "whits", "bronze", lvl.whitsBronze);
    iniPutInt(&doc, "whits", "silver", lvl.whitsSilver);
    iniPutInt(&doc, "whits", "gold", lvl.whitsGold);
    iniPutInt(&doc, "coins", "bronze", lvl.coinsBronze);
    iniPutInt(&doc, "coins", "silver", lvl.coinsSilver);
    iniPutInt(&doc, "coins", "gold", lvl.coinsGold);
    iniPutInt(&doc, "complete", "medal", lvl.completeMedal);
    return doc.data;
}

int editorSaveMap(std::string* problem) {
    // The file is replaced in one step: a crash leaves the old map or the new one, never half.
    std::string why;
    const bool saved = fileWriteAtomic(editor_mappath, editorMapDocument(), &why);
    if (saved) {
        editor_ownfile = 1;
    } else {
        std::fprintf(stderr, "'editorSaveMap()': '%s' couldn't be written: %s!\n",
                     editor_mappath.c_str(), why.c_str());
        if (problem) *problem = "'" + editor_mappath + "': " + why + ".";
    }
    gameFreeSidequestList();
    gameLoadSidequestList();
    return saved ? 1 : 0;
}
