// The story and information screens.
#pragma once

void gameCredits();
void gameNewGameScreen();
void gameNewGameSetup();
void gameGoodbyeScreen();
