// The one-time set-up of random seed, star field and run flags.
#pragma once

void gameMainSetup();
