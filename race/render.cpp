// Level drawing. (Placeholder until the race lands.)
#include "race/render.h"

void gameDraw() {}
