// The sidequest map screen.
#pragma once

// Returns the path of the level to play (owned by the screen, valid until the next call) or null.
const char* gameSidequestMap(int reentry);
