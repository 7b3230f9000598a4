// Finish screen. (Placeholder until scoring lands.)
#include "race/finish.h"

void gameMapFinishScreen() {}
