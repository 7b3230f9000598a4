# The installed desktop game, in the layout Debian packages use: the programs in bin, the read-only
# data in share/quorix, the menu entry, AppStream metainfo, icons, the manual page and the package
# documents. `cpack -G DEB` in the build folder packs the same files (scripts/deb.sh).
include(GNUInstallDirs)

set(QUORIX_VERSION 1.0.0)
set(QUORIX_MAINTAINER "Quorix! developers <quorix@example.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(QUORIX_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)

# The launcher finds the data from its own place, so that a DESTDIR or relocated install works.
file(RELATIVE_PATH QUORIX_BIN_TO_DATA /p/${CMAKE_INSTALL_BINDIR} /p/${QUORIX_DATA_DIR})
configure_file(${CMAKE_SOURCE_DIR}/desktop/quorix.in ${QUORIX_DESKTOP_OUT}/quorix @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/org.quorix.quorix.metainfo.xml.in
               ${QUORIX_DESKTOP_OUT}/org.quorix.quorix.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/changelog.in ${QUORIX_DESKTOP_OUT}/changelog @ONLY)

# The package's copyright file: desktop/copyright's paragraphs, then the full texts of the two
# licences from LICENSES/, in the indented form Debian's machine-readable format wants.
set(QUORIX_COPYRIGHT_TEXT "")
file(READ ${CMAKE_SOURCE_DIR}/desktop/copyright QUORIX_COPYRIGHT_TEXT)
foreach(licence Expat:MIT CC-BY-4.0:CC-BY-4.0)
  string(REPLACE ":" ";" licence ${licence})
  list(GET licence 0 name)
  list(GET licence 1 file)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSES/${file}.txt text)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  # Twice, for runs of empty lines.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(APPEND QUORIX_COPYRIGHT_TEXT "\nLicense: ${name}\n${text}\n")
endforeach()
file(WRITE ${QUORIX_DESKTOP_OUT}/copyright "${QUORIX_COPYRIGHT_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/desktop/copyright
             ${CMAKE_SOURCE_DIR}/LICENSES/MIT.txt ${CMAKE_SOURCE_DIR}/LICENSES/CC-BY-4.0.txt)

# Manual pages and the changelog are shipped compressed, without time stamps.
set(QUORIX_GZ_OUTPUTS ${QUORIX_DESKTOP_OUT}/quorix.6.gz ${QUORIX_DESKTOP_OUT}/changelog.gz)
add_custom_command(OUTPUT ${QUORIX_GZ_OUTPUTS}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/desktop/quorix.6 > ${QUORIX_DESKTOP_OUT}/quorix.6.gz
  COMMAND gzip -9nc ${QUORIX_DESKTOP_OUT}/changelog > ${QUORIX_DESKTOP_OUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E create_symlink quorix.6.gz ${QUORIX_DESKTOP_OUT}/quorix-desktop.6.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/quorix.6 ${QUORIX_DESKTOP_OUT}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(desktop_docs ALL DEPENDS ${QUORIX_GZ_OUTPUTS})

install(TARGETS quorix-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${QUORIX_DESKTOP_OUT}/quorix DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shipped levels, graph and tips; the pictures and sounds come from the media generator. Never
# the ready-to-run folder's game/ as a whole: it holds the saves of whoever played there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/game/ DESTINATION ${QUORIX_DATA_DIR}/game
        PATTERN ".*" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/org.quorix.quorix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORIX_DESKTOP_OUT}/org.quorix.quorix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUORIX_DESKTOP_OUT}/quorix.6.gz ${QUORIX_DESKTOP_OUT}/quorix-desktop.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${QUORIX_DESKTOP_OUT}/copyright ${QUORIX_DESKTOP_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${QUORIX_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORIX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "2D racing game of ships, blocks and the clock
Quorix! is a single-player racing game: fly a ship through maps built of
square blocks, bounce off walls, collect coins, use speed-up and slow-down
pads, avoid killer blocks and reach the finish before the fuel runs out.
Every run is scored for time, coins, wall hits and points against bronze,
silver and gold thresholds. A campaign on a galactic map, sidequests and a
map editor are included.")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb-games.cmake)
include(CPack)
