// Main menu. (Placeholder until the front end lands: it chooses Exit at once.)
#include "frontend/mainmenu.h"

int gameMainmenu() { return 0; }
