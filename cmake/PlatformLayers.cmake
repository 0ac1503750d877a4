# snipvault_platform_layer(TARGET FOLDER [MAY_INCLUDE folder...] [BARS system...]): TARGET, the
# library of src/platform/FOLDER, is built only after a check that no file of that folder
# includes one of our folders other than its own, the port headers and the core folders in
# MAY_INCLUDE, nor a header of the systems in BARS (qt, x11, wayland, dbus); a broken rule fails
# the build and is named (cmake/LayerCheck.cmake). No folder below platform/ includes another
# one: the front end in platform/linux/ is the one that knows them all, and is not checked.
function(snipvault_platform_layer target folder)
  cmake_parse_arguments(ARG "" "" "MAY_INCLUDE;BARS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${folder}/*.h
    ${CMAKE_SOURCE_DIR}/src/platform/${folder}/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layers/platform-${folder}.checked)
  string(REPLACE ";" "," uses "${ARG_MAY_INCLUDE}")
  string(REPLACE ";" "," bars "${ARG_BARS}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDER=platform/${folder}
      -DMAY_INCLUDE=${uses} -DBARS=${bars} -DSTAMP=${stamp}
      -P ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake
    COMMENT "Checking the includes of src/platform/${folder}"
    VERBATIM)
  add_custom_target(${target}_layer DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer)
endfunction()
