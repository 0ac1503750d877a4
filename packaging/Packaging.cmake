# Installing and packaging: a Debian package of the Linux program, a zip of the Windows one.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME "snipvault")
set(CPACK_PACKAGE_VENDOR "Snipvault")
set(CPACK_PACKAGE_CONTACT "Snipvault developers <snipvault@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Saved texts on hotkeys and the last clipboard texts, from the tray")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "snipvault-${PROJECT_VERSION}-${SNIPVAULT_FRONTEND}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(SNIPVAULT_FRONTEND STREQUAL "qt")
  install(TARGETS snipvault RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/snipvault.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/snipvault.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/snipvault/help)

  # The program's icon, the one the Windows program carries too (art/make_icons.py draws both).
  foreach(size 16 32 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/art/icons/app-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME snipvault.png)
  endforeach()

  set(CPACK_GENERATOR "DEB")
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
elseif(SNIPVAULT_FRONTEND STREQUAL "win32")
  install(TARGETS snipvault RUNTIME DESTINATION .)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION help)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

include(CPack)
