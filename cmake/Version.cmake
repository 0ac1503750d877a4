# The version is said once, in project(VERSION); the code, the Windows resources, the help page
# and the manual page are made from it here. The Debian changelog keeps it by hand, as Debian's
# tools read it: its newest entry must name this version.

# The Windows file version as the first versions showed it: 3.00.0019.
string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
set(SNIPVAULT_RESOURCE_VERSION "${PROJECT_VERSION_MAJOR}.")
if(minor_digits LESS 2)
  string(APPEND SNIPVAULT_RESOURCE_VERSION "0")
endif()
string(APPEND SNIPVAULT_RESOURCE_VERSION "${PROJECT_VERSION_MINOR}.")
string(LENGTH "${PROJECT_VERSION_PATCH}" patch_digits)
foreach(i RANGE ${patch_digits} 3)
  string(APPEND SNIPVAULT_RESOURCE_VERSION "0")
endforeach()
string(APPEND SNIPVAULT_RESOURCE_VERSION "${PROJECT_VERSION_PATCH}")

set(SNIPVAULT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/src/ui/Version.h.in ${SNIPVAULT_GENERATED_DIR}/ui/Version.h @ONLY)

# The help page, beside the program in the build as in the packages.
set(SNIPVAULT_HELP_DIR ${CMAKE_BINARY_DIR}/help)
file(GLOB help_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
foreach(source IN LISTS help_sources)
  get_filename_component(name ${source} NAME)
  if(name MATCHES "\\.html$")
    configure_file(${source} ${SNIPVAULT_HELP_DIR}/${name} @ONLY)
  else()
    configure_file(${source} ${SNIPVAULT_HELP_DIR}/${name} COPYONLY)
  endif()
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/packaging/snipvault.1 ${CMAKE_BINARY_DIR}/packaging/snipvault.1
  @ONLY)

file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^snipvault \\(${PROJECT_VERSION}-[0-9]+\\)")
  message(FATAL_ERROR "packaging/changelog: its newest entry (${newest}) must be version "
    "${PROJECT_VERSION}, the project's")
endif()
