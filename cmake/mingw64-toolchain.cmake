# Cross build for 64-bit Windows: Debian's mingw-w64 compiler against SDL, SDL_mixer and SDL_gfx
# built from source by scripts/build-sdl-deps.sh, and GoogleTest built from Debian's googletest
# sources (scripts/ci-windows.sh does both and caches them).
#
#   HOST=x86_64-w64-mingw32 scripts/build-sdl-deps.sh build-win/deps
#   cmake --preset windows
#
# The test programs and tools run under wine. QUORIX_WIN_HOST=i686-w64-mingw32 makes the 32-bit
# build (its dependencies built with the same HOST).
set(CMAKE_SYSTEM_NAME Windows)
set(QUORIX_WIN_HOST x86_64-w64-mingw32 CACHE STRING "mingw-w64 target triple")
if(QUORIX_WIN_HOST MATCHES "^i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
else()
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()
# The compilers with POSIX threads: GoogleTest needs std::mutex, which the win32-thread ones lack.
set(CMAKE_C_COMPILER ${QUORIX_WIN_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORIX_WIN_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORIX_WIN_HOST}-windres)
# The C, C++ and thread runtimes go into each program: the package ships SDL's three DLLs and
# nothing of the compiler's. SDL's libraries are named by their full paths, so -static leaves
# them DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# On 32-bit x86 the SSE2 unit does the arithmetic, as on every other build: the x87 unit's wider
# registers would change race results.
if(QUORIX_WIN_HOST MATCHES "^i686")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()

set(QUORIX_WIN_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Windows SDL prefix (scripts/build-sdl-deps.sh)")
get_filename_component(QUORIX_WIN_DEPS "${QUORIX_WIN_DEPS}" ABSOLUTE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIX_WIN_DEPS QUORIX_WIN_HOST)

set(CMAKE_FIND_ROOT_PATH "${QUORIX_WIN_DEPS}" /usr/${QUORIX_WIN_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's libraries only; its paths are absolute already.
set(ENV{PKG_CONFIG_LIBDIR} "${QUORIX_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(QUORIX_WIN_EMULATOR wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORIX_WIN_EMULATOR})
