// The map a map screen hands over to be played.
#pragma once

#include <string>

struct ChosenMap {
    std::string path; // its level file
    std::string name; // as the screens show it
};
