# SPDX-License-Identifier: MIT
# The Debian package: "cpack" in the build folder writes tarquel_<version>_<arch>.deb.
# Included from the top-level list, as CPack must be.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarquel)
set(CPACK_PACKAGE_VENDOR "Taller de Juegos Tarquel")
set(CPACK_PACKAGE_CONTACT "Taller de Juegos Tarquel <taller@tarquel.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: keep a bouncing ball in play with a paddle")
set(CPACK_PACKAGE_DESCRIPTION
    "A small arcade game in Spanish. A blue ball bounces around the window; you
keep it in play with the paddle at the bottom, moved with the keys g and h.
Every hit is a point, and the game gets harder as the points add up.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarquel.github.io/")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARQUEL_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information stays out of the package; so do the compiler's notes.
set(CPACK_STRIP_FILES ON)
set(CPACK_TARQUEL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DropComments.cmake)

# Only the game and the package's lintian overrides, installed under /usr
# with DESTDIR, so that the desktop entry, written at install time, names the
# paths the package installs to.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

include(CPack)
