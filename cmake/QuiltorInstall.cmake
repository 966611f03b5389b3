# Install rules: `cmake --install BUILD --prefix DIR`.
#
# On Windows the program folder is the prefix itself, as windeployqt lays it out: the executables at the top
# with Qt's DLLs, the compiler's runtime DLLs and the plug-in folders (platforms, styles, imageformats, tls)
# beside them, and LANGUAGE inside. The target quiltor_windows_zip installs into BUILD/deploy and zips it;
# quiltor_windows_setup makes the setup program of the same folder.
#
# Elsewhere the layout is the system's: the executables in bin, the shipped languages and flags read-only in
# share/quiltor/LANGUAGE (the programs find them at ../share/quiltor beside their own folder and copy them into
# the user's program folder at first start), the desktop entry, the icon and the AppStream metainfo under their
# reverse-DNS name; `scripts/package` makes a .deb of it with CPack.

if(WIN32)
  set(QUILTOR_INSTALL_PROGRAM_DIR .)
  set(QUILTOR_INSTALL_LANGUAGE_DIR LANGUAGE)
else()
  include(GNUInstallDirs)
  set(QUILTOR_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  set(QUILTOR_INSTALL_LANGUAGE_DIR ${CMAKE_INSTALL_DATADIR}/quiltor/LANGUAGE)
endif()

install(TARGETS quiltor quiltor-cli RUNTIME DESTINATION ${QUILTOR_INSTALL_PROGRAM_DIR})
# The on-demand module: beside the programs on Windows, in a private library folder elsewhere (where
# src/core/CMakeLists.txt tells the loader to look; one level below lib/quiltor, so that no package
# runs ldconfig for a module nothing links).
if(WIN32)
  install(TARGETS quiltor_ondemand LIBRARY DESTINATION ${QUILTOR_INSTALL_PROGRAM_DIR})
else()
  install(TARGETS quiltor_ondemand LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quiltor/modules)
endif()
# The whole LANGUAGE folder of the build, English.lng included (written by quiltor-cli at build time).
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/LANGUAGE/ DESTINATION ${QUILTOR_INSTALL_LANGUAGE_DIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

if(NOT WIN32 AND NOT APPLE)
  set(QUILTOR_APP_ID example.zentiq.quiltor)
  set(QUILTOR_RELEASE_DATE 2026-12-13)   # the date of this version
  configure_file(${PROJECT_SOURCE_DIR}/data/linux/${QUILTOR_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/data/${QUILTOR_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_SOURCE_DIR}/data/linux/${QUILTOR_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quiltor.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUILTOR_APP_ID}.svg)
  install(FILES ${CMAKE_BINARY_DIR}/data/${QUILTOR_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  include(cmake/QuiltorDebian.cmake)
endif()
if(WIN32)
  # Qt's translations of its own texts for the shipped languages, beside the programs (the
  # program folder of a Windows copy); elsewhere Qt's own translations folder has them.
  install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/ DESTINATION ${QUILTOR_INSTALL_PROGRAM_DIR}/translations
          OPTIONAL)
endif()

if(WIN32)
  # Qt's plug-ins the programs load: the windows platform, the native style, image formats, TLS back ends.
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT _qt_core_dll)
    get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(_qt_bin "${_qt_core_dll}" DIRECTORY)
  get_filename_component(_qt_prefix "${_qt_bin}" DIRECTORY)
  set(_qt_plugins "${_qt_prefix}/plugins")
  if(NOT IS_DIRECTORY "${_qt_plugins}" AND DEFINED QT6_INSTALL_PREFIX AND DEFINED QT6_INSTALL_PLUGINS)
    set(_qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
  endif()
  set(QUILTOR_QT_PLUGINS platforms/qwindows styles/qwindowsvistastyle imageformats/qgif imageformats/qico
                         imageformats/qjpeg tls/qschannelbackend tls/qcertonlybackend)
  set(_plugin_files "")
  foreach(plugin IN LISTS QUILTOR_QT_PLUGINS)
    get_filename_component(_sub ${plugin} DIRECTORY)
    set(_file "${_qt_plugins}/${plugin}${CMAKE_SHARED_LIBRARY_SUFFIX}")
    if(EXISTS "${_file}")
      install(FILES "${_file}" DESTINATION ${QUILTOR_INSTALL_PROGRAM_DIR}/${_sub})
      list(APPEND _plugin_files "${_file}")
    elseif(plugin MATCHES "^platforms/")
      message(WARNING "Qt's windows platform plug-in is missing (${_file}): the installed program will not start")
    endif()
  endforeach()

  # The DLLs the programs and plug-ins load, found where this build found them (Qt's bin folder, the
  # compiler's runtime, the prefixes); what is not found there is the system's own and stays out.
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDlls.cmake)
  quiltor_windows_dll_dirs(_dll_dirs)

  set(_objdump "")
  if(CMAKE_CROSSCOMPILING)
    find_program(QUILTOR_OBJDUMP NAMES ${QUILTOR_MINGW_TRIPLE}-objdump x86_64-w64-mingw32-objdump objdump REQUIRED)
    set(_objdump ${QUILTOR_OBJDUMP})
  endif()
  install(CODE "
    set(QUILTOR_DEPLOY_DIR \"\${CMAKE_INSTALL_PREFIX}/${QUILTOR_INSTALL_PROGRAM_DIR}\")
    set(QUILTOR_DEPLOY_PROGRAMS quiltor.exe quiltor-cli.exe quiltor_ondemand.dll)
    set(QUILTOR_DEPLOY_MODULES \"${_plugin_files}\")
    set(QUILTOR_DEPLOY_DLL_DIRS \"${_dll_dirs}\")
    set(QUILTOR_DEPLOY_OBJDUMP \"${_objdump}\")
    set(QUILTOR_DEPLOY_STRIP \"$<$<BOOL:${MINGW}>:${CMAKE_STRIP}>\")")
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/DeployRuntime.cmake)

  if(MSVC)
    # The compiler's runtime (msvcp140.dll and the others) beside the programs.
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${QUILTOR_INSTALL_PROGRAM_DIR})
    include(InstallRequiredSystemLibraries)
  endif()

  # The deployment folder and its zip: BUILD/deploy/Quiltor-VERSION-windows-x64[.zip].
  set(QUILTOR_DEPLOY_NAME Quiltor-${PROJECT_VERSION}-windows-x64)
  set(_deploy ${CMAKE_BINARY_DIR}/deploy)
  add_custom_target(quiltor_windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_deploy}/${QUILTOR_DEPLOY_NAME} ${_deploy}/${QUILTOR_DEPLOY_NAME}.zip
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${_deploy}/${QUILTOR_DEPLOY_NAME} --strip
    COMMAND ${CMAKE_COMMAND} -E chdir ${_deploy}
            ${CMAKE_COMMAND} -E tar cf ${QUILTOR_DEPLOY_NAME}.zip --format=zip ${QUILTOR_DEPLOY_NAME}
    COMMENT "Deployment folder and zip: ${_deploy}/${QUILTOR_DEPLOY_NAME}.zip"
    VERBATIM)
  # Everything the install rules take from the build (an install step builds nothing itself).
  add_dependencies(quiltor_windows_zip quiltor quiltor-cli quiltor_ondemand quiltor_languages)
  if(TARGET quiltor_qt_translations)
    add_dependencies(quiltor_windows_zip quiltor_qt_translations)
  endif()

  # The setup program of that folder: BUILD/deploy/Quiltor-VERSION-windows-x64-setup.exe, made by NSIS's
  # makensis from data/windows/quiltor.nsi.
  add_custom_target(quiltor_windows_setup
    COMMAND ${CMAKE_COMMAND} -DNSI=${PROJECT_SOURCE_DIR}/data/windows/quiltor.nsi
            -DDEPLOY=${_deploy}/${QUILTOR_DEPLOY_NAME} -DOUT=${_deploy}/${QUILTOR_DEPLOY_NAME}-setup.exe
            -DWORK=${CMAKE_BINARY_DIR}/setup
            -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${QUILTOR_PUBLISHER} -DCOPYRIGHT=${QUILTOR_COPYRIGHT}
            -DSITE=${QUILTOR_MAKER_SITE} -DICON=${PROJECT_SOURCE_DIR}/data/icons/quiltor.ico
            -P ${PROJECT_SOURCE_DIR}/cmake/MakeWindowsSetup.cmake
    COMMENT "Setup program: ${_deploy}/${QUILTOR_DEPLOY_NAME}-setup.exe"
    VERBATIM)
  add_dependencies(quiltor_windows_setup quiltor_windows_zip)
endif()
