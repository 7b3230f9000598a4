// Reading the campaign graph. (Placeholder until the campaign lands.)
#include "campaign/mainmap.h"

MainMap mainmap;

void gameLoadMainmap() {}
