# Cross build for the handheld's processor: Debian's armel compiler (ARMv5TE, soft float) against a
# sysroot of Debian's armel packages made by scripts/debian-sysroot.sh.
#
#   scripts/debian-sysroot.sh armel build-arm
#   cmake --preset armel
#
# The test programs run under qemu-arm with the sysroot's loader and libraries, on the ARMv5TE
# core of the family's later models.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
# GCC notes at every std::vector<double> that GCC 7.1 changed how ARM passes such arguments; the
# whole program is built by one compiler, so nothing is passed across the change.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

set(QUORIX_ARM_SYSROOT "${CMAKE_BINARY_DIR}/sysroot" CACHE PATH "armel sysroot (scripts/debian-sysroot.sh)")
get_filename_component(QUORIX_ARM_SYSROOT "${QUORIX_ARM_SYSROOT}" ABSOLUTE)
# try_compile runs in a project of its own: hand the sysroot on to it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIX_ARM_SYSROOT)

set(CMAKE_SYSROOT "${QUORIX_ARM_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${QUORIX_ARM_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${QUORIX_ARM_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${QUORIX_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${QUORIX_ARM_SYSROOT}/usr/share/pkgconfig")

set(QUORIX_ARM_EMULATOR qemu-arm -cpu arm926)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORIX_ARM_EMULATOR} -L "${QUORIX_ARM_SYSROOT}")
