// Fuel menu. (Placeholder until the campaign lands.)
#include "campaign/fuelmenu.h"

void gameFuelmenu(const std::string&) {}
