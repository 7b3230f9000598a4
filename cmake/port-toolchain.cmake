# The handheld ports' cross build for QUORIX_PORT_ARCH, aarch64 or armhf (the presets port-aarch64
# and port-armhf set it): Debian 11's GCC 10 with its own C library (glibc 2.31) from
# scripts/bullseye-toolchain.sh, the build machine's binutils of the same target, the C++ and GCC
# runtimes linked in, and the libraries of scripts/port-deps.sh (sdl12-compat shared, SDL_mixer and
# SDL_gfx static). scripts/ci-ports.sh shows the whole way.
#
#   QUORIX_PORT_TOOLCHAIN  the unpacked compiler (default: BUILD/bullseye/toolchain)
#   QUORIX_PORT_DEPS       the libraries' prefixes (default: BUILD/deps)
#   QUORIX_PORT_RUNROOT    a sysroot with SDL2 for running the programs under qemu
#                          (default: BUILD/runroot/sysroot)
if(QUORIX_PORT_ARCH STREQUAL "aarch64")
  set(triplet aarch64-linux-gnu)
  set(QUORIX_PORT_DEBIAN_ARCH arm64)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(QUORIX_PORT_EMULATOR qemu-aarch64)
elseif(QUORIX_PORT_ARCH STREQUAL "armhf")
  set(triplet arm-linux-gnueabihf)
  set(QUORIX_PORT_DEBIAN_ARCH armhf)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(QUORIX_PORT_EMULATOR qemu-arm)
else()
  message(FATAL_ERROR "QUORIX_PORT_ARCH is '${QUORIX_PORT_ARCH}', not aarch64 or armhf")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(QUORIX_PORT_TRIPLET ${triplet})

set(QUORIX_PORT_TOOLCHAIN "${CMAKE_BINARY_DIR}/bullseye/toolchain" CACHE PATH
    "Debian 11's cross compiler, unpacked (scripts/bullseye-toolchain.sh)")
set(QUORIX_PORT_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH
    "sdl12-compat, SDL_mixer and SDL_gfx for the port (scripts/port-deps.sh)")
set(QUORIX_PORT_RUNROOT "${CMAKE_BINARY_DIR}/runroot/sysroot" CACHE PATH
    "a sysroot with SDL2 for qemu -L")
foreach(var QUORIX_PORT_TOOLCHAIN QUORIX_PORT_DEPS QUORIX_PORT_RUNROOT)
  get_filename_component(${var} "${${var}}" ABSOLUTE)
endforeach()
# try_compile runs in a project of its own: hand the settings on to it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIX_PORT_ARCH QUORIX_PORT_TOOLCHAIN
     QUORIX_PORT_DEPS QUORIX_PORT_RUNROOT)

set(CMAKE_C_COMPILER "${QUORIX_PORT_TOOLCHAIN}/usr/bin/${triplet}-gcc-10")
set(CMAKE_CXX_COMPILER "${QUORIX_PORT_TOOLCHAIN}/usr/bin/${triplet}-g++-10")
set(CMAKE_AR "/usr/bin/${triplet}-ar" CACHE FILEPATH "")
set(CMAKE_RANLIB "/usr/bin/${triplet}-ranlib" CACHE FILEPATH "")
set(CMAKE_STRIP "/usr/bin/${triplet}-strip" CACHE FILEPATH "")
# The sysroot is named in the flags too: projects that ask for an old CMake's policies (such as
# sdl12-compat) build their compiler checks without CMAKE_SYSROOT, and the compiler then takes the
# build machine's newer C library of the same target.
set(flags "--sysroot=${QUORIX_PORT_TOOLCHAIN} -B/usr/${triplet}/bin/")
set(CMAKE_C_FLAGS_INIT "${flags}")
# GCC notes at every std::vector<double> that GCC 7.1 changed how ARM passes such arguments; the
# whole program is built by one compiler, so nothing is passed across the change.
set(CMAKE_CXX_FLAGS_INIT "${flags} -Wno-psabi")
# The devices have a C library (2.31 or later) but no libstdc++ of this compiler's age.
set(CMAKE_EXE_LINKER_FLAGS_INIT "${flags} -static-libstdc++ -static-libgcc -pthread")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${flags} -static-libstdc++ -static-libgcc -pthread")

set(CMAKE_SYSROOT "${QUORIX_PORT_TOOLCHAIN}")
set(CMAKE_FIND_ROOT_PATH "${QUORIX_PORT_TOOLCHAIN}" "${QUORIX_PORT_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR}
    "${QUORIX_PORT_DEPS}/sdl12-compat/lib/pkgconfig:${QUORIX_PORT_DEPS}/sdl-deps/lib/pkgconfig")

# The ports read a standard game controller, in SDL 2's order.
set(QUORIX_HANDHELD_PAD gamecontroller CACHE STRING "The handheld build's pad")

set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORIX_PORT_EMULATOR} -L "${QUORIX_PORT_RUNROOT}")
