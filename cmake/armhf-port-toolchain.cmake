# The armhf port's cross build: cmake/port-toolchain.cmake for armhf.
set(QUORIX_PORT_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/port-toolchain.cmake)
