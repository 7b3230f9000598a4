// The map browser: the editable maps of the sidequest folder, one of which is chosen to load.
#pragma once

#include <string>
#include <vector>

// The file of the map named name in the sidequest folder.
std::string editorMapPath(const std::string& name);

// [Editor] editable of a map file, 1 when the key or the file is missing.
int editorMapEditable(const std::string& path);

// Names of the editable maps of the sidequest folder, in listing order.
std::vector<std::string> editorListMaps();

// Returns 1 with editor_mappath set to the chosen map's file, 0 when the player backs out or no
// map is listed.
int editorFilemenu();
