# The Windows build (cmake/mingw64-toolchain.cmake) on SDL 2, through sdl12-compat as SDL.dll:
# the game is a GUI program started by platform/game_main_windows.cpp, which sends standard output
# and error to stdout.txt and stderr.txt; the tools and tests are console programs started by
# platform/console_main_windows.cpp. The platform's own sources replace the POSIX ones.

# SDL's header renames main to SDL_main in every source that includes it; pkg-config flags that
# did so for every source (classic SDL's) would rename it where nothing declares SDL_main.
get_target_property(sdl_options PkgConfig::SDLDEPS INTERFACE_COMPILE_OPTIONS)
if(sdl_options)
  list(REMOVE_ITEM sdl_options -Dmain=SDL_main)
  set_target_properties(PkgConfig::SDLDEPS PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_options}")
endif()
# Its link flags name SDLmain, whose WinMain opens the logs by narrow names; the game has its own.
get_target_property(sdl_links PkgConfig::SDLDEPS INTERFACE_LINK_LIBRARIES)
list(FILTER sdl_links EXCLUDE REGEX "SDLmain")
set_target_properties(PkgConfig::SDLDEPS PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_links}")
get_target_property(sdl_link_options PkgConfig::SDLDEPS INTERFACE_LINK_OPTIONS)
if(sdl_link_options)
  list(FILTER sdl_link_options EXCLUDE REGEX "SDLmain")
  set_target_properties(PkgConfig::SDLDEPS PROPERTIES INTERFACE_LINK_OPTIONS "${sdl_link_options}")
endif()

enable_language(RC)
foreach(game quorix-desktop quorix-handheld)
  set_target_properties(${game} PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(${game} PRIVATE ${CMAKE_SOURCE_DIR}/platform/game_main_windows.cpp)
endforeach()

# Every program made after this point gets a console main, taken from the library only where the
# program's main became SDL_main.
add_library(quorix_console_main STATIC ${CMAKE_SOURCE_DIR}/platform/console_main_windows.cpp)
target_link_libraries(quorix_console_main PUBLIC PkgConfig::SDLDEPS)
link_libraries(quorix_console_main)

# gmtime_r and the other re-entrant time calls of mingw-w64's headers; setenv and unsetenv.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/posix_windows.h>")
# The same for the targets made before this file was read.
foreach(target quorix_core quorix_headless quorix-desktop quorix-handheld)
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/posix_windows.h>")
endforeach()

# The test programs find the source and build trees by their paths on the build machine, which
# wine shows as drive Z:.
set(QUORIX_TEST_PATH_PREFIX "Z:")

# The game's icon, drawn by the media generator, its manifest and its version information.
set(QUORIX_ICO ${CMAKE_BINARY_DIR}/quorix.ico)
add_custom_command(OUTPUT ${QUORIX_ICO} COMMAND mkmedia --ico ${QUORIX_ICO} DEPENDS mkmedia
  COMMENT "Drawing the Windows icon")
string(REPLACE "." "," QUORIX_VERSION_COMMAS "${QUORIX_VERSION}")
set(QUORIX_MANIFEST ${CMAKE_SOURCE_DIR}/platform/quorix_windows.manifest)
configure_file(${CMAKE_SOURCE_DIR}/platform/quorix_windows.rc.in ${CMAKE_BINARY_DIR}/quorix.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quorix.rc PROPERTIES
  OBJECT_DEPENDS "${QUORIX_ICO};${QUORIX_MANIFEST}")
target_sources(quorix-desktop PRIVATE ${CMAKE_BINARY_DIR}/quorix.rc)

# The zip a Windows player unpacks and plays (target windows-package):
#   Quorix/quorix.exe, SDL.dll (sdl12-compat), SDL2.dll, SDL_mixer.dll, SDL_gfx.dll (stripped),
#   icon32.bmp, game/, README.txt (CR LF, for Notepad), LICENSE, LICENSES/ with LICENSES/linked/
#   for the four DLLs
set(QUORIX_WIN_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/Quorix)
# Quorix-win64.zip, or Quorix-win32.zip from the 32-bit build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QUORIX_WIN_BITS 32)
else()
  set(QUORIX_WIN_BITS 64)
endif()
set(QUORIX_WIN_ZIP_NAME Quorix-win${QUORIX_WIN_BITS}.zip)
set(QUORIX_WIN_ZIP ${CMAKE_BINARY_DIR}/package/${QUORIX_WIN_ZIP_NAME})
file(READ ${CMAKE_SOURCE_DIR}/package/windows/README.txt readme)
string(CONFIGURE "${readme}" readme @ONLY)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${CMAKE_BINARY_DIR}/package/README.txt "${readme}")
set(QUORIX_WIN_DLLS)
foreach(dll SDL SDL2 SDL_mixer SDL_gfx)
  list(APPEND QUORIX_WIN_DLLS COMMAND ${CMAKE_STRIP} -o ${QUORIX_WIN_PACKAGE_DIR}/${dll}.dll
       ${QUORIX_WIN_DEPS}/bin/${dll}.dll)
endforeach()
add_custom_target(windows-package ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUORIX_WIN_PACKAGE_DIR} ${QUORIX_WIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORIX_WIN_PACKAGE_DIR}/LICENSES/linked
  COMMAND ${CMAKE_STRIP} -o ${QUORIX_WIN_PACKAGE_DIR}/quorix.exe $<TARGET_FILE:quorix-desktop>
  ${QUORIX_WIN_DLLS}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORIX_RUN_DIR}/icon32.bmp ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_BINARY_DIR}/package/README.txt ${QUORIX_WIN_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/LICENSES
          ${QUORIX_WIN_PACKAGE_DIR}/LICENSES
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORIX_WIN_DEPS}/share/licenses
          ${QUORIX_WIN_PACKAGE_DIR}/LICENSES/linked
  COMMAND ${CMAKE_COMMAND} -DFROM=${QUORIX_RUN_DIR}/game -DTO=${QUORIX_WIN_PACKAGE_DIR}
          -P ${CMAKE_SOURCE_DIR}/package/copy-game.cmake
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${QUORIX_WIN_ZIP_NAME} --format=zip Quorix
  DEPENDS quorix-desktop media run_content
  COMMENT "Packing ${QUORIX_WIN_ZIP_NAME}")
