# Install-time step of a Windows build: copies the DLLs that the programs and Qt's plug-ins load into the
# program folder. Set by the install rules: QUILTOR_DEPLOY_DIR, QUILTOR_DEPLOY_PROGRAMS, QUILTOR_DEPLOY_MODULES,
# QUILTOR_DEPLOY_DLL_DIRS, and QUILTOR_DEPLOY_OBJDUMP when the build ran on another system.
if(QUILTOR_DEPLOY_OBJDUMP)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${QUILTOR_DEPLOY_OBJDUMP}")
endif()
set(programs "")
foreach(p IN LISTS QUILTOR_DEPLOY_PROGRAMS)
  list(APPEND programs "${QUILTOR_DEPLOY_DIR}/${p}")
endforeach()
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${programs}
  MODULES ${QUILTOR_DEPLOY_MODULES}
  DIRECTORIES ${QUILTOR_DEPLOY_DLL_DIRS}
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  # The system's own DLLs: API sets, and what lives in the Windows folder.
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES "^[A-Za-z]:[/\\\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss][/\\\\]")
foreach(dll IN LISTS found)
  get_filename_component(real "${dll}" REALPATH)
  get_filename_component(name "${dll}" NAME)
  message(STATUS "Runtime DLL: ${name}")
  configure_file("${real}" "${QUILTOR_DEPLOY_DIR}/${name}" COPYONLY)
endforeach()
# Unresolved names are the system's (KERNEL32.dll, USER32.dll, ...), present on every Windows.
list(JOIN unresolved " " unresolved_text)
message(STATUS "System DLLs left to Windows: ${unresolved_text}")
