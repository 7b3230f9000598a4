// The map editor's entry point, reached from the main menu's "Map - Editor".
#pragma once

// Runs the editor until "Exit Editor"; the map last edited stays in lvl afterwards.
void editor();
