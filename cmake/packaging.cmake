# What `cpack` makes from the build tree, per platform.
set(CPACK_PACKAGE_NAME seedcraft)
set(CPACK_PACKAGE_VENDOR Seedcraft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Creates and edits BitTorrent metainfo (.torrent) files")

if(WIN32)
  # The two windowed programs and the two command-line ones, statically linked, in one ZIP and
  # in an installer.
  install(TARGETS torrent_creator torrent_editor torrent_make torrent_dump RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)

  # A 64-bit installer: the default 32-bit one crashes under a 64-bit-only Wine and still ends
  # with code 0.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Seedcraft)
  set(CPACK_NSIS_PACKAGE_NAME "Seedcraft ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "Seedcraft ${PROJECT_VERSION}")
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/gui/win32/seedcraft.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/gui/win32/seedcraft.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME torrent_editor.exe)
  # The Start-menu entries, named as the windows' captions name them.
  set(CPACK_PACKAGE_EXECUTABLES
    torrent_creator "Создание торрента"
    torrent_editor "Редактирование торрента")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
endif()

include(CPack)
