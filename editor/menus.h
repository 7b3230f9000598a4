// The editor's main menu with its questions, and the start of a new, empty map.
#pragma once

// Returns when the canvas should run (a map is loaded) or the editor should end
// (editor_running cleared).
void editorMainmenu();

// A fresh 1 x 1 map named void, its values set in the value menu, a start at the top-left block
// and a finish one block right of and below it.
void editorLoadVoidMap();

// 1 when menu item index (0 to 6) can be chosen now.
int editorItemAvailable(int index);
