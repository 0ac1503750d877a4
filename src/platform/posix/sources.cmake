# POSIX implementations of the file, code page, settings-file, login-entry, instance and launcher
# ports, used by the Linux program; no Qt.
set(SNIPVAULT_POSIX_SOURCES
  src/platform/posix/PosixFs.cpp
  src/platform/posix/PosixFiles.cpp
  src/platform/posix/IconvCodePage.cpp
  src/platform/posix/RegFile.cpp
  src/platform/posix/RegFileSettings.cpp
  src/platform/posix/AutostartEntry.cpp
  src/platform/posix/InstanceLock.cpp
  src/platform/posix/ProcessLauncher.cpp
)
