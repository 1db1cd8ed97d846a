# The Debian package: `make package` (or `cpack` in the build folder)
# gives fadewise_<version>_<arch>.deb from the install rules.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "fadewise")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Fadewise developers")
set(CPACK_PACKAGE_CONTACT "Fadewise developers <fadewise@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light sequence editor for the Lanternix LED dimmer chip")
set(CPACK_PACKAGE_DESCRIPTION
  "Fadewise designs light sequences for the Lanternix, a four-channel I2C LED
dimmer chip, and writes them to the chip through a Bridgelet USB-to-I2C
adapter. Per channel it keeps a table of items (a duration and a level in
percent), a loop count and sync selections; it draws the channels as
brightness curves over time, saves sequences as .seq files and exports
the chip image as .xseq files.
.
The package holds the Qt editor, fadewise, and fadewise-cli, which does
every file and device job without a display. Simulated adapters let all
of it run without hardware.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The system-wide configuration goes to /etc, outside the prefix: the
# staging install must honour DESTDIR for it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's own files: the copyright (from the licence), the changelog and
# the conffile list that keeps a changed /etc/fadewise/adapters.conf over
# upgrades.
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${debian_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${debian_dir}/changelog @ONLY)
file(WRITE ${debian_dir}/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/fadewise/adapters.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_dir}/conffiles)
# The version has no Debian revision (a native package), so the changelog
# is changelog.gz.
add_custom_command(OUTPUT ${debian_dir}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${debian_dir}/changelog > ${debian_dir}/changelog.gz
  DEPENDS ${debian_dir}/changelog)
add_custom_target(fadewise_debian_files ALL DEPENDS ${debian_dir}/changelog.gz)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fadewise)
# The chip's error texts are the chip's own, spelling included.
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME fadewise)

include(CPack)
