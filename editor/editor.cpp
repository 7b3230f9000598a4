// Map editor. (Placeholder until the editor lands.)
#include "editor/editor.h"

void editor() {}
