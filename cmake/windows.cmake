# The Windows build (cmake/mingw64-toolchain.cmake): the game is a GUI program started by SDLmain,
# whose WinMain sends standard output and error to stdout.txt and stderr.txt beside the exe; the
# tools and tests are console programs started by platform/console_main_windows.cpp. The
# platform's own sources replace the POSIX ones.

# SDL's pkg-config flags rename main for every source; only those that include SDL's header (and
# so declare SDL_main as C) may be renamed.
get_target_property(sdl_options PkgConfig::SDLDEPS INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM sdl_options -Dmain=SDL_main)
set_target_properties(PkgConfig::SDLDEPS PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_options}")

enable_language(RC)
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

# The game's icon, drawn by the media generator, and its version information.
set(QUORIX_ICO ${CMAKE_BINARY_DIR}/quorix.ico)
add_custom_command(OUTPUT ${QUORIX_ICO} COMMAND mkmedia --ico ${QUORIX_ICO} DEPENDS mkmedia
  COMMENT "Drawing the Windows icon")
string(REPLACE "." "," QUORIX_VERSION_COMMAS "${QUORIX_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/platform/quorix_windows.rc.in ${CMAKE_BINARY_DIR}/quorix.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quorix.rc PROPERTIES OBJECT_DEPENDS ${QUORIX_ICO})
target_sources(quorix-desktop PRIVATE ${CMAKE_BINARY_DIR}/quorix.rc)

# The zip a Windows player unpacks and plays (target windows-package):
#   Quorix/quorix.exe, SDL.dll, SDL_mixer.dll, SDL_gfx.dll (stripped), icon32.bmp, game/,
#   README.txt (CR LF, for Notepad), LICENSE, LICENSES/ with LICENSES/linked/ for the three DLLs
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
foreach(dll SDL SDL_mixer SDL_gfx)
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
