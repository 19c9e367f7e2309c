# What `cpack` makes from the build tree, per platform.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${SEEDCRAFT_PRODUCT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Creates and edits BitTorrent metainfo (.torrent) files")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The programs with their desktop files (desktop/) in one .deb.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
      "Seedcraft maintainers <maintainers@seedcraft.org>"
      CACHE STRING "Who answers for the Debian package")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # seedcraft_<version>_<arch>.deb, with the architecture dpkg names.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The extended description below the summary line.
  set(CPACK_PACKAGE_DESCRIPTION [=[
Two small desktop programs with a Russian interface. torrent_creator hashes a
file or a folder into a new .torrent file on a worker thread, with progress
and abort. torrent_editor opens a .torrent file, shows every field (trackers,
comment, creator, dates, sizes, info hash, file list) and saves edits of the
trackers, publisher, comment, creator, root folder and private flag back over
the file.]=])
  # The libraries' packages come from the binaries themselves (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window layouts are drawn for DejaVu Sans Condensed; Qt's Russian texts make its
  # standard buttons and choosers Russian too. Without them the programs still work.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-translations-l10n")
  set(CPACK_STRIP_FILES ON)
  # The staging tree takes the builder's umask otherwise; a package's folders are 0755.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

if(WIN32)
  # The two windowed programs and the two command-line ones, statically linked, in one ZIP and
  # in an installer.
  set(programs)
  if(SEEDCRAFT_FRONTEND STREQUAL "Win32")
    list(APPEND programs torrent_creator torrent_editor)
  endif()
  if(SEEDCRAFT_TOOLS)
    list(APPEND programs torrent_make torrent_dump)
  endif()
  install(TARGETS ${programs} RUNTIME DESTINATION .)
  # The project's licence, and the notices and licences of what each program links statically
  # (the runtime, and in torrent_dump the JSON library).
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows_copyright.txt
    DESTINATION . RENAME COPYRIGHT.txt)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)

  # A 64-bit installer: the default 32-bit one crashes under a 64-bit-only Wine and still ends
  # with code 0.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${SEEDCRAFT_PRODUCT_NAME})
  set(CPACK_NSIS_PACKAGE_NAME "${SEEDCRAFT_PRODUCT_AND_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "${SEEDCRAFT_PRODUCT_AND_VERSION}")
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/gui/win32/seedcraft.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/gui/win32/seedcraft.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME torrent_editor.exe)
  # The Start-menu entries, named as the windows' captions name them.
  set(CPACK_PACKAGE_EXECUTABLES
    torrent_creator "Создание торрента"
    torrent_editor "Редактирование торрента")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # Russian and English, and torrent_editor under "Open with" for .torrent files.
  include(${PROJECT_SOURCE_DIR}/cmake/nsis/nsis_template.cmake)
endif()

include(CPack)
