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

# Whoever ships the package puts their own name and address here: it becomes the package's
# Maintainer field and the changelog's signature. The default names the project at an address
# in the reserved .invalid domain, which reaches nobody.
set(PLATTERIX_PACKAGE_MAINTAINER "Platterix packager <packager@platterix.invalid>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")
set(PLATTERIX_PACKAGE_RELEASE 1)
set(PLATTERIX_PACKAGE_VERSION "${PROJECT_VERSION}-${PLATTERIX_PACKAGE_RELEASE}")
if(PLATTERIX_PACKAGE_MAINTAINER MATCHES "\\.invalid>$")
  message(STATUS "The Debian package's maintainer is the placeholder ${PLATTERIX_PACKAGE_MAINTAINER}: "
                 "set PLATTERIX_PACKAGE_MAINTAINER to your name and address before you ship it")
endif()

# The generated packaging files: the manual pages, the AppStream metainfo and the changelog.
set(packaging_source "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_build "${PROJECT_BINARY_DIR}/packaging")
set(PLATTERIX_APPSTREAM_ID "invalid.platterix.platterix")
configure_file("${packaging_source}/platterix.metainfo.xml.in"
  "${packaging_build}/${PLATTERIX_APPSTREAM_ID}.metainfo.xml" @ONLY)
install(FILES "${packaging_build}/${PLATTERIX_APPSTREAM_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Manual pages and the changelog go in compressed as Debian wants them (gzip -9n: no name,
# no time stamp, so the same sources give the same bytes).
find_program(PLATTERIX_GZIP gzip REQUIRED)
set(packaging_compressed)
foreach(page platterix.1 platterix-inspect.1 platterix-make-playlists.1)
  configure_file("${packaging_source}/man/${page}.in" "${packaging_build}/${page}" @ONLY)
  list(APPEND packaging_compressed "${packaging_build}/${page}")
endforeach()
configure_file("${packaging_source}/changelog.in" "${packaging_build}/changelog.Debian" @ONLY)
list(APPEND packaging_compressed "${packaging_build}/changelog.Debian")
set(packaging_gz)
foreach(file IN LISTS packaging_compressed)
  add_custom_command(OUTPUT "${file}.gz"
    COMMAND ${PLATTERIX_GZIP} -9nkf "${file}"
    DEPENDS "${file}" VERBATIM)
  list(APPEND packaging_gz "${file}.gz")
endforeach()
add_custom_target(platterix_packaging_files ALL DEPENDS ${packaging_gz})
install(FILES "${packaging_build}/platterix.1.gz" "${packaging_build}/platterix-inspect.1.gz"
  "${packaging_build}/platterix-make-playlists.1.gz"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging_build}/changelog.Debian.gz" "${packaging_source}/copyright"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/platterix")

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
# A stripped installation, as the package's, also drops each program's .comment section (the
# compiler's version, from every object linked in), as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program platterix platterix-inspect platterix-make-playlists)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
# `package_source`: the sources, without git's files and the build folders.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_dir_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.cache/" "^${source_dir_pattern}/build/")

set(CPACK_DEBIAN_PACKAGE_NAME "platterix")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PLATTERIX_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLATTERIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The font the layout is drawn for and the play history's SQLite driver (a Qt plug-in), which
# nothing links. dpkg-shlibdeps finds the libraries
# the programs link, with their versions (Qt's X11 platform and JPEG/GIF readers come with
# libqt6gui6); without it the package names them itself. Each package is named once.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libqt6sql6-sqlite")
find_program(PLATTERIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PLATTERIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package lists only "
                 "its fixed dependencies")
  string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libqt6sql6 (>= 6.4), libqt6dbus6 (>= 6.4), libmpv2, libssl3, ")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Titles in Chinese, Japanese and Korean letters: the screen's fonts fall back to Noto CJK,
# which Liberation lacks. Recommended: without it those titles show as boxes, nothing fails.
if(CPACK_DEBIAN_PACKAGE_RECOMMENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", fonts-noto-cjk")
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()

include(CPack)
