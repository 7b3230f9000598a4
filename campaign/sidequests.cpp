// The sidequest list. (Placeholder until the campaign lands.)
#include "campaign/sidequests.h"

SidequestList sqlist;

void gameLoadSidequestList() {}
void gameFreeSidequestList() {
    sqlist.items.clear();
    sqlist.count = 0;
}
int gameMapDifficulty(const std::string&) { return 0; }
