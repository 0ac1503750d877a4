# Fails when a file of the core folder src/FOLDER includes anything but its own folder, those in
# MAY_INCLUDE (comma-separated), the port headers of platform/ named there and the standard C++
# library's headers, naming the file, the include and the rule.
# For a folder below platform/ (FOLDER=platform/x11), fails when one of its files includes
# another folder below platform/, a core folder not in MAY_INCLUDE, or a header of a system in
# BARS (comma-separated: qt, x11, wayland, dbus); the port headers are open to every folder.
# Run as part of the build: cmake -DSOURCE_DIR=... -DFOLDER=ui -DMAY_INCLUDE=platform
#   [-DBARS=...] -DSTAMP=file -P LayerCheck.cmake (STAMP is touched when every include keeps
#   the rules).

cmake_policy(VERSION 3.25)

# What the core may include beyond its own folders: the headers of the standard C++ library.
set(standard_headers algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv
  cfloat charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cuchar cwchar cwctype deque exception execution filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
  list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
  stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)
# And the compiler's SSE2 intrinsics, for the text conversion's fast path on x86-64.
set(compiler_headers emmintrin.h)

set(core_folders app entries history hotkeys platform storage ui)
string(REPLACE "," ";" uses "${MAY_INCLUDE}")
string(REPLACE "," ";" bars "${BARS}")
set(allowed ${uses} ${FOLDER})

# Each system's headers by the names they are included under, and what the rule calls them.
set(system_qt "^Qt[A-Za-z]*/|^Q[A-Z][A-Za-z0-9_]*(\\.h)?$")
set(name_qt "Qt")
set(system_x11 "^(xcb|X11)/|^QtGui/qguiapplication_platform\\.h$")
set(name_x11 "X11 (xcb, Xlib, Qt's native X11 connection)")
set(system_wayland "^wayland-[a-z-]*\\.h$|-client-protocol\\.h$")
set(name_wayland "Wayland client")
set(system_dbus "^QtDBus/|^QDBus")
set(name_dbus "Qt D-Bus")
set(system_windows
  "^(windows|windowsx|winuser|winbase|windef|winreg|winnls|shellapi|shlobj|shlwapi|commctrl|objbase|knownfolders)\\.h$")
set(name_windows "Windows")

# A list of folders as the rules name them: "a/", "a/ and b/", "a/, b/ and c/".
function(name_folders out)
  set(named ${ARGN})
  list(TRANSFORM named APPEND "/")
  list(POP_BACK named last)
  list(JOIN named ", " rest)
  if(rest)
    set(${out} "${rest} and ${last}" PARENT_SCOPE)
  else()
    set(${out} "${last}" PARENT_SCOPE)
  endif()
endfunction()

if(FOLDER MATCHES "^platform/")
  if(uses)
    name_folders(named ${uses})
    set(rule "${FOLDER} may include only the port headers, ${named} and its own files")
  else()
    set(rule "${FOLDER} may include only the port headers and its own files")
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${FOLDER}/*.h
    ${SOURCE_DIR}/src/${FOLDER}/*.cpp)
else()
  # The core is standard C++ whatever the target.
  set(bars qt x11 wayland dbus windows)
  if(FOLDER STREQUAL "platform")
    set(rule "the port headers may include only platform/")
    file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/platform/*.h
      ${SOURCE_DIR}/src/platform/*.cpp)
  else()
    if(uses)
      name_folders(named ${uses})
      set(rule "${FOLDER} may include only ${named}")
    else()
      set(rule "${FOLDER} may include no other core folder")
    endif()
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${FOLDER}/*.h
      ${SOURCE_DIR}/src/${FOLDER}/*.cpp)
  endif()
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
    string(TOLOWER "${target}" lower)
    set(barred "")
    foreach(system IN LISTS bars)
      if(target MATCHES "${system_${system}}" OR
         (system STREQUAL "windows" AND lower MATCHES "${system_windows}"))
        set(barred "${name_${system}}")
        break()
      endif()
    endforeach()
    if(barred)
      list(APPEND broken "${file} includes ${target}: ${FOLDER} may include no ${barred} header")
      continue()
    endif()
    if(NOT FOLDER MATCHES "^platform/" AND quoted STREQUAL "<")
      # The core is standard C++: of the system's headers only the standard library's.
      if(NOT target IN_LIST standard_headers AND NOT target IN_LIST compiler_headers)
        list(APPEND broken "${file} includes <${target}>: ${rule}, and of the system's headers \
only the standard C++ library's")
      endif()
      continue()
    endif()
    if(NOT target MATCHES "/")
      get_filename_component(dir ${SOURCE_DIR}/${file} DIRECTORY)
      if(FOLDER MATCHES "^platform/" OR EXISTS ${dir}/${target})
        continue() # a header beside the file
      endif()
      list(APPEND broken "${file} includes \"${target}\", which is not beside it: ${rule}")
      continue()
    endif()
    string(REGEX MATCH "^[^/]*" top "${target}")
    if(quoted STREQUAL "<" AND NOT top IN_LIST core_folders)
      continue() # a system header
    endif()
    if(FOLDER MATCHES "^platform/")
      if(target MATCHES "^platform/[^/]*$" OR target MATCHES "^${FOLDER}/")
        continue() # a port header, or one of the folder's own
      endif()
      if(top STREQUAL "platform" OR NOT top IN_LIST uses)
        list(APPEND broken "${file} includes ${target}: ${rule}")
      endif()
    elseif(top STREQUAL "platform" AND target MATCHES "^platform/.*/")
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
  if(FOLDER MATCHES "^platform/")
    message(FATAL_ERROR "src/${FOLDER}: an include against the layers of the platform (see above)")
  endif()
  message(FATAL_ERROR "src/${FOLDER}: an include against the layers of the core (see above)")
endif()
file(TOUCH ${STAMP})
