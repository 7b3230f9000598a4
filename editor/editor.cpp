// The editor's loop: the canvas frame by frame, its main menu on Start.
#include "editor/editor.h"
#include "common/state.h"
#include "editor/canvas.h"
#include "editor/menus.h"
#include "editor/state.h"
#include "platform/input.h"
#include "platform/video.h"

void editor() {
    editor_running = 1;
    editor_maploaded = 0;
    editor_mappath.clear();
    editor_ownfile = 0;
    int paintReady = 0;
    editorMainmenu();
    while (editor_running == 1 && editor_maploaded == 1) {
        cntrlUpdate();
        editorCanvasLogic(paintReady);
        if (cntrl_key.start.pressed) {
            editorMainmenu();
            // The press that closed the menu must not paint.
            paintReady = 0;
        }
        editorParkShip();
        editorDrawCanvas();
        gfxShowScreen();
        game_levelframe += 1;
    }
}
