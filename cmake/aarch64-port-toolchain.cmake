# The aarch64 port's cross build: cmake/port-toolchain.cmake for aarch64.
set(QUORIX_PORT_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/port-toolchain.cmake)
