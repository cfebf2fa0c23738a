# The "Platterix Kiosk" session for display managers: a session entry in the X sessions folder
# that starts the kiosk launcher, the launcher itself, the window manager's kiosk configuration
# it uses, and an example of the X server options that close the server's own ways out.

include(GNUInstallDirs)

set(kiosk_source "${PROJECT_SOURCE_DIR}/packaging/kiosk")

install(PROGRAMS "${kiosk_source}/platterix-kiosk-session"
  DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/platterix")
install(FILES "${kiosk_source}/openbox-kiosk.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/platterix")
install(FILES "${kiosk_source}/90-platterix-kiosk.conf"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/platterix/examples")

# The session entry names the launcher by its full path, which is known only when installing
# (`cmake --install --prefix`, or /usr in the Debian package), so it is written then.
install(CODE "
  set(KIOSK_SESSION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/platterix/platterix-kiosk-session\")
  configure_file(\"${kiosk_source}/platterix-kiosk.desktop.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/xsessions/platterix-kiosk.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/xsessions/platterix-kiosk.desktop\")
")

# What the launcher runs besides the jukebox: the window manager and xset. Recommended, not
# required: the jukebox itself needs neither, and the launcher says what is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openbox, x11-xserver-utils")
# All rooms: the system's Snapcast server and its clients (the program starts neither); an
# example server configuration for it.
string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", snapserver, snapclient")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/snapcast/snapserver.conf"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/platterix/examples")
