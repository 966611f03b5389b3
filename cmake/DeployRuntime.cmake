# Install-time step of a Windows build: copies the DLLs that the programs and Qt's plug-ins load into the
# program folder. Set by the install rules: QUILTOR_DEPLOY_DIR, QUILTOR_DEPLOY_PROGRAMS, QUILTOR_DEPLOY_MODULES,
# QUILTOR_DEPLOY_DLL_DIRS, QUILTOR_DEPLOY_OBJDUMP when the build ran on another system, and QUILTOR_DEPLOY_STRIP
# (MinGW's strip: the compiler's runtime DLLs come with their debugging symbols, 24 MB for libstdc++ alone).
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)   # if(IN_LIST)
if(QUILTOR_DEPLOY_OBJDUMP)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${QUILTOR_DEPLOY_OBJDUMP}")
endif()
# Every DLL in the search folders by lower-case name: on a build system whose file names are case-sensitive,
# the dependency scan reports names in lower case (qt6core.dll for Qt6Core.dll) and cannot find them itself.
set(by_lower_name "")
foreach(dir IN LISTS QUILTOR_DEPLOY_DLL_DIRS)
  file(GLOB dlls "${dir}/*.dll" "${dir}/*.DLL")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT DEFINED "dll_${lower}")
      set("dll_${lower}" "${dll}")
    endif()
  endforeach()
endforeach()

set(scan "")
foreach(p IN LISTS QUILTOR_DEPLOY_PROGRAMS)
  list(APPEND scan "${QUILTOR_DEPLOY_DIR}/${p}")
endforeach()
list(APPEND scan ${QUILTOR_DEPLOY_MODULES})
set(copied "")
set(system "")
# Each round scans what the previous one brought in, until nothing new turns up.
while(scan)
  file(GET_RUNTIME_DEPENDENCIES
    MODULES ${scan}
    DIRECTORIES ${QUILTOR_DEPLOY_DLL_DIRS}
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    # The system's own DLLs: API sets, and what lives in the Windows folder.
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    POST_EXCLUDE_REGEXES "^[A-Za-z]:[/\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss][/\\]")
  foreach(name IN LISTS unresolved)
    string(TOLOWER "${name}" lower)
    if(DEFINED "dll_${lower}")
      list(APPEND found "${dll_${lower}}")
    else()
      list(APPEND system "${lower}")
    endif()
  endforeach()
  set(scan "")
  foreach(dll IN LISTS found)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT lower IN_LIST copied)
      list(APPEND copied "${lower}")
      get_filename_component(real "${dll}" REALPATH)
      message(STATUS "Runtime DLL: ${name}")
      configure_file("${real}" "${QUILTOR_DEPLOY_DIR}/${name}" COPYONLY)
      if(QUILTOR_DEPLOY_STRIP)
        execute_process(COMMAND "${QUILTOR_DEPLOY_STRIP}" --strip-unneeded "${QUILTOR_DEPLOY_DIR}/${name}")
      endif()
      list(APPEND scan "${real}")
    endif()
  endforeach()
endwhile()
# What is left is the system's (KERNEL32.dll, USER32.dll, ...), present on every Windows.
list(REMOVE_DUPLICATES system)
list(SORT system)
list(JOIN system " " system_text)
message(STATUS "System DLLs left to Windows: ${system_text}")
cmake_policy(POP)
