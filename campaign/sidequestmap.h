// The sidequest map screen.
#pragma once

#include "campaign/chosenmap.h"

#include <optional>

// Returns the map to play, or nothing when the player leaves the screen.
std::optional<ChosenMap> gameSidequestMap(int reentry);
