# The toolkit-free core, shared by both programs and the tests: a library per folder, each linked
# to the folders below it, so dependencies run one way:
#   app -> the parts (storage -> ui, hotkeys -> entries -> ui -> history) -> the port headers
#   (platform)
#   -> plain value types (platform/Types.h).
# Every core library waits for snipvault_layers, which fails the build on an include against that
# direction and names the rule it breaks (cmake/LayerCheck.cmake).

set(SNIPVAULT_LAYER_STAMPS "")

# snipvault_layer(FOLDER [SOURCES file...] [USES folder...]): the check that the files of
# src/FOLDER include no core folder but FOLDER and the USES, and, with SOURCES, FOLDER's library
# linked to the libraries of the USES. The port headers of platform/ are snipvault_ports.
function(snipvault_layer folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
  if(folder STREQUAL "platform")
    # Only the port headers: the implementations in its subfolders are not the core.
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.h
      ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/layers/${folder}.checked)
  string(REPLACE ";" "," uses "${ARG_USES}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDER=${folder}
      -DMAY_INCLUDE=${uses} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  set(SNIPVAULT_LAYER_STAMPS ${SNIPVAULT_LAYER_STAMPS} ${stamp} PARENT_SCOPE)

  if(ARG_SOURCES)
    add_library(snipvault_${folder} STATIC ${ARG_SOURCES})
    add_dependencies(snipvault_${folder} snipvault_layers)
    foreach(used IN LISTS ARG_USES)
      if(used STREQUAL "platform")
        target_link_libraries(snipvault_${folder} PUBLIC snipvault_ports)
      else()
        target_link_libraries(snipvault_${folder} PUBLIC snipvault_${used})
      endif()
    endforeach()
  endif()
endfunction()

add_library(snipvault_ports INTERFACE)
target_include_directories(snipvault_ports INTERFACE ${CMAKE_SOURCE_DIR}/src ${SNIPVAULT_GENERATED_DIR})
# Beside the port headers, the one conversion between UTF-16 and UTF-8 that every folder uses.
add_library(snipvault_text STATIC src/platform/Utf8.cpp)
target_include_directories(snipvault_text PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(snipvault_ports INTERFACE snipvault_text)
snipvault_layer(platform)

snipvault_layer(history USES platform SOURCES
  src/history/History.cpp
  src/history/TextSearch.cpp
)
snipvault_layer(ui USES history platform SOURCES
  src/ui/Controls.cpp
  src/ui/Layout.cpp
  src/ui/LayoutForm.cpp
  src/ui/SvForm.cpp
  src/ui/TrayInteraction.cpp
  src/ui/Editor.cpp
  src/ui/About.cpp
  src/ui/Forms.cpp
  src/ui/LoginOption.cpp
  src/ui/HistoryForm.cpp
  src/ui/HistoryWindow.cpp
)
snipvault_layer(entries USES ui history platform SOURCES
  src/entries/TrayData.cpp
  src/entries/EntryButtons.cpp
  src/entries/ClipboardCopy.cpp
  src/entries/TrayIcon.cpp
  src/entries/EntryStore.cpp
  src/entries/ClipboardWatcher.cpp
)
snipvault_layer(storage USES ui platform SOURCES
  src/storage/NumberText.cpp
  src/storage/Registry.cpp
  src/storage/StoreEncoding.cpp
  src/storage/TextStore.cpp
  src/storage/StorageLocation.cpp
  src/storage/StoreMerge.cpp
  src/storage/StoreSync.cpp
  src/storage/Storage.cpp
)
snipvault_layer(hotkeys USES entries ui history platform SOURCES
  src/hotkeys/HotkeyAssignment.cpp
  src/hotkeys/HotkeyWindowProc.cpp
  src/hotkeys/PasteAfterHotkey.cpp
)
snipvault_layer(app USES storage hotkeys entries ui history platform SOURCES
  src/app/App.cpp
  src/app/HistoryKeeping.cpp
  src/app/SaveReport.cpp
  src/app/CommandLine.cpp
  src/app/RequestGate.cpp
)

add_custom_target(snipvault_layers DEPENDS ${SNIPVAULT_LAYER_STAMPS})

# The whole core, for the front ends and the tests that drive the program.
add_library(snipvault_core INTERFACE)
target_link_libraries(snipvault_core INTERFACE snipvault_app)
