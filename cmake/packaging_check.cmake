# Read by cpack before it packs: a Debian package installs under /usr, and the installed program
# reads its images from the prefix it was built for, so a build for any other prefix cannot be
# packed as it is.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "This build installs under ${CPACK_PACKAGING_INSTALL_PREFIX}, and a Debian "
    "package installs under /usr: make the package with scripts/package.sh (the package preset, "
    "CMAKE_INSTALL_PREFIX=/usr)")
endif()
