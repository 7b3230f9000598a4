// The main menu with its demonstration map and tips.
#pragma once

// Non-zero for another pass (campaign when game_mainrunning is 1), 0 for Exit.
int gameMainmenu();
