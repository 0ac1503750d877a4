# The Wayland paths of the Linux program: the clipboard through a data-control protocol, with
# glue that wayland-scanner makes from our protocol descriptions, and the global keys through
# the desktop's services over D-Bus; the tray's menu for a StatusNotifierItem host.
find_package(Qt6 REQUIRED COMPONENTS DBus)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
enable_language(C)

set(SNIPVAULT_PROTOCOLS_OUT ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
set(SNIPVAULT_PROTOCOL_SOURCES)
foreach(protocol ext-data-control-v1 wlr-data-control-unstable-v1)
  set(xml ${CMAKE_CURRENT_SOURCE_DIR}/wayland/protocols/${protocol}.xml)
  set(header ${SNIPVAULT_PROTOCOLS_OUT}/${protocol}-client-protocol.h)
  set(code ${SNIPVAULT_PROTOCOLS_OUT}/${protocol}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SNIPVAULT_PROTOCOLS_OUT}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "wayland-scanner ${protocol}")
  list(APPEND SNIPVAULT_PROTOCOL_SOURCES ${header} ${code})
endforeach()
add_library(snipvault_wayland_protocols STATIC ${SNIPVAULT_PROTOCOL_SOURCES})
target_include_directories(snipvault_wayland_protocols PUBLIC ${SNIPVAULT_PROTOCOLS_OUT})
target_link_libraries(snipvault_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

qt_wrap_cpp(SNIPVAULT_DBUS_MOC KGlobalAccelHotkeys.h PortalHotkeys.h TrayMenuPoint.h)
target_sources(snipvault PRIVATE
  DesktopHotkeys.cpp
  KGlobalAccelHotkeys.cpp
  ShiftedDigits.cpp
  PortalHotkeys.cpp
  TrayMenu.cpp
  TrayMenuPoint.cpp
  wayland/BindingHint.cpp
  wayland/DataControlDevice.cpp
  wayland/PipeWriter.cpp
  wayland/PortChoice.cpp
  wayland/SessionPorts.cpp
  wayland/WaylandClipboard.cpp
  wayland/WaylandConnection.cpp
  ${SNIPVAULT_DBUS_MOC}
)
target_link_libraries(snipvault PRIVATE snipvault_wayland_protocols Qt6::DBus)
