// Writing the map under edit as a level file: the block grid, then its values as INI sections.
#pragma once

#include <string>

// The whole file as it is handed to the writer under the build's text-mode rule.
std::string editorMapDocument();

// Replaces editor_mappath with the map in one step and rebuilds the sidequest list. A map that
// cannot be written is reported on standard error; returns 0 then, with the failure in words for
// the player in problem.
int editorSaveMap(std::string* problem = nullptr);
