// The fuel menu before every run.
#pragma once

#include <string>

// Sets player.fuel; clears game_levelrunning when the player backs out.
void gameFuelmenu(const std::string& name);
