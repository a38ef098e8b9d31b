# The Debian package of the program: "cpack -G DEB" in a build tree packs what "cmake --install"
# installs, under /usr. The desktop's caches (menu, icons, document types) are refreshed by the
# triggers of their own packages when this one is installed.
set(CPACK_PACKAGE_NAME qorn)
set(CPACK_PACKAGE_VENDOR "NORBA")
set(CPACK_PACKAGE_VERSION "${QORN_PROGRAM_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Table-tennis meeting organiser")
set(CPACK_PACKAGE_DESCRIPTION
  "QORN runs a whole table-tennis meeting at the venue, on one computer: competitions, entries from the federation's player and club database, round-robin groups, knock-out draw sheets, results and standings.")
set(CPACK_PACKAGE_CONTACT "QORN developers <qorn@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened by the program's first transfer, not linked, so the shared-library scan does not
# see it (CURLOPT_PROTOCOLS_STR needs 7.85).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
# Documents open in their default applications through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
