# The Debian package, made by CPack's DEB generator from the install rules (cpack -G DEB, or
# scripts/package.sh): quillmere_<version>_<architecture>.deb in the build folder. Its
# dependencies are worked out from the libraries the programs link (dpkg-shlibdeps), so that
# apt installs what they need to run and nothing of the build.
#
# The installed program is built to read its images from the install prefix's data folder, so
# the package installs where the build was configured to: /usr, as the package preset has it
# (CMAKE_INSTALL_PREFIX=/usr). cpack refuses any other prefix (packaging_check.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT "${QUILLMERE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen lighting effect over an embossed relief")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A fixed relief image bends and embosses a bright light image that bounces
across a full-screen 640 x 480, 256-colour picture, 50 frames a second, until
Esc. The picture is shown at the largest whole-number scale that fits the
desktop, on X11 or Wayland.
.
The package also brings quillmere-make-images, which makes the effect's two
images from the user's own PNG pictures, and quillmere-capture, which runs the
effect without a display and writes its frames as GIF, PNG or raw data.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# The control files as Debian wants them, whatever the umask of the one who builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_check.cmake)
include(CPack)
