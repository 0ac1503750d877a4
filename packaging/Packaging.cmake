# Installing and packaging: a Debian package of the Linux program, a zip of the Windows one.
include(GNUInstallDirs)

set(SNIPVAULT_HOMEPAGE "https://snipvault.invalid" CACHE STRING
    "The project's web site: the software centres' link, and where the screenshots lie")

set(CPACK_PACKAGE_NAME "snipvault")
set(CPACK_PACKAGE_VENDOR "Snipvault")
set(CPACK_PACKAGE_CONTACT "Snipvault developers <snipvault@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Saved texts on hotkeys and the last clipboard texts, from the tray")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "snipvault-${PROJECT_VERSION}-${SNIPVAULT_FRONTEND}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(SNIPVAULT_FRONTEND STREQUAL "qt")
  install(TARGETS snipvault RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The desktop file names the binary by its full path, where the package puts it: KWin finds
  # the file by the path of the running binary.
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(SNIPVAULT_INSTALLED_BINARY "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/snipvault")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/snipvault.desktop
                 ${CMAKE_BINARY_DIR}/snipvault.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/snipvault.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Software centres list the program from its AppStream data; the screenshots are the README's,
  # published under the homepage by version so an entry keeps showing its own release.
  set(SNIPVAULT_APPSTREAM_ID "org.snipvault.snipvault")
  set(SNIPVAULT_SCREENSHOTS "${SNIPVAULT_HOMEPAGE}/screenshots/${PROJECT_VERSION}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/snipvault.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/${SNIPVAULT_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${SNIPVAULT_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Debian wants the manual page and the changelog compressed, reproducibly (no name, no time).
  set(docs ${CMAKE_BINARY_DIR}/docs)
  add_custom_command(OUTPUT ${docs}/snipvault.1.gz ${docs}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${docs}
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/snipvault.1 > ${docs}/snipvault.1.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${docs}/changelog.Debian.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/snipvault.1 ${CMAKE_SOURCE_DIR}/packaging/changelog)
  add_custom_target(snipvault_docs ALL DEPENDS ${docs}/snipvault.1.gz ${docs}/changelog.Debian.gz)
  install(FILES ${docs}/snipvault.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${docs}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${SNIPVAULT_HELP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/snipvault/help)

  # The program's icon, the one the Windows program carries too (art/make_icons.py draws both).
  foreach(size 16 24 32 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/art/icons/app-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME snipvault.png)
  endforeach()

  set(CPACK_GENERATOR "DEB")
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_PACKAGE_DESCRIPTION "Snipvault keeps ten saved texts on Ctrl+Shift+<key> hotkeys and the
last eight clipboard texts on Ctrl+Shift+F1..F8, from the notification
area. A watcher reads the clipboard once a second; texts that password
managers mark as secret are never recorded. The texts live in a plain
file, the options in a small settings file.")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
elseif(SNIPVAULT_FRONTEND STREQUAL "win32")
  install(TARGETS snipvault RUNTIME DESTINATION .)
  install(DIRECTORY ${SNIPVAULT_HELP_DIR}/ DESTINATION help)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

  # Beside the zip (a portable copy) an installer for the user who runs it: the target installer.
  find_program(MAKENSIS makensis)
  if(MAKENSIS)
    set(setup ${CPACK_PACKAGE_DIRECTORY}/snipvault-${PROJECT_VERSION}-setup.exe)
    file(GLOB help_files CONFIGURE_DEPENDS ${SNIPVAULT_HELP_DIR}/*)
    # The finish page's picture, 164 x 314 as NSIS wants it: the program's icon on white.
    find_program(MAGICK_CONVERT convert REQUIRED)
    set(finish_bitmap ${CMAKE_BINARY_DIR}/packaging/finish.bmp)
    add_custom_command(OUTPUT ${finish_bitmap}
      COMMAND ${MAGICK_CONVERT} -size 164x314 xc:white
              ( ${CMAKE_SOURCE_DIR}/art/icons/app-256.png -resize 112x112 ) -gravity north
              -geometry +0+48 -composite -type TrueColor BMP3:${finish_bitmap}
      DEPENDS ${CMAKE_SOURCE_DIR}/art/icons/app-256.png
      VERBATIM)
    add_custom_command(OUTPUT ${setup}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CPACK_PACKAGE_DIRECTORY}
      COMMAND ${MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DBUILT=$<TARGET_FILE_DIR:snipvault>
              -DSOURCE=${CMAKE_SOURCE_DIR} -DOUTFILE=${setup} -DFINISH_BITMAP=${finish_bitmap}
              ${CMAKE_SOURCE_DIR}/packaging/snipvault.nsi
      DEPENDS snipvault ${CMAKE_SOURCE_DIR}/packaging/snipvault.nsi ${help_files} ${finish_bitmap}
              ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/art/icons/app.ico
      VERBATIM)
    add_custom_target(installer DEPENDS ${setup})
  endif()
endif()

include(CPack)
