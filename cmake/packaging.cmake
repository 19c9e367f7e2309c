# What `cpack` makes from the build tree, per platform.
set(CPACK_PACKAGE_NAME seedcraft)
set(CPACK_PACKAGE_VENDOR Seedcraft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Creates and edits BitTorrent metainfo (.torrent) files")

if(WIN32)
  # The two command-line programs, statically linked, in one ZIP.
  install(TARGETS torrent_make torrent_dump RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

include(CPack)
