# Finds libzip and defines the imported target Libzip::Libzip.
#
# Searched with find_path/find_library rather than through libzip's own CMake package: Debian's copy of that
# package names command-line tools that Debian does not install with it. A cross-build finds the copy built
# for its target in a prefix named by CMAKE_PREFIX_PATH (the toolchain file keeps the search inside its root
# paths). A native build takes pkg-config's answer as a hint; pkg-config is never asked in a cross-build,
# where it would name the build machine's own copy.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PC_LIBZIP QUIET libzip)
  endif()
endif()

find_path(Libzip_INCLUDE_DIR zip.h
  HINTS ${PC_LIBZIP_INCLUDEDIR} ${PC_LIBZIP_INCLUDE_DIRS})
# zip.h includes zipconf.h, which some systems keep in an architecture's own folder.
find_path(Libzip_CONF_INCLUDE_DIR zipconf.h
  HINTS ${Libzip_INCLUDE_DIR} ${PC_LIBZIP_INCLUDEDIR} ${PC_LIBZIP_INCLUDE_DIRS})
find_library(Libzip_LIBRARY NAMES zip libzip
  HINTS ${PC_LIBZIP_LIBDIR} ${PC_LIBZIP_LIBRARY_DIRS})

if(Libzip_CONF_INCLUDE_DIR AND EXISTS "${Libzip_CONF_INCLUDE_DIR}/zipconf.h")
  file(STRINGS "${Libzip_CONF_INCLUDE_DIR}/zipconf.h" _libzip_version REGEX "^#define LIBZIP_VERSION \"")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" Libzip_VERSION "${_libzip_version}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libzip
  REQUIRED_VARS Libzip_LIBRARY Libzip_INCLUDE_DIR Libzip_CONF_INCLUDE_DIR
  VERSION_VAR Libzip_VERSION)

if(Libzip_FOUND AND NOT TARGET Libzip::Libzip)
  add_library(Libzip::Libzip UNKNOWN IMPORTED)
  set(_libzip_include_dirs ${Libzip_INCLUDE_DIR} ${Libzip_CONF_INCLUDE_DIR})
  list(REMOVE_DUPLICATES _libzip_include_dirs)
  set_target_properties(Libzip::Libzip PROPERTIES
    IMPORTED_LOCATION "${Libzip_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${_libzip_include_dirs}")
endif()
mark_as_advanced(Libzip_INCLUDE_DIR Libzip_CONF_INCLUDE_DIR Libzip_LIBRARY)
