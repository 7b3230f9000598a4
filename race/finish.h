// The screen after every run: scoring, records, saving.
#pragma once

void gameMapFinishScreen();
