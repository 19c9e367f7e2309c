# The product's name and version as everything built here carries them: the programs (the
# "created by" text, the Windows version resources and manifest), the man pages and the packages.
# The one source of both is project(NAME VERSION) in the top-level CMakeLists.txt; the product's
# name is the project's with a capital.
block(PROPAGATE SEEDCRAFT_PRODUCT_NAME)
  string(SUBSTRING ${PROJECT_NAME} 0 1 initial)
  string(SUBSTRING ${PROJECT_NAME} 1 -1 rest)
  string(TOUPPER ${initial} initial)
  set(SEEDCRAFT_PRODUCT_NAME ${initial}${rest})
endblock()
set(SEEDCRAFT_PRODUCT_AND_VERSION "${SEEDCRAFT_PRODUCT_NAME} ${PROJECT_VERSION}")
set(SEEDCRAFT_COPYRIGHT "Copyright 2026 ${SEEDCRAFT_PRODUCT_NAME} maintainers")

# Windows versions have four numbers; a version of two numbers (2.0) leaves the last two unset.
set(SEEDCRAFT_VERSION_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND SEEDCRAFT_VERSION_NUMBERS 0)
  else()
    list(APPEND SEEDCRAFT_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN SEEDCRAFT_VERSION_NUMBERS "." SEEDCRAFT_VERSION_QUAD)
list(JOIN SEEDCRAFT_VERSION_NUMBERS "," SEEDCRAFT_VERSION_COMMAS)

# program_version.h: the same name and version for the C++ sources.
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_version.h.in
  ${PROJECT_BINARY_DIR}/generated/program_version.h @ONLY)
add_library(program_version INTERFACE)
target_include_directories(program_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# seedcraft_version_resource(TARGET RUSSIAN ENGLISH): gives a Windows program the VERSIONINFO
# that Explorer's properties show, with its description in Russian (the programs' language,
# listed first) and in English.
function(seedcraft_version_resource target description_ru description_en)
  set(resource ${PROJECT_BINARY_DIR}/version_resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
