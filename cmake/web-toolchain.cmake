# Build for the web browser: Debian 12's emscripten 3.1.6 (package emscripten), its C library and
# its own SDL 1 and SDL_mixer, written in JavaScript; SDL_gfx from its sources (cmake/web.cmake).
#
#   cmake --preset web                      (CMakePresets.json: this file, build-web/)
#   cmake --build build-web                 (the zip; the replay tools with --target)
#
# scripts/ci-web.sh does this and replays every proof run under node.
set(QUORIX_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "emscripten's folder (Debian's package)")
include(${QUORIX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# emcc's JavaScript optimiser needs Debian's acorn (package node-acorn, in /usr/share/nodejs),
# which a node other than Debian's own does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
