# Fails when a file of the core folder src/FOLDER includes a core folder other than its own and
# those in MAY_INCLUDE (comma-separated), or an implementation below platform/, naming the rule.
# Run as part of the build: cmake -DSOURCE_DIR=... -DFOLDER=ui -DMAY_INCLUDE=platform
#   -DSTAMP=file -P LayerCheck.cmake (STAMP is touched when every include keeps the rule).

cmake_policy(VERSION 3.25)

set(core_folders app entries hotkeys platform storage ui)
string(REPLACE "," ";" uses "${MAY_INCLUDE}")
set(allowed ${uses} ${FOLDER})

if(FOLDER STREQUAL "platform")
  set(rule "the port headers may include only platform/")
  file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/platform/*.h
    ${SOURCE_DIR}/src/platform/*.cpp)
else()
  set(named ${uses})
  list(TRANSFORM named APPEND "/")
  list(LENGTH named count)
  if(count EQUAL 0)
    set(rule "${FOLDER} may include no other core folder")
  else()
    list(POP_BACK named last)
    list(JOIN named ", " rest)
    if(rest)
      set(rule "${FOLDER} may include only ${rest} and ${last}")
    else()
      set(rule "${FOLDER} may include only ${last}")
    endif()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${FOLDER}/*.h
    ${SOURCE_DIR}/src/${FOLDER}/*.cpp)
endif()
list(SORT files)

set(broken "")
foreach(file IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">]")
      continue()
    endif()
    set(quoted ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    if(NOT target MATCHES "/")
      continue() # a header beside the file, or the standard library's
    endif()
    string(REGEX MATCH "^[^/]*" top "${target}")
    if(quoted STREQUAL "<" AND NOT top IN_LIST core_folders)
      continue() # a system header
    endif()
    if(top STREQUAL "platform" AND target MATCHES "^platform/.*/")
      list(APPEND broken "${file} includes ${target}: the core includes only the port headers of \
platform/, not their implementations")
    elseif(NOT top IN_LIST allowed)
      list(APPEND broken "${file} includes ${target}: ${rule}")
    endif()
  endforeach()
endforeach()

if(broken)
  foreach(message IN LISTS broken)
    message(NOTICE "${message}")
  endforeach()
  message(FATAL_ERROR "src/${FOLDER}: an include against the layers of the core (see above)")
endif()
file(TOUCH ${STAMP})
