# Build step of the target quiltor_windows_setup (cmake -P): makes the setup program from the deployed program
# folder with makensis (data/windows/quiltor.nsi). Given: NSI, DEPLOY (the folder quiltor_windows_zip made), OUT
# (the setup program), WORK (a folder for the file list), VERSION, PUBLISHER, COPYRIGHT, SITE, ICON.
#
# makensis is looked for when the step runs, not when the build is configured: a build tree made before NSIS
# was installed finds it once it is there.
cmake_minimum_required(VERSION 3.25)

set(_x86 "ProgramFiles(x86)")
find_program(MAKENSIS makensis PATHS "$ENV{${_x86}}/NSIS" "$ENV{ProgramFiles}/NSIS" NO_CACHE)
if(NOT MAKENSIS)
  message(FATAL_ERROR "The setup program needs NSIS's makensis (Debian: apt install nsis; Windows: NSIS 3 from "
                      "its installer). scripts/windows installs it.")
endif()
if(NOT IS_DIRECTORY "${DEPLOY}")
  message(FATAL_ERROR "No deployed program folder at ${DEPLOY} (the target quiltor_windows_zip makes it)")
endif()

# The numeric version of the file properties has four parts: 2.711 is 2.711.0.0.
string(REPLACE "." ";" _parts "${VERSION}")
list(LENGTH _parts _count)
while(_count LESS 4)
  list(APPEND _parts 0)
  math(EXPR _count "${_count} + 1")
endwhile()
list(JOIN _parts "." VERSION4)

# The uninstaller removes what was installed, file by file, then each folder once empty (deepest first), so
# that nothing a user put into the installation folder goes with it.
file(GLOB_RECURSE _files RELATIVE "${DEPLOY}" LIST_DIRECTORIES false "${DEPLOY}/*")
file(GLOB_RECURSE _all RELATIVE "${DEPLOY}" LIST_DIRECTORIES true "${DEPLOY}/*")
set(_dirs ${_all})
if(_files)
  list(REMOVE_ITEM _dirs ${_files})
endif()
list(SORT _files)
set(_lines "")
foreach(_f IN LISTS _files)
  string(REPLACE "/" "\\" _w "${_f}")
  string(APPEND _lines "Delete \"$INSTDIR\\${_w}\"\n")
endforeach()
# Deepest first: sorted in reverse, a folder comes after everything below it.
list(SORT _dirs)
list(REVERSE _dirs)
foreach(_d IN LISTS _dirs)
  string(REPLACE "/" "\\" _w "${_d}")
  string(APPEND _lines "RMDir \"$INSTDIR\\${_w}\"\n")
endforeach()
set(_unfiles "${WORK}/uninstall-files.nsh")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${_unfiles}" "${_lines}")

list(LENGTH _files _nfiles)
message(STATUS "Setup program of ${_nfiles} files: ${OUT}")
execute_process(
  COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DVERSION=${VERSION}" "-DVERSION4=${VERSION4}" "-DPUBLISHER=${PUBLISHER}"
          "-DCOPYRIGHT=${COPYRIGHT}" "-DSITE=${SITE}"
          "-DDEPLOY=${DEPLOY}" "-DUNFILES=${_unfiles}" "-DICON=${ICON}" "-DOUTFILE=${OUT}" "${NSI}"
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "makensis failed (${_rc})")
endif()
