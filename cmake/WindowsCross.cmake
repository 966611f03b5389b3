# Building for Windows on another system (MinGW-w64, see mingw-w64-x86_64.cmake): programs of the build
# that must run during the build (quiltor-cli writes English.lng) and the tests run under Wine, through a
# small wrapper that puts Qt's and MinGW's DLLs on the program's PATH.
find_program(QUILTOR_WINE wine)
if(NOT QUILTOR_WINE)
  message(FATAL_ERROR "Cross-building for Windows runs quiltor-cli during the build and needs Wine "
                      "(Debian: apt install wine wine64), or set CMAKE_CROSSCOMPILING_EMULATOR.")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsDlls.cmake)
quiltor_windows_dll_dirs(QUILTOR_WINDOWS_DLL_DIRS)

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
