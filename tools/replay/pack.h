// Packs: a level and a run on it in one text file, for sharing a run on a map the receiver may
// not have. The format is in the README:
//   # quorix-pack: 1
//   # level: NAME            (the map's place under game/lvl/, or its file name)
//   |LINE                    (every line of the level file, CR LF read as LF)
//   \                        (only when the level's last line has no line end)
//   the recording, as it is, with its level hash line
#pragma once

#include "race/recording.h"

#include <string>

constexpr const char* PACK_FIRST_LINE = "# quorix-pack: 1";
// The largest pack read: the largest recording and a level far above the largest the loader
// takes.
constexpr long long PACK_MAX_BYTES = REPLAY_MAX_BYTES + (8LL << 20);

// The name a pack gives the level at path: the part after "game/lvl/" when the path has one
// (so "mm/3.dat"), else the file's name.
std::string packLevelName(const std::string& path);

// The pack of the level's bytes (as read, CR LF as LF) under that name and the recording's text.
std::string packMake(const std::string& name, const std::string& levelBytes,
                     const std::string& recordingText);

struct Pack {
    std::string name;
    std::string level;     // the level file's bytes
    std::string recording; // the recording's text
};

// Splits a pack; false with a message when it is none or is damaged. The name is refused when
// it could lead out of game/lvl/.
bool packRead(const std::string& text, Pack& out, std::string& error);

// Reads the file when it has at most limit bytes; false with a message when it cannot be read or
// is larger (a file that says it is larger is refused before a byte of it is read).
bool packReadFile(const std::string& path, long long limit, std::string& out, std::string& error);
