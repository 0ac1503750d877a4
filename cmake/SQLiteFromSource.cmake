# SQLite for the Windows program: the amalgamation made from Debian's own source package
# (scripts/sqlite-source.sh, run by `make build-win`), compiled with the cross compiler into a
# static library, so the program needs no DLL of it. Code includes <sqlite3.h> and links
# SQLite::SQLite3, the same target name find_package(SQLite3) gives on Linux.
set(SNIPVAULT_SQLITE_SOURCE_DIR "" CACHE PATH
  "Debian's SQLite source package, unpacked, with sqlite3.c and sqlite3.h made at its top")

if(NOT EXISTS "${SNIPVAULT_SQLITE_SOURCE_DIR}/sqlite3.c"
   OR NOT EXISTS "${SNIPVAULT_SQLITE_SOURCE_DIR}/sqlite3.h")
  message(FATAL_ERROR "SNIPVAULT_SQLITE_SOURCE_DIR (\"${SNIPVAULT_SQLITE_SOURCE_DIR}\") holds no "
    "sqlite3.c and sqlite3.h: `make build-win` puts them there with scripts/sqlite-source.sh")
endif()

enable_language(C)

# Only the public header is handed on, not the rest of the source tree.
set(SNIPVAULT_SQLITE_INCLUDE_DIR ${CMAKE_BINARY_DIR}/sqlite3/include)
configure_file(${SNIPVAULT_SQLITE_SOURCE_DIR}/sqlite3.h ${SNIPVAULT_SQLITE_INCLUDE_DIR}/sqlite3.h
  COPYONLY)

add_library(snipvault_sqlite3 STATIC ${SNIPVAULT_SQLITE_SOURCE_DIR}/sqlite3.c)
# SQLite's own C code is built as its authors ship it, without our warning flags: a warning of
# theirs must not stop our -Werror build.
set_property(TARGET snipvault_sqlite3 PROPERTY COMPILE_OPTIONS -w)
set_property(TARGET snipvault_sqlite3 PROPERTY C_STANDARD 99)
target_compile_definitions(snipvault_sqlite3 PRIVATE
  # the search of the history
  SQLITE_ENABLE_FTS5
  # The program calls SQLite from its window thread only: no mutexes.
  SQLITE_THREADSAFE=0
  SQLITE_OMIT_LOAD_EXTENSION
  # A string in double quotes is an identifier, never silently a text.
  SQLITE_DQS=0
)
target_include_directories(snipvault_sqlite3 SYSTEM INTERFACE ${SNIPVAULT_SQLITE_INCLUDE_DIR})
add_library(SQLite::SQLite3 ALIAS snipvault_sqlite3)

# find_package(SQLite3) then finds this build instead of looking in the cross compiler's root.
set(SQLite3_INCLUDE_DIR ${SNIPVAULT_SQLITE_INCLUDE_DIR} CACHE PATH "SQLite's header" FORCE)
set(SQLite3_LIBRARY SQLite::SQLite3 CACHE STRING "SQLite, built from Debian's source package"
  FORCE)
if(EXISTS ${SNIPVAULT_SQLITE_SOURCE_DIR}/debian-version)
  file(READ ${SNIPVAULT_SQLITE_SOURCE_DIR}/debian-version SNIPVAULT_SQLITE_DEBIAN_VERSION)
  string(STRIP "${SNIPVAULT_SQLITE_DEBIAN_VERSION}" SNIPVAULT_SQLITE_DEBIAN_VERSION)
  message(STATUS "SQLite ${SNIPVAULT_SQLITE_DEBIAN_VERSION} from Debian's source package")
endif()
