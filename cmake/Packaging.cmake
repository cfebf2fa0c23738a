# Desktop integration and the Debian package.
#
# `cmake --install` puts the programs in bin/, the manual in share/platterix/, the icons in the
# hicolor theme and the menu entry in share/applications/. `cmake --build --preset release
# --target package` makes build/release/platterix_<version>_<arch>.deb of the same files.

include(GNUInstallDirs)

# The icon: PNG files painted at build time, and the drawing for scalable use.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon ${PROJECT_BINARY_DIR}/tools/icon)
install(FILES "${PROJECT_SOURCE_DIR}/resources/platterix.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The entry in the desktop's application menu.
install(FILES "${PROJECT_SOURCE_DIR}/resources/platterix.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

set(CPACK_GENERATOR "DEB")
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_PACKAGE_NAME "platterix")
set(CPACK_PACKAGE_VENDOR "Platterix developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop jukebox for the playlists on your drives")
# Lines as they go into the package's control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Platterix turns a PC into a public jukebox. The operator gathers playlists"
  "(extended M3U, plain lists of file names and PLS files) into a jukebox list;"
  "every playlist becomes an album on a full-screen album wall. Visitors pick an"
  "album, tick songs, and the songs queue up and play one after another; random"
  "songs keep the music going when the queue runs dry. The screen can lock the"
  "machine until the operator enters a numeric password.")
set(CPACK_STRIP_FILES TRUE)
# `package_source`: the sources, without git's files and the build folders.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_dir_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.cache/" "^${source_dir_pattern}/build/")

set(CPACK_DEBIAN_PACKAGE_NAME "platterix")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack requires a maintainer; the project publishes no address, so the line names it alone.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Platterix developers")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# What the program loads at run time (Qt's X11 platform and JPEG/GIF readers come with
# libqt6gui6) and the font its layout is drawn for; dpkg-shlibdeps adds the libraries the
# programs link, with their versions.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libmpv2, libssl3, fonts-liberation2")
find_program(PLATTERIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PLATTERIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package lists only "
                 "its fixed dependencies")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
