# Cross build for 32-bit x86 (i386): Debian's i686 compiler against a sysroot of Debian's i386
# packages made by scripts/debian-sysroot.sh. Its doubles are computed with SSE2, as on x86-64:
# the x87's default 80-bit registers round intermediate results differently (and the compiler
# spills them at its own choice), so the same recording would end elsewhere.
#
#   scripts/debian-sysroot.sh i386 build-i386
#   cmake --preset i386
#
# The programs run natively through the sysroot's own loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(QUORIX_I386_SYSROOT "${CMAKE_BINARY_DIR}/sysroot" CACHE PATH "i386 sysroot (scripts/debian-sysroot.sh)")
get_filename_component(QUORIX_I386_SYSROOT "${QUORIX_I386_SYSROOT}" ABSOLUTE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIX_I386_SYSROOT)

set(CMAKE_SYSROOT "${QUORIX_I386_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${QUORIX_I386_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${QUORIX_I386_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${QUORIX_I386_SYSROOT}/usr/lib/i386-linux-gnu/pkgconfig:${QUORIX_I386_SYSROOT}/usr/share/pkgconfig")

# The sysroot's libraries name their private folders (pulseaudio) with absolute run paths, which
# the loader would seek on the build machine: those folders are listed too.
set(QUORIX_I386_LIBRARY_PATH
    "${QUORIX_I386_SYSROOT}/lib/i386-linux-gnu:${QUORIX_I386_SYSROOT}/usr/lib/i386-linux-gnu:${QUORIX_I386_SYSROOT}/usr/lib/i386-linux-gnu/pulseaudio")
set(CMAKE_CROSSCOMPILING_EMULATOR "${QUORIX_I386_SYSROOT}/lib/ld-linux.so.2" --library-path
    "${QUORIX_I386_LIBRARY_PATH}")
