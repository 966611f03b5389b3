# The Debian package (scripts/package): CPack's DEB generator over the install rules, with the files Debian's
# policy asks of every package (copyright, changelog) and the dependencies computed from the binaries by
# dpkg-shlibdeps.

set(_doc ${CMAKE_INSTALL_DATADIR}/doc/quiltor)
configure_file(${PROJECT_SOURCE_DIR}/data/linux/changelog.in ${CMAKE_BINARY_DIR}/data/changelog @ONLY)
find_program(QUILTOR_GZIP gzip)
if(QUILTOR_GZIP)
  # -n: no name and time stamp in the header, so the same sources give the same package.
  execute_process(COMMAND ${QUILTOR_GZIP} -9nf ${CMAKE_BINARY_DIR}/data/changelog)
  install(FILES ${CMAKE_BINARY_DIR}/data/changelog.gz DESTINATION ${_doc})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/copyright DESTINATION ${_doc})
foreach(page quiltor quiltor-cli)
  configure_file(${PROJECT_SOURCE_DIR}/data/linux/${page}.1 ${CMAKE_BINARY_DIR}/data/${page}.1 @ONLY)
  if(QUILTOR_GZIP)
    execute_process(COMMAND ${QUILTOR_GZIP} -9nf ${CMAKE_BINARY_DIR}/data/${page}.1)
    install(FILES ${CMAKE_BINARY_DIR}/data/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${CMAKE_BINARY_DIR}/data/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiltor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${QUILTOR_PUBLISHER})
set(CPACK_PACKAGE_CONTACT "Quiltor maintainers <quiltor@zentiq.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for VU42893 Modbus TCP to serial gateways")
set(CPACK_PACKAGE_DESCRIPTION
    "Quiltor configures the VU42893 family of industrial gateways, which connect\n"
    "a Modbus TCP network on Ethernet or Wi-Fi to Modbus RTU devices on RS232 or\n"
    "RS485: named configurations, the gateway's parameters, its translate table\n"
    "and enabled functions, the checksummed bank files, and the hand-over to a\n"
    "gateway through the updater programs.\n"
    "\n"
    "The command-line tool quiltor-cli checks, builds and sends configurations\n"
    "from scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${QUILTOR_MAKER_SITE}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# cpack installs what scripts/package built; it must not build the tests of a tree that has them first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
