// Every sound of the game, synthesised: 22050 Hz, 16-bit mono WAV files.
#pragma once

#include <string>
#include <vector>

enum { SND_RATE = 22050 };

struct Sound {
    std::string path;            // relative to the ready-to-run folder
    std::vector<double> samples; // -1 to 1
};

std::vector<Sound> sndAll();
std::string wavEncode(const std::vector<double>& samples);
