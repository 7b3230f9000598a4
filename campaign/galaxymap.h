// The galactic map screen, and the heads-up display it shares with the sidequest map screen.
#pragma once

#include "campaign/chosenmap.h"

#include <SDL.h>
#include <optional>
#include <string>

struct MapResult;

// Returns the map to play, or nothing when the player leaves the screen.
std::optional<ChosenMap> gameMainMap(int reentry);

// Shared with the sidequest map screen. offset slides the display sideways during a fly-in.
// Moves the camera a fifteenth of the way to the plane point (x, y), the stars against it, and
// the display's slide a fifteenth of the way home.
void gameMapGlide(double x, double y, double& slide);
// Draws picture centred on the plane point (px, py) as seen through the camera.
void gameMapDrawCentred(SDL_Surface* picture, double px, double py);
// The black boxes and white outlines at the top and bottom edge that the texts sit on.
void gameMapDrawFrame(double offset);
// "Completed!" or "Uncompleted!" at the bottom, the map's name at the top, and the four best
// results of record with their icons and medals along the top edge.
void gameMapDrawRecord(const MapResult& record, const std::string& name, double offset);
