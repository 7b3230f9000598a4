// The value menu: name, size, start direction, required medal and the medal thresholds of the map
// under edit, on six pages.
#pragma once

// On return the grid has the new size, the cursor lies inside it and a changed name has moved
// the map's file.
void editorValuemenu();
