// Program entry of both builds; the binding linked beside it makes the difference.
#include "shell/game.h"

int main() {
    return gameProgramMain();
}
