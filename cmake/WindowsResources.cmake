# Windows resources of the programs: the application icon and a version resource, both from one place
# (data/icons/quiltor.ico, made from quiltor.svg by scripts/make-icon; the project's version).

# quiltor_windows_resources(TARGET DESCRIPTION [ICON]): adds the version resource (and the icon) to TARGET.
# Does nothing off Windows.
function(quiltor_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "ICON" "" "")
  set(QUILTOR_RC_TARGET ${target})
  set(QUILTOR_RC_FILE_NAME ${target}.exe)
  set(QUILTOR_RC_DESCRIPTION ${description})
  set(major ${PROJECT_VERSION_MAJOR})
  set(minor ${PROJECT_VERSION_MINOR})
  set(patch ${PROJECT_VERSION_PATCH})
  set(tweak ${PROJECT_VERSION_TWEAK})
  foreach(part minor patch tweak)
    if("${${part}}" STREQUAL "")
      set(${part} 0)
    endif()
  endforeach()
  set(QUILTOR_RC_VERSION_COMMAS "${major},${minor},${patch},${tweak}")
  if(arg_ICON)
    # IDI_ICON1 is the name Qt's Windows platform takes as every window's default icon.
    set(QUILTOR_RC_ICON_LINE "IDI_ICON1 ICON \"${PROJECT_SOURCE_DIR}/data/icons/quiltor.ico\"")
  else()
    set(QUILTOR_RC_ICON_LINE "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
