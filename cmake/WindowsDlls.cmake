# quiltor_windows_dll_dirs(<var>): the folders holding the DLLs this build's programs load, in the order they
# are searched: Qt's bin folder, the compiler's runtime (MinGW), then the bin folders of the prefixes searched
# for packages, and their lib folders where DLLs live there (Debian's MinGW packages put zlib1.dll in lib).
# Both running programs under Wine and the deployment folder take their DLLs from here.
include_guard(GLOBAL)

function(quiltor_windows_dll_dirs out)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin "${qt_core_dll}" DIRECTORY)
  set(dirs ${qt_bin})
  if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      # Not found, the compiler answers the bare name.
      if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
        get_filename_component(dir "${path}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND dirs ${dir})
      endif()
    endforeach()
  endif()
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH CMAKE_FIND_ROOT_PATH)
    if(IS_DIRECTORY "${prefix}/bin")
      list(APPEND dirs ${prefix}/bin)
    endif()
    file(GLOB lib_dlls "${prefix}/lib/*.dll")
    if(lib_dlls)
      list(APPEND dirs ${prefix}/lib)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()
