# Run by cpack on the staged package before it is packed: Debian keeps the programs of a game in
# /usr/games. The launcher finds the data from its own folder, so it works from there unchanged.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "no staged ${usr}/bin")
endif()
file(RENAME "${usr}/bin" "${usr}/games")
