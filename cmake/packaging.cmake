# What `cpack` makes from the build tree, per platform.
set(CPACK_PACKAGE_NAME seedcraft)
set(CPACK_PACKAGE_VENDOR Seedcraft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Creates and edits BitTorrent metainfo (.torrent) files")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The programs with their desktop files (desktop/) in one .deb.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
      "Seedcraft maintainers <maintainers@users.noreply.c-seed-c248a7cc.example>"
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

include(CPack)
