// Story screens. (Placeholders until the front end lands.)
#include "frontend/story.h"

void gameCredits() {}
void gameNewGameScreen() {}
void gameNewGameSetup() {}
void gameNotBuildScreen() {}
void gameMillionScreen() {}
void gameGoodbyeScreen() {}
