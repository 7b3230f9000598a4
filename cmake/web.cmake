# The web build's libraries: emscripten's own SDL 1 and SDL_mixer (JavaScript, in the compiler's
# package), SDL_gfx 2.0.27 compiled from its upstream sources, and the parts of emscripten's SDL
# that the game cannot use as they are, replaced in platform/web/. That replacement leans on the
# insides of emscripten's SDL library, so the build takes exactly the version it was written for.
set(QUORIX_EMSCRIPTEN_VERSION 3.1.6)
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL QUORIX_EMSCRIPTEN_VERSION)
  message(FATAL_ERROR
    "The web build needs emscripten ${QUORIX_EMSCRIPTEN_VERSION} (Debian 12's package), not "
    "'${EMSCRIPTEN_VERSION}': platform/web/ replaces parts of that version's SDL library and "
    "relies on its insides.")
endif()
enable_language(C)

# SDL_gfx 2.0.27 (https://github.com/ferzkopp/SDL_gfx, commit 4cc9485): its release archive or a
# folder of its sources, checked by the files it compiles and copied into the build by
# scripts/third-party.sh against scripts/third-party/SDL_gfx-2.0.27.sha256, as the other builds
# check theirs; the build compiles the copy.
set(QUORIX_SDL_GFX "$ENV{SDL_GFX_SOURCE}" CACHE PATH
    "SDL_gfx 2.0.27's sources, its archive or a folder (default: ../shared/third-party's archive)")
set(gfx_dir ${CMAKE_BINARY_DIR}/third-party/SDL_gfx-2.0.27)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/third-party)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "SDL_GFX_SOURCE=${QUORIX_SDL_GFX}" bash -c
    "source \"$1\" && from=$(third_party_pick web SDL_GFX_SOURCE \"$2\" \"$3\") && third_party_copy web \"$4\" \"$from\" \"$5\""
    check ${CMAKE_SOURCE_DIR}/scripts/third-party.sh
    ${CMAKE_SOURCE_DIR}/../shared/third-party/SDL_gfx-2.0.27.tar.gz
    "SDL_gfx-2.0.27.tar.gz (https://github.com/ferzkopp/SDL_gfx, commit 4cc9485, or the author's release archive)"
    ${CMAKE_SOURCE_DIR}/scripts/third-party/SDL_gfx-2.0.27.sha256 ${gfx_dir}
  RESULT_VARIABLE gfx_checked ERROR_VARIABLE gfx_problem)
if(NOT gfx_checked EQUAL 0)
  message(FATAL_ERROR "SDL_gfx 2.0.27 for the web build:\n${gfx_problem}")
endif()
set(gfx_c SDL_framerate.c SDL_gfxPrimitives.c SDL_rotozoom.c SDL_gfxBlitFunc.c)
list(TRANSFORM gfx_c PREPEND ${gfx_dir}/)
add_library(quorix_sdl_gfx STATIC ${gfx_c})
# Its headers come before the compiler's: emscripten ships older copies of two of them.
target_include_directories(quorix_sdl_gfx BEFORE PUBLIC ${gfx_dir})
target_compile_options(quorix_sdl_gfx PRIVATE -w)

# Stands where the other builds have pkg-config's SDL, SDL_mixer and SDL_gfx. Every source sees
# platform/web/sdl_web.h first: what emscripten's SDL headers lack of SDL 1.2.
add_library(PkgConfig::SDLDEPS INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDLDEPS INTERFACE quorix_sdl_gfx)
target_compile_options(PkgConfig::SDLDEPS INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/sdl_web.h>)
target_link_options(PkgConfig::SDLDEPS INTERFACE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/sdl_web.js"
  -sALLOW_MEMORY_GROWTH=1)
