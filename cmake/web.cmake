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

# SDL_gfx 2.0.27 (https://github.com/ferzkopp/SDL_gfx, commit 4cc9485): its release archive or an
# unpacked folder of it. Every file the build compiles is checked against the list of the
# release's sha256 sums before it is used.
set(QUORIX_SDL_GFX ${CMAKE_SOURCE_DIR}/../shared/third-party/SDL_gfx-2.0.27.tar.gz CACHE FILEPATH
    "SDL_gfx 2.0.27's sources: its archive or an unpacked folder")
set(QUORIX_SDL_GFX_SUMS ${CMAKE_SOURCE_DIR}/../shared/third-party/SDL_gfx-2.0.27.files.sha256
    CACHE FILEPATH "sha256 of every file of SDL_gfx 2.0.27 (paths relative to its top folder)")
get_filename_component(gfx_input ${QUORIX_SDL_GFX} ABSOLUTE)
if(IS_DIRECTORY ${gfx_input})
  set(gfx_dir ${gfx_input})
elseif(EXISTS ${gfx_input})
  set(gfx_unpacked ${CMAKE_BINARY_DIR}/third-party)
  file(REMOVE_RECURSE ${gfx_unpacked})
  file(ARCHIVE_EXTRACT INPUT ${gfx_input} DESTINATION ${gfx_unpacked})
  file(GLOB gfx_dir LIST_DIRECTORIES true ${gfx_unpacked}/*)
else()
  message(FATAL_ERROR "SDL_gfx 2.0.27's sources are not at '${QUORIX_SDL_GFX}'; set QUORIX_SDL_GFX "
                      "to its archive (SDL_gfx-2.0.27.tar.gz) or an unpacked folder of it")
endif()
if(NOT EXISTS ${QUORIX_SDL_GFX_SUMS})
  message(FATAL_ERROR "No list of SDL_gfx 2.0.27's sha256 sums at '${QUORIX_SDL_GFX_SUMS}'")
endif()
set(gfx_c SDL_framerate.c SDL_gfxPrimitives.c SDL_rotozoom.c SDL_gfxBlitFunc.c)
set(gfx_h SDL_framerate.h SDL_gfxPrimitives.h SDL_gfxPrimitives_font.h SDL_rotozoom.h
          SDL_gfxBlitFunc.h)
file(STRINGS ${QUORIX_SDL_GFX_SUMS} gfx_sums)
foreach(f ${gfx_c} ${gfx_h})
  set(expected "")
  foreach(line ${gfx_sums})
    if(line MATCHES "^([0-9a-f]+)  (\\./)?${f}$")
      set(expected ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT EXISTS ${gfx_dir}/${f})
    message(FATAL_ERROR "SDL_gfx's ${f} is missing from '${QUORIX_SDL_GFX}'")
  endif()
  file(SHA256 ${gfx_dir}/${f} actual)
  if(NOT expected OR NOT actual STREQUAL expected)
    message(FATAL_ERROR "SDL_gfx's ${f} in '${QUORIX_SDL_GFX}' is not that of SDL_gfx 2.0.27 "
                        "(sha256 ${actual}, the list says '${expected}')")
  endif()
endforeach()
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
