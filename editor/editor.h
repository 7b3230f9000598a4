// The map editor.
#pragma once

void editor();
