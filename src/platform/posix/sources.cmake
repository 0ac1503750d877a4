# POSIX implementations of the file, code page and settings-file ports, used by the Linux program.
set(SNIPVAULT_POSIX_SOURCES
  src/platform/posix/PosixFs.cpp
  src/platform/posix/PosixFiles.cpp
  src/platform/posix/IconvCodePage.cpp
  src/platform/posix/RegFile.cpp
  src/platform/posix/RegFileSettings.cpp
  src/platform/posix/AutostartEntry.cpp
)
