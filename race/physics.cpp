// Ship physics of one frame. (Placeholder until the race lands.)
#include "race/physics.h"

void gameCalculate() {}
