# Building for Windows on another system (MinGW-w64, see mingw-w64-x86_64.cmake): programs of the build
# that must run during the build (quiltor-cli writes English.lng) and the tests run under Wine, through a
# small wrapper that puts Qt's and MinGW's DLLs on the program's PATH.
find_program(QUILTOR_WINE wine)
if(NOT QUILTOR_WINE)
  message(FATAL_ERROR "Cross-building for Windows runs quiltor-cli during the build and needs Wine "
                      "(Debian: apt install wine wine64), or set CMAKE_CROSSCOMPILING_EMULATOR.")
endif()

# Folders holding the DLLs the programs load: Qt's bin folder and the compiler's runtime.
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qt_bin "${_qt_core_dll}" DIRECTORY)
set(QUILTOR_WINDOWS_DLL_DIRS ${_qt_bin})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE _path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${_path}" AND EXISTS "${_path}")
    get_filename_component(_dir "${_path}" DIRECTORY)
    get_filename_component(_dir "${_dir}" REALPATH)
    list(APPEND QUILTOR_WINDOWS_DLL_DIRS ${_dir})
  endif()
endforeach()
foreach(prefix IN LISTS CMAKE_PREFIX_PATH CMAKE_FIND_ROOT_PATH)
  if(IS_DIRECTORY "${prefix}/bin")
    list(APPEND QUILTOR_WINDOWS_DLL_DIRS ${prefix}/bin)
  endif()
endforeach()
list(APPEND QUILTOR_WINDOWS_DLL_DIRS /usr/x86_64-w64-mingw32/lib)   # Debian's MinGW zlib and others
list(REMOVE_DUPLICATES QUILTOR_WINDOWS_DLL_DIRS)

# Wine sees the root of this system as drive Z:.
set(QUILTOR_WINE_DLL_PATH "")
foreach(dir IN LISTS QUILTOR_WINDOWS_DLL_DIRS)
  string(REPLACE "/" "\\" _win "Z:${dir}")
  string(APPEND QUILTOR_WINE_DLL_PATH "${_win};")
endforeach()
string(REGEX REPLACE ";$" "" QUILTOR_WINE_DLL_PATH "${QUILTOR_WINE_DLL_PATH}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
