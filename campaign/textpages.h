// The galactic map's text screens, each waiting for B on the framed text screen.
#pragma once

// The million-points story: four pages, shown once when the campaign's best points first pass
// 999999.
void gameMillionScreen();
// The notice of a node whose map is not built yet.
void gameNotBuildScreen();
