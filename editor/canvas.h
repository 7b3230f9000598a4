// The editor's canvas: the map under edit drawn as in a race, the bracket cursor, block choice
// (every block type, in the table's order) and painting with the start and finish rules.
#pragma once

#include <SDL.h>

struct KeyState;

// Cursor on block (0, 0) and the camera on its centre; the chosen block stays.
void editorSetupEditing();

// A direction key, L or R acts on its press and then every 5 frames once held past 25.
int editorKeyActs(const KeyState& key);

// The painting rules on the cursor's cell for the held keys: start blocks only move, a finish is
// replaced or erased only while another one exists, but placing the start replaces it.
void editorPaint(int paintReady, int bHeld, int xHeld);

// The picture B would place (its first 24 x 24 frame is shown), null for the empty block.
SDL_Surface* editorBlockPicture(int block);

// One canvas frame's logic before the menu: cursor moves with auto-repeat, the gliding view, block
// choice and painting. paintReady turns 1 once B and X are both up.
void editorCanvasLogic(int& paintReady);

// The race renderer is reused for the canvas: the ship parked outside the view, the countdown long
// over.
void editorParkShip();

// One canvas frame's drawing: the map as in a race, its border, the cursor and the preview.
void editorDrawCanvas();
