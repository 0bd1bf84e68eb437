# cpack -G DEB from the build folder makes mnemora_<version>_<arch>.deb.

set(MNEMORA_PACKAGE_MAINTAINER "Mnemora developers <developers@mnemora.org>"
    CACHE STRING "The Maintainer field of the Debian package")
# Build folders configured before keep the earlier default, an address at
# localhost that Debian's tools reject.
if(MNEMORA_PACKAGE_MAINTAINER STREQUAL "Mnemora developers <mnemora@localhost>")
  set_property(CACHE MNEMORA_PACKAGE_MAINTAINER PROPERTY VALUE
               "Mnemora developers <developers@mnemora.org>")
endif()

set(CPACK_PACKAGE_NAME mnemora)
set(CPACK_PACKAGE_VENDOR "Mnemora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flash cards: make card sets and study them")
set(CPACK_PACKAGE_INSTALL_DIRECTORY mnemora)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MNEMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Mnemora keeps flash cards in sets. Build a set in an editor window: type a
front and a back, add the card, reorder, save. Study a set in a study window:
the program shows one side of each card, you type the other, and it tells you
whether you were right, keeps score and picks the next card, repeating the
ones you missed. Accented letters are typed with Ctrl+Up.")
# The libraries come from dpkg-shlibdeps, and with them Qt's X11 platform
# plugin, which ships in libqt6gui6 on Debian. Nothing pulls in Qt's Wayland
# plugin, without which a Wayland desktop runs the program through XWayland
# (blurred at fractional scales), nor the fonts: Liberation Sans, in whose
# widths the windows were laid out, and DejaVu Sans for the signs it lacks.
# Each is a dependency of its own: as alternatives, apt met Liberation with the
# DejaVu that fontconfig brings anyway, and the tool bar showed "Fla...rds".
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Two builds of one commit give the same package, byte for byte, wherever and
# whenever they are made (see also the folders' permissions where the install
# rules begin, in CMakeLists.txt). Every time in it is the time the sources were
# last changed (SOURCE_DATE_EPOCH, which cpack honours), worked out when cpack
# runs (cmake/PackageTime.cmake), so that a build folder kept over a new
# commit takes the new time.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageTime.cmake)
set(CPACK_MNEMORA_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
