# Finds libmodbus and defines the imported target Libmodbus::Libmodbus.
#
# Searched with find_path/find_library, so that a cross-build finds the copy built for its target in
# a prefix named by CMAKE_PREFIX_PATH (the toolchain file keeps the search inside its root paths). A
# native build takes pkg-config's answer as a hint; pkg-config is never asked in a cross-build, where
# it would name the build machine's own copy.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PC_LIBMODBUS QUIET libmodbus)
  endif()
endif()

find_path(Libmodbus_INCLUDE_DIR modbus.h
  HINTS ${PC_LIBMODBUS_INCLUDEDIR} ${PC_LIBMODBUS_INCLUDE_DIRS}
  PATH_SUFFIXES modbus)
find_library(Libmodbus_LIBRARY NAMES modbus libmodbus
  HINTS ${PC_LIBMODBUS_LIBDIR} ${PC_LIBMODBUS_LIBRARY_DIRS})

if(Libmodbus_INCLUDE_DIR AND EXISTS "${Libmodbus_INCLUDE_DIR}/modbus-version.h")
  file(STRINGS "${Libmodbus_INCLUDE_DIR}/modbus-version.h" _libmodbus_version
       REGEX "^#define LIBMODBUS_VERSION_STRING")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" Libmodbus_VERSION "${_libmodbus_version}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libmodbus
  REQUIRED_VARS Libmodbus_LIBRARY Libmodbus_INCLUDE_DIR
  VERSION_VAR Libmodbus_VERSION)

if(Libmodbus_FOUND AND NOT TARGET Libmodbus::Libmodbus)
  add_library(Libmodbus::Libmodbus UNKNOWN IMPORTED)
  set_target_properties(Libmodbus::Libmodbus PROPERTIES
    IMPORTED_LOCATION "${Libmodbus_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Libmodbus_INCLUDE_DIR}")
  if(WIN32)
    set_property(TARGET Libmodbus::Libmodbus APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32)
  endif()
endif()
mark_as_advanced(Libmodbus_INCLUDE_DIR Libmodbus_LIBRARY)
