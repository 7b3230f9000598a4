#include "editor/state.h"

EditorCursor editor_cursor;
int editor_running = 0;
int editor_maploaded = 0;
std::string editor_mappath;
int editor_ownfile = 0;
