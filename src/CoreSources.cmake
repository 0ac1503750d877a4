# The toolkit-free core, shared by both programs and the tests.
include(${CMAKE_CURRENT_LIST_DIR}/storage/sources.cmake)
set(SNIPVAULT_CORE_SOURCES
  src/ui/Controls.cpp
  src/ui/Layout.cpp
  src/ui/LayoutForm.cpp
  src/ui/SvForm.cpp
  src/entries/TrayData.cpp
  src/app/Program.cpp
  ${SNIPVAULT_STORAGE_SOURCES}
)
