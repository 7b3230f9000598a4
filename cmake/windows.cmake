# The Windows build (cmake/mingw64-toolchain.cmake): the game is a GUI program started by SDLmain,
# whose WinMain sends standard output and error to stdout.txt and stderr.txt beside the exe; the
# tools and tests are console programs started by platform/console_main_windows.cpp. The
# platform's own sources replace the POSIX ones.

# SDL's pkg-config flags rename main for every source; only those that include SDL's header (and
# so declare SDL_main as C) may be renamed.
get_target_property(sdl_options PkgConfig::SDLDEPS INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM sdl_options -Dmain=SDL_main)
set_target_properties(PkgConfig::SDLDEPS PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_options}")

find_library(QUORIX_SDLMAIN SDLmain REQUIRED)
foreach(game quorix-desktop quorix-handheld)
  set_target_properties(${game} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(${game} PRIVATE mingw32 ${QUORIX_SDLMAIN} PkgConfig::SDLDEPS)
endforeach()

# Every program made after this point gets a console main, taken from the library only where the
# program's main became SDL_main.
add_library(quorix_console_main STATIC ${CMAKE_SOURCE_DIR}/platform/console_main_windows.cpp)
target_link_libraries(quorix_console_main PUBLIC PkgConfig::SDLDEPS)
link_libraries(quorix_console_main)

# gmtime_r and the other re-entrant time calls of mingw-w64's headers; setenv and unsetenv.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/posix_windows.h>")

# The test programs find the source and build trees by their paths on the build machine, which
# wine shows as drive Z:.
set(QUORIX_TEST_PATH_PREFIX "Z:")
